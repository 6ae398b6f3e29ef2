/*
 * Watches one widget through an event filter and drives a GestureBase from what it sees. Scroll
 * events add up to a horizontal offset between ScrollBegin and ScrollEnd; while that offset is not
 * zero, the widget's paint events are taken over to draw the sliding pictures. Pinch events become
 * rotation or zoom callbacks. Offset, angle and scale are kept between events, so each gesture
 * depends on the previous one having been reset.
 */
#include "gestures/gesturetool.h"

#include "gestures/gesturebase.h"

#include <QColor>
#include <QGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>
#include <QWidget>

namespace {

// A swipe must move further than this to switch items.
constexpr int kSwitchThreshold = 15;
// Scale change that makes one zoom step.
constexpr double kZoomStep = 0.01;

} // namespace

// target is kept as a plain pointer and not deleted here, so it has to stay alive as long as
// events can arrive.
GestureTool::GestureTool(GestureBase *target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{ }

// The widget attached last is the one served: eventFilter passes over the events of any other.
void GestureTool::attach(QWidget *widget)
{
    m_widget = widget;
    widget->installEventFilter(this);
    widget->grabGesture(Qt::PinchGesture);
}

void GestureTool::detach(QWidget *widget)
{
    widget->removeEventFilter(this);
    widget->ungrabGesture(Qt::PinchGesture);
}

bool GestureTool::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_widget || watched != m_widget)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::Wheel:
        // The event is only read; it still goes on to the widget afterwards.
        wheelEvent(static_cast<QWheelEvent *>(event));
        return QObject::eventFilter(watched, event);
    case QEvent::Gesture:
        return gestureEvent(static_cast<QGestureEvent *>(event));
    case QEvent::Paint:
        // Answering true keeps the widget's own painting from running, which would otherwise draw
        // over the transition.
        if (m_switchOffset != 0)
            return paintTransition();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void GestureTool::wheelEvent(QWheelEvent *event)
{
    // Only a touchpad's two-finger scroll, which the system delivers as a
    // synthesized wheel event; a real mouse wheel never switches items.
    if (event->source() != Qt::MouseEventSynthesizedBySystem || event->angleDelta().x() == 0)
        return;

    switch (event->phase()) {
    case Qt::ScrollBegin:
        // Both answers are asked once and hold for the whole swipe; when both are false, its
        // updates and its end are ignored too.
        m_previousable = m_target->isPreviousable();
        m_nextable = m_target->isNextable();
        // Cleared before the grab: a swipe whose end never came must not
        // leave its transition in the new snapshot.
        m_switchOffset = 0;
        if (!m_previousable && !m_nextable)
            return;
        // A size of -1 by -1 makes grab() take the whole widget.
        m_snapshot = m_widget->grab(QRect(QPoint(0, 0), QSize(-1, -1)));
        m_target->gestureBeginSwitch();
        break;
    case Qt::ScrollUpdate:
        if (!m_previousable && !m_nextable)
            return;
        m_switchOffset += event->pixelDelta().x();
        m_target->gestureUpdateSwitch(m_switchOffset);
        m_widget->update();
        break;
    case Qt::ScrollEnd:
        if (m_previousable || m_nextable) {
            m_target->gestureEndSwitch();
            // An offset of 16 asks for the previous item and -16 for the next; 15 either way
            // changes nothing. The target has already been told that the swipe ended.
            if (m_switchOffset > kSwitchThreshold && m_previousable)
                m_target->gesturePrevious();
            else if (m_switchOffset < -kSwitchThreshold && m_nextable)
                m_target->gestureNext();
        }
        m_previousable = false;
        m_nextable = false;
        // Zero before the repaint, so that the widget paints itself again.
        m_switchOffset = 0;
        m_widget->update();
        break;
    default:
        break;
    }
}

bool GestureTool::paintTransition()
{
    const QPixmap incoming = m_target->switchingPixmap();
    if (m_snapshot.isNull())
        return true;

    QPainter painter(m_widget);
    const QRect area = m_widget->rect();
    painter.fillRect(area, QColor(QStringLiteral("#EFF1F5")));
    if (!incoming.isNull()) {
        // In a widget 800 wide, an offset of -100 puts the incoming picture at x = 700, where the
        // shifted snapshot ends; an offset of 100 puts it at -700, so a picture as wide as the
        // widget ends where the snapshot begins.
        const int x = m_switchOffset < 0 ? area.width() + m_switchOffset
                                         : m_switchOffset - area.width();
        painter.save();
        painter.drawPixmap(x, 0, incoming);
        painter.restore();
    }
    painter.drawPixmap(m_switchOffset, 0, m_snapshot);
    painter.end();
    return true;
}

bool GestureTool::gestureEvent(QGestureEvent *event)
{
    if (QGesture *pinch = event->gesture(Qt::PinchGesture))
        pinchTriggered(static_cast<QPinchGesture *>(pinch));
    // False lets the gesture event go on to the widget after the target was told.
    return false;
}

void GestureTool::pinchTriggered(QPinchGesture *gesture)
{
    const QPinchGesture::ChangeFlags flags = gesture->changeFlags();
    // Rotation wins over scaling: once a pinch has turned, its scale changes are ignored until a
    // pinch finishes.
    if (flags & QPinchGesture::RotationAngleChanged) {
        const double delta = gesture->rotationAngle() - gesture->lastRotationAngle();
        m_rotationTotal += delta;
        // The first change goes to gestureBeginRotate alone; the total handed to gestureEndRotate
        // includes it.
        if (!m_rotating)
            m_target->gestureBeginRotate(delta);
        else
            m_target->gestureRotate(delta);
        m_rotating = true;
    } else if ((flags & QPinchGesture::ScaleFactorChanged) && !m_rotating) {
        const double previous = m_lastTotalScale;
        m_lastTotalScale = gesture->totalScaleFactor();
        // Small changes add up: three of 0.004 in the same direction reach 0.012 and make one
        // step. The sum then restarts at zero, so the 0.002 beyond the step is dropped.
        m_scaleAccumulator += previous - m_lastTotalScale;
        if (m_scaleAccumulator <= -kZoomStep) {
            m_scaleAccumulator = 0;
            m_target->gestureZoomout();
        } else if (m_scaleAccumulator >= kZoomStep) {
            m_scaleAccumulator = 0;
            m_target->gestureZoomin();
        }
    }

    // Only a finished pinch starts the next one afresh; a cancelled one
    // carries its rotation over, which the image preview relies on.
    if (gesture->state() == Qt::GestureFinished) {
        m_lastTotalScale = 1.0;
        if (m_rotating)
            m_target->gestureEndRotate(m_rotationTotal);
        m_rotating = false;
        m_rotationTotal = 0;
        m_scaleAccumulator = 0;
    }
}
