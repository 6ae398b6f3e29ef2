#pragma once

#include <QFont>
#include <QString>

namespace OrvUtils {

// text shortened with an ellipsis to fit width pixels in font (whole text
// when it fits).
QString getElidedText(const QFont &font, const QString &text, int width,
                      Qt::TextElideMode mode = Qt::ElideRight);

} // namespace OrvUtils
