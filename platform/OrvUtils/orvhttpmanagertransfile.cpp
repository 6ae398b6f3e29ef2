#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"

#include <QJsonObject>

void OrvHttpManager::requestTransFileDetail(quint64 fileId, quint64 ownerUid, bool original,
                                            quint64 version, int type, bool fromShare,
                                            quint64 lessonId, const ResponseCallback &callback,
                                            const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/cloudspace/api/user/file/transDetail"),
             { { QStringLiteral("fileId"), QString::number(fileId) },
               { QStringLiteral("ownerUid"), QString::number(ownerUid) },
               { QStringLiteral("original"), original },
               { QStringLiteral("version"), QString::number(version) },
               { QStringLiteral("type"), type },
               { QStringLiteral("fromShare"), fromShare },
               { QStringLiteral("lessonId"), QString::number(lessonId) } },
             callback, pod);
}

void OrvHttpResponseParser::parseTransFileDetail(const ResponsePodPtr &reply,
                                                 const TransFileDetailCallback &callback)
{
    const Errors e = errors(reply);
    const QJsonObject data = reply ? reply->data : QJsonObject();
    const QJsonValue detail = data.value(QStringLiteral("detail"));
    const QString detailText = detail.isObject()
            ? QString::fromUtf8(OrvHttpManager::jsonBody(detail.toObject().toVariantMap()))
            : detail.toString();
    callback(readId(data.value(QStringLiteral("fileId"))),
             data.value(QStringLiteral("path")).toString(), detailText, e.networkError, e.errorNo,
             e.errorString, data.value(QStringLiteral("foul")).toBool(),
             data.value(QStringLiteral("replaceUrl")).toString());
}
