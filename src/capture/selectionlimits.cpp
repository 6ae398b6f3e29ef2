/*
 * Forces a rectangle between a smallest and a largest size: a dragged left or top edge that breaks
 * a limit goes back to its old place, and whatever still breaks it is corrected at the right or
 * bottom edge. An invalid size sets no limit.
 */
#include "capture/selectionlimits_p.h"

#include "capture/rubberband.h"

namespace ScreenShot {

namespace {

bool dragsLeft(int hit)
{
    return hit == RubberBand::Left || hit == RubberBand::BottomLeft || hit == RubberBand::TopLeft;
}

bool dragsTop(int hit)
{
    return hit == RubberBand::Top || hit == RubberBand::TopRight || hit == RubberBand::TopLeft;
}

} // namespace

void limitSelection(QRect &rect, const QRect &old, int hit, const QSize &minSize,
                    const QSize &maxSize)
{
    int w = rect.width();
    int h = rect.height();
    if (minSize.isValid()) {
        // With old at 100 to 199 and a minimum width of 32, dragging the left edge to 180 leaves
        // 20, so it returns to 100.
        if (dragsLeft(hit) && w < minSize.width())
            rect.setLeft(old.left());
        if (dragsTop(hit) && h < minSize.height())
            rect.setTop(old.top());
        w = qMax(rect.width(), minSize.width());
        h = qMax(rect.height(), minSize.height());
        rect.setSize(QSize(w, h));
    }
    if (maxSize.isValid()) {
        if (dragsLeft(hit) && w > maxSize.width())
            rect.setLeft(old.left());
        if (dragsTop(hit) && h > maxSize.height())
            rect.setTop(old.top());
        // Read again after a reset: the edge went back, and the edge
        // opposite it must not move in its place.
        w = rect.width();
        h = rect.height();
        rect.setSize(QSize(qMin(w, maxSize.width()), qMin(h, maxSize.height())));
    }
}

} // namespace ScreenShot
