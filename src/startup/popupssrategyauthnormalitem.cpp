/*
 * Decides once, when the login's school information arrives, whether the notice is wanted and of
 * which kind, and then emits triggerProcess.
 */
#include "startup/popupssrategyauthnormalitem.h"

#include "coreengine.h"
#include "orvsettings.h"

PopupsSrategyAuthNormalItem::PopupsSrategyAuthNormalItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    connect(OrvEngine::CoreEngine::instance(), &OrvEngine::CoreEngine::signalSchoolInfoGetFinished,
            this, &PopupsSrategyAuthNormalItem::onRecvSchoolInfoGetFinished, Qt::QueuedConnection);
}

PopupsSrategyAuthNormalItem::~PopupsSrategyAuthNormalItem() = default;

void PopupsSrategyAuthNormalItem::onRecvSchoolInfoGetFinished()
{
    // The signal may come again; the first result stands.
    if (m_hasTriggered)
        return;
    m_hasTriggered = true;
    const OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    const int state = core->schoolAuthState();
    if (core->isSchoolUser() && (state == 1 || state == 3)) {
        m_isActived = true;
        m_authNormalType = AuthNormalBySchoolState;
    }
    // School users are excluded, so this cannot overwrite the type set above. A setting that was
    // not stored counts as true.
    if (!core->isSchoolUser() && !core->isOrganizationUser() && core->hasAppliedSchool()) {
        const bool notice = OrvSettings::instance(QString())
                                    ->getSetting(QStringLiteral("NOT_AUTH_SCHOOL_NOTICE"), true)
                                    .toBool();
        if (notice) {
            m_isActived = true;
            m_authNormalType = AuthNormalBySetting;
        }
    }
    // Emitted even when no notice is wanted, since having decided is itself a change.
    Q_EMIT triggerProcess();
}
