/*
 * Shows one picture inside a shadowed margin, and supplies the shadow that HoverPixmapWidget also
 * uses.
 */
#include "classjoin/joinhoverpixmapwidget.h"

#include "classjoin/cardshadow_p.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

QGraphicsDropShadowEffect *applyCardShadow(QWidget *card)
{
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 76));
    shadow->setBlurRadius(8);
    shadow->setEnabled(true);
    // The card takes ownership and deletes the effect when another one is set, so the returned
    // pointer is valid only until then.
    card->setGraphicsEffect(shadow);
    return shadow;
}

JoinHoverPixmapWidget::JoinHoverPixmapWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(276, 420);
    applyCardShadow(this);
}

JoinHoverPixmapWidget::~JoinHoverPixmapWidget() = default;

void JoinHoverPixmapWidget::setPixmap(const QPixmap &pixmap)
{
    // Scaled once here, so repaints draw it at its own size.
    m_pixmap = pixmap.scaled(rect().adjusted(4, 4, -4, -4).size(), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    update();
}

void JoinHoverPixmapWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(rect().adjusted(4, 4, -4, -4), m_pixmap);
}
