#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"

#include "share/sharetochattool.h"
#include "share/sharetochattool_p.h"

#include "chatengine.h"
#include "contactsengine.h"

#include <QScopeGuard>

#include <functional>
#include <memory>
#include <thread>

using OrvEngine::ChatEngine;
using OrvEngine::ContactsEngine;

namespace {

QStringList sends()
{
    QStringList lines;
    for (const OrvEngine::SentChatMessage &message : ChatEngine::instance()->sentMessages())
        lines << message.describe();
    return lines;
}

using Share = std::function<void(ShareToChatTool *)>;

} // namespace

Q_DECLARE_METATYPE(Share)

// The contacts engine may call back from a thread of its own once it has
// made the one-to-one chats of chart people; what is sent to them then must
// still be handed to the chat engine on its own thread.
class tst_ShareToChatToolThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newChatsServedOnTheEngineThread_data();
    void newChatsServedOnTheEngineThread();
    void workFromAnEngineThreadReachesABusyGuiThread();

private:
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<SharePickerAnswers> m_answers;
};

void tst_ShareToChatToolThreads::init()
{
    m_boxes = std::make_unique<MessageBoxWatcher>();
    PickerFixture::buildTree();
    ContactsEngine::instance()->setSingleClustersAnswer(
            ContactsEngine::SingleClustersAnswer::FromOtherThread);
    m_answers = std::make_unique<SharePickerAnswers>();
    ChatEngine::instance()->clearSentMessages();
}

void tst_ShareToChatToolThreads::cleanup()
{
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    m_boxes.reset();
}

void tst_ShareToChatToolThreads::newChatsServedOnTheEngineThread_data()
{
    QTest::addColumn<Share>("share");
    QTest::addColumn<QString>("sent");

    // Eve (206) of the North school's staff has no one-to-one chat with me.
    QTest::newRow("text") << Share([](ShareToChatTool *tool) {
        tool->shareText(QStringLiteral("hi"), nullptr);
    }) << QStringLiteral("sendTextMsg [206_1] content=\"hi\"");
    QTest::newRow("attachment") << Share([](ShareToChatTool *tool) {
        const QByteArray bytes("card");
        tool->shareAttachChatMsg(OrvEngine::ChatMsgTypeMicrolecture, quint64(bytes.size()),
                                 bytes.constData(), QStringLiteral("c"), QString(), nullptr);
    }) << QStringLiteral("sendAttachChatMsg [206_1] type=19 content=\"c\" attachment=4 bytes");
    QTest::newRow("local file, found by user id") << Share([](ShareToChatTool *tool) {
        tool->shareLocalFile(QStringLiteral("/tmp/a.pdf"), nullptr);
    }) << QStringLiteral("sendFileMsg [206_1] path=\"/tmp/a.pdf\"");
    QTest::newRow("forwarded messages") << Share([](ShareToChatTool *tool) {
        auto message = std::make_shared<OrvEngine::ChatMsg>();
        message->localID = 3;
        tool->shareMultiMessages({ message }, nullptr);
    }) << QStringLiteral("forwardChatMsgs [206_1] messages=[3]");
}

void tst_ShareToChatToolThreads::newChatsServedOnTheEngineThread()
{
    QFETCH(Share, share);
    QFETCH(QString, sent);

    m_answers->pick({ QStringLiteral("school:North/staff:Eve") });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    share(ShareToChatTool::instance());
    QVERIFY(sends().isEmpty());
    // Without an "off-thread" mark: handed over on the engine's thread.
    QTRY_COMPARE(sends(), QStringList { sent });
}

// The GUI thread, busy elsewhere, takes the work from its event queue
// without having slept on it: nothing but the hand-over orders what the
// engine's thread wrote before what the work reads, and under the thread
// sanitizer the hand-over must show that order itself.
void tst_ShareToChatToolThreads::workFromAnEngineThreadReachesABusyGuiThread()
{
    QObject context;
    std::atomic<bool> posted { false };
    std::vector<OrvEngine::ClusterID> seen;
    std::thread engine([&] {
        const std::vector<OrvEngine::ClusterID> ids { OrvEngine::ClusterID(
                206, OrvEngine::ClusterTypeUser) };
        ShareDetail::runLater(&context, [&seen, ids] { seen = ids; });
        posted.store(true, std::memory_order_relaxed);
    });
    const auto join = qScopeGuard([&] { engine.join(); });
    QVERIFY(OrvTest::waitBusily(posted));
    QCoreApplication::sendPostedEvents(&context, QEvent::MetaCall);
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen.front().id, quint64(206));
}

ORV_TEST_MAIN(tst_ShareToChatToolThreads)
#include "tst_sharetochattoolthreads.moc"
