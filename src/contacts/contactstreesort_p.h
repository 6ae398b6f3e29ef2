#pragma once

#include "contacts/contactstreeitem.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <vector>

struct UCollator;

// The order of the contacts tree: ContactsTreeItem::compareItem, and the
// stable sort of one child list in that order.
namespace ContactsTreeSort {

// Kinds of one rank are kept apart by number, except that the recent chats
// group comes before my groups (the root reads new friends, recent chats,
// my groups, my friends...).
inline int kindOrder(int type)
{
    return type == ContactsTreeItem::RecentChatsZoom ? 0 : type;
}

// How names compare: the collator of the current default locale (as
// QCollator makes it for that locale), made again only when that locale
// changes. Names are compared and keyed by this one collator, so the order
// of its sort keys is the order of its comparisons: the collation library
// guarantees that for one collator. An empty name sorts first; the C
// locale compares UTF-16 code units, as QCollator does, and has no keys.
class Collation
{
public:
    static const Collation &current();
    ~Collation();

    bool isBinary() const { return m_binary; }
    bool less(const QString &a, const QString &b) const
    {
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() && !b.isEmpty();
        if (m_binary)
            return QString::compare(a, b, Qt::CaseSensitive) < 0;
        return collatedLess(a, b);
    }
    // Appends the sort key of a name that is not empty, its closing zero
    // byte included, to keys; returns its length. Never for the C locale.
    int appendKey(const QString &name, std::vector<quint8> &keys) const;

private:
    Collation() = default;
    Q_DISABLE_COPY(Collation)
    void open(const QLocale &locale);
    bool collatedLess(const QString &a, const QString &b) const;

    QLocale m_locale;
    UCollator *m_collator = nullptr;
    bool m_binary = true;
    bool m_made = false;
};

// compareItem with the collation given, so a sort looks it up once.
inline bool lessItems(const ContactsTreeItem *left, const ContactsTreeItem *right,
                      const Collation &names)
{
    if (left->type() != right->type()) {
        const int leftRank = ContactsTreeItem::toSortNum(left->type());
        const int rightRank = ContactsTreeItem::toSortNum(right->type());
        if (leftRank != rightRank)
            return leftRank < rightRank;
        // Kinds of one rank must still be ordered among themselves: were
        // they equivalent while rows of one kind are ordered by name, the
        // order would not be transitive and a sort could leave, say, two
        // schools with an organisation between them unsorted.
        return kindOrder(left->type()) < kindOrder(right->type());
    }
    if (left->type() == ContactsTreeItem::RecentChatItem)
        return left->lastMsgTime() > right->lastMsgTime();
    if (left->sortNum() == -1 && right->sortNum() == -1)
        return names.less(left->name(), right->name());
    return left->sortNum() < right->sortNum();
}

// Stable sort in compareItem order. Long lists compare names through
// collation keys made once per sort.
void sortChildren(QList<AbstractTreeItem *> &children);

// The same order as sortChildren, for a list whose rows other than those
// that changed are in that order already: each changed row is placed among
// them, after the rows that sort before it and after the equal rows that
// stood before it, as a stable sort would place it. takeChanged is asked
// once per row whether it changed, and forgets it.
void sortChanged(QList<AbstractTreeItem *> &children, bool (*takeChanged)(AbstractTreeItem *));

// Lists shorter than this are sorted by comparing names directly: making a
// key costs about as much as log2(n) direct comparisons.
constexpr int KeyedSortMinimum = 64;

} // namespace ContactsTreeSort
