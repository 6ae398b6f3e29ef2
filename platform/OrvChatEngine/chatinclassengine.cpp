/*
 * Downloads the files of classroom messages and writes the outcome back into each message.
 * downloadFile() hands the file id to the ChatFileStore, whose callbacks come back as
 * updateTransferProcess and updateTransferStatus.
 */
#include "chatinclassengine.h"

#include "chatmsg.h"

namespace OrvEngine {

QVariant ChatInClassMessage::decodeFromContent(const QString &key,
                                               const QVariant &defaultValue) const
{
    return decodeJsonMember(content, key, defaultValue);
}

QVariant ChatInClassMessage::decodeFromExtra(const QString &key, const QVariant &defaultValue) const
{
    return decodeJsonMember(extra, key, defaultValue);
}

void ChatInClassMessage::encodeToExtra(const QString &key, const QVariant &value)
{
    extra = encodeJsonMember(extra, key, value);
}

ChatInClassEngine *ChatInClassEngine::instance()
{
    static ChatInClassEngine engine;
    return &engine;
}

ChatInClassEngine::ChatInClassEngine()
    : m_files(new ChatFileStore(QStringLiteral("orv-classroom-chat-files"), this))
{
    // Lets the message pointer travel through queued signal connections.
    qRegisterMetaType<ChatInClassMessagePtr>("OrvEngine::ChatInClassMessagePtr");
}

// Content {"fileId":"a1"} gives a1. Bare content a1 is no JSON object, so the lookup falls back to
// the empty default and the content itself is returned.
QString ChatInClassEngine::fileIdOf(const ChatInClassMessage &msg)
{
    const QString fileId = msg.decodeFromContent(QStringLiteral("fileId"), QString()).toString();
    return fileId.isEmpty() ? msg.content : fileId;
}

void ChatInClassEngine::downloadFile(const ChatInClassMessagePtr &msg)
{
    if (!msg)
        return;
    // Both callbacks hold a copy of msg, which keeps the message alive until the transfer ends.
    m_files->download(
            fileIdOf(*msg),
            [this, msg](qint64 received, qint64 total) {
                Q_EMIT updateTransferProcess(msg, QString(), QString(), received, total);
            },
            [this, msg](bool ok) {
                const int state = msg->decodeFromExtra(QStringLiteral("transferState"), 0).toInt();
                // Stored before the signal goes out. The signal's number is 0 for either outcome,
                // so slots tell success from failure by transferState.
                msg->encodeToExtra(QStringLiteral("transferState"),
                                   ChatFileStore::stateAfterDownload(state, ok));
                Q_EMIT updateTransferStatus(msg, 0);
            });
}

bool ChatInClassEngine::isTransferring(const ChatInClassMessagePtr &msg) const
{
    return msg && m_files->isTransferring(fileIdOf(*msg));
}

} // namespace OrvEngine
