#pragma once

#include "filetransferstatus.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

class QNetworkReply;

// The client's transfer manager: every download asked for through
// FileTransferState is fetched and written to its local path (through a
// temporary file, so a failed transfer leaves nothing), and cloud files
// are shared on the server as tasks whose outcome comes by signal.
class FileTransferManager : public QObject
{
    Q_OBJECT
public:
    // Created with the first call; from then on it serves every request.
    static FileTransferManager *instance();

    int activeCount() const { return m_active.size(); }

    // Starts sharing one cloud resource: a POST to url with query. Returns 0
    // and fills taskId when started; else an error code: 1 the address is
    // no web address, 2 as many shares as allowed are running already.
    // updateStatus reports the outcome.
    int share(const QUrl &url, const QUrlQuery &query, QString &taskId);
    // Starts sharing several files ("12,34") of the user's cloud disk, or
    // of an organisation's; updateBatchShareStatus reports the outcome.
    void batchShare(const QString &ids, QString &taskId);
    void batchShare(quint64 sid, quint64 orgDiskId, const QString &ids, QString &taskId);
    void setMaxShares(int maxShares) { m_maxShares = maxShares; }
    int shareCount() const { return m_shares.size(); }

Q_SIGNALS:
    void downloadFinished(const QString &url, const QString &savePath, bool ok,
                          const QString &error);
    // FileTransferStatusShareSucceeded with the share result as jsonData,
    // or FileTransferStatusShareFailed with the errors.
    void updateStatus(QString taskId, FileTransferStatus transferStatus, QJsonObject jsonData,
                      int networkError, int errorNo);
    // jsonData holds "data": one result per file, each with its "errno".
    void updateBatchShareStatus(QString taskId, QJsonObject jsonData, int networkError,
                                int errorNo);

private:
    FileTransferManager();
    void download(const QString &url, const QString &savePath);

    void postShare(const QString &taskId, const QUrl &url, const QVariantMap &params, bool batch);

    QHash<QNetworkReply *, QString> m_active;
    QSet<QString> m_shares;
    int m_maxShares = 16;
};

Q_DECLARE_METATYPE(FileTransferStatus)
