/*
 * Filters the application's events for message boxes being shown, notes text and title at once,
 * and queues the answer for when the event loop runs. The optional callback sees the box first,
 * and only a box it leaves visible is answered here.
 */
#include "messageboxwatcher.h"

#include "orvmessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

MessageBoxWatcher::MessageBoxWatcher()
{
    qApp->installEventFilter(this);
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    qApp->removeEventFilter(this);
}

void MessageBoxWatcher::clear()
{
    // The whileOpen callback stays set and runs for later boxes too.
    m_texts.clear();
    m_titles.clear();
}

bool MessageBoxWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<OrvMessageBox *>(watched)) {
            m_texts << box->text();
            m_titles << box->title();
            // Answered once the box runs its own loop.
            const QPointer<OrvMessageBox> guard(box);
            // The callback reads m_whileOpen, so the watcher has to live until it has run.
            QTimer::singleShot(0, box, [this, guard] {
                if (guard && m_whileOpen)
                    m_whileOpen(guard);
                // Gone, or answered by whileOpen itself.
                if (!guard || !guard->isVisible())
                    return;
                if (QAbstractButton *ok = guard->button(OrvMessageBox::Ok))
                    ok->click();
                else
                    guard->reject();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
