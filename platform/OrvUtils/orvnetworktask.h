#pragma once

#include "orvnetworkresult.h"

#include "orv_async/future.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

// One POST to a full address, made by OrvNetworkUtil. A task keeps itself
// alive until its reply has been delivered, so a caller may drop its own
// reference right after run().
class OrvNetworkTask : public std::enable_shared_from_this<OrvNetworkTask>
{
public:
    enum class Encoding {
        UrlEncoded, // application/x-www-form-urlencoded
        Json, // the parameters as one JSON object
    };
    using Callback = std::function<void(std::shared_ptr<OrvNetworkResult>)>;

    OrvNetworkTask(const QUrl &url, const QVariantMap &params, Encoding encoding);
    virtual ~OrvNetworkTask() = default;

    // Posts the task. The callback runs exactly once, on the GUI thread,
    // unless guard was set and is gone by then: then it does not run at
    // all. A null guard means no guard.
    void run(QPointer<QObject> guard, const Callback &callback);
    // Posts the task; the future is fulfilled with the result on the GUI
    // thread. Attach what follows with orv_async::Future::then.
    orv_async::Future<std::shared_ptr<OrvNetworkResult>> run();
    // Posts the task and hands the result to done on the GUI thread, with
    // no guard: the ground for other forms of run() (a future of the
    // result, say).
    void start(const Callback &done);

    QUrl url() const { return m_url; }
    QVariantMap params() const { return m_params; }
    Encoding encoding() const { return m_encoding; }

private:
    QUrl m_url;
    QVariantMap m_params;
    Encoding m_encoding;
};
