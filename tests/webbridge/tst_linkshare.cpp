/*
 * Runs exam.linkShare in a real web view and checks what reaches the chat engine: one text message
 * when a chat is picked, none when the picker is cancelled or the request is not JSON. The server,
 * the view and the loaded page are made once in initTestCase and shared by the rows, while init
 * gives each row new picker answers and an empty list of sent messages. Within a row the answer is
 * queued first, the script runs second, and the results are polled last.
 */
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"
#include "webpagetest.h"

#include "webbridge/exambasebridge.h"

#include "chatengine.h"
#include "localhttpserver.h"
#include "orvwebview.h"
#include "share/sharetochattool.h"

// A page shares a link through the exam bridge: the share tool's picker
// opens over the page, and the link goes as a text into the chats picked.
class tst_LinkShare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void share_data();
    void share();

private:
    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    std::unique_ptr<SharePickerAnswers> m_answers;
};

void tst_LinkShare::initTestCase()
{
    QVERIFY(m_server.start());
    PickerFixture::buildTree();
    ShareToChatTool::instance()->setTopMost(false);
    m_view = std::make_unique<OrvWebView>();
    // Registered ahead of the load, so the bridge is known when the page comes up and waitBridges
    // looks for it.
    m_view->registerObject(
            new ExamBaseBridge(m_view.get(), m_view.get(), WebSubWindowBridge::FromIm), "exam");
    m_view->show();
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(m_server, "/client/exam", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

void tst_LinkShare::init()
{
    m_answers = std::make_unique<SharePickerAnswers>();
    OrvEngine::ChatEngine::instance()->clearSentMessages();
}

void tst_LinkShare::cleanup()
{
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
}

void tst_LinkShare::share_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("sent");
    QTest::newRow("picked") << R"({"url":"https://x.org/exam?id=1"})" << true << true
                            << "https://x.org/exam?id=1";
    // An empty "sent" means that no message is expected, not a message with empty text.
    QTest::newRow("cancelled") << R"({"url":"https://x.org"})" << true << false << "";
    QTest::newRow("not json") << "https://x.org" << false << false << "";
}

void tst_LinkShare::share()
{
    QFETCH(QString, request);
    QFETCH(bool, picker);
    QFETCH(bool, pick);
    QFETCH(QString, sent);
    // The answer has to be in place before the script runs, since the script is what opens the
    // picker.
    if (picker) {
        if (pick)
            m_answers->pick({ QStringLiteral("friends/friend:Ann") });
        else
            m_answers->cancel();
    }
    // jsString turns the request into a JavaScript string literal, so linkShare gets JSON text,
    // not an object. The flag after it shows that the call returned to the page.
    WebPageTest::evaluate(m_view.get(),
                          QString("exam.linkShare(%1); window.called = true;")
                                  .arg(WebPageTest::jsString(request)));
    if (picker)
        QTRY_COMPARE_WITH_TIMEOUT(m_answers->seen().size(), 1, 10000);
    else
        QVERIFY(WebPageTest::evaluate(m_view.get(), "window.called").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(OrvEngine::ChatEngine::instance()->sentMessages().size(),
                              sent.isEmpty() ? 0 : 1, 10000);
    if (!sent.isEmpty()) {
        const auto message = OrvEngine::ChatEngine::instance()->sentMessages().first();
        QCOMPARE(message.operation, QString("sendTextMsg"));
        QCOMPARE(message.content, sent);
    }
}

ORV_TEST_MAIN(tst_LinkShare)
#include "tst_linkshare.moc"
