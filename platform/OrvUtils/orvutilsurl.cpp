/*
 * Joins address pieces and recognises redirect statuses.
 */
#include "orvutilsurl.h"

namespace OrvUtils {

QString urlSplicing(const QStringList &parts)
{
    QString joined;
    for (QString part : parts) {
        if (part.isEmpty())
            continue;
        if (joined.isEmpty()) {
            // The first non-empty piece keeps its leading slashes.
            joined = part;
            continue;
        }
        while (joined.endsWith(QLatin1Char('/')))
            joined.chop(1);
        while (part.startsWith(QLatin1Char('/')))
            part.remove(0, 1);
        joined += QLatin1Char('/') + part;
    }
    return joined;
}

bool isRedirecting(int httpStatus)
{
    switch (httpStatus) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return true;
    default:
        return false;
    }
}

} // namespace OrvUtils
