/*
 * Keeps a hash table from the id number of a row's value to the rows of one tree, and remembers
 * which groups need sorting again. Tree items report creation, destruction, value changes and
 * moves through static functions, which climb to the item's root and look up the index registered
 * for it. Reports that add rows or change their order also flag the row and list its parent group,
 * so a later sort handles just the listed groups. Items and groups are held as plain pointers, so
 * an item has to be reported before it goes away.
 */
#include "contacts/contactstreeindex_p.h"

#include "contacts/contactstreeitem.h"
#include "contacts/contactstreesort_p.h"
#include "contacts/contactstreetouches_p.h"

#include <vector>

// Shared by all trees and searched one by one in of(). Room for two indexes is inline, so up to
// two need no heap allocation.
QVarLengthArray<ContactsTreeIndex *, 2> ContactsTreeIndex::s_indexes;

// The rows already below the root are entered, but not the root itself. With a null root the table
// starts empty and of() never finds this index.
ContactsTreeIndex::ContactsTreeIndex(AbstractTreeItem *root)
    : m_root(root)
{
    s_indexes.append(this);
    if (root) {
        for (AbstractTreeItem *child : root->children())
            insertSubtree(static_cast<ContactsTreeItem *>(child));
    }
}

ContactsTreeIndex::~ContactsTreeIndex()
{
    for (int i = 0; i < s_indexes.size(); ++i) {
        if (s_indexes.at(i) == this) {
            s_indexes.remove(i);
            break;
        }
    }
}

ContactsTreeItem *ContactsTreeIndex::firstChild(const AbstractTreeItem *parent, int type,
                                                const OrvEngine::ClusterID &value) const
{
    // A short list of rows, most likely in the cache, is read faster than
    // the table's slots of the id, most likely not.
    constexpr int ReadRowsMaximum = 64;
    if (!parent)
        return nullptr;
    const int count = parent->childCount();
    // A list of 64 rows is still scanned; from 65 on the table is asked.
    if (count <= ReadRowsMaximum) {
        for (int i = 0; i < count; ++i) {
            auto *row = static_cast<ContactsTreeItem *>(parent->child(i));
            if (row->type() == type && row->value() == value)
                return row;
        }
        return nullptr;
    }
    ContactsTreeItem *first = nullptr;
    int firstRow = 0;
    // Rows of several groups can share an id, so parent, type and full value are compared here.
    // The lowest row position wins, whatever order the slots come in, which matches the scan
    // above.
    forEachWithId(value.id, [&](ContactsTreeItem *row) {
        if (row->parent() != parent || row->type() != type || row->value() != value)
            return;
        const int position = row->row();
        if (!first || position < firstRow) {
            first = row;
            firstRow = position;
        }
    });
    return first;
}

// Costs one step per level of the tree. An item in a detached subtree climbs to a top that no
// index has as its root, so the result is null and the hooks skip the table.
ContactsTreeIndex *ContactsTreeIndex::of(const AbstractTreeItem *item)
{
    if (s_indexes.isEmpty() || !item)
        return nullptr;
    while (item->parent())
        item = item->parent();
    for (ContactsTreeIndex *index : s_indexes) {
        if (index->m_root == item)
            return index;
    }
    return nullptr;
}

void ContactsTreeIndex::itemCreated(ContactsTreeItem *item)
{
    // A new item has no children yet; only the item itself is new.
    ContactsTreeTouches::note(item);
    if (ContactsTreeIndex *index = of(item)) {
        index->insert(item->value().id, item);
        index->markChanged(item);
    }
}

// Has to run while the item still has its parent and value: the parent chain leads to the index,
// and the value's id to the slot.
void ContactsTreeIndex::itemDestroyed(ContactsTreeItem *item)
{
    // Its children report themselves while the base class destroys them.
    ContactsTreeTouches::note(item);
    if (ContactsTreeIndex *index = of(item))
        index->forget(item);
}

void ContactsTreeIndex::valueChanging(ContactsTreeItem *item, quint64 oldId, quint64 newId)
{
    ContactsTreeTouches::note(item);
    // Slots are keyed by id alone and lookups read the rest of the value from the row, so a change
    // that keeps the id needs no move.
    if (oldId == newId)
        return;
    if (ContactsTreeIndex *index = of(item)) {
        index->remove(oldId, item);
        index->insert(newId, item);
    }
}

void ContactsTreeIndex::orderChanging(ContactsTreeItem *item)
{
    ContactsTreeTouches::note(item);
    // Marked already: its group is listed until it is sorted.
    if (item->m_orderChanged)
        return;
    if (ContactsTreeIndex *index = of(item))
        index->markChanged(item);
}

// Call this before the subtree is detached, while its parents still lead to the old tree, and hand
// the result to subtreeArrived after the move.
ContactsTreeIndex *ContactsTreeIndex::subtreeLeaving(ContactsTreeItem *subtree)
{
    ContactsTreeTouches::note(subtree);
    return of(subtree);
}

void ContactsTreeIndex::subtreeArrived(ContactsTreeIndex *from, ContactsTreeItem *subtree)
{
    ContactsTreeTouches::note(subtree);
    ContactsTreeIndex *to = of(subtree);
    if (from != to) {
        if (from)
            from->removeSubtree(subtree);
        if (to)
            to->insertSubtree(subtree);
    } else if (to) {
        // Moved within the tree: no row is new, but the groups changed.
        ++to->m_revision;
    }
    // A subtree from outside brings groups this tree never sorted.
    if (to)
        to->markSubtreeChanged(subtree);
}

void ContactsTreeIndex::grow()
{
    // At most three quarters full.
    const size_t capacity = m_slots.empty() ? 16 : m_slots.size() * 2;
    std::vector<Slot> old(capacity, Slot { 0, nullptr });
    old.swap(m_slots);
    m_mask = capacity - 1;
    // The shift ends at 64 minus the capacity's power of two: 16 slots take four halvings and give
    // 60.
    m_shift = 64;
    for (size_t c = capacity; c > 1; c >>= 1)
        --m_shift;
    for (const Slot &slot : old) {
        if (!slot.item)
            continue;
        size_t i = home(slot.id);
        while (m_slots[i].item)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
}

void ContactsTreeIndex::insert(quint64 id, ContactsTreeItem *item)
{
    ++m_revision;
    // With 16 slots the twelfth entry fits (48 is not above 48) and the thirteenth grows the table
    // to 32. The slots left empty are what end the probe loops.
    if ((m_size + 1) * 4 > m_slots.size() * 3)
        grow();
    size_t i = home(id);
    while (m_slots[i].item)
        i = (i + 1) & m_mask;
    m_slots[i] = { id, item };
    ++m_size;
}

void ContactsTreeIndex::remove(quint64 id, ContactsTreeItem *item)
{
    ++m_revision;
    if (m_slots.empty())
        return;
    size_t hole = home(id);
    for (;; hole = (hole + 1) & m_mask) {
        const Slot &slot = m_slots[hole];
        if (!slot.item)
            return;
        if (slot.id == id && slot.item == item)
            break;
    }
    // Close the gap: a later slot of the run moves into the hole unless its
    // home lies after the hole, so every entry stays reachable from its home.
    for (size_t next = (hole + 1) & m_mask; m_slots[next].item; next = (next + 1) & m_mask) {
        const size_t from = home(m_slots[next].id);
        // Compares distances around the ring. With 16 slots, hole 15 and next 1, an entry whose
        // home is 14 lies 3 from home and 2 from the hole, so it moves; one whose home is 0 lies
        // only 1 from home and stays.
        if (((next - from) & m_mask) >= ((next - hole) & m_mask)) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = { 0, nullptr };
    --m_size;
}

void ContactsTreeIndex::forget(ContactsTreeItem *item)
{
    remove(item->value().id, item);
    // The entry has to be looked up under the old id, since probing starts at that id's home.
    m_changedGroups.remove(item);
    // A row that is destroyed may itself be a listed group. Its pointer is dropped here too, or a
    // new group at the same address would pass for one already listed.
    if (m_lastChangedGroup == item)
        m_lastChangedGroup = nullptr;
}

void ContactsTreeIndex::insertSubtree(ContactsTreeItem *subtree)
{
    insert(subtree->value().id, subtree);
    for (AbstractTreeItem *child : subtree->children())
        insertSubtree(static_cast<ContactsTreeItem *>(child));
}

void ContactsTreeIndex::removeSubtree(ContactsTreeItem *subtree)
{
    forget(subtree);
    for (AbstractTreeItem *child : subtree->children())
        removeSubtree(static_cast<ContactsTreeItem *>(child));
}

void ContactsTreeIndex::markChanged(ContactsTreeItem *item)
{
    item->m_orderChanged = true;
    AbstractTreeItem *group = item->parent();
    // m_lastChangedGroup is either null or a listed group, so a run of changes in one group costs
    // one set insertion. Code that takes groups off the list has to clear it.
    if (group && group != m_lastChangedGroup) {
        m_changedGroups.insert(group);
        m_lastChangedGroup = group;
    }
}

void ContactsTreeIndex::markSubtreeChanged(ContactsTreeItem *subtree)
{
    markChanged(subtree);
    for (AbstractTreeItem *child : subtree->children())
        markSubtreeChanged(static_cast<ContactsTreeItem *>(child));
}

namespace {

// Whether ContactsTreeItem::sort on top orders the children of group: top
// itself, and below a root or group row every group row reached through
// group rows only.
bool sortReaches(const ContactsTreeItem *top, const ContactsTreeItem *group)
{
    if (group == top)
        return true;
    // A top that is neither root nor group row orders only its own children.
    if (top->type() != ContactsTreeItem::RootItem && !ContactsTreeItem::isZoomType(top->type()))
        return false;
    // Reaching null means the group does not lie below top.
    for (const AbstractTreeItem *item = group; item != top; item = item->parent()) {
        if (!item
            || !ContactsTreeItem::isZoomType(static_cast<const ContactsTreeItem *>(item)->type()))
            return false;
    }
    return true;
}

} // namespace

bool ContactsTreeIndex::takeOrderChanged(AbstractTreeItem *item)
{
    auto *row = static_cast<ContactsTreeItem *>(item);
    const bool changed = row->m_orderChanged;
    // The flag has to be cleared, because orderChanging ignores a row that still carries it and
    // would not list its group again.
    row->m_orderChanged = false;
    return changed;
}

void ContactsTreeIndex::sortChanged(ContactsTreeItem *top)
{
    m_lastChangedGroup = nullptr;
    std::vector<ContactsTreeItem *> groups;
    // Groups that top does not reach stay listed for a later sort.
    for (auto it = m_changedGroups.begin(); it != m_changedGroups.end();) {
        auto *group = static_cast<ContactsTreeItem *>(*it);
        if (sortReaches(top, group)) {
            groups.push_back(group);
            it = m_changedGroups.erase(it);
        } else {
            ++it;
        }
    }
    // Groups are independent: each sort orders one child list.
    for (ContactsTreeItem *group : groups) {
        ContactsTreeTouches::note(group);
        ContactsTreeSort::sortChanged(group->refChildren(), &ContactsTreeIndex::takeOrderChanged);
    }
}

// Sorts one group ahead of the rest and takes it off the list, so a later sortChanged skips it
// unless it changes again.
void ContactsTreeIndex::sortRowsOf(ContactsTreeItem *group)
{
    // Only what the sort of the whole tree would order.
    if (!m_changedGroups.contains(group)
        || !sortReaches(static_cast<const ContactsTreeItem *>(m_root), group))
        return;
    m_changedGroups.remove(group);
    if (m_lastChangedGroup == group)
        m_lastChangedGroup = nullptr;
    ContactsTreeTouches::note(group);
    ContactsTreeSort::sortChanged(group->refChildren(), &ContactsTreeIndex::takeOrderChanged);
}
