#pragma once

#include "orvcommon_export.h"

#include "clientenums.h"
#include "clusterid.h"
#include "opaquecommonpod.h"
#include "openstudyactivitydetailfromtodopod.h"
#include "session.h"
#include "snapshotlesson.h"

#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVector>

#include <deque>
#include <vector>

class CommandPrepareLesson;
class IClassRoomMgr;
class ORVAVPlayerError;
class OrvAVPlayer;
class QWidget;

namespace QtAV {
class VideoFrameExtractor;
}

// The process-wide hub through which the client, its modules and this
// library talk without knowing each other. The client connects to most
// signals by name, so every signal's name, parameter types and defaults
// are part of the protocol: renaming one (even a misspelt one) or changing
// a default silently breaks a string-based connect in the client.
class ORVCOMMON_EXPORT ImSignalObject : public QObject
{
    Q_OBJECT
public:
    // Who asked for the chat being sent to; kept until the client clears it.
    enum SendChatFlag {
        SendChatFromShareTool = 0x01,
        SendChatFromCloudDisk = 0x02,
        SendChatFromHomework = 0x04,
        SendChatFromExam = 0x08,
        SendChatFromMicrolecture = 0x10,
    };
    Q_ENUM(SendChatFlag)

    static ImSignalObject *instance();
    static void release();

    void setLessonCount(int count);
    int getLessonCount() const { return m_lessonCount; }

    void flagSendChatWith(SendChatFlag flag);
    bool testSendChatWith(SendChatFlag flag) const;
    void clearSendChatWidthFlag();

    void setMicrolectureInfoData(const QUrl &url);
    QUrl getMicrolectureInfoData() const { return m_microlectureInfoData; }

    // Kept for the pen-tablet messages; not owned.
    void setHuionSdkWidget(QWidget *widget);
    QWidget *getHuionSdkWidget() const { return m_huionSdkWidget; }

    void setScreenSharingState(bool isScreenSharing);
    bool isScreenSharing() const { return m_isScreenSharing; }

    void setMultiSelectingState(bool isMultiSelecting);
    bool isMultiSelecting() const { return m_isMultiSelecting; }

    // Welcome texts of the new-user guidance, one per class, kept in the
    // per-user settings across runs.
    void saveUserGuidanceClusterInfo(quint64 clusterId, const QString &welcomes);
    bool loadUserGuidanceClusterInfo(quint64 clusterId, QString &welcomes);

    void flagWeChatCallBackForLmsFlags(quint64 id);
    void cleanWeChatCallBackForLmsFlags(quint64 id);
    bool testWeChatCallBackForLmsFlags(quint64 id) const;

    void setCreatedCourseInfo(quint64 courseId, const OrvEngine::ClusterID &clusterId);
    void getCreatedCourseInfo(quint64 &courseId, OrvEngine::ClusterID &clusterId) const;

    void trackSetAvatar(bool isSystemAvatar, bool isSuccess, const QString &failReason);
    void trackSetNickName(bool isSuccess, const QString &failReason);

    // Routes the three classroom start signals to the classroom plug-in's
    // manager once it is in the plug-in pool. Does nothing while the
    // manager is missing; connects once per process, however often called.
    void connectClassroomPlugin();

    // The recording the next draft is made from.
    void setMicrolectureCache(int id, int collectionId, const QString &collectionName,
                              const QString &videoPath, const QString &ksbFilePath, int extraValue,
                              const std::vector<QString> &segments);
    // Forgets the segments and the video; the lecture, its collection, its
    // board file and the last cover stay.
    void clearMicrolectureCache();
    // Set when the recording ended with the classroom: the next merge ends
    // in a saved draft (saveDraft) instead of signalMergeVideoFileFinish.
    void setIsCloseClassroom(bool isCloseClassroom);

    // Joins the segments into dstVideoFile; on success the segments are
    // deleted. A single segment is used as it is and kept.
    void mergeVideoFiles(const std::vector<QString> &segments, const QString &dstVideoFile);
    // Opens the video in a muted player; its first frame becomes the
    // draft's cover and saveDraft follows.
    void setPlayerFile(const QString &path);
    // Grabs the frame of the cached video at position (milliseconds).
    void getImageByPosition(qint64 position);

    // The video tool service's operations, passed through unchanged; their
    // results come back as the hub's signals of the same names.
    bool openVideo(const QString &file);
    void closeVideo();
    void getVideoImageSize(int &width, int &height);
    double getVideoDuration();
    void seekVideo(double position);
    void getFrameImage();
    void getFrameImage(double position);
    void splitVideoFile(const QString &file, double position, const QString &firstFile,
                        const QString &secondFile);
    void clampVideoFile(const QString &file, double start, double end, const QString &dstFile);
    void clipGroupVideoFile(const QString &file, const QVector<QPair<double, double>> &ranges,
                            const QString &dstFile);
    void breakClipGroupVideoFile();

public Q_SLOTS:
    void onClassroomWindowActivated();

    void onMergeVideoFilesError(int errorNo);
    void onMergeVideoFilesFinish(const QString &dstVideoFile);
    void onLoaded();
    void onGetFirstFrameImage(const QImage &img);
    void onFrameExtractError();

Q_SIGNALS:
    // Classroom start and entry.
    void signalStartupClassroom(qulonglong schoolId, qulonglong classId, qulonglong courseId,
                                RoomType type, bool forceEnter,
                                const QString &courseName = QString(),
                                const QSharedPointer<OpaqueCommonPod> &pod = nullptr,
                                bool showDeviceCheckPage = true);
    void signalStartupLocalClassroom(qulonglong classId, qulonglong courseId, qulonglong schoolId,
                                     const QString &courseName, RoomType type,
                                     const QSharedPointer<OpaqueCommonPod> &weikePod = nullptr);
    void signalGuestStartupClassroom(qulonglong schoolId, qulonglong classId, qulonglong courseId,
                                     const QString &Alias);
    void signalEnterClassroom(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson,
                              int fromType);
    void signalEnterPrepareClassroom(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson,
                                     int fromType);
    void classroomWindowActivated();
    void signalLogOutClassroom();
    void signalLeaveClassroomLocal(qulonglong lessonId);
    void signalNotProcessEnterClassWidget();
    void openClassroomSetting();

    // Start-up automation.
    void signalAutoEnterClassroom();
    void signalAutoSearchPublicClassroom();
    void signalAutoSearchOpenCourse();
    void signalAutoSearchContact();
    void signalAutoOpenMicroLecture();
    void signalAutoShowGoodsId();

    // Shell, windows, login and account.
    void imWindowActivated();
    void signalShowMainWindow();
    void signalHideLoginDialog();
    void signalLogOut();
    void signalHelpWidgetShow();
    void hasLogined();
    void hideLoginDlg();
    void guestLoginSucceed();
    void guestSearchMeetingStart();
    void signalUserInfoWidgetActivated();
    void signalCloseOtherQrCodeWidget();
    void signalWeakPasswdClosed();
    void signalSetPopupActivityActived();
    void singalPopupWeChatScanFollow();
    void telephoneChanged();
    void signalBreakWaitUpgrade();
    void singalShowCheckUpdate();
    void hideImOnScreenshot(bool isHide);
    void hideDetachWindowOnScreenshot(const OrvEngine::ClusterID &id, bool isHide);
    void activeSubmodule(int submoduleIndex);
    void unreadMessageChanged(int);
    void signalShowUserQRCodeWidget(int index = 0);
    void signalShowImMainWindowToolTip(const QString &messageString);
    void screenSharingStateChange(bool isScreenSharing);
    void signalSearchAddButtonChange(bool isNormal);
    void checkModifyPermissions(int errorNo, int networkError, bool isModify);
    void checkModifyPermissionsByEmail(int errorNo, int networkError, bool isModify);

    // Chats and contacts.
    void chatWith(const OrvEngine::ClusterID &id, bool bScroll = false, bool bOpenHomework = false,
                  bool bCreateTempClassroom = false, bool bChat = false);
    void chatWithAndActive(const OrvEngine::ClusterID &id, int activeItem,
                           bool forceReloadIfLmsTab = false);
    void selectedWith(const OrvEngine::ClusterID &id);
    void showSingleChat(const OrvEngine::ClusterID &id);
    void closeSingleChat(const OrvEngine::ClusterID &id);
    void selectedNews();
    void selectedZoom(const std::vector<QString> &vecZoomDescs, int count, bool isGroupZoom,
                      bool isClickSelect = true);
    void selectedAClassMember(const OrvEngine::ClusterID &id, qulonglong uid);
    void selectedSchoolTeacher(qulonglong sid, qulonglong uid);
    void signalContactsEmptyChanged(bool isEmpty);
    void signalViewPersonInfo(qulonglong personId, qulonglong courseId, const QPoint &globalPos);
    void signalGetRecentChatList();
    // The receiver fills the list in place, during the emission.
    void signalRecentChatList(std::vector<OrvEngine::SessionPtr> &sessions);
    void sigImSyncSessionFinished();
    void signalCloseMessageToTop(const OrvEngine::ClusterID &clusterId, qulonglong messageId);
    void contactMainWidgetWaitStart(const QString &text);
    void contactMainWidgetWaitStop();
    void chatModuleDoubleClicked();
    void backlogModuleDoubleClicked();
    void signalUpdateTodoItem(qulonglong todoId);

    // Classes, groups and notices.
    void openClusterJoinWidget(const OrvEngine::ClusterID &id, int index = 0,
                               bool autoAction = false, bool isAccess = false);
    void gotoClusterManagement();
    void openClusterManagement();
    void signalOpenClassManagement(const OrvEngine::ClusterID &clusterId);
    void signalDrawerClusterInfoWidget(bool isForceClose,
                                       const OrvEngine::ClusterID &id = OrvEngine::ClusterID(),
                                       bool autoOpenClassManagement = false);
    void signalDrawerDetachClusterInfoWidget(const OrvEngine::ClusterID &id,
                                             bool autoOpenClassManagement = false);
    void signalViewClusterNoticeDetails(int fromPage, qulonglong contentId);
    void signalStudentConfirmdNotice(qulonglong contentId);
    void signalCreateClusterNotice(bool isEdit = false, qulonglong contentId = 0,
                                   const OrvEngine::ClusterID &clusterId = OrvEngine::ClusterID(),
                                   QWidget *parent = nullptr);
    void notAuthSchoolNoticeSignal();
    void sigCreateClassFinish(qlonglong classId);
    void signalOpenCreateGroupWindow(const QJsonObject &obj, const QSharedPointer<QVariant> &id,
                                     QWidget *parent);
    void signalDoneCreateGroup(const QJsonObject &res, const QSharedPointer<QVariant> &id);
    void signalPopupClusterHomepage(const OrvEngine::ClusterID &clusterId, const QString &url);
    void signalClusterHomepageTitleChanged(const OrvEngine::ClusterID &clusterId,
                                           const QString &title);
    void signalSetTeachPlanVisible(const OrvEngine::ClusterID &id, int viewPermision);
    void signalSchoolInfoAbnormalPopup(qulonglong schoolId, qulonglong courseId, int triggerFrom,
                                       bool isPlayAnimation = true);

    // Menu commands.
    void menuCreateFreeMeeting();
    void menuFindCourse();
    void menuCreateCourse();
    void menuCreateOpenClass();
    void menuShowUserInfo();
    void menuRecordMicrolecture();
    void prepareCourseModule();
    void menuAddContacts(const QString &text = QString(),
                         const QString &trackSourceText = QString());
    void menuSearchOpenCourse(const QString &text = QString());
    void menuSearchOpenCourseForUrlInvoke(const QString &text = QString());
    void menuSearchUserBySecretKey(const QString &text = QString());
    void menuShowGoodsId(const QString &text = QString());
    void menuSearchOpenClass(const QString &text = QString(), bool isAutoOrder = false);
    void menuSearchLmsCourse(const QString &url, qulonglong conrseId,
                             const QSharedPointer<QVariant> &var = nullptr);
    void menuOpenLocalFile(const QString &file);
    void menuOpenTeacherInFile(qulonglong fileId);

    // Lesson cards.
    void signalViewClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson, int fromType);
    void signalEvaluateClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson,
                               int fromType);
    void signalKeJianBanShuClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson,
                                   int fromType);
    void signalStudyReportClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson,
                                  int fromType,
                                  const QSharedPointer<OpaqueCommonPod> &pod = nullptr);
    void signalPlaybackClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson,
                               int fromType, const QSharedPointer<OpaqueCommonPod> &pod = nullptr);
    void signalInviteClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson);
    void signalNoteClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson);
    void signalWhiteboardClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson);
    void signalEvaluationClicked(const QSharedPointer<OrvEngine::SnapshotLesson> &lesson);
    void signalLMSShowTip(qulonglong schoolId, qulonglong courseId);
    void lessonCountChanged(int count);

    // Homework, exams and study activities.
    void openHomework(qulonglong courseId, qulonglong hwId, qulonglong activityId = 0,
                      const QString &extraQuery = QString());
    void openScore(qulonglong courseId, qulonglong hwId, qulonglong activityId = 0,
                   const QString &extraQuery = QString());
    void openExam(qulonglong courseId, qulonglong examId, qulonglong activityId = 0);
    void openHomeworkSubWidget(QWidget *fromWidget, const QString &url, const QSize &size,
                               qulonglong msgID = 0, bool isTodo = false,
                               bool isNeedShowTitleBar = true);
    void openExamSubWidget(QWidget *fromWidget, const QString &url, const QSize &size,
                           qulonglong msgID = 0, bool isTodo = false,
                           bool isNeedShowTitleBar = true);
    void openNoticeSubWidget(QWidget *fromWidget, qulonglong contentId);
    void openStudyActivityWidget(const QSharedPointer<OpenStudyActivityDetailFromToDoPod> &pod);
    void refreshHomework();
    void refreshExam();
    void showTestBank();

    // Micro-lectures and video tools.
    void signalMergeVideoError(int errorNo);
    void signalMergeVideoFileFinish(const QString &dstVideoFile);
    void setMicrolectureInfo(int id, int duration, int collectionId, const QString &collectionName,
                             const QString &videoFile, const QString &ksbFile);
    void createMicrolecture(int id, int duration, int collectionId, const QString &collectionName,
                            const QString &videoPath, const QString &ksbFilePath,
                            const QImage &coverImg, QWidget *parent = nullptr);
    void saveDraft(int id, int duration, int collectionId, const QString &collectionName,
                   const QString &draftName, const QString &videoPath, const QString &ksbFilePath,
                   const QImage &coverImg);
    void closeMicrolectureClassroom(bool isDeleteTmpFile);
    void refreshMicrolecture();
    void completeDraftRecord(qulonglong id);
    void setCollectionInfo(int id, const QString &collectionName);
    void showMicrolectureUi();
    void signalMicrolectureUploadFinished(const QString &transactionId, const QString &fileId,
                                          const QString &pathInCos, const QString &fileName,
                                          qulonglong duration, qulonglong fileSizeInByte,
                                          const QString &lmsFileId, bool isCloseClassroom);
    void openMicrolectureSubWidget(int widgetType, const QString &url, const QSize &size,
                                   qulonglong msgID = 0, QWidget *parent = nullptr);
    void showMicrolecture(const QString &url = QString(), int tabType = 0);
    void splitVideoFileFinish(const QString &fileName);
    void clampVideoFileFinish(const QString &fileName);
    void clipGroupVideoFileFinish(const QString &fileName);
    void clipGroupVideoFileError(const QString &fileName, bool isBreaded);
    void clipGroupVideoFileProceValue(int value);
    void getFrameImageFinished(const QImage &image, double srcFrame, double frame);

    // Cloud disk and web pages.
    void signalRefreshCloudDisk();
    void switchToDiskCloud(const QString &url);
    void signalWebCallback(const QString &cbkey, const QString &responseData);
    void signalWeChatCallBackForLms(const QString &url, qulonglong sid, qulonglong courseId,
                                    const QSharedPointer<QVariant> &var = nullptr);
    void signalCallWeChatCallBackForLms(qulonglong courseId);
    void signalSharedCardClicked(const QString &url, qulonglong sid, qulonglong courseId);
    void signalSharedLinkClicked(const QString &url, qulonglong sid, qulonglong courseId);

    // Writing-pad keys.
    void signalNextWritePadSelect();
    void signalBackWritePadSelect();
    void signalSureWritePadSelect();
    void signalKeySelectWritePadSelect();
    void signalKeyDeleteWritePadSelect();
    void signalKeyPenWritePadSelect();
    void signalKeyUndoWritePadSelect();
    void signalKeyEraserWritePadSelect();
    void signalKeyCloudDiskWritePadSelect();
    void signalKeyToolWritePadSelect();
    void signalKeyRosterWritePadSelect();
    void singalCancelWritePadSelect();

    // Assistant and guidance.
    void signalShowAssistantHelpWidget(HelpWidgetType widgetType, bool isByLink,
                                       const QString &webParam, const QString &title = QString());
    void signalSendAssistantText(const QString &text, const QString &id);
    void signalAssistantRebotEvaluate(const OrvEngine::ClusterID &clusterId, qulonglong contentId,
                                      qulonglong msgId, int isUseful);
    void signalCloseUserGuidanceStudentWidget();

private:
    // A lesson-preparation start, as its handlers carry it.
    struct LocalStartRequest
    {
        quint64 classId = 0;
        quint64 courseId = 0;
        quint64 schoolId = 0;
        QString courseName;
        RoomType type = RoomTypeNormal;
        QSharedPointer<OpaqueCommonPod> weikePod;
    };
    // A merge handed to the video tool service and not answered yet.
    struct PendingMerge
    {
        QString dstVideoFile;
        std::vector<QString> segments;
    };

    explicit ImSignalObject(QObject *parent = nullptr);
    ~ImSignalObject() override;

    // Reads the stored guidance texts once per hub, whether a load or a
    // save comes first, so a save never drops texts stored by earlier runs.
    void ensureUserGuidanceLoaded();

    void startLocalClassroom(IClassRoomMgr *manager, const LocalStartRequest &request);
    void startPrepareLesson(IClassRoomMgr *manager, const LocalStartRequest &request);
    void onPrepareLessonTimeOut(IClassRoomMgr *manager, CommandPrepareLesson *command,
                                const LocalStartRequest &request);
    void onOtherDeviceInPrepareLesson(IClassRoomMgr *manager, CommandPrepareLesson *command,
                                      const LocalStartRequest &request);
    void dropPrepareLessonCommand();
    static void directStartClassroom(IClassRoomMgr *manager, const LocalStartRequest &request);

    void connectMediaManager();
    void onPlayerError(OrvAVPlayer *player, const ORVAVPlayerError &error);
    void onFrameExtracted(const QImage &image);
    bool takeExtractionForCurrentPlayer();
    void saveDraftAndReleasePlayer(const QImage &cover, const QString &name);
    QString draftName() const;

    static ImSignalObject *m_instance;

    int m_microlectureId = 0;
    int m_collectionId = 0;
    QString m_collectionName;
    int m_extraValue = 0;
    QString m_videoPath;
    QString m_ksbFilePath;
    std::vector<QString> m_segments;
    bool m_isCloseClassroom = false;
    QImage m_coverImage;

    int m_lessonCount = 0;
    int m_sendChatFlags = 0;
    QUrl m_microlectureInfoData;
    QWidget *m_huionSdkWidget = nullptr;
    bool m_isScreenSharing = false;
    bool m_isMultiSelecting = false;
    QMap<quint64, QString> m_userGuidanceInfo;
    bool m_userGuidanceLoaded = false;
    QSet<quint64> m_weChatCallBackForLmsFlags;
    QPointer<CommandPrepareLesson> m_prepareLessonCommand;
    quint64 m_prepareLessonClassId = 0;
    quint64 m_createdCourseId = 0;
    OrvEngine::ClusterID m_createdCourseClusterId;

    // The player of the draft being made; null between drafts.
    QPointer<OrvAVPlayer> m_player;
    QtAV::VideoFrameExtractor *m_frameExtractor = nullptr;
    // The player each requested frame was asked for, oldest first (the
    // extractor answers in the order asked), so a frame or failure that
    // arrives after its draft has ended cannot end another one.
    QQueue<QPointer<OrvAVPlayer>> m_extractionOwners;
    // Merges in the order asked: the service answers them in that order.
    std::deque<PendingMerge> m_pendingMerges;
};

Q_DECLARE_METATYPE(QSharedPointer<QVariant>)
