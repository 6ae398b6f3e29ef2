#include "orvhttpmanager.h"

#include <QVariantMap>

void OrvHttpManager::requestShareCloudFileInIM(const QString &fileId,
                                               const ResponseCallback &callback,
                                               const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/cloudspace/api/homework/shareFileInIM"),
             { { QStringLiteral("fileId"), fileId } }, callback, pod);
}
