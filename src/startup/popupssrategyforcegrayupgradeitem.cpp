/*
 * Decides the forced gray upgrade from three flags of the core engine once the system messages are
 * synced, and reports the result through triggerProcess. m_evaluated makes further syncs on the
 * same connection count for nothing, and a reconnect clears it together with the base state.
 */
#include "startup/popupssrategyforcegrayupgradeitem_p.h"

#include "coreengine.h"

PopupsSrategyForceGrayUpgradeItem::PopupsSrategyForceGrayUpgradeItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    connect(core, &OrvEngine::CoreEngine::signalsSysMsgSyncFinised, this,
            &PopupsSrategyForceGrayUpgradeItem::onSysMsgSyncFinised);
    connect(core, &OrvEngine::CoreEngine::signalBasicReconnected, this,
            &PopupsSrategyForceGrayUpgradeItem::onBasicReconnected);
}

PopupsSrategyForceGrayUpgradeItem::~PopupsSrategyForceGrayUpgradeItem() = default;

void PopupsSrategyForceGrayUpgradeItem::onSysMsgSyncFinised()
{
    if (m_evaluated)
        return;
    m_evaluated = true;
    const OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    // All three must hold. A gray release that is already installed, or is not forced, leaves the
    // item triggered but inactive, so it no longer holds the chain back.
    m_isActived = core->isGrayRelease() && !core->isGrayVersionInstalled()
            && core->isGrayForceUpgrade();
    m_hasTriggered = true;
    Q_EMIT triggerProcess();
}

void PopupsSrategyForceGrayUpgradeItem::onBasicReconnected()
{
    // Decided afresh on the next sync; until then the item holds back the
    // rest of the chain, so nothing is announced now.
    m_evaluated = false;
    m_isActived = false;
    m_hasTriggered = false;
    m_isCalledDoit = false;
    m_isCanReset = true;
}
