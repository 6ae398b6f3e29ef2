// Mouse and touch on the capture overlay: dragging out the selection,
// resizing it by its handles (flipping past the opposite edge), moving it,
// and the tip balloon's buttons.

#include "capture/rubberband.h"
#include "capture/screenshotwidget.h"

#include "orvutilsscreen.h"

#include <QMouseEvent>
#include <QScreen>

namespace ScreenShot {

namespace {

using Hit = RubberBand::HitTestResult;

Qt::CursorShape cursorFor(Hit hit)
{
    switch (hit) {
    case RubberBand::Left:
    case RubberBand::Right:
        return Qt::SizeHorCursor;
    case RubberBand::Top:
    case RubberBand::Bottom:
        return Qt::SizeVerCursor;
    case RubberBand::TopLeft:
    case RubberBand::BottomRight:
        return Qt::SizeFDiagCursor;
    case RubberBand::TopRight:
    case RubberBand::BottomLeft:
        return Qt::SizeBDiagCursor;
    case RubberBand::Inside:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Works by range, so the four corner values of HitTestResult must stay contiguous, with TopLeft
// first and BottomRight last; another value placed between them would be taken for a corner.
bool isCorner(Hit hit)
{
    return hit >= RubberBand::TopLeft && hit <= RubberBand::BottomRight;
}

// The selection while an edge or a corner follows the pointer at (x, y);
// hit turns into the opposite edge or corner when the pointer passes the
// opposite side.
QRect resized(const QRect &old, int x, int y, Hit &hit)
{
    if (isCorner(hit)) {
        const bool left = hit == RubberBand::TopLeft || hit == RubberBand::BottomLeft;
        const bool top = hit == RubberBand::TopLeft || hit == RubberBand::TopRight;
        const int fixedX = left ? old.right() : old.left();
        const int fixedY = top ? old.bottom() : old.top();
        const bool crossesX = left ? x > old.right() : x < old.left();
        const bool crossesY = top ? y > old.bottom() : y < old.top();
        // Crossing the fixed side swaps left and right. With old spanning x 100 to 199 and TopLeft
        // dragged to x 250, fixedX is 199, nowLeft turns false and the result spans 199 to 250,
        // its right side following the pointer.
        const bool nowLeft = left != crossesX;
        const bool nowTop = top != crossesY;
        hit = nowTop ? (nowLeft ? RubberBand::TopLeft : RubberBand::TopRight)
                     : (nowLeft ? RubberBand::BottomLeft : RubberBand::BottomRight);
        return QRect(QPoint(qMin(x, fixedX), qMin(y, fixedY)),
                     QPoint(qMax(x, fixedX), qMax(y, fixedY)));
    }
    switch (hit) {
    case RubberBand::Left:
        // A crossed edge leaves the other axis alone: the old right edge becomes the new left one,
        // and hit changes so that the next move drags the correct side.
        if (x > old.right()) {
            hit = RubberBand::Right;
            return QRect(QPoint(old.right(), old.top()), QPoint(x, old.bottom()));
        }
        return QRect(QPoint(x, old.top()), old.bottomRight());
    case RubberBand::Top:
        if (y > old.bottom()) {
            hit = RubberBand::Bottom;
            return QRect(QPoint(old.left(), old.bottom()), QPoint(old.right(), y));
        }
        return QRect(QPoint(old.left(), y), old.bottomRight());
    case RubberBand::Right:
        if (x < old.left()) {
            hit = RubberBand::Left;
            return QRect(QPoint(x, old.top()), QPoint(old.left(), old.bottom()));
        }
        return QRect(old.topLeft(), QPoint(x, old.bottom()));
    case RubberBand::Bottom:
        if (y < old.top()) {
            hit = RubberBand::Top;
            return QRect(QPoint(old.left(), y), QPoint(old.right(), old.top()));
        }
        return QRect(old.topLeft(), QPoint(old.right(), y));
    default:
        return old;
    }
}

// What a drag repaints: both rectangles with the size label above them.
QRect dragArea(const QRect &a, const QRect &b)
{
    // A band unchanged at (200,200) to (299,299) repaints (190,100) to (399,309); the large
    // margins above and to the right leave room for the label.
    return a.united(b).adjusted(-10, -100, 100, 10);
}

} // namespace

void ScreenshotWidget::mousePressEvent(QMouseEvent *event)
{
    if (_rubberBand->acceptsPress()) {
        _pressPos = event->screenPos().toPoint();
        // dragSelection reads this on each move to choose between moving and resizing. Once a
        // selection is finished, a press changes only this and the press point.
        _rubberBand->setHitResult(_rubberBand->hitTest(_pressPos));
        if (RubberBand::stage() == RubberBand::Idle)
            RubberBand::advanceStage(RubberBand::Selecting);
    }
    QWidget::mousePressEvent(event);
}

void ScreenshotWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->screenPos().toPoint();
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    switch (RubberBand::stage()) {
    case RubberBand::Idle:
        // Repaints both where the magnifier or balloon was last painted and where it goes next, or
        // the old one would leave a trail.
        update(toLocal(_infoRect).adjusted(-5, -5, 5, 5));
        update(toLocal(infoRectAt(pos)).adjusted(-5, -5, 5, 5));
        break;
    case RubberBand::Selecting:
        if (leftHeld) {
            QPoint cur = pos;
            QRect r = QRect(_pressPos, cur).normalized();
            const QRect old = RubberBand::rect();
            if (_maxSize.isValid() || _minSize.isValid()) {
                // Dragged to the left or upward, the limits apply to the
                // pointer's side, so the press point stays a corner. The
                // largest size is measured from the press point, not from
                // the selection so far: before the first move that is no
                // selection at all, or the thin one a click left behind.
                if (_minSize.isValid() && _minSize.width() > r.width() && cur.x() < _pressPos.x())
                    cur.setX(_pressPos.x() - _minSize.width());
                if (_minSize.isValid() && _minSize.height() > r.height() && cur.y() < _pressPos.y())
                    cur.setY(_pressPos.y() - _minSize.height());
                // Corners are inclusive, hence the + 1: pressing at x 500 with a largest width of
                // 200 puts the pointer's side at 301, and 301 to 500 is 200 columns.
                if (_maxSize.isValid() && _maxSize.width() < r.width() && cur.x() < _pressPos.x())
                    cur.setX(_pressPos.x() - _maxSize.width() + 1);
                if (_maxSize.isValid() && _maxSize.height() < r.height() && cur.y() < _pressPos.y())
                    cur.setY(_pressPos.y() - _maxSize.height() + 1);
                r = QRect(_pressPos, cur).normalized();
            }
            limitBand(r, r, RubberBand::None);
            _rubberBand->setRect(r);
            // _infoRect is included so that the magnifier or balloon, no longer painted once the
            // stage leaves Idle, is wiped as the drag begins.
            updateDesktopArea(dragArea(old.united(_infoRect), r));
        }
        break;
    case RubberBand::Selected:
        if (!leftHeld)
            setCursor(cursorFor(_rubberBand->hitTest(pos)));
        else
            dragSelection(pos);
        break;
    default:
        break;
    }
    QWidget::mouseMoveEvent(event);
}

void ScreenshotWidget::dragSelection(const QPoint &pos)
{
    Hit hit = _rubberBand->hitResult();
    if (hit == RubberBand::None)
        return;
    const QRect old = RubberBand::rect();
    QRect n;
    if (hit == RubberBand::Inside) {
        const QPoint delta = pos - _pressPos;
        // The reference point moves along because the delta is applied to the already moved band:
        // going from 100 to 110 to 115, the steps are 10 and 5, not 10 and 15.
        _pressPos = pos;
        n = old.translated(delta);
    } else {
        const Hit before = hit;
        n = resized(old, pos.x(), pos.y(), hit);
        // After a flip the new side must be stored before the next move, which would otherwise
        // resize from the old side and pull the wrong edge. limitBand gets the new side too.
        if (hit != before)
            _rubberBand->setHitResult(hit);
        limitBand(n, old, hit);
    }
    _rubberBand->setRect(n);
    updateDesktopArea(dragArea(old, n));
}

void ScreenshotWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (RubberBand::rect().isValid()) {
        if (RubberBand::advanceStage(RubberBand::Selected)) {
            const QRect r = RubberBand::rect();
            if (r.width() <= 1 || r.height() <= 1) {
                // Too thin to be meant; it stays drawn until the next
                // selection or until the pointer leaves.
                RubberBand::resetStage();
                postPointerMove();
            }
            update();
        }
        // Without a hit, dragSelection does nothing until the next press sets one.
        _rubberBand->setHitResult(RubberBand::None);
    } else {
        RubberBand::resetStage();
        postPointerMove();
    }

    // Must come after the stage handling above: the press on a button may already have moved the
    // stage to Selecting, and only a reset brings it back to Idle. The rectangles are those
    // paintTipBalloon last stored.
    if (RubberBand::stage() == RubberBand::Idle) {
        const QPoint local = event->pos();
        const bool onHide = toLocal(_hideButtonRect).contains(local);
        const bool onCancel = toLocal(_cancelButtonRect).contains(local);
        if (onHide)
            hideScreenshot();
        if (onCancel)
            cancel();
    }
    QWidget::mouseReleaseEvent(event);
}

// Qt's default handler would run mousePressEvent again; here the second click accepts the
// selection instead. Without a valid selection it does nothing.
void ScreenshotWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    if (_rubberBand && RubberBand::stage() > RubberBand::Idle && RubberBand::rect().isValid())
        ok();
}

void ScreenshotWidget::leaveEvent(QEvent *event)
{
    // Drops a leftover thin band and lets the repaint remove the magnifier or balloon, which
    // paintEvent leaves out when the pointer is outside. A selection in progress or finished
    // survives the pointer leaving.
    if (RubberBand::stage() == RubberBand::Idle) {
        _rubberBand->setRect(QRect());
        update();
    }
    QWidget::leaveEvent(event);
}

void ScreenshotWidget::onScalePanned(QWidget *target, QPointF offset)
{
    // With nothing selected there is nothing to move.
    if (target != this || RubberBand::rect().isNull())
        return;
    const QRect selection = RubberBand::rect();
    QScreen *screen = OrvUtils::screen(selection.center());
    if (!screen)
        return;
    const QRect g = screen->geometry();
    QRect r = selection.translated(offset.toPoint());
    // Moves the whole band back, keeping its size. On a screen spanning 0 to 1919, a band at 1800
    // to 1899 panned by 50 would reach 1949, so it lands at 1820 to 1919.
    if (r.left() < g.left())
        r.moveLeft(g.left());
    else if (r.right() > g.right())
        r.moveRight(g.right());
    if (r.top() < g.top())
        r.moveTop(g.top());
    else if (r.bottom() > g.bottom())
        r.moveBottom(g.bottom());
    if (r != selection) {
        _rubberBand->setRect(r);
        update();
    }
}

void ScreenshotWidget::onScaleUpdated(QWidget *target, qreal scaleX, qreal scaleY)
{
    // A pinch on no selection would make one at the desktop's origin.
    if (target != this || RubberBand::rect().isNull())
        return;
    const QRect r = RubberBand::rect();
    QScreen *screen = OrvUtils::screen(r.center());
    if (!screen)
        return;
    const QRect g = screen->geometry();
    int capW = g.width();
    int capH = g.height();
    if (_maxSize.isValid() && _maxSize.width() < capW)
        capW = _maxSize.width();
    if (_maxSize.isValid() && _maxSize.height() < capH)
        capH = _maxSize.height();

    // The factor applies to the band as it is now, so each update builds on the last one: 200 wide
    // times 1.5 gives 300, then the limits apply.
    int w = int(r.width() * scaleX);
    if (w < _minSize.width())
        w = _minSize.width();
    else if (w > capW)
        w = capW;
    int h = int(r.height() * scaleY);
    if (h < _minSize.height())
        h = _minSize.height();
    else if (h > capH)
        h = capH;

    QRect n(0, 0, w, h);
    n.moveCenter(r.center());
    // Unlike panning, this cuts off what sticks out instead of moving the band. On a screen ending
    // at 1919, a width of 300 centred on 1850 spans 1701 to 2000 and is cut to 1701 to 1919, 219
    // wide.
    if (n.left() < g.left())
        n.setLeft(g.left());
    else if (n.right() > g.right())
        n.setRight(g.right());
    if (n.top() < g.top())
        n.setTop(g.top());
    else if (n.bottom() > g.bottom())
        n.setBottom(g.bottom());
    if (n != r) {
        _rubberBand->setRect(n);
        update();
    }
}

} // namespace ScreenShot
