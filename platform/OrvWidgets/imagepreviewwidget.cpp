/*
 * Lays out a title row above a square picture area, all in the constructor; afterwards only the
 * title can change. The picture is scaled once for display, while m_pixmap keeps the original for
 * pixmap().
 */
#include "imagepreviewwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Side of the shown picture: large enough to scan from a phone held at
// arm's length.
constexpr int ImageSide = 300;
} // namespace

ImagePreviewWidget::ImagePreviewWidget(const QPixmap &pixmap, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_pixmap(pixmap)
    , m_title(new QLabel(this))
    , m_image(new QLabel(this))
    , m_close(new QPushButton(QStringLiteral("\u2715"), this))
{
    // The style sheet below finds its widgets by object name, so renaming one here without
    // changing its selector drops its styling.
    setObjectName(QStringLiteral("ImagePreviewWidget"));
    // A QWidget subclass does not paint a style sheet's background and border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#ImagePreviewWidget { background: #FFFFFF;"
                                 " border: 1px solid #E5E5E5; }"
                                 "QLabel#ImagePreviewTitle { font-size: 14px; color: #111111; }"
                                 "QPushButton#ImagePreviewClose { border: none; color: #8D9AA9;"
                                 " font-size: 16px; }"));
    m_title->setObjectName(QStringLiteral("ImagePreviewTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_close->setObjectName(QStringLiteral("ImagePreviewClose"));
    m_close->setFixedSize(28, 28);
    // The fixed square keeps the layout the same for a picture of any shape, and for a null
    // pixmap, which leaves it blank.
    m_image->setFixedSize(ImageSide, ImageSide);
    m_image->setAlignment(Qt::AlignCenter);
    if (!pixmap.isNull()) {
        // The longer side becomes 300 and the proportions hold: 600 by 400 shows as 300 by 200,
        // and a smaller picture is enlarged. The fast transformation blends no neighbouring
        // pixels, which keeps hard edges sharp.
        m_image->setPixmap(
                pixmap.scaled(ImageSide, ImageSide, Qt::KeepAspectRatio, Qt::FastTransformation));
    }
    // Signal to signal: the click is passed on and the window stays open.
    connect(m_close, &QPushButton::clicked, this, &ImagePreviewWidget::closeBtnClicked);

    auto *titleRow = new QHBoxLayout;
    // The stretch gives the title all the spare width and so pushes the button to the right edge.
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 24);
    layout->addLayout(titleRow);
    layout->addSpacing(8);
    layout->addWidget(m_image, 0, Qt::AlignCenter);
}

ImagePreviewWidget::~ImagePreviewWidget() = default;

void ImagePreviewWidget::setTitle(const QString &title)
{
    m_title->setText(title);
    // A frameless window has no title bar to show this, but the system can still use it, as in a
    // task list.
    setWindowTitle(title);
}

QString ImagePreviewWidget::title() const
{
    return m_title->text();
}
