#pragma once

#include "orvcommon_export.h"

#include "lessoninfo.h"

#include <QDialog>
#include <QString>

class QLabel;
class QShowEvent;
class QTimer;
class QToolButton;
class WaitingSpinnerWidget;

// The dialog in which the user invites others to a meeting (a lesson held
// in a temporary classroom): by its QR code, by an invitation card sent
// into chats, by e-mail, or by copying the invitation text or the meeting
// id. The client shows it and hands it the meeting's link through
// onGetMeetingClassUrl.
class ORVCOMMON_EXPORT MeetingJoinDialog : public QDialog
{
    Q_OBJECT
public:
    MeetingJoinDialog(quint64 schoolId, quint64 courseId, OrvEngine::LessonInfo lesson, bool dark,
                      QWidget *parent = nullptr);
    ~MeetingJoinDialog() override;

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void sendMsgBtnSlot();
    void sendEmailBtnSlot();
    void copyBtnSlot();
    void copyIdBtnSlot();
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
    // The invitation text with link as its last value.
    QString noticeWithLink(const QString &link) const;

    bool m_dark;
    QLabel *m_qrCodeLabel = nullptr;
    QLabel *m_meetingIdLabel = nullptr;
    QToolButton *m_sendMsgBtn = nullptr;
    QToolButton *m_sendEmailBtn = nullptr;
    QToolButton *m_copyBtn = nullptr;
    quint64 m_schoolId;
    quint64 m_courseId;
    quint64 m_classId;
    OrvEngine::LessonInfo m_lesson;
    QString meetingClassId;
    QString meetingClassUrl;
    QString meetingQRCodeUrl;
    // The start time, the lesson's and the teacher's names that the
    // notice shows before the link.
    QString m_noticeTime;
    QString m_noticeTeacher;
    WaitingSpinnerWidget *m_spinner = nullptr;
    QTimer *m_timeoutTimer = nullptr;
    QString m_invitationText;
};
