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
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->winId();
    return window->windowHandle();
}

void FramelessManager::addWindow(QWindow *handle, const Options &options)
{
    if (!handle)
        return;
    FramelessManager *self = instance();
    if (!self->isManaged(handle)) {
        handle->installEventFilter(self);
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
        if (mouse->button() == Qt::LeftButton && managed.options.movableArea
            && managed.options.movableArea(pos)
            && !(managed.options.ignoredArea && managed.options.ignoredArea(pos))) {
            managed.dragging = true;
            managed.pressGlobal = mouse->globalPos();
            managed.startPosition = handle->framePosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (managed.dragging && (mouse->buttons() & Qt::LeftButton)) {
            handle->setFramePosition(managed.startPosition + mouse->globalPos()
                                     - managed.pressGlobal);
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
