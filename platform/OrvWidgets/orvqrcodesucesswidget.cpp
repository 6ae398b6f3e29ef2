/*
 * Shows a pixmap scaled into the widget less a margin, and reports left presses so that a larger
 * view can be opened. The pixmap is kept at its original size, and each new pixmap or resize
 * scales again from it, so repeated resizing does not add up losses.
 */
#include "orvqrcodesucesswidget.h"

#include <QLabel>
#include <QMouseEvent>

OrvQRcodeSucessWidget::OrvQRcodeSucessWidget(QWidget *parent)
    : QWidget(parent)
    , m_image(new QLabel(this))
{
    setObjectName(QStringLiteral("OrvQRcodeSucessWidget"));
    setCursor(Qt::PointingHandCursor);
    m_image->setAlignment(Qt::AlignCenter);
    // Presses over the code go straight to this widget, which handles them.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsShowBackgroundImage(true);
}

OrvQRcodeSucessWidget::~OrvQRcodeSucessWidget() = default;

void OrvQRcodeSucessWidget::setQrCodeixmap(const QPixmap &pixmap, int margin)
{
    m_pixmap = pixmap;
    // A negative margin would make the area larger than the widget, so it counts as 0.
    m_margin = std::max(0, margin);
    showPixmap();
}

void OrvQRcodeSucessWidget::setIsShowBackgroundImage(bool show)
{
    m_showBackground = show;
    setAttribute(Qt::WA_StyledBackground, show);
    setStyleSheet(show ? QStringLiteral("QWidget#OrvQRcodeSucessWidget { background: #FFFFFF;"
                                        " border: 1px solid #EDEDED; }")
                       : QString());
}

void OrvQRcodeSucessWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT enlargeQRCodeClicked();
    QWidget::mousePressEvent(event);
}

void OrvQRcodeSucessWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showPixmap();
}

void OrvQRcodeSucessWidget::showPixmap()
{
    // The margin comes off both sides: a width of 100 with margin 8 leaves 84. If nothing is left,
    // the label is cleared so that no earlier code stays visible.
    const QRect area = rect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    m_image->setGeometry(area);
    if (m_pixmap.isNull() || area.isEmpty()) {
        m_image->clear();
        return;
    }
    // Fast scaling does not blend neighbouring pixels, which keeps the edges between dark and
    // light sharp.
    m_image->setPixmap(m_pixmap.scaled(area.size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}
