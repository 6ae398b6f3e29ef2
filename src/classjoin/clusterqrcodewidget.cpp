/*
 * Builds a fixed-size join card with avatar, name, institution and QR code, fills it for a class
 * or a public course, and turns it into pictures to save or copy. The constructor lays everything
 * out once; setClusterData or setData then stores the values and fills the labels, and the button
 * slots work from that stored state. m_qrImage keeps the unscaled code for the painted invitation,
 * and m_isPublic, overwritten by each data call, picks titles, crop regions and the invitation's
 * source. A data call therefore has to come before saving, copying or enlarging.
 */
#include "classjoin/clusterqrcodewidget.h"

#include "classjoin/classjoinlogging_p.h"
#include "classjoin/classjointext_p.h"
#include "classjoin/classjoinwidgets_p.h"
#include "classjoin/hoverpixmapwidget.h"
#include "classjoin/qrcodelabel.h"
#include "filenames/privatefiles_p.h"
#include "hub/filedialogs_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "avatarmanager.h"
#include "globalstyle.h"
#include "imageop.h"
#include "imagepreviewwidget.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "orvutilsfiles.h"
#include "orvutilshelper.h"
#include "orvutilsmessagebox.h"
#include "orvutilsqrcode.h"
#include "simplemessagepopup.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextOption>
#include <QUrl>
#include <QVBoxLayout>

using ClassJoinText::elided;
using ClassJoinText::escapeHtml;
using ClassJoinWidgets::centredRow;

namespace {

// Width every name, institution and tip line of the card is elided to.
constexpr int LineWidth = 200;

// The value is inserted as rich text, so free text such as a name has to be escaped by the caller,
// as setData does.
QString twoColourRow(const char *labelId, const QString &value)
{
    return QStringLiteral("<font color=#999999>%1: </font><font color=#232323>%2</font>")
            .arg(textById(labelId), value);
}

void toast(const char *textId, QWidget *over)
{
    SimpleMessagePopup::popupSimpleMessage(textById(textId), over, 0);
}

} // namespace

// isPublic fixes the card's height, code size and rows for the widget's whole life, while
// m_isPublic is only a starting value that the data calls overwrite. setData shows the lesson
// rows, which are in the layout only when isPublic was true here.
ClusterQRCodeWidget::ClusterQRCodeWidget(bool isPublic, int identity, QWidget *parent,
                                         bool liveMode)
    : QWidget(parent)
    , m_isPublic(isPublic)
    , m_liveMode(liveMode)
{
    const QSize cardSize(330, isPublic ? 450 : 430);
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("clusterQRCodeCard"));
    m_card->setFixedSize(cardSize);
    ClassJoinWidgets::fillCardBackground(m_card, cardSize);

    m_avatarLabel = new QLabel(m_card);
    m_avatarLabel->setObjectName(QStringLiteral("avatarLabel"));
    m_avatarLabel->setFixedSize(45, 45);
    m_avatarLabel->setAlignment(Qt::AlignCenter);

    m_nameLabel = new QLabel(textById("ID_clusterqrcode_CourseName"), m_card);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setStyleSheet(QLatin1String(ClassJoinWidgets::NameStyle));

    // The gap above the institution belongs to this wrapper and not to the card's layout, so
    // hiding the wrapper removes name and gap together, 7 + 15 = 22 pixels.
    m_institutionLine = new QWidget(m_card);
    m_institutionLabel
            = new QLabel(textById("ID_clusterqrcode_InstitutionName"), m_institutionLine);
    m_institutionLabel->setObjectName(QStringLiteral("institutionLabel"));
    // A school names itself: its name is shown as written, never as markup.
    m_institutionLabel->setTextFormat(Qt::PlainText);
    m_institutionLabel->setFixedHeight(15);
    m_institutionLabel->setStyleSheet(QLatin1String(ClassJoinWidgets::InstitutionStyle));
    auto *institutionBox = new QVBoxLayout(m_institutionLine);
    institutionBox->setSpacing(0);
    institutionBox->setContentsMargins(0, 0, 0, 0);
    institutionBox->addSpacing(7);
    institutionBox->addWidget(m_institutionLabel);
    m_institutionLine->setFixedHeight(7 + m_institutionLabel->height());

    m_qrCodeLabel = new QRCodeLabel(m_card);
    m_qrCodeLabel->setObjectName(QStringLiteral("qrCodeLabel"));
    // A public card gives up code size for its three lesson rows. Both sizes are square, which
    // showQrCode relies on when it scales without keeping the aspect ratio.
    m_qrCodeLabel->setFixedSize(isPublic ? QSize(82, 82) : QSize(116, 116));
    m_qrCodeLabel->setAlignment(Qt::AlignCenter);
    m_qrCodeLabel->setStyleSheet(QStringLiteral("background:transparent;"));
    m_qrCodeLabel->setCursor(QCursor(QPixmap(QStringLiteral(":/images/utils/magnifier.svg"))));

    // clang-format off
    const QString lessonStyle = QStringLiteral("background:transparent; border:none; font-size: 12px; color: #999999; font-weight:400;");
    const QString timeTemplate = QStringLiteral("<font color=#999999> %1: </font><font color=#232323>0000/00/00 00:00</font>");
    const QString tipStyle = QStringLiteral("QToolTip{background-color:white;};background:transparent; border:none; font-size: 12px; color: #B1B1B1; font-weight:400;");
    // clang-format on
    m_timeLabel = new QLabel(timeTemplate.arg(textById("ID_Time")), m_card);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setStyleSheet(lessonStyle);
    // The lesson rows stay hidden until setData fills them. On a class card they are in no layout,
    // so a visible one would be drawn at the card's top left corner.
    m_timeLabel->hide();
    m_durationLabel = new QLabel(
            QStringLiteral("<font color=#999999>%1 </font><font color=#232323>%2</font>")
                    .arg(textById("ID_clusterqrcode_Duration"), qtTrId("ID_clusterqrcode_min", 0)),
            m_card);
    m_durationLabel->setObjectName(QStringLiteral("durationLabel"));
    m_durationLabel->setStyleSheet(lessonStyle);
    m_durationLabel->hide();
    m_teacherLabel = new QLabel(m_card);
    m_teacherLabel->setObjectName(QStringLiteral("teacherLabel"));
    m_teacherLabel->setStyleSheet(QStringLiteral(
            "background:transparent; border:none; font-size: 12px; font-weight:400;"));
    m_teacherLabel->hide();

    m_tipLabel = new QLabel(textById("ID_clusterqrcode_ScanQRCToJoinClass"), m_card);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setStyleSheet(tipStyle);

    auto *cardBox = new QVBoxLayout(m_card);
    cardBox->setSpacing(0);
    cardBox->setContentsMargins(0, 0, 0, 0);
    cardBox->addSpacing(104);
    cardBox->addLayout(centredRow(m_avatarLabel));
    cardBox->addSpacing(16);
    cardBox->addLayout(centredRow(m_nameLabel));
    cardBox->addLayout(centredRow(m_institutionLine));
    cardBox->addSpacing(isPublic ? 8 : 18);
    if (isPublic) {
        cardBox->addLayout(centredRow(m_timeLabel));
        cardBox->addSpacing(3);
        cardBox->addLayout(centredRow(m_durationLabel));
        cardBox->addSpacing(3);
        cardBox->addLayout(centredRow(m_teacherLabel));
        cardBox->addStretch();
    }
    cardBox->addLayout(centredRow(m_qrCodeLabel));
    if (isPublic)
        cardBox->addStretch();
    else
        cardBox->addSpacing(16);
    cardBox->addLayout(centredRow(m_tipLabel));
    if (isPublic)
        cardBox->addSpacing(54);
    else
        cardBox->addStretch();

    // The notice is a child of the card but in no layout. It covers the code because it is created
    // after the code label, and later siblings are stacked on top.
    m_notOpenOverlay = new QWidget(m_card);
    m_notOpenOverlay->setObjectName(QStringLiteral("notOpenOverlay"));
    // As tall as the 116 pixel code of a class card. From x 42 it reaches 290, while the centred
    // code spans 107 to 223, so the code is hidden once both share the same y.
    m_notOpenOverlay->setFixedSize(248, 116);
    m_notOpenOverlay->setStyleSheet(
            QStringLiteral("background-image:url(:/common/images/common/noaccess_background.png)"));
    m_notOpenOverlay->move(42, 230);
    m_notOpenLabel = new QLabel(textById("ID_clusterjoin_NotOpenToJoin"), m_notOpenOverlay);
    m_notOpenLabel->setStyleSheet(QStringLiteral("color:red;font-size:12px;font-weight:400;"));
    QLabel *contactLabel = ClassJoinWidgets::notOpenLabel(
            "ID_clusterjoin_ContactTheHeadTeacherToOpen", m_notOpenOverlay);
    m_goToSetButton = ClassJoinWidgets::goToSetButton(m_notOpenOverlay);
    auto *overlayBox = new QVBoxLayout(m_notOpenOverlay);
    overlayBox->setSpacing(0);
    overlayBox->setContentsMargins(0, 0, 0, 0);
    overlayBox->addStretch();
    overlayBox->addLayout(centredRow(m_notOpenLabel));
    overlayBox->addSpacing(5);
    if (identity == 1) {
        overlayBox->addLayout(centredRow(contactLabel));
        overlayBox->addSpacing(5);
    }
    overlayBox->addLayout(centredRow(m_goToSetButton));
    overlayBox->addStretch();
    contactLabel->setVisible(identity == 1);
    m_goToSetButton->setVisible(identity != 1);
    m_notOpenOverlay->hide();

    // The buttons belong to the tab and not to the card, so a grab of the card does not put them
    // into the picture.
    m_saveButton = new QPushButton(textById("ID_SaveImage"), this);
    m_saveButton->setObjectName(QStringLiteral("IM_WhiteBgGreenText_Button"));
    m_saveButton->setMinimumSize(104, 32);
    GlobalStyle::applyCurrentFontSize(m_saveButton, 14, QFont::Normal);
    m_copyButton = new QPushButton(textById("ID_CopyQRC"), this);
    m_copyButton->setObjectName(QStringLiteral("IM_GreenBgWhiteText_Button"));
    m_copyButton->setMinimumSize(104, 32);
    GlobalStyle::applyCurrentFontSize(m_copyButton, 14, QFont::Normal);
    GlobalStyle::applyPushButtonAutoCalcSize(m_copyButton);
    auto *buttonBar = new QHBoxLayout;
    buttonBar->setContentsMargins(0, 12, 24, 12);
    buttonBar->setSpacing(8);
    buttonBar->addStretch();
    buttonBar->addWidget(m_saveButton);
    buttonBar->addWidget(m_copyButton);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addLayout(centredRow(m_card));
    layout->addStretch();
    layout->addWidget(ClassJoinWidgets::separatorLine());
    layout->addLayout(buttonBar);

    connect(m_qrCodeLabel, &QRCodeLabel::clicked, this, &ClusterQRCodeWidget::onLookBigImage);
    connect(m_copyButton, &QPushButton::clicked, this, &ClusterQRCodeWidget::copyQrCodeBtnSlot);
    connect(m_saveButton, &QPushButton::clicked, this, &ClusterQRCodeWidget::saveQrCodeBtnSlot);
    connect(m_goToSetButton, &QPushButton::clicked, this,
            &ClusterQRCodeWidget::onGoToOpenBtnChicked);
}

ClusterQRCodeWidget::~ClusterQRCodeWidget()
{
    // The preview is a window of its own; it goes with the tab.
    delete m_previewWindow;
}

// The full strings are stored and only the labels get shortened copies, because
// renderInvitationPixmap later fits the names to its own canvas. Lesson rows that an earlier
// setData call may have shown are hidden again.
void ClusterQRCodeWidget::setClusterData(quint64 clusterId, const QString &publicClassId,
                                         const QString &joinUrl, const QString &institutionName,
                                         const QString &className, const quint64 &schoolId,
                                         bool isAccess)
{
    Q_UNUSED(schoolId)
    m_isPublic = false;
    m_clusterId = clusterId;
    m_publicClassId = publicClassId;
    m_joinUrl = joinUrl;
    m_institutionName = institutionName;
    m_className = className;

    showQrCode(joinUrl);
    showAvatar(clusterId, false);
    const QString name = elided(font(), 14, className, LineWidth);
    m_nameLabel->setText(name);
    ClassJoinText::setElidedTooltip(m_nameLabel, name, className);
    m_tipLabel->setText(textById("ID_clusterqrcode_ScanQRCToJoinClass"));
    const QString institution = elided(font(), 10, institutionName, LineWidth);
    m_institutionLabel->setText(institution);
    ClassJoinText::setElidedTooltip(m_institutionLabel, institution, institutionName);

    m_notOpenOverlay->setVisible(!isAccess);
    m_tipLabel->setVisible(isAccess);
    m_copyButton->setVisible(isAccess);
    m_saveButton->setVisible(isAccess);
    m_timeLabel->hide();
    m_durationLabel->hide();
    m_teacherLabel->hide();
}

// m_clusterId and m_className keep their old values here. They are read only by
// renderInvitationPixmap, which the invitation slots call only while m_isPublic is false.
void ClusterQRCodeWidget::setData(const QString &publicClassId, const QString &qrText,
                                  const QString &institutionName, OrvEngine::LessonInfo lesson,
                                  qint64 courseId)
{
    m_isPublic = true;
    m_publicClassId = publicClassId;
    m_joinUrl = qrText;
    m_institutionName = institutionName;
    m_lesson = lesson;

    showQrCode(qrText);
    showAvatar(quint64(courseId), true);
    const QString name = elided(font(), 14, lesson.name, LineWidth);
    m_nameLabel->setText(name);
    ClassJoinText::setElidedTooltip(m_nameLabel, name, lesson.name);
    const QString institution = elided(font(), 12, institutionName, LineWidth);
    m_institutionLabel->setText(institution);
    ClassJoinText::setElidedTooltip(m_institutionLabel, institution, institutionName);
    m_tipLabel->setText(
            elided(font(), 12, textById("ID_clusterqrcode_ScanQRCToJoinPublicClass"), LineWidth));
    // setTipText may have left a tooltip that belongs to another text.
    m_tipLabel->setToolTip(QString());

    m_timeLabel->setText(twoColourRow("ID_Time", ClassJoinText::lessonTimeText(lesson.startTime)));
    m_durationLabel->setText(twoColourRow("ID_Duration", escapeHtml(lesson.lengthText())));
    const QString teacher = ClassJoinText::lessonTeacherName(lesson);
    // The name is shortened first and escaped afterwards. The other way round, the cut could fall
    // inside an escape sequence, and the sequence's letters would count towards the width.
    m_teacherLabel->setText(
            twoColourRow("ID_Teacher", escapeHtml(elided(font(), 12, teacher, LineWidth))));

    m_notOpenOverlay->hide();
    for (QWidget *shown :
         { static_cast<QWidget *>(m_tipLabel), static_cast<QWidget *>(m_copyButton),
           static_cast<QWidget *>(m_saveButton), static_cast<QWidget *>(m_timeLabel),
           static_cast<QWidget *>(m_durationLabel), static_cast<QWidget *>(m_teacherLabel) })
        shown->show();
}

// Both data calls write the tip themselves, so this has to be called after them for its text to
// last.
void ClusterQRCodeWidget::setTipText(QString text)
{
    // The label's font size comes from its style sheet, which Qt applies on polishing. Measured
    // before that, the text would be cut for the wrong font.
    m_tipLabel->ensurePolished();
    m_tipLabel->setText(m_tipLabel->fontMetrics().elidedText(text, Qt::ElideRight, LineWidth));
    m_tipLabel->setToolTip(ClassJoinText::literalTooltip(text));
}

// The text also chooses what the button does: copyQrCodeBtnSlot compares it with the ID_copylink
// text and copies the link on a match, otherwise the picture.
void ClusterQRCodeWidget::setCopyButtonText(const QString &text)
{
    m_copyButton->setText(text);
}

void ClusterQRCodeWidget::setInstitutionVisible(bool visible)
{
    m_institutionLine->setVisible(visible);
    if (!visible) {
        // A provisional position: placeNotOpenOverlay below takes the final y from where the code
        // really is.
        m_notOpenOverlay->move(42, 204);
        // Lay the card out first, so the notice lines up with where the code
        // is now rather than where it was.
        m_card->layout()->activate();
        placeNotOpenOverlay();
    }
}

// Turns the text into m_qrImage at its generated size and puts a scaled copy on the label. The
// unscaled pixmap is kept because renderInvitationPixmap draws it at another size.
void ClusterQRCodeWidget::showQrCode(const QString &text)
{
    m_qrImage = QPixmap();
    m_qrImage.loadFromData(OrvUtils::genQrCode(text, 0, Qt::black, QStringLiteral("#FFFFFF")));
    // Clearing the label keeps the code of an earlier link from staying on a card that now stands
    // for another one.
    if (m_qrImage.isNull()) {
        m_qrCodeLabel->clear();
        return;
    }
    // Fast scaling picks pixels without blending them, which keeps the edges of the code's squares
    // hard black and white.
    m_qrCodeLabel->setPixmap(
            m_qrImage.scaled(m_qrCodeLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void ClusterQRCodeWidget::showAvatar(quint64 clusterId, bool publicCourse)
{
    const QPixmap avatar = AvatarManager::instance().getClusterAvatar(
            OrvEngine::ClusterID(clusterId, OrvEngine::ClusterTypeClass), publicCourse);
    m_avatarLabel->setPixmap(ImageOp::roundedRectCoursePixmap(
            avatar, m_avatarLabel->size(), int(m_avatarLabel->devicePixelRatioF())));
}

// Copies the link or a picture of the card, depending on the button's current text. The comparison
// is with the translated string, so a link button must carry exactly the ID_copylink text. The
// link path returns before the tracking call, so only picture copies are recorded here.
void ClusterQRCodeWidget::copyQrCodeBtnSlot()
{
    if (m_copyButton->text() == textById("ID_copylink")) {
        QApplication::clipboard()->setText(m_joinUrl);
        toast("ID_Copied", this);
        return;
    }
    OrvTrack::instance()->track(QStringLiteral("ShareClass"),
                                { { QStringLiteral("share_content"), QStringLiteral("二维码") },
                                  { QStringLiteral("tab_name"), QStringLiteral("复制二维码") } });
    qCInfo(lcClassJoin) << "OrvTrack CreatePublicClass ShareClass copyQrCode";
    // Cuts off the card's margin: x runs from 25 to 305 of 330, leaving 25 pixels on either side.
    // The public region is 15 pixels taller because that card is 450 high and not 430.
    const QRect region = m_isPublic ? QRect(25, 18, 280, 390) : QRect(25, 18, 280, 375);
    QApplication::clipboard()->setPixmap(m_card->grab(region));
    toast("ID_Copied", this);
}

void ClusterQRCodeWidget::qrCodeTabBtnSlot()
{
    selectHeaderTab(m_qrCodeTabButton, m_invitationTabButton);
}

void ClusterQRCodeWidget::invitationTabBtnSlot()
{
    selectHeaderTab(m_invitationTabButton, m_qrCodeTabButton);
}

void ClusterQRCodeWidget::selectHeaderTab(QPushButton *selected, QPushButton *other)
{
    if (!selected || !other)
        return;
    selected->setStyleSheet(QStringLiteral(
            "QPushButton{background:transparent;min-width:90px;max-width:90px;min-height:46px;"
            "max-height:46px;color:#111111;font-size:12px;border:none;"
            "border-bottom:2px solid #11C879;}"));
    other->setStyleSheet(QStringLiteral(
            "QPushButton{background:transparent;min-width:90px;max-width:90px;min-height:46px;"
            "max-height:46px;color:#999999;font-size:12px;border:none;"
            "border-bottom:2px solid #FFFFFF;}"));
}

// An empty result tells the caller to stop without a message: either the user cancelled, or the
// reason has already been shown here.
QString ClusterQRCodeWidget::askSaveFileName()
{
    const QString defaultName = QStringLiteral("veltraqr_gkk-1_%1.png")
                                        .arg(QDateTime::currentDateTime().toString(
                                                QStringLiteral("yyyy-MM-dd_hhmmss")));
    const QString folder = OrvSettings::instance(QString())->getSaveAsFilesPath();
    // Empty also when this panel went while the dialog ran.
    const QString fileName = FileDialogs::saveFileName(
            this, textById("ID_SaveFile"), folder + QLatin1Char('/') + defaultName,
            textById("ID_clusterqrcode_PngFiles") + QStringLiteral(" (*.png)"));
    // Tested before anything else because this object may be gone by now. Callers must likewise
    // check the result before they touch a member.
    if (fileName.isEmpty())
        return QString();
    QString errorText;
    if (!OrvUtils::folderIsWriteable(fileName, errorText)) {
        ThemeMessageBox<1>::information(this,
                                        OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                        errorText, OrvMessageBox::Ok, OrvMessageBox::NoButton);
        return QString();
    }
    return fileName;
}

void ClusterQRCodeWidget::saveImage(const QPixmap &image, const QString &fileName)
{
    // With no format given, Qt picks it from the file's suffix, so a name with an unknown suffix
    // fails here, as does a null pixmap. For PNG, quality 100 means the least compression and not
    // more detail, since the format is lossless.
    if (!image.save(fileName, nullptr, 100)) {
        qCWarning(lcClassJoin) << "cannot write the card to" << fileName;
        ThemeMessageBox<1>::information(
                this, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                textById("ID_SAVEFAILED"), OrvMessageBox::Ok, OrvMessageBox::NoButton);
        return;
    }
    // Stored only after a successful write, so a failed attempt does not change where the next
    // dialog opens.
    OrvSettings::instance(QString())->setSaveAsFilesPath(fileName);
    toast("ID_UserQRCode_PictureSaved", this);
}

void ClusterQRCodeWidget::saveQrCodeBtnSlot()
{
    OrvTrack::instance()->track(QStringLiteral("ShareClass"),
                                { { QStringLiteral("share_content"), QStringLiteral("二维码") },
                                  { QStringLiteral("tab_name"), QStringLiteral("保存图片") } });
    qCInfo(lcClassJoin) << "OrvTrack CreatePublicClass ShareClass saveQrCode";
    const QString fileName = askSaveFileName();
    if (fileName.isEmpty())
        return;
    // The crop is given as fractions of 660 by 850 units and scaled to the card. For a 330 by 450
    // card the corners are (25, 15) and (304, 412); QRect counts both corners in, which gives 280
    // by 398 pixels.
    const double w = m_card->width();
    const double h = m_card->height();
    const QPoint topLeft(int(w / 660 * 50), int(h / 850 * 30));
    const QPoint bottomRight(int(w / 660 * (660 - 52)), int(h / 850 * (850 - 70)));
    m_lastCardImage = m_card->grab(QRect(topLeft, bottomRight));
    saveImage(m_lastCardImage, fileName);
}

// A class invitation is painted from stored values and needs no widget. A public course's
// invitation is captured from m_publicCourseCard, so without that card there is nothing to save or
// copy.
bool ClusterQRCodeWidget::hasInvitationCard()
{
    if (m_isPublic && !m_publicCourseCard) {
        qCInfo(lcClassJoin) << "no public course card to make an invitation of";
        return false;
    }
    return true;
}

void ClusterQRCodeWidget::saveInvitationBtnSlot()
{
    if (!hasInvitationCard())
        return;
    const QString fileName = askSaveFileName();
    if (fileName.isEmpty())
        return;
    m_lastCardImage = m_isPublic ? grabInvitationCard(2.0) : renderInvitationPixmap(1.64);
    saveImage(m_lastCardImage, fileName);
}

// Offers the invitation as an image and, when the temporary copy could be written, as a file too,
// so a program that accepts only one of the two can still paste it.
void ClusterQRCodeWidget::copyInvitationBtnSlot()
{
    if (!hasInvitationCard())
        return;
    m_lastCardImage = m_isPublic ? grabInvitationCard(2.0) : renderInvitationPixmap(1.64);
    const QString tempFolder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString file = tempFolder + QStringLiteral("/veltra_tempimg_forcopy.png");
    // Without a temporary folder the name would land in the root folder.
    // Every user can write in it: the card is made anew for the user alone,
    // never through a link left in its place.
    const bool written = !tempFolder.isEmpty()
            && PrivateFiles::writeOwnerOnly(file, m_lastCardImage.toImage(), "png", 100);
    // A failed write is only logged, because the picture itself still reaches the clipboard.
    if (!written)
        qCWarning(lcClassJoin) << "cannot write the card to" << file
                               << "- copying the picture only";

    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setPixmap(m_lastCardImage);
    // Not deleted here: the clipboard takes ownership in setMimeData.
    auto *data = new QMimeData;
    // A file that was not written must not be offered: pasting it would
    // paste an older card or nothing.
    if (written)
        data->setUrls({ QUrl::fromLocalFile(file) });
    data->setImageData(m_lastCardImage.toImage());
    clipboard->setMimeData(data);
    toast("ID_Copied", this);
}

// Paints the invitation from the stored class id, names and m_qrImage, so setClusterData must have
// run. Offsets multiplied by s grow with the canvas, while bare numbers such as 20 and 10 stay the
// same distance in pixels. At s = 1.64 the canvas is 439 by 675, because the products are
// truncated.
QPixmap ClusterQRCodeWidget::renderInvitationPixmap(double s)
{
    const int width = int(268 * s);
    const int height = int(412 * s);
    QPixmap canvas(width, height);
    canvas.fill(Qt::transparent);
    const QRect r(0, 0, width, height);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.drawPixmap(
            r,
            QPixmap(s > 1.0 ? QStringLiteral(":/common/images/common/open_course_qr_hover_bg2.png")
                            : QStringLiteral(
                                    ":/common/images/common/open_course_qr_hover_bg1.png")));

    const int side = int(60 * s);
    const QPixmap avatar = AvatarManager::instance().getClusterAvatar(
            OrvEngine::ClusterID(m_clusterId, OrvEngine::ClusterTypeClass), false);
    painter.drawPixmap(r.adjusted(20, int(16 * s), int(-(width - 60 * s - 20)), int(-336 * s)),
                       ImageOp::roundedRectCoursePixmap(avatar, QSizeF(side, side),
                                                        canvas.devicePixelRatioF()));

    QFont font = painter.font();
    // The font must be on the painter before limitString is called, since the text is measured
    // with painter.fontMetrics(). At 1.64 the size is 27.88, cut to 27 pixels.
    font.setPixelSize(int(17 * s));
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The length limit is wider than the box, 419 pixels against 281 at 1.64. The default
    // QTextOption wraps at words, so a long name can run on to a second line.
    painter.drawText(
            QRectF(r.adjusted(int(20 + 60 * s + 10), int(16 * s + 10), -30, int(-336 * s))),
            OrvUtilsHelper::limitString(painter.fontMetrics(), m_className, width - 20,
                                        Qt::ElideRight),
            QTextOption());

    font.setPixelSize(int(10 * s));
    painter.setFont(font);
    painter.drawText(
            QRectF(r.adjusted(int(20 + 60 * s + 10), int(16 * s + 60), -30, int(-336 * s))),
            OrvUtilsHelper::limitString(painter.fontMetrics(), m_institutionName, width - 20,
                                        Qt::ElideRight),
            QTextOption());

    // The code is drawn square, centred in its box: scanners misread a
    // stretched one.
    const QRect qrBox = r.adjusted(int(84 * s), int(16 * s + 180), int(-84 * s), int(-200 * s));
    // At 1.64 the box is 165 by 141 pixels at (137, 206), so the side is 141 and the code starts
    // at x 137 + 12 = 149. If no code could be generated, m_qrImage is null and nothing is drawn.
    const int qrSide = std::min(qrBox.width(), qrBox.height());
    painter.drawPixmap(QRect(qrBox.x() + (qrBox.width() - qrSide) / 2,
                             qrBox.y() + (qrBox.height() - qrSide) / 2, qrSide, qrSide),
                       m_qrImage);

    painter.setPen(QColor("#999"));
    QTextOption tipOption(Qt::AlignLeft | Qt::AlignVCenter);
    tipOption.setWrapMode(QTextOption::WordWrap);
    // At 1.64 this box starts at y 328, above the code's lower edge at 347. Centring the text in
    // the 151 pixel height puts a short tip around y 403, below the code.
    painter.drawText(QRectF(r.adjusted(int(12 * s), int(200 * s), int(-12 * s), int(-120 * s))),
                     textById("ID_clusterqrcode_ScanOrLongPressQRCToJoinClass"), tipOption);
    // Painting has to end before the pixmap is handed out, as the painter would otherwise still be
    // active on it at the return.
    painter.end();
    return canvas;
}

QPixmap ClusterQRCodeWidget::grabInvitationCard(double scale)
{
    if (!m_publicCourseCard)
        return QPixmap();
    m_publicCourseCard->updateScaledLayout(scale);
    // rect() is read after the new layout, so the trim comes off the scaled size. The trim itself
    // is 4 pixels on each edge at any scale.
    return m_publicCourseCard->grab(m_publicCourseCard->rect().adjusted(4, 4, -4, -4));
}

// Generates the code afresh from m_joinUrl at its full size instead of enlarging the small copy on
// the label.
void ClusterQRCodeWidget::onLookBigImage()
{
    QPixmap pixmap;
    pixmap.loadFromData(OrvUtils::genQrCode(m_joinUrl, 0, Qt::black, QStringLiteral("#FFFFFF")));
    // One preview at a time: a second click replaces the first, so the
    // close button always closes the window it sits on.
    onCloseImagePreviewWidget();
    m_previewWindow = new ImagePreviewWidget(pixmap, this);
    const char *title = m_isPublic ? "ID_clusterqrcode_PublicCourseQRC" : "ID_ClusterInfo_ClassQRC";
    if (m_liveMode)
        title = "ID_Live_Playback_QRCode";
    m_previewWindow->setTitle(textById(title));
    m_previewWindow->show();
    connect(m_previewWindow, &ImagePreviewWidget::closeBtnClicked, this,
            &ClusterQRCodeWidget::onCloseImagePreviewWidget);
}

void ClusterQRCodeWidget::onCloseImagePreviewWidget()
{
    if (!m_previewWindow)
        return;
    m_previewWindow->close();
    // m_previewWindow is a QPointer, so it turns null by itself after the delete. Had closing
    // already destroyed the window, this would delete null, which does nothing.
    delete m_previewWindow;
}

// The code's final row is known only once the layouts have run, so the notice is lined up on
// showing and again on each resize.
void ClusterQRCodeWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeNotOpenOverlay();
}

void ClusterQRCodeWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNotOpenOverlay();
}

bool ClusterQRCodeWidget::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

// Moves the notice to the code's row. The code's top is mapped to window coordinates and back into
// the card, so the card's own position cancels out: with the card at y 60 and the code at 230
// inside it, 290 maps back to 230. Only y is taken from this; x stays 42.
void ClusterQRCodeWidget::placeNotOpenOverlay()
{
    if (!m_notOpenOverlay || !m_qrCodeLabel || !m_notOpenOverlay->parentWidget()
        || !m_qrCodeLabel->parentWidget())
        return;
    QPoint point = m_qrCodeLabel->mapTo(window(), QPoint(0, 0));
    point.setX(42);
    point = m_notOpenOverlay->parentWidget()->mapFrom(window(), point);
    m_notOpenOverlay->move(42, point.y());
}
