#include "contacts/contactstreeindex_p.h"

#include "contacts/contactstreeitem.h"

QVarLengthArray<ContactsTreeIndex *, 2> ContactsTreeIndex::s_indexes;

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
    if (ContactsTreeIndex *index = of(item))
        index->insert(item->value().id, item);
}

void ContactsTreeIndex::itemDestroyed(ContactsTreeItem *item)
{
    // Its children report themselves while the base class destroys them.
    if (ContactsTreeIndex *index = of(item))
        index->remove(item->value().id, item);
}

void ContactsTreeIndex::valueChanging(ContactsTreeItem *item, quint64 oldId, quint64 newId)
{
    if (oldId == newId)
        return;
    if (ContactsTreeIndex *index = of(item)) {
        index->remove(oldId, item);
        index->insert(newId, item);
    }
}

ContactsTreeIndex *ContactsTreeIndex::subtreeLeaving(ContactsTreeItem *subtree)
{
    return of(subtree);
}

void ContactsTreeIndex::subtreeArrived(ContactsTreeIndex *from, ContactsTreeItem *subtree)
{
    ContactsTreeIndex *to = of(subtree);
    if (from == to)
        return;
    if (from)
        from->removeSubtree(subtree);
    if (to)
        to->insertSubtree(subtree);
}

void ContactsTreeIndex::insert(quint64 id, ContactsTreeItem *item)
{
    m_byId.insert(id, item);
}

void ContactsTreeIndex::remove(quint64 id, ContactsTreeItem *item)
{
    m_byId.remove(id, item);
}

void ContactsTreeIndex::insertSubtree(ContactsTreeItem *subtree)
{
    insert(subtree->value().id, subtree);
    for (AbstractTreeItem *child : subtree->children())
        insertSubtree(static_cast<ContactsTreeItem *>(child));
}

void ContactsTreeIndex::removeSubtree(ContactsTreeItem *subtree)
{
    remove(subtree->value().id, subtree);
    for (AbstractTreeItem *child : subtree->children())
        removeSubtree(static_cast<ContactsTreeItem *>(child));
}
