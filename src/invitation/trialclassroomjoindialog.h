#pragma once

#include "orvcommon_export.h"

#include "lessoninfo.h"

#include <QDialog>
#include <QString>

class Movable;
class QLabel;
class QPaintEvent;
class QShowEvent;
class QTimer;
class QToolButton;
class WaitingSpinnerWidget;

// The dialog in which the user invites others to a trial classroom: by its
// QR code, by an invitation card sent into chats, by e-mail, or by copying
// the invitation text. A movable frameless window that paints its own
// shadowed frame. The client shows it and hands it the classroom's link
// through onGetMeetingClassUrl.
class ORVCOMMON_EXPORT TrialClassroomJoinDialog : public QDialog
{
    Q_OBJECT
public:
    // startTime in seconds since the epoch; length is passed on unchanged.
    TrialClassroomJoinDialog(quint64 schoolId, quint64 courseId, quint64 classId,
                             const QString &teacherName, qint64 startTime, qint64 length, bool dark,
                             QWidget *parent = nullptr);
    ~TrialClassroomJoinDialog() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void sendMsgBtnSlot();
    void sendEmailBtnSlot();
    void copyBtnSlot();
    void requestData();
    // networkError 0 and errorNo 1 is success; else the texts explain.
    void onGetMeetingClassUrl(QString meetingClassId, QString meetingClassUrl,
                              QString meetingQRCodeUrl, int networkError, int errorNo,
                              QString errorString);
    void onLessonListenerChanged(OrvEngine::LessonListenerMap userList);
    void initLoadingWidget();
    void startLoading(QString Text);
    void stopLoading();
    void loadingTimeOutSlot();

private:
    void buildInterface();

    QLabel *m_qrCodeLabel = nullptr;
    Movable *m_movable;
    QToolButton *m_sendMsgBtn = nullptr;
    QToolButton *m_sendEmailBtn = nullptr;
    QToolButton *m_copyBtn = nullptr;
    quint64 m_schoolId;
    quint64 m_courseId;
    quint64 m_classId;
    QString m_teacherName;
    qint64 m_startTime;
    qint64 m_length;
    QString meetingClassId;
    QString meetingClassUrl;
    QString meetingQRCodeUrl;
    // "ID_Invitation_InLink": the name, then the link.
    QString m_invitationTemplate;
    WaitingSpinnerWidget *m_spinner = nullptr;
    QTimer *m_timeoutTimer = nullptr;
    QString m_copyText;
};
