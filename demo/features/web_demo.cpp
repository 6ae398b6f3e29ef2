#include "demohost.h"

#include "webbridge/pageanswer.h"

#include "localhttpserver.h"
#include "orvwebview.h"
#include "websubwindowbridge.h"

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
    void echo(QString json, QString cbKey)
    {
        QTimer::singleShot(50, this, [this, json, cbKey] {
            runJavaScript(PageAnswer::keyAndData(cbKey, json));
        });
    }
};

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
window.addEventListener('orvbridgesready', function () {
    ["plain", "it's", "back\\slash", "%1 and %2", "line\nbreak", "<\/script>", ""]
        .forEach(function (key) { echo.echo(JSON.stringify({ sent: key }), key); });
});
</script></head><body>
<h3>Keys and data sent to the bridge and answered back</h3>
<table><tbody id="answers"><tr><td>key</td><td>data</td><td></td></tr></tbody></table>
</body></html>)html";

} // namespace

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
                   QUrl url = host.server()->baseUrl();
                   url.setPath(QStringLiteral("/client/demo/echo"));
                   view->load(url, QString());
                   view->show();
               });

#include "web_demo.moc"
