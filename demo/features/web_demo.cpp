/*
 * Registers three demo entries, each of which opens a web page in an OrvWebView window with a
 * bridge object exposed to the page's script. An entry first stores its page, and any canned JSON
 * answers, in the host's local HTTP server, then registers the bridge and loads the page from that
 * server. The page calls the bridge by its registered name and hears back through
 * window.orvClientAPI.callback or, for the course list, a promise. The two cloud-disk entries also
 * point the engine's base URLs at the local server, and both store their own page under the same
 * path just before loading it.
 */
#include "democontacts.h"
#include "demohost.h"

#include "share/sharetochattool.h"
#include "webbridge/clouddiskbridge.h"
#include "webbridge/pageanswer.h"

#include "chatengine.h"
#include "coreengine.h"
#include "filetransfermanager.h"
#include "orvutilsdownload.h"

#include "localhttpserver.h"
#include "orvwebview.h"
#include "websubwindowbridge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

// Answers the page the way the library's bridges do: later, under the
// page's own key, in the page's callback.
class DemoEchoBridge : public WebSubWindowBridge
{
    Q_OBJECT
public:
    using WebSubWindowBridge::WebSubWindowBridge;

public Q_SLOTS:
    // Returns at once and answers from a timer with the same key and json it was given.
    // PageAnswer::keyAndData() turns both strings into script, and that step is what the echo page
    // checks: for the key it's, the json holds it's under "sent", and the row reads intact only if
    // the parsed value equals the key that arrived.
    void echo(QString json, QString cbKey)
    {
        // The lambda copies both strings because the slot's arguments are gone when it runs 50 ms
        // later. With this as the context, a pending answer is dropped if the bridge is destroyed
        // first.
        QTimer::singleShot(50, this, [this, json, cbKey] {
            runJavaScript(PageAnswer::keyAndData(cbKey, json));
        });
    }
};

// go() sends seven keys, each also inside the JSON, and every answer adds a table row. The keys
// hold what could break a script string or a format pattern: a quote, a backslash, %1 and %2, a
// line break, a closing script tag and an empty key. That tag is written with a backslash so the
// HTML parser does not end the page's own script there; JavaScript drops the backslash. The raw
// string literal passes such escapes on to JavaScript untouched. The last script line covers both
// orders, bridges ready before or after the script runs.
const char EchoPage[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font: 13px sans-serif; margin: 16px; }
td { padding: 4px 8px; border-bottom: 1px solid #eee; font-family: monospace; }
</style><script>
window.orvClientAPI = { callback: function (key, data) {
    var row = document.createElement('tr');
    [key, data, JSON.parse(data).sent === key ? 'intact' : 'CHANGED'].forEach(function (t) {
        var td = document.createElement('td'); td.textContent = t; row.appendChild(td); });
    document.getElementById('answers').appendChild(row);
} };
function go() {
    ["plain", "it's", "back\\slash", "%1 and %2", "line\nbreak", "<\/script>", ""]
        .forEach(function (key) { echo.echo(JSON.stringify({ sent: key }), key); });
}
if (window.orvBridgesReady) go(); else window.addEventListener('orvbridgesready', go);
</script></head><body>
<h3>Keys and data sent to the bridge and answered back</h3>
<table><tbody id="answers"><tr><td>key</td><td>data</td><td></td></tr></tbody></table>
</body></html>)html";

// The cloud-disk page, as small as shows its bridge at work: downloads of
// one entry and of a batch (the names from the server are hostile on
// purpose), the user's courses and a link.
const char CloudPage[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font: 13px sans-serif; margin: 16px; }
button { margin: 4px 4px 4px 0; }
pre { background: #f4f4f4; padding: 8px; white-space: pre-wrap; }
</style><script>
function log(t) { document.getElementById('log').textContent += t + '\n'; }
window.orvClientAPI = { callback: function (key) { log('answered: ' + key); } };
function one() {
    cloudDisk.downloadFilesWithCbk(JSON.stringify([{ userFileId: 7, userFileName: 'Lesson plan.pdf',
                                                      fileSource: 1 }]), 'one');
}
function batch() {
    cloudDisk.downloadFilesWithCbk(JSON.stringify([{ userFileId: 7 }, { userFileId: 8 }]), 'batch');
}
function courses() {
    cloudDisk.getAllMyCoursesInfo('{}').then(function (r) { log(r); });
}
</script></head><body>
<h3>My cloud disk</h3>
<button onclick="one()">Download "Lesson plan.pdf"</button>
<button onclick="batch()">Download two files to a folder</button>
<button onclick="courses()">My courses</button>
<button onclick="cloudDisk.linkView('file:///etc/passwd'); log('file link refused')">Open a file link</button>
<button onclick="cloudDisk.openYdpx('{}')">Open a lesson package</button>
<button onclick="cloudDisk.questionImageUpload(JSON.stringify({ uploadMode: 5, supportImage: 1,
    role: 'student' }), 'phone')">A picture from my phone</button>
<pre id="log"></pre>
</body></html>)html";

// The cloud-disk page's share buttons: each opens the contacts picker; the
// page hears back once chats were picked.
const char SharePage[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font: 13px sans-serif; margin: 16px; }
button { margin: 4px 4px 4px 0; }
pre { background: #f4f4f4; padding: 8px; white-space: pre-wrap; }
</style><script>
function log(t) { document.getElementById('log').textContent += t + '\n'; }
window.orvClientAPI = { callback: function (key) { log('chats picked for: ' + key); } };
function one() {
    cloudDisk.shareFilesWithCbk(JSON.stringify([{ userFileId: 7, userFileName: 'Lesson plan.pdf',
                                                   fileSource: 1 }]), 'Lesson plan.pdf');
}
function two() {
    cloudDisk.shareFilesWithCbk(JSON.stringify([{ userFileId: 7 }, { userFileId: 8 }]),
                                'two files');
}
</script></head><body>
<h3>My cloud disk</h3>
<button onclick="one()">Share "Lesson plan.pdf"</button>
<button onclick="two()">Share two files</button>
<pre id="log"></pre>
</body></html>)html";

// Wraps data in the envelope the canned answers share: error_info with errno 1 and an empty error
// text, and the payload beside it. The payload may be an object, as for a single file, or an
// array, as for a batch.
QJsonObject dataReply(const QJsonValue &data)
{
    return { { QStringLiteral("error_info"),
               QJsonObject { { QStringLiteral("errno"), 1 },
                             { QStringLiteral("error"), QString() } } },
             { QStringLiteral("data"), data } };
}

} // namespace

// Puts the addresses, the page and the replies in place before load(), so that the page's requests
// find their answers. Each finished download ends as a saved or failed line with its path in the
// host's log.
ORV_DEMO_ENTRY(
        QStringLiteral("Web pages"), QStringLiteral("Cloud-disk page downloads"),
        [](DemoHost &host) {
            LocalHttpServer *server = host.server();
            const QString base = server->baseUrl().toString();
            // Pages, API calls and downloads all get the local server's address. These settings
            // are shared by the whole process and are not put back when the window closes, so an
            // entry that depends on them sets them itself.
            OrvEngine::CoreEngine::instance()->setWebBaseUrl(base);
            OrvEngine::CoreEngine::instance()->setApiBaseUrl(base);
            OrvUtils::setEnvironmentDownloadHost(OrvUtils::getServerEnvironment(), base);
            FileTransferManager::instance();
            CannedReply page;
            page.contentType = "text/html; charset=utf-8";
            page.body = CloudPage;
            server->setReply(QStringLiteral("/client/cloud/cs/im"), page);
            CannedReply file;
            file.contentType = "application/pdf";
            file.body = "%PDF-1.4 sample";
            server->setReply(QStringLiteral("/files/plan.pdf"), file);
            // A single download takes two steps: this reply only names the file's address, and the
            // bytes come from the reply stored above for /files/plan.pdf.
            server->setReply(QStringLiteral("/cloudspace/api/user/file/downloadUrl"),
                             dataReply(QJsonObject { { QStringLiteral("url"),
                                                       QStringLiteral("/files/plan.pdf") } }));
            // Both elements lead to the same stored PDF and differ in name only. The first name
            // tries to climb out of the chosen folder; if its leading part is stripped, it
            // collides with the second, plan.pdf.
            server->setReply(
                    QStringLiteral("/api/user/batch/download"),
                    dataReply(QJsonArray {
                            QJsonObject {
                                    { QStringLiteral("path"), QStringLiteral("/files/plan.pdf") },
                                    { QStringLiteral("fileName"), QStringLiteral("../plan.pdf") } },
                            QJsonObject {
                                    { QStringLiteral("path"), QStringLiteral("/files/plan.pdf") },
                                    { QStringLiteral("fileName"),
                                      QStringLiteral("plan.pdf") } } }));
            // The connection ends with the host, its context object; the guarded pointer is
            // checked again before each use.
            QPointer<DemoHost> guard(&host);
            QObject::connect(
                    FileTransferManager::instance(), &FileTransferManager::downloadFinished, &host,
                    [guard](const QString &, const QString &path, bool ok) {
                        if (guard)
                            guard->log(QStringLiteral("%1 %2").arg(
                                    ok ? QStringLiteral("saved") : QStringLiteral("failed"), path));
                    });
            // The host is the parent, yet Qt::Window makes the view a window of its own. It is
            // deleted on closing or together with the host, whichever comes first.
            auto *view = new OrvWebView(&host);
            view->setWindowFlag(Qt::Window);
            view->setAttribute(Qt::WA_DeleteOnClose);
            // The name must match the one in the page's script, as in cloudDisk.linkView().
            // Registering comes before load() so that the object is known by the time the page
            // runs.
            view->registerObject(new CloudDiskBridge(view, WebSubWindowBridge::FromIm, view),
                                 QStringLiteral("cloudDisk"));
            view->resize(620, 420);
            view->load(QUrl(base + QStringLiteral("/client/cloud/cs/im")), QString());
            view->show();
        });

// Sets no base URLs, since the bridge answers by itself and the server supplies nothing but the
// page.
ORV_DEMO_ENTRY(QStringLiteral("Web pages"), QStringLiteral("Page bridge answers"),
               [](DemoHost &host) {
                   CannedReply page;
                   page.contentType = "text/html; charset=utf-8";
                   page.body = EchoPage;
                   host.server()->setReply(QStringLiteral("/client/demo/echo"), page);
                   auto *view = new OrvWebView(&host);
                   view->setWindowFlag(Qt::Window);
                   view->setAttribute(Qt::WA_DeleteOnClose);
                   view->registerObject(new DemoEchoBridge(view, view), QStringLiteral("echo"));
                   view->resize(560, 360);
                   // setPath() keeps the scheme, host and port of the server's address; the path
                   // must equal the one given to setReply().
                   QUrl url = host.server()->baseUrl();
                   url.setPath(QStringLiteral("/client/demo/echo"));
                   view->load(url, QString());
                   view->show();
               });

#include "web_demo.moc"

// The contacts picker needs contacts, so the window is created inside withContactsTree(). Replies
// are stored before that, and chat messages reported as sent are written to the host's log.
ORV_DEMO_ENTRY(
        QStringLiteral("Web pages"), QStringLiteral("Cloud-disk page sharing"), [](DemoHost &host) {
            LocalHttpServer *server = host.server();
            const QString base = server->baseUrl().toString();
            OrvEngine::CoreEngine::instance()->setWebBaseUrl(base);
            OrvEngine::CoreEngine::instance()->setApiBaseUrl(base);
            // Static, so initFileTransfer() runs once in the process however often this entry is
            // opened.
            static bool transferring = false;
            if (!transferring) {
                ShareToChatTool::instance()->initFileTransfer();
                transferring = true;
            }
            CannedReply page;
            page.contentType = "text/html; charset=utf-8";
            page.body = SharePage;
            server->setReply(QStringLiteral("/client/cloud/cs/im"), page);
            // The answer for one file. Name and extension travel apart here, while the page's
            // userFileName holds both as Lesson plan.pdf.
            const QJsonObject plan { { QStringLiteral("shareId"), 71 },
                                     { QStringLiteral("fileName"), QStringLiteral("Lesson plan") },
                                     { QStringLiteral("fileExtension"), QStringLiteral("pdf") },
                                     { QStringLiteral("fileSize"), 120 } };
            server->setReply(QStringLiteral("/cloudspace/api/user/shareFile"), dataReply(plan));
            // Each file of a batch carries its own outcome.
            QJsonObject planInBatch = plan;
            // The batch elements are copies, so plan itself stays without errno. The two differ in
            // shareId, 71 and 72, and in fileName, and share the extension and the size of 120.
            planInBatch.insert(QStringLiteral("errno"), 1);
            QJsonObject sheet = planInBatch;
            sheet.insert(QStringLiteral("shareId"), 72);
            sheet.insert(QStringLiteral("fileName"), QStringLiteral("Worksheet"));
            server->setReply(QStringLiteral("/cloudspace/api/user/batch/shareFile"),
                             dataReply(QJsonArray { planInBatch, sheet }));
            QPointer<DemoHost> guard(&host);
            // The inner host parameter hides the outer one and only guard is captured, so the
            // lambda uses none of the entry's locals and may run after the entry has returned.
            withContactsTree(host, [guard](DemoHost &host) {
                QObject::connect(
                        OrvEngine::ChatEngine::instance(), &OrvEngine::ChatEngine::chatMsgSent,
                        &host,
                        [guard](const OrvEngine::SentChatMessage &message) {
                            if (guard)
                                guard->log(QStringLiteral("chat engine: ") + message.describe());
                        },
                        Qt::UniqueConnection);
                auto *view = new OrvWebView(&host);
                view->setWindowFlag(Qt::Window);
                view->setAttribute(Qt::WA_DeleteOnClose);
                view->registerObject(new CloudDiskBridge(view, WebSubWindowBridge::FromIm, view),
                                     QStringLiteral("cloudDisk"));
                view->resize(560, 360);
                view->load(QUrl(host.server()->baseUrl().toString()
                                + QStringLiteral("/client/cloud/cs/im")),
                           QString());
                view->show();
            });
        });
