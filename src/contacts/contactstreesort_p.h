#pragma once

#include "contacts/contactstreeitem.h"

#include <QList>

// Stable sort of one child list in ContactsTreeItem::compareItem order.
// Long lists compare names through collation keys made once per sort; the
// result is then checked against compareItem itself and, should the keys
// and QString::localeAwareCompare ever disagree (its collator is fixed per
// thread at first use, ours follows the current default locale), the list
// is sorted again with compareItem alone. Either way the order is exactly
// the one compareItem gives.
namespace ContactsTreeSort {

// Kinds of one rank are kept apart by number, except that the recent chats
// group comes before my groups (the root reads new friends, recent chats,
// my groups, my friends...).
inline int kindOrder(int type)
{
    return type == ContactsTreeItem::RecentChatsZoom ? 0 : type;
}

void sortChildren(QList<AbstractTreeItem *> &children);

// The same order as sortChildren, for a list whose rows other than those
// that changed (changed(row) true) are in that order already: each changed
// row is placed among them, after the rows that sort before it and after
// the equal rows that stood before it, as a stable sort would place it.
void sortChanged(QList<AbstractTreeItem *> &children, bool (*changed)(const AbstractTreeItem *));

// Lists shorter than this are sorted with compareItem directly: making a
// key costs about as much as log2(n) direct comparisons.
constexpr int KeyedSortMinimum = 64;

} // namespace ContactsTreeSort
