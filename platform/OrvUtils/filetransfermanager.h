#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QNetworkReply;

// The client's transfer manager, as far as downloads go: every download
// asked for through FileTransferState is fetched and written to its local
// path (through a temporary file, so a failed transfer leaves nothing).
class FileTransferManager : public QObject
{
    Q_OBJECT
public:
    // Created with the first call; from then on it serves every request.
    static FileTransferManager *instance();

    int activeCount() const { return m_active.size(); }

Q_SIGNALS:
    void downloadFinished(const QString &url, const QString &savePath, bool ok,
                          const QString &error);

private:
    FileTransferManager();
    void download(const QString &url, const QString &savePath);

    QHash<QNetworkReply *, QString> m_active;
};
