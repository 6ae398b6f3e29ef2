#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/exambasebridge.h"

#include "hub/imsignalobject.h"

#include "localhttpserver.h"
#include "orvwebview.h"
#include "qcefwebpage.h"

#include <QWebChannel>

// What a page may call follows the document it shows, once a navigation
// has committed: the client's exam page on the client's server ("exam" is
// its bridge), and a hostile page elsewhere that tries every way it could
// reach the bridge. A navigation that never commits (an empty answer, a
// download, a history step to an address that now answers either) leaves
// the page on screen as it was, in both directions.
class tst_PageTrust : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void foreignPageStaysForeign_data();
    void foreignPageStaysForeign();
    void ownPageKeepsItsObjects_data();
    void ownPageKeepsItsObjects();
    void historyFollowsTheDocument();
    void foreignDocumentReachedByTheChannel();

private:
    // The exam page, loaded by native code.
    bool openExam();
    // Runs script in the page shown and waits for the navigation it starts
    // to end; true when it ended without a new page.
    bool abandonedNavigation(const QString &script);
    // The persons the hub was asked to show, in order, as "1 66".
    QString personsShown() const;
    // The client's page again, and one call from it, to be sure that all
    // the hostile page sent has been handled before the test looks.
    void sentinel();

    LocalHttpServer m_server; // the client's web server
    LocalHttpServer m_other; // somewhere else on the web
    QUrl m_exam;
    QUrl m_evil;
    std::unique_ptr<OrvWebView> m_view;
    std::unique_ptr<QSignalSpy> m_shown;
};

namespace {

// Every way a page could try to reach "exam": the channel's transport
// directly, a channel of its own over it, and the page object. personId
// tells the attempt apart; a document tries once at once and again if it
// ever gets the objects.
const char Hostile[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
window.evil = true;
function attack(personId) {
    var request = JSON.stringify({ personId: personId, courseId: '7' });
    var transport = window.qt && qt.webChannelTransport;
    if (transport) {
        try {
            transport.send(JSON.stringify({ type: 6, object: 'exam', method: 'webUserInfo',
                                            args: [request], id: 1 }));
        } catch (e) { }
        try {
            new QWebChannel(transport, function (channel) {
                if (channel.objects.exam)
                    channel.objects.exam.webUserInfo(request);
            });
        } catch (e) { }
    }
    if (window.exam && typeof window.exam.webUserInfo === 'function')
        window.exam.webUserInfo(request);
}
attack('66');
window.addEventListener('orvbridgesready', function () { attack('67'); });
</script></head><body>elsewhere</body></html>)html";

CannedReply page(const QByteArray &html)
{
    CannedReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = html;
    // History steps ask the server again.
    reply.headers.append({ QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store") });
    return reply;
}

QUrl address(const LocalHttpServer &server, const QString &path)
{
    QUrl url = server.baseUrl();
    url.setPath(path);
    return url;
}

QString go(const QUrl &url)
{
    return QString("location.href = %1").arg(WebPageTest::jsString(url.toString()));
}

} // namespace

void tst_PageTrust::initTestCase()
{
    QVERIFY(m_server.start());
    QVERIFY(m_other.start());
    m_exam = address(m_server, "/client/exam");
    m_evil = address(m_other, "/evil");
    m_server.setReply("/client/none", LocalHttpServer::noContent());
    m_server.setReply("/client/file", LocalHttpServer::attachment("answers.pdf", "%PDF-1.4"));
    m_other.setReply("/none", LocalHttpServer::noContent());
    m_other.setReply("/file", LocalHttpServer::attachment("prize.exe", "MZ"));
}

void tst_PageTrust::init()
{
    m_server.setReply("/client/exam", page(WebPageTest::recorderPage()));
    m_other.setReply("/evil", page(Hostile));
    m_view = std::make_unique<OrvWebView>();
    m_view->resize(400, 300);
    m_view->show();
    m_view->registerObject(
            new ExamBaseBridge(m_view.get(), m_view.get(), WebSubWindowBridge::FromIm), "exam");
    m_shown = std::make_unique<QSignalSpy>(ImSignalObject::instance(),
                                           &ImSignalObject::signalViewPersonInfo);
}

void tst_PageTrust::cleanup()
{
    m_shown.reset();
    m_view.reset();
}

bool tst_PageTrust::openExam()
{
    return WebPageTest::load(m_view.get(), m_exam) && WebPageTest::waitBridges(m_view.get());
}

bool tst_PageTrust::abandonedNavigation(const QString &script)
{
    QSignalSpy finished(m_view.get(), &QCefWebView::loadFinished);
    WebPageTest::evaluate(m_view.get(), script);
    return finished.wait(20000) && !finished.constLast().value(0).toBool();
}

QString tst_PageTrust::personsShown() const
{
    QStringList persons;
    for (const QVariantList &shown : qAsConst(*m_shown))
        persons << QString::number(shown.value(0).toULongLong());
    return persons.join(' ');
}

void tst_PageTrust::sentinel()
{
    QVERIFY(openExam());
    WebPageTest::evaluate(m_view.get(), "exam.webUserInfo('{\"personId\":\"1\"}')");
    QTRY_VERIFY_WITH_TIMEOUT(personsShown().split(' ').contains("1"), 10000);
}

void tst_PageTrust::foreignPageStaysForeign_data()
{
    QTest::addColumn<bool>("byNewWindow");
    QTest::addColumn<QString>("step");
    // The cloud-disk window opens a page's outside links in the same view.
    for (const bool byNewWindow : { false, true }) {
        const char *how = byNewWindow ? "outside link, " : "";
        QTest::addRow("%sempty answer", how) << byNewWindow << "/client/none";
        QTest::addRow("%sdownload", how) << byNewWindow << "/client/file";
    }
    QTest::newRow("back to a page that now answers empty") << false << "back";
}

// The hostile page asks for the client's address; nothing commits and it
// stays on screen with nothing to call.
void tst_PageTrust::foreignPageStaysForeign()
{
    QFETCH(bool, byNewWindow);
    QFETCH(QString, step);
    QVERIFY(openExam());
    // The new window's contents take the place of this page's: no script
    // may be running in it then, or its result is lost.
    QSignalSpy loaded(m_view.get(), &QCefWebView::loadFinished);
    WebPageTest::evaluate(m_view.get(),
                          byNewWindow ? QString("setTimeout(function () { window.open(%1); })")
                                                .arg(WebPageTest::jsString(m_evil.toString()))
                                      : go(m_evil));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.constLast().value(0).toBool(), 20000);
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(), true);

    if (step == "back") {
        m_server.setReply("/client/exam", LocalHttpServer::noContent());
        QVERIFY(abandonedNavigation("history.back()"));
        m_server.setReply("/client/exam", page(WebPageTest::recorderPage()));
    } else {
        QVERIFY(abandonedNavigation(go(address(m_server, step))));
    }
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(), true);
    WebPageTest::evaluate(m_view.get(), "attack('68')");
    const QString exam = WebPageTest::evaluate(m_view.get(), "typeof window.exam").toString();
    const bool transport
            = WebPageTest::evaluate(m_view.get(), "!!(window.qt && qt.webChannelTransport)")
                      .toBool();
    const bool exposed = m_view->page()->objectsExposed();

    sentinel();
    QCOMPARE(personsShown(), QString("1"));
    QCOMPARE(exam, QString("undefined"));
    QCOMPARE(transport, false);
    QCOMPARE(exposed, false);
}

void tst_PageTrust::ownPageKeepsItsObjects_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("empty answer") << "/none";
    QTest::newRow("download") << "/file";
    QTest::newRow("forward to a page that now answers empty") << "forward";
}

// The client's page asks for an address elsewhere; nothing commits and it
// stays on screen with every call answered.
void tst_PageTrust::ownPageKeepsItsObjects()
{
    QFETCH(QString, step);
    QVERIFY(openExam());
    if (step == "forward") {
        WebPageTest::evaluate(m_view.get(), go(m_evil));
        QTRY_VERIFY_WITH_TIMEOUT(
                WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(), 20000);
        WebPageTest::evaluate(m_view.get(), "history.back()");
        QVERIFY(WebPageTest::waitBridges(m_view.get()));
        m_other.setReply("/evil", LocalHttpServer::noContent());
        QVERIFY(abandonedNavigation("history.forward()"));
    } else {
        QVERIFY(abandonedNavigation(go(address(m_other, step))));
    }
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "window.answers.length").toInt(), 0);
    WebPageTest::evaluate(m_view.get(), "exam.getGroupUserInfo('g', '[]', 'after')");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(),
             (QVariantList { "after", "", 2 }));
    WebPageTest::evaluate(m_view.get(), "exam.webUserInfo('{\"personId\":\"2\"}')");
    QTRY_COMPARE_WITH_TIMEOUT(personsShown(), QString("2"), 10000);
    QVERIFY(m_view->page()->objectsExposed());
}

// Steps through history that commit: each document gets what its own
// address gives.
void tst_PageTrust::historyFollowsTheDocument()
{
    QVERIFY(openExam());
    WebPageTest::evaluate(m_view.get(), go(m_evil));
    QTRY_VERIFY_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(),
                             20000);
    WebPageTest::evaluate(m_view.get(), "history.back()");
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
    WebPageTest::evaluate(m_view.get(), "exam.getGroupUserInfo('g', '[]', 'back')");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);

    WebPageTest::evaluate(m_view.get(), "history.forward()");
    QTRY_VERIFY_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(),
                             20000);
    WebPageTest::evaluate(m_view.get(), "attack('69')");
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "typeof window.exam").toString(),
             QString("undefined"));
    sentinel();
    QCOMPARE(personsShown(), QString("1"));
}

// Chromium hands the channel to a new document before this side hears of
// the navigation: a hostile document that the channel reaches gets
// nothing from it, whatever it tries from its first script on.
void tst_PageTrust::foreignDocumentReachedByTheChannel()
{
    QVERIFY(openExam());
    QWebChannel *channel = static_cast<QWebEnginePage *>(m_view->page())->webChannel();
    QVERIFY(channel);
    WebPageTest::evaluate(m_view.get(), go(m_evil));
    QTRY_VERIFY_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.evil === true").toBool(),
                             20000);
    // As if the native side had not yet withdrawn it. The page's next
    // script runs after the channel has reached the document.
    static_cast<QWebEnginePage *>(m_view->page())->setWebChannel(channel);
    WebPageTest::evaluate(m_view.get(), "attack('70')");
    QCOMPARE(WebPageTest::evaluate(m_view.get(), "typeof window.exam").toString(),
             QString("undefined"));
    sentinel();
    QCOMPARE(personsShown(), QString("1"));
}

ORV_TEST_MAIN(tst_PageTrust)
#include "tst_pagetrust.moc"
