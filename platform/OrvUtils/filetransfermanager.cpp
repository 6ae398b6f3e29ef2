/*
 * Fetches the downloads requested through FileTransferState's signal over one shared network
 * manager. The body stays in the reply until the transfer has ended and is then written in one go.
 * m_active holds the save path of each running reply, and downloadFinished reports the outcome.
 */
#include "filetransfermanager.h"

#include "filetransferstate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

FileTransferManager *FileTransferManager::instance()
{
    static FileTransferManager *manager = new FileTransferManager;
    return manager;
}

FileTransferManager::FileTransferManager()
{
    connect(FileTransferState::instance(), &FileTransferState::signalAddDownloadFile, this,
            [this](const QString &url, const QString &savePath) { download(url, savePath); });
}

void FileTransferManager::download(const QString &url, const QString &savePath)
{
    static QNetworkAccessManager *network = new QNetworkAccessManager(this);
    const QUrl address(url);
    // An address without a scheme, such as "host/a.png", counts as relative. This refusal is
    // emitted before download() returns.
    if (!address.isValid() || address.isRelative() || savePath.isEmpty()) {
        emit downloadFinished(url, savePath, false, QStringLiteral("bad address or path"));
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network->get(request);
    m_active.insert(reply, savePath);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // Taken out before any signal, so activeCount() no longer includes this transfer in a
        // slot.
        const QString path = m_active.take(reply);
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit downloadFinished(url, path, false, reply->errorString());
            return;
        }
        QSaveFile file(path);
        // Each step runs only if the one before it succeeded. An empty body writes 0 bytes and
        // still counts as a success.
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) >= 0
                && file.commit();
        emit downloadFinished(url, path, ok, ok ? QString() : file.errorString());
    });
}
