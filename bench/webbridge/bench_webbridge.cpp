// Round trips page -> bridge -> page in the real web engine: a page calls a
// bridge slot with a JSON text and a key, the bridge answers at once with
// the answer script, and the page's callback starts the next call. Beside
// it, Qt's own answer to the same job in the same page: a bare object on
// the same QWebChannel that returns the JSON it was given. Median and 99th
// percentile over the calls, for a small answer and one of 1 MB, and
// whether every answer reached the page intact. Prints figures; asserts
// nothing.
//
//   bench_webbridge [calls]

#include "benchtools.h"

#include "localhttpserver.h"
#include "orvwebview.h"
#include "qcefwebpage.h"
#include "websubwindowbridge.h"

#include "webbridge/pageanswer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cstdio>
#include <unistd.h>

namespace {

// A bridge as the library's bridges answer: the answer script with the key
// and the data.
class EchoBridge : public WebSubWindowBridge
{
    Q_OBJECT
public:
    using WebSubWindowBridge::WebSubWindowBridge;

public Q_SLOTS:
    void echo(QString json, QString cbKey) { runJavaScript(PageAnswer::keyAndData(cbKey, json)); }
    void report(QString resultJson) { emit reported(resultJson); }

Q_SIGNALS:
    void reported(const QString &resultJson);
};

// The bare channel object: its return value is the answer.
class Echo : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString echo(const QString &json) { return json; }
};

// Page side: calls of one kind, each started by the previous answer, which
// is compared with what was sent; the times (ms) and the number of answers
// that came back changed go back through report. The payload is a list of
// cloud files as a page sends it, with what the answer script must escape:
// quotes, backslashes of Windows paths, line breaks, U+2028, Chinese names.
const char *const pageHtml = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
var times = [], started = 0, calls = 0, payload = '', mode = '', changed = 0;
// Exactly chars long: as many files as fit, then a padding member.
function payloadOf(chars) {
    var files = [], length = '{"files":[]}'.length, padding = ',"pad":""'.length;
    for (var i = 0; ; ++i) {
        var file = { id: 100000 + i, name: "课件 'draft' " + i + ".pptx",
                     path: "C:\\Users\\teacher\\课件\\" + i, note: "line\nnext\u2028",
                     size: 4096 * i };
        var more = JSON.stringify(file).length + (files.length ? 1 : 0);
        if (length + more + padding > chars)
            break;
        files.push(file);
        length += more;
    }
    return JSON.stringify({ files: files, pad: new Array(chars - length - padding + 1).join('.') });
}
function answered(data) {
    times.push(performance.now() - started);
    if (data !== payload)
        ++changed;
    next();
}
window.orvClientAPI = { callback: function (key, data) { answered(data); } };
function next() {
    if (times.length === calls) {
        bench.report(JSON.stringify({ times: times, changed: changed }));
        return;
    }
    started = performance.now();
    if (mode === 'ours')
        bench.echo(payload, 'k' + times.length);
    else
        echo.echo(payload, answered);
}
window.run = function (m, n, chars) {
    mode = m; calls = n; times = []; changed = 0; started = 0;
    payload = payloadOf(chars);
    next();
    return payload.length;
};
</script></head><body>bench</body></html>)";

struct Block
{
    std::vector<double> times;
    int changed = 0;
};

Block runCalls(OrvWebView &view, EchoBridge &bridge, const char *mode, int calls, int chars)
{
    Block block;
    QSignalSpy spy(&bridge, &EchoBridge::reported);
    static_cast<QWebEnginePage *>(view.page())
            ->runJavaScript(QStringLiteral("run('%1', %2, %3)")
                                    .arg(QLatin1String(mode))
                                    .arg(calls)
                                    .arg(chars));
    if (!spy.wait(600000)) {
        block.changed = calls;
        return block;
    }
    const QJsonObject result
            = QJsonDocument::fromJson(spy.first().first().toString().toUtf8()).object();
    for (const QJsonValue &v : result.value(QStringLiteral("times")).toArray())
        block.times.push_back(v.toDouble());
    block.changed = result.value(QStringLiteral("changed")).toInt();
    return block;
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
    const int calls = argc > 1 ? qMax(10, QString(argv[1]).toInt()) : 1000;

    LocalHttpServer server;
    server.start();
    CannedReply page;
    page.contentType = "text/html; charset=utf-8";
    page.body = pageHtml;
    server.setReply("/bench", page);

    OrvWebView view;
    auto *bridge = new EchoBridge(&view, &view);
    view.registerObject(bridge, "bench");
    view.registerObject(new Echo(&view), "echo");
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
    runCalls(view, *bridge, "ours", 50, 200);
    runCalls(view, *bridge, "qt", 50, 200);

    std::printf("page -> bridge -> page round trips, %d calls each (ms); Qt: a bare "
                "QWebChannel object returning the same JSON\n",
                calls);
    std::printf("| answer | ours median | Qt | ratio | ours 99th percentile | Qt | ratio | "
                "intact (ours, Qt) |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---|\n");
    std::fflush(stdout);
    // Blocks of calls take turns, so a burst of load elsewhere falls on both.
    constexpr int Blocks = 10;
    const std::pair<const char *, int> sizes[]
            = { { "small (200 chars)", 200 }, { "1 MB (1,048,576 chars)", 1 << 20 } };
    for (const auto &size : sizes) {
        Block ours, qt;
        for (int b = 0; b < Blocks; ++b) {
            const int n = calls / Blocks + (b < calls % Blocks ? 1 : 0);
            const Block o = runCalls(view, *bridge, "ours", n, size.second);
            const Block q = runCalls(view, *bridge, "qt", n, size.second);
            ours.times.insert(ours.times.end(), o.times.begin(), o.times.end());
            qt.times.insert(qt.times.end(), q.times.begin(), q.times.end());
            ours.changed += o.changed;
            qt.changed += q.changed;
        }
        const double om = BenchTools::median(ours.times), qm = BenchTools::median(qt.times);
        const double o99 = BenchTools::percentile(ours.times, 0.99);
        const double q99 = BenchTools::percentile(qt.times, 0.99);
        auto intact = [&](const Block &block) {
            return block.changed == 0 && int(block.times.size()) == calls ? "yes" : "NO";
        };
        std::printf("| %s | %.3f | %.3f | %.2f | %.3f | %.3f | %.2f | %s, %s |\n", size.first, om,
                    qm, om / qm, o99, q99, o99 / q99, intact(ours), intact(qt));
        std::fflush(stdout);
    }
    return 0;
}

#include "bench_webbridge.moc"
