#include "orvnetworktask.h"

#include "orvhttpmanager.h"

OrvNetworkTask::OrvNetworkTask(const QUrl &url, const QVariantMap &params, Encoding encoding)
    : m_url(url)
    , m_params(params)
    , m_encoding(encoding)
{ }

void OrvNetworkTask::run(QPointer<QObject> guard, const Callback &callback)
{
    const bool guarded = !guard.isNull();
    start([guard, guarded, callback](std::shared_ptr<OrvNetworkResult> result) {
        if (guarded && guard.isNull())
            return;
        if (callback)
            callback(std::move(result));
    });
}

void OrvNetworkTask::start(const Callback &done)
{
    QByteArray contentType;
    QByteArray body;
    if (m_encoding == Encoding::Json) {
        contentType = QByteArrayLiteral("application/json");
        body = OrvHttpManager::jsonBody(m_params);
    } else {
        contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
        body = OrvHttpManager::urlEncode(m_params);
    }
    // The reply's closure owns the task until the reply is in.
    std::shared_ptr<OrvNetworkTask> self = weak_from_this().lock();
    OrvHttpManager::post(m_url, contentType, body, [self, done](ResponsePodPtr reply) {
        Q_UNUSED(self)
        if (done)
            done(std::make_shared<OrvNetworkResult>(*reply));
    });
}
