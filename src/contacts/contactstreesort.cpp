#include "contacts/contactstreesort_p.h"

#include "contacts/contactslogging_p.h"
#include "contacts/contactstreeitem.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace ContactsTreeSort {

namespace {

// The collator of the current default locale, made again only when that
// locale changes.
const QCollator *currentCollator()
{
    thread_local std::unique_ptr<QCollator> collator;
    thread_local QString localeName;
    const QLocale locale;
    if (!collator || localeName != locale.name()) {
        collator = std::make_unique<QCollator>(locale);
        localeName = locale.name();
    }
    return collator.get();
}

struct Entry
{
    ContactsTreeItem *item;
    int rank;
    int order;
    int key; // into Keys, -1 when the row never compares by name
    int position; // in the list before sorting
};

class Keys
{
public:
    Keys()
        : m_binary(QLocale().language() == QLocale::C)
        , m_collator(m_binary ? nullptr : currentCollator())
    { }

    int add(const QString &name)
    {
        m_names.push_back(&name);
        if (!m_binary && !name.isEmpty())
            m_keys.push_back(m_collator->sortKey(name));
        else
            m_keys.emplace_back();
        return int(m_names.size() - 1);
    }

    // As compareString: an empty name sorts first, as localeAwareCompare
    // treats empty strings apart from the collation.
    bool less(int a, int b) const
    {
        const QString &na = *m_names[size_t(a)];
        const QString &nb = *m_names[size_t(b)];
        if (na.isEmpty() || nb.isEmpty())
            return na.isEmpty() && !nb.isEmpty();
        if (m_binary)
            return QString::compare(na, nb, Qt::CaseSensitive) < 0;
        return m_keys[size_t(a)]->compare(*m_keys[size_t(b)]) < 0;
    }

private:
    bool m_binary;
    const QCollator *m_collator;
    std::vector<const QString *> m_names;
    std::vector<std::optional<QCollatorSortKey>> m_keys;
};

} // namespace

void sortChildren(QList<AbstractTreeItem *> &children)
{
    const int count = children.size();
    if (count < 2)
        return;
    // Most lists are sorted already (the model sorts the whole tree after
    // every rebuild). With no adjacent pair out of order, a stable sort
    // would leave the list as it is.
    bool sorted = true;
    for (int i = 1; i < count && sorted; ++i)
        sorted = !ContactsTreeItem::compareItem(children.at(i), children.at(i - 1));
    if (sorted)
        return;
    if (count < KeyedSortMinimum) {
        std::stable_sort(children.begin(), children.end(), &ContactsTreeItem::compareItem);
        return;
    }

    Keys keys;
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto *item = static_cast<ContactsTreeItem *>(children.at(i));
        const bool byName
                = item->type() != ContactsTreeItem::RecentChatItem && item->sortNum() == -1;
        entries.push_back({ item, ContactsTreeItem::toSortNum(item->type()),
                            kindOrder(item->type()), byName ? keys.add(item->name()) : -1, i });
    }

    std::stable_sort(entries.begin(), entries.end(), [&keys](const Entry &a, const Entry &b) {
        if (a.item->type() != b.item->type())
            return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
        if (a.item->type() == ContactsTreeItem::RecentChatItem)
            return a.item->lastMsgTime() > b.item->lastMsgTime();
        if (a.key >= 0 && b.key >= 0)
            return keys.less(a.key, b.key);
        return a.item->sortNum() < b.item->sortNum();
    });

    // Sorted and stable under compareItem itself: no adjacent pair out of
    // order, and every adjacent equal pair still in its old order.
    bool exact = true;
    for (size_t i = 1; i < entries.size() && exact; ++i) {
        const Entry &a = entries[i - 1];
        const Entry &b = entries[i];
        if (ContactsTreeItem::compareItem(b.item, a.item))
            exact = false;
        else if (a.position > b.position && !ContactsTreeItem::compareItem(a.item, b.item))
            exact = false;
    }
    if (!exact) {
        qCDebug(lcContacts) << "collation keys disagree with the locale-aware order; sorting"
                            << count << "rows directly";
        std::stable_sort(children.begin(), children.end(), &ContactsTreeItem::compareItem);
        return;
    }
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

    std::stable_sort(moved.begin(), moved.end(), [](const Row &a, const Row &b) {
        return ContactsTreeItem::compareItem(a.item, b.item);
    });
    QList<AbstractTreeItem *> sorted;
    sorted.reserve(children.size());
    auto next = kept.cbegin();
    for (const Row &row : moved) {
        // Kept rows run in (order, position); those before row come first.
        const auto before = [&row](const Row &other) {
            if (ContactsTreeItem::compareItem(row.item, other.item))
                return false;
            if (ContactsTreeItem::compareItem(other.item, row.item))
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
