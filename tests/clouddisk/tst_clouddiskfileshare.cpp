/*
 * Calls the share methods of the cloud-disk page's script objects in a live web view, with a
 * loopback HTTP server standing behind it. Each row is judged by three traces: how many pickers
 * were shown, which /cloudspace/ requests reached the server, and which messages the chat engine
 * recorded. One view serves the whole run, while requests, messages, picker answers and message
 * boxes start afresh for every row. The picker opens inside the script call, so its answer has to
 * be queued before that call is made.
 */
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"
#include "webpagetest.h"

#include "clouddisk/clouddiskwebview.h"
#include "share/sharetochattool.h"

#include "chatengine.h"
#include "coreengine.h"
#include "filetransfermanager.h"
#include "filetransferstatus.h"
#include "orvhttpmanager.h"

#include <QJsonDocument>
#include <QJsonObject>

using OrvEngine::SentChatMessage;

// The messaging window's cloud-disk page shares shared entries, homework,
// questions, papers and links: "myCloudDiskWindow" hands them to the
// window, which puts them through the share tool. I am 100 in the picker's
// school; Cid (chat 303) is the friend picked.
class tst_CloudDiskFileShare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void shareFile_data();
    void shareFile();
    void webShare_data();
    void webShare();
    void sharesOfEveryPageObject_data();
    void sharesOfEveryPageObject();

private:
    void call(const QString &script);
    QStringList shareRequests() const;
    // A sent message as "operation type=T", with an image's time.
    static QString summary(const SentChatMessage &message);

    LocalHttpServer m_server;
    std::unique_ptr<CloudDiskWebView> m_view;
    std::unique_ptr<SharePickerAnswers> m_answers;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void tst_CloudDiskFileShare::initTestCase()
{
    // The server must be listening before its base URL is handed out, and the URLs must be set
    // before the view is made, or the view would not load the page served here.
    QVERIFY(m_server.start());
    WebPageTest::serve(m_server, "/client/cloud/cs/im", WebPageTest::recorderPage());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());
    OrvEngine::CoreEngine::instance()->setApiBaseUrl(
            m_server.baseUrl().toString(QUrl::StripTrailingSlash));
    PickerFixture::buildTree();
    ShareToChatTool::instance()->setTopMost(false);
    ShareToChatTool::instance()->initFileTransfer();
    m_view = std::make_unique<CloudDiskWebView>(WebSubWindowBridge::FromIm, nullptr);
    m_view->resize(600, 400);
    m_view->show();
    // Script can reach myCloudDiskWindow and its siblings only once they exist in the page, so no
    // test may run before this wait succeeds.
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

void tst_CloudDiskFileShare::cleanupTestCase()
{
    // Pairs with initFileTransfer() in initTestCase(); the view goes here too, as it was shared by
    // all the rows.
    ShareToChatTool::instance()->releaseFileTransfer();
    m_view.reset();
}

void tst_CloudDiskFileShare::init()
{
    // The view lives on between rows, so requests of the previous row would otherwise turn up in
    // shareRequests().
    m_server.clearRequests();
    const QJsonObject shared = LocalHttpServer::okReply(
            { { "shareId", 7 }, { "fileName", "a" }, { "fileExtension", "pdf" } });
    // Both server routes give the same reply, a share 7 named a.pdf. The rows compare the request
    // line only, so the reply just has to be a good one.
    for (const char *path : { "/cloudspace/api/user/shareFile", "/cloudspace/api/exam/shareExam" })
        m_server.setReply(path, shared);
    OrvEngine::ChatEngine::instance()->clearSentMessages();
    m_answers = std::make_unique<SharePickerAnswers>();
    m_boxes = std::make_unique<MessageBoxWatcher>();
}

void tst_CloudDiskFileShare::cleanup()
{
    // A pick that is still queued means a picker that was expected never opened.
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    // Waits for running shares to end, so that a late message or box counts against this row and
    // not the next. The events are then run once more before the boxes are read, and a share that
    // raised any box fails.
    QTRY_COMPARE(FileTransferManager::instance()->shareCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes->texts(), QStringList());
    m_boxes.reset();
}

// The window's slots run inside the page's call, picker and all.
void tst_CloudDiskFileShare::call(const QString &script)
{
    // A failed QVERIFY leaves only this helper. The row is marked as failed, but the calling test
    // still goes on to its own checks.
    QVERIFY(WebPageTest::call(m_view.get(), script));
}

QStringList tst_CloudDiskFileShare::shareRequests() const
{
    return WebPageTest::requestLines(m_server, QStringLiteral("/cloudspace/"));
}

QString tst_CloudDiskFileShare::summary(const SentChatMessage &message)
{
    // Gives for instance "sendCloudFileMsg type=6", or "sendCloudImageMsg type=0 time=5 thumbnail"
    // for an image.
    QString line = QStringLiteral("%1 type=%2").arg(message.operation).arg(message.type);
    // Only images carry the share's own time.
    if (message.operation == QLatin1String("sendCloudImageMsg"))
        line += QStringLiteral(" time=%1").arg(message.msgTime);
    // Only the presence of a thumbnail is noted; shareFile() compares its value with the copy in
    // the message's extra data.
    if (!message.thumbnail.isEmpty())
        line += QStringLiteral(" thumbnail");
    return line;
}

// An empty "sent" means that no message may go out, and a filled "server" means that the share
// goes through a request instead. In the image row the add time 4294967301 is 2^32 + 5, which is
// why time=5 is expected.
void tst_CloudDiskFileShare::shareFile_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("cloudImage");
    QTest::addColumn<QString>("server");

    // The size comes in kilobytes and leaves in bytes, 3 * 1024 = 3072. Name and extension are
    // joined to report.pdf, the author's number 55 becomes text, and shareUid is my own id, 100.
    QTest::newRow("file with its author")
            << R"({"shareId":"77","fileName":"report","fileExtension":"pdf","fileSize":3,)"
               R"("addtime":1700000000,"file":"{\"authorUid\":55}"})"
            << true << "sendCloudFileMsg type=6"
            << R"({"authorUid":"55","fileName":"report.pdf","fileSize":"3072","shareId":"77","shareUid":"100"})"
            << false << QString();
    // A size given as text counts like a number, so "1" becomes 1024. The file text parses as an
    // array, which has no author to offer, so authorUid is left out.
    QTest::newRow("file whose file text is no object")
            << R"({"shareId":"77","fileName":"a","fileExtension":"doc","fileSize":"1","file":"[1]"})"
            << true << "sendCloudFileMsg type=6"
            << R"({"fileName":"a.doc","fileSize":"1024","shareId":"77","shareUid":"100"})" << false
            << QString();
    // The share time keeps its low 32 bits.
    QTest::newRow("image")
            << R"({"shareId":"78","fileName":"a","fileExtension":"png","fileSize":3,)"
               R"("addtime":4294967301,"file":"{\"authorUid\":\"55\"}"})"
            << true << "sendCloudImageMsg type=0 time=5 thumbnail"
            << R"({"authorUid":"55","shareId":"78","shareUid":"100"})" << true << QString();
    // Type 1 decides before the extension does: despite "png" no image message is sent, and the
    // share id goes to the server as userFileId.
    QTest::newRow("homework, even named as an image")
            << R"({"type":1,"shareId":"12","fileName":"a","fileExtension":"png"})" << true
            << QString() << QString() << false << "/cloudspace/api/user/shareFile userFileId=12";
    // Id 0 counts as no id, so the share stops before the picker opens.
    QTest::newRow("homework without its id") << R"({"type":1,"shareId":0,"fileName":"a"})" << false
                                             << QString() << QString() << false << QString();
    // An id that is not a plain number is refused before the picker opens, and nothing is sent.
    QTest::newRow("share id no number")
            << R"({"shareId":"77 OR 1","fileName":"a","fileExtension":"pdf"})" << false << QString()
            << QString() << false << QString();
    // Text that cannot be parsed reads as an object without fields. The name is then just the
    // joining dot and the size 0; unlike a malformed id, the empty id does not stop the share.
    QTest::newRow("not json: empty values")
            << "report" << true << "sendCloudFileMsg type=6"
            << R"({"fileName":".","fileSize":"0","shareId":"","shareUid":"100"})" << false
            << QString();
}

void tst_CloudDiskFileShare::shareFile()
{
    QFETCH(QString, request);
    QFETCH(bool, picker);
    QFETCH(QString, sent);
    QFETCH(QString, content);
    QFETCH(bool, cloudImage);
    QFETCH(QString, server);
    if (picker)
        m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    // The log line is required, not merely tolerated: QtTest fails a row whose ignored message
    // never comes.
    if (!picker)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("nothing shared"));
    call(QString("myCloudDiskWindow.shareFile(%1)").arg(WebPageTest::jsString(request)));
    QCOMPARE(m_answers->seen().size(), picker ? 1 : 0);
    // The request can reach the server after the script call has returned, hence the retrying
    // compare.
    QTRY_COMPARE(shareRequests(), server.isEmpty() ? QStringList() : QStringList { server });
    // What a share by the server then sends is the share tool's.
    if (!server.isEmpty())
        return;
    const auto messages = OrvEngine::ChatEngine::instance()->sentMessages();
    QCOMPARE(messages.size(), sent.isEmpty() ? 0 : 1);
    if (sent.isEmpty())
        return;
    QCOMPARE(summary(messages.first()), sent);
    QCOMPARE(messages.first().content, content);
    const QJsonObject extra = QJsonDocument::fromJson(messages.first().extra.toUtf8()).object();
    // A missing key reads as 0, false or empty text here, so the checks on localPath and
    // isCloudImage do not tell a missing key from an empty or false one.
    QCOMPARE(extra.value("transferState").toInt(),
             FileTransferStatusOp::mergeTransferStatus(0, 0x40000));
    QCOMPARE(extra.value("localPath").toString(), QString());
    QCOMPARE(extra.value("isCloudImage").toBool(), cloudImage);
    QCOMPARE(extra.value("thumbnail").toString(), messages.first().thumbnail);
}

// Here "sent" holds the bare operation, without the type that shareFile_data() adds. An entry with
// a share id is already shared and goes straight to the chat; without one, the kind and the
// content decide the route.
void tst_CloudDiskFileShare::webShare_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("server");

    QTest::newRow("shared question")
            << R"({"shareId":"31","fileType":"question","title":"Q"})" << true << "sendCloudFileMsg"
            << R"({"fileName":"Q","shareId":"31","shareUid":"100"})" << QString();
    // Once a link has a share id, its address is dropped: the message carries only title, share id
    // and sharer.
    QTest::newRow("shared link goes as a paper")
            << R"({"shareId":"32","fileType":"link","title":"L","content":{"link":"https://x.org"}})"
            << true << "sendCloudFileMsg"
            << R"({"fileName":"L","shareId":"32","shareUid":"100"})" << QString();
    // An empty share id counts as none, so the question's own id 5 goes to the exam route as
    // examId.
    QTest::newRow("question")
            << R"({"shareId":"","fileType":"question","content":{"questionId":5}})" << true
            << QString() << QString() << "/cloudspace/api/exam/shareExam examId=5&examKind=1";
    // A paper takes the same route as homework does in shareFile(), with prId as userFileId.
    QTest::newRow("paper") << R"({"fileType":"paper","content":{"prId":"6"}})" << true << QString()
                           << QString() << "/cloudspace/api/user/shareFile userFileId=6";
    QTest::newRow("link") << R"({"fileType":"link","content":{"link":"https://x.org/p?q=1"}})"
                          << true << "sendTextMsg"
                          << "https://x.org/p?q=1" << QString();
    // An unknown kind ends without a picker, even though it has a link.
    QTest::newRow("other kind") << R"({"fileType":"video","content":{"link":"x"}})" << false
                                << QString() << QString() << QString();
    QTest::newRow("share id no number") << R"({"shareId":"-1","fileType":"question","title":"Q"})"
                                        << false << QString() << QString() << QString();
    QTest::newRow("empty") << "{}" << false << QString() << QString() << QString();
    QTest::newRow("not json") << "question" << false << QString() << QString() << QString();
}

void tst_CloudDiskFileShare::webShare()
{
    QFETCH(QString, request);
    QFETCH(bool, picker);
    QFETCH(QString, sent);
    QFETCH(QString, content);
    QFETCH(QString, server);
    if (picker)
        m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    // Of the rows without a picker, only this one must log its refusal. QLatin1String makes this a
    // comparison of text and not of pointers.
    if (QTest::currentDataTag() == QLatin1String("share id no number"))
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("nothing shared"));
    call(QString("myCloudDiskWindow.webShare(%1)").arg(WebPageTest::jsString(request)));
    QCOMPARE(m_answers->seen().size(), picker ? 1 : 0);
    QTRY_COMPARE(shareRequests(), server.isEmpty() ? QStringList() : QStringList { server });
    if (!server.isEmpty())
        return;
    // Retried, unlike in shareFile(), so that a message sent after the script call returns is
    // still counted.
    QTRY_COMPARE(OrvEngine::ChatEngine::instance()->sentMessages().size(), sent.isEmpty() ? 0 : 1);
    if (sent.isEmpty())
        return;
    const SentChatMessage message = OrvEngine::ChatEngine::instance()->sentMessages().first();
    QCOMPARE(message.operation, sent);
    QCOMPARE(message.content, content);
}

void tst_CloudDiskFileShare::sharesOfEveryPageObject_data()
{
    QTest::addColumn<QString>("object");
    QTest::newRow("homework") << "myHomework";
    QTest::newRow("exam") << "myExam";
}

// The homework and exam page objects share through the window as well.
void tst_CloudDiskFileShare::sharesOfEveryPageObject()
{
    QFETCH(QString, object);
    // One answer for each of the two calls below; each share opens a picker of its own.
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    call(object + R"(.shareFile('{"shareId":"9","fileName":"a","fileExtension":"pdf"}'))");
    call(object + R"(.webShare('{"fileType":"link","content":{"link":"https://x.org"}}'))");
    // Two pickers and two messages show that both objects reach the share tool. What the messages
    // hold is checked by the tests above.
    QCOMPARE(m_answers->seen().size(), 2);
    QCOMPARE(OrvEngine::ChatEngine::instance()->sentMessages().size(), 2);
}

// The class with Q_OBJECT is defined in this .cpp, so its generated meta-object code has to be
// included here as well.
ORV_TEST_MAIN(tst_CloudDiskFileShare)
#include "tst_clouddiskfileshare.moc"
