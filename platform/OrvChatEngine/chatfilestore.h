#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Where the chat engines keep the files of chat messages on this machine,
// and how they fetch them: GET <server>/files/<file id>. Without a server
// a download is only noted, and whoever plays the engine (the host, a
// test) reports its progress through the engine's signals.
class ChatFileStore : public QObject
{
    Q_OBJECT
public:
    explicit ChatFileStore(const QString &folderName, QObject *parent = nullptr);

    // Every file and thumbnail lies under this folder (created on demand).
    void setDirectory(const QString &directory);
    QString directory() const { return m_directory; }
    void setServerUrl(const QUrl &url) { m_serverUrl = url; }
    QUrl serverUrl() const { return m_serverUrl; }

    // The engines make these paths by joining the id to the folder, as the
    // client's engines do: an id is taken as it comes.
    QString filePath(const QString &fileId) const;
    QString thumbnailPath(const QString &fileId) const;

    using Progress = std::function<void(qint64 received, qint64 total)>;
    using Done = std::function<void(bool ok)>;
    // Fetches the file to filePath. A second request for a file that is
    // on its way is only noted.
    void download(const QString &fileId, Progress progress, Done done);
    // A message's "transferState" once its download ended.
    static int stateAfterDownload(int state, bool ok);
    bool isTransferring(const QString &fileId) const { return m_running.contains(fileId); }
    // The ids asked for, oldest first, until clearRequests.
    QStringList requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    QString m_directory;
    QUrl m_serverUrl;
    QNetworkAccessManager *m_network = nullptr;
    QHash<QString, QNetworkReply *> m_running;
    QStringList m_requests;
};
