/*
 * Registers a demo entry that opens a CloudDiskWebView on a page held in this source and served by
 * the host's local server. The page's buttons call script objects such as myExam and
 * myCloudDiskWindow, and signals of ImSignalObject and ChatEngine are written to the host's log.
 * The reply and the web base URL are set before the view is built, so the page is in place
 * whenever the view asks for it. A timer then emits two engine announcements, which the page's
 * orvClientAPI functions are there to show.
 */
#include "democontacts.h"
#include "demohost.h"

#include "clouddisk/clouddiskwebview.h"
#include "hub/imsignalobject.h"

#include "chatengine.h"
#include "coreengine.h"
#include "localhttpserver.h"

#include <QPointer>
#include <QTimer>

namespace {

// The messaging window's cloud-disk page: its objects answer the page,
// and what the window hands the client shows in the log.
const char CloudWindowPage[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font: 13px sans-serif; margin: 16px 16px 16px 16px; padding-top: 40px; }
button { margin: 4px 4px 4px 0; }
pre { background: #f4f4f4; padding: 8px; white-space: pre-wrap; }
</style><script>
function log(t) { document.getElementById('log').textContent += t + '\n'; }
window.orvClientAPI = {
    callback: function (key, data) { log('answer ' + key + (data ? ' ' + data : '')); },
    updateStorageState: function (d) { log('storage ' + d); }
};
function go() {
    cloudDisk.getAppProductEnv().then(function (env) { log('environment ' + env); });
    myHomework.setReloadMainWidgetCbKey('reloadHomework');
}
if (window.orvBridgesReady) go(); else window.addEventListener('orvbridgesready', go);
</script></head><body>
<h3>Cloud disk</h3>
<button onclick="myExam.openSubWidget('/client/exam/1', '')">Open an exam</button>
<button onclick="myHomework.openSubWidget('/client/homework/2', '900*640')">Open a homework</button>
<button onclick="myCloudDiskWindow.shareFile(JSON.stringify({ shareId: '91', fileName: 'Unit test',
    fileExtension: 'docx', fileSize: 56, addtime: 1700000000 }))">Share a file shared with me</button>
<button onclick="myCloudDiskWindow.webShare(JSON.stringify({ fileType: 'link',
    content: { link: 'https://example.org/lesson/3' } }))">Share a lesson link</button>
<pre id="log"></pre>
</body></html>)html";

} // namespace

ORV_DEMO_ENTRY(
        QStringLiteral("Cloud disk"), QStringLiteral("Cloud-disk window"), [](DemoHost &host) {
            CannedReply page;
            page.contentType = "text/html; charset=utf-8";
            page.body = CloudWindowPage;
            host.server()->setReply(QStringLiteral("/client/cloud/cs/im"), page);
            OrvEngine::CoreEngine::instance()->setWebBaseUrl(host.server()->baseUrl().toString());
            auto *window = new CloudDiskWebView(WebSubWindowBridge::FromIm, &host);
            // The view is a child of the host, so without the Qt::Window flag it would be drawn
            // inside the host rather than as a window of its own. Being a child, it is still
            // deleted with the host if the user never closes it.
            window->setWindowFlag(Qt::Window);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->resize(640, 420);
            // QPointer turns null once the host is destroyed, so a late signal skips the log
            // instead of using a dangling pointer.
            QPointer<DemoHost> guard(&host);
            const auto logSubWidget = [guard](QWidget *, const QString &url, const QSize &size) {
                if (guard)
                    guard->log(QStringLiteral("sub widget %1 at %2x%3")
                                       .arg(url)
                                       .arg(size.width())
                                       .arg(size.height()));
            };
            // QOverload names the six-argument form of the signal; the lambda takes the first
            // three arguments and Qt drops the rest. The window is the context object, so closing
            // it ends the connection to the shared signal object, and opening the entry again does
            // not log the same request twice.
            QObject::connect(ImSignalObject::instance(),
                             QOverload<QWidget *, const QString &, const QSize &, qulonglong, bool,
                                       bool>::of(&ImSignalObject::openExamSubWidget),
                             window, logSubWidget);
            QObject::connect(ImSignalObject::instance(),
                             QOverload<QWidget *, const QString &, const QSize &, qulonglong, bool,
                                       bool>::of(&ImSignalObject::openHomeworkSubWidget),
                             window, logSubWidget);
            // Also bound to the window's lifetime, since the chat engine instance outlives it.
            QObject::connect(OrvEngine::ChatEngine::instance(), &OrvEngine::ChatEngine::chatMsgSent,
                             window, [guard](const OrvEngine::SentChatMessage &message) {
                                 if (guard)
                                     guard->log(QStringLiteral("chat engine: ")
                                                + message.describe());
                             });
            // The share buttons pick chats from the contacts tree.
            withContactsTree(host, [](DemoHost &) {});
            window->show();
            // Storage figures of the user's school, as the core engine announces them.
            QTimer::singleShot(300, window, [] {
                // The window is the timer's context, so nothing is emitted if it is closed within
                // the 300 ms. The figures travel as one JSON string with storage_info as the outer
                // key.
                emit OrvEngine::CoreEngine::instance()->signalWebDataChanged(
                        QStringLiteral(R"({"storage_info":{"used":"1.2 GB","total":"10 GB"}})"));
                // At start the page hands 'reloadHomework' to myHomework as its reload key. Its
                // callback function logs the key it is called with, so an answer under that key
                // reads "answer reloadHomework".
                emit ImSignalObject::instance()->refreshHomework();
            });
        });
