#pragma once

#include <QFontMetrics>
#include <QString>

namespace OrvUtilsHelper {

// text unchanged when it fits width in metrics' font, else shortened with
// an ellipsis placed as mode says.
QString limitString(const QFontMetrics &metrics, const QString &text, int width,
                    Qt::TextElideMode mode);

} // namespace OrvUtilsHelper
