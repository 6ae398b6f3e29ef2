/*
 * Serves the page inside a cloud-disk sub window. File calls go to CoursewareHandover together
 * with the owning window, which the bridge finds through its QObject parent. The page can open
 * further windows: a new one gets its own bridge of this class, its result comes back as a script
 * run in this page, and a close request travels to it by signal.
 */
#include "imcloudsubwindowbridge.h"

#include "coursewarehandover_p.h"
#include "pageanswer.h"
#include "subwindows_p.h"
#include "webbridgelogging.h"

#include "orvwebview.h"
#include "websubwindow.h"

#include <QVariant>

ImCloudSubWindowBridge::ImCloudSubWindowBridge(OrvWebView *view, QObject *parent)
    : WebSubWindowBridge(view, parent)
{ }

ImCloudSubWindowBridge::~ImCloudSubWindowBridge() = default;

WebSubWindow *ImCloudSubWindowBridge::window() const
{
    // Null when the parent is no WebSubWindow; imgsView then passes false.
    return qobject_cast<WebSubWindow *>(parent());
}

void ImCloudSubWindowBridge::previewFile(QString fileId, QString uid, QString fileName)
{
    qCInfo(lcWebBridge) << "previewFile";
    CoursewareHandover::previewFile(fileId, uid, fileName, window());
}

void ImCloudSubWindowBridge::viewFileList(QString files, int index)
{
    CoursewareHandover::viewFileList(files, index, window());
}

void ImCloudSubWindowBridge::imgsView(QString data)
{
    CoursewareHandover::imgsView(data, window() != nullptr);
}

void ImCloudSubWindowBridge::openSubWindow(QString requestData, QString cbKey)
{
    qCInfo(lcWebBridge) << "openSubWindow" << requestData << cbKey;
    const QJsonObject request = PageAnswer::objectOrEmpty(requestData);
    if (request.isEmpty())
        return;
    WebSubWindow *sub = SubWindows::open(request, cbKey, webView(), webView());
    // Null means a window for the address was already open, so there is nothing to set up.
    if (!sub)
        return;
    // The new window is the bridge's parent, which is where its window() looks.
    sub->initWebBridge(new ImCloudSubWindowBridge(sub->webView(), sub),
                       QStringLiteral("myCloudDiskWindow"));
    connect(sub, &WebSubWindow::signalCbKeyData, this,
            [this](const QString &key, const QString &result, const QString &expand) {
                runJavaScript(PageAnswer::keyAndData(
                        key, PageAnswer::resultEnvelope(result, expand, false)));
            });
    connect(this, &OrvWebBridge::signalCloseSubWindow, sub, &WebSubWindow::passiveCloseWindow);
}

void ImCloudSubWindowBridge::closeSubWindow(QString cbKey)
{
    emit signalCloseSubWindow(cbKey);
}
