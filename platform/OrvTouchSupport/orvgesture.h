#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>

class QWidget;

// Two-finger gestures of the touch screens: moving two fingers together
// pans the window under them, spreading or pinching them resizes it. A
// widget takes part once grabbed; the signals name the grabbed widget
// the fingers are on.
class OrvGesture : public QObject
{
    Q_OBJECT
public:
    // The kinds of gesture a widget may grab, as flags.
    enum GestureType {
        ScaleGesture = 0x4000,
    };

    static OrvGesture *instance();

    // second, when given, takes part in the same gesture as widget.
    static void grab(QWidget *widget, int type, QWidget *second = nullptr);
    static void ungrab(QWidget *widget);
    bool isGrabbed(QWidget *widget) const { return m_grabbed.contains(widget); }

Q_SIGNALS:
    // delta: how far the fingers moved, in screen pixels.
    void scalePanned(QWidget *target, QPointF delta);
    // How much wider and higher the fingers' span grew since the last report.
    void scaleUpdated(QWidget *target, qreal horizontalFactor, qreal verticalFactor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OrvGesture() = default;

    QSet<QWidget *> m_grabbed;
};
