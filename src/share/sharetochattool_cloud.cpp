#include "share/sharetochattool.h"

#include "share/sharelogging_p.h"
#include "share/sharetochattool_p.h"

#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "filetransfermanager.h"
#include "orvhttpmanager.h"
#include "orvutilsmessagebox.h"
#include "orvutilsui.h"
#include "simplemessagepopup.h"
#include "webproxyerror.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QWidget>

using OrvEngine::ChatEngine;
using OrvEngine::ClusterID;
using OrvEngine::ContactsEngine;
using OrvEngine::CoreEngine;
using ShareDetail::isChartPerson;
using ShareDetail::SuccessToastMs;

namespace { } // namespace

ShareToChatTool::StartTask ShareToChatTool::shareStarter(const QUrl &url, const QUrlQuery &query,
                                                         const QPointer<QWidget> &parent)
{
    return [this, url, query, parent](const QList<ClusterID> &) {
        QString taskId;
        const int refusal = FileTransferManager::instance()->share(url, query, taskId);
        if (refusal == 0)
            return taskId;
        reportRefusedShare(refusal, parent);
        return QString();
    };
}

ShareToChatTool::RecordShare ShareToChatTool::documentRecord(bool isCDocument, quint64 fileId,
                                                             int publicType)
{
    if (!isCDocument)
        return {};
    return [this, fileId, publicType](const QList<ClusterID> &served) {
        sendShareCDocuments(fileId, served, publicType);
    };
}

void ShareToChatTool::shareByRequest(const QList<ClusterID> &targets, CloudRcType kind,
                                     const QPointer<QWidget> &parent, bool isMicrolecture,
                                     const QString &url, const QUrlQuery &query,
                                     const RecordShare &record)
{
    runShareTasks(targets, ShareContext(kind, {}, parent, isMicrolecture),
                  shareStarter(QUrl(url, QUrl::TolerantMode), query, parent), record);
}

QList<ClusterID> ShareToChatTool::cloudTargets(const QList<ClusterID> &targets,
                                               bool hideSchoolChart, QWidget *parent)
{
    if (!targets.isEmpty())
        return targets;
    return getSelectContacts({}, {}, parent, hideSchoolChart, false, false);
}

void ShareToChatTool::runShareTasks(const QList<ClusterID> &targets, const ShareContext &context,
                                    const StartTask &start, const RecordShare &record)
{
    const QString batchId = OrvUtils::createUuid();
    QList<ClusterID> ready;
    std::vector<ClusterID> pending;
    ContactsEngine *contacts = ContactsEngine::instance();
    for (const ClusterID &target : targets) {
        // A chart person with a chat goes in as the person; the result is
        // sent to their chat (processCloudFileShare looks it up again).
        if (!isChartPerson(target) || contacts->getSingleClusterInfo(target.id))
            ready << target;
        else
            pending.push_back(target);
    }
    if (!pending.empty()) {
        qCInfo(lcShare) << "createSingleCluster";
        m_batchesAwaitingChats.insert(batchId);
        contacts->createSingleClusters(
                pending,
                [this, batchId, context, start, record](const std::vector<ClusterID> &ids) {
                    // The maps belong to the GUI thread; the engine may call
                    // from any.
                    ShareDetail::runLater(this, [this, batchId, context, start, record, ids] {
                        m_batchesAwaitingChats.erase(batchId);
                        // A batch that toasted already takes no second
                        // task that could toast again.
                        const bool toasted = m_toastedBatches.erase(batchId) != 0;
                        // No chat made: nothing to share to and nothing to
                        // record.
                        if (ids.empty())
                            return;
                        startShareTask(batchId, QList<ClusterID>(ids.cbegin(), ids.cend()), context,
                                       start, record, !toasted);
                    });
                });
    }
    if (!ready.isEmpty())
        startShareTask(batchId, ready, context, start, record, true);
}

void ShareToChatTool::startShareTask(const QString &batchId, const QList<ClusterID> &targets,
                                     ShareContext context, const StartTask &start,
                                     const RecordShare &record, bool joinBatch)
{
    std::get<1>(context) = targets;
    const QString taskId = start(targets);
    if (!taskId.isEmpty()) {
        m_shareTaskMap[taskId] = context;
        if (joinBatch)
            commitTransmitTask(batchId, taskId);
    }
    if (record)
        record(targets);
}

void ShareToChatTool::reportRefusedShare(int code, QWidget *parent)
{
    qCWarning(lcShare) << "share failed: " << code;
    // Told as a failed task is: otherwise the share would seem to go on
    // and never arrive.
    ThemeMessageBox<1>::information(parent, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                    WebProxyError::convertGeneralError(0, code), OrvMessageBox::Ok,
                                    OrvMessageBox::NoButton);
}

void ShareToChatTool::commitTransmitTask(const QString &batchId, const QString &taskId)
{
    m_shareBatchMap[batchId].push_back(taskId);
}

void ShareToChatTool::completeBatch(const QString &taskId, QWidget *parent)
{
    for (auto it = m_shareBatchMap.begin(); it != m_shareBatchMap.end(); ++it) {
        const std::vector<QString> &tasks = it->second;
        if (std::find(tasks.cbegin(), tasks.cend(), taskId) == tasks.cend())
            continue;
        if (m_batchesAwaitingChats.count(it->first) != 0)
            m_toastedBatches.insert(it->first);
        m_shareBatchMap.erase(it);
        SimpleMessagePopup::popupSimpleMessage(textById("ID_CloudSpace_TransmitSuccessTip"),
                                               SuccessToastMs, parent, 0);
        return;
    }
}

void ShareToChatTool::leaveBatch(const QString &taskId)
{
    for (auto it = m_shareBatchMap.begin(); it != m_shareBatchMap.end(); ++it) {
        std::vector<QString> &tasks = it->second;
        const auto found = std::find(tasks.begin(), tasks.end(), taskId);
        if (found == tasks.end())
            continue;
        tasks.erase(found);
        if (tasks.empty())
            m_shareBatchMap.erase(it);
        return;
    }
}

bool ShareToChatTool::shareCloudFile(quint64 userFileId, QWidget *parent, bool engineFlag,
                                     quint64 courseId, bool isCDocument,
                                     const QList<ClusterID> &targets, bool isMicrolecture,
                                     int publicType)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = cloudTargets(targets, isCDocument, window);
    if (chosen.isEmpty())
        return false;
    shareByRequest(
            chosen, CloudRcFile, window, isMicrolecture,
            ChatEngine::instance()->getCloudFileShareUrl(engineFlag),
            ChatEngine::instance()->makeCloudFileShareQuery(userFileId, engineFlag, courseId),
            documentRecord(isCDocument, userFileId, publicType));
    return true;
}

bool ShareToChatTool::shareCloudFile(const QString &userFileIds, QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = getSelectContacts({}, {}, window, false, false, false);
    if (chosen.isEmpty())
        return false;
    runShareTasks(chosen, ShareContext(CloudRcFile, {}, window, false),
                  [userFileIds](const QList<ClusterID> &) {
                      QString taskId;
                      FileTransferManager::instance()->batchShare(userFileIds, taskId);
                      return taskId;
                  },
                  {});
    return true;
}

bool ShareToChatTool::shareCloudFile(quint64 sid, quint64 orgDiskId, const QString &userFileIds,
                                     const QList<ClusterID> &targets, bool isCDocument,
                                     QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = cloudTargets(targets, isCDocument, window);
    if (chosen.isEmpty())
        return false;
    runShareTasks(chosen, ShareContext(CloudRcFile, {}, window, false),
                  [sid, orgDiskId, userFileIds](const QList<ClusterID> &) {
                      QString taskId;
                      FileTransferManager::instance()->batchShare(sid, orgDiskId, userFileIds,
                                                                  taskId);
                      return taskId;
                  },
                  {});
    return true;
}

bool ShareToChatTool::shareImCloudFile(quint64 fileId, QWidget *parent, bool isCDocument,
                                       const QList<ClusterID> &targets, bool isMicrolecture,
                                       int publicType)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = cloudTargets(targets, isCDocument, window);
    if (chosen.isEmpty())
        return false;
    shareByRequest(chosen, CloudRcFile, window, isMicrolecture,
                   ChatEngine::instance()->getImCloudFileShareUrl(),
                   ChatEngine::instance()->makeImCloudFileShareQuery(fileId),
                   documentRecord(isCDocument, fileId, publicType));
    return true;
}

bool ShareToChatTool::shareSingleImCloudFile(quint64 fileId, QWidget *parent)
{
    return shareImCloudFile(fileId, parent, false, {}, false, 0);
}

void ShareToChatTool::shareClusterNoticAttachFile(quint64 originId, QWidget *parent,
                                                  bool isCDocument, const QList<ClusterID> &targets,
                                                  bool isMicrolecture, int publicType,
                                                  QString fileName)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = cloudTargets(targets, isCDocument, window);
    if (chosen.isEmpty())
        return;
    CoreEngine *core = CoreEngine::instance();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("UID"), QString::number(core->getUid()));
    query.addQueryItem(QStringLiteral("timeStamp"), QString::number(core->getServerTime()));
    query.addQueryItem(QStringLiteral("originId"), QString::number(originId));
    query.addQueryItem(QStringLiteral("fileName"), fileName);
    query.addQueryItem(QStringLiteral("appType"), QStringLiteral("1"));
    shareByRequest(
            chosen, CloudRcFile, window, isMicrolecture,
            QStringLiteral("%1/cloudspace/api/appendix/shareFile").arg(core->getApiBaseUrl()),
            query, documentRecord(isCDocument, originId, publicType));
}

bool ShareToChatTool::shareCloudHomework(quint64 fileId, QWidget *parent, bool engineFlag,
                                         quint64 courseId)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = getSelectContacts({}, {}, window, false, false, false);
    if (chosen.isEmpty())
        return false;
    ChatEngine *chat = ChatEngine::instance();
    shareByRequest(chosen, CloudRcHomework, window, false, chat->getCloudFileShareUrl(engineFlag),
                   chat->makeCloudFileShareQuery(fileId, engineFlag, courseId), {});
    return true;
}

bool ShareToChatTool::shareCloudExam(quint64 examId, int examKind, QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = getSelectContacts({}, {}, window, false, false, false);
    if (chosen.isEmpty())
        return false;
    ChatEngine *chat = ChatEngine::instance();
    shareByRequest(chosen, examKind == 1 ? CloudRcExam : CloudRcNewExam, window, false,
                   chat->getCloudExamShareUrl(), chat->makeCloudExamShareQuery(examId, examKind),
                   {});
    return true;
}

bool ShareToChatTool::shareNewCloudExam(quint64 examId, int examKind, QWidget *parent,
                                        bool engineFlag, quint64 courseId)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = getSelectContacts({}, {}, window, false, false, false);
    if (chosen.isEmpty())
        return false;
    ChatEngine *chat = ChatEngine::instance();
    shareByRequest(chosen, examKind == 1 ? CloudRcExam : CloudRcNewExam, window, false,
                   chat->getCloudFileShareUrl(engineFlag),
                   chat->makeCloudFileShareQuery(examId, engineFlag, courseId), {});
    return true;
}

void ShareToChatTool::shareSharedCloudImage(uint msgTime, const QString &content,
                                            const QString &extra, const QString &thumbnail,
                                            QWidget *parent)
{
    const QList<ClusterID> chosen = getSelectContacts({}, {}, parent, false, false, false);
    if (!chosen.isEmpty())
        sendChatCloudImage(chosen, msgTime, content, extra, thumbnail);
}

void ShareToChatTool::shareSharedCloudFile(OrvEngine::ChatMsgType type, const QString &content,
                                           const QString &extra, QWidget *parent, bool isCDocument,
                                           const QList<ClusterID> &targets, quint64 docId,
                                           int publicType)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> chosen = cloudTargets(targets, isCDocument, window);
    if (chosen.isEmpty())
        return;
    sendChatCloudFile(type, chosen, content, extra, QString());
    if (isCDocument)
        sendShareCDocuments(docId, chosen, publicType);
    SimpleMessagePopup::popupSimpleMessage(textById("ID_CloudSpace_TransmitSuccessTip"),
                                           SuccessToastMs, window, 0);
}

void ShareToChatTool::initFileTransfer()
{
    qRegisterMetaType<FileTransferStatus>("FileTransferStatus");
    FileTransferManager *transfers = FileTransferManager::instance();
    const auto queued = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
    connect(transfers, &FileTransferManager::updateStatus, this,
            &ShareToChatTool::onFileTransferTaskFinish, queued);
    connect(transfers, &FileTransferManager::updateBatchShareStatus, this,
            &ShareToChatTool::onBatchShareTaskFinish, queued);
}

void ShareToChatTool::releaseFileTransfer()
{
    FileTransferManager *transfers = FileTransferManager::instance();
    disconnect(transfers, &FileTransferManager::updateStatus, this,
               &ShareToChatTool::onFileTransferTaskFinish);
    disconnect(transfers, &FileTransferManager::updateBatchShareStatus, this,
               &ShareToChatTool::onBatchShareTaskFinish);
}

void ShareToChatTool::onFileTransferTaskFinish(QString taskId, FileTransferStatus transferStatus,
                                               QJsonObject jsonData, int networkError, int errorNo)
{
    const auto found = m_shareTaskMap.find(taskId);
    if (found == m_shareTaskMap.end())
        return;
    const ShareContext context = found->second;
    m_shareTaskMap.erase(found);
    QWidget *parent = std::get<2>(context);
    if (transferStatus == FileTransferStatusShareSucceeded) {
        if (processCloudFileShare(context, jsonData))
            completeBatch(taskId, parent);
        else
            leaveBatch(taskId);
        return;
    }
    // The maps are settled before the box runs its own loop, in which other
    // tasks may finish.
    leaveBatch(taskId);
    const QString text = WebProxyError::convertGeneralError(networkError, errorNo);
    qCWarning(lcShare).noquote() << "share failed:" << text;
    ThemeMessageBox<1>::information(parent, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                    text, OrvMessageBox::Ok, OrvMessageBox::NoButton);
}

void ShareToChatTool::onBatchShareTaskFinish(QString taskId, QJsonObject jsonData, int networkError,
                                             int errorNo)
{
    const auto found = m_shareTaskMap.find(taskId);
    if (found == m_shareTaskMap.end())
        return;
    const ShareContext context = found->second;
    m_shareTaskMap.erase(found);
    bool failed = false;
    bool sent = false;
    if (networkError == 0 && errorNo == 1) {
        for (const QJsonValue &element : jsonData.value(QLatin1String("data")).toArray()) {
            const QJsonObject result = element.toObject();
            if (JsonNumbers::outcome(result.value(QLatin1String("errno"))) == 1)
                sent = processCloudFileShare(context, result) || sent;
            else
                failed = true;
        }
    } else {
        failed = true;
    }
    QWidget *parent = std::get<2>(context);
    if (!failed) {
        if (sent)
            completeBatch(taskId, parent);
        else
            leaveBatch(taskId);
        return;
    }
    leaveBatch(taskId);
    ThemeMessageBox<1>::information(parent, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                    textById("ID_CloudFile_BatchShareError"), OrvMessageBox::Ok,
                                    OrvMessageBox::NoButton);
}
