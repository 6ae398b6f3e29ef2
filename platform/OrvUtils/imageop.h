#pragma once

#include <QPixmap>
#include <QSize>
#include <QSizeF>

// Shapes pictures for the lists: the result has the given logical size at
// the given device pixel ratio, the picture scaled to fill it. A null
// picture gives a transparent one of that size.
class ImageOp
{
public:
    // A person's picture as a disc.
    static QPixmap magicAvatarSvg(const QPixmap &pixmap, const QSize &size, qreal ratio);
    // A class's or course's picture as a square with rounded corners.
    static QPixmap roundedRectCoursePixmap(const QPixmap &pixmap, const QSizeF &size, qreal ratio);
};
