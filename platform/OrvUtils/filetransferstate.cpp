/*
 * Carries download requests and their progress by signals, matched by uuid. When serving is on,
 * each request gets its own FileDownloader, whose signals become a percentage and a final
 * Completed or Failed.
 */
#include "filetransferstate.h"

#include "filedownloader.h"

FileTransferState *FileTransferState::instance()
{
    static FileTransferState state;
    return &state;
}

FileTransferState::FileTransferState()
{
    qRegisterMetaType<FileTransferState::TransferState>("FileTransferState::TransferState");
    connect(this, &FileTransferState::signalAddDownloadFile, this,
            [this](QString url, QString savePath, QString uuid) {
                // Read for each request, so switching serving on or off leaves running downloads
                // alone.
                if (m_serves)
                    serve(url, savePath, uuid);
            });
}

void FileTransferState::serve(const QString &url, const QString &savePath, const QString &uuid)
{
    auto *downloader = new FileDownloader(this);
    downloader->setTargetUrl(QUrl(url));
    downloader->setFileLocation(savePath);
    Q_EMIT signalUpdateTransferState(uuid, Transferring);
    // FileDownloader's total is never below the bytes received, so the percentage stays within
    // 100: 300 of 1200 bytes give 25.
    connect(downloader, &FileDownloader::progress, this, [this, uuid](qint64 got, qint64 total) {
        if (total > 0)
            Q_EMIT signalUpdateTransferProgress(uuid, int(got * 100 / total));
    });
    connect(downloader, &FileDownloader::finished, this, [this, uuid, downloader] {
        Q_EMIT signalUpdateTransferProgress(uuid, 100);
        Q_EMIT signalUpdateTransferState(uuid, Completed);
        // Deleted later, because the downloader is still emitting this signal.
        downloader->deleteLater();
    });
    connect(downloader, &FileDownloader::error, this, [this, uuid, downloader] {
        Q_EMIT signalUpdateTransferState(uuid, Failed);
        downloader->deleteLater();
    });
    downloader->download();
}
