/*
 * Holds the flags shared by the startup prompts and their default accessors, which subclasses may
 * override.
 */
#include "startup/popupssrategybaseitem.h"

PopupsSrategyBaseItem::PopupsSrategyBaseItem(QObject *parent)
    : QObject(parent)
{ }

PopupsSrategyBaseItem::~PopupsSrategyBaseItem() = default;

bool PopupsSrategyBaseItem::hasTriggered()
{
    return m_hasTriggered;
}

bool PopupsSrategyBaseItem::isActiced()
{
    return m_isActived;
}

bool PopupsSrategyBaseItem::isCalledDoit()
{
    return m_isCalledDoit;
}

bool PopupsSrategyBaseItem::isCanReset()
{
    return m_isCanReset;
}

void PopupsSrategyBaseItem::emitDoit()
{
    // Set before the signal, so directly connected slots already see it.
    m_isCalledDoit = true;
    Q_EMIT doit();
}
