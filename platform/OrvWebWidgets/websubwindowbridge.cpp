/*
 * Turns the calls of a page in a sub window into signals for the window around it, which connects
 * to them in WebSubWindow::initWebBridge. The result and expand texts pass through unchanged; the
 * window adds its own key.
 */
#include "websubwindowbridge.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWebBridgeBase)

WebSubWindowBridge::WebSubWindowBridge(OrvWebView *view, QObject *parent)
    : GlobalWebBridge(view, parent)
{ }

WebSubWindowBridge::~WebSubWindowBridge() = default;

void WebSubWindowBridge::downloadFiles(const QString &fileInfos)
{
    qCInfo(lcWebBridgeBase) << "downloadFiles not handled in a sub window:" << fileInfos.size()
                            << "bytes";
}

void WebSubWindowBridge::handBack(const QString &cbKey, const QString &result,
                                  const QString &expand)
{
    // A sub page cannot name the page its result goes to.
    Q_UNUSED(cbKey)
    emit signalHandBack(result, expand);
}

void WebSubWindowBridge::closeWindow()
{
    emit signalCloseWindow();
}
