/*
 * Records a popup each time a Show event for one passes through the application-wide event filter,
 * so one hidden and shown again is listed twice.
 */
#include "toastwatcher.h"

#include "simplemessagepopup.h"

#include <QApplication>
#include <QEvent>

ToastWatcher::ToastWatcher()
{
    qApp->installEventFilter(this);
}

ToastWatcher::~ToastWatcher()
{
    qApp->removeEventFilter(this);
}

QStringList ToastWatcher::texts() const
{
    QStringList list;
    for (const Toast &toast : m_toasts)
        list << toast.text;
    return list;
}

bool ToastWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *popup = qobject_cast<SimpleMessagePopup *>(watched)) {
            QWidget *over = popup->parentWidget();
            m_toasts << Toast { popup->text(), over != nullptr, over, popup->durationMs() };
        }
    }
    // Passing the event on unconsumed lets the popup appear as usual.
    return QObject::eventFilter(watched, event);
}
