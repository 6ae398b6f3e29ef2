/*
 * Turns the touch events of grabbed widgets into mouse events or gesture signals. A grab makes the
 * single instance an event filter on the widget and stores a Watch for it; touchEvent then handles
 * each touch event with that Watch. The twoFingers and mouseDown flags carry the state from one
 * event to the next: one finger goes on to sendMouse, two are compared with the last centre and
 * distance.
 */
#include "orvgesture.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWidget>

namespace {

// Closer fingers than this give no usable ratio.
constexpr qreal kMinimumDistance = 4.0;

// Screen positions stay a steady reference when a listener moves the widget under the fingers. At
// least two points are required.
QPointF centreOf(const QList<QTouchEvent::TouchPoint> &points)
{
    return (points.at(0).screenPos() + points.at(1).screenPos()) / 2.0;
}

qreal distanceOf(const QList<QTouchEvent::TouchPoint> &points)
{
    return QLineF(points.at(0).screenPos(), points.at(1).screenPos()).length();
}

} // namespace

OrvGesture *OrvGesture::instance()
{
    static OrvGesture gesture;
    return &gesture;
}

void OrvGesture::grab(QWidget *widget, int type, QWidget *second)
{
    OrvGesture *self = instance();
    for (QWidget *w : { widget, second }) {
        if (w && (type & (PanGesture | ScaleGesture)))
            self->watch(w, type);
    }
}

void OrvGesture::watch(QWidget *widget, int kinds)
{
    auto it = m_watches.find(widget);
    // Set up once per widget; a later grab only adds its bits, so 0x1 followed by 0x4000 leaves
    // kinds at 0x4001.
    if (it == m_watches.end()) {
        it = m_watches.emplace(widget, Watch()).first;
        widget->setAttribute(Qt::WA_AcceptTouchEvents);
        widget->installEventFilter(this);
        // Drops the entry together with the widget, so no dead pointer stays behind as a key.
        connect(widget, &QObject::destroyed, this, [this, widget] { m_watches.erase(widget); });
    }
    it->second.kinds |= kinds;
}

void OrvGesture::ungrab(QWidget *widget)
{
    OrvGesture *self = instance();
    if (!widget || !self->m_watches.erase(widget))
        return;
    widget->removeEventFilter(self);
    disconnect(widget, &QObject::destroyed, self, nullptr);
}

bool OrvGesture::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto it = m_watches.find(static_cast<QWidget *>(watched));
        if (it == m_watches.end())
            break;
        return touchEvent(it->first, it->second, static_cast<QTouchEvent *>(event));
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool OrvGesture::touchEvent(QWidget *widget, Watch &watch, QTouchEvent *event)
{
    // Qt sends the later events of a sequence only to a receiver that accepted its TouchBegin.
    event->accept();
    const QList<QTouchEvent::TouchPoint> points = event->touchPoints();
    const bool ended = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
    if (event->type() == QEvent::TouchBegin) {
        watch.twoFingers = false;
        watch.mouseDown = false;
    }

    if (points.size() >= 2 && !ended) {
        // The first event with two fingers only sets the reference values, so it emits no signal.
        if (!watch.twoFingers) {
            // A second finger turns a one-finger drag into a gesture.
            if (watch.mouseDown)
                sendMouse(widget, watch, QEvent::MouseButtonRelease, watch.lastMousePos,
                          watch.lastMouseScreenPos);
            watch.twoFingers = true;
            watch.lastCentre = centreOf(points);
            watch.lastDistance = distanceOf(points);
            return true;
        }
        const QPointF centre = centreOf(points);
        const qreal distance = distanceOf(points);
        const QPointF moved = centre - watch.lastCentre;
        if (!moved.isNull())
            Q_EMIT scalePanned(widget, moved);
        // Each factor is relative to the last usable distance, so listeners multiply them up:
        // distances 100, 150, 75 give 1.5 and 0.5, together 0.75.
        if ((watch.kinds & ScaleGesture) && watch.lastDistance >= kMinimumDistance
            && distance >= kMinimumDistance && !qFuzzyCompare(distance, watch.lastDistance)) {
            const qreal factor = distance / watch.lastDistance;
            Q_EMIT scaleUpdated(widget, factor, factor);
        }
        watch.lastCentre = centre;
        // Keeps the last usable distance while the fingers are too close: 100, 3, 50 gives no
        // factor at 3, then 0.5.
        if (distance >= kMinimumDistance)
            watch.lastDistance = distance;
        return true;
    }

    if (watch.twoFingers) {
        // Lifting one of two fingers ends the gesture, not a new drag.
        if (ended)
            watch.twoFingers = false;
        return true;
    }
    if (points.isEmpty())
        return true;
    const QTouchEvent::TouchPoint &point = points.first();
    // Checked first, so a press precedes any move; a resting finger sends nothing once the button
    // is down.
    if (!watch.mouseDown && !ended && point.state() != Qt::TouchPointReleased) {
        sendMouse(widget, watch, QEvent::MouseButtonPress, point.pos(), point.screenPos());
    } else if (watch.mouseDown && (ended || point.state() == Qt::TouchPointReleased)) {
        sendMouse(widget, watch, QEvent::MouseButtonRelease, point.pos(), point.screenPos());
    } else if (watch.mouseDown && point.state() == Qt::TouchPointMoved) {
        sendMouse(widget, watch, QEvent::MouseMove, point.pos(), point.screenPos());
    }
    return true;
}

void OrvGesture::sendMouse(QWidget *widget, Watch &watch, int type, const QPointF &pos,
                           const QPointF &screenPos)
{
    const auto eventType = static_cast<QEvent::Type>(type);
    // In Qt a move has no button as its cause though the left one is held, while a release names
    // the button that is no longer held.
    const Qt::MouseButton button = eventType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
            = eventType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent mouse(eventType, pos, pos, screenPos, button, buttons, Qt::NoModifier,
                      Qt::MouseEventSynthesizedByApplication);
    // Stored before sending, because sendEvent runs the widget's handlers before it returns.
    watch.mouseDown = eventType != QEvent::MouseButtonRelease;
    watch.lastMousePos = pos;
    watch.lastMouseScreenPos = screenPos;
    QApplication::sendEvent(widget, &mouse);
}
