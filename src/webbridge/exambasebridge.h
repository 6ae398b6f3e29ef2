#pragma once

#include "orvcommon_export.h"

#include "websubwindowbridge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QImageReader;
template<typename T>
class QFutureWatcher;
class QTimer;
class UploadImageByQRCodeWidget;
class WaitingSpinnerWidget;
class WebSubWindow;

// The page object behind the exam, homework and cloud-disk pages: context
// and course data for the page, links, and (in its other files) question
// images, exam edit images and sub windows. The base of the cloud-disk and
// IM cloud-disk page bridges.
class ORVCOMMON_EXPORT ExamBaseBridge : public WebSubWindowBridge
{
    Q_OBJECT
public:
    // One upload task's progress.
    struct ExamUploadFileInfo
    {
        QString taskId;
        qint64 sentBytes = 0;
    };

    ExamBaseBridge(OrvWebView *view, QObject *parent, WebSubWindowBridge::FromType fromType);
    ~ExamBaseBridge() override;

public Q_SLOTS:
    // {"personId", "courseId"}: the client shows that person at the mouse.
    void webUserInfo(QString jsonStr);
    // The link itself, not JSON.
    virtual void linkView(QString url);
    // {"url"}: shared into chats the user picks.
    void linkShare(QString jsonStr);
    void refreshExamList(QString cbKey);
    // {"courseId"}: the course's teaching members as a JSON array, or the
    // empty text for an unknown course.
    QString courseTeacherList(QString requestData, QString cbKey);
    // {"filter": {"bySchoolId", "byIdentity", "byLessonIdentity"}}
    QString getAllMyCoursesInfo(QString requestData);
    QString getSomeClusterInfo(QString clusterIdsInJson);
    void getGroupUserInfo(QString groupId, QString userIdsInJson, QString cbKey);

    // Exam question pictures to the client's editor; retries and deletions
    // to the exam answer-image service.
    void examEditImgs(QString data, QString cbKey);
    void examFailEditImgsReloadUpload(QString data, QString cbKey);
    void examDeleteEditImageItem(QString data, QString cbKey);
    // Committed edit images, told to the page under "commitExamEditImgs".
    void onCommitExamEditImgs(QJsonObject imageObject);

    // {"uploadMode": 0 phone (teacher), 1 local files, 2 cloud disk,
    // 3 screenshot, 4 screenshot with the client hidden, 5 phone (student);
    // "role"; "supportImage"}. Answers under cbKey with a JSON array of
    // {"from", "imageUrl"}, once at least one image is there.
    void questionImageUpload(QString requestData, QString cbKey);

    virtual void openSubWindow(QString requestData, QString cbKey);
    virtual void closeSubWindow(QString cbKey);

    // Virtual, as linkView: a page calls a slot by name, and a class that
    // redeclared it without overriding would leave the page this one.
    virtual void loadingTimeOutSlot();

Q_SIGNALS:
    void signalUploadExamImage();

protected Q_SLOTS:
    // The upload pipeline and the sources' results. Not page calls: pages
    // reach only public slots.
    void onUploadExamImage();
    void adjustPixmapfinish();
    void onUploadProgress(QString taskId, qlonglong bytesSent, qlonglong bytesTotal);
    void uploadExamFileSlot(QString strTaskId, QJsonObject jsonDataObject, int networkError,
                            int errorNo, QString errorString);
    void finishUpload();
    void onShot(bool bHide);
    void onGrabFinished(const QPixmap &pixmap);
    void onUploadImageByQrCodeFinish(QPixmap pixmap);
    void onUploadMultipleImagesByQrCodeFinish(std::vector<std::pair<QString, QSize>> images);
    void onTransFileDetailFinished(qulonglong fileId, qulonglong fileOwner, qulonglong ownerUid,
                                   QString path, QString detail, int networkError, int errorNo,
                                   QString errorString, bool bFoul, QString replaceUrl);

protected:
    // The sources of question images.
    void uploadImageByQRcodeWithTeacher(const QString &cbKey, int supportImage);
    void uploadImageByQRcodeWithStudent(const QString &cbKey, int supportImage);
    void uploadImageByQRcode(const QString &cbKey, bool teacher, int supportImage);
    void uploadImageByLocal(const QString &cbKey);
    void uploadImageByCloud(const QString &cbKey);
    void uploadImageByCut(const QString &cbKey);
    void uploadImageByCutHideWindow(const QString &cbKey);
    void closeAndDeleteQRCodeWidgetUi();
    // Within 25 MiB and below 10000 pixels a side; else says which are not.
    bool isImageMatch(const QStringList &paths);

    void startUpload();
    static QString getExamTempFilesDir();
    // The picture at its upload size: at most 1920 on the side the shape
    // calls for, decoded at that size where the reader can.
    static QPixmap adjustExamImage(QImageReader &reader, const QString &format);
    static int getIndexUploadFileInfos(const QList<ExamBaseBridge::ExamUploadFileInfo> &infos,
                                       const QString &taskId);
    void sendUploadTypeTrack(bool success);
    static QString getExamUploadType(int uploadType);

    void runJs(const QString &script);
    void initLoadingWidget();
    void startLoading(const QString &text);
    void stopLoading();
    void updateLoadingProcess(int percent);
    // A new sub window for request under cbKey, or null when one is open
    // for its address already (raised instead). A relative address is a
    // page of the web base address.
    WebSubWindow *openWindow(QJsonObject request, const QString &cbKey, QWidget *parent);
    // Its results answer this bridge's page; this bridge's close requests
    // reach it.
    void connectWindow(WebSubWindow *window, bool resultAsObject, bool cloudDiskForm);
    // The answer of a sub window: {"expand", "result"} with result parsed
    // (resultAsObject) or kept as text, sent under the opener's key.
    void answerSubWindow(const QString &cbKey, const QString &result, const QString &expand,
                         bool resultAsObject, bool cloudDiskForm);

    WebSubWindowBridge::FromType m_fromType = WebSubWindowBridge::FromNone;
    QString m_cbKey;
    QList<ExamUploadFileInfo> m_uploadFileInfos;
    int m_role = 0;
    int m_uploadType = 0;
    QJsonArray m_uploadResults;
    QStringList m_uploadFiles;
    int m_uploadIndex = 0;
    qint64 m_totalBytes = 0;
    QJsonObject m_currentResult;
    WaitingSpinnerWidget *m_loadingWidget = nullptr;
    QTimer *m_loadingTimer = nullptr;
    QString m_uploadTaskId;
    QString m_uploadFilePath;
    QPointer<UploadImageByQRCodeWidget> m_qrCodeWidget;
    QFutureWatcher<QPixmap> *m_pixmapWatcher = nullptr;

private:
    // Makes cbKey the key of the answers; results collected under another
    // key are dropped.
    void useKey(const QString &cbKey);
    void startBatch(const QStringList &files);
    // The picture as a new temporary file of that suffix; empty on failure.
    static QString saveTempImage(const QPixmap &pixmap, const QString &suffix);
};
