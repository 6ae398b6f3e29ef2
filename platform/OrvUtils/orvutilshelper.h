#pragma once

#include <QFontMetrics>
#include <QString>

namespace OrvUtilsHelper {

// text unchanged when it fits width in metrics' font, else shortened with
// an ellipsis placed as mode says. Only the part of a long text that a line
// of that width can show is measured.
QString limitString(const QFontMetrics &metrics, const QString &text, int width,
                    Qt::TextElideMode mode);
// How many UTF-16 units of a text a line of width pixels can show at most.
int shownPrefixBound(int width);

} // namespace OrvUtilsHelper
