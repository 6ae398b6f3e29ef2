/*
 * Leaves the shortening to QFontMetrics, built from the given font on each call.
 */
#include "orvutilselide.h"

#include <QFontMetrics>

namespace OrvUtils {

QString getElidedText(const QFont &font, const QString &text, int width, Qt::TextElideMode mode)
{
    return QFontMetrics(font).elidedText(text, mode, width);
}

} // namespace OrvUtils
