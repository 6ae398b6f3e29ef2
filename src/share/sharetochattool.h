#pragma once

#include "orvcommon_export.h"

#include "chatmsg.h"
#include "clusterid.h"
#include "filetransferstatus.h"
#include "isharetochattoolservice.h"
#include "serviceinheritinject.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

class SaveToCloudDiskWidget;
class QWidget;

// The process-wide service through which the library's windows put
// something into chats that the user picks: texts, cards, local files and
// images, forwarded messages, cloud-disk resources, homework, exams and
// micro-lectures. Each share opens the contacts picker, drops the chats in
// which the user is muted, and hands the message to the chat engine for
// every target, making one-to-one chats first for people picked from the
// school and organisation charts. Sends are fire-and-forget: the success
// toast means handed over, not delivered. It also saves files to the cloud
// disk, and shares or saves what the screen capture took. GUI thread only.
class ORVCOMMON_EXPORT ShareToChatTool : public QObject,
                                         public IShareToChatToolService,
                                         public ServiceInheritInject<class IShareToChatToolService>
{
    Q_OBJECT
    Q_INTERFACES(IShareToChatToolService)
public:
    // The kind of a shared cloud resource.
    // IMPORTANT: the numbers are the server's; never renumber.
    enum CloudRcType {
        CloudRcFile = 0,
        CloudRcHomework = 1,
        CloudRcExam = 2,
        CloudRcNewExam = 3,
    };
    Q_ENUM(CloudRcType)

    static ShareToChatTool *instance();
    ~ShareToChatTool() override;

    // Picker dialogs open as stay-on-top dialogs while set (for callers
    // that live above other windows, such as the screen capture).
    void setTopMost(bool topMost);

    // The methods that return bool return false when no target was left
    // after picking (cancelled, or all muted) and true once delivery has
    // started.
    void shareText(const QString &text, QWidget *parent);
    // json holds the card's "title", "linkDes", "linkName", "imgUrl",
    // "linkUrl" and "from"; checked are pre-checked in the picker. False
    // also when json is not JSON.
    bool shareLMSActivity(const QString &json, QWidget *parent,
                          const QList<OrvEngine::ClusterID> &checked);
    void shareAssistantMsg(const QString &content, const QString &extra, QWidget *parent);
    // To the caller's targets, without a picker.
    void shareMyCard(const QString &content, const QList<OrvEngine::ClusterID> &targets,
                     QWidget *parent);
    // ids go unchanged with every send; disableUsers are shown in the
    // picker but cannot be picked.
    void shareNoAttachChatMsg(OrvEngine::ChatMsgType type, const QString &content,
                              const QString &extra, const std::vector<quint64> &ids,
                              const std::vector<quint64> &disableUsers, QWidget *parent);
    // As shareNoAttachChatMsg, picking in the class-join panel of the class
    // (tab tabIndex current) instead of the plain picker.
    void shareNoAttachQrCode(OrvEngine::ChatMsgType type, const QString &content,
                             const QString &extra, const std::vector<quint64> &ids,
                             const std::vector<quint64> &disableUsers, quint64 schoolId,
                             quint64 clusterId, int tabIndex, bool isAccess, int notOpenMode,
                             QWidget *parent);
    // The bytes are copied: the caller's buffer may go once this returns.
    void shareAttachChatMsg(OrvEngine::ChatMsgType type, quint64 size, const char *data,
                            const QString &content, const QString &extra, QWidget *parent);
    bool shareLocalFile(const QString &path, QWidget *parent);
    bool shareLocalImageFile(const QString &path, QWidget *parent);
    // Forwards the messages, all in one go per batch of targets.
    bool shareMultiMessages(std::vector<OrvEngine::ChatMsgPtr> messages, QWidget *parent);
    // Records the usage events of sharing an online document (publicType:
    // its link permission); sends nothing.
    void sendShareCDocuments(quint64 fileId, QList<OrvEngine::ClusterID> targets, int publicType);

    // Cloud resources, shared by the server as tasks of FileTransferManager
    // whose results become chat messages; one toast per call at its first
    // result that sent something. Results arrive only between
    // initFileTransfer and releaseFileTransfer. targets, when not empty,
    // stand in for the picker; isCDocument leaves the school staff chart
    // out of the picker and records an online document's share with its
    // link permission publicType. engineFlag picks the course page's share
    // request; examKind 1 is an exam, any other value a new exam paper.
    bool shareCloudFile(quint64 userFileId, QWidget *parent, bool engineFlag, quint64 courseId,
                        bool isCDocument = false, const QList<OrvEngine::ClusterID> &targets = {},
                        bool isMicrolecture = false, int publicType = 0);
    // userFileIds: decimal ids joined by ",".
    bool shareCloudFile(const QString &userFileIds, QWidget *parent);
    // Files of an organisation's (sid) cloud disk orgDiskId.
    bool shareCloudFile(quint64 sid, quint64 orgDiskId, const QString &userFileIds,
                        const QList<OrvEngine::ClusterID> &targets, bool isCDocument,
                        QWidget *parent);
    bool shareImCloudFile(quint64 fileId, QWidget *parent, bool isCDocument = false,
                          const QList<OrvEngine::ClusterID> &targets = {},
                          bool isMicrolecture = false, int publicType = 0);
    void shareClusterNoticAttachFile(quint64 originId, QWidget *parent, bool isCDocument,
                                     const QList<OrvEngine::ClusterID> &targets,
                                     bool isMicrolecture, int publicType, QString fileName);
    bool shareCloudHomework(quint64 fileId, QWidget *parent, bool engineFlag, quint64 courseId);
    bool shareCloudExam(quint64 examId, int examKind, QWidget *parent);
    bool shareNewCloudExam(quint64 examId, int examKind, QWidget *parent, bool engineFlag,
                           quint64 courseId);
    bool shareSingleImCloudFile(quint64 fileId, QWidget *parent) override;
    // Sent at once, without a share task.
    bool shareQuestionsExamPaper(quint64 shareId, int examKind, const QString &fileName,
                                 QWidget *parent);
    // thumbnail: the picture shown for an image file.
    void shareHomeworkCloudFile(quint64 fileId, const QString &thumbnail, QWidget *parent,
                                bool isCDocument);
    // A cloud image or file message ready made by the caller.
    void shareSharedCloudImage(uint msgTime, const QString &content, const QString &extra,
                               const QString &thumbnail, QWidget *parent);
    void shareSharedCloudFile(OrvEngine::ChatMsgType type, const QString &content,
                              const QString &extra, QWidget *parent, bool isCDocument,
                              const QList<OrvEngine::ClusterID> &targets, quint64 docId,
                              int publicType);
    void initFileTransfer();
    void releaseFileTransfer();

    // Asks the server to make the invitees workers of a collection, then
    // sends an invitation card with the cover to each invitee who has a
    // one-to-one chat with the user. inviteUids goes to the server as it is.
    void shareInviteMicrolecture(const QPixmap &cover, quint64 collectionId, const QString &title,
                                 const std::vector<quint64> &invitees, const QString &inviteUids);

    // Lets the user pick a folder of their cloud disk and starts uploading
    // path there; false when the user gave up.
    bool saveToCloudDisk(const QString &path, QWidget *parent);

    // How long a micro-lecture's cover may take to arrive (15 s unless
    // set); the share waits for it once the user has picked.
    static void setCoverTransferTimeout(int milliseconds);

public Q_SLOTS:
    // Shares a micro-lecture (or a whole collection) as a card with a
    // thumbnail of its cover: imgUrl a local file or a path on the web
    // server, fetched while the user picks.
    void onShareMicrolecture(QUrl imgUrl, bool isCollection, qulonglong collectionId,
                             qulonglong lectureId, QString title, qulonglong authorUid,
                             QWidget *parent = nullptr);

Q_SIGNALS:
    // The user asked, in the class-join panel, to open the class for
    // joining; emitted on a later turn, after the panel has closed.
    void onGoToOpenBtnChicked();

private Q_SLOTS:
    // The message's extra with its transfer state made that of a shared
    // file; the message itself is not changed.
    QString makeShareExtra(OrvEngine::ChatMsgPtr msg);
    void onFileTransferTaskFinish(QString taskId, FileTransferStatus transferStatus,
                                  QJsonObject jsonData, int networkError = 0, int errorNo = 0);
    void onBatchShareTaskFinish(QString taskId, QJsonObject jsonData, int networkError = 0,
                                int errorNo = 0);
    // The screen capture's share and save buttons.
    void onCaptureShareToChat(const QString &path, QWidget *parent);
    void onCaptureSaveToCloud(const QString &path, QWidget *parent);

private:
    explicit ShareToChatTool(QObject *parent = nullptr);

    // What to do with a share task's result: the kind, the targets, the
    // window for the toast and the error boxes (null once it is gone), and
    // whether the file is a micro-lecture.
    using ShareContext
            = std::tuple<CloudRcType, QList<OrvEngine::ClusterID>, QPointer<QWidget>, bool>;
    // How one task-based share starts its task for a list of targets: the
    // task id, or an empty one when the request was refused.
    using StartTask = std::function<QString(const QList<OrvEngine::ClusterID> &targets)>;
    // What a task-based share records once targets are known.
    using RecordShare = std::function<void(const QList<OrvEngine::ClusterID> &targets)>;

    // The targets given, else the picker's.
    QList<OrvEngine::ClusterID> cloudTargets(const QList<OrvEngine::ClusterID> &targets,
                                             bool hideSchoolChart, QWidget *parent);
    // Runs a task-based share over targets: the ready ones at once, chart
    // people without a chat once the contacts engine has made theirs, all
    // under one batch.
    void runShareTasks(const QList<OrvEngine::ClusterID> &targets, const ShareContext &context,
                       const StartTask &start, const RecordShare &record);
    // joinBatch false: a task whose batch toasted already, started outside
    // it.
    void startShareTask(const QString &batchId, const QList<OrvEngine::ClusterID> &targets,
                        ShareContext context, const StartTask &start, const RecordShare &record,
                        bool joinBatch);
    // Starts one share request of FileTransferManager; a refusal is told
    // over parent.
    StartTask shareStarter(const QUrl &url, const QUrlQuery &query,
                           const QPointer<QWidget> &parent);
    // Runs a share of one request (url and query, from the chat engine's
    // builders) over targets.
    void shareByRequest(const QList<OrvEngine::ClusterID> &targets, CloudRcType kind,
                        const QPointer<QWidget> &parent, bool isMicrolecture, const QString &url,
                        const QUrlQuery &query, const RecordShare &record);
    // The record of an online document's share, when it is one.
    RecordShare documentRecord(bool isCDocument, quint64 fileId, int publicType);
    // A share request refused by FileTransferManager: logged and told.
    void reportRefusedShare(int code, QWidget *parent);
    void commitTransmitTask(const QString &batchId, const QString &taskId);
    // A task that sent something: the batch's one toast, unless it has
    // shown already.
    void completeBatch(const QString &taskId, QWidget *parent);
    // A task that failed or sent nothing leaves its batch; a batch left
    // with no task goes.
    void leaveBatch(const QString &taskId);

    // Turns a share result into messages for the context's targets; true
    // when something was handed to the chat engine or waits for a new
    // one-to-one chat.
    bool processCloudFileShare(ShareContext context, const QJsonObject &result);
    void sendChatCloudFile(OrvEngine::ChatMsgType type, const QList<OrvEngine::ClusterID> &targets,
                           const QString &content, const QString &extra, const QString &thumbnail);
    void sendChatCloudImage(const QList<OrvEngine::ClusterID> &targets, uint msgTime,
                            const QString &content, const QString &extra, const QString &thumbnail);
    // Seconds of an "h:m:s" text; a lone number counts as hours.
    uint getDuration(const QString &text);

    // How target delivery ends, beyond sending.
    enum DeliveryOption {
        NoDeliveryOption = 0x0,
        // The counts of classes and friends go to the usage tracker.
        UsageCounts = 0x1,
        // Chats made for chart people are found again by user id rather
        // than by chat id.
        SingleChatLookup = 0x2,
        // The "handed over" toast on the parent.
        SuccessToast = 0x4,
    };
    using SendToTarget = std::function<void(const OrvEngine::ClusterID &target)>;

    QList<OrvEngine::ClusterID> getSelectContacts(const std::vector<quint64> &disableUsers,
                                                  const QList<OrvEngine::ClusterID> &checked,
                                                  QWidget *parent, bool hideSchoolChart,
                                                  bool forwardMode, bool transmitStyle);
    QList<OrvEngine::ClusterID> getQrCodeSelectContacts(const std::vector<quint64> &disableUsers,
                                                        quint64 schoolId, quint64 clusterId,
                                                        int tabIndex, bool isAccess,
                                                        int notOpenMode, QWidget *parent);
    // Drops the targets in which the user is muted, naming them in one
    // warning over parent.
    QList<OrvEngine::ClusterID> removeMutedTargets(QList<OrvEngine::ClusterID> targets,
                                                   QWidget *parent) const;
    bool isMute(const OrvEngine::ClusterID &target) const;
    // Sends to every target in order; chart people without a one-to-one
    // chat get theirs once the contacts engine has made it. send holds its
    // own copy of the payload, as it may run after the caller returned.
    void deliver(const QList<OrvEngine::ClusterID> &targets, const SendToTarget &send, int options,
                 QWidget *toastParent);

    std::map<QString, ShareContext> m_shareTaskMap;
    std::map<QString, std::vector<QString>> m_shareBatchMap;
    // Batches whose chart people wait for their chats, and those of them
    // that toasted meanwhile: the task started for those people must not
    // toast again.
    std::set<QString> m_batchesAwaitingChats;
    std::set<QString> m_toastedBatches;
    // The upload widget of the latest save to the cloud disk.
    QPointer<SaveToCloudDiskWidget> m_saveToCloudWidget;
    bool m_topMost = false;
};
