/*
 * Reads a file on the asking thread and posts its bytes to the server from the GUI thread. A
 * request passes through onGuiThread to startUpload, which keeps the network reply in m_uploads
 * under its task id until the reply finishes. Aborting looks the reply up there and lets the same
 * finished handler report the end. The table has no lock, so it must be touched on the GUI thread
 * only.
 */
#include "fileuploadmanager.h"

#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvutilsthread.h"
#include "orvutilsui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcUpload, "orv.gateway.upload")

namespace {

// On the context's own thread the call runs at once, before this returns; from another thread it
// is queued. A caller on the GUI thread can therefore get its callback while still inside
// requestUploadExamFile.
void onGuiThread(QObject *context, std::function<void()> call)
{
    if (QThread::currentThread() == context->thread())
        call();
    else
        OrvUtils::invokeQueued(context, std::move(call));
}

} // namespace

FileUploadManager *FileUploadManager::instance()
{
    static FileUploadManager *manager = [] {
        auto *created = new FileUploadManager;
        // Made on whichever thread asks first; it belongs to the GUI thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return manager;
}

bool FileUploadManager::requestUploadExamFile(QString &taskId, const QString &filePath,
                                              const UploadCallback &callback,
                                              const QSharedPointer<CosUploadPathPrefixPod> &prefix,
                                              int priority, bool silent)
{
    Q_UNUSED(priority)
    Q_UNUSED(silent)
    if (taskId.isEmpty())
        taskId = OrvUtils::createUuid();
    // The lambdas hold this copy, because taskId refers to a variable of the caller that may be
    // gone when they run.
    const QString id = taskId;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString error
                = QStringLiteral("cannot read %1: %2").arg(filePath, file.errorString());
        // A file that cannot be opened is reported with network error 0 and error number -1, so
        // the callback has to look at both numbers.
        onGuiThread(this, [id, callback, error] {
            if (callback)
                callback(id, QJsonObject(), 0, -1, error);
        });
        return false;
    }
    // The whole file is in memory before the method returns, so a later change to the file does
    // not reach the upload.
    const QByteArray content = file.readAll();
    const QString fileName = QFileInfo(filePath).fileName();
    onGuiThread(this, [this, id, content, fileName, callback, prefix] {
        startUpload(id, content, fileName, callback, prefix);
    });
    return true;
}

bool FileUploadManager::abortUpload(const QString &taskId, bool notify)
{
    Q_UNUSED(notify)
    onGuiThread(this, [this, taskId] { abortOnGuiThread(taskId); });
    // True says only that the request was passed on; it is also returned for an unknown task id.
    return true;
}

void FileUploadManager::startUpload(const QString &taskId, const QByteArray &content,
                                    const QString &fileName, const UploadCallback &callback,
                                    const QSharedPointer<CosUploadPathPrefixPod> &prefix)
{
    QUrl url = OrvHttpManager::urlForPath(QStringLiteral("/cos/upload"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("taskId"), taskId);
    // The name is encoded beforehand because QUrlQuery leaves a plus sign as it is, and servers
    // often read that as a space: "a+b.pdf" is sent as "a%2Bb.pdf".
    query.addQueryItem(QStringLiteral("name"),
                       QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
    if (prefix) {
        query.addQueryItem(QStringLiteral("prefix"), prefix->prefix);
        query.addQueryItem(QStringLiteral("tokenFlag"), QString::number(prefix->tokenFlag));
    }
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = OrvHttpManager::networkManager()->post(request, content);
    m_uploads.insert(taskId, reply);
    connect(reply, &QNetworkReply::uploadProgress, this, [this, taskId](qint64 sent, qint64 total) {
        emit uploadProgress(taskId, sent, total);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, taskId, callback] {
        // The reply is still emitting its signal here, so it must not be deleted directly.
        reply->deleteLater();
        // Removed before the callback runs, so uploadCount no longer includes this upload when the
        // callback asks.
        m_uploads.remove(taskId);
        auto pod = QSharedPointer<ResponsePod>::create();
        pod->networkError = reply->error();
        if (reply->error() != QNetworkReply::NoError)
            pod->networkErrorString = reply->errorString();
        // An aborted reply may be closed already, and reading a closed device only gives a
        // warning; an empty body is parsed instead.
        OrvHttpManager::parseBody(*pod, reply->isOpen() ? reply->readAll() : QByteArray());
        const auto errors = OrvHttpResponseParser::errors(pod);
        if (!errors.isSuccess()) {
            qCInfo(lcUpload).noquote()
                    << QStringLiteral("upload %1 failed: networkError=%2, errorNo=%3")
                               .arg(taskId)
                               .arg(errors.networkError)
                               .arg(errors.errorNo);
        }
        if (callback)
            callback(taskId, pod->data, errors.networkError, errors.errorNo, errors.errorString);
    });
}

void FileUploadManager::abortOnGuiThread(const QString &taskId)
{
    const QPointer<QNetworkReply> reply = m_uploads.value(taskId);
    // Aborting makes the reply emit finished, so the handler in startUpload clears the entry and
    // runs the callback. An unknown or ended task gives a null pointer and nothing happens.
    if (reply)
        reply->abort();
}
