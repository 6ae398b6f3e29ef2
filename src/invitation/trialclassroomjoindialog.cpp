/*
 * Shows the QR code of a trial classroom in a frameless window that paints its own border, and
 * offers the invitation as a chat card, a mail or clipboard text. The constructor fixes the size
 * and builds the widgets, and showing the dialog starts the spinner. onGetMeetingClassUrl then
 * ends it, draws the code, enables the buttons and keeps a text template that copying and mailing
 * fill with different names. A chat card needs a second answer, the lesson's people, before the
 * choice of chats opens; the spinner and its timer serve that wait too.
 */
#include "invitation/trialclassroomjoindialog.h"

#include "invitation/invitationcard_p.h"
#include "invitation/invitationdialogs_p.h"

#include "hub/loadingspinner_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "coreengine.h"
#include "movable.h"
#include "waitingspinnerwidget.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

// The shadowed frame around the window's content: the window's size, the
// outer layout, the painted border image and the move area all count it.
constexpr int FrameMargin = 4;
// Used for the title widget, its label and the area that moves the window; a change here must also
// be made up for in the window's or the content's fixed height.
constexpr int TitleHeight = 30;

} // namespace

TrialClassroomJoinDialog::TrialClassroomJoinDialog(quint64 schoolId, quint64 courseId,
                                                   quint64 classId, const QString &teacherName,
                                                   qint64 startTime, qint64 length, bool dark,
                                                   QWidget *parent)
    : QDialog(parent)
    , m_movable(new Movable(this, Movable::MoveByTriggerArea))
    , m_schoolId(schoolId)
    , m_courseId(courseId)
    , m_classId(classId)
    , m_teacherName(teacherName)
    , m_startTime(startTime)
    , m_length(length)
{
    setStyleSheet(InvitationDialogs::styleSheet(
            dark ? QStringLiteral(":/im/qss/OrvCourse/TrialClassroomJoinDialog_dark.qss")
                 : QStringLiteral(":/im/qss/OrvCourse/TrialClassroomJoinDialog_light.qss")));
    // Lets the see-through parts of the border image show what lies behind the window. It has to
    // be set before the window is first shown.
    setAttribute(Qt::WA_TranslucentBackground);
    // Set before the first show as well, because setWindowFlags hides a window that is already
    // visible. The system's shadow is turned off since the painted frame brings its own.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // With the frame of 4 on each side the window is 465 + 8 = 473 wide and 294 + 8 = 302 high.
    // The inner 294 is the title's 30 plus the content's 264.
    setFixedSize(465 + FrameMargin + FrameMargin, 294 + FrameMargin + FrameMargin);
    buildInterface();
    initLoadingWidget();
}

TrialClassroomJoinDialog::~TrialClassroomJoinDialog() = default;

void TrialClassroomJoinDialog::buildInterface()
{
    auto *layout = new QVBoxLayout(this);
    // Keeps the child widgets off the outer 4 pixels, where paintEvent draws the border.
    layout->setContentsMargins(FrameMargin, FrameMargin, FrameMargin, FrameMargin);
    layout->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titleWidget"));
    title->setFixedHeight(TitleHeight);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(10, 0, 10, 0);
    titleLayout->setSpacing(0);
    auto *titleLabel = new QLabel(textById("ID_InvitesFriendToJoinTheMeeting"), title);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFixedHeight(TitleHeight);
    auto *closeBtn = new QPushButton(QStringLiteral("\u2715"), title);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setFixedSize(24, 24);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
    titleLayout->addWidget(titleLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(closeBtn);
    // The title starts below the frame, so its lower edge is at 4 + 30 = 34 in window coordinates;
    // TitleHeight alone would leave out the last 4 rows.
    m_movable->setMoveTriggerArea(FrameMargin + TitleHeight);
    layout->addWidget(title);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentWidget"));
    content->setFixedHeight(264);
    auto *contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(35, 30, 35, 20);
    layout->addWidget(content);

    // No stretches here, as the height is tight: the margins leave 264 - 30 - 20 = 214 pixels, the
    // code and the gap take 180 + 10, and 24 remain for the note.
    QVBoxLayout *left = InvitationDialogs::qrCodeColumn(content, &m_qrCodeLabel, 10, false);

    const QSize iconSize(50, 50);
    m_sendMsgBtn
            = InvitationDialogs::createRowButton(content, "sendMsgBtn", QStringLiteral("Veltra"),
                                                 { ":/course/images/course/veltra_msg.png",
                                                   ":/course/images/course/veltra_msg_hover.png",
                                                   ":/course/images/course/veltra_msg_press.png" },
                                                 iconSize);
    m_sendEmailBtn = InvitationDialogs::createRowButton(
            content, "sendEmailBtn", textById("ID_Email"),
            { ":/course/images/course/email.png", ":/course/images/course/email_hover.png",
              ":/course/images/course/email_press.png" },
            iconSize);
    m_copyBtn = InvitationDialogs::createRowButton(content, "copyBtn", textById("ID_CopyInLink"),
                                                   { ":/course/images/course/copy_link.png",
                                                     ":/course/images/course/copy_link_press.png",
                                                     ":/course/images/course/copy_link_hover.png" },
                                                   iconSize);
    connect(m_sendMsgBtn, &QToolButton::clicked, this, &TrialClassroomJoinDialog::sendMsgBtnSlot);
    connect(m_sendEmailBtn, &QToolButton::clicked, this,
            &TrialClassroomJoinDialog::sendEmailBtnSlot);
    connect(m_copyBtn, &QToolButton::clicked, this, &TrialClassroomJoinDialog::copyBtnSlot);

    auto *right = new QVBoxLayout;
    // Equal stretches above and below keep the buttons at mid-height beside the QR code.
    right->addStretch();
    right->addLayout(InvitationDialogs::buttonRow(m_sendMsgBtn, m_sendEmailBtn, m_copyBtn));
    right->addStretch();

    contentLayout->addLayout(left);
    contentLayout->addSpacing(20);
    contentLayout->addLayout(right);
}

void TrialClassroomJoinDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap background(QStringLiteral(":/images/background.png"));
    const QMargins margins(FrameMargin, FrameMargin, FrameMargin, FrameMargin);
    // Cuts the image into nine parts by the margins: the 4 by 4 corners keep their size, while the
    // edges and the middle stretch to fill the window. Source and target use the same margins, so
    // the border is not scaled in thickness.
    qDrawBorderPixmap(&painter, rect(), margins, background, background.rect(), margins,
                      QTileRules(Qt::StretchTile));
}

void TrialClassroomJoinDialog::showEvent(QShowEvent *event)
{
    // The base class handles the event first; then the spinner starts, at each show and not just
    // the first.
    QDialog::showEvent(event);
    requestData();
}

void TrialClassroomJoinDialog::requestData()
{
    startLoading(textById("ID_Loading"));
}

void TrialClassroomJoinDialog::onGetMeetingClassUrl(QString meetingClassId, QString meetingClassUrl,
                                                    QString meetingQRCodeUrl, int networkError,
                                                    int errorNo, QString errorString)
{
    // Comes before the check so that success and failure both end the waiting. On failure the
    // members keep their earlier values and the buttons their earlier state.
    stopLoading();
    if (!InvitationDialogs::acceptLink(this, networkError, errorNo, errorString))
        return;
    this->meetingClassId = meetingClassId;
    this->meetingClassUrl = meetingClassUrl;
    this->meetingQRCodeUrl = meetingQRCodeUrl;
    // Drawn from the class link, the same one that the mail and the copied text carry.
    InvitationDialogs::showQrCode(m_qrCodeLabel, meetingClassUrl);
    m_sendMsgBtn->setEnabled(true);
    m_sendEmailBtn->setEnabled(true);
    m_copyBtn->setEnabled(true);
    // The unfilled template is kept because the two texts differ in the name: the copied one takes
    // getUserName(), the mail takes getNickname(). It must be set before m_copyText is made from
    // it.
    m_invitationTemplate = textById("ID_Invitation_InLink");
    // Both values at once, so a "%2" in the user's name stays text.
    m_copyText = m_invitationTemplate.arg(OrvEngine::CoreEngine::instance()->getUserName(),
                                          meetingClassUrl);
}

void TrialClassroomJoinDialog::sendMsgBtnSlot()
{
    // This waiting ends in onLessonListenerChanged or, when no answer comes, with the timer; the
    // dialog stays open in both cases.
    startLoading(textById("ID_Loading"));
    InvitationDialogs::requestLessonMembers(this, m_schoolId, m_courseId, m_classId,
                                            [this](const OrvEngine::LessonListenerMap &members) {
                                                // Runs on the dialog's thread, so the slot may touch
                                                // widgets directly.
                                                onLessonListenerChanged(members);
                                            });
}

void TrialClassroomJoinDialog::onLessonListenerChanged(OrvEngine::LessonListenerMap userList)
{
    stopLoading();
    InvitationCardContent card;
    // The ids and times go in as JSON numbers and the name as text, chosen by the overload that
    // fits each member's type. The order of these calls does not matter, since the map sorts its
    // keys.
    card.insert(QStringLiteral("SID"), m_schoolId);
    card.insert(QStringLiteral("CourseId"), m_courseId);
    card.insert(QStringLiteral("CID"), m_classId);
    card.insert(QStringLiteral("TeacherName"), m_teacherName);
    card.insert(QStringLiteral("StartTime"), m_startTime);
    card.insert(QStringLiteral("MeetingTimeLength"), m_length);
    // The people just fetched go along with the card, so that they are barred from the choice of
    // chats.
    InvitationDialogs::shareInvitationCard(card.toJson(), userList, this);
}

void TrialClassroomJoinDialog::sendEmailBtnSlot()
{
    const QString nickname = OrvEngine::CoreEngine::instance()->getNickname();
    // Name and link are filled in by one call here too, so a marker inside the nickname is not
    // replaced by the link. composeMail does the encoding, so both texts must be passed unencoded.
    InvitationDialogs::composeMail(textById("ID_Invitation_SomOneOfMeeting").arg(nickname),
                                   m_invitationTemplate.arg(nickname, meetingClassUrl), this);
}

void TrialClassroomJoinDialog::copyBtnSlot()
{
    // The text was completed when the link arrived, and the button is disabled until then, so a
    // click finds it filled.
    InvitationDialogs::copyInvitation(m_copyText, this);
}

void TrialClassroomJoinDialog::initLoadingWidget()
{
    // The spinner and the timer are used without null checks, so the constructor has to call this
    // before the dialog can be shown.
    m_spinner = createLoadingSpinner(this);
    m_timeoutTimer = new QTimer(this);
    m_timeoutTimer->setInterval(InvitationDialogs::SpinnerTimeoutMs);
    connect(m_timeoutTimer, &QTimer::timeout, this, &TrialClassroomJoinDialog::loadingTimeOutSlot);
}

void TrialClassroomJoinDialog::startLoading(QString Text)
{
    InvitationDialogs::startSpinner(m_spinner, m_timeoutTimer, Text);
}

void TrialClassroomJoinDialog::stopLoading()
{
    InvitationDialogs::stopSpinner(m_spinner, m_timeoutTimer);
}

void TrialClassroomJoinDialog::loadingTimeOutSlot()
{
    // Stopping also ends the repeating timer. A request under way goes on, and its late answer
    // still opens the choice of chats.
    stopLoading();
}
