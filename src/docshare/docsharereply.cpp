/*
 * Reads the share panel's server replies into one Outcome and builds the context for its requests.
 * The JSON body is parsed only when the network error is 0, and success needs both that 0 and an
 * errno of 1.
 */
#include "docshare/docsharereply_p.h"

#include "docshare/docsharelogging_p.h"
#include "jsonvalues/jsonnumbers_p.h"
#include "jsonvalues/jsontext_p.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace DocShareReply {

Outcome read(const ResponsePodPtr &reply, const char *tag, bool withData)
{
    // After a network failure errorNo keeps its default of 1, so it cannot show success by itself.
    Outcome outcome;
    outcome.networkError = reply->networkError;
    outcome.errorString = reply->networkError != 0 ? reply->networkErrorString : reply->errorString;
    if (outcome.networkError == 0) {
        qCInfo(lcDocShare).noquote() << tag << QString::fromUtf8(reply->body);
        // A body that is not a JSON object yields empty objects, so the lookups below find no
        // values.
        const QJsonObject body = QJsonDocument::fromJson(reply->body).object();
        const QJsonObject info = body.value(QStringLiteral("error_info")).toObject();
        outcome.errorNo = JsonNumbers::outcome(info.value(QStringLiteral("errno")));
        outcome.errorString = info.value(QStringLiteral("error")).toString();
        // Written again with every digit: the collaborators' ids in it are
        // read back as numbers.
        if (withData)
            outcome.data = JsonText::text(body.value(QStringLiteral("data")).toObject());
    }
    if (!succeeded(outcome.networkError, outcome.errorNo)) {
        qCInfo(lcDocShare).noquote()
                << QStringLiteral("networkError=%1, errorNo=%2, errorString=%3")
                           .arg(outcome.networkError)
                           .arg(outcome.errorNo)
                           .arg(outcome.errorString);
    }
    return outcome;
}

bool succeeded(int networkError, int errorNo)
{
    return networkError == 0 && errorNo == 1;
}

QSharedPointer<CommonPostParamPod> contextOf(QObject *panel)
{
    // The QPointer turns null when the panel is destroyed; the context does not own the panel.
    return QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(panel), false, false);
}

} // namespace DocShareReply
