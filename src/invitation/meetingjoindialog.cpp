/*
 * Shows a meeting's QR code and id and lets the user pass the invitation on by chat card, mail or
 * clipboard. Showing the dialog starts the spinner, and onGetMeetingClassUrl ends it, stores the
 * link and enables the buttons. That slot also prepares the time and teacher name from which
 * noticeWithLink makes the text for both mail and clipboard. The chat button takes a longer way:
 * it first asks for the lesson's people, then builds the card and opens the choice of chats
 * without them. Both waits share one spinner and one timer.
 */
#include "invitation/meetingjoindialog.h"

#include "invitation/invitationcard_p.h"
#include "invitation/invitationdialogs_p.h"

#include "hub/loadingspinner_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "framelessmanager.h"
#include "orvtitlebar.h"
#include "orvutilstime.h"
#include "simplemessagepopup.h"
#include "waitingspinnerwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The title bar's height and the area that moves the window both come from this value, so they
// cannot drift apart.
constexpr int TitleBarHeight = 44;

// Invitations show the time of the school's own zone wherever the user is.
QString shanghaiTime(qint64 secondsSinceEpoch)
{
    // Takes seconds, not milliseconds. The step through local time does not change the moment,
    // only the zone it is shown in: 0 gives 08:00 on the epoch's first day, eight hours ahead of
    // UTC.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch);
    return OrvUtils::toString(local.toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai"))),
                              QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

// m_classId is read from lesson before lesson is moved into m_lesson. Members are initialised in
// the order of their declaration, so the class must keep m_classId above m_lesson.
MeetingJoinDialog::MeetingJoinDialog(quint64 schoolId, quint64 courseId,
                                     OrvEngine::LessonInfo lesson, bool dark, QWidget *parent)
    : QDialog(parent)
    , m_dark(dark)
    , m_schoolId(schoolId)
    , m_courseId(courseId)
    , m_classId(lesson.classId)
    , m_lesson(std::move(lesson))
{
    setStyleSheet(InvitationDialogs::styleSheet(
            dark ? QStringLiteral(":/im/qss/OrvCourse/MeetingJoinDialog_dark.qss")
                 : QStringLiteral(":/im/qss/OrvCourse/MeetingJoinDialog_light.qss")));
    resize(500, 345);
    buildInterface();
    initLoadingWidget();
    // The title bar moves the window, but not through its buttons.
    FramelessManager::Options options;
    options.titleBarHeight = TitleBarHeight;
    options.dark = dark;
    // Rows 0 to 43 count as the title bar.
    options.movableArea = [](const QPoint &pos) { return pos.y() < TitleBarHeight; };
    options.ignoredArea = [this](const QPoint &pos) {
        // childAt gives the deepest child at the point, or null over the bare dialog; qobject_cast
        // passes null on, so an empty spot still moves the window.
        return qobject_cast<QAbstractButton *>(childAt(pos)) != nullptr;
    };
    FramelessManager::addWindow(FramelessManager::createWindowHandle(this), options);
}

MeetingJoinDialog::~MeetingJoinDialog() = default;

void MeetingJoinDialog::buildInterface()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleBar = new OrvTitleBar(this, TitleBarHeight, 3, QSize(20, 20),
                                     textById("ID_InvitesFriendToJoinTheMeeting"), m_dark);
    connect(titleBar, &OrvTitleBar::signalCloseBtnClick, this, &QDialog::close);
    layout->addWidget(titleBar);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentWidget"));
    auto *contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(30, 20, 30, 40);
    contentLayout->setSpacing(0);
    layout->addWidget(content);

    // Sets m_qrCodeLabel as well, which onGetMeetingClassUrl fills later. The column gets its
    // owner when contentLayout takes it at the end.
    QVBoxLayout *left = InvitationDialogs::qrCodeColumn(content, &m_qrCodeLabel, 8, true);

    auto *idRow = new QHBoxLayout;
    idRow->setContentsMargins(0, 0, 0, 0);
    idRow->setSpacing(0);
    auto *idCaption = new QLabel(textById("ID_MeetingJoinDialog_MeetingId"), content);
    idCaption->setObjectName(QStringLiteral("leftMeetingLabel"));
    idCaption->setAlignment(Qt::AlignCenter);
    auto *copyIdBtn = new QPushButton(content);
    copyIdBtn->setObjectName(QStringLiteral("copyIdBtn"));
    copyIdBtn->setFixedSize(16, 16);
    copyIdBtn->setToolTip(textById("ID_Copy"));
    connect(copyIdBtn, &QPushButton::clicked, this, &MeetingJoinDialog::copyIdBtnSlot);
    idRow->addStretch();
    // Balances what follows the caption: 20 pixels before it against 8 + 16 = 24 for the gap and
    // the copy button, so the caption stays nearly centred above the id.
    idRow->addSpacing(20);
    idRow->addWidget(idCaption);
    idRow->addSpacing(8);
    idRow->addWidget(copyIdBtn);
    idRow->addStretch();

    m_meetingIdLabel = new QLabel(content);
    m_meetingIdLabel->setObjectName(QStringLiteral("meetingIdLabel"));
    m_meetingIdLabel->setAlignment(Qt::AlignCenter);
    // The id comes from a reply; as plain text it is shown as it is, even if it holds something
    // that looks like markup.
    m_meetingIdLabel->setTextFormat(Qt::PlainText);

    const QSize iconSize(40, 40);
    m_sendMsgBtn = InvitationDialogs::createRowButton(
            content, "sendMsgBtn", textById("ID_matein"),
            { ":/course/images/course/meeting_msg.svg",
              ":/course/images/course/meeting_msg_hover.svg",
              ":/course/images/course/meeting_msg_pressed.svg" },
            iconSize);
    m_sendEmailBtn = InvitationDialogs::createRowButton(
            content, "sendEmailBtn", textById("ID_Email"),
            { ":/course/images/course/meeting_email.svg",
              ":/course/images/course/meeting_email_hover.svg",
              ":/course/images/course/meeting_email_pressed.svg" },
            iconSize);
    m_copyBtn = InvitationDialogs::createRowButton(
            content, "copyBtn", textById("ID_CopyInLink"),
            { ":/course/images/course/meeting_link.svg",
              ":/course/images/course/meeting_link_pressed.svg",
              ":/course/images/course/meeting_link_hover.svg" },
            iconSize);
    connect(m_sendMsgBtn, &QToolButton::clicked, this, &MeetingJoinDialog::sendMsgBtnSlot);
    connect(m_sendEmailBtn, &QToolButton::clicked, this, &MeetingJoinDialog::sendEmailBtnSlot);
    connect(m_copyBtn, &QToolButton::clicked, this, &MeetingJoinDialog::copyBtnSlot);

    auto *right = new QVBoxLayout;
    right->addStretch();
    right->addSpacing(10);
    right->addLayout(idRow);
    right->addSpacing(10);
    right->addWidget(m_meetingIdLabel);
    right->addSpacing(40);
    right->addLayout(InvitationDialogs::buttonRow(m_sendMsgBtn, m_sendEmailBtn, m_copyBtn));
    right->addStretch();

    contentLayout->addLayout(left);
    contentLayout->addStretch();
    contentLayout->addLayout(right);
}

void MeetingJoinDialog::showEvent(QShowEvent *event)
{
    // Each show event starts the spinner again, so the widgets from initLoadingWidget must exist
    // before the dialog is first shown.
    QDialog::showEvent(event);
    requestData();
}

void MeetingJoinDialog::requestData()
{
    // Only the waiting starts here; the link comes in through onGetMeetingClassUrl.
    startLoading(textById("ID_Loading"));
}

void MeetingJoinDialog::onGetMeetingClassUrl(QString meetingClassId, QString meetingClassUrl,
                                             QString meetingQRCodeUrl, int networkError,
                                             int errorNo, QString errorString)
{
    // The spinner ends before the reply is judged, so it does not turn behind an error box. After
    // a failure nothing is stored and the slot leaves at once, as acceptLink has closed the
    // dialog.
    stopLoading();
    if (!InvitationDialogs::acceptLink(this, networkError, errorNo, errorString))
        return;
    // The parameters hide the members of the same names; without this-> each would be assigned to
    // itself.
    this->meetingClassId = meetingClassId;
    this->meetingClassUrl = meetingClassUrl;
    this->meetingQRCodeUrl = meetingQRCodeUrl;
    m_meetingIdLabel->setText(meetingClassId);
    InvitationDialogs::showQrCode(m_qrCodeLabel, meetingClassUrl);
    m_sendEmailBtn->setEnabled(true);
    m_copyBtn->setEnabled(true);
    // A known link is not enough for the chat button: it stays disabled while the engine reports
    // chat sending as disabled.
    m_sendMsgBtn->setDisabled(OrvEngine::CoreEngine::instance()->isChatSendingDisabled());

    // The lesson's own teacher name is the fallback. It stays when the uid is 0, when no contact
    // is found or when the contact's display name is empty.
    m_noticeTeacher = m_lesson.teacherName;
    if (m_lesson.teacherUid != 0) {
        const auto teacher
                = OrvEngine::ContactsEngine::instance()->getUserInfo(m_lesson.teacherUid, false);
        if (teacher && !teacher->displayName().isEmpty())
            m_noticeTeacher = teacher->displayName();
    }
    m_noticeTime = shanghaiTime(m_lesson.startTime);
    // Must come after the teacher and the time are set, because noticeWithLink reads both members.
    m_invitationText = noticeWithLink(meetingClassUrl);
}

// The values fill the translated text's markers in the order time, lesson, teacher, link. A
// translation may place the markers in another order, but their numbers must keep these meanings.
QString MeetingJoinDialog::noticeWithLink(const QString &link) const
{
    // All four values at once: a "%1" in a lesson's or a teacher's name
    // stays text and never takes the link's place.
    return textById("ID_MeetingJoinDialog_MateinNotice")
            .arg(m_noticeTime, m_lesson.name, m_noticeTeacher, link);
}

void MeetingJoinDialog::sendMsgBtnSlot()
{
    startLoading(textById("ID_Loading"));
    // The callback may use this because the request is bound to the dialog and dropped with it. If
    // the engine fails, the callback does not run and the timer ends the spinner.
    InvitationDialogs::requestLessonMembers(this, m_schoolId, m_courseId, m_classId,
                                            [this](const OrvEngine::LessonListenerMap &members) {
                                                onLessonListenerChanged(members);
                                            });
}

void MeetingJoinDialog::onLessonListenerChanged(OrvEngine::LessonListenerMap userList)
{
    stopLoading();
    InvitationCardContent card;
    // The arguments must be exactly quint64, qint64 or QString: a plain int would fit both number
    // overloads equally and not compile.
    card.insert(QStringLiteral("SID"), m_schoolId);
    card.insert(QStringLiteral("CourseId"), m_courseId);
    card.insert(QStringLiteral("CID"), m_classId);
    // Goes in as text, so it is quoted in the JSON, unlike the three ids above.
    card.insert(QStringLiteral("TeacherUID"), QString::number(m_lesson.teacherUid));
    // The card carries the lesson's own teacher name, not the contact's name that the notice
    // prefers.
    card.insert(QStringLiteral("TeacherName"), m_lesson.teacherName);
    card.insert(QStringLiteral("ClassName"), m_lesson.name);
    card.insert(QStringLiteral("StartTime"), m_lesson.startTime);
    card.insert(QStringLiteral("MeetingTimeLength"), m_lesson.length);
    InvitationDialogs::shareInvitationCard(card.toJson(), userList, this);
}

void MeetingJoinDialog::sendEmailBtnSlot()
{
    const QString nickname = OrvEngine::CoreEngine::instance()->getNickname();
    // The body is made from the same stored values as m_invitationText, so mail and clipboard give
    // the same notice.
    InvitationDialogs::composeMail(textById("ID_Invitation_SomOneOfMeeting").arg(nickname),
                                   noticeWithLink(meetingClassUrl), this);
}

void MeetingJoinDialog::copyBtnSlot()
{
    InvitationDialogs::copyInvitation(m_invitationText, this);
}

void MeetingJoinDialog::copyIdBtnSlot()
{
    // The bare id goes straight to the clipboard, without the mark that copyInvitation gives an
    // invitation text.
    QApplication::clipboard()->setText(meetingClassId);
    SimpleMessagePopup::popupSimpleMessage(textById("ID_Copied"), this, 0);
}

void MeetingJoinDialog::initLoadingWidget()
{
    m_spinner = createLoadingSpinner(this);
    m_timeoutTimer = new QTimer(this);
    // The interval is set once here; startSpinner calls start() without one and relies on it.
    m_timeoutTimer->setInterval(InvitationDialogs::SpinnerTimeoutMs);
    connect(m_timeoutTimer, &QTimer::timeout, this, &MeetingJoinDialog::loadingTimeOutSlot);
}

void MeetingJoinDialog::startLoading(QString Text)
{
    InvitationDialogs::startSpinner(m_spinner, m_timeoutTimer, Text);
}

void MeetingJoinDialog::stopLoading()
{
    InvitationDialogs::stopSpinner(m_spinner, m_timeoutTimer);
}

void MeetingJoinDialog::loadingTimeOutSlot()
{
    // Ends only the waiting. The request is not cancelled, so a late answer is still handled when
    // it comes.
    stopLoading();
}
