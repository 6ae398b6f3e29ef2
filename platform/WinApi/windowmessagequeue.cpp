/*
 * Records posted messages under a mutex and, when an application object exists, hands them to the
 * GUI thread through a queued call. Recording and delivery are separate: clearing or trimming the
 * list does not cancel a delivery already queued.
 */
#include "windowmessagequeue.h"

#include "windowmessageevent.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

WindowMessageQueue *WindowMessageQueue::instance()
{
    static WindowMessageQueue queue;
    return &queue;
}

WindowMessageQueue::WindowMessageQueue()
{
    // The first post may come from an SDK thread; delivery belongs to the GUI thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

void WindowMessageQueue::post(const PostedWindowMessage &message)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_messages.append(message);
        // The oldest message goes first: the 1025th pushes out the first one.
        if (m_messages.size() > keptLimit())
            m_messages.removeFirst();
    }
    // Posted outside the lock, and the lambda holds its own copy, so delivery does not need the
    // list.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
                this, [this, message] { deliver(message); }, Qt::QueuedConnection);
}

QList<PostedWindowMessage> WindowMessageQueue::messages() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_messages;
}

QList<PostedWindowMessage> WindowMessageQueue::unaddressed() const
{
    QList<PostedWindowMessage> found;
    // messages() returns a copy taken under the lock, so the loop itself runs without it.
    for (const PostedWindowMessage &message : messages()) {
        if (!message.isAddressed())
            found.append(message);
    }
    return found;
}

void WindowMessageQueue::clear()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_messages.clear();
}

void WindowMessageQueue::deliver(const PostedWindowMessage &message)
{
    Q_EMIT messagePosted(message.window, message.message, message.wParam, message.lParam);
    if (!message.isAddressed())
        return;
    if (QWidget *widget = QWidget::find(WId(message.window))) {
        WindowMessageEvent event(message.message, message.wParam, message.lParam);
        QCoreApplication::sendEvent(widget, &event);
    }
}
