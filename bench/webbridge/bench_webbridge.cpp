// Round trips page -> bridge -> page in the real web engine: a page calls a
// bridge slot with a JSON text and a key, the bridge answers at once with
// the answer script, and the page's callback starts the next call. Beside
// it, Qt's own answer to the same job: the channel's return value.
//
//   bench_webbridge [rounds]

#include "benchtools.h"

#include "localhttpserver.h"
#include "orvwebview.h"
#include "qcefwebpage.h"
#include "websubwindowbridge.h"

#include "webbridge/pageanswer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTextStream>

#include <unistd.h>

namespace {

class EchoBridge : public WebSubWindowBridge
{
    Q_OBJECT
public:
    using WebSubWindowBridge::WebSubWindowBridge;

public Q_SLOTS:
    void echo(QString json, QString cbKey) { runJavaScript(PageAnswer::keyAndData(cbKey, json)); }
    QString echoValue(QString json) { return json; }
    void report(QString timesJson) { emit reported(timesJson); }

Q_SIGNALS:
    void reported(const QString &timesJson);
};

// Page side: rounds calls of one kind, each started by the previous answer;
// the times (ms) go back through report.
const char *const pageHtml = R"(<!DOCTYPE html><html><head><script>
var times = [], started = 0, rounds = 0, payload = '';
window.orvClientAPI = { callback: function (key, data) { next(); } };
function next() {
    if (started) times.push(performance.now() - started);
    if (times.length === rounds) { bench.report(JSON.stringify(times)); return; }
    started = performance.now();
    if (window.mode === 'ours') bench.echo(payload, 'k' + times.length);
    else bench.echoValue(payload, function (r) { next(); });
}
window.run = function (mode, n, size) {
    window.mode = mode; rounds = n; times = []; started = 0;
    payload = JSON.stringify({ text: new Array(size + 1).join("a'\\") });
    next();
};
</script></head><body>bench</body></html>)";

double runRounds(OrvWebView &view, EchoBridge &bridge, const QString &mode, int rounds, int size)
{
    QSignalSpy spy(&bridge, &EchoBridge::reported);
    static_cast<QWebEnginePage *>(view.page())
            ->runJavaScript(QString("run('%1', %2, %3)").arg(mode).arg(rounds).arg(size));
    if (!spy.wait(120000))
        return -1;
    std::vector<double> times;
    for (const QJsonValue &v :
         QJsonDocument::fromJson(spy.first().first().toString().toUtf8()).array())
        times.push_back(v.toDouble());
    return BenchTools::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QString(argv[1]).toInt() : 500;

    LocalHttpServer server;
    server.start();
    CannedReply page;
    page.contentType = "text/html";
    page.body = pageHtml;
    server.setReply("/bench", page);

    OrvWebView view;
    auto *bridge = new EchoBridge(&view, &view);
    view.registerObject(bridge, "bench");
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(view.page(), &QCefWebPage::objectsReady);
    QUrl url = server.baseUrl();
    url.setPath("/bench");
    view.load(url);
    if (!ready.wait(30000)) {
        qCritical("the page never got its objects");
        return 1;
    }
    // Warm both paths before measuring.
    runRounds(view, *bridge, "ours", 50, 10);
    runRounds(view, *bridge, "qt", 50, 10);

    QTextStream out(stdout);
    out << "round trip page -> bridge -> page, median of " << rounds << " rounds (ms)\n";
    out << "| payload (chars) | ours: answer script | Qt: channel return value | ratio |\n";
    out << "|---:|---:|---:|---:|\n";
    for (int size : { 10, 1000, 100000 }) {
        const double ours = runRounds(view, *bridge, "ours", rounds, size);
        const double qt = runRounds(view, *bridge, "qt", rounds, size);
        out << "| " << size * 3 << " | " << QString::number(ours, 'f', 3) << " | "
            << QString::number(qt, 'f', 3) << " | " << QString::number(ours / qt, 'f', 2) << " |\n";
        out.flush();
    }
    return 0;
}

#include "bench_webbridge.moc"
