/*
 * Lets a link through to the desktop when it is valid, has a host and is http or https.
 */
#include "safelinks.h"

#include "webbridgelogging.h"

#include <QDesktopServices>

namespace SafeLinks {

bool isWebLink(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
            && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool openWebLink(const QUrl &url)
{
    if (!isWebLink(url)) {
        // Just the scheme is logged, not the address.
        qCInfo(lcWebBridge) << "link refused, not a web address:" << url.scheme();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace SafeLinks
