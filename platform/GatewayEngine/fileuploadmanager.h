#pragma once

#include "cosuploadpathprefixpod.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QNetworkReply;

// Uploads files to the object storage of the client's server ("/cos/upload"
// under OrvHttpManager's base address). Callable from any thread; the
// uploads run on the GUI thread and their callbacks come from there, not
// from the thread that asked.
class FileUploadManager : public QObject
{
    Q_OBJECT
public:
    // (task id, the reply's data, network error, the server's error number,
    // error text). The result is the caller's business.
    using UploadCallback
            = std::function<bool(const QString &taskId, const QJsonObject &data, int networkError,
                                 int errorNo, const QString &errorString)>;

    static FileUploadManager *instance();

    // Starts the upload of one exam file. An empty task id is replaced by a
    // fresh one. The callback runs exactly once: with the server's answer,
    // or with QNetworkReply::OperationCanceledError after abortUpload.
    // False when the file cannot be read (the callback then reports that).
    bool requestUploadExamFile(QString &taskId, const QString &filePath,
                               const UploadCallback &callback,
                               const QSharedPointer<CosUploadPathPrefixPod> &prefix, int priority,
                               bool silent);
    // Stops the upload with that task id, on the GUI thread after anything
    // asked before it; an upload that has already ended is left alone.
    bool abortUpload(const QString &taskId, bool notify);

    // Uploads under way (GUI thread).
    int uploadCount() const { return m_uploads.size(); }

Q_SIGNALS:
    // Bytes of the task's file sent so far, of bytesTotal (GUI thread).
    void uploadProgress(QString taskId, qint64 bytesSent, qint64 bytesTotal);

private:
    FileUploadManager() = default;
    void startUpload(const QString &taskId, const QByteArray &content, const QString &fileName,
                     const UploadCallback &callback,
                     const QSharedPointer<CosUploadPathPrefixPod> &prefix);
    void abortOnGuiThread(const QString &taskId);

    QHash<QString, QPointer<QNetworkReply>> m_uploads;
};
