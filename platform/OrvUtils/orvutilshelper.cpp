#include "orvutilshelper.h"

namespace OrvUtilsHelper {

QString limitString(const QFontMetrics &metrics, const QString &text, int width,
                    Qt::TextElideMode mode)
{
    if (mode == Qt::ElideNone || metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, mode, width);
}

} // namespace OrvUtilsHelper
