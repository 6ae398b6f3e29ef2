/*
 * Starts shares on the server and reports how they ended. share() and both batchShare() overloads
 * make a fresh task id and pass it to postShare(), which keeps it in m_shares until the reply
 * arrives and then emits the signal for that kind of share. Batches occupy places in m_shares as
 * well, but only share() checks the number against m_maxShares.
 */
#include "filetransfermanager.h"

#include "orvhttpmanager.h"
#include "orvutilsui.h"

#include <QVariantMap>

namespace {

const QString BatchSharePath = QStringLiteral("/cloudspace/api/user/batch/shareFile");
const QString OrgBatchSharePath = QStringLiteral("/cloudspace/api/organization/batch/shareFile");

} // namespace

int FileTransferManager::share(const QUrl &url, const QUrlQuery &query, QString &taskId)
{
    // Lets updateStatus carry this type over queued connections, which look argument types up by
    // name.
    qRegisterMetaType<FileTransferStatus>("FileTransferStatus");
    const QString scheme = url.scheme();
    if (!url.isValid() || url.isRelative()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return 1;
    // With the default of 16, a call made while 16 ids are pending returns 2. Both error returns
    // leave taskId untouched.
    if (m_shares.size() >= m_maxShares)
        return 2;
    taskId = OrvUtils::createUuid();
    QUrl address = url;
    // Replaces any query url already had. The parameters travel in the address, so the form body
    // gets none.
    address.setQuery(query);
    postShare(taskId, address, {}, false);
    return 0;
}

void FileTransferManager::batchShare(const QString &ids, QString &taskId)
{
    taskId = OrvUtils::createUuid();
    postShare(taskId, OrvHttpManager::urlForPath(BatchSharePath),
              { { QStringLiteral("ids"), ids } }, true);
}

void FileTransferManager::batchShare(quint64 sid, quint64 orgDiskId, const QString &ids,
                                     QString &taskId)
{
    taskId = OrvUtils::createUuid();
    postShare(taskId, OrvHttpManager::urlForPath(OrgBatchSharePath),
              { { QStringLiteral("sid"), QString::number(sid) },
                { QStringLiteral("orgDiskId"), QString::number(orgDiskId) },
                { QStringLiteral("ids"), ids } },
              true);
}

void FileTransferManager::postShare(const QString &taskId, const QUrl &url,
                                    const QVariantMap &params, bool batch)
{
    // Entered before the request goes out, so the id is counted for as long as the reply is
    // pending.
    m_shares.insert(taskId);
    OrvHttpManager::post(url, QByteArrayLiteral("application/x-www-form-urlencoded"),
                         OrvHttpManager::urlEncode(params),
                         [this, taskId, batch](QSharedPointer<ResponsePod> reply) {
                             // Removed before the signal, so a slot that starts the next share
                             // finds this place free.
                             m_shares.remove(taskId);
                             if (batch) {
                                 // A batch has one signal for success and failure alike; receivers
                                 // tell them apart by the error numbers and each file's result.
                                 Q_EMIT updateBatchShareStatus(taskId, reply->json,
                                                               reply->networkError, reply->errorNo);
                                 return;
                             }
                             Q_EMIT updateStatus(taskId,
                                                 reply->isSuccess()
                                                         ? FileTransferStatusShareSucceeded
                                                         : FileTransferStatusShareFailed,
                                                 reply->isSuccess() ? reply->data : QJsonObject(),
                                                 reply->networkError, reply->errorNo);
                         });
}
