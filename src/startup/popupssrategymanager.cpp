/*
 * Runs the chain of start-up prompts. initMap builds the items and groups them by level; a
 * triggerProcess from any of them starts a pass in onItemTriggerProcess, which walks the whole
 * chain afresh and calls emitDoit on the prompts that may show now. An undecided item holds back
 * the levels after its own, and an active prompt shuts out items with a larger level value.
 * release empties the chain and init fills it again; both change m_generation, which ends a pass
 * that is still under way.
 */
#include "startup/popupssrategymanager.h"

#include "startup/popupssrategyauthnormalitem.h"
#include "startup/popupssrategyclasslistitem.h"
#include "startup/popupssrategyforcegrayupgradeitem_p.h"
#include "startup/popupssrategyforceupgradeitem.h"
#include "startup/popupssrategygrayupgradeitem_p.h"
#include "startup/popupssrategyopsitem.h"
#include "startup/popupssrategyscreenitem.h"
#include "startup/popupssrategyuseravataritem_p.h"
#include "startup/popupssrategyuserguianceitem_p.h"
#include "startup/popupssrategyweakuppasswditem_p.h"
#include "startup/startuplogging_p.h"

#include <QPointer>

PopupsSrategyManager *PopupsSrategyManager::getInstance()
{
    static PopupsSrategyManager manager;
    return &manager;
}

PopupsSrategyManager::PopupsSrategyManager(QObject *parent)
    : QObject(parent)
{
    initMap();
}

PopupsSrategyManager::~PopupsSrategyManager() = default;

void PopupsSrategyManager::init()
{
    // Without this check a repeated init would replace the lists while the old items lived on as
    // children of the manager, still listening and still triggering passes.
    if (m_items.size() < 1)
        initMap();
}

void PopupsSrategyManager::release()
{
    // Deletion is deferred because a receiver of doit may call release, and the item whose signal
    // is being delivered must outlive that call.
    for (const QList<PopupsSrategyBaseItem *> &items : qAsConst(m_items)) {
        for (PopupsSrategyBaseItem *item : items)
            item->deleteLater();
    }
    m_items.clear();
    ++m_generation;
}

PopupsSrategyBaseItem *
PopupsSrategyManager::getPopupItem(PopupsSrategyBaseItem::PopupsSrategyType type)
{
    for (const QList<PopupsSrategyBaseItem *> &items : qAsConst(m_items)) {
        for (PopupsSrategyBaseItem *item : items) {
            if (item->type() == type)
                return item;
        }
    }
    // PopupClassList ends here too: createItem can build such an item, but initMap does not ask
    // for one.
    return nullptr;
}

void PopupsSrategyManager::initMap()
{
    using Item = PopupsSrategyBaseItem;
    QList<Item *> high;
    high << createItem(Item::PopupForceUpgrade) << createItem(Item::PopupForceGrayUpgrade)
         << createItem(Item::PopupUserGuidance);
    QList<Item *> middle;
    middle << createItem(Item::PopupScreen);
    QList<Item *> low;
    low << createItem(Item::PopupGrayUpgrade);
    Item *passwd = createItem(Item::PopupWeakPasswd);
    low << passwd;
    Item *avatar = createItem(Item::PopupUserAvatar);
    // After the manager's own connection to the password item, so on its
    // every change the chain decides first and the avatar item follows.
    if (auto *avatarItem = qobject_cast<PopupsSrategyUserAvatarItem *>(avatar))
        avatarItem->setPasswdItem(passwd);
    low << avatar << createItem(Item::PopupAuthNormal) << createItem(Item::PopupOps);

    // QMap iterates by ascending key, whatever the order of insertion. The decision pass relies on
    // this and on the more important levels having the smaller values.
    m_items.insert(Item::LevelHigh, high);
    m_items.insert(Item::LevelMiddle, middle);
    m_items.insert(Item::LevelLow, low);
    ++m_generation;
}

PopupsSrategyBaseItem *
PopupsSrategyManager::createItem(PopupsSrategyBaseItem::PopupsSrategyType type)
{
    PopupsSrategyBaseItem *item = nullptr;
    switch (type) {
    case PopupsSrategyBaseItem::PopupForceUpgrade:
        item = new PopupsSrategyForceUpgradeItem(this);
        break;
    case PopupsSrategyBaseItem::PopupForceGrayUpgrade:
        item = new PopupsSrategyForceGrayUpgradeItem(this);
        break;
    case PopupsSrategyBaseItem::PopupUserGuidance:
        item = new PopupsSrategyUserGuianceItem(this);
        break;
    case PopupsSrategyBaseItem::PopupGrayUpgrade:
        item = new PopupsSrategyGrayUpgradeItem(this);
        break;
    case PopupsSrategyBaseItem::PopupWeakPasswd:
        item = new PopupsSrategyWeakupPasswdItem(this);
        break;
    case PopupsSrategyBaseItem::PopupUserAvatar:
        item = new PopupsSrategyUserAvatarItem(this);
        break;
    case PopupsSrategyBaseItem::PopupAuthNormal:
        item = new PopupsSrategyAuthNormalItem(this);
        break;
    case PopupsSrategyBaseItem::PopupScreen:
        item = new PopupsSrategyScreenItem(this);
        break;
    case PopupsSrategyBaseItem::PopupOps:
        item = new PopupsSrategyOpsItem(this);
        break;
    case PopupsSrategyBaseItem::PopupClassList:
        item = new PopupsSrategyClassListItem(this);
        break;
    }
    // The item is null for a type without a case above. initMap puts the result into its lists
    // unchecked and the passes dereference it, so a type added there needs a case here.
    if (item) {
        connect(item, &PopupsSrategyBaseItem::triggerProcess, this,
                &PopupsSrategyManager::onItemTriggerProcess);
    }
    return item;
}

void PopupsSrategyManager::onItemTriggerProcess()
{
    // A doit receiver may release or rebuild the chain, or delete an item,
    // while this pass walks it: the pass walks a copy of the chain, holds
    // the items weakly and ends once the chain is no longer the one it
    // started on.
    const quint64 generation = m_generation;
    QList<QList<QPointer<PopupsSrategyBaseItem>>> levels;
    for (const QList<PopupsSrategyBaseItem *> &items : qAsConst(m_items)) {
        QList<QPointer<PopupsSrategyBaseItem>> guarded;
        for (PopupsSrategyBaseItem *item : items)
            guarded << item;
        levels << guarded;
    }

    bool found = false;
    int foundLevel = 0;
    for (const QList<QPointer<PopupsSrategyBaseItem>> &items : qAsConst(levels)) {
        bool waiting = false;
        for (const QPointer<PopupsSrategyBaseItem> &item : items) {
            // The weak pointer is null if the item was deleted after the copy was made, for
            // instance by a receiver of an earlier doit.
            if (!item)
                continue;
            const int level = item->level();
            // The comparison is strict, so prompts of the same level can show together. With
            // foundLevel 1, another active item of level 1 is still announced, while one of level
            // 2 is passed over. An item passed over does not count as waiting either.
            if (found && foundLevel < level) {
                // A more important prompt shows: this one is dropped.
                if (item->hasTriggered() && item->isActiced() && item->isCanReset()) {
                    qCInfo(lcStartup)
                            << "dropping prompt" << item->type() << "for level" << foundLevel;
                    // The field is written directly, without triggerProcess, which would start
                    // another pass inside this one.
                    item->m_isActived = false;
                }
                continue;
            }
            if (!item->hasTriggered()) {
                // Only noted here, so that the rest of the level is still decided. While the gray
                // upgrade waits for its sync, for example, an active maintenance notice in the
                // same level can show. The levels after this one wait until a later trigger starts
                // a new pass.
                waiting = true;
                continue;
            }
            if (item->isActiced()) {
                if (!item->isCalledDoit()) {
                    qCInfo(lcStartup) << "showing prompt" << item->type();
                    item->emitDoit();
                    if (generation != m_generation)
                        return;
                }
                // Set for a prompt announced in an earlier pass as well: as long as it stays
                // active it shuts out the less important levels, though emitDoit is not called
                // again.
                found = true;
                foundLevel = level;
            }
        }
        if (waiting)
            return;
    }
}
