/*
 * Shows a class or public course invitation as text rows on a card and copies that invitation to
 * the clipboard. The constructor builds one of two info boxes according to isPublic, and
 * setClusterData or setData then fills the rows and stores the full values. Card and copy are made
 * separately: the rows get shortened, escaped text, while getInlikeData composes plain text from
 * the stored values. The setter that matches isPublic has to run before copying or asking for the
 * email text.
 */
#include "classjoin/clustersecretwidget.h"

#include "classjoin/classjoinlogging_p.h"
#include "classjoin/classjointext_p.h"
#include "classjoin/classjoinwidgets_p.h"
#include "classjoin/invitationclipboard.h"
#include "classjoin/wordwraplabel.h"
#include "hub/textbyid.h"

#include "avatarmanager.h"
#include "coreengine.h"
#include "globalstyle.h"
#include "imageop.h"
#include "orvtrack.h"
#include "simplemessagepopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

using ClassJoinText::elided;
using ClassJoinText::escapeHtml;
using ClassJoinWidgets::centredRow;

namespace {

// Width every line of the card is elided to.
constexpr int LineWidth = 180;

const char RowTemplate[] = "<font color=#808080>%1 </font><font color=#232323>%2</font>";
const char ClassRowTemplate[] = "<font color=#808080>%1: </font><font color=#232323>%2</font>";
const char ClassLinkTemplate[] = "<font color=#808080>%1: </font><font color=#009265>%2</font>";
// The first row alone brings 8 pixels of top padding; the rows after it are kept apart by the
// layouts.
const char FirstRowStyle[] = "padding:8px 8px 0px 8px;font-size:12px;font-weight:400;border:0px;";
const char RowStyle[] = "padding:0px 8px 0px 8px;font-size:12px;font-weight:400;border:0px;";
const char TeacherRowStyle[]
        = "padding:0px 11px 0px 8px;font-size:12px;font-weight:400;border:0px;";
// clang-format off
const char PersonStyle[] = "QLabel{background:transparent; border:none; font-size: 12px; color: #232323; font-weight:400;}";
// clang-format on

QString row(const char *textId, const QString &value)
{
    // The value becomes part of rich text, so free text must be escaped by the caller. Filling
    // both placeholders in one arg call keeps a "%2" inside a value from being replaced.
    return QString::fromLatin1(RowTemplate).arg(textById(textId), value);
}

QString snOf(const QString &joinUrl)
{
    // FullyDecoded turns percent codes back into characters, so sn=AB%2F1 gives AB/1. A link
    // without sn gives an empty string.
    return QUrlQuery(QUrl(joinUrl)).queryItemValue(QStringLiteral("sn"), QUrl::FullyDecoded);
}

} // namespace

// isPublic decides for good which rows exist and which text getInlikeData makes, as neither setter
// changes it. identity only decides what the notice of a closed class offers.
ClusterSecretWidget::ClusterSecretWidget(bool isPublic, int identity, QWidget *parent)
    : QWidget(parent)
    , m_isPublic(isPublic)
{
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("clusterSecretCard"));

    m_avatarLabel = new QLabel(card);
    m_avatarLabel->setObjectName(QStringLiteral("avatarLabel"));
    m_avatarLabel->setFixedSize(45, 45);
    m_avatarLabel->setAlignment(Qt::AlignCenter);

    m_nameLabel = new QLabel(card);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setStyleSheet(QLatin1String(ClassJoinWidgets::NameStyle));

    m_institutionLabel = new QLabel(textById("ID_publiclessonedit_Institution"));
    m_institutionLabel->setObjectName(QStringLiteral("institutionLabel"));
    // A school names itself: its name is shown as written, never as markup.
    m_institutionLabel->setTextFormat(Qt::PlainText);
    // Has to be fixed before wrapWithTopSpacing is called, which adds this height to the gap: 9 +
    // 15 = 24 pixels.
    m_institutionLabel->setFixedHeight(15);
    m_institutionLabel->setStyleSheet(QLatin1String(ClassJoinWidgets::InstitutionStyle));
    m_institutionLine = wrapWithTopSpacing(m_institutionLabel, 9);

    // Only the labels of the chosen box are created, which is why the setters test each row label
    // before writing to it.
    m_infoBox = isPublic ? createPublicCourseInfoBox() : createClusterInfoBox();
    m_infoBox->setParent(card);

    m_inviterLabel = new QLabel(card);
    m_inviterLabel->setObjectName(QStringLiteral("inviterLabel"));
    m_inviterLabel->setTextFormat(Qt::PlainText);
    m_inviterLabel->setStyleSheet(QLatin1String(PersonStyle));
    m_inviteTextLabel = new QLabel(textById("ID_clustersecret_invitesyou"), card);
    m_inviteTextLabel->setObjectName(QStringLiteral("inviteTextLabel"));
    m_inviteTextLabel->setStyleSheet(QLatin1String(PersonStyle));

    auto *infoRow = new QHBoxLayout;
    infoRow->setSpacing(0);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->addWidget(m_infoBox);

    auto *cardBox = new QVBoxLayout(card);
    cardBox->setSpacing(0);
    cardBox->setContentsMargins(0, 0, 0, 0);
    cardBox->addSpacing(104);
    cardBox->addLayout(centredRow(m_avatarLabel));
    cardBox->addSpacing(16);
    cardBox->addLayout(centredRow(m_nameLabel));
    cardBox->addLayout(centredRow(m_institutionLine));
    cardBox->addSpacing(11);
    cardBox->addLayout(infoRow);
    cardBox->addStretch();
    cardBox->addLayout(centredRow(m_inviterLabel));
    cardBox->addSpacing(1);
    cardBox->addLayout(centredRow(m_inviteTextLabel));
    cardBox->addSpacing(54);
    const QSize cardSize(330, isPublic ? 450 : 430);
    card->setFixedSize(cardSize);
    ClassJoinWidgets::fillCardBackground(card, cardSize);

    // Placed by hand over the info box and created after it, so that it is stacked on top. Both
    // are 248 pixels wide.
    m_notOpenNotice = new QWidget(card);
    m_notOpenNotice->setObjectName(QStringLiteral("notOpenNotice"));
    QLabel *notOpen
            = ClassJoinWidgets::notOpenLabel("ID_clusterjoin_NotOpenToJoin", m_notOpenNotice);
    QLabel *contact = ClassJoinWidgets::notOpenLabel("ID_clusterjoin_ContactTheHeadTeacherToOpen",
                                                     m_notOpenNotice);
    QPushButton *goToSet = ClassJoinWidgets::goToSetButton(m_notOpenNotice);
    connect(goToSet, &QPushButton::clicked, this, &ClusterSecretWidget::onGoToOpenBtnChicked);
    // For identities other than 1 the contact line is in no layout, so it has to be hidden here or
    // it would be drawn in the notice's corner.
    contact->setVisible(identity == 1);
    goToSet->setVisible(identity != 1);
    auto *noticeBox = new QVBoxLayout(m_notOpenNotice);
    noticeBox->setSpacing(0);
    noticeBox->setContentsMargins(0, 0, 0, 0);
    noticeBox->addStretch();
    noticeBox->addLayout(centredRow(notOpen));
    noticeBox->addSpacing(5);
    if (identity == 1) {
        noticeBox->addLayout(centredRow(contact));
        noticeBox->addSpacing(5);
    }
    noticeBox->addLayout(centredRow(goToSet));
    noticeBox->addStretch();
    m_notOpenNotice->setFixedSize(248, 114);
    m_notOpenNotice->setStyleSheet(
            QStringLiteral("background-image:url(:/common/images/common/noaccess_background.png)"));
    m_notOpenNotice->move(42, 228);

    m_copyButton = new QPushButton(textById("ID_Copy"), this);
    m_copyButton->setMinimumSize(104, 32);
    m_copyButton->setObjectName(QStringLiteral("IM_GreenBgWhiteText_Button"));
    GlobalStyle::applyCurrentFontSize(m_copyButton, 14, QFont::Normal);
    GlobalStyle::applyPushButtonAutoCalcSize(m_copyButton);
    // Passing true marks a real click, which gets tracked; the slot without an argument passes
    // false.
    connect(m_copyButton, &QPushButton::clicked, this, [this] { copyBtnSlot(true); });
    auto *buttonBox = new QHBoxLayout;
    buttonBox->setSpacing(0);
    buttonBox->setContentsMargins(0, 12, 24, 12);
    buttonBox->addStretch();
    buttonBox->addWidget(m_copyButton);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addLayout(centredRow(card));
    layout->addStretch();
    layout->addWidget(ClassJoinWidgets::separatorLine());
    layout->addLayout(buttonBox);

    m_notOpenNotice->hide();
    // Read once, so the card, the copied text and the email title use the nickname as it was when
    // the tab was built.
    m_inviterName = OrvEngine::CoreEngine::instance()->currentNickName();
}

ClusterSecretWidget::~ClusterSecretWidget() = default;

// Wraps a widget together with the gap above it, so that hiding the container removes both. The
// widget needs its final height before the call, because the container's height is fixed from it
// and does not follow later changes. The container has no parent until a layout takes it in.
QWidget *ClusterSecretWidget::wrapWithTopSpacing(QWidget *widget, int spacing)
{
    auto *container = new QWidget;
    auto *box = new QVBoxLayout(container);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addSpacing(spacing);
    box->addWidget(widget);
    container->setFixedHeight(spacing + widget->height());
    return container;
}

// The row starts with its heading and an empty value, which a setter replaces later. It has no
// parent until the layout of its box adopts it.
QLabel *ClusterSecretWidget::infoRow(const char *textId, const char *rowTemplate,
                                     const char *styleSheet)
{
    auto *label = new QLabel(QString::fromLatin1(rowTemplate).arg(textById(textId), QString()));
    label->setStyleSheet(QLatin1String(styleSheet));
    return label;
}

QWidget *ClusterSecretWidget::createClusterInfoBox()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("infoBox"));
    box->setFixedWidth(248);
    // Makes this plain widget paint the background from its style sheet. The rule below has no
    // selector, so it reaches the labels inside as well.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("background-color:#FAFAFA; border: none;"));
    m_classLabel = infoRow("ID_BindInstallPlace_Class", ClassRowTemplate, FirstRowStyle);
    m_classIdLabel = infoRow("ID_clustersecret_ClassID", ClassRowTemplate, RowStyle);
    m_linkLabel = infoRow("ID_clustersecret_Link", ClassLinkTemplate, RowStyle);
    m_hintLabel = new WordWrapLabel(textById("ID_clustersecret_copyTojoinClass"));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);
    // The hint is a WordWrapLabel, so the cast is needed to give the list a single pointer type.
    for (QLabel *label :
         { m_classLabel, m_classIdLabel, m_linkLabel, static_cast<QLabel *>(m_hintLabel) }) {
        // A gap comes before each row and one more after the last, so four rows take five gaps, 10
        // pixels in all.
        rows->addSpacing(2);
        rows->addWidget(label);
    }
    rows->addSpacing(2);
    auto *wrap = new QHBoxLayout(box);
    wrap->setSpacing(0);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addSpacing(2);
    wrap->addLayout(rows);
    wrap->addSpacing(2);
    return box;
}

QWidget *ClusterSecretWidget::createPublicCourseInfoBox()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("infoBox"));
    box->setFixedWidth(248);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral(
            "background-color:#FAFAFA; border: 0px solid #EDEDED;border-radius:0px;"));
    m_topicLabel = infoRow("ID_clustersecret_Topic", RowTemplate, FirstRowStyle);
    m_publicClassIdLabel = infoRow("ID_clustersecret_Topic", RowTemplate, RowStyle);
    m_timeLabel = infoRow("ID_clustersecret_Time", RowTemplate, RowStyle);
    m_teacherLabel = infoRow("ID_TeacherColon", RowTemplate, TeacherRowStyle);
    m_linkLabel = infoRow("ID_clustersecret_Link1", RowTemplate, RowStyle);
    m_hintLabel = new WordWrapLabel(textById("ID_clustersecret_copyTojoinPublicCourse"));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addSpacing(2);
    // One pixel follows each of the six rows, which with the 2 pixels above the first makes 8
    // pixels of spacing.
    for (QLabel *label : { m_topicLabel, m_publicClassIdLabel, m_timeLabel, m_teacherLabel,
                           m_linkLabel, static_cast<QLabel *>(m_hintLabel) }) {
        rows->addWidget(label);
        rows->addSpacing(1);
    }
    auto *wrap = new QHBoxLayout(box);
    wrap->setSpacing(0);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addSpacing(2);
    wrap->addLayout(rows);
    wrap->addSpacing(2);
    return box;
}

// The id type is the same for both kinds, so only publicCourse tells the avatar manager whether
// the number belongs to a class or a course.
void ClusterSecretWidget::showAvatar(quint64 clusterId, bool publicCourse)
{
    const QPixmap avatar = AvatarManager::instance().getClusterAvatar(
            OrvEngine::ClusterID(clusterId, OrvEngine::ClusterTypeClass), publicCourse);
    m_avatarLabel->setPixmap(ImageOp::roundedRectCoursePixmap(avatar, m_avatarLabel->size(),
                                                              m_avatarLabel->devicePixelRatioF()));
}

// Fills the card and keeps the uncut values for getInlikeData, so the copied text holds the full
// class name and link even where the card shows them shortened.
void ClusterSecretWidget::setClusterData(const QString &joinUrl, const QString &schoolName,
                                         const QString &className, const quint64 &clusterId,
                                         const quint64 &schoolId, const bool &isAccess)
{
    Q_UNUSED(schoolId)
    m_joinUrl = joinUrl;
    m_schoolName = schoolName;
    m_className = className;
    m_clusterId = clusterId;
    m_publicClassId = snOf(joinUrl);

    // One shortened name serves two labels: the title is plain text and takes it as it is, while
    // the rich text row needs it escaped.
    const QString name = elided(font(), 12, className, LineWidth);
    ClassJoinText::setElidedTooltip(m_nameLabel, name, className);
    if (m_classLabel)
        m_classLabel->setText(row("ID_clustersecret_Class", escapeHtml(name)));
    if (m_classIdLabel)
        m_classIdLabel->setText(row("ID_clustersecret_ClassID1", QString::number(clusterId)));
    // Links carry "&" and may carry anything a server put there: escaped
    // after eliding, so the row shows the characters the link holds.
    if (m_linkLabel)
        m_linkLabel->setText(
                row("ID_clustersecret_Link1", escapeHtml(elided(font(), 12, joinUrl, LineWidth))));
    // getEmailTitle reads this label, so the wording set here also ends up in the email's title.
    m_inviteTextLabel->setText(textById("ID_clustersecret_invitesyou"));
    showAvatar(clusterId, false);
    m_nameLabel->setText(name);
    const QString institution = elided(font(), 10, schoolName, LineWidth);
    m_institutionLabel->setText(institution);
    ClassJoinText::setElidedTooltip(m_institutionLabel, institution, schoolName);
    // Notice and copy button are opposites. Hiding the button also blocks copying from outside,
    // because copyBtnSlot refuses while it is not visible.
    m_notOpenNotice->setVisible(!isAccess);
    m_copyButton->setVisible(isAccess);
    m_inviterLabel->setText(elided(font(), 12, m_inviterName, LineWidth));
}

// There is no access flag here: a public course counts as open, so the notice is hidden and the
// copy button shown at the end.
void ClusterSecretWidget::setData(const QString &joinUrl, const QString &schoolName,
                                  OrvEngine::LessonInfo lesson, qint64 courseId)
{
    m_joinUrl = joinUrl;
    // Must be stored before teacherName() is called below, which reads m_lesson.
    m_lesson = lesson;
    m_schoolName = schoolName;
    // The ID is not passed in but taken from the link, so a link without sn leaves the ID row
    // without a value.
    m_publicClassId = snOf(joinUrl);

    showAvatar(quint64(courseId), true);
    const QString name = elided(font(), 14, lesson.name, LineWidth);
    m_nameLabel->setText(name);
    ClassJoinText::setElidedTooltip(m_nameLabel, name, lesson.name);
    const QString institution = elided(font(), 12, schoolName, LineWidth);
    m_institutionLabel->setText(institution);
    ClassJoinText::setElidedTooltip(m_institutionLabel, institution, schoolName);
    const QString timeText = ClassJoinText::lessonTimeText(lesson.startTime);
    m_inviteTextLabel->setText(textById("ID_clustersecret_InvitesYouToJoinPublicCourse"));
    const QString teacher = teacherName();

    // Shortens first and escapes afterwards, so that the width is measured on the characters the
    // reader sees and no escape sequence is cut in half.
    const auto shown = [this](const QString &value) {
        return escapeHtml(elided(font(), 12, value, LineWidth));
    };
    if (m_topicLabel)
        m_topicLabel->setText(row("ID_clustersecret_Topic", shown(lesson.name)));
    if (m_publicClassIdLabel)
        m_publicClassIdLabel->setText(
                row("ID_clustersecret_PublicClassID", shown(m_publicClassId)));
    if (m_timeLabel)
        m_timeLabel->setText(row("ID_clustersecret_Time", timeText));
    if (m_linkLabel)
        m_linkLabel->setText(row("ID_clustersecret_Link1", shown(joinUrl)));
    if (m_teacherLabel)
        m_teacherLabel->setText(row("ID_TeacherColon", shown(teacher)));
    m_inviterLabel->setText(elided(font(), 12, m_inviterName, LineWidth));
    m_notOpenNotice->hide();
    m_copyButton->show();
}

QString ClusterSecretWidget::teacherName() const
{
    return ClassJoinText::lessonTeacherName(m_lesson);
}

void ClusterSecretWidget::setInstitutionVisible(bool visible)
{
    m_institutionLine->setVisible(visible);
    // The hidden line frees 9 + 15 = 24 pixels, so the notice goes up from 228 to 204 to stay over
    // the info box.
    if (!visible)
        m_notOpenNotice->move(42, 204);
}

// Composes the invitation as plain text, so nothing is escaped or shortened. A public course gives
// six lines and a class four, joined by line breaks with none at the end.
QString ClusterSecretWidget::getInlikeData()
{
    const auto line = [](const char *textId, const QString &value) {
        return QStringLiteral("* %1 %2").arg(textById(textId), value);
    };
    QStringList lines;
    if (m_isPublic) {
        lines << m_inviterName + QLatin1Char(' ')
                        + textById("ID_clustersecret_InvitesYouToJoinPublicCourse")
              << line("ID_clustersecret_Topic", m_lesson.name)
              << line("ID_clustersecret_PublicClassID", m_publicClassId)
              << line("ID_clustersecret_Time", ClassJoinText::lessonTimeText(m_lesson.startTime))
              << line("ID_TeacherColon", teacherName())
              << line("ID_clustersecret_ClickLink",
                      m_joinUrl + QLatin1Char(' ')
                              + textById("ID_clustersecret_copyTojoinPublicCourse"));
    } else {
        lines << m_inviterName + QLatin1Char(' ') + textById("ID_clustersecret_invitesyou")
              << line("ID_clustersecret_Class", m_className)
              << line("ID_clustersecret_ClassID1", QString::number(m_clusterId))
              << line("ID_clustersecret_ClickLink",
                      m_joinUrl + QLatin1Char(' ') + textById("ID_clustersecret_copyTojoinClass"));
    }
    return lines.join(QLatin1Char('\n'));
}

// The second part is whatever the last setter wrote on the label, so this has to be called after
// setClusterData or setData.
QString ClusterSecretWidget::getEmailTitle()
{
    return m_inviterName + m_inviteTextLabel->text();
}

// The email carries the same text as the clipboard, so a change to getInlikeData shows up in both.
QString ClusterSecretWidget::getEmailContent()
{
    return getInlikeData();
}

void ClusterSecretWidget::copyBtnSlot()
{
    copyBtnSlot(false);
}

void ClusterSecretWidget::copyBtnSlot(bool isButtonClicked)
{
    // isVisible() is also false while a parent is hidden, so a call made before the tab is on
    // screen copies nothing, just like one for a class that is not open.
    if (!m_copyButton->isVisible())
        return;
    if (isButtonClicked) {
        OrvTrack::instance()->track(
                QStringLiteral("ShareClass"),
                { { QStringLiteral("share_content"), QStringLiteral("IN口令") },
                  { QStringLiteral("tab_name"), QStringLiteral("复制IN口令") } });
        qCInfo(lcClassJoin) << "OrvTrack ShareClass copyInLink";
    }
    // The text is composed anew at each copy, so it follows the latest setter call.
    InvitationClipboard::setInvitationText(getInlikeData());
    SimpleMessagePopup::popupSimpleMessage(textById("ID_publiclesson_InLinkHasBeenCopied"), this,
                                           0);
}
