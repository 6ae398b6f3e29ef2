/*
 * Turns the page's asynchronous signals and script results into blocking calls, by running a local
 * event loop until the result comes or a timeout ends the wait. A test usually serves
 * recorderPage, loads it, waits for the bridges, runs a page call, then reads back what the page
 * recorded. The script-based helpers go through evaluate, so events keep being delivered while
 * they wait.
 */
#include "webpagetest.h"

#include "localhttpserver.h"
#include "qcefwebpage.h"
#include "qcefwebview.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineScript>
#include <QtTest>

namespace WebPageTest {

QByteArray recorderPage(const QByteArray &extraScript)
{
    // The argument count tells apart what the stored data can't: callback('k') records ["k", null,
    // 1], callback('k', null) records ["k", null, 2].
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>\n"
           "window.answers = [];\n"
           "window.orvClientAPI = { callback: function (key, data) {\n"
           "    window.answers.push([key, data === undefined ? null : data, arguments.length]);\n"
           "} };\n"
            + extraScript + "\n</script></head><body>recorder</body></html>";
}

QUrl serve(LocalHttpServer &server, const QString &path, const QByteArray &html)
{
    CannedReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = html;
    server.setReply(path, reply);
    QUrl url = server.baseUrl();
    url.setPath(path);
    return url;
}

bool waitLoaded(QCefWebView *view, int timeoutMs)
{
    // Only signals sent from here on count, so a load that has already finished ends in false
    // after the timeout.
    QSignalSpy spy(view, &QCefWebView::loadFinished);
    if (!spy.wait(timeoutMs))
        return false;
    return spy.constLast().value(0).toBool();
}

bool load(QCefWebView *view, const QUrl &url, int timeoutMs)
{
    QSignalSpy spy(view, &QCefWebView::loadFinished);
    view->load(url);
    if (!spy.wait(timeoutMs))
        return false;
    // False also covers a load that finished but reported failure, not just a timeout.
    return spy.constLast().value(0).toBool();
}

QVariant evaluate(QCefWebView *view, const QString &script, int timeoutMs)
{
    QEventLoop loop;
    QVariant value;
    bool done = false;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The base class's call: no trust gate, the test reads any page.
    static_cast<QWebEnginePage *>(view->page())
            ->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant &result) {
                value = result;
                done = true;
                loop.quit();
            });
    // A result that came before the loop started has already used up its quit(), and exec() would
    // then sit until the timer fires.
    if (!done)
        loop.exec();
    return value;
}

bool waitBridges(QCefWebView *view, int timeoutMs)
{
    // Watching starts before the flag is read, because evaluate runs an event loop and the signal
    // may arrive during it.
    QSignalSpy ready(view->page(), &QCefWebPage::objectsReady);
    if (evaluate(view, QStringLiteral("window.orvBridgesReady === true")).toBool())
        return true;
    return !ready.isEmpty() || ready.wait(timeoutMs);
}

QString jsString(const QString &text)
{
    // A JSON array of one string is a valid script literal of that string.
    const QByteArray json = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: hi becomes ["hi"], six bytes, and the middle four are "hi"
    // with its quotes.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

namespace {

// A page's null as an invalid variant, as the engine gives it.
QVariant plain(const QJsonValue &value)
{
    if (value.isNull())
        return QVariant();
    if (!value.isArray())
        return value.toVariant();
    QVariantList list;
    for (const QJsonValue &item : value.toArray())
        list << plain(item);
    return list;
}

} // namespace

QVariantList answers(QCefWebView *view)
{
    // As JSON: a text holding a NUL would come back cut short otherwise.
    const QString json
            = evaluate(view, QStringLiteral("JSON.stringify(window.answers || [])")).toString();
    return plain(QJsonDocument::fromJson(json.toUtf8()).array()).toList();
}

bool call(QCefWebView *view, const QString &script, int timeoutMs)
{
    // callDone is reset first, so an earlier call's true can't end this wait; a rejected promise
    // leaves it false until the timeout.
    evaluate(view,
             QStringLiteral("window.callDone = false; Promise.resolve(%1).then(function () {"
                            " window.callDone = true; });")
                     .arg(script),
             timeoutMs);
    return QTest::qWaitFor(
            [view, timeoutMs] {
                return evaluate(view, QStringLiteral("window.callDone"), timeoutMs).toBool();
            },
            timeoutMs);
}

QStringList requestLines(const LocalHttpServer &server, const QString &prefix)
{
    QStringList lines;
    for (const RecordedRequest &request : server.requests()) {
        if (!request.path.startsWith(prefix))
            continue;
        const QUrlQuery parameters = request.body.isEmpty() ? request.query : request.form();
        lines << request.path + QLatin1Char(' ') + parameters.toString(QUrl::FullyDecoded);
    }
    return lines;
}

} // namespace WebPageTest
