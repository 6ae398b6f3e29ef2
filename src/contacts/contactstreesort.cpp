#include "contacts/contactstreesort_p.h"

#include "contacts/contactstreeitem.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <vector>

namespace ContactsTreeSort {

const Collation &Collation::current()
{
    thread_local Collation collation;
    const QLocale locale;
    if (!collation.m_collator || collation.m_locale != locale) {
        collation.m_collator = std::make_unique<QCollator>(locale);
        collation.m_locale = locale;
        collation.m_binary = locale.language() == QLocale::C;
    }
    return collation;
}

namespace {

// What lessItems reads of a row, held by value so that comparing two
// entries reads neither row.
struct Entry
{
    ContactsTreeItem *item;
    qint32 type;
    qint32 rank;
    qint32 order;
    qint32 sortNum;
    quint32 time;
    // Into the keys; -1 for an empty name or a row that never compares by
    // name.
    qint32 key;
};

} // namespace

void sortChildren(QList<AbstractTreeItem *> &children)
{
    const int count = children.size();
    if (count < 2)
        return;
    const Collation &names = Collation::current();
    const auto less = [&names](const AbstractTreeItem *a, const AbstractTreeItem *b) {
        return lessItems(static_cast<const ContactsTreeItem *>(a),
                         static_cast<const ContactsTreeItem *>(b), names);
    };
    // Most lists are sorted already (the model sorts the whole tree after
    // every rebuild). With no adjacent pair out of order, a stable sort
    // would leave the list as it is.
    bool sorted = true;
    for (int i = 1; i < count && sorted; ++i)
        sorted = !less(children.at(i), children.at(i - 1));
    if (sorted)
        return;
    if (count < KeyedSortMinimum || names.isBinary()) {
        std::stable_sort(children.begin(), children.end(), less);
        return;
    }

    std::vector<QCollatorSortKey> keys;
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto *item = static_cast<ContactsTreeItem *>(children.at(i));
        const qint32 type = item->type();
        qint32 key = -1;
        if (type != ContactsTreeItem::RecentChatItem && item->sortNum() == -1
            && !item->name().isEmpty()) {
            if (keys.empty())
                keys.reserve(size_t(count));
            key = qint32(keys.size());
            keys.push_back(names.collator().sortKey(item->name()));
        }
        entries.push_back({ item, type, ContactsTreeItem::toSortNum(type), kindOrder(type),
                            item->sortNum(), item->lastMsgTime(), key });
    }

    // lessItems, with the keys' order for the names' (the same collator
    // made both).
    std::stable_sort(entries.begin(), entries.end(), [&keys](const Entry &a, const Entry &b) {
        if (a.type != b.type)
            return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
        if (a.type == ContactsTreeItem::RecentChatItem)
            return a.time > b.time;
        if (a.sortNum == -1 && b.sortNum == -1) {
            if (a.key < 0 || b.key < 0)
                return a.key < 0 && b.key >= 0;
            return keys[size_t(a.key)].compare(keys[size_t(b.key)]) < 0;
        }
        return a.sortNum < b.sortNum;
    });
    for (int i = 0; i < count; ++i)
        children[i] = entries[size_t(i)].item;
}

void sortChanged(QList<AbstractTreeItem *> &children, bool (*changed)(const AbstractTreeItem *))
{
    struct Row
    {
        AbstractTreeItem *item;
        int position;
    };
    std::vector<Row> kept;
    std::vector<Row> moved;
    kept.reserve(size_t(children.size()));
    for (int i = 0; i < children.size(); ++i)
        (changed(children.at(i)) ? moved : kept).push_back({ children.at(i), i });
    if (moved.empty())
        return;
    // A group built or refilled since its last sort: the keyed sort of the
    // whole list is cheaper than placing most of its rows one by one.
    if (moved.size() * 4 > size_t(children.size())) {
        sortChildren(children);
        return;
    }

    const Collation &names = Collation::current();
    const auto less = [&names](const AbstractTreeItem *a, const AbstractTreeItem *b) {
        return lessItems(static_cast<const ContactsTreeItem *>(a),
                         static_cast<const ContactsTreeItem *>(b), names);
    };
    std::stable_sort(moved.begin(), moved.end(),
                     [&less](const Row &a, const Row &b) { return less(a.item, b.item); });
    QList<AbstractTreeItem *> sorted;
    sorted.reserve(children.size());
    auto next = kept.cbegin();
    for (const Row &row : moved) {
        // Kept rows run in (order, position); those before row come first.
        const auto before = [&row, &less](const Row &other) {
            if (less(row.item, other.item))
                return false;
            if (less(other.item, row.item))
                return true;
            return other.position < row.position;
        };
        const auto end = std::partition_point(next, kept.cend(), before);
        for (; next != end; ++next)
            sorted.append(next->item);
        sorted.append(row.item);
    }
    for (; next != kept.cend(); ++next)
        sorted.append(next->item);
    children.swap(sorted);
}

} // namespace ContactsTreeSort
