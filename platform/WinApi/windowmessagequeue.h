#pragma once

#include "windows.h"

#include <QList>
#include <QObject>

#include <mutex>

struct PostedWindowMessage
{
    quintptr window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    bool isAddressed() const { return window != 0; }
};

// Where PostMessageW puts its messages. Each message is kept (the latest
// keptLimit()) and delivered on the GUI thread: messagePosted, then a
// WindowMessageEvent sent to the widget with that window id, if one exists.
class WindowMessageQueue : public QObject
{
    Q_OBJECT
public:
    static WindowMessageQueue *instance();

    // Any thread.
    void post(const PostedWindowMessage &message);
    QList<PostedWindowMessage> messages() const;
    // The messages posted to no window.
    QList<PostedWindowMessage> unaddressed() const;
    void clear();
    static constexpr int keptLimit() { return 1024; }

Q_SIGNALS:
    void messagePosted(qulonglong window, uint message, qulonglong wParam, qlonglong lParam);

private:
    WindowMessageQueue();
    void deliver(const PostedWindowMessage &message);

    // A standard mutex, not QMutex: the thread sanitizer sees all of it.
    mutable std::mutex m_mutex;
    QList<PostedWindowMessage> m_messages;
};
