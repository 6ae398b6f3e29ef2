/*
 * Drives ShareToChatTool's cloud shares against a local HTTP server and checks what comes out of
 * them: the messages ChatEngine recorded, toasts, message boxes, tracking events and requests. A
 * typical test sets a canned reply for one path, starts a share with given targets or a queued
 * picker answer, waits for the transfer to end and compares text summaries of the messages. The
 * tool, the engines and the transfer manager are singletons that outlast a test, so init() resets
 * their records and cleanup() waits until no share is running. Shares to staff without a chat take
 * a second, later task, which is why many checks wait instead of comparing at once.
 */
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"
#include "toastwatcher.h"

#include "share/sharetochattool.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "filetransfermanager.h"
#include "orvhttpmanager.h"
#include "orvtrack.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <memory>

using OrvEngine::ChatEngine;
using OrvEngine::ClusterID;
using OrvEngine::ContactsEngine;
using OrvEngine::SentChatMessage;
using Answer = OrvEngine::ContactsEngine::SingleClustersAnswer;

namespace {

// The picker school (PickerFixture::School): I am 100. Cid is a friend
// (chat 303), Class One is 40123. In North's staff chart Ann (201) has a
// one-to-one chat with me (301), Eve (206) has none yet.
const ClusterID Cid(303, OrvEngine::ClusterTypeUser);
// In the summaries a class prints with the suffix _0 and a one-to-one chat with _1, so this one
// shows as 40123_0 and Cid as 303_1.
const ClusterID ClassOne(40123, OrvEngine::ClusterTypeClass);
// Staff targets carry the person's id, not a chat's. A message for Ann therefore shows up under
// her chat, 301_1, and 201 appears in no expected summary.
const ClusterID StaffAnn(201, OrvEngine::ClusterTypeSchoolStaff);
// With no chat to resolve to, Eve makes the tool ask for one first. The chat made for her shows as
// 206_1, and her share comes after those of the ready targets.
const ClusterID StaffEve(206, OrvEngine::ClusterTypeSchoolStaff);

// The same constants set the server's reply and look up the recorded request, so a test that
// expects the wrong endpoint fails on its wait or its request count.
const QString UserSharePath = QStringLiteral("/cloudspace/api/user/shareFile");
const QString CourseSharePath = QStringLiteral("/cloudspace/api/course/shareFile");
const QString ImSharePath = QStringLiteral("/cloudspace/api/im/shareFile");
const QString ExamSharePath = QStringLiteral("/cloudspace/api/exam/shareExam");
const QString NoticeSharePath = QStringLiteral("/cloudspace/api/appendix/shareFile");
const QString BatchSharePath = QStringLiteral("/cloudspace/api/user/batch/shareFile");
const QString HomeworkInImPath = QStringLiteral("/cloudspace/api/homework/shareFileInIM");

// Comparing parsed objects makes key order and spacing irrelevant. Text that is not a JSON object
// gives an empty object, so the expected texts in the rows must be valid JSON to be worth
// comparing.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// What went out, without the texts: operation, targets, type, time and
// thumbnail.
QString summary(const SentChatMessage &message)
{
    // All targets of one message stay on one line, in the order given. That tells a single message
    // to three chats from three messages to one chat each.
    QStringList ids;
    for (const ClusterID &target : message.targets)
        ids << target.toString();
    QString line = QStringLiteral("%1 [%2] type=%3")
                           .arg(message.operation, ids.join(QLatin1Char(' ')))
                           .arg(message.type);
    // The thumbnail is added just when there is one, so a row without that part also checks that
    // none was passed.
    if (!message.thumbnail.isEmpty())
        line += QStringLiteral(" thumbnail=") + message.thumbnail;
    return line;
}

// Lines stand in the order of sending, and the tests compare whole lists, so a changed order
// between ready targets and people fails as well.
QStringList summaries()
{
    QStringList lines;
    for (const SentChatMessage &message : ChatEngine::instance()->sentMessages())
        lines << summary(message);
    return lines;
}

// A service result for one file. Name and extension go into the JSON text unescaped, so they must
// hold no quotes or backslashes. The size of 3 comes out as 3072 in a file message, because the
// tool multiplies it by 1024.
QString fileResult(const QString &name, const QString &extension = QStringLiteral("pdf"))
{
    return QStringLiteral(R"({"shareId": 77, "fileName": "%1", "fileExtension": "%2",)"
                          R"( "fileSize": 3, "addtime": 1700000000})")
            .arg(name, extension);
}

// One cloud share, called with its window.
using Share = std::function<void(ShareToChatTool *, QWidget *)>;

} // namespace

// Needed to keep a Share in a test data column and fetch it again. It specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Share)

class tst_ShareCloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so every row starts with empty records.
    void init();
    void cleanup();

    void resultToMessages_data();
    void resultToMessages();
    void videoLength_data();
    void videoLength();
    void fileShareTimes();
    void homeworkContextWithoutResultKind();
    void examKinds_data();
    void examKinds();
    void onePeopleTaskUnderTheBatch();
    void oneToastPerBatch_data();
    void oneToastPerBatch();
    void unknownKindSendsNothingAndToastsNot();
    void resultWithBadNumbersSendsNothing_data();
    void resultWithBadNumbersSendsNothing();
    void foreignAndReleasedResults();
    void refusedShare();
    void peopleWithoutChatsStartNoTask();
    void batchShares_data();
    void batchShares();
    void noticeAttachmentRequest();
    void questionPaperSentOnTheEngineThread();
    void homeworkCloudFile_data();
    void homeworkCloudFile();
    void readyMadeCloudMessages();
    void windowClosedWhileTheMutedWarningIsOpen_data();
    void windowClosedWhileTheMutedWarningIsOpen();

private:
    // Texts of the toasts seen since init(). A test with a local variable of the same name has to
    // call it through this->.
    QStringList toasts() const { return m_toasts->texts(); }
    // Shares a cloud file to targets and waits until its task is done.
    void shareFile(const QList<ClusterID> &targets, bool isMicrolecture = false);

    LocalHttpServer m_server;
    // The watchers and the picker answers are made anew for each test, so what an earlier test
    // showed is not counted in the next.
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<ToastWatcher> m_toasts;
    std::unique_ptr<SharePickerAnswers> m_answers;
    // The tool's singleton, not owned here. Its connection to the transfer manager lasts from test
    // to test.
    ShareToChatTool *m_tool = nullptr;
};

// The server must run before its base URL is read. initFileTransfer() connects the tool to the
// transfer results; without it the shares would run but no message would follow.
void tst_ShareCloud::initTestCase()
{
    QVERIFY(m_server.start());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    ShareToChatTool::instance()->initFileTransfer();
}

void tst_ShareCloud::init()
{
    m_boxes = std::make_unique<MessageBoxWatcher>();
    m_toasts = std::make_unique<ToastWatcher>();
    PickerFixture::buildTree();
    // The trailing slash is cut because the service paths begin with one. The expected thumbnail
    // address in the image row is built from the same stripped URL.
    OrvEngine::CoreEngine::instance()->setApiBaseUrl(
            m_server.baseUrl().toString(QUrl::StripTrailingSlash));
    // Replies and requests are both dropped, so a test that counts requests sees its own and
    // cannot be answered by a reply left from another.
    m_server.clearReplies();
    m_server.clearRequests();
    m_answers = std::make_unique<SharePickerAnswers>();
    m_tool = ShareToChatTool::instance();
    ChatEngine::instance()->clearSentMessages();
    OrvTrack::instance()->clearRecentEvents();
    // Puts back the limit that refusedShare() lowers to 0; without this the tests after it could
    // start no share.
    FileTransferManager::instance()->setMaxShares(16);
}

void tst_ShareCloud::cleanup()
{
    // A leftover answer means that the tool did not open a picker the test had prepared for.
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    // Shares of this test must not finish into the next.
    QTRY_COMPARE(FileTransferManager::instance()->shareCount(), 0);
    // Delivers what the finished shares have queued while the watchers still exist; they are taken
    // down only after it.
    QCoreApplication::processEvents();
    m_toasts.reset();
    m_boxes.reset();
}

// Passes its targets along, so no picker answer has to be queued. A failed check in here returns
// from this helper alone: the calling test runs on, and its own checks may then fail as a
// consequence.
void tst_ShareCloud::shareFile(const QList<ClusterID> &targets, bool isMicrolecture)
{
    QVERIFY(m_tool->shareCloudFile(8, nullptr, false, 0, false, targets, isMicrolecture));
    QTRY_COMPARE(FileTransferManager::instance()->shareCount(), 0);
    // The result comes by a queued signal, its deferred sends a turn later.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Each row gives the service's result, the expected summaries and the content that each message
// must carry. The kind comes from "resourceFileType" in the result: 1 gives message type 16, 2
// gives 9, 3 gives 14, and without it the share stays a file of type 6.
void tst_ShareCloud::resultToMessages_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("isMicrolecture");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("content");

    // Cid and Class One are served at once, Ann through her chat.
    const QStringList file6 { QStringLiteral("sendCloudFileMsg [303_1] type=6"),
                              QStringLiteral("sendCloudFileMsg [40123_0] type=6"),
                              QStringLiteral("sendTimedChatMsg [301_1] type=6") };
    // Name and extension are joined to report.pdf, and the numbers go out as text: 77 becomes "77"
    // and the size 3 * 1024 becomes "3072". The result names no sharer, so shareUid is my own id,
    // 100.
    QTest::newRow("file")
            << fileResult(QStringLiteral("report")) << false << file6
            << R"({"fileName":"report.pdf","fileSize":"3072","shareId":"77","shareUid":"100"})";
    // With an empty extension no point is added to the name. The homework file request behaves
    // differently, see homeworkCloudFile_data().
    QTest::newRow("file without an extension")
            << fileResult(QStringLiteral("report"), QString()) << false << file6
            << R"({"fileName":"report","fileSize":"3072","shareId":"77","shareUid":"100"})";
    // A shareUid in the result wins over my own id. A share id given as text is taken like a
    // number, and a missing size goes out as "0".
    QTest::newRow("the sharer named")
            << QStringLiteral(R"({"shareId": "77", "fileName": "a", "shareUid": "55"})") << false
            << file6 << R"({"fileName":"a","fileSize":"0","shareId":"77","shareUid":"55"})";
    // The flag comes from the caller, not from the result. It only adds a field to the content;
    // the message type stays 6.
    QTest::newRow("a micro-lecture")
            << fileResult(QStringLiteral("m"), QStringLiteral("mp4")) << true << file6
            << R"({"fileName":"m.mp4","fileSize":"3072","isMicrolecture":true,"shareId":"77","shareUid":"100"})";
    // A homework carries its resource id and type along. Its size goes out as "0" although the
    // result says 9.
    QTest::newRow("homework by its kind")
            << QStringLiteral(R"({"resourceFileType": 2, "shareId": 5, "fileName": "hw",)"
                              R"( "fileExtension": "doc", "resourceId": "r1", "resourceType": 4,)"
                              R"( "fileSize": 9, "addtime": 1})")
            << false
            << QStringList { QStringLiteral("sendCloudFileMsg [303_1] type=9"),
                             QStringLiteral("sendCloudFileMsg [40123_0] type=9"),
                             QStringLiteral("sendTimedChatMsg [301_1] type=9") }
            << R"({"fileName":"hw.doc","fileSize":"0","resourceId":"r1","resourceType":4,"shareId":"5","shareUid":"100"})";
    // An exam takes other fields than a file: the name from "resourceName" and the resource type
    // from "shareType". The numeric id 61 goes out as text.
    QTest::newRow("exam by its kind")
            << QStringLiteral(R"({"resourceFileType": 3, "shareId": 6, "resourceName": "Quiz",)"
                              R"( "shareType": 2, "resourceId": 61, "shareTime": 1600000000})")
            << false
            << QStringList { QStringLiteral("sendCloudFileMsg [303_1] type=14"),
                             QStringLiteral("sendCloudFileMsg [40123_0] type=14"),
                             QStringLiteral("sendTimedChatMsg [301_1] type=14") }
            << R"({"fileName":"Quiz","fileSize":"0","resourceId":"61","resourceType":2,"shareId":"6","shareUid":"100"})";
    // Kind 1 needs no resource fields, and its content has the same shape as a plain file's.
    QTest::newRow("new exam paper by its kind")
            << QStringLiteral(R"({"resourceFileType": 1, "shareId": 7, "fileName": "paper"})")
            << false
            << QStringList { QStringLiteral("sendCloudFileMsg [303_1] type=16"),
                             QStringLiteral("sendCloudFileMsg [40123_0] type=16"),
                             QStringLiteral("sendTimedChatMsg [301_1] type=16") }
            << R"({"fileName":"paper","fileSize":"0","shareId":"7","shareUid":"100"})";
    // One image message to all of them, the chart person through her chat.
    QTest::newRow("an image")
            << fileResult(QStringLiteral("photo"), QStringLiteral("PNG")) << false
            << QStringList { QStringLiteral(
                       "sendCloudImageMsg [303_1 40123_0 301_1] type=0 thumbnail=%1"
                       "/cloudspace/api/share/thumbnail?shareId=77") }
            << R"({"shareId":"77","shareUid":"100"})";
    // "file" is JSON text inside the JSON, so it is parsed a second time. The stream's thumbnail
    // /t.jpg is put behind "path" and wins over the preview. The duration 01:02:03 becomes 3600 +
    // 120 + 3 = 3723 seconds. The message through Ann's chat has no thumbnail.
    QTest::newRow("a video, its thumbnail under the result's path")
            << QStringLiteral(
                       R"({"shareId": 1, "fileName": "v", "fileExtension": "mp4",)"
                       R"( "path": "https://cdn.example/p",)"
                       R"( "file": "{\"authorUid\": 9, \"preview\": \"https://cdn.example/pre.jpg\",)"
                       R"( \"output\": {\"V360P\": {\"duration\": \"01:02:03\",)"
                       R"( \"thumbnail\": \"/t.jpg\"}}}"})")
            << false
            << QStringList { QStringLiteral("sendCloudFileMsg [303_1] type=6 "
                                            "thumbnail=https://cdn.example/p/t.jpg"),
                             QStringLiteral("sendCloudFileMsg [40123_0] type=6 "
                                            "thumbnail=https://cdn.example/p/t.jpg"),
                             QStringLiteral("sendTimedChatMsg [301_1] type=6") }
            << R"({"authorUid":"9","fileName":"v.mp4","fileSize":"0","shareId":"1","shareUid":"100","sourceType":"1","videoLength":"3723"})";
    // No extension here, just the alias. The stream names no thumbnail, so the preview is used,
    // and without a duration the content has no videoLength at all, not a "0".
    QTest::newRow("a video by its alias, the preview as thumbnail")
            << QStringLiteral(R"({"shareId": 1, "fileName": "v", "alias": 1,)"
                              R"( "file": "{\"preview\": \"https://cdn.example/pre.jpg\",)"
                              R"( \"output\": {\"V360P\": {}}}"})")
            << false
            << QStringList { QStringLiteral("sendCloudFileMsg [303_1] type=6 "
                                            "thumbnail=https://cdn.example/pre.jpg"),
                             QStringLiteral("sendCloudFileMsg [40123_0] type=6 "
                                            "thumbnail=https://cdn.example/pre.jpg"),
                             QStringLiteral("sendTimedChatMsg [301_1] type=6") }
            << R"({"fileName":"v","fileSize":"0","shareId":"1","shareUid":"100","sourceType":"1"})";
    // Unreadable "file" text does not stop the share: it goes out as a plain file, without any of
    // the video fields.
    QTest::newRow("a file text that is no JSON")
            << QStringLiteral(R"({"shareId": 1, "fileName": "v", "file": "{output"})") << false
            << file6 << R"({"fileName":"v","fileSize":"0","shareId":"1","shareUid":"100"})";
}

void tst_ShareCloud::resultToMessages()
{
    QFETCH(QString, result);
    QFETCH(bool, isMicrolecture);
    QFETCH(QStringList, sent);
    QFETCH(QString, content);

    // The reply has to be in place before the share starts, since the request goes out during the
    // share.
    m_server.setReply(UserSharePath, LocalHttpServer::okReply(json(result)));
    shareFile({ Cid, ClassOne, StaffAnn }, isMicrolecture);
    // The %1 in the image row stands for the server's address, which is known only once it runs.
    // replaceInStrings() changes the fetched list in place and returns it.
    QCOMPARE(summaries(),
             sent.replaceInStrings(QStringLiteral("%1"),
                                   m_server.baseUrl().toString(QUrl::StripTrailingSlash)));
    // The expectation hangs on the upper-case extension in the reply text. A new image row must
    // use PNG too, or the checks below expect a plain file.
    const bool image = result.contains(QLatin1String("PNG"));
    // All messages of one share must carry the same content, whether sent at once or through a
    // staff chat.
    for (const SentChatMessage &message : ChatEngine::instance()->sentMessages()) {
        QCOMPARE(json(message.content), json(content));
        const QJsonObject extra = json(message.extra);
        QCOMPARE(extra.value(QLatin1String("transferState")).toInt(), 0x40000);
        // A missing key also reads as an empty string, so this passes whether localPath is absent
        // or empty. The same holds for isCloudImage and false.
        QCOMPARE(extra.value(QLatin1String("localPath")).toString(), QString());
        QCOMPARE(extra.value(QLatin1String("isCloudImage")).toBool(), image);
        QCOMPARE(extra.contains(QLatin1String("thumbnail")), image);
    }
    // One toast for the whole share, though it sends up to three messages.
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
}

// The parts are weighted from the left: 3600, 60, then 1 for the third and the fourth. A short
// text is therefore not read as minutes and seconds.
void tst_ShareCloud::videoLength_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("h:m:s") << QStringLiteral("01:02:03") << QStringLiteral("3723");
    // 1 * 3600 + 30 * 60 = 5400, not 90 seconds.
    QTest::newRow("m:s reads as h:m") << QStringLiteral("1:30") << QStringLiteral("5400");
    // 90 * 3600 = 324000.
    QTest::newRow("one number is hours") << QStringLiteral("90") << QStringLiteral("324000");
    QTest::newRow("fractions cut") << QStringLiteral("0:0:12.9") << QStringLiteral("12");
    // 3600 + 120 + 3 + 4 = 3727: the fourth part counts as seconds, like the third.
    QTest::newRow("a fourth part adds") << QStringLiteral("1:2:3:4") << QStringLiteral("3727");
    // An empty duration still writes the field. A missing field would read as an empty string and
    // fail against "0".
    QTest::newRow("empty") << QString() << QStringLiteral("0");
    QTest::newRow("no number") << QStringLiteral("a:b:c") << QStringLiteral("0");
}

void tst_ShareCloud::videoLength()
{
    QFETCH(QString, duration);
    QFETCH(QString, seconds);

    // The stream object is turned into text before it goes into the reply, because the tool
    // expects "file" to be a string holding JSON.
    QJsonObject stream { { "duration", duration } };
    const QJsonObject file { { "output", QJsonObject { { "V360P", stream } } } };
    m_server.setReply(UserSharePath,
                      LocalHttpServer::okReply(
                              { { "shareId", 1 },
                                { "fileName", "v" },
                                { "file", QString::fromUtf8(QJsonDocument(file).toJson()) } }));
    shareFile({ Cid });
    // Must come before first(), which may not be called on an empty list; a failed comparison
    // returns from the test.
    QCOMPARE(ChatEngine::instance()->sentMessages().size(), 1);
    QCOMPARE(json(ChatEngine::instance()->sentMessages().first().content)
                     .value(QLatin1String("videoLength"))
                     .toString(),
             seconds);
}

void tst_ShareCloud::fileShareTimes()
{
    // A file shared at time 0 is dated now; its time is the share's.
    const uint before = uint(QDateTime::currentSecsSinceEpoch());
    m_server.setReply(UserSharePath,
                      LocalHttpServer::okReply({ { "shareId", 1 }, { "addtime", 0 } }));
    shareFile({ Cid });
    const uint sentAt = ChatEngine::instance()->sentMessages().value(0).msgTime;
    QVERIFY(sentAt >= before && sentAt <= uint(QDateTime::currentSecsSinceEpoch()));

    // Without this, value(0) below would still be the message of the first share.
    ChatEngine::instance()->clearSentMessages();
    m_server.setReply(UserSharePath,
                      LocalHttpServer::okReply({ { "shareId", 1 }, { "addtime", 1700000000 } }));
    shareFile({ Cid });
    QCOMPARE(ChatEngine::instance()->sentMessages().value(0).msgTime, 1700000000u);
}

// The result has no "resourceFileType", so the kind is the one the call implies: homework, type 9.
// The course flag and id also pick the endpoint: with them the request goes to the course path,
// without them to the user path, as the homework row of the closed-window test shows.
void tst_ShareCloud::homeworkContextWithoutResultKind()
{
    m_server.setReply(CourseSharePath,
                      LocalHttpServer::okReply({ { "shareId", 3 },
                                                 { "fileName", "hw" },
                                                 { "resourceId", "r9" },
                                                 { "resourceType", 2 },
                                                 { "addtime", 0 } }));
    // The answer is queued before the call because the picker opens inside it. The path names the
    // picker's branch and the entry below it.
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    QVERIFY(m_tool->shareCloudHomework(11, nullptr, true, 40123));
    QTRY_COMPARE(ChatEngine::instance()->sentMessages().size(), 1);
    const SentChatMessage sent = ChatEngine::instance()->sentMessages().first();
    QCOMPARE(summary(sent), QStringLiteral("sendCloudFileMsg [303_1] type=9"));
    // A homework keeps its time of 0.
    QCOMPARE(sent.msgTime, 0u);
    QCOMPARE(
            json(sent.content),
            json(R"({"fileName":"hw","fileSize":"0","resourceId":"r9","resourceType":2,"shareId":"3","shareUid":"100"})"));
    // The file id and the course travel in the query, not in a body.
    const RecordedRequest request = m_server.requestsFor(CourseSharePath).value(0);
    QCOMPARE(request.query.queryItemValue(QStringLiteral("userFileId")), QStringLiteral("11"));
    QCOMPARE(request.query.queryItemValue(QStringLiteral("courseId")), QStringLiteral("40123"));
}

// Kind 1 gives type 14, and the other kinds tried, 2 and 5, give 16. The questionBank column
// selects the call, and with it the endpoint.
void tst_ShareCloud::examKinds_data()
{
    QTest::addColumn<bool>("questionBank");
    QTest::addColumn<int>("examKind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");

    QTest::newRow("exam") << false << 1 << 14 << ExamSharePath;
    QTest::newRow("any other kind is a new exam paper") << false << 2 << 16 << ExamSharePath;
    QTest::newRow("new exam by the file request") << true << 1 << 14 << UserSharePath;
    QTest::newRow("new exam paper by the file request") << true << 5 << 16 << UserSharePath;
}

void tst_ShareCloud::examKinds()
{
    QFETCH(bool, questionBank);
    QFETCH(int, examKind);
    QFETCH(int, type);
    QFETCH(QString, path);

    // Without "resourceFileType" the kind the call chose stays.
    m_server.setReply(
            path,
            LocalHttpServer::okReply(
                    { { "shareId", 4 }, { "resourceName", "Quiz" }, { "fileName", "Quiz" } }));
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    if (questionBank)
        QVERIFY(m_tool->shareNewCloudExam(12, examKind, nullptr, false, 0));
    else
        QVERIFY(m_tool->shareCloudExam(12, examKind, nullptr));
    // The message is sent only after the server's reply has been handled, so it has to be waited
    // for.
    QTRY_COMPARE(ChatEngine::instance()->sentMessages().size(), 1);
    QCOMPARE(ChatEngine::instance()->sentMessages().first().type, type);
    QCOMPARE(m_server.requestsFor(path).size(), 1);
}

// A share to a ready chat and to a person without one runs as two tasks with a request each, yet
// the user sees one toast.
void tst_ShareCloud::onePeopleTaskUnderTheBatch()
{
    m_server.setReply(ImSharePath, LocalHttpServer::okReply(json(fileResult(QStringLiteral("a")))));
    // Has to stand before the call that logs the text. Qt Test also fails the test if the message
    // does not come, so this checks that a chat was really asked for.
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    // Eve has no chat yet: a second task for the chat made for her, an
    // ordinary target by then.
    QVERIFY(m_tool->shareImCloudFile(9, nullptr, true, { Cid, StaffEve }, false, 1));
    QTRY_COMPARE(m_server.requestsFor(ImSharePath).size(), 2);
    QTRY_COMPARE(summaries().size(), 2);
    // Cid comes first since his task starts at once, while Eve's waits for her chat.
    QCOMPARE(summaries(),
             (QStringList { QStringLiteral("sendCloudFileMsg [303_1] type=6"),
                            QStringLiteral("sendCloudFileMsg [206_1] type=6") }));
    QTRY_COMPARE(toasts(), QStringList { QStringLiteral("Shared") });
    // Each task records the document's share for its own targets: Cid,
    // then the chat made for Eve.
    QCOMPARE(OrvTrack::instance()->recentEvents().size(), 2);
    for (const OrvTrackEvent &event : OrvTrack::instance()->recentEvents()) {
        QCOMPARE(event.fields.value("share_type").toString(), QStringLiteral("Veltra好友"));
        // The amount counts the targets of one task: 1 and 1 here, not 2 for the whole batch.
        QCOMPARE(event.fields.value("share_type_amount").toInt(), 1);
        QCOMPARE(event.fields.value("public_type").toString(), QStringLiteral("可查看"));
    }
}

// A box opens for each failed task, and the toast shows once if at least one task sent something.
// A result of unknown kind counts as neither: no box, no message, and no toast of its own.
void tst_ShareCloud::oneToastPerBatch_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("sent");

    // Each task's result: "ok", "fail", or "unknown" (a result of no kind
    // the tool knows, which sends nothing).
    const QStringList one { QStringLiteral("Shared") };
    QTest::newRow("both tasks succeed") << "ok"
                                        << "ok" << one << 0 << 2;
    QTest::newRow("the ready task fails, the people's succeeds") << "fail"
                                                                 << "ok" << one << 1 << 1;
    QTest::newRow("the people's task fails") << "ok"
                                             << "fail" << one << 1 << 1;
    QTest::newRow("both fail") << "fail"
                               << "fail" << QStringList() << 2 << 0;
    // The first task came back without an error, so there is no box. The toast is then owed to the
    // second task alone.
    QTest::newRow("the ready task sends nothing, the people's sends") << "unknown"
                                                                      << "ok" << one << 0 << 1;
    QTest::newRow("neither sends") << "unknown"
                                   << "unknown" << QStringList() << 0 << 0;
}

void tst_ShareCloud::oneToastPerBatch()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, toasts);
    QFETCH(int, boxes);
    QFETCH(int, sent);

    // Captured by reference, so the handler must not run once this function has returned.
    int served = 0;
    m_server.setHandler(UserSharePath, [&served, first, second](const RecordedRequest &) {
        // The first request belongs to Cid's task and the second to Eve's, since hers cannot start
        // before her chat exists.
        const QString fate = served++ == 0 ? first : second;
        // 9 is a kind the tool does not know. For "fail" this result is built but not used; the
        // error reply takes its place.
        const QJsonObject result = fate == QLatin1String("unknown")
                ? QJsonObject { { "resourceFileType", 9 } }
                : QJsonObject { { "shareId", 1 } };
        CannedReply reply;
        reply.body = QJsonDocument(fate == QLatin1String("fail")
                                           ? LocalHttpServer::errorReply(3, "refused")
                                           : LocalHttpServer::okReply(result))
                             .toJson();
        return reply;
    });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    QVERIFY(m_tool->shareCloudFile(8, nullptr, false, 0, false, { Cid, StaffEve }));
    // Both requests are awaited before the share count, because the count may already be 0 between
    // the end of the first task and the start of the second.
    QTRY_COMPARE(m_server.requestsFor(UserSharePath).size(), 2);
    QTRY_COMPARE(m_boxes->texts().size(), boxes);
    QTRY_COMPARE(FileTransferManager::instance()->shareCount(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The fetched column hides the member function of the same name, hence this->.
    QCOMPARE(this->toasts(), toasts);
    QCOMPARE(summaries().size(), sent);
}

void tst_ShareCloud::unknownKindSendsNothingAndToastsNot()
{
    m_server.setReply(UserSharePath,
                      LocalHttpServer::okReply({ { "resourceFileType", 7 }, { "shareId", 1 } }));
    // The text must match the tool's log word for word, including "unknow".
    QTest::ignoreMessage(QtWarningMsg, "ignore unknow type");
    shareFile({ Cid });
    QVERIFY(summaries().isEmpty());
    QVERIFY(toasts().isEmpty());
}

// One unusable number drops the whole result: no message goes out with a clamped or zeroed value,
// and no toast appears.
void tst_ShareCloud::resultWithBadNumbersSendsNothing_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("warning");
    const QString bad = QStringLiteral("share result with a bad number: nothing sent");
    // 1e30 is far beyond the largest signed 64-bit value, about 9.2e18.
    QTest::newRow("time past 64 bits")
            << QStringLiteral(R"({"shareId": 1, "fileName": "a", "addtime": 1e30})") << bad;
    // A missing size is accepted and sent as "0", as the rows of resultToMessages show; a negative
    // one is not.
    QTest::newRow("negative size")
            << QStringLiteral(R"({"shareId": 1, "fileName": "a", "fileSize": -1})") << bad;
    // Exams read their time from "shareTime", which has to be a whole number like a file's
    // "addtime".
    QTest::newRow("exam time a fraction")
            << QStringLiteral(R"({"resourceFileType": 3, "shareId": 6, "resourceName": "Q",)"
                              R"( "shareTime": 1.5})")
            << bad;
    // The bad value sits in the nested "file" text, so the numbers of the second parse are checked
    // too.
    QTest::newRow("author no id") << QStringLiteral(
            R"({"shareId": 1, "fileName": "v", "file": "{\"authorUid\": \"x\"}"})")
                                  << bad;
    // Past an int the kind is none of the four, not its low bits (2, homework).
    QTest::newRow("kind past an int")
            << QStringLiteral(R"({"resourceFileType": 4294967298, "shareId": 1, "fileName": "a"})")
            << QStringLiteral("ignore unknow type");
}

void tst_ShareCloud::resultWithBadNumbersSendsNothing()
{
    QFETCH(QString, result);
    QFETCH(QString, warning);
    m_server.setReply(UserSharePath, LocalHttpServer::okReply(json(result)));
    // The test fails if this warning does not appear, so a row cannot pass just because the share
    // ended for some other reason.
    QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
    shareFile({ Cid });
    QVERIFY(summaries().isEmpty());
    QVERIFY(toasts().isEmpty());
}

void tst_ShareCloud::foreignAndReleasedResults()
{
    // Results of tasks the tool did not start are not its to handle.
    FileTransferManager *transfers = FileTransferManager::instance();
    // The signals are emitted by hand with a task id the tool has not given out. Success, failure
    // and the batch result must all pass without a message, box or toast.
    emit transfers->updateStatus(QStringLiteral("someone-else"), FileTransferStatusShareSucceeded,
                                 json(fileResult(QStringLiteral("a"))), 0, 1);
    emit transfers->updateStatus(QStringLiteral("someone-else"), FileTransferStatusShareFailed, {},
                                 99, 0);
    emit transfers->updateBatchShareStatus(QStringLiteral("someone-else"), {}, 0, 1);
    QCoreApplication::processEvents();
    QVERIFY(summaries().isEmpty());
    QVERIFY(m_boxes->texts().isEmpty());
    QVERIFY(toasts().isEmpty());

    // While released, a result stays with its task until connected again.
    m_server.setReply(UserSharePath,
                      LocalHttpServer::okReply(json(fileResult(QStringLiteral("a")))));
    m_tool->releaseFileTransfer();
    // Set up before the share starts, so the result cannot slip by. It also keeps the task's id
    // for the emit further down.
    QSignalSpy done(transfers, &FileTransferManager::updateStatus);
    QVERIFY(m_tool->shareCloudFile(8, nullptr, false, 0, false, { Cid }));
    QVERIFY(done.wait());
    QCoreApplication::processEvents();
    // The transfer itself finished, as the spy has seen, but the released tool did not act on it.
    QVERIFY(summaries().isEmpty());
    // Called twice on purpose: a second connection would handle the result below twice. It also
    // leaves the tool connected for the tests that follow.
    m_tool->initFileTransfer();
    m_tool->initFileTransfer();
    // Replays the result under the id of the tool's own task. That task was not dropped while
    // released, so its targets are still known and the message goes to Cid.
    emit transfers->updateStatus(done.first().at(0).toString(), FileTransferStatusShareSucceeded,
                                 json(fileResult(QStringLiteral("a"))), 0, 1);
    QTRY_COMPARE(summaries().size(), 1);
    // Gives a second message the chance to arrive; without this turn the count of 1 would prove
    // nothing about a double connection.
    QCoreApplication::processEvents();
    // Connected once, however often it was asked.
    QCOMPARE(summaries().size(), 1);
}

void tst_ShareCloud::refusedShare()
{
    // With no share allowed, the transfer manager refuses at once. The error code 2 shows in both
    // the log text and the box, and the two spaces in the log text must match exactly.
    FileTransferManager::instance()->setMaxShares(0);
    QTest::ignoreMessage(QtWarningMsg, "share failed:  2");
    // Still true, and the document's share still recorded.
    QVERIFY(m_tool->shareCloudFile(8, nullptr, false, 0, true, { Cid }, false, 2));
    // Compared without waiting: the refusal is reported before the call returns.
    QCOMPARE(m_boxes->texts(),
             QStringList { QStringLiteral("The server could not handle the request (2).") });
    QCOMPARE(OrvTrack::instance()->recentEvents().size(), 1);
    QCOMPARE(OrvTrack::instance()->recentEvents().first().name, QStringLiteral("ShareCDocuments"));
    QVERIFY(m_server.requestsFor(UserSharePath).isEmpty());
    QVERIFY(toasts().isEmpty());
}

// When no chat can be made for any target, there is nothing to share to: the call still returns
// true, but no request is sent and no event recorded. A refused share differs there, as it does
// record its event.
void tst_ShareCloud::peopleWithoutChatsStartNoTask()
{
    ContactsEngine::instance()->setSingleClustersAnswer(Answer::NoChats);
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    QVERIFY(m_tool->shareCloudFile(8, nullptr, false, 0, true, { StaffEve }, false, 1));
    // Waits until the chats were asked for; only after that does the absence of a request mean
    // anything. The cast matches the type of size(), which QCOMPARE needs.
    QTRY_COMPARE(ContactsEngine::instance()->singleClustersRequests().size(), size_t(1));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
    QVERIFY(toasts().isEmpty());
}

// The replies are whole answers with their own "error_info" and a "data" list, one entry per file.
// Each entry has its own "errno", and 1 means shared.
void tst_ShareCloud::batchShares_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("box");
    QTest::addColumn<bool>("toast");

    const QString ok = QStringLiteral(R"({"errno": 1, "shareId": 1, "fileName": "a"})");
    const QString bad = QStringLiteral(R"({"errno": 0})");
    const QString errorInfo = QStringLiteral(R"("error_info": {"errno": 1, "error": ""})");
    // arg() fills every %2, so the same good entry stands twice and gives two messages.
    QTest::newRow("every file shared")
            << QStringLiteral("{%1, \"data\": [%2, %2]}").arg(errorInfo, ok) << 2 << false << true;
    // The failed file does not hold back the others: both good ones are sent. The box then
    // replaces the toast.
    QTest::newRow("the second of three not")
            << QStringLiteral("{%1, \"data\": [%2, %3, %2]}").arg(errorInfo, ok, bad) << 2 << true
            << false;
    QTest::newRow("refused whole")
            << QStringLiteral(R"({"error_info": {"errno": 5, "error": "no"}})") << 0 << true
            << false;
    // An empty list is neither a success nor a failure to the user: no message, box or toast.
    QTest::newRow("no files") << QStringLiteral("{%1, \"data\": []}").arg(errorInfo) << 0 << false
                              << false;
    // A file's outcome is a number: the text "1" or true is no success.
    QTest::newRow("outcome as a text or true")
            << QStringLiteral("{%1, \"data\": [%2, %3, %4]}")
                       .arg(errorInfo, ok, QString(ok).replace("\"errno\": 1", "\"errno\": \"1\""),
                            QString(ok).replace("\"errno\": 1", "\"errno\": true"))
            << 1 << true << false;
}

void tst_ShareCloud::batchShares()
{
    QFETCH(QString, reply);
    QFETCH(int, sent);
    QFETCH(bool, box);
    QFETCH(bool, toast);

    // Set as it is, without okReply(), because the row already holds the complete answer.
    m_server.setReply(BatchSharePath, json(reply));
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    QVERIFY(m_tool->shareCloudFile(QStringLiteral("12,34,56"), nullptr));
    QTRY_COMPARE(m_server.requestsFor(BatchSharePath).size(), 1);
    // The ids go in the form body. They are decoded in full because the commas may be
    // percent-encoded on the way.
    QCOMPARE(m_server.requestsFor(BatchSharePath)
                     .first()
                     .form()
                     .queryItemValue("ids", QUrl::FullyDecoded),
             QStringLiteral("12,34,56"));
    QTRY_COMPARE(FileTransferManager::instance()->shareCount(), 0);
    QCoreApplication::processEvents();
    // Each shared file gives its own message, so two good entries to the one chat count as 2.
    QCOMPARE(summaries().size(), sent);
    // One box for the whole batch, however many files failed: the last row has two failures and
    // still expects a single text.
    QCOMPARE(m_boxes->texts(),
             box ? QStringList { QStringLiteral("Some of the files could not be shared") }
                 : QStringList());
    QCOMPARE(toasts(), toast ? QStringList { QStringLiteral("Shared") } : QStringList());
}

void tst_ShareCloud::noticeAttachmentRequest()
{
    // Fixes the engine's clock, so that the timeStamp in the query can be compared with an exact
    // value.
    OrvEngine::CoreEngine::instance()->setCurrentDateTime(
            QDateTime::fromSecsSinceEpoch(1700000123));
    m_server.setReply(NoticeSharePath, LocalHttpServer::okReply(json(fileResult("a"))));
    m_tool->shareClusterNoticAttachFile(42, nullptr, false, { Cid }, false, 0,
                                        QStringLiteral("a b&c.pdf"));
    QTRY_COMPARE(m_server.requestsFor(NoticeSharePath).size(), 1);
    const QUrlQuery query = m_server.requestsFor(NoticeSharePath).first().query;
    QCOMPARE(query.queryItemValue("UID"), QStringLiteral("100"));
    QCOMPARE(query.queryItemValue("timeStamp"), QStringLiteral("1700000123"));
    QCOMPARE(query.queryItemValue("originId"), QStringLiteral("42"));
    // The space and the & are the point of this name: unencoded, the & would end the value and the
    // server would read "a b".
    QCOMPARE(query.queryItemValue("fileName", QUrl::FullyDecoded), QStringLiteral("a b&c.pdf"));
    QCOMPARE(query.queryItemValue("appType"), QStringLiteral("1"));
    // The clock belongs to a singleton, so the fixed time must not stay for the tests that follow.
    OrvEngine::CoreEngine::instance()->setCurrentDateTime(QDateTime());
    QTRY_COMPARE(summaries().size(), 1);
}

// This share needs no request, since name and id come from the caller. Cid's message and the toast
// are there when the call returns; Eve's follows once her chat is made.
void tst_ShareCloud::questionPaperSentOnTheEngineThread()
{
    // The answer about Eve's chat arrives on another thread, which is the case that the
    // onEngineThread check below is for.
    ContactsEngine::instance()->setSingleClustersAnswer(Answer::FromOtherThread);
    m_answers->pick(
            { QStringLiteral("friends/friend:Cid"), QStringLiteral("school:North/staff:Eve") });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    QVERIFY(m_tool->shareQuestionsExamPaper(31, 1, QStringLiteral("Paper"), nullptr));
    QCOMPARE(summaries(), QStringList { QStringLiteral("sendCloudFileMsg [303_1] type=14") });
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
    QTRY_COMPARE(summaries().size(), 2);
    const SentChatMessage late = ChatEngine::instance()->sentMessages().last();
    QCOMPARE(summary(late), QStringLiteral("sendCloudFileMsg [206_1] type=14"));
    QVERIFY(late.onEngineThread);
    // Unlike a file's, this content has no fileSize; the id 31 and the name are the call's own
    // arguments.
    QCOMPARE(json(late.content), json(R"({"fileName":"Paper","shareId":"31","shareUid":"100"})"));
    QCOMPARE(json(late.extra).value(QLatin1String("transferState")).toInt(), 0x40000);
}

// An empty fileName means that the name is not checked, either because an image carries none or
// because nothing is sent.
void tst_ShareCloud::homeworkCloudFile_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("toast");

    QTest::newRow("a file gets a point without an extension")
            << LocalHttpServer::okReply({ { "shareId", 2 }, { "fileName", "report" } })
            << QStringLiteral("sendCloudFileMsg [303_1] type=6") << QStringLiteral("report.")
            << true;
    // The thumbnail is the one the caller passed, not an address on the server as for an image
    // shared with shareCloudFile().
    QTest::newRow("an image with the caller's thumbnail")
            << LocalHttpServer::okReply(
                       { { "shareId", 2 }, { "fileName", "a" }, { "fileExtension", "jpg" } })
            << QStringLiteral("sendCloudImageMsg [303_1] type=0 thumbnail=thumb.png") << QString()
            << true;
    QTest::newRow("refused") << LocalHttpServer::errorReply(4, QStringLiteral("no")) << QString()
                             << QString() << false;
}

void tst_ShareCloud::homeworkCloudFile()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, sent);
    QFETCH(QString, fileName);
    QFETCH(bool, toast);

    m_server.setReply(HomeworkInImPath, reply);
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    // Expected in the refused row only, since Qt Test fails a test whose announced message does
    // not come.
    if (!toast)
        QTest::ignoreMessage(QtInfoMsg, "networkError=0, errorNo=4, errorString=no");
    m_tool->shareHomeworkCloudFile(66, QStringLiteral("thumb.png"), nullptr, false);
    QTRY_COMPARE(m_server.requestsFor(HomeworkInImPath).size(), 1);
    // toString() gives an empty string for a JSON number, so this also checks that the id is sent
    // as text.
    QCOMPARE(m_server.requestsFor(HomeworkInImPath).first().json().value("fileId").toString(),
             QStringLiteral("66"));
    // A refusal shows no toast to wait for, so that row waits until the server and the HTTP client
    // are both idle before it checks that nothing was sent.
    if (toast)
        QTRY_COMPARE(toasts(), QStringList { QStringLiteral("Shared") });
    else
        QTRY_VERIFY(m_server.inFlight() == 0 && OrvTest::httpRequestsDone());
    QCoreApplication::processEvents();
    QCOMPARE(summaries(), sent.isEmpty() ? QStringList() : QStringList { sent });
    if (!fileName.isEmpty())
        QCOMPARE(json(ChatEngine::instance()->sentMessages().first().content)
                         .value(QLatin1String("fileName"))
                         .toString(),
                 fileName);
}

// The content and extra texts are complete already, so these shares ask the server for nothing and
// the first message can be checked right after the call.
void tst_ShareCloud::readyMadeCloudMessages()
{
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    m_answers->pick(
            { QStringLiteral("friends/friend:Cid"), QStringLiteral("school:North/staff:Eve") });
    m_tool->shareSharedCloudImage(5, QStringLiteral("{}"), QStringLiteral("{}"),
                                  QStringLiteral("t"), nullptr);
    QCOMPARE(summaries(),
             QStringList { QStringLiteral("sendCloudImageMsg [303_1] type=0 thumbnail=t") });
    QTRY_COMPARE(summaries().size(), 2);
    QCOMPARE(summaries().last(), QStringLiteral("sendCloudImageMsg [206_1] type=0 thumbnail=t"));
    // The image share shows no toast even after both messages, whereas the file share below shows
    // one.
    QVERIFY(toasts().isEmpty());

    ChatEngine::instance()->clearSentMessages();
    // With targets given no picker opens, so no answer is queued for it. This call also records
    // one tracking event.
    m_tool->shareSharedCloudFile(OrvEngine::ChatMsgTypeCloudFile, QStringLiteral("{}"),
                                 QStringLiteral("{}"), nullptr, true, { ClassOne }, 70, 2);
    QCOMPARE(summaries(), QStringList { QStringLiteral("sendCloudFileMsg [40123_0] type=6") });
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
    QCOMPARE(OrvTrack::instance()->recentEvents().size(), 1);
}

// Each row starts another kind of share with a window and without targets, so all of them go
// through the picker. The window is a parameter because it does not exist yet when the rows are
// built.
void tst_ShareCloud::windowClosedWhileTheMutedWarningIsOpen_data()
{
    QTest::addColumn<Share>("share");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("reply");

    const QJsonObject file = LocalHttpServer::okReply(json(fileResult(QStringLiteral("a"))));
    // One file in the batch, so the batch rows expect a single message like the rows with one
    // file.
    const QJsonObject batch = json(QStringLiteral(
            R"({"error_info": {"errno": 1, "error": ""}, "data": [{"errno": 1, "shareId": 1, "fileName": "a"}]})"));
    QTest::newRow("cloud file") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareCloudFile(8, window, false, 0);
    }) << UserSharePath << file;
    QTest::newRow("files by their ids") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareCloudFile(QStringLiteral("12,34"), window);
    }) << BatchSharePath << batch;
    QTest::newRow("organisation files") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareCloudFile(500, 3, QStringLiteral("12"), {}, false, window);
    }) << QStringLiteral("/cloudspace/api/organization/batch/shareFile")
                                        << batch;
    QTest::newRow("chat cloud file") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareImCloudFile(9, window);
    }) << ImSharePath << file;
    QTest::newRow("notice attachment") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareClusterNoticAttachFile(42, window, false, {}, false, 0, QStringLiteral("a.pdf"));
    }) << NoticeSharePath << file;
    QTest::newRow("homework") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareCloudHomework(5, window, false, 0);
    }) << UserSharePath << file;
    QTest::newRow("exam") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareCloudExam(12, 1, window);
    }) << ExamSharePath << file;
    QTest::newRow("new exam") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareNewCloudExam(12, 1, window, false, 0);
    }) << UserSharePath << file;
    // This request has its own reply, a plain result with no extension; the test looks only at the
    // target, not at the name.
    QTest::newRow("homework file in a chat") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareHomeworkCloudFile(66, QString(), window, false);
    }) << HomeworkInImPath << LocalHttpServer::okReply({ { "shareId", 2 }, { "fileName", "r" } });
}

// The sharing window closes while the user reads that a chat is muted:
// the other chat still gets the share, and its toast shows on its own.
void tst_ShareCloud::windowClosedWhileTheMutedWarningIsOpen()
{
    QFETCH(Share, share);
    QFETCH(QString, path);
    QFETCH(QJsonObject, reply);

    // Works on a copy of the school. The replaced text must match the school's JSON exactly,
    // spaces included; otherwise no chat is muted, no box opens and the check of "gone" fails.
    QByteArray school = PickerFixture::School;
    school.replace(R"("name": "Chess group")", R"("name": "Chess group", "muteAll": true)");
    // Replaces the tree that init() has built, so it must come before the share.
    PickerFixture::buildTree(school);
    m_server.setReply(path, reply);
    // Watched by its destroyed signal: a guard of the test's own would keep
    // what a late weak pointer reads of the deleted window looking sane.
    auto *window = new QWidget;
    window->show();
    bool gone = false;
    connect(window, &QObject::destroyed, this, [&gone] { gone = true; });
    // Deletes the window while the share call is still running below the box. All the code after
    // the box has to manage without it.
    m_boxes->setWhileOpen([window](OrvMessageBox *) { delete window; });
    // The muted group brings up the warning and gets nothing. Cid is the chat that must still be
    // served.
    m_answers->pick(
            { QStringLiteral("groups/cluster:Chess group"), QStringLiteral("friends/friend:Cid") });
    share(m_tool, window);
    // The window is deleted only from within the box, so this also proves that the warning opened
    // during the call.
    QVERIFY(gone);
    QCOMPARE(m_boxes->texts().size(), 1);
    QTRY_COMPARE(summaries().size(), 1);
    QVERIFY2(summaries().first().contains(QLatin1String("[303_1]")),
             qPrintable(summaries().first()));
    QTRY_COMPARE(m_toasts->toasts().size(), 1);
    // The toast cannot hang on the deleted window, so it must have been made without a parent.
    QVERIFY(!m_toasts->toasts().first().hadParent);
    // One request, so the share was neither given up nor started again after the window went.
    QCOMPARE(m_server.requestsFor(path).size(), 1);
}

// The moc output is included below because the class with Q_OBJECT is defined in this source and
// not in a header.
ORV_TEST_MAIN(tst_ShareCloud)
#include "tst_sharecloud.moc"
