#pragma once

#include "chatfilestore.h"
#include "chatmsg.h"
#include "sentchatmessage.h"
#include "session.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <vector>

Q_DECLARE_METATYPE(OrvEngine::Sessions)

namespace OrvEngine {

// The chat engine: the list of recent chats, the files of messages, and
// the sending of messages into chats. An in-memory store here; the host
// and the tests fill it and emit its signals as new messages would.
class ChatEngine : public QObject
{
    Q_OBJECT
public:
    static ChatEngine *instance();

    // Every recent chat, newest first as the engine keeps them.
    Sessions allSessions() const { return m_sessions; }

    // Replaces the chat of the same cluster or adds it at the end.
    void setSession(const SessionPtr &session);
    void removeSession(const ClusterID &clusterId);
    void clear() { m_sessions.clear(); }

    // The files of chat messages: where they lie and how they are fetched.
    ChatFileStore *fileStore() const { return m_files; }
    // Where the file (the original of an image), or an image's thumbnail,
    // of this file id is or will be kept; the file need not exist.
    QString getFilePath(const QString &fileId) const { return m_files->filePath(fileId); }
    QString getImageFilePath(const QString &fileId) const { return m_files->thumbnailPath(fileId); }
    // Starts fetching the file of msg (its content's "fileId"); progress
    // and the outcome come back through updateTransferProcess and
    // updateTransferStatus, the outcome also in msg's extra
    // "transferState". kind is the client's download kind (0: the file).
    void downloadFile(const ChatMsgPtr &msg, int kind = 0);
    bool isTransferring(const ChatMsgPtr &msg) const;

    // Sending. Each operation hands one message (forwardChatMsgs: several)
    // to the engine and returns; nothing comes back to the caller. The
    // trailing numbers and texts are the engine's own options. The stand-in
    // delivers nothing: it records every call (sentMessages) and announces
    // it with chatMsgSent.
    void sendTextMsg(const ClusterID &target, const QString &text,
                     const std::vector<quint64> &atUserIds, int atAll, const QString &quoteText,
                     int quoteType);
    void sendCustomMsg(const ClusterID &target, ChatMsgType type, const QString &content,
                       const QString &extra, int option);
    void sendNoAttachChatMsg(ChatMsgType type, const ClusterID &target, const QString &content,
                             const QString &extra, const std::vector<quint64> &userIds, int option);
    void sendAttachChatMsg(ChatMsgType type, const ClusterID &target, quint64 size,
                           const char *data, const QString &content, const QString &extra,
                           int option);
    void sendImageMsg(const ClusterID &target, const QUrl &image, int option);
    void sendFileMsg(const ClusterID &target, qint64 fileId, const QString &path, int option,
                     int flags);
    void forwardChatMsgs(std::vector<ClusterID> targets, std::vector<ChatMsgPtr> messages);
    // Messages about a file already shared on the cloud disk: msgTime is
    // the share's time (seconds since the epoch).
    void sendCloudFileMsg(ChatMsgType type, const ClusterID &target, uint msgTime,
                          const QString &content, const QString &extra, const QString &thumbnail);
    void sendTimedChatMsg(ChatMsgType type, const ClusterID &target, uint msgTime,
                          const QString &content, const QString &extra, int option,
                          const QString &quoteText, int quoteType);
    void sendCloudImageMsg(std::vector<ClusterID> targets, uint msgTime, const QString &content,
                           const QString &extra, const QString &thumbnail);
    // Where the thumbnail of a shared cloud image is fetched from.
    QString getCloudImageThumbnail(const QJsonObject &shareResult) const;

    // The server requests that share a cloud resource, made by the engine
    // and run by FileTransferManager. engineFlag picks the course page's
    // request over the cloud disk's own.
    QUrlQuery makeCloudFileShareQuery(quint64 fileId, bool engineFlag, quint64 courseId) const;
    QString getCloudFileShareUrl(bool engineFlag) const;
    QUrlQuery makeCloudExamShareQuery(quint64 examId, int examKind) const;
    QString getCloudExamShareUrl() const;
    QUrlQuery makeImCloudFileShareQuery(quint64 fileId) const;
    QString getImCloudFileShareUrl() const;

    // Every message handed over since the last clearSentMessages, oldest
    // first. Safe from any thread.
    QList<SentChatMessage> sentMessages() const;
    void clearSentMessages();

Q_SIGNALS:
    void updateSessions(const OrvEngine::Sessions &sessions);
    void deleteSessions(const OrvEngine::Sessions &sessions);
    void addSessions(const OrvEngine::Sessions &sessions);

    void updateTransferProcess(OrvEngine::ChatMsgPtr msgPtr, QString speed, QString remainingTime,
                               qlonglong transferSize, qlonglong totalSize);
    // errorNo 0 when the transfer went as its state says.
    void updateTransferStatus(OrvEngine::ChatMsgPtr msg, int errorNo);
    // A message recalled by its sender, or blocked by the school.
    void undoChatMsg(OrvEngine::ChatMsgPtr msg);
    void shieldingChatMsg(OrvEngine::ChatMsgPtr msg);
    // Emitted on the calling thread right after a send was recorded.
    void chatMsgSent(const OrvEngine::SentChatMessage &message);

private:
    ChatEngine();
    void record(SentChatMessage message);

    Sessions m_sessions;
    mutable QMutex m_sentLock;
    QList<SentChatMessage> m_sent;
    ChatFileStore *m_files;
};

} // namespace OrvEngine
