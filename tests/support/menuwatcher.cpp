/*
 * Filters the application's events for menus being shown, records their entries and position, and
 * queues a callback that closes the menu and triggers the chosen entry. A choice stays pending
 * through menus that lack it and is used up by the first that offers it.
 */
#include "menuwatcher.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

MenuWatcher::MenuWatcher()
{
    qApp->installEventFilter(this);
}

MenuWatcher::~MenuWatcher()
{
    qApp->removeEventFilter(this);
}

void MenuWatcher::clear()
{
    // The last position is kept.
    m_menus.clear();
    m_choice.clear();
}

bool MenuWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            QStringList texts;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                texts << action->text();
                // The text must match exactly, mnemonic ampersands included; of several equal
                // entries the first wins.
                if (!chosen && !m_choice.isEmpty() && action->text() == m_choice)
                    chosen = action;
            }
            m_menus << texts;
            m_lastPosition = menu->pos();
            if (chosen)
                m_choice.clear();
            // Answered once the menu runs its own loop; closed first, as a
            // click would, so what the entry opens is not under a pop-up.
            const QPointer<QMenu> guard(menu);
            // Guarded apart from the menu, as hiding the menu may delete the action.
            const QPointer<QAction> action(chosen);
            QTimer::singleShot(0, menu, [guard, action] {
                if (!guard)
                    return;
                guard->hide();
                if (action)
                    action->trigger();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
