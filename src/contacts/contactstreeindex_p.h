#pragma once

#include <QMultiHash>
#include <QVarLengthArray>
#include <QtGlobal>

class AbstractTreeItem;
class ContactsTreeItem;

// Finds the rows of one contacts tree by the id of their value, so lookups
// by value never walk the tree. Rows keep it current themselves: a row
// created under, appended to, re-valued in or destroyed inside a tree
// whose root has an index reports it (ContactsTreeItem calls the static
// hooks below), so the index stays exact whoever changes the tree.
class ContactsTreeIndex
{
public:
    explicit ContactsTreeIndex(AbstractTreeItem *root);
    ~ContactsTreeIndex();
    ContactsTreeIndex(const ContactsTreeIndex &) = delete;
    ContactsTreeIndex &operator=(const ContactsTreeIndex &) = delete;

    template<typename Visit>
    void forEachWithId(quint64 id, Visit visit) const
    {
        for (auto it = m_byId.constFind(id); it != m_byId.constEnd() && it.key() == id; ++it)
            visit(it.value());
    }
    int size() const { return m_byId.size(); }

    // The index of the tree an item belongs to; null when none.
    static ContactsTreeIndex *of(const AbstractTreeItem *item);
    static void itemCreated(ContactsTreeItem *item);
    static void itemDestroyed(ContactsTreeItem *item);
    static void valueChanging(ContactsTreeItem *item, quint64 oldId, quint64 newId);
    // Around re-parenting a subtree, which may cross from one tree into
    // another.
    static ContactsTreeIndex *subtreeLeaving(ContactsTreeItem *subtree);
    static void subtreeArrived(ContactsTreeIndex *from, ContactsTreeItem *subtree);

private:
    void insert(quint64 id, ContactsTreeItem *item);
    void remove(quint64 id, ContactsTreeItem *item);
    void insertSubtree(ContactsTreeItem *subtree);
    void removeSubtree(ContactsTreeItem *subtree);

    AbstractTreeItem *m_root;
    QMultiHash<quint64, ContactsTreeItem *> m_byId;

    static QVarLengthArray<ContactsTreeIndex *, 2> s_indexes;
};
