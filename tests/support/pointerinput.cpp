/*
 * Builds Qt mouse and wheel events by hand and sends them through the application's notify as if
 * they came from the window system. Each pointer function goes through send, which works out the
 * positions, and then deliver, which returns the event's accept flag. A gesture such as a drag is
 * a sequence of these single events.
 */
#include "pointerinput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace PointerInput {

namespace {

// As the window system's events: spontaneous, so Qt passes what a widget
// ignores on to its parents (sendEvent would deliver to the widget only).
bool deliver(QWidget *widget, QEvent *event)
{
    QSpontaneKeyEvent::setSpontaneous(event);
    qApp->notify(widget, event);
    return event->isAccepted();
}

// button is the one that changed and buttons those held afterwards: a press names its button in
// both, a move only in buttons, a release only in button.
bool send(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
          Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The window position goes by way of global coordinates: pos (5, 5) in a widget at (30, 40) of
    // its window becomes (35, 45).
    QMouseEvent event(type, QPointF(pos),
                      QPointF(widget->window()->mapFromGlobal(widget->mapToGlobal(pos))),
                      QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    return deliver(widget, &event);
}

} // namespace

bool press(QWidget *widget, const QPoint &pos, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers)
{
    return send(widget, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

bool move(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons)
{
    return send(widget, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

bool release(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    return send(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

bool doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    // The double click event replaces the second press, and only its acceptance is returned.
    press(widget, pos, button);
    release(widget, pos, button);
    const bool accepted = send(widget, QEvent::MouseButtonDblClick, pos, button, button);
    release(widget, pos, button);
    return accepted;
}

void drag(QWidget *widget, const QVector<QPoint> &path, Qt::MouseButton button)
{
    // first() and last() need a point. A path A, B, C gives press A, move B, move C, release C.
    if (path.isEmpty())
        return;
    press(widget, path.first(), button);
    for (int i = 1; i < path.size(); ++i)
        move(widget, path.at(i), button);
    release(widget, path.last(), button);
}

bool wheel(QWidget *widget, const QPoint &pos, int angleDeltaY)
{
    QWheelEvent event(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(),
                      QPoint(0, angleDeltaY), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    return deliver(widget, &event);
}

} // namespace PointerInput
