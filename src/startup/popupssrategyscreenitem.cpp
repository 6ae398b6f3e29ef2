/*
 * Connects the activity manager to the chain. If nothing needs processing after the message sync,
 * the item triggers at once; otherwise hasProcessed brings the result later.
 */
#include "startup/popupssrategyscreenitem.h"

#include "coreengine.h"
#include "popupactivitymanager.h"

PopupsSrategyScreenItem::PopupsSrategyScreenItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    connect(OrvEngine::CoreEngine::instance(), &OrvEngine::CoreEngine::signalsSysMsgSyncFinised,
            this, &PopupsSrategyScreenItem::onSysMsgSyncFinised);
    connect(PopupActivityManager::instance(), &PopupActivityManager::hasProcessed, this,
            &PopupsSrategyScreenItem::onHasTrigger);
}

PopupsSrategyScreenItem::~PopupsSrategyScreenItem() = default;

bool PopupsSrategyScreenItem::hasTriggered()
{
    // onHasTrigger does not set m_hasTriggered, so on that path the activity manager's own flag
    // has to answer.
    return m_hasTriggered || PopupActivityManager::instance()->hasTriggered();
}

bool PopupsSrategyScreenItem::isActiced()
{
    // Both must hold: the chain drops the prompt through m_isActived, and the activity manager can
    // end it on its side.
    return m_isActived && PopupActivityManager::instance()->hasActived();
}

void PopupsSrategyScreenItem::onSysMsgSyncFinised()
{
    // Otherwise the manager is still asking and reports with hasProcessed.
    if (PopupActivityManager::instance()->needProcess())
        return;
    m_hasTriggered = true;
    Q_EMIT triggerProcess();
}

void PopupsSrategyScreenItem::onHasTrigger()
{
    m_isActived = PopupActivityManager::instance()->hasActived();
    Q_EMIT triggerProcess();
}
