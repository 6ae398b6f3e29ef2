/*
 * Turns the login object's check-in signal into a request for the prompt: the slot stores the five
 * values, marks the item active and not yet shown, and emits triggerProcess. A receiver of doit
 * can then fetch copies of those values with getUpgradeInfo. Before the first refusal they are 0
 * and empty strings.
 */
#include "startup/popupssrategyforceupgradeitem.h"

#include "coreengine.h"
#include "loginobject.h"

PopupsSrategyForceUpgradeItem::PopupsSrategyForceUpgradeItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    // The login object of this session; a client that builds the chain
    // before it has one gets no forced-upgrade prompt.
    if (OrvEngine::LoginObject *login = OrvEngine::CoreEngine::instance()->loginObject()) {
        connect(login, &OrvEngine::LoginObject::signalCheckInForce, this,
                &PopupsSrategyForceUpgradeItem::onRecvCheckInForce);
    }
}

PopupsSrategyForceUpgradeItem::~PopupsSrategyForceUpgradeItem() = default;

void PopupsSrategyForceUpgradeItem::getUpgradeInfo(uint &respCode, QString &hintMsg,
                                                   QString &version, QString &downloadLink,
                                                   QString &plain)
{
    respCode = m_respCode;
    hintMsg = m_hintMsg;
    version = m_version;
    downloadLink = m_downloadLink;
    plain = m_plain;
}

void PopupsSrategyForceUpgradeItem::onRecvCheckInForce(uint respCode, const QString &hintMsg,
                                                       const QString &version,
                                                       const QString &downloadLink,
                                                       const QString &plain)
{
    // Stored ahead of the login check, so a refusal that arrives before login can still be read,
    // although it raises no prompt.
    m_respCode = respCode;
    m_hintMsg = hintMsg;
    m_version = version;
    m_downloadLink = downloadLink;
    m_plain = plain;
    const OrvEngine::LoginObject *login = OrvEngine::CoreEngine::instance()->loginObject();
    // Only a login object that reports "not logged in" stops the prompt; a null one lets it
    // through.
    if (login && !login->isLogined())
        return;
    m_isActived = true;
    // Every refusal shows the prompt again.
    m_isCalledDoit = false;
    Q_EMIT triggerProcess();
}
