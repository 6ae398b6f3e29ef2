/*
 * Shows the last picture set, scaled to fit and centred on black.
 */
#include "orvvideosurface_p.h"

#include <QPainter>

OrvVideoSurface::OrvVideoSurface(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OrvVideoSurface"));
    // paintEvent() fills the whole widget itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OrvVideoSurface::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void OrvVideoSurface::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    QSize fitted = m_picture.size();
    fitted.scale(size(), Qt::KeepAspectRatio);
    // A 1920x1080 picture in an 800x600 widget becomes 800x450 at (0, 75).
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                       fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}
