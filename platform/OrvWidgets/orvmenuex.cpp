/*
 * Builds a frameless pop-up menu whose dark or light look is fixed at construction by one style
 * sheet. Entries are then added one at a time as actions owned by the menu, with icon, shortcut
 * and slot set up before the entry goes in. The action is returned so that the caller can adjust
 * it afterwards.
 */
#include "orvmenuex.h"

#include "svgicon.h"

#include <QAction>
#include <QFile>

OrvMenuEx::OrvMenuEx(bool dark, QWidget *parent)
    : QMenu(parent)
    , m_dark(dark)
{
    // Added to the flags QMenu has already set, not put in their place, so the window stays a
    // pop-up.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setStyleSheet(dark ? QStringLiteral("QMenu { background: #2B2D31; color: #FFFFFF;"
                                        " border: 1px solid #3A3C41; padding: 4px 0; }"
                                        "QMenu::item { padding: 6px 16px; }"
                                        "QMenu::item:selected { background: #3A3C41; }")
                       : QStringLiteral("QMenu { background: #FFFFFF; color: #1C1F25;"
                                        " border: 1px solid #E5E6EB; padding: 4px 0; }"
                                        "QMenu::item { padding: 6px 16px; font-size: 13px; }"
                                        "QMenu::item:selected { background: #F0F0F0; }"
                                        "QMenu::separator { height: 1px; background: #E5E6EB;"
                                        " margin: 4px 0; }"));
}

OrvMenuEx::~OrvMenuEx() = default;

QAction *OrvMenuEx::addActionWithSvgIcon(const QString &iconPath, const QString &text,
                                         const QObject *receiver, const char *member,
                                         Qt::LayoutDirection direction,
                                         const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    // Callers also pass names that are no file ("Remove"): no icon then.
    const QIcon icon = QFile::exists(iconPath)
            ? SvgIcon::icon(iconPath, QSize(12, 12), devicePixelRatioF())
            : QIcon();
    action->setIcon(icon);
    // Set per action, this overrides the application-wide switch that hides icons in menus.
    action->setIconVisibleInMenu(!icon.isNull());
    Q_UNUSED(direction)
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // This connect is resolved at run time: member must come from SLOT() or SIGNAL(), and a wrong
    // name gives a warning and no connection, not a build error.
    if (receiver && member)
        connect(action, SIGNAL(triggered()), receiver, member);
    addAction(action);
    return action;
}
