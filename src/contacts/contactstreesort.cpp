#include "contacts/contactstreesort_p.h"

#include "contacts/contactslogging_p.h"
#include "contacts/contactstreeitem.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

namespace ContactsTreeSort {

const Collation &Collation::current()
{
    thread_local Collation collation;
    const QLocale locale;
    if (!collation.m_made || collation.m_locale != locale)
        collation.open(locale);
    return collation;
}

Collation::~Collation()
{
    if (m_collator)
        ucol_close(m_collator);
}

void Collation::open(const QLocale &locale)
{
    if (m_collator)
        ucol_close(m_collator);
    m_collator = nullptr;
    m_locale = locale;
    m_made = true;
    m_binary = true;
    if (locale.language() == QLocale::C)
        return;
    // The settings QCollator gives a collator of that locale by default, so
    // names sort as QString::localeAwareCompare sorts them there.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
    UCollator *collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        qCWarning(lcContacts) << "no collator for" << locale.name() << u_errorName(status)
                              << "; names compare by code units";
        return;
    }
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    m_collator = collator;
    m_binary = false;
}

bool Collation::collatedLess(const QString &a, const QString &b) const
{
    return ucol_strcoll(m_collator, reinterpret_cast<const UChar *>(a.constData()), a.size(),
                        reinterpret_cast<const UChar *>(b.constData()), b.size())
            == UCOL_LESS;
}

int Collation::appendKey(const QString &name, std::vector<quint8> &keys) const
{
    const auto *text = reinterpret_cast<const UChar *>(name.constData());
    quint8 buffer[128];
    int length = ucol_getSortKey(m_collator, text, name.size(), buffer, int(sizeof buffer));
    if (length <= int(sizeof buffer)) {
        keys.insert(keys.end(), buffer, buffer + length);
        return length;
    }
    const size_t at = keys.size();
    keys.resize(at + size_t(length));
    length = ucol_getSortKey(m_collator, text, name.size(), keys.data() + at, length);
    keys.resize(at + size_t(length));
    return length;
}

namespace {

// What lessItems reads of a row, held by value so that comparing two
// entries reads neither row, and most name comparisons read only the
// first eight bytes of the two keys, held here.
struct Entry
{
    ContactsTreeItem *item;
    quint64 prefix;
    qint32 type;
    qint32 rank;
    qint32 order;
    qint32 sortNum;
    quint32 time;
    // Into the keys; -1 for an empty name or a row that never compares by
    // name.
    qint32 key;
    qint32 keyLength;
};

constexpr int PrefixBytes = int(sizeof(quint64));

// Keys are zero bytes only at their end, so byte order over the shorter
// length decides, and bytes past an end compare as zero.
bool keyLess(const Entry &a, const Entry &b, const std::vector<quint8> &keys)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    const int length = std::min(a.keyLength, b.keyLength) - PrefixBytes;
    if (length <= 0)
        return false;
    return std::memcmp(keys.data() + a.key + PrefixBytes, keys.data() + b.key + PrefixBytes,
                       size_t(length))
            < 0;
}

quint64 prefixOf(const quint8 *key, int length)
{
    quint64 prefix = 0;
    for (int i = 0; i < PrefixBytes; ++i)
        prefix = (prefix << 8) | (i < length ? key[i] : 0);
    return prefix;
}

// compareItem's order under names, for the standard algorithms.
auto itemOrder(const Collation &names)
{
    return [&names](const AbstractTreeItem *a, const AbstractTreeItem *b) {
        return lessItems(static_cast<const ContactsTreeItem *>(a),
                         static_cast<const ContactsTreeItem *>(b), names);
    };
}

// A stable sort for short lists that compares as little as it can: each
// row goes after the rows before it that it does not sort before, found by
// halving. Names cost far more to compare than rows to move.
template<typename Less>
void insertionSort(QList<AbstractTreeItem *> &list, Less less)
{
    const auto rows = list.begin();
    const int count = list.size();
    for (int i = 1; i < count; ++i) {
        AbstractTreeItem *row = rows[i];
        if (!less(row, rows[i - 1]))
            continue;
        const auto at = std::upper_bound(rows, rows + (i - 1), row, less);
        std::move_backward(at, rows + i, rows + (i + 1));
        *at = row;
    }
}

} // namespace

void sortChildren(QList<AbstractTreeItem *> &children)
{
    const int count = children.size();
    if (count < 2)
        return;
    const Collation &names = Collation::current();
    const auto less = itemOrder(names);
    // Most lists are sorted already (the model sorts the whole tree after
    // every rebuild). With no adjacent pair out of order, a stable sort
    // would leave the list as it is.
    bool sorted = true;
    for (int i = 1; i < count && sorted; ++i)
        sorted = !less(children.at(i), children.at(i - 1));
    if (sorted)
        return;
    if (count < KeyedSortMinimum) {
        insertionSort(children, less);
        return;
    }
    if (names.isBinary()) {
        std::stable_sort(children.begin(), children.end(), less);
        return;
    }

    std::vector<quint8> keys;
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto *item = static_cast<ContactsTreeItem *>(children.at(i));
        const qint32 type = item->type();
        Entry entry { item,
                      0,
                      type,
                      ContactsTreeItem::toSortNum(type),
                      kindOrder(type),
                      item->sortNum(),
                      item->lastMsgTime(),
                      -1,
                      0 };
        if (type != ContactsTreeItem::RecentChatItem && item->sortNum() == -1
            && !item->name().isEmpty()) {
            if (keys.empty())
                keys.reserve(size_t(count) * 24);
            entry.key = qint32(keys.size());
            entry.keyLength = names.appendKey(item->name(), keys);
        }
        entries.push_back(entry);
    }
    for (Entry &entry : entries) {
        if (entry.key >= 0)
            entry.prefix = prefixOf(keys.data() + entry.key, entry.keyLength);
    }

    // lessItems, with the keys' order for the names' (one collator made
    // both).
    std::stable_sort(entries.begin(), entries.end(), [&keys](const Entry &a, const Entry &b) {
        if (a.type != b.type)
            return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
        if (a.type == ContactsTreeItem::RecentChatItem)
            return a.time > b.time;
        if (a.sortNum == -1 && b.sortNum == -1) {
            if (a.key < 0 || b.key < 0)
                return a.key < 0 && b.key >= 0;
            return keyLess(a, b, keys);
        }
        return a.sortNum < b.sortNum;
    });
    for (int i = 0; i < count; ++i)
        children[i] = entries[size_t(i)].item;
}

void sortChanged(QList<AbstractTreeItem *> &children, bool (*takeChanged)(AbstractTreeItem *))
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
        (takeChanged(children.at(i)) ? moved : kept).push_back({ children.at(i), i });
    if (moved.empty())
        return;
    // A group built or refilled since its last sort: the keyed sort of the
    // whole list is cheaper than placing most of its rows one by one.
    if (moved.size() * 4 > size_t(children.size())) {
        sortChildren(children);
        return;
    }

    const auto less = itemOrder(Collation::current());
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
