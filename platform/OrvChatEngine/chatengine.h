#pragma once

#include "chatfilestore.h"
#include "chatmsg.h"
#include "session.h"

#include <QObject>

Q_DECLARE_METATYPE(OrvEngine::Sessions)

namespace OrvEngine {

// The chat engine's list of recent chats. An in-memory store here; the
// host and the tests fill it and emit its signals as new messages would.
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

private:
    ChatEngine();

    Sessions m_sessions;
    ChatFileStore *m_files;
};

} // namespace OrvEngine
