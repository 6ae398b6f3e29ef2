/*
 * Drags a widget by filtering its mouse events: a press records where the pointer grabbed the
 * window, each move keeps that offset, and a release ends the drag. A press that a child widget
 * accepts never reaches the window and so starts nothing.
 */
#include "movable.h"

#include <QMouseEvent>
#include <QWidget>

Movable::Movable(QWidget *window, int moveType)
    : QObject(window)
    , m_window(window)
    , m_moveType(moveType)
{
    if (window)
        window->installEventFilter(this);
}

Movable::~Movable() = default;

void Movable::setMoveTriggerArea(int height)
{
    m_triggerHeight = height;
}

bool Movable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Any type other than MoveByTriggerArea acts like MoveAnywhere. With a trigger height of
        // 44, rows 0 to 43 start a drag.
        const bool inArea = m_moveType != MoveByTriggerArea || mouse->pos().y() < m_triggerHeight;
        if (mouse->button() == Qt::LeftButton && inArea) {
            m_dragging = true;
            // The frame's corner is used because move() positions the frame too. Grabbed at (130,
            // 90) with the frame at (100, 80), the offset is (30, 10); a pointer at (150, 95) then
            // puts the frame at (120, 85).
            m_grabOffset = mouse->globalPos() - m_window->frameGeometry().topLeft();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            m_window->move(mouse->globalPos() - m_grabOffset);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
