/*
 * Sends the client's POST requests and turns each HTTP reply into a ResponsePod. The JSON and form
 * variants encode their parameters, build the address from the shared base URL and end in post,
 * which moves the work to the GUI thread when called from another one. There a single network
 * manager sends the body, and when the reply finishes the pod is filled and handed to the
 * callback. The base URL is the state shared between threads and sits behind a mutex. It is read
 * when an address is built, so a later setBaseUrl leaves requests already addressed as they are.
 */
#include "orvhttpmanager.h"

#include "orvutilsthread.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

Q_LOGGING_CATEGORY(lcHttp, "orv.http")

namespace {

// Requests are built on whichever thread asks for them, so the address is
// read and written under a lock.
QMutex g_baseUrlMutex;
// Hands out a reference to shared state, so callers hold g_baseUrlMutex for as long as they use
// it.
QUrl &storedBaseUrl()
{
    static QUrl url(QStringLiteral("http://127.0.0.1:1"));
    return url;
}

// Runs on the GUI thread, where the network manager lives.
void sendOnGuiThread(const QUrl &url, const QByteArray &contentType, const QByteArray &body,
                     const ResponseCallback &callback,
                     const QSharedPointer<CommonPostParamPod> &pod,
                     const ProgressCallback &progress)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = OrvHttpManager::networkManager()->post(request, body);
    if (progress) {
        // With the reply as context object, this connection and its copy of progress end together
        // with the reply.
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [progress](qint64 done, qint64 total) { progress(done, total); });
    }
    const QString path = url.path();
    // The lambda holds its own copies of callback and pod, since the caller's may be gone long
    // before the reply finishes.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, path, callback, pod]() {
        // Deletion waits until control is back in the event loop, so the reply can still be read
        // below.
        reply->deleteLater();
        auto result = QSharedPointer<ResponsePod>::create();
        result->path = path;
        result->param = pod;
        // Stays 0 when no HTTP response arrived, for example on a refused connection: the
        // attribute is then an invalid variant.
        result->httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result->networkError = reply->error();
        if (reply->error() != QNetworkReply::NoError)
            result->networkErrorString = reply->errorString();
        // An aborted reply is already closed and cannot be read, so it is parsed as an empty body.
        // networkError has to be set before this call, because parseBody looks at it.
        OrvHttpManager::parseBody(*result, reply->isOpen() ? reply->readAll() : QByteArray());
        if (!result->isSuccess()) {
            qCWarning(lcHttp).noquote()
                    << QStringLiteral("path=%1, networkError=%2, errorNo=%3, errorString=%4")
                               .arg(path)
                               .arg(result->networkError)
                               .arg(result->errorNo)
                               .arg(result->errorString);
        }
        // Checked after the log line, so a failure is logged even when its receiver is gone.
        // Without a pod there is no context to check and the callback runs.
        if (pod && pod->contextGone())
            return;
        if (callback)
            callback(result);
    });
}

} // namespace

// Joins with exactly one slash between base and path: base path "/v1" and "/api/x?action=y" give
// the path "/v1/api/x" and the query "action=y".
QUrl OrvHttpManager::urlForPath(const QString &path)
{
    QUrl url = baseUrl();
    QString joined = url.path();
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    // Some of the server's paths carry their own query
    // ("/api/microlecture.api.php?action=inviteWorker").
    const int query = path.indexOf(QLatin1Char('?'));
    const QString own = query < 0 ? path : path.left(query);
    joined += own.startsWith(QLatin1Char('/')) ? own.mid(1) : own;
    // The query is set apart from the path because setPath would encode a "?" as part of the path.
    // A query of the base URL stays unless the path brings its own.
    url.setPath(joined);
    if (query >= 0)
        url.setQuery(path.mid(query + 1));
    return url;
}

void OrvHttpManager::post(const QUrl &url, const QByteArray &contentType, const QByteArray &body,
                          const ResponseCallback &callback,
                          const QSharedPointer<CommonPostParamPod> &pod,
                          const ProgressCallback &progress)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no GUI thread to send from, so the request ends here and the
    // callback is not called.
    if (!app) {
        qCWarning(lcHttp) << "no application: request not sent" << url.path();
        return;
    }
    // On the GUI thread the request starts before post returns, but the callback still comes
    // later, from the finished signal.
    if (QThread::currentThread() == app->thread()) {
        sendOnGuiThread(url, contentType, body, callback, pod, progress);
        return;
    }
    // Upload jobs call in from threads of their own; the request and its
    // callback belong to the GUI thread all the same.
    OrvUtils::invokeQueued(
            app, [=] { sendOnGuiThread(url, contentType, body, callback, pod, progress); });
}

// Example: {"a": "1+1", "b": "x&y"} becomes "a=1%2B1&b=x%26y". The map iterates in key order, so
// equal parameters give equal bodies. A value with no text form, such as a list, is sent as an
// empty string.
QByteArray OrvHttpManager::urlEncode(const QVariantMap &params)
{
    // Percent-encode every byte outside the unreserved set: QUrlQuery leaves
    // '+' and '&' inside values alone, which a form decoder then misreads.
    QByteArray body;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '='
                + QUrl::toPercentEncoding(it.value().toString());
    }
    return body;
}

void OrvHttpManager::setBaseUrl(const QUrl &url)
{
    QMutexLocker locker(&g_baseUrlMutex);
    storedBaseUrl() = url;
}

QUrl OrvHttpManager::baseUrl()
{
    // The returned copy is made before the lock is released, so the caller works on a value of its
    // own.
    QMutexLocker locker(&g_baseUrlMutex);
    return storedBaseUrl();
}

QNetworkAccessManager *OrvHttpManager::networkManager()
{
    static QNetworkAccessManager *manager = nullptr;
    if (!manager) {
        // Parented to the application so it goes before the event loop's
        // objects do; replies never outlive it.
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Clears the pointer when the application takes the manager down with it; otherwise a
        // later call would return a dangling pointer instead of creating a new manager.
        QObject::connect(manager, &QObject::destroyed, [] { manager = nullptr; });
    }
    return manager;
}

void OrvHttpManager::noSetHeaderCommonPost(const QVariantMap &params,
                                           const ResponseCallback &callback, const QString &path,
                                           const QSharedPointer<CommonPostParamPod> &pod,
                                           const ProgressCallback &progress)
{
    postJson(path, params, callback, pod, progress);
}

void OrvHttpManager::postJson(const QString &path, const QVariantMap &body,
                              const ResponseCallback &callback,
                              const QSharedPointer<CommonPostParamPod> &pod,
                              const ProgressCallback &progress)
{
    post(urlForPath(path), QByteArrayLiteral("application/json"), jsonBody(body), callback, pod,
         progress);
}

void OrvHttpManager::postUrlEncoded(const QString &path, const QVariantMap &params,
                                    const ResponseCallback &callback,
                                    const QSharedPointer<CommonPostParamPod> &pod)
{
    post(urlForPath(path), QByteArrayLiteral("application/x-www-form-urlencoded"),
         urlEncode(params), callback, pod, {});
}

// Expects an object such as {"error_info": {"errno": 0, "error": ""}, "data": {...}}. An empty
// body leaves all fields but body untouched.
void OrvHttpManager::parseBody(ResponsePod &reply, const QByteArray &body)
{
    reply.body = body;
    if (body.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // A failed request often carries a body that is not JSON, such as a proxy's HTML page. The
        // network error then stays the reported cause, and -1 is set just for a request that got
        // through.
        if (reply.networkError == 0) {
            reply.errorNo = -1;
            reply.errorString = QStringLiteral("invalid reply: %1").arg(error.errorString());
        }
        return;
    }
    reply.json = doc.object();
    // A missing error_info reads as an empty object, so errorNo becomes 0.
    const QJsonObject info = reply.json.value(QStringLiteral("error_info")).toObject();
    reply.errorNo = info.value(QStringLiteral("errno")).toInt();
    reply.errorString = info.value(QStringLiteral("error")).toString();
    // A "data" that is not an object, such as an array, leaves data empty; it can still be read
    // from json.
    reply.data = reply.json.value(QStringLiteral("data")).toObject();
}
