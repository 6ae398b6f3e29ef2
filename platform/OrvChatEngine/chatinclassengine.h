#pragma once

#include "chatfilestore.h"
#include "chatinclassmessage.h"

#include <QObject>

namespace OrvEngine {

// The chat engine of a running classroom: its files and their downloads,
// recalls and deletions. The host and the tests emit its signals as the
// classroom's server would.
class ChatInClassEngine : public QObject
{
    Q_OBJECT
public:
    static ChatInClassEngine *instance();

    ChatFileStore *fileStore() const { return m_files; }
    QString getFilePath(const QString &fileId) const { return m_files->filePath(fileId); }
    QString getImageFilePath(const QString &fileId) const { return m_files->thumbnailPath(fileId); }
    // As ChatEngine::downloadFile; the file id is the content's "fileId",
    // or the content itself in old messages.
    void downloadFile(const ChatInClassMessagePtr &msg);
    bool isTransferring(const ChatInClassMessagePtr &msg) const;

    static QString fileIdOf(const ChatInClassMessage &msg);

Q_SIGNALS:
    void updateTransferProcess(OrvEngine::ChatInClassMessagePtr msgPtr, QString speed,
                               QString remainingTime, qlonglong transferSize, qlonglong totalSize);
    void updateTransferStatus(OrvEngine::ChatInClassMessagePtr msg, int errorNo);
    void recallChatMsg(OrvEngine::ChatInClassMessagePtr msg, uint mainId, uint subId, quint64 uid);
    void deleteChatMsg(OrvEngine::ChatInClassMessagePtr msg, uint mainId, uint subId, quint64 uid);

private:
    ChatInClassEngine();

    ChatFileStore *m_files;
};

} // namespace OrvEngine
