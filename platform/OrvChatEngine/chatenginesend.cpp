/*
 * Records outgoing chat messages and lets others read them back. Each send method copies its
 * arguments into a SentChatMessage and ends in record(), which notes the calling thread, appends
 * to m_sent and emits chatMsgSent. sentMessages() and clearSentMessages() take the same
 * m_sentLock, so the list may be read or emptied while another thread sends. describe() turns one
 * record into a line of text.
 */
#include "chatengine.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

namespace OrvEngine {

namespace {

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes have to be doubled before quotes are escaped. In the other order the backslash
    // put before a quote would itself be doubled, and the quote would end the text early. The
    // input a"b becomes "a\"b".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

// Fields still at their default are left out, and the order of the parts is fixed. A sendTextMsg
// of hi to 301_1 with users 5 and 6 reads: sendTextMsg [301_1] content="hi" users=[5 6].
QString SentChatMessage::describe() const
{
    QStringList ids;
    for (const ClusterID &target : targets)
        ids << target.toString();
    QStringList parts { operation, QStringLiteral("[%1]").arg(ids.join(QLatin1Char(' '))) };
    // Type 0 is both ChatMsgTypeText and the default, so a line without type= is either a text or
    // came from an operation that sets no type.
    if (type != 0)
        parts << QStringLiteral("type=%1").arg(type);
    if (!content.isEmpty())
        parts << QStringLiteral("content=") + quoted(content);
    if (!extra.isEmpty())
        parts << QStringLiteral("extra=") + quoted(extra);
    if (!attachment.isEmpty())
        parts << QStringLiteral("attachment=%1 bytes").arg(attachment.size());
    if (!path.isEmpty())
        parts << QStringLiteral("path=") + quoted(path);
    if (!userIds.empty()) {
        QStringList uids;
        for (quint64 uid : userIds)
            uids << QString::number(uid);
        parts << QStringLiteral("users=[%1]").arg(uids.join(QLatin1Char(' ')));
    }
    if (msgTime != 0)
        parts << QStringLiteral("time=%1").arg(msgTime);
    if (!thumbnail.isEmpty())
        parts << QStringLiteral("thumbnail=") + quoted(thumbnail);
    if (!messages.empty()) {
        QStringList sent;
        // Null entries are printed rather than skipped, so the count and positions match the list
        // that was passed.
        for (const ChatMsgPtr &message : messages)
            sent << (message ? QString::number(message->localID) : QStringLiteral("null"));
        parts << QStringLiteral("messages=[%1]").arg(sent.join(QLatin1Char(' ')));
    }
    if (!onEngineThread)
        parts << QStringLiteral("off-thread");
    return parts.join(QLatin1Char(' '));
}

void ChatEngine::sendTextMsg(const ClusterID &target, const QString &text,
                             const std::vector<quint64> &atUserIds, int atAll,
                             const QString &quoteText, int quoteType)
{
    Q_UNUSED(atAll)
    Q_UNUSED(quoteText)
    Q_UNUSED(quoteType)
    SentChatMessage message;
    // No type is set because the default 0 already equals ChatMsgTypeText.
    message.operation = QStringLiteral("sendTextMsg");
    message.targets = { target };
    message.content = text;
    message.userIds = atUserIds;
    record(std::move(message));
}

void ChatEngine::sendCustomMsg(const ClusterID &target, ChatMsgType type, const QString &content,
                               const QString &extra, int option)
{
    Q_UNUSED(option)
    SentChatMessage message;
    message.operation = QStringLiteral("sendCustomMsg");
    message.targets = { target };
    message.type = type;
    message.content = content;
    message.extra = extra;
    record(std::move(message));
}

void ChatEngine::sendNoAttachChatMsg(ChatMsgType type, const ClusterID &target,
                                     const QString &content, const QString &extra,
                                     const std::vector<quint64> &userIds, int option)
{
    Q_UNUSED(option)
    SentChatMessage message;
    message.operation = QStringLiteral("sendNoAttachChatMsg");
    message.targets = { target };
    message.type = type;
    message.content = content;
    message.extra = extra;
    message.userIds = userIds;
    record(std::move(message));
}

// Null data or size 0 leaves the attachment empty, and describe() then prints no attachment part.
// The message is recorded either way.
void ChatEngine::sendAttachChatMsg(ChatMsgType type, const ClusterID &target, quint64 size,
                                   const char *data, const QString &content, const QString &extra,
                                   int option)
{
    Q_UNUSED(option)
    SentChatMessage message;
    message.operation = QStringLiteral("sendAttachChatMsg");
    message.targets = { target };
    message.type = type;
    // The engine copies the bytes before it returns, as the real one does.
    if (data && size > 0)
        message.attachment = QByteArray(data, int(size));
    message.content = content;
    message.extra = extra;
    record(std::move(message));
}

void ChatEngine::sendImageMsg(const ClusterID &target, const QUrl &image, int option)
{
    Q_UNUSED(option)
    SentChatMessage message;
    message.operation = QStringLiteral("sendImageMsg");
    message.targets = { target };
    message.path = image.isLocalFile() ? image.toLocalFile() : image.toString();
    record(std::move(message));
}

void ChatEngine::sendFileMsg(const ClusterID &target, qint64 fileId, const QString &path,
                             int option, int flags)
{
    Q_UNUSED(fileId)
    Q_UNUSED(option)
    Q_UNUSED(flags)
    SentChatMessage message;
    message.operation = QStringLiteral("sendFileMsg");
    message.targets = { target };
    message.path = path;
    record(std::move(message));
}

// The record shares the ChatMsg objects with the caller instead of copying them, so a later change
// to one of them also shows in the record.
void ChatEngine::forwardChatMsgs(std::vector<ClusterID> targets, std::vector<ChatMsgPtr> messages)
{
    SentChatMessage message;
    message.operation = QStringLiteral("forwardChatMsgs");
    message.targets = std::move(targets);
    message.messages = std::move(messages);
    record(std::move(message));
}

// Returns a copy made under the lock, so the caller can walk through it while other threads go on
// sending.
QList<SentChatMessage> ChatEngine::sentMessages() const
{
    QMutexLocker locker(&m_sentLock);
    return m_sent;
}

void ChatEngine::clearSentMessages()
{
    QMutexLocker locker(&m_sentLock);
    m_sent.clear();
}

void ChatEngine::record(SentChatMessage message)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // With an application object the engine's thread is taken to be the application's thread.
    // Without one it is the thread this object belongs to.
    message.onEngineThread = QThread::currentThread() == (app ? app->thread() : thread());
    {
        QMutexLocker locker(&m_sentLock);
        m_sent.append(message);
    }
    // Emitted after the lock is released, because a directly connected slot may call
    // sentMessages() or clearSentMessages(), which lock m_sentLock again. The message is already
    // in the list by then.
    Q_EMIT chatMsgSent(message);
}

} // namespace OrvEngine
