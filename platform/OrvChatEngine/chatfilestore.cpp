/*
 * Fetches chat files over HTTP into a local folder, with at most one transfer per file id at a
 * time. download() notes the id and starts a GET whose bytes gather in memory. When the reply
 * finishes, the file is written in one go and done is called. The server address must be set
 * first.
 */
#include "chatfilestore.h"

#include "filetransferstatus.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

ChatFileStore::ChatFileStore(const QString &folderName, QObject *parent)
    : QObject(parent)
    , m_directory(QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QLatin1Char('/')
                  + folderName)
{ }

void ChatFileStore::setDirectory(const QString &directory)
{
    m_directory = directory;
}

QString ChatFileStore::filePath(const QString &fileId) const
{
    return QDir(m_directory + QStringLiteral("/files")).filePath(fileId);
}

QString ChatFileStore::thumbnailPath(const QString &fileId) const
{
    return QDir(m_directory + QStringLiteral("/thumbs")).filePath(fileId);
}

void ChatFileStore::download(const QString &fileId, Progress progress, Done done)
{
    m_requests << fileId;
    // On this early return neither progress nor done is called, so a caller must not wait for
    // them.
    if (!m_serverUrl.isValid() || fileId.isEmpty() || m_running.contains(fileId))
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);

    QUrl url = m_serverUrl;
    url.setPath(url.path() + QStringLiteral("/files/") + fileId);
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    m_running.insert(fileId, reply);
    // Reported as data arrives: the reply's own progress signal is
    // throttled, and a chat image is often fetched in a fraction of it.
    auto received = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, this, [reply, received, progress] {
        received->append(reply->readAll());
        if (progress) {
            // Without a Content-Length header this is 0, which tells the callback that the total
            // is unknown.
            const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            progress(received->size(), qMax<qint64>(total, 0));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, fileId, done, received] {
        reply->deleteLater();
        // Removed before done runs, so that done can request the same file again and
        // isTransferring() already answers false.
        m_running.remove(fileId);
        bool ok = reply->error() == QNetworkReply::NoError;
        if (ok) {
            // Worked out only now, so a setDirectory() during the transfer decides where the file
            // lands.
            const QString path = filePath(fileId);
            QDir().mkpath(QFileInfo(path).absolutePath());
            // QSaveFile replaces the target only on commit(), so a failed write leaves an earlier
            // file as it was.
            QSaveFile file(path);
            ok = file.open(QIODevice::WriteOnly) && file.write(*received + reply->readAll()) >= 0
                    && file.commit();
        }
        if (done)
            done(ok);
    });
}

int ChatFileStore::stateAfterDownload(int state, bool ok)
{
    // Clears both outcome bits first, so a retry that succeeds doesn't keep the failed bit. Other
    // bits stay.
    state &= ~(FileTransferStatusDownloadFinished | FileTransferStatusDownloadFailed);
    return state | (ok ? FileTransferStatusDownloadFinished : FileTransferStatusDownloadFailed);
}
