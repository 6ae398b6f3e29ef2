/*
 * Decides the name and avatar prompt from the user's information, but answers for it only in
 * combination with the weak-password item. Either the user information or a trigger of the
 * password item can complete the decision, and whichever comes last announces it.
 */
#include "startup/popupssrategyuseravataritem_p.h"

#include "coreengine.h"
#include "orvutilshighlight.h"

PopupsSrategyUserAvatarItem::PopupsSrategyUserAvatarItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    connect(OrvEngine::CoreEngine::instance(), &OrvEngine::CoreEngine::signalUserInfoGet, this,
            &PopupsSrategyUserAvatarItem::onRecvSignalUserInfoGet, Qt::QueuedConnection);
}

PopupsSrategyUserAvatarItem::~PopupsSrategyUserAvatarItem() = default;

bool PopupsSrategyUserAvatarItem::hasTriggered()
{
    // With no password item set, or once it has been deleted, the item reads as undecided.
    return m_passwdItem && m_passwdItem->hasTriggered() && m_hasTriggered;
}

bool PopupsSrategyUserAvatarItem::isActiced()
{
    return m_passwdItem && !m_passwdItem->isActiced() && m_isActived;
}

void PopupsSrategyUserAvatarItem::setPasswdItem(PopupsSrategyBaseItem *passwdItem)
{
    m_passwdItem = passwdItem;
    if (passwdItem) {
        connect(passwdItem, &PopupsSrategyBaseItem::triggerProcess, this,
                &PopupsSrategyUserAvatarItem::onPasswdTriggerProcess);
    }
}

void PopupsSrategyUserAvatarItem::onRecvSignalUserInfoGet()
{
    if (m_hasTriggered)
        return;
    m_hasTriggered = true;
    const OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    const QString name = core->currentNickName();
    const QString account = core->currentAccount();
    // A name the user never chose is empty or the account as shown.
    m_isActived = name.isEmpty()
            || (!account.isEmpty() && name == OrvUtils::displayEmail(account, true));
    // This asks the combined getter, not the field. If the password item is still undecided,
    // nothing is sent now and onPasswdTriggerProcess announces the prompt later.
    if (hasTriggered())
        Q_EMIT triggerProcess();
}

void PopupsSrategyUserAvatarItem::onPasswdTriggerProcess()
{
    if (hasTriggered())
        Q_EMIT triggerProcess();
}
