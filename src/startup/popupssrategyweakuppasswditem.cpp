/*
 * Takes the weak-password flag from the core engine at the first user information and clears it
 * when the hub reports the warning closed. Both changes go out as triggerProcess.
 */
#include "startup/popupssrategyweakuppasswditem_p.h"

#include "hub/imsignalobject.h"

#include "coreengine.h"

PopupsSrategyWeakupPasswdItem::PopupsSrategyWeakupPasswdItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    connect(OrvEngine::CoreEngine::instance(), &OrvEngine::CoreEngine::signalUserInfoGet, this,
            &PopupsSrategyWeakupPasswdItem::onRecvSignalUserInfoGet, Qt::QueuedConnection);
    connect(ImSignalObject::instance(), &ImSignalObject::signalWeakPasswdClosed, this,
            &PopupsSrategyWeakupPasswdItem::onRecvWeakPasswdClosed);
}

PopupsSrategyWeakupPasswdItem::~PopupsSrategyWeakupPasswdItem() = default;

void PopupsSrategyWeakupPasswdItem::onRecvSignalUserInfoGet()
{
    if (m_hasTriggered)
        return;
    m_hasTriggered = true;
    m_isActived = OrvEngine::CoreEngine::instance()->isWeakPassword();
    Q_EMIT triggerProcess();
}

void PopupsSrategyWeakupPasswdItem::onRecvWeakPasswdClosed()
{
    m_isActived = false;
    // The avatar item listens to this signal too and can become active only now that this one is
    // inactive.
    Q_EMIT triggerProcess();
}
