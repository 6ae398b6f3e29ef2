#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"

#include <QVariantMap>

void OrvHttpManager::requestGetVeltraxRegisterInfo(const QString &uniqueCode,
                                                   const ResponseCallback &callback,
                                                   const QSharedPointer<CommonPostParamPod> &pod)
{
    QVariantMap body;
    body.insert(QStringLiteral("uniqueCode"), uniqueCode);
    postJson(QStringLiteral("/mix/app/getRegisterInfo"), body, callback, pod);
}

void OrvHttpResponseParser::parseRequestGetVeltraxRegisterInfo(const ResponsePodPtr &reply,
                                                               const DataObjectCallback &callback)
{
    commonParseDataObjectAndErrors(reply, callback, false);
}
