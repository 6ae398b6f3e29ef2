/*
 * Builds, fills and paints a public course's invitation card. The constructor creates the labels
 * and sets the fixed captions, setCardData only stores values, and updateScaledLayout places,
 * styles and fills the labels from them. New data therefore shows only after another
 * updateScaledLayout call. Painting draws just the background picture, and the child labels paint
 * themselves over it.
 */
#include "classjoin/hoverpixmapwidget.h"

#include "classjoin/cardshadow_p.h"
#include "hub/textbyid.h"

#include "imageop.h"
#include "orvsettings.h"
#include "orvutilstime.h"
#include "orvutilsui.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>

namespace {

// Room on each side for the shadow. It does not grow with the scale: at k = 2 the card is 220 * 2
// + 8 = 448 pixels wide.
constexpr int CardMargin = 4;

// One label's place on the card at scale 1, and its style with %1 the
// font's pixel size at that scale.
struct LabelGeometry
{
    // Measured from the inner card's corner, without the margin, which place adds.
    int x, y, w, h;
    // Null for the two picture labels; place then sets no style and fontSize goes unused.
    const char *styleSheet;
    int fontSize;
};

// At k = 2 the date label's { 15, 44, 190, 14 } with font size 12 lands at x = 4 + 30 = 34, y = 4
// + 88 = 92, sized 380 x 28 with a 24-pixel font.
void place(QLabel *label, const LabelGeometry &g, int k)
{
    label->setGeometry(CardMargin + g.x * k, CardMargin + g.y * k, g.w * k, g.h * k);
    if (g.styleSheet)
        label->setStyleSheet(QString::fromLatin1(g.styleSheet).arg(g.fontSize * k));
    // Applies the new style sheet's font at once. Without it, elidedToLabel could measure a label
    // not yet shown with its old font.
    label->ensurePolished();
}

// Call only after place has run for the current scale, because both the width and the font come
// from the label.
QString elidedToLabel(QLabel *label, const QString &text)
{
    return label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
}

} // namespace

HoverPixmapWidget::HoverPixmapWidget(QWidget *parent)
    : QWidget(parent)
{
    // Qt::Tool keeps the card a window of its own even when it has a parent. The system's shadow
    // is turned off because the card brings its own.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint
                   | Qt::NoDropShadowWindowHint);
    // Leaves the margin around the background picture see-through, so the shadow can show there.
    setAttribute(Qt::WA_TranslucentBackground);
    m_shadow = applyCardShadow(this);

    // The object name is what the style sheets' #name selectors match, so a renamed label loses
    // its colour and font size.
    const auto label = [this](const char *objectName, Qt::Alignment alignment) {
        auto *created = new QLabel(this);
        if (objectName)
            created->setObjectName(QLatin1String(objectName));
        created->setAlignment(alignment);
        return created;
    };
    const Qt::Alignment leftCentred = Qt::AlignLeft | Qt::AlignVCenter;
    m_lessonNameLabel = label("lessonNameLabel", Qt::AlignCenter);
    m_dateLabel = label("dateLabel", Qt::AlignCenter);
    m_leftTeacherLabel = label("leftTeacherLabel", leftCentred);
    m_teacherPixLabel = label("teacherPixLabel", Qt::AlignCenter);
    m_teacherNameLabel = label("teacherNameLabel", leftCentred);
    m_leftTimeLabel = label("leftTimeLabel", Qt::AlignRight | Qt::AlignVCenter);
    m_timeLabel = label("timeLabel", leftCentred);
    m_leftIdLabel = label("leftIdLabel", Qt::AlignCenter);
    m_idLabel = label("idLabel", Qt::AlignCenter);
    // Shares its object name with m_idLabel. The two styles stay apart because each sheet is set
    // on the label itself, not on the card.
    m_idNoteLabel = label("idLabel", Qt::AlignCenter);
    m_qrLabel = label(nullptr, Qt::AlignCenter);
    m_leftTipLabel = label("leftTipLabel", Qt::AlignCenter);
    // These labels show text passed in by the caller. Qt's automatic format would render a name
    // that looks like HTML as markup.
    for (QLabel *plain : { m_lessonNameLabel, m_teacherNameLabel, m_idLabel, m_idNoteLabel })
        plain->setTextFormat(Qt::PlainText);

    m_leftTeacherLabel->setText(textById("ID_TeacherColon_Lecturer"));
    m_leftTimeLabel->setText(textById("ID_Duration"));
    m_leftIdLabel->setText(textById("ID_hoverpixmapwidget_PublicCourseID"));
    m_leftTipLabel->setText(QStringLiteral("<p style='line-height:90%'>%1</p>")
                                    .arg(textById("ID_hoverpixmapwidget_JoinQRCOrPublicCourseID")));
    m_leftTipLabel->setWordWrap(true);
}

HoverPixmapWidget::~HoverPixmapWidget() = default;

void HoverPixmapWidget::setCardData(QString publicCourseId, QString secondText, QPixmap qrImage,
                                    QString idNote, OrvEngine::LessonInfo lesson,
                                    QString teacherName, QPixmap teacherAvatar)
{
    m_publicCourseId = std::move(publicCourseId);
    m_secondText = std::move(secondText);
    m_qrImage = std::move(qrImage);
    m_idNote = std::move(idNote);
    m_lesson = std::move(lesson);
    m_teacherName = std::move(teacherName);
    m_teacherAvatar = std::move(teacherAvatar);
}

void HoverPixmapWidget::updateScaledLayout(double scale)
{
    // The fraction is dropped, so 2.9 lays out as 2. The scale must be at least 1: 0.9 would give
    // k = 0 and labels without size.
    const int k = int(scale);
    m_scale = k;
    setFixedSize(220 * k + 2 * CardMargin, 336 * k + 2 * CardMargin);

    const bool chinese = OrvSettings::instance()->getUiLocaleLang().language() == QLocale::Chinese;
    place(m_lessonNameLabel,
          { 15, 18, 190, 18,
            "QLabel#lessonNameLabel{color:#FFFFFF;font-size:%1px;font-weight:400;}", 14 },
          k);
    place(m_dateLabel,
          { 15, 44, 190, 14, "QLabel#dateLabel{color:#FFFFFF;font-size:%1px;font-weight:400;}",
            12 },
          k);
    place(m_leftTeacherLabel,
          { 15, 67, 35, 14, "QLabel#leftTeacherLabel{color:#FFFFFF;font-size:%1px;}", 12 }, k);
    place(m_teacherPixLabel, { 51, 67, 16, 16, nullptr, 0 }, k);
    place(m_teacherNameLabel,
          { 74, 67, 40, 14, "QLabel#teacherNameLabel{color:#FFFFFF;font-size:%1px;}", 12 }, k);
    place(m_leftTimeLabel,
          { 125, 67, 35, 14, "QLabel#leftTimeLabel{color:#FFFFFF;font-size:%1px;}", 12 }, k);
    // In Chinese the value starts at 160, exactly where its caption's box ends (125 + 35). In
    // other languages the captions are hidden and the value is right-aligned, ending at 110 + 60 =
    // 170.
    if (chinese) {
        place(m_timeLabel,
              { 160, 67, 55, 14, "QLabel#timeLabel{color:#FFFFFF;font-size:%1px;}", 12 }, k);
        // Set in both branches, since an earlier layout may have run under another language.
        m_timeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        place(m_timeLabel,
              { 110, 67, 60, 14, "QLabel#timeLabel{color:#FFFFFF;font-size:%1px;}", 12 }, k);
        m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_leftTeacherLabel->setVisible(chinese);
    m_leftTimeLabel->setVisible(chinese);
    place(m_leftIdLabel,
          { 46, 107, 137, 10, "QLabel#leftIdLabel{color:#999999;font-size:%1px;font-weight:400;}",
            10 },
          k);
    place(m_idLabel,
          { 15, 127, 190, 30, "QLabel#idLabel{color:#000000;font-size:%1px;font-weight:500;}", 21 },
          k);
    OrvUtils::styleBold(m_idLabel);
    place(m_idNoteLabel,
          { 15, 175, 190, 12, "QLabel#idLabel{color:#999999;font-size:%1px;font-weight:400;}", 10 },
          k);
    place(m_qrLabel, { 69, 197, 82, 82, nullptr, 0 }, k);
    place(m_leftTipLabel,
          { 4, 290, 206, 42, "QLabel#leftTipLabel{color:#999999;font-size:%1px;font-weight:400;}",
            10 },
          k);

    // Filling comes after all the placing because eliding needs final widths and fonts. It starts
    // from the stored full text, so a larger scale can show more of a name that was cut before.
    m_lessonNameLabel->setText(elidedToLabel(m_lessonNameLabel, m_lesson.name));
    m_dateLabel->setText(
            OrvUtils::toString(QDateTime::fromSecsSinceEpoch(m_lesson.startTime, Qt::LocalTime),
                               QStringLiteral("yyyy-MM-dd dddd hh:mm")));
    m_teacherPixLabel->setPixmap(ImageOp::magicAvatarSvg(m_teacherAvatar, m_teacherPixLabel->size(),
                                                         OrvUtils::screenDeviceRatio(this)));
    m_teacherNameLabel->setText(elidedToLabel(m_teacherNameLabel, m_teacherName));
    // Whole minutes, with leftover seconds dropped: 3599 seconds show as 59.
    m_timeLabel->setText(textById("ID_XMin").arg(qint64(m_lesson.length / 60)));
    m_idLabel->setText(m_publicCourseId);
    m_idNoteLabel->setText(elidedToLabel(m_idNoteLabel, m_idNote));
    // A missing code clears the label, so no earlier picture stays behind. Fast scaling keeps the
    // squares' edges hard instead of blending them into grey.
    m_qrLabel->setPixmap(m_qrImage.isNull()
                                 ? QPixmap()
                                 : m_qrImage.scaled(m_qrLabel->size(), Qt::IgnoreAspectRatio,
                                                    Qt::FastTransformation));
    update();
}

void HoverPixmapWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(rect().adjusted(CardMargin, CardMargin, -CardMargin, -CardMargin),
                       QPixmap(QStringLiteral(":/course/images/course/QRCodeBg.png")));
}
