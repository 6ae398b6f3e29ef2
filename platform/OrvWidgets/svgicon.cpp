/*
 * Renders an SVG file into a transparent pixmap, or wraps that in an icon; an unreadable file or
 * empty size gives a null result.
 */
#include "svgicon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace SvgIcon {

QPixmap pixmap(const QString &svgPath, const QSize &size, qreal ratio)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid() || size.isEmpty())
        return QPixmap();
    // Size 16 by 16 at ratio 2 allocates 32 by 32 pixels, while the painter still works in 16 by
    // 16 units.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

QIcon icon(const QString &svgPath, const QSize &size, qreal ratio)
{
    const QPixmap picture = pixmap(svgPath, size, ratio);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace SvgIcon
