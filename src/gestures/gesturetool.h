#pragma once

#include "orvcommon_export.h"

#include <QObject>
#include <QPixmap>

class GestureBase;
class QGestureEvent;
class QPinchGesture;
class QWheelEvent;
class QWidget;

// Turns the touchpad swipes and pinches on one widget into the callbacks
// of a GestureBase, and paints the sliding transition of a swipe over the
// widget. Install it with attach().
class ORVCOMMON_EXPORT GestureTool : public QObject
{
    Q_OBJECT
public:
    GestureTool(GestureBase *target, QObject *parent);

    void attach(QWidget *widget);
    // Stops watching; the widget stays remembered.
    void detach(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool gestureEvent(QGestureEvent *event);
    void pinchTriggered(QPinchGesture *gesture);

private:
    void wheelEvent(QWheelEvent *event);
    bool paintTransition();

    GestureBase *m_target;
    QWidget *m_widget = nullptr;
    bool m_previousable = false;
    bool m_nextable = false;
    int m_switchOffset = 0;
    double m_rotationTotal = 0;
    double m_lastTotalScale = 1.0;
    bool m_rotating = false;
    double m_scaleAccumulator = 0;
    QPixmap m_snapshot;
};
