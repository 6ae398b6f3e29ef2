/*
 * Answers the calls of the cloud-disk page. Downloads, shares and folder requests are re-emitted
 * as signals with their arguments unchanged; previews go to CoursewareHandover and documents to
 * the ICoursewareMgr object, without which a document call does nothing. Opening a sub window
 * takes several steps: the request is parsed, the window opened, its bridge picked by the
 * request's "source", and the window connected last.
 */
#include "imcloudwebbridge.h"

#include "clouddownloads.h"
#include "coursewarehandover_p.h"
#include "imcloudsubwindowbridge.h"
#include "imexamcloudwebbride.h"
#include "pageanswer.h"
#include "webbridgelogging.h"

#include "jsonvalues/jsonnumbers_p.h"

#include "extension.h"
#include "icoursewaremgr.h"
#include "orvwebview.h"
#include "websubwindow.h"

#include <QPointer>
#include <QVariant>

ImCloudWebBridge::ImCloudWebBridge(OrvWebView *view, QObject *parent)
    : ExamBaseBridge(view, parent, WebSubWindowBridge::FromIm)
{ }

ImCloudWebBridge::~ImCloudWebBridge() = default;

void ImCloudWebBridge::downloadFile(QString fileId, QString sourceUrl, QString fileName,
                                    QString iconBase64Data)
{
    emit signalDownloadFile(fileId, sourceUrl, fileName, iconBase64Data);
}

void ImCloudWebBridge::shareFile(QString data)
{
    emit signalShareFile(data);
}

void ImCloudWebBridge::webShare(QString jsonStr)
{
    emit signalWebShare(jsonStr);
}

void ImCloudWebBridge::openResourceCenterFolder(QString jsonStr)
{
    emit signalOpenResourceCenterFolder(jsonStr);
}

void ImCloudWebBridge::previewFile(QString fileId, QString uid, QString fileName)
{
    // The window is null here, where ImCloudSubWindowBridge passes the sub window it lives in.
    CoursewareHandover::previewFile(fileId, uid, fileName, nullptr);
}

void ImCloudWebBridge::viewFileList(QString files, int index)
{
    CoursewareHandover::viewFileList(files, index, nullptr);
}

void ImCloudWebBridge::imgsView(QString data)
{
    CoursewareHandover::imgsView(data, false);
}

void ImCloudWebBridge::buildKsb()
{
    if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
        courseware->buildKsb(0, 0, 0, 0, nullptr, nullptr);
}

void ImCloudWebBridge::shareYdoc(QString fileId)
{
    qCInfo(lcWebBridge) << "shareYdoc" << fileId;
    if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
        courseware->shareYdoc(fileId, false, nullptr);
}

void ImCloudWebBridge::openSubWindow(QString requestData, QString cbKey)
{
    qCInfo(lcWebBridge) << "openSubWindow" << requestData << cbKey;
    const QJsonObject request = PageAnswer::objectOrEmpty(requestData);
    // Text that is not a JSON object parses to an empty one, so a malformed request opens nothing.
    if (request.isEmpty())
        return;
    WebSubWindow *window = openWindow(request, cbKey, webView());
    if (!window)
        return;
    // A source of 2 selects the exam bridge under the name "myExam"; any other value gives the
    // plain cloud-disk bridge.
    if (JsonNumbers::read<int>(request, QLatin1String("source")) == 2) {
        auto *exam = new ImExamCloudWebBride(window->webView(), window, WebSubWindowBridge::FromIm);
        window->initWebBridge(exam, QStringLiteral("myExam"));
        // Both may be gone when the export's reply comes.
        const QPointer<WebSubWindow> guardWindow(window);
        // Needed beside the captured this: the connection ends with this object, but the window
        // callback can be called later, after the slot has returned.
        const QPointer<ImCloudWebBridge> guardSelf(this);
        connect(exam, &ImExamCloudWebBride::signalExportFiles, this,
                [this, guardWindow, guardSelf](const QString &jsonStr) {
                    CloudDownloads::exportFirstFile(
                            jsonStr, this,
                            [guardWindow, guardSelf]() -> QWidget * {
                                // The sub window comes first; once it is closed the cloud-disk
                                // page's view serves instead, and null is left when both are gone.
                                if (guardWindow)
                                    return guardWindow.data();
                                return guardSelf ? guardSelf->webView() : nullptr;
                            },
                            [] { return static_cast<QWidget *>(nullptr); });
                });
    } else {
        auto *inner = new ImCloudSubWindowBridge(window->webView(), window);
        window->initWebBridge(inner, QStringLiteral("myCloudDiskWindow"));
    }
    connectWindow(window, false, false);
}

void ImCloudWebBridge::closeSubWindow(QString cbKey)
{
    emit signalCloseSubWindow(cbKey);
}
