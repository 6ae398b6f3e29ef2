#include "orvgesture.h"

#include <QGestureEvent>
#include <QPinchGesture>
#include <QWidget>

OrvGesture *OrvGesture::instance()
{
    static OrvGesture gesture;
    return &gesture;
}

void OrvGesture::grab(QWidget *widget, int type, QWidget *second)
{
    if (!widget || !(type & ScaleGesture))
        return;
    OrvGesture *self = instance();
    for (QWidget *w : { widget, second }) {
        if (!w || self->m_grabbed.contains(w))
            continue;
        self->m_grabbed.insert(w);
        w->grabGesture(Qt::PinchGesture);
        w->installEventFilter(self);
        connect(w, &QObject::destroyed, self, [self, w] { self->m_grabbed.remove(w); });
    }
}

void OrvGesture::ungrab(QWidget *widget)
{
    OrvGesture *self = instance();
    if (!widget || !self->m_grabbed.remove(widget))
        return;
    widget->ungrabGesture(Qt::PinchGesture);
    widget->removeEventFilter(self);
}

bool OrvGesture::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Gesture)
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    auto *gestures = static_cast<QGestureEvent *>(event);
    if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
        const QPointF moved = pinch->centerPoint() - pinch->lastCenterPoint();
        if (pinch->changeFlags() & QPinchGesture::CenterPointChanged && !moved.isNull())
            Q_EMIT scalePanned(widget, moved);
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged && pinch->scaleFactor() > 0)
            Q_EMIT scaleUpdated(widget, pinch->scaleFactor(), pinch->scaleFactor());
    }
    return QObject::eventFilter(watched, event);
}
