/*
 * Posts a record of an opened file to the recent-open path through postJson, which adds the base
 * URL and passes the reply to the callback.
 */
#include "orvhttpmanager.h"

#include <QJsonObject>

// The two 64-bit ids go out as decimal text, because a reader that keeps JSON numbers as doubles
// would round ids above 2^53. The flags, kinds and schoolId are int or bool and go as plain JSON
// values.
void OrvHttpManager::requestAddRecntOpen(bool ownFile, quint64 fileId, int fileSource,
                                         int subFileSource, bool sourceFlag, int kind, int schoolId,
                                         int place, const ResponseCallback &callback,
                                         const QSharedPointer<CommonPostParamPod> &pod,
                                         quint64 referenceId)
{
    postJson(QStringLiteral("/api/user/addRecentOpen"),
             QJsonObject { { QStringLiteral("ownFile"), ownFile },
                           { QStringLiteral("fileId"), QString::number(fileId) },
                           { QStringLiteral("fileSource"), fileSource },
                           { QStringLiteral("subFileSource"), subFileSource },
                           { QStringLiteral("sourceFlag"), sourceFlag },
                           { QStringLiteral("kind"), kind },
                           { QStringLiteral("sid"), schoolId },
                           { QStringLiteral("place"), place },
                           { QStringLiteral("referenceId"), QString::number(referenceId) } },
             callback, pod);
}
