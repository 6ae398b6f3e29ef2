/*
 * Supplies the defaults behind the operations a main page can call: the requests are logged and
 * otherwise dropped, and a generic message is reported as unhandled. In the other direction, the
 * two notice methods emit signals for the page. Derived bridges override the virtual slots, or
 * postMessageImpl for messages.
 */
#include "globalwebbridge.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWebBridgeBase, "orv.webwidgets", QtInfoMsg)

GlobalWebBridge::GlobalWebBridge(OrvWebView *view)
    : OrvWebBridge(view, view)
{ }

GlobalWebBridge::GlobalWebBridge(OrvWebView *view, QObject *parent)
    : OrvWebBridge(view, parent)
{ }

GlobalWebBridge::~GlobalWebBridge() = default;

void GlobalWebBridge::commonNotice(const QString &type, const QJsonObject &data)
{
    emit signalCommonNotice(type, data);
}

void GlobalWebBridge::updateStorageState(const QJsonObject &storage)
{
    emit signalStorageStateChanged(storage);
}

void GlobalWebBridge::downloadFilesWithCbk(const QString &fileInfos, QString cbKey)
{
    Q_UNUSED(cbKey)
    qCInfo(lcWebBridgeBase) << "downloadFilesWithCbk not handled by this page:" << fileInfos.size()
                            << "bytes";
}

void GlobalWebBridge::downloadFiles(const QString &fileInfos)
{
    qCInfo(lcWebBridgeBase) << "downloadFiles not handled by this page:" << fileInfos.size()
                            << "bytes";
}

void GlobalWebBridge::jumpToClass(const quint64 &classId)
{
    qCInfo(lcWebBridgeBase) << "jumpToClass not handled by this page:" << classId;
}

void GlobalWebBridge::openFileByUrl(const QString &url)
{
    Q_UNUSED(url)
    qCInfo(lcWebBridgeBase) << "openFileByUrl not handled by this page";
}

// The slot itself is not virtual; a bridge changes the outcome by overriding postMessageImpl,
// whose result goes back to the page unchanged.
bool GlobalWebBridge::postMessage(const QString &message)
{
    return postMessageImpl(message);
}

bool GlobalWebBridge::postMessageImpl(const QString &message)
{
    Q_UNUSED(message)
    return false;
}
