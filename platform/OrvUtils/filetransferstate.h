#pragma once

#include <QObject>
#include <QString>

// The client's book of file transfers: windows ask it for a download and
// hear, by the uuid they gave, how far it got.
class FileTransferState : public QObject
{
    Q_OBJECT
public:
    // Stored with the client's transfer list, so values never change.
    enum TransferState {
        Waiting = 0,
        Transferring = 1,
        Paused = 2,
        Completed = 3,
        Failed = 4,
        Cancelled = 5,
    };
    Q_ENUM(TransferState)

    static FileTransferState *instance();

    // With downloads served, the book itself fetches what signalAddDownloadFile
    // asks for and reports on it, as the client's transfer service does;
    // otherwise (the default) whoever plays that service reports.
    void setServesDownloads(bool serve) { m_serves = serve; }
    bool servesDownloads() const { return m_serves; }

Q_SIGNALS:
    // Emitted by a window to have url downloaded to savePath; kind and the
    // two texts are the transfer list's own (0 and empty for a plain file).
    void signalAddDownloadFile(QString url, QString savePath, QString uuid, int kind,
                               QString source, QString extra);
    // progress in percent.
    void signalUpdateTransferProgress(QString uuid, int progress);
    void signalUpdateTransferState(QString uuid, FileTransferState::TransferState state);

private:
    FileTransferState();
    void serve(const QString &url, const QString &savePath, const QString &uuid);

    bool m_serves = false;
};
