#pragma once

#include "orvcommon_export.h"

#include "websubwindowbridge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class QTimer;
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
    void linkView(QString url);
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

    virtual void openSubWindow(QString requestData, QString cbKey);
    virtual void closeSubWindow(QString cbKey);

    void loadingTimeOutSlot();

Q_SIGNALS:
    void signalUploadExamImage();

protected:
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
};
