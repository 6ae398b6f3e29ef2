#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <map>

class QTouchEvent;
class QWidget;

// Touch gestures on the widgets that grabbed them: moving two fingers
// together pans, spreading or pinching them resizes. The signals name the
// grabbed widget the fingers are on, so every listener can tell its own.
// One finger acts as the left mouse button on a grabbed widget, as Qt's
// own touch handling does for a widget that takes no touch.
class OrvGesture : public QObject
{
    Q_OBJECT
public:
    // The kinds of gesture a widget may grab, as flags.
    enum GestureType {
        // Two fingers moving together.
        PanGesture = 0x1,
        // Two fingers spreading or pinching, and moving together.
        ScaleGesture = 0x4000,
    };

    static OrvGesture *instance();

    // second, when given, takes part in the same gestures as widget.
    // Grabbing more kinds adds to an earlier grab; a grab ends with its
    // widget.
    static void grab(QWidget *widget, int type, QWidget *second = nullptr);
    static void ungrab(QWidget *widget);
    bool isGrabbed(QWidget *widget) const { return m_watches.count(widget) > 0; }

Q_SIGNALS:
    // delta: how far the centre of the fingers moved since the last report,
    // in screen pixels.
    void scalePanned(QWidget *target, QPointF delta);
    // How much wider and higher the fingers' span grew since the last report.
    void scaleUpdated(QWidget *target, qreal horizontalFactor, qreal verticalFactor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OrvGesture() = default;

    struct Watch
    {
        int kinds = 0;
        // The sequence in progress.
        bool twoFingers = false;
        bool mouseDown = false;
        QPointF lastMousePos;
        QPointF lastMouseScreenPos;
        QPointF lastCentre;
        qreal lastDistance = 0;
    };

    void watch(QWidget *widget, int kinds);
    bool touchEvent(QWidget *widget, Watch &watch, QTouchEvent *event);
    void sendMouse(QWidget *widget, Watch &watch, int type, const QPointF &pos,
                   const QPointF &screenPos);

    // A map keeps each watch in place while events it caused are sent.
    std::map<QWidget *, Watch> m_watches;
};
