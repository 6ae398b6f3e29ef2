#include "orvutilshelper.h"

#include <algorithm>

namespace OrvUtilsHelper {

namespace {

constexpr QChar kEllipsis(0x2026);

// Cuts at most count units off the start (or the end), never inside a
// surrogate pair.
QString head(const QString &text, int count)
{
    if (count > 0 && count < text.size() && text.at(count).isLowSurrogate())
        --count;
    return text.left(count);
}

QString tail(const QString &text, int count)
{
    int from = text.size() - count;
    if (from > 0 && from < text.size() && text.at(from).isLowSurrogate())
        --from;
    return text.mid(from);
}

} // namespace

int shownPrefixBound(int width)
{
    // Text of this many units is wider than width unless it is made of
    // zero-width characters, so what lies beyond can only be cut off. Names
    // come from outside and may be megabytes; measuring them whole on every
    // repaint freezes the view.
    return 4 * std::max(width, 0) + 64;
}

QString limitString(const QFontMetrics &metrics, const QString &text, int width,
                    Qt::TextElideMode mode)
{
    if (mode == Qt::ElideNone)
        return text;
    const int bound = shownPrefixBound(width);
    if (text.size() <= bound) {
        if (metrics.horizontalAdvance(text) <= width)
            return text;
        return metrics.elidedText(text, mode, width);
    }

    // Only the ends a line can show are measured. Should even they fit
    // (a name of zero-width characters), an ellipsis still marks the cut.
    const QString first = head(text, bound);
    const QString last = tail(text, bound);
    const QString bounded = mode == Qt::ElideLeft ? last
            : mode == Qt::ElideMiddle             ? first + last
                                                  : first;
    const QString elided = metrics.elidedText(bounded, mode, width);
    if (elided != bounded)
        return elided;
    const QString cut
            = metrics.elidedText(bounded, mode, width - metrics.horizontalAdvance(kEllipsis));
    if (cut != bounded)
        return cut;
    if (mode == Qt::ElideLeft)
        return kEllipsis + bounded;
    if (mode == Qt::ElideMiddle)
        return first + kEllipsis + last;
    return bounded + kEllipsis;
}

} // namespace OrvUtilsHelper
