#pragma once

#include "jsonvalues/jsonnumbers_p.h"

#include "clusterid.h"
#include "orvutilsthread.h"
#include "responsepod.h"

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <utility>

namespace ShareDetail {

// Runs work on context's thread, on a later turn of its event loop,
// whatever thread calls this; the work is dropped once context is gone.
// Engines call back on threads of their own, and work that waits for the
// caller to return must not run inside it. The hand-over is one the thread
// sanitizer sees: what the engine's thread wrote comes before the work.
template<typename Work>
void runLater(QObject *context, Work work)
{
    OrvUtils::invokeQueued(context, std::move(work));
}

// How long the "handed over" toast stays.
constexpr int SuccessToastMs = 3000;

// The error number and text of a server reply: -1 and the reply's own
// text when it never arrived.
inline int replyErrorNo(const QSharedPointer<ResponsePod> &reply, QString *errorString)
{
    *errorString = reply->errorString;
    if (reply->networkError != 0)
        return -1;
    const QJsonObject errorInfo = reply->json.value(QLatin1String("error_info")).toObject();
    *errorString = errorInfo.value(QLatin1String("error")).toString();
    return JsonNumbers::outcome(errorInfo.value(QLatin1String("errno")));
}

inline QString replyFailure(int networkError, int errorNo, const QString &errorString)
{
    return QStringLiteral("networkError=%1, errorNo=%2, errorString=%3")
            .arg(networkError)
            .arg(errorNo)
            .arg(errorString);
}

inline bool isChartPerson(const OrvEngine::ClusterID &target)
{
    return target.type == OrvEngine::ClusterTypeSchoolStaff
            || target.type == OrvEngine::ClusterTypeOrgMember;
}

} // namespace ShareDetail
