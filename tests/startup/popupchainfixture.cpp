/*
 * Puts the popup chain into a fresh state for a test, reads and sets its items' flags, and records
 * which items emit doit and in what order. A test starts with newLogin, may then arrange flags
 * through flags and setFlags, and builds a DoitRecorder to watch the items the manager holds at
 * that moment.
 */
#include "popupchainfixture.h"

#include "startup/popupssrategymanager.h"

#include "orvtest.h"

#include "coreengine.h"
#include "courseengine.h"
#include "popupactivitymanager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace {

// The flags are the items' own; the chain's tests set them as the items
// would, through pointers to the members.
struct FlagAccess : PopupsSrategyBaseItem
{
    // Naming the member through the derived struct satisfies the access rule for protected
    // members, while the pointer's type stays that of the base, so it works on any item.
    static constexpr bool PopupsSrategyBaseItem::*triggered = &FlagAccess::m_hasTriggered;
    static constexpr bool PopupsSrategyBaseItem::*active = &FlagAccess::m_isActived;
    static constexpr bool PopupsSrategyBaseItem::*calledDoit = &FlagAccess::m_isCalledDoit;
    static constexpr bool PopupsSrategyBaseItem::*canReset = &FlagAccess::m_isCanReset;
};

} // namespace

namespace PopupChainFixture {

void newLogin(OrvEngine::LoginObject *login)
{
    PopupsSrategyManager *manager = PopupsSrategyManager::getInstance();
    manager->release();
    // Carries out pending deleteLater calls now, before the engines are reset; init comes last so
    // that it finds the new login and settings.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OrvEngine::CoreEngine::instance()->reset();
    OrvEngine::CourseEngine::instance()->clear();
    PopupActivityManager::instance()->reset();
    OrvTest::resetSettings();
    OrvEngine::CoreEngine::instance()->setLoginObject(login);
    manager->init();
}

PopupsSrategyBaseItem *item(PopupsSrategyBaseItem::PopupsSrategyType type)
{
    return PopupsSrategyManager::getInstance()->getPopupItem(type);
}

PopupsSrategyBaseItem *item(int type)
{
    return item(static_cast<PopupsSrategyBaseItem::PopupsSrategyType>(type));
}

Flags flags(PopupsSrategyBaseItem *item)
{
    Flags f;
    f.triggered = item->*FlagAccess::triggered;
    f.active = item->*FlagAccess::active;
    f.calledDoit = item->*FlagAccess::calledDoit;
    f.canReset = item->*FlagAccess::canReset;
    return f;
}

// Overwrites all four flags; to change one, start from flags(item).
void setFlags(PopupsSrategyBaseItem *item, const Flags &f)
{
    item->*FlagAccess::triggered = f.triggered;
    item->*FlagAccess::active = f.active;
    item->*FlagAccess::calledDoit = f.calledDoit;
    item->*FlagAccess::canReset = f.canReset;
}

} // namespace PopupChainFixture

DoitRecorder::DoitRecorder()
{
    for (int type = 1; type <= 10; ++type) {
        // Types for which the manager has no item are skipped.
        if (PopupsSrategyBaseItem *item = PopupChainFixture::item(type))
            watch(item);
    }
}

DoitRecorder::~DoitRecorder()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
}

void DoitRecorder::watch(PopupsSrategyBaseItem *item)
{
    // Captured by value, so recording does not need the item.
    const int type = item->type();
    m_connections << connect(item, &PopupsSrategyBaseItem::doit, this,
                             [this, type] { m_types << type; });
}

// Doit from type 3 and then type 1 gives "3 1"; none gives an empty string.
QString DoitRecorder::shown() const
{
    QStringList types;
    for (int type : m_types)
        types << QString::number(type);
    return types.join(QLatin1Char(' '));
}
