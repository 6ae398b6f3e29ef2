#pragma once

#include "clusterid.h"

#include <QSet>
#include <QVarLengthArray>
#include <QtGlobal>

#include <vector>

class AbstractTreeItem;
class ContactsTreeItem;

// Finds the rows of one contacts tree by the id of their value, so lookups
// by value never walk the tree. Rows keep it current themselves: a row
// created under, appended to, re-valued in or destroyed inside a tree
// whose root has an index reports it (ContactsTreeItem calls the static
// hooks below), so the index stays exact whoever changes the tree.
//
// It also remembers the rows that may have left their place in the order
// since their group was last sorted: rows added, moved in, or given a new
// name, sort number or message time. Every other row of a group keeps the
// order of the group's last sort, so sorting the changed rows in among
// them gives the order of a sort of the whole group.
class ContactsTreeIndex
{
public:
    explicit ContactsTreeIndex(AbstractTreeItem *root);
    ~ContactsTreeIndex();
    ContactsTreeIndex(const ContactsTreeIndex &) = delete;
    ContactsTreeIndex &operator=(const ContactsTreeIndex &) = delete;

    // Every row whose value has that id, in no particular order; visit
    // must not change the tree.
    template<typename Visit>
    void forEachWithId(quint64 id, Visit visit) const
    {
        if (m_slots.empty())
            return;
        for (size_t i = home(id);; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (!slot.item)
                return;
            if (slot.id == id)
                visit(slot.item);
        }
    }
    int size() const { return int(m_size); }
    // Starts loading where the rows of id are, for a row about to be
    // looked up or added: the load overlaps the work before that.
    void prefetch(quint64 id) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[home(id)]);
    }
    // Grows with every row created, destroyed, re-valued or moved, however
    // the tree was changed.
    quint64 revision() const { return m_revision; }
    // The first child of parent, by row, of that kind and with a value
    // equal to value; null when none.
    ContactsTreeItem *firstChild(const AbstractTreeItem *parent, int type,
                                 const OrvEngine::ClusterID &value) const;

    // The index of the tree an item belongs to; null when none.
    static ContactsTreeIndex *of(const AbstractTreeItem *item);
    static void itemCreated(ContactsTreeItem *item);
    static void itemDestroyed(ContactsTreeItem *item);
    static void valueChanging(ContactsTreeItem *item, quint64 oldId, quint64 newId);
    // Its name, sort number or message time is about to change or has.
    static void orderChanging(ContactsTreeItem *item);
    // Around re-parenting a subtree, which may cross from one tree into
    // another.
    static ContactsTreeIndex *subtreeLeaving(ContactsTreeItem *subtree);
    static void subtreeArrived(ContactsTreeIndex *from, ContactsTreeItem *subtree);

    // The same order as ContactsTreeItem::sort on top gives, by sorting only
    // the changed rows of the groups that sort reaches.
    void sortChanged(ContactsTreeItem *top);
    // The same for the rows of group alone, not the groups below it: for a
    // group just filled, while its rows are still in the cache. A later
    // sortChanged above it finds nothing left to do there unless rows
    // changed since.
    void sortRowsOf(ContactsTreeItem *group);

private:
    void insert(quint64 id, ContactsTreeItem *item);
    void remove(quint64 id, ContactsTreeItem *item);
    void insertSubtree(ContactsTreeItem *subtree);
    void removeSubtree(ContactsTreeItem *subtree);
    // Out of this tree: destroyed, or moved into another.
    void forget(ContactsTreeItem *item);
    void markChanged(ContactsTreeItem *item);
    void markSubtreeChanged(ContactsTreeItem *subtree);
    static bool takeOrderChanged(AbstractTreeItem *item);

    // Rows by id in one open-addressed table (linear probing): no block
    // per row, and a lookup of an id no row has reads a slot or two.
    struct Slot
    {
        quint64 id;
        ContactsTreeItem *item; // null for a free slot
    };
    size_t home(quint64 id) const { return size_t((id * 0x9E3779B97F4A7C15ULL) >> m_shift); }
    void grow();

    AbstractTreeItem *m_root;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    int m_shift = 64;
    size_t m_size = 0;
    // Groups with changed rows, and the last one marked: a build adds
    // thousands of rows to one group in a row.
    QSet<AbstractTreeItem *> m_changedGroups;
    AbstractTreeItem *m_lastChangedGroup = nullptr;
    quint64 m_revision = 0;

    static QVarLengthArray<ContactsTreeIndex *, 2> s_indexes;
};
