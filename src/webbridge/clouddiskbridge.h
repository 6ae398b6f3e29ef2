#pragma once

#include "exambasebridge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QTimer;
class WaitingSpinnerWidget;

// The page object "cloudDisk" of the cloud-disk page: opening, previewing
// and downloading cloud files, links, the product environment, class jumps
// and school-information notices, on top of the exam page operations.
// Classroom pages (from types 2 and 4) hand files and links to the
// classroom instead of the desktop.
class ORVCOMMON_EXPORT CloudDiskBridge : public ExamBaseBridge
{
    Q_OBJECT
public:
    CloudDiskBridge(OrvWebView *view, WebSubWindowBridge::FromType fromType, QObject *parent);
    ~CloudDiskBridge() override;

    // The same test as isTeacherInAllCluster.
    static bool isTeacher();
    void initLoadingWidget();
    void startLoading(const QString &text);
    void stopLoading();
    // The course whose school the page belongs to; refreshes the school.
    void resetCourseId(quint64 courseId);

    // What a page calls under the bases' slots of these names. Overrides
    // are no slots of their own: a page calls by name, and the one slot of
    // each name runs the override.
    void downloadFilesWithCbk(const QString &fileInfos, QString cbKey) override;
    void downloadFiles(const QString &fileInfos) override;
    void openSubWindow(QString requestData, QString cbKey) override;
    void closeSubWindow(QString cbKey) override;
    void loadingTimeOutSlot() override;
    void linkView(QString url) override;
    void jumpToClass(const quint64 &classId) override;

public Q_SLOTS:
    void openFiles(QString fileInfos, int currentIndex);
    void previewImages(QString urls);
    bool downloadFileByUrls(const QString &urlPath);
    void batchDownloadFileByUrls(const QString &paths);
    bool isTeacherInAllCluster();
    QString getAppProductEnv();
    void setIsPopWeb(bool isPopWeb);
    void setIsPopWeb();
    void openLocalFile();
    void openSyncSubWindow(QString requestData, QString cbKey);
    void closeSyncSubWindow(QString cbKey);
    int getWebShowType();
    void login();
    void schoolInfoAbnormalPopup(QString requestData);
    void requestSchoolStorageInfo();
    void requestOrganizationFilesDownload(qulonglong sid, QString fileIds, QString cbKey);
    void requestOrganizationFilesDownload(qulonglong sid, QString fileIds);

    // A JSON array of entries into chats the user picks, a moment after the
    // call returns; with a key, the page hears once targets were picked.
    void shareFiles(const QString &fileInfos);
    void shareFilesWithCbk(const QString &fileInfos, QString cbKey);

    // {"folderId", "fileSource", "orgDiskId", "sid"}: a new board file there.
    void createKsb(QString json);
    // {"folderId": decimal text}: records a micro-lecture into that folder.
    void createMicrolecture(const QString &info);
    // Lesson packages need a newer client: the update prompt.
    void openYdpx(QString pkgInfos);
    // A web page onto the classroom's shared display and back; the
    // classroom answers cbKey itself.
    void openUrlShareInClassroom(QString requestData, QString cbKey);
    void closeUrlShareInClassroom(QString cbKey);

Q_SIGNALS:
    void hideCloudDisk();
    void signalOpenLocalFile();
    void signalLogin();
    void sigOpenFiles(const QString &fileInfo, int index, QWidget *fromWidget);
    void signalOpenYdpx(qulonglong pkgId, QString name = QString());

protected:
    bool clouddiskInClassroom() const;
    WebSubWindowBridge::FromType fromType() const { return m_fromType; }
    // On a classroom's extended screen: tells the classroom that files
    // cannot be added there, and true.
    bool refuseOnExtendedScreen();

private:
    void runCallBack(const QString &cbKey);
    void onSchoolInfoChanged(quint64 sid);
    void downloadEntries(const QString &fileInfos, const QString &cbKey, bool withKey);
    // The reply with a file's server path; fileType and name from the page.
    void onFileUrl(const QString &url, int networkError, int errorNo, int fileType,
                   const QString &fileName, const QString &cbKey, bool withKey);
    void requestBatchDownload(const QString &ids, const QString &cbKey, bool withKey);
    void failureBox(int networkError, int errorNo);
    void shareEntries(const QString &fileInfos, const QString &cbKey, bool withKey);
    // The tool's result: true when the user picked targets.
    bool shareOne(const QJsonObject &entry, bool withKey);
    bool shareSeveral(const QJsonArray &entries);
    // The client-update prompt with text as its message.
    void needUpdate(const QString &text);
    void onUpdateChoice(int button);

    WebSubWindowBridge::FromType m_fromType;
    bool m_isPopWeb = false;
    quint64 m_courseId = 0;
    WaitingSpinnerWidget *m_loadingWidget = nullptr;
    QTimer *m_loadingTimer = nullptr;
    QString m_upgradeUrl;
    QMetaObject::Connection m_upgradeInfoConnection;
};
