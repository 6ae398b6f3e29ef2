/*
 * Moves registered windows by watching their mouse events from one shared event filter.
 * createWindowHandle gives a widget its QWindow, addWindow registers that handle with its options,
 * and eventFilter then turns a press in the movable area into a drag. The drag state lies beside
 * the options in m_windows until removeWindow or the window's destruction erases the entry.
 */
#include "framelessmanager.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

FramelessManager *FramelessManager::instance()
{
    static FramelessManager manager;
    return &manager;
}

QWindow *FramelessManager::createWindowHandle(QWidget *window)
{
    if (!window)
        return nullptr;
    // Changing the flags hides a widget that is already showing, so call this before show().
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    // Asking for the id forces the native window to be created; until then windowHandle() may be
    // null.
    window->winId();
    return window->windowHandle();
}

void FramelessManager::addWindow(QWindow *handle, const Options &options)
{
    if (!handle)
        return;
    FramelessManager *self = instance();
    // A handle already managed only gets new options; its filter stays installed and a drag under
    // way goes on.
    if (!self->isManaged(handle)) {
        handle->installEventFilter(self);
        // By the time destroyed is emitted the QWindow part is gone, so the handle serves only as
        // a map key here.
        connect(handle, &QObject::destroyed, self,
                [self, handle] { self->m_windows.erase(handle); });
    }
    self->m_windows[handle].options = options;
}

void FramelessManager::removeWindow(QWindow *handle)
{
    FramelessManager *self = instance();
    if (self->m_windows.erase(handle))
        handle->removeEventFilter(self);
}

FramelessManager::Options FramelessManager::options(QWindow *handle)
{
    const FramelessManager *self = instance();
    const auto it = self->m_windows.find(handle);
    return it == self->m_windows.end() ? Options() : it->second.options;
}

bool FramelessManager::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWindow *>(watched);
    const auto it = m_windows.find(handle);
    if (it == m_windows.end())
        return QObject::eventFilter(watched, event);
    Managed &managed = it->second;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->pos();
        const Options &options = managed.options;
        // A movableArea function replaces the title bar height altogether. Without one, a height
        // of 32 lets rows 0 to 31 start a drag.
        const bool movable
                = options.movableArea ? options.movableArea(pos) : pos.y() < options.titleBarHeight;
        if (mouse->button() == Qt::LeftButton && movable
            && !(options.ignoredArea && options.ignoredArea(pos))) {
            managed.dragging = true;
            managed.pressGlobal = mouse->globalPos();
            managed.startPosition = handle->framePosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (managed.dragging && (mouse->buttons() & Qt::LeftButton)) {
            // Worked out from the press each time, so no error builds up: start (100, 50), press
            // at (300, 60) and pointer now at (310, 75) give (110, 65).
            handle->setFramePosition(managed.startPosition + mouse->globalPos()
                                     - managed.pressGlobal);
            // Moves that drag the window are swallowed; presses and releases still reach it.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        managed.dragging = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
