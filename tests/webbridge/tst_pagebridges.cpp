/*
 * Tests the round trip between page script and bridge in real web views. A page calls a slot on
 * the object "echo", EchoBridge answers by running a PageAnswer script in the page, and the
 * recorder page keeps the callback's arguments for WebPageTest::answers to read. init makes a new
 * view and bridge for each test, and openRecorder then loads the page from m_server. Later tests
 * use m_other as a second origin and check that its pages, whether reached by navigation, in a
 * frame or in a sub window, do not see the bridge.
 */
#include "orvtest.h"
#include "webpagetest.h"

#include "localhttpserver.h"
#include "orvwebview.h"
#include "qcefwebpage.h"
#include "websubwindow.h"
#include "websubwindowbridge.h"
#include "websubwindowmanger.h"

#include "webbridge/pageanswer.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

// A bridge that answers in every form pages get, so the page side of the
// protocol is tested apart from any one bridge's work.
class EchoBridge : public WebSubWindowBridge
{
    Q_OBJECT
public:
    using WebSubWindowBridge::WebSubWindowBridge;
    int calls = 0;

public Q_SLOTS:
    // Answers later, as asynchronous work does.
    void keyAndData(QString json, QString cbKey)
    {
        ++calls;
        // The zero timer lets the slot return before the answer runs. json and cbKey are captured
        // by value because the parameters are gone by then, and with this as context the timer
        // does nothing once the bridge is destroyed.
        QTimer::singleShot(0, this, [this, json, cbKey] {
            runJavaScript(PageAnswer::keyAndData(cbKey, json));
        });
    }
    void keyOnly(QString cbKey) { runJavaScript(PageAnswer::keyOnly(cbKey)); }
    void fixedKey(QString json) { runJavaScript(PageAnswer::fixedKey(json)); }
    // Both texts are taken as JSON objects, since asObject is true, so a result such as "done"
    // reaches the page as {}.
    void subWindow(QString result, QString expand, QString cbKey)
    {
        runJavaScript(PageAnswer::subWindowResult(
                cbKey, PageAnswer::resultEnvelope(result, expand, true)));
    }
    // Finishes after ms, so two calls can end in the other order.
    void after(int ms, QString cbKey)
    {
        QTimer::singleShot(ms, this, [this, cbKey] { runJavaScript(PageAnswer::keyOnly(cbKey)); });
    }
    // The return value itself goes back over the channel, with no callback script. Text that is
    // not a JSON object gives "{}".
    QString sync(QString json) { return PageAnswer::compact(PageAnswer::objectOrEmpty(json)); }
};

class tst_PageBridges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void answerForms_data();
    void answerForms();
    void hostileTexts_data();
    void hostileTexts();
    void synchronousResult();
    void answersInFinishingOrder();
    void ownClientApiKept();
    void elementNamedLikeABridge_data();
    void elementNamedLikeABridge();
    void defaultClientApi();
    void notices();

    void otherOriginSeesNoBridge();
    void navigatingAwayLosesBridge();
    void answerAfterLeavingIsDropped();
    void frameOfOtherOriginSeesNoBridge();
    void localFolderTrusted();

    void subWindowAnswersUnderOpenersKey();
    void subWindowOfForeignAddressSeesNoBridge();

private:
    // Loads the recorder page with the echo bridge as "echo".
    bool openRecorder(const QByteArray &extra = QByteArray());

    LocalHttpServer m_server; // the client's web server
    LocalHttpServer m_other; // somewhere else on the web
    std::unique_ptr<OrvWebView> m_view;
    // Set anew by init for each test, together with the view it is registered on.
    EchoBridge *m_bridge = nullptr;
};

void tst_PageBridges::initTestCase()
{
    QVERIFY(m_server.start());
    QVERIFY(m_other.start());
}

void tst_PageBridges::init()
{
    m_view = std::make_unique<OrvWebView>();
    m_view->resize(400, 300);
    m_view->show();
    // Registered before any page is loaded; the tests load their pages later, mostly through
    // openRecorder.
    m_bridge = new EchoBridge(m_view.get(), m_view.get());
    m_view->registerObject(m_bridge, "echo");
}

void tst_PageBridges::cleanup()
{
    // The view goes first. Windows that a test left open are deleted after it; the list holds
    // QPointers, so one that is already gone is null and deleting it does nothing.
    m_view.reset();
    for (const QPointer<WebSubWindow> &w : WebSubWindowManger::instance()->windows())
        delete w.data();
}

// Puts extra into the recorder page as script, which lets a test set up page state before its
// first call. If the load fails, the bridges are not waited for.
bool tst_PageBridges::openRecorder(const QByteArray &extra)
{
    const QUrl url
            = WebPageTest::serve(m_server, "/client/recorder", WebPageTest::recorderPage(extra));
    return WebPageTest::load(m_view.get(), url) && WebPageTest::waitBridges(m_view.get());
}

void tst_PageBridges::answerForms_data()
{
    QTest::addColumn<QString>("call");
    // An answer is listed as key, data and a number: 2 where data was passed, 1 where the key came
    // alone, with an invalid QVariant in the data's place.
    QTest::addColumn<QVariantList>("answer");
    QTest::newRow("key and data") << "echo.keyAndData('[{\"from\":2}]', 'k1')"
                                  << QVariantList { "k1", "[{\"from\":2}]", 2 };
    QTest::newRow("key only") << "echo.keyOnly('reload')"
                              << QVariantList { "reload", QVariant(), 1 };
    // The page hands over no key here; the answer still arrives under the key that fixedKey writes
    // into the script.
    QTest::newRow("fixed key") << "echo.fixedKey('{\"examId\":7}')"
                               << QVariantList { "commitExamEditImgs", "{\"examId\":7}", 2 };
    QTest::newRow("sub window, not json")
            << "echo.subWindow('done', '', 's1')"
            << QVariantList { "s1", "{\"expand\":{},\"result\":{}}", 2 };
    // The C++ text it\\'s is it\'s in the page's script, and so it's in the JSON that the bridge
    // parses. The answer must bring back that same single quote after being escaped again on the
    // way.
    QTest::newRow("sub window, objects")
            << "echo.subWindow('{\"a\":\"it\\'s\"}', '{\"b\":1}', 's2')"
            << QVariantList { "s2", "{\"expand\":{\"b\":1},\"result\":{\"a\":\"it's\"}}", 2 };
}

void tst_PageBridges::answerForms()
{
    QFETCH(QString, call);
    QFETCH(QVariantList, answer);
    QVERIFY(openRecorder());
    WebPageTest::evaluate(m_view.get(), call);
    // The channel and the answer script are both asynchronous, so the test polls for the answer.
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(), answer);
}

void tst_PageBridges::hostileTexts_data()
{
    QTest::addColumn<QString>("text");
    // If the quote were left as it is, it would end the string literal in the answer script and
    // window.hit=1 would run. The script tag, line separator and nul rows carry the same marker.
    QTest::newRow("quotes") << "'\");window.hit=1;('\"";
    QTest::newRow("backslashes") << "\\\\'\\";
    QTest::newRow("line ends") << "a\r\nb\rc\nd";
    // Catches a script built by filling in placeholders one after the other, where a "%2" inside
    // the key would be replaced by the data.
    QTest::newRow("placeholders") << "%1%2 %2 %1";
    QTest::newRow("script tag") << "</script><script>window.hit=1</script>";
    QTest::newRow("line separators") << QString::fromUtf8("a\u2028b\u2029c');window.hit=1;('");
    // QStringLiteral keeps the text behind the NUL; a conversion from a char pointer would stop at
    // "a" and lose the part that matters.
    QTest::newRow("nul") << QStringLiteral("a\u0000');window.hit=1;('");
    QTest::newRow("control characters") << QStringLiteral("\t\u0001\u001b[0m\u007f\u0085");
    QTest::newRow("empty") << "";
}

// Key and data are the page's own texts and must come back exactly, and
// nothing in them may run.
void tst_PageBridges::hostileTexts()
{
    QFETCH(QString, text);
    // Starting from 0 makes a stray window.hit=1 visible in the checks below.
    QVERIFY(openRecorder("window.hit = 0;"));
    // These three scripts are run straight from C++, so this half tests only the way from script
    // text to page. The page's own sending is tested further down.
    m_bridge->runJavaScript(PageAnswer::keyAndData(text, text));
    m_bridge->runJavaScript(PageAnswer::keyOnly(text));
    m_bridge->runJavaScript(PageAnswer::subWindowResult(text, text));
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 3, 10000);
    const QVariantList answers = WebPageTest::answers(m_view.get());
    QCOMPARE(answers.at(0).toList(), (QVariantList { text, text, 2 }));
    QCOMPARE(answers.at(1).toList(), (QVariantList { text, QVariant(), 1 }));
    // The count stays 2 for the "empty" row as well: empty data is still passed as an argument,
    // unlike in keyOnly.
    QCOMPARE(answers.at(2).toList(), (QVariantList { text, text, 2 }));
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.hit").toInt(), 0);

    // The same texts sent by the page through the channel.
    const QString literal = WebPageTest::jsString(text);
    // The literal may contain "%1" itself, as in the placeholders row. replace does not search the
    // text it has put in, so only the two marks of the template are filled.
    WebPageTest::evaluate(m_view.get(), QString("echo.keyAndData(%1, %1)").replace("%1", literal));
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 4, 10000);
    QCOMPARE(WebPageTest::answers(m_view.get()).at(3).toList(), (QVariantList { text, text, 2 }));
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.hit").toInt(), 0);
}

void tst_PageBridges::synchronousResult()
{
    // Reads a slot's return value in both ways a page can: through then on the returned object and
    // through a function given as the last argument. syncDone is set only by the second call, so
    // the wait counts on the answers coming in the order of the calls.
    QVERIFY(openRecorder(
            "window.syncDone = false;"
            "function go() {"
            "  echo.sync('{\"b\":1,\"a\":[2]}').then(function (r) { window.syncResult = r; });"
            "  echo.sync('not json', function (r) { window.syncBad = r; window.syncDone = true; });"
            "}"
            // The objects may be in place before the page's own scripts run.
            "if (window.orvBridgesReady) go();"
            "else window.addEventListener('orvbridgesready', go);"));
    QTRY_VERIFY_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.syncDone").toBool(),
                             10000);
    // The page sent "b" before "a"; QJsonObject keeps its keys sorted, so the text comes back as
    // {"a":[2],"b":1}.
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.syncResult").toString(),
             QString(R"({"a":[2],"b":1})"));
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.syncBad").toString(), QString("{}"));
}

void tst_PageBridges::answersInFinishingOrder()
{
    QVERIFY(openRecorder());
    // The slow call is made first but ends about 150 ms later, so "fast" has to be recorded first.
    // A page must therefore match answers by key, not by the order of its calls.
    WebPageTest::evaluate(m_view.get(), "echo.after(150, 'slow'); echo.after(0, 'fast');");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 2, 10000);
    const QVariantList answers = WebPageTest::answers(m_view.get());
    QCOMPARE(answers.at(0).toList().first().toString(), QString("fast"));
    QCOMPARE(answers.at(1).toList().first().toString(), QString("slow"));
}

void tst_PageBridges::ownClientApiKept()
{
    // The extra script marks the API object that the recorder page made itself, so an object put
    // in its place would lack the mark.
    QVERIFY(openRecorder("window.orvClientAPI.mine = true;"));
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.orvClientAPI.mine === true").toBool(),
             true);
    // expect belongs to the default API, which defaultClientApi uses; finding it here would mean
    // that the default had been mixed into the page's own object.
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "'expect' in window.orvClientAPI").toBool(),
             false);
}

void tst_PageBridges::elementNamedLikeABridge_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("later");
    QTest::newRow("made by the page's first script")
            << QByteArray("var d = document.createElement('div'); d.id = 'echo';"
                          "document.documentElement.appendChild(d);")
            << QString();
    QTest::newRow("in the markup")
            << QByteArray("document.write('<div id=\"echo\"></div><form name=\"echo\"></form>');")
            << QString();
    // Here the bridge is already in place when an element takes its name, the reverse order of the
    // two rows above.
    QTest::newRow("made once the objects are there")
            << QByteArray()
            << QString("var d = document.createElement('img'); d.name = 'echo';"
                       "d.id = 'echo'; document.body.appendChild(d);");
}

// The document puts elements with an id or name on window too; a bridge
// of that name still reaches the page under it.
void tst_PageBridges::elementNamedLikeABridge()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, later);
    QVERIFY(openRecorder(head));
    if (!later.isEmpty())
        WebPageTest::evaluate(m_view.get(), later);
    // An element has no keyOnly, so "function" shows that the name leads to the bridge. The call
    // after it shows that the object found also works.
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "typeof echo.keyOnly").toString(),
             QString("function"));
    WebPageTest::evaluate(m_view.get(), "echo.keyOnly('named')");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList().first().toString(),
             QString("named"));
}

void tst_PageBridges::defaultClientApi()
{
    // Unlike the recorder page, this one defines no orvClientAPI, so expect can only come from the
    // default that the client provides.
    const QUrl url = WebPageTest::serve(m_server, "/client/plain",
                                        "<html><body>no api of its own</body></html>");
    QVERIFY(WebPageTest::load(m_view.get(), url));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
    // expect ties a function to the key "k" before the call that answers under it. The function
    // gets the data as text, "[1]", not as an array.
    WebPageTest::evaluate(m_view.get(),
                          "window.orvClientAPI.expect('k', function (d) { window.got = d; });"
                          "echo.keyAndData('[1]', 'k');");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.got").toString(),
                              QString("[1]"), 10000);
}

void tst_PageBridges::notices()
{
    // The page joins the data to a string, so the expected text also shows that the data arrives
    // as JSON text; an object would read "[object Object]".
    QVERIFY(openRecorder("window.notices = [];"
                         "window.orvClientAPI.commonNotice = function (t, d) {"
                         "  window.notices.push(t + ' ' + d); };"
                         "window.orvClientAPI.updateStorageState = function (d) {"
                         "  window.notices.push('storage ' + d); };"));
    m_bridge->commonNotice("schoolInfoChanged", QJsonObject { { "sid", "12'\\" } });
    m_bridge->updateStorageState(QJsonObject { { "used", 3 } });
    QTRY_COMPARE_WITH_TIMEOUT(
            WebPageTest::evaluate(m_view.get(), "window.notices").toStringList(),
            (QStringList { R"(schoolInfoChanged {"sid":"12'\\"})", R"(storage {"used":3})" }),
            10000);
}

void tst_PageBridges::otherOriginSeesNoBridge()
{
    // Native code loaded the client's page once; the other server never.
    QVERIFY(openRecorder());
    const QUrl foreign = WebPageTest::serve(m_other, "/evil", WebPageTest::recorderPage());
    QVERIFY(!m_view->page()->isTrusted(foreign));
    // A view of its own, with a bridge registered on it, so a missing "echo" comes from the page's
    // address and not from a missing registration.
    auto other = std::make_unique<OrvWebView>();
    auto *bridge = new EchoBridge(other.get(), other.get());
    other->registerObject(bridge, "echo");
    // Loaded the way a page gets there: not by native code.
    QSignalSpy loaded(other.get(), &QCefWebView::loadFinished);
    other->navigate(foreign);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(WebPageTest::evaluate(other.get(), "typeof window.echo").toString(),
             QString("undefined"));
    // Looks at the transport as well: with it, a page could open the channel itself and reach the
    // objects without window.echo.
    QCOMPARE(WebPageTest::evaluate(other.get(),
                                   "typeof qt === 'undefined' || !qt.webChannelTransport")
                     .toBool(),
             true);
}

void tst_PageBridges::navigatingAwayLosesBridge()
{
    QVERIFY(openRecorder());
    const QUrl foreign = WebPageTest::serve(m_other, "/evil",
                                            WebPageTest::recorderPage("window.evil = true;"));
    // The page's own script changes the address, as a link would; native code takes no part in
    // this load.
    WebPageTest::evaluate(m_view.get(), QString("location.href = '%1'").arg(foreign.toString()));
    // Only the foreign page sets window.evil, so this waits until its script has run. Checks made
    // earlier could still see the old page.
    QTRY_VERIFY_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(),
                             20000);
    QVERIFY(!m_view->page()->objectsExposed());
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "typeof window.echo").toString(),
             QString("undefined"));
    QCOMPARE(WebPageTest::evaluate(m_view.get(),
                                   "typeof qt === 'undefined' || !qt.webChannelTransport")
                     .toBool(),
             true);

    // Back on the client's own server by a link: the objects return.
    const QUrl own = WebPageTest::serve(m_server, "/client/again", WebPageTest::recorderPage());
    // Again the page moves itself, so the objects come back without a new native load or a second
    // registerObject.
    WebPageTest::evaluate(m_view.get(), QString("location.href = '%1'").arg(own.toString()));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "typeof window.echo").toString(),
             QString("object"));
}

void tst_PageBridges::answerAfterLeavingIsDropped()
{
    QVERIFY(openRecorder());
    const QUrl foreign = WebPageTest::serve(m_other, "/evil",
                                            WebPageTest::recorderPage("window.evil = true;"));
    WebPageTest::evaluate(m_view.get(), QString("location.href = '%1'").arg(foreign.toString()));
    QTRY_VERIFY_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(),
                             20000);
    // The test fails if this message does not come, so it proves that the script was held back and
    // not merely late.
    QTest::ignoreMessage(QtInfoMsg, "script not run, the page left the trusted addresses");
    m_bridge->runJavaScript(PageAnswer::keyAndData("k", "secret"));
    // A script run after the dropped one is seen first if it had run.
    WebPageTest::evaluate(m_view.get(), "1");
    // The foreign page is a recorder page too and would have listed the answer had the script run
    // there.
    QCOMPARE(WebPageTest::answers(m_view.get()).size(), 0);
}

void tst_PageBridges::frameOfOtherOriginSeesNoBridge()
{
    // The frame reports on itself through postMessage, since the parent cannot look into a frame
    // of another origin. It sends one JSON string, which can be compared as a whole.
    const QUrl foreign = WebPageTest::serve(
            m_other, "/frame",
            "<html><body><script>parent.postMessage(JSON.stringify({"
            "  transport: typeof qt !== 'undefined' && !!qt.webChannelTransport,"
            "  echo: typeof window.echo }), '*');</script></body></html>");
    // The listener is added before the frame exists, so its message cannot be missed. The frame
    // waits for DOMContentLoaded because document.body may not be there yet when this script runs.
    QVERIFY(openRecorder(QString("window.addEventListener('message', function (e) {"
                                 "  window.frameSaw = e.data; });"
                                 "document.addEventListener('DOMContentLoaded', function () {"
                                 "  var f = document.createElement('iframe'); f.src = '%1';"
                                 "  document.body.appendChild(f); });")
                                 .arg(foreign.toString())
                                 .toUtf8()));
    // window.frameSaw is undefined until the message arrives; the fallback to '' keeps the poll on
    // an empty text until then.
    QTRY_VERIFY_WITH_TIMEOUT(
            !WebPageTest::evaluate(m_view.get(), "window.frameSaw || ''").toString().isEmpty(),
            20000);
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.frameSaw").toString(),
             QString(R"({"transport":false,"echo":"undefined"})"));
}

void tst_PageBridges::localFolderTrusted()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("pkg/sub"));
    QVERIFY(QDir(dir.path()).mkpath("pkg-other"));
    const auto write = [&](const QString &name) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WebPageTest::recorderPage());
    };
    write("pkg/index.html");
    write("pkg/sub/page.html");
    write("pkg-other/index.html");
    // This native load of pkg/index.html is what the isTrusted checks below build on: the folder
    // pkg and what lies under it count, its neighbours do not.
    QVERIFY(WebPageTest::load(m_view.get(), QUrl::fromLocalFile(dir.filePath("pkg/index.html"))));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
    QCefWebPage *page = m_view->page();
    QVERIFY(page->isTrusted(QUrl::fromLocalFile(dir.filePath("pkg/sub/page.html"))));
    // "pkg-other" starts with the same letters as "pkg", so comparing paths by their beginning
    // without the closing slash would let it through.
    QVERIFY(!page->isTrusted(QUrl::fromLocalFile(dir.filePath("pkg-other/index.html"))));
    // The path begins with "pkg/" but leads out of the folder, so the ".." has to be resolved
    // before the comparison.
    QVERIFY(!page->isTrusted(QUrl::fromLocalFile(dir.filePath("pkg/../pkg-other/index.html"))));
    // No such file is written; isTrusted has to decide from the address alone.
    QVERIFY(!page->isTrusted(QUrl::fromLocalFile(dir.filePath("secret.html"))));
}

void tst_PageBridges::subWindowAnswersUnderOpenersKey()
{
    QVERIFY(openRecorder());
    const QUrl sub = WebPageTest::serve(m_server, "/client/sub", WebPageTest::recorderPage());
    // Opened with the opener's key and theme. The test does not own the window: it closes itself
    // at the end, and cleanup deletes it if a check fails before that.
    auto *window = new WebSubWindow(QJsonObject { { "url", sub.toString() } }, "opener-key",
                                    OrvWebView::Dark, m_view.get());
    window->setOpener(m_view.get());
    auto *inner = new WebSubWindowBridge(window->webView(), window);
    window->initWebBridge(inner, "cloudDisk");
    QCOMPARE(window->webView()->theme(), OrvWebView::Dark);
    // In place before the page calls handBack, so that the signal is counted from the first one.
    QSignalSpy data(window, &WebSubWindow::signalCbKeyData);
    QVERIFY(WebPageTest::waitLoaded(window->webView()));
    QVERIFY(WebPageTest::waitBridges(window->webView()));
    // The sub page names a key of its own choosing: it is not used.
    WebPageTest::evaluate(window->webView(), "cloudDisk.handBack('other-key', '{\"a\":1}', '{}')");
    QTRY_COMPARE_WITH_TIMEOUT(data.size(), 1, 10000);
    QCOMPARE(data.first(), (QVariantList { "opener-key", "{\"a\":1}", "{}" }));

    // The flag decides whether the query counts: with ?x=1 added, the window is found only when
    // the flag is true.
    QCOMPARE(WebSubWindowManger::instance()->getWebSubWindow(sub.toString(), false).data(), window);
    QUrl withQuery = sub;
    withQuery.setQuery("x=1");
    QVERIFY(!WebSubWindowManger::instance()->getWebSubWindow(withQuery.toString(), false));
    QCOMPARE(WebSubWindowManger::instance()->getWebSubWindow(withQuery.toString(), true).data(),
             window);

    // Becomes null when the window is destroyed, which is how the end of the test sees the
    // closing.
    QPointer<WebSubWindow> guard(window);
    // A key other than the one the window was opened with must leave it open. The right key closes
    // it, and since the window may be destroyed only later, the guard is polled.
    window->passiveCloseWindow("other-key");
    QVERIFY(window->isVisible());
    window->passiveCloseWindow("opener-key");
    QTRY_VERIFY(!guard);
}

void tst_PageBridges::subWindowOfForeignAddressSeesNoBridge()
{
    QVERIFY(openRecorder());
    const QUrl foreign = WebPageTest::serve(m_other, "/evil", WebPageTest::recorderPage());
    auto *window = new WebSubWindow(QJsonObject { { "url", foreign.toString() } }, "k",
                                    OrvWebView::Light, m_view.get());
    window->setOpener(m_view.get());
    // The bridge is registered just as in the test before; only the server differs. The opener's
    // own page sees its bridge, but that does not carry over to the sub window's address.
    window->initWebBridge(new WebSubWindowBridge(window->webView(), window), "cloudDisk");
    QVERIFY(WebPageTest::waitLoaded(window->webView()));
    QCOMPARE(WebPageTest::evaluate(window->webView(), "typeof window.cloudDisk").toString(),
             QString("undefined"));
}

ORV_TEST_MAIN(tst_PageBridges)
#include "tst_pagebridges.moc"
