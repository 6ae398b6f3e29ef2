/*
 * Gives a scroll area panning by mouse, a scale badge and tracking of the space key. The functions
 * keep no state: the caller passes the same panning flag, press point and held flag to each call.
 * A pan goes through startPan, continuePan and endPan, which return true and accept the event only
 * when they used it.
 */
#include "canvas/canvasviewer_p.h"

#include "canvas/canvasrules_p.h"

#include "showscalewidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace CanvasViewer {

void setUp(QScrollArea *viewer, QWidget *scrollWidget)
{
    viewer->setFrameShape(QFrame::NoFrame);
    viewer->setAlignment(Qt::AlignCenter);
    viewer->setWidget(scrollWidget);
    // The bars are hidden but keep working: the scroll functions below move the content through
    // their values.
    viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool isScrollAreaPart(const QScrollArea *viewer, const QObject *watched)
{
    return watched == viewer->widget() || watched == viewer->horizontalScrollBar()
            || watched == viewer->verticalScrollBar();
}

ShowScaleWidget *createBadge(QScrollArea *viewer)
{
    // As a child of the viewer and not of the scrolled widget, the badge stays in place while the
    // content moves.
    auto *badge = new ShowScaleWidget(viewer);
    badge->setMinScale(CanvasRules::MinScale);
    badge->setMaxScale(CanvasRules::MaxScale);
    badge->hide();
    return badge;
}

QTimer *createBadgeTimer(QScrollArea *viewer)
{
    auto *timer = new QTimer(viewer);
    timer->setSingleShot(true);
    timer->setInterval(1000);
    return timer;
}

void showBadge(QScrollArea *viewer, ShowScaleWidget *badge, QTimer *timer)
{
    // A running timer is not restarted, so repeated calls do not postpone its timeout.
    if (!timer->isActive())
        timer->start();
    badge->move((viewer->width() - badge->width()) / 2, (viewer->height() - badge->height()) / 2);
    badge->raise();
    badge->show();
}

void hideBadge(ShowScaleWidget *badge, QTimer *timer)
{
    if (timer->isActive())
        timer->stop();
    badge->hide();
}

void scrollBy(QScrollArea *viewer, const QPoint &delta)
{
    viewer->horizontalScrollBar()->setValue(viewer->horizontalScrollBar()->value() + delta.x());
    viewer->verticalScrollBar()->setValue(viewer->verticalScrollBar()->value() + delta.y());
}

void scrollToPlace(QScrollArea *viewer, const QPoint &topLeft)
{
    // A corner at -120 needs a scroll value of 120; a corner at or right of the edge needs none.
    viewer->horizontalScrollBar()->setValue(topLeft.x() < 0 ? -topLeft.x() : 0);
    viewer->verticalScrollBar()->setValue(topLeft.y() < 0 ? -topLeft.y() : 0);
}

void scrollToMiddle(QScrollArea *viewer)
{
    viewer->horizontalScrollBar()->setValue(viewer->horizontalScrollBar()->maximum() / 2);
    viewer->verticalScrollBar()->setValue(viewer->verticalScrollBar()->maximum() / 2);
}

QRectF geometryFromRatio(const QSize &viewer, double centerX, double centerY, double widthRatio,
                         double heightRatio)
{
    // The ratios are fractions of the viewer: in 800 x 600, a centre of 0.5, 0.5 with both ratios
    // 0.5 gives 400 x 300 at 200, 150.
    const double width = viewer.width() * widthRatio;
    const double height = viewer.height() * heightRatio;
    return QRectF(viewer.width() * centerX - width / 2, viewer.height() * centerY - height / 2,
                  width, height);
}

bool startPan(QMouseEvent *event, bool allowed, const QRect &area, bool &panning, QPoint &press)
{
    if (!allowed || event->button() != Qt::LeftButton || !area.contains(event->pos()))
        return false;
    panning = true;
    press = event->pos();
    event->accept();
    return true;
}

bool continuePan(QMouseEvent *event, QScrollArea *viewer, bool allowed, bool panning, QPoint &press)
{
    if (!allowed || !panning)
        return false;
    scrollBy(viewer, press - event->pos());
    // Moving press along makes the next call scroll only by the movement since this one.
    press = event->pos();
    event->accept();
    return true;
}

bool endPan(QMouseEvent *event, bool allowed, bool &panning)
{
    if (!allowed || !panning)
        return false;
    panning = false;
    event->accept();
    return true;
}

SpaceChange spaceHold(QKeyEvent *event, bool allowed, bool &held)
{
    // A held key repeats as further presses and releases; letting them through would report the
    // space key as released while it is still down.
    if (!allowed || event->key() != Qt::Key_Space || event->isAutoRepeat())
        return SpaceUnchanged;
    if (event->type() == QEvent::KeyPress && !held) {
        held = true;
        return SpacePressed;
    }
    if (event->type() == QEvent::KeyRelease && held) {
        held = false;
        return SpaceReleased;
    }
    return SpaceUnchanged;
}

} // namespace CanvasViewer
