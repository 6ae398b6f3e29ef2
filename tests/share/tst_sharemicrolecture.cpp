/*
 * Runs the sharing of micro-lecture cards and worker invitations end to end against a loopback web
 * server and a chat engine that records what is sent. A card test first scripts the picker's
 * answer and the server's replies, because both are used up while the share call runs, and then
 * reads ChatEngine::sentMessages(). The card of somebody who already has a chat is recorded by the
 * time the call returns; one that waits for a new chat or a server's answer needs the event loop,
 * hence the QTRY_ checks. init() and cleanup() renew the shared state around each data row.
 */
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"

#include "share/sharetochattool.h"

#include "chatengine.h"
#include "coreengine.h"
#include "orvhttpmanager.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using OrvEngine::ChatEngine;
using OrvEngine::SentChatMessage;

namespace {

// Covers of the web server, played by a loopback server on a thread of its
// own: the share waits for its cover on the GUI thread.
const QString CoverPath = QStringLiteral("/covers/wide.png");
const QString InvitePath = QStringLiteral("/api/microlecture.api.php");

// Encodes a picture of one flat colour in memory. The tests compare the sizes of thumbnails, not
// their pixels, so the colour is of no importance.
QByteArray png(QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

CannedReply picture(QSize size)
{
    CannedReply reply;
    reply.contentType = "image/png";
    reply.body = png(size);
    return reply;
}

// Text that is no JSON object gives an empty object, so a malformed card fails the comparison with
// the expected members.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The attached thumbnail's size; an invalid size without one.
QSize thumbnailSize(const SentChatMessage &message)
{
    // An empty attachment decodes to a null image, which is how a card without a cover becomes the
    // QSize() that the data rows expect.
    const QImage thumbnail = QImage::fromData(message.attachment, "JPG");
    return thumbnail.isNull() ? QSize() : thumbnail.size();
}

} // namespace

// Needed to carry a CannedReply through a test data column and QFETCH.
Q_DECLARE_METATYPE(CannedReply)

class tst_ShareMicrolecture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void card_data();
    void card();
    void localCover_data();
    void localCover();
    void remoteCover_data();
    void remoteCover();
    void stalledCoverIsBounded();
    void cancelledWhileTheCoverComes();
    void workerInvitation_data();
    void workerInvitation();

private:
    void share(const QUrl &cover, bool isCollection = true);

    LocalHttpServer m_server;
    QTemporaryDir m_files;
    QString m_localPicture;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<SharePickerAnswers> m_answers;
};

void tst_ShareMicrolecture::initTestCase()
{
    QVERIFY(m_server.startInThread());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    QVERIFY(m_files.isValid());
    ChatEngine::instance()->fileStore()->setDirectory(m_files.path());
    // A real picture of 64 by 64: if the redirect to it were followed, remoteCover() would see
    // that size where it expects no thumbnail. The data functions run after initTestCase(), so
    // remoteCover_data() can read the path.
    m_localPicture = m_files.filePath(QStringLiteral("private.png"));
    QVERIFY(QImage::fromData(png(QSize(64, 64))).save(m_localPicture));
}

void tst_ShareMicrolecture::init()
{
    m_boxes = std::make_unique<MessageBoxWatcher>();
    PickerFixture::buildTree();
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());
    m_server.clearReplies();
    m_server.clearRequests();
    m_answers = std::make_unique<SharePickerAnswers>();
    ChatEngine::instance()->clearSentMessages();
    // The limit is static and outlives a test; stalledCoverIsBounded() shortens it, so each test
    // starts from 15 seconds again.
    ShareToChatTool::setCoverTransferTimeout(15000);
}

void tst_ShareMicrolecture::cleanup()
{
    // An answer left over means that a picker the test counted on never opened.
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    m_server.dropHung();
    m_boxes.reset();
}

void tst_ShareMicrolecture::share(const QUrl &cover, bool isCollection)
{
    // The collection id is 2^53 + 1, the first whole number a double cannot hold: as a JSON number
    // it would be read back as 9007199254740992. The quotes in the title have to survive the JSON
    // escaping.
    ShareToChatTool::instance()->onShareMicrolecture(cover, isCollection, 9007199254740993ull, 42,
                                                     QStringLiteral("Fractions \"1/2\""), 205,
                                                     nullptr);
}

void tst_ShareMicrolecture::card_data()
{
    QTest::addColumn<bool>("isCollection");
    QTest::newRow("a collection") << true;
    QTest::newRow("one micro-lecture") << false;
}

void tst_ShareMicrolecture::card()
{
    QFETCH(bool, isCollection);
    // Cid has a chat (303) and gets the card within the call. Eve is picked as a school person
    // without one, so her card has to wait.
    m_answers->pick(
            { QStringLiteral("friends/friend:Cid"), QStringLiteral("school:North/staff:Eve") });
    // Expected before the call that logs it; QTest also fails the test if the message does not
    // come, which proves that a chat was asked for.
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    share(QUrl(), isCollection);
    QCOMPARE(ChatEngine::instance()->sentMessages().size(), 1);
    // Eve's card goes once her chat is made, found by her user id.
    QTRY_COMPARE(ChatEngine::instance()->sentMessages().size(), 2);
    const auto sent = ChatEngine::instance()->sentMessages();
    QCOMPARE(sent.at(0).targets.front().toString(), QStringLiteral("303_1"));
    QCOMPARE(sent.at(1).targets.front().toString(), QStringLiteral("206_1"));
    for (const SentChatMessage &card : sent) {
        QCOMPARE(card.operation, QStringLiteral("sendAttachChatMsg"));
        QCOMPARE(card.type, int(OrvEngine::ChatMsgTypeMicrolecture));
        // No cover: nothing attached.
        QVERIFY(card.attachment.isEmpty());
        // Every id a decimal text, so no reader rounds one.
        QCOMPARE(json(card.content),
                 QJsonObject({ { "collectionId", "9007199254740993" },
                               { "title", "Fractions \"1/2\"" },
                               { "lectureId", "42" },
                               { "authorUid", "205" },
                               { "isCollection", isCollection ? "1" : "0" } }));
        // The uuid differs from run to run, so the test checks its presence here and its sameness
        // across the cards below.
        QCOMPARE(json(card.extra).keys(), QStringList { QStringLiteral("uuid") });
    }
    // One share makes one uuid: both cards carry the same, though they are sent at different
    // times.
    QCOMPARE(json(sent.at(0).extra), json(sent.at(1).extra));
}

void tst_ShareMicrolecture::localCover_data()
{
    QTest::addColumn<QSize>("cover");
    QTest::addColumn<QSize>("thumbnail");

    // The bound is 320 by 180 with the proportions kept. Here the width decides: 640 to 320 is a
    // half, so 200 becomes 100.
    QTest::newRow("wide, shrunk to the bound") << QSize(640, 200) << QSize(320, 100);
    // Here the height decides: 360 to 180 is a half, so 100 becomes 50.
    QTest::newRow("tall, shrunk to the bound") << QSize(100, 360) << QSize(50, 180);
    QTest::newRow("within the bound, unscaled") << QSize(320, 180) << QSize(320, 180);
}

void tst_ShareMicrolecture::localCover()
{
    QFETCH(QSize, cover);
    QFETCH(QSize, thumbnail);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cover.png"));
    QVERIFY(QImage::fromData(png(cover)).save(path));
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    share(QUrl::fromLocalFile(path));
    QCOMPARE(ChatEngine::instance()->sentMessages().size(), 1);
    QCOMPARE(thumbnailSize(ChatEngine::instance()->sentMessages().first()), thumbnail);
    // A file URL is read from disk without a detour through the web server.
    QVERIFY(m_server.requests().isEmpty());
}

void tst_ShareMicrolecture::remoteCover_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<int>("requests");

    QTest::newRow("direct") << CoverPath << picture(QSize(640, 200)) << QSize(320, 100) << 1;
    // Relative to /covers/moved the target is /covers/wide.png, which remoteCover() has
    // registered. The two requests are the redirect and the picture.
    QTest::newRow("a relative redirect is the server's own")
            << QStringLiteral("/covers/moved") << LocalHttpServer::redirect("wide.png")
            << QSize(320, 100) << 2;
    QTest::newRow("an absolute redirect")
            << QStringLiteral("/covers/moved") << LocalHttpServer::redirect("/covers/wide.png")
            << QSize(320, 100) << 2;
    // A picture on this computer, which the redirect must not reach.
    QTest::newRow("a redirect to a local file is refused")
            << QStringLiteral("/covers/moved")
            << LocalHttpServer::redirect(QUrl::fromLocalFile(m_localPicture).toEncoded()) << QSize()
            << 1;
    // The first redirect is followed and answered by a second one, which is not: two requests and
    // a card without a thumbnail.
    QTest::newRow("one redirect only") << QStringLiteral("/covers/loop")
                                       << LocalHttpServer::redirect("/covers/loop") << QSize() << 2;
    // The empty reply takes the place of the picture at CoverPath, and the card goes without a
    // thumbnail.
    QTest::newRow("not a picture") << CoverPath << CannedReply() << QSize() << 1;
}

void tst_ShareMicrolecture::remoteCover()
{
    QFETCH(QString, path);
    QFETCH(CannedReply, reply);
    QFETCH(QSize, thumbnail);
    QFETCH(int, requests);

    // The picture that redirects lead to comes first, so that a row whose own path is CoverPath
    // can replace it with the next call.
    m_server.setReply(CoverPath, picture(QSize(640, 200)));
    m_server.setReply(path, reply);
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    // The page gives the cover's path below the web server's address.
    share(QUrl(path));
    QCOMPARE(ChatEngine::instance()->sentMessages().size(), 1);
    QCOMPARE(thumbnailSize(ChatEngine::instance()->sentMessages().first()), thumbnail);
    QCOMPARE(m_server.requests().size(), requests);
}

void tst_ShareMicrolecture::stalledCoverIsBounded()
{
    CannedReply hang;
    hang.fate = CannedReply::Hang;
    m_server.setReply(CoverPath, hang);
    // Set after init() has put the long limit back, and before the share that uses it.
    ShareToChatTool::setCoverTransferTimeout(200);
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    QElapsedTimer waited;
    waited.start();
    share(QUrl(CoverPath));
    // The card still goes, without a cover, once the transfer gave up.
    QCOMPARE(ChatEngine::instance()->sentMessages().size(), 1);
    QVERIFY(ChatEngine::instance()->sentMessages().first().attachment.isEmpty());
    // Far above the 200 ms set here but below the 15 seconds of init(), so a share that ignored
    // the shorter limit would fail.
    QVERIFY(waited.elapsed() < 10000);
}

void tst_ShareMicrolecture::cancelledWhileTheCoverComes()
{
    // The cover takes 300 ms, so the picker is cancelled in a share whose cover is still on its
    // way. No card may follow once it arrives.
    m_server.setReply(CoverPath, LocalHttpServer::delayed({}, 300));
    m_answers->cancel();
    share(QUrl(CoverPath));
    QVERIFY(ChatEngine::instance()->sentMessages().isEmpty());
}

void tst_ShareMicrolecture::workerInvitation_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QStringList>("sentTo");

    // Ann (201) and Cid (203) have chats with me; Eve (206) has none.
    QTest::newRow("accepted") << LocalHttpServer::okReply()
                              << QStringList { QStringLiteral("301_1"), QStringLiteral("303_1") };
    // The server's refusal has to keep the cards back, so the list of targets is empty;
    // workerInvitation() takes that as the sign of this row.
    QTest::newRow("refused") << LocalHttpServer::errorReply(2, QStringLiteral("not the owner"))
                             << QStringList();
}

void tst_ShareMicrolecture::workerInvitation()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QStringList, sentTo);

    m_server.setReply(InvitePath, reply);
    if (sentTo.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, "networkError=0, errorNo=2, errorString=not the owner");
    QPixmap cover(640, 200);
    cover.fill(Qt::blue);
    // The ids go in twice: the text is what the server receives, the list decides who gets a card.
    // With 201, 206 and 203 the cards go to chats 301 and 303, in that order, and Eve is passed
    // over without a chat being made for her.
    ShareToChatTool::instance()->shareInviteMicrolecture(
            cover, 77, QStringLiteral("Algebra"), { 201, 206, 203 }, QStringLiteral("201,206,203"));
    QTRY_COMPARE(m_server.requestsFor(InvitePath).size(), 1);
    const RecordedRequest request = m_server.requestsFor(InvitePath).first();
    QCOMPARE(request.query.queryItemValue(QStringLiteral("action")),
             QStringLiteral("inviteWorker"));
    QCOMPARE(request.json(),
             QJsonObject({ { "UID", "100" },
                           { "collectionId", "77" },
                           { "inviteUids", "201,206,203" } }));
    if (sentTo.isEmpty()) {
        // Nothing sent is no event to wait for. The test waits until the refusal has been handled
        // and then runs the event loop once more, so that a card sent by mistake would be in the
        // list.
        QTRY_VERIFY(m_server.inFlight() == 0 && OrvTest::httpRequestsDone());
        QCoreApplication::processEvents();
    } else {
        QTRY_COMPARE(ChatEngine::instance()->sentMessages().size(), sentTo.size());
    }
    QStringList targets;
    for (const SentChatMessage &card : ChatEngine::instance()->sentMessages()) {
        targets << card.targets.front().toString();
        QCOMPARE(card.type, int(OrvEngine::ChatMsgTypeMicrolectureInvitation));
        // The pixmap of 640 by 200 is held to the same bound as the cover of a shared card.
        QCOMPARE(thumbnailSize(card), QSize(320, 100));
        QCOMPARE(json(card.content),
                 QJsonObject({ { "collectionId", "77" }, { "title", "Algebra" } }));
    }
    QCOMPARE(targets, sentTo);
}

ORV_TEST_MAIN(tst_ShareMicrolecture)
#include "tst_sharemicrolecture.moc"
