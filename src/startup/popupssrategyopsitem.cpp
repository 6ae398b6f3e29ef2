/*
 * Keeps the last maintenance notice from the notice engine and asks the chain to show it. Each
 * notice overwrites the one before.
 */
#include "startup/popupssrategyopsitem.h"

#include "noticeengine.h"

PopupsSrategyOpsItem::PopupsSrategyOpsItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    connect(OrvEngine::NoticeEngine::instance(),
            &OrvEngine::NoticeEngine::signalServerInMaintenance, this,
            &PopupsSrategyOpsItem::onServerInMaintenanceNotice);
}

PopupsSrategyOpsItem::~PopupsSrategyOpsItem() = default;

void PopupsSrategyOpsItem::getServerInMaintenanceInfo(QString &hintText, bool &isFirstLogin)
{
    hintText = m_hintText;
    isFirstLogin = m_isFirstLogin;
}

void PopupsSrategyOpsItem::onServerInMaintenanceNotice(const QString &hintText, bool isFirstLogin)
{
    // Stored before the trigger, since a receiver of doit may call getServerInMaintenanceInfo
    // while this slot is still running.
    m_hintText = hintText;
    m_isFirstLogin = isFirstLogin;
    m_isActived = true;
    // Every notice is shown again.
    m_isCalledDoit = false;
    Q_EMIT triggerProcess();
}
