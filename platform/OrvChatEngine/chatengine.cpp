/*
 * Keeps the recent chats in a list and turns file downloads of messages into signals.
 * downloadFile() takes the file id from the message's content and gives the ChatFileStore two
 * callbacks, one passing progress on, the other recording the outcome in the message before
 * announcing it.
 */
#include "chatengine.h"

#include "enginemetatypes.h"

#include <algorithm>

namespace OrvEngine {

ChatEngine *ChatEngine::instance()
{
    static ChatEngine engine;
    return &engine;
}

ChatEngine::ChatEngine()
    : m_files(new ChatFileStore(QStringLiteral("orv-chat-files"), this))
{
    registerEngineMetaTypes();
    // Queued connections look argument types up by name, so this matches the spelling used in the
    // signals.
    qRegisterMetaType<Sessions>("OrvEngine::Sessions");
}

void ChatEngine::setSession(const SessionPtr &session)
{
    if (!session)
        return;
    for (SessionPtr &known : m_sessions) {
        if (known->clusterID == session->clusterID) {
            // Replaced in place, so an updated chat keeps its position in the list.
            known = session;
            return;
        }
    }
    m_sessions.push_back(session);
}

void ChatEngine::removeSession(const ClusterID &clusterId)
{
    m_sessions.erase(
            std::remove_if(m_sessions.begin(), m_sessions.end(),
                           [&clusterId](const SessionPtr &s) { return s->clusterID == clusterId; }),
            m_sessions.end());
}

void ChatEngine::downloadFile(const ChatMsgPtr &msg, int kind)
{
    Q_UNUSED(kind)
    if (!msg)
        return;
    const QString fileId = msg->decodeFromContent(QStringLiteral("fileId"), QString()).toString();
    m_files->download(
            fileId,
            [this, msg](qint64 received, qint64 total) {
                Q_EMIT updateTransferProcess(msg, QString(), QString(), received, total);
            },
            [this, msg](bool ok) {
                // Read when the download ends, so a state changed meanwhile counts; written back
                // before the signal, so receivers already find the new one.
                const int state = msg->decodeFromExtra(QStringLiteral("transferState"), 0).toInt();
                msg->encodeToExtra(QStringLiteral("transferState"),
                                   ChatFileStore::stateAfterDownload(state, ok));
                Q_EMIT updateTransferStatus(msg, 0);
            });
}

bool ChatEngine::isTransferring(const ChatMsgPtr &msg) const
{
    return msg
            && m_files->isTransferring(
                    msg->decodeFromContent(QStringLiteral("fileId"), QString()).toString());
}

} // namespace OrvEngine
