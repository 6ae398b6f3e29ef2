/*
 * Draws a picture through a clip path onto a transparent pixmap. Both public functions rely on
 * shaped() and differ only in the outline.
 */
#include "imageop.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Radius of the corners of class pictures, in logical pixels.
constexpr qreal CourseCornerRadius = 6.0;

QPixmap shaped(const QPixmap &pixmap, const QSizeF &size, qreal ratio, bool disc)
{
    if (ratio <= 0)
        ratio = 1;
    // Device pixels: 40 x 40 at ratio 1.5 becomes 60 x 60. At least 1 each way, since a painter
    // cannot open an empty pixmap.
    const QSize device(std::max(1, int(std::lround(size.width() * ratio))),
                       std::max(1, int(std::lround(size.height() * ratio))));
    QPixmap out(device);
    out.fill(Qt::transparent);
    if (!pixmap.isNull()) {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        const QRectF bounds(QPointF(0, 0), QSizeF(device));
        if (disc)
            clip.addEllipse(bounds);
        else
            clip.addRoundedRect(bounds, CourseCornerRadius * ratio, CourseCornerRadius * ratio);
        painter.setClipPath(clip);
        // Stretched to the bounds without keeping the aspect ratio.
        painter.drawPixmap(bounds.toRect(), pixmap);
    }
    // Set only after painting; earlier, the painter would scale these device coordinates by the
    // ratio again.
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

QPixmap ImageOp::magicAvatarSvg(const QPixmap &pixmap, const QSize &size, qreal ratio)
{
    return shaped(pixmap, QSizeF(size), ratio, true);
}

QPixmap ImageOp::roundedRectCoursePixmap(const QPixmap &pixmap, const QSizeF &size, qreal ratio)
{
    return shaped(pixmap, size, ratio, false);
}
