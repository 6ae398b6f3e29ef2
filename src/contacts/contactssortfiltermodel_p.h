#pragma once

#include "contacts/orvsearchdatabase.h"

#include "abstracttreeitem.h"
#include "orvsearchinfodata.h"

#include <QHash>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class ContactsTreeItem;

namespace ContactsFilterDetail {

// The records of one search, found by the key each row test looks them up
// by, in the order the search listed them. Built once per search, so a row
// costs a lookup instead of a walk over every record.
class SearchRecordIndex
{
public:
    using Record = OrvEngine::OrvSearchInfoData;

    // The records of one key, in the order the search listed them.
    class Range
    {
    public:
        using Entry = std::pair<quint64, const Record *>;
        Range(const Entry *begin, const Entry *end)
            : m_begin(begin)
            , m_end(end)
        { }
        bool isEmpty() const { return m_begin == m_end; }

        class Iterator
        {
        public:
            explicit Iterator(const Entry *at)
                : m_at(at)
            { }
            const Record *operator*() const { return m_at->second; }
            Iterator &operator++()
            {
                ++m_at;
                return *this;
            }
            bool operator!=(const Iterator &other) const { return m_at != other.m_at; }

        private:
            const Entry *m_at;
        };
        Iterator begin() const { return Iterator(m_begin); }
        Iterator end() const { return Iterator(m_end); }

    private:
        const Entry *m_begin;
        const Entry *m_end;
    };

    // root may be null (no records).
    void rebuild(const OrvSearchNode<Record> *root);

    // Friend records by the friend's uid.
    Range friends(quint64 uid) const { return m_friends.find(uid); }
    // Class records by the class they belong to.
    Range clusters(quint64 clusterId) const { return m_clusters.find(clusterId); }
    // Class-member records by the member's uid and friend records by the
    // friend's uid, interleaved as the search listed them.
    Range members(quint64 uid) const { return m_members.find(uid); }
    // Staff records by the employee's uid.
    Range employees(quint64 uid) const { return m_employees.find(uid); }

private:
    // Sorted by key, records of one key in search order: one block per
    // kind, however many keys a search finds.
    struct Block
    {
        std::vector<Range::Entry> entries;
        // One bit per hash of the keys present. Most rows of a large tree
        // have no record, and a clear bit says so without the search.
        std::vector<quint64> keyBits;

        void clear();
        void seal();
        Range find(quint64 key) const;
        static size_t bitOf(quint64 key)
        {
            return size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - KeyBitsLog2));
        }
        static constexpr int KeyBitsLog2 = 16;
    };

    Block m_friends;
    Block m_clusters;
    Block m_members;
    Block m_employees;
};

// A value per tree item. A refilter of a large tree asks a few hundred
// thousand times and forgets everything at every change, so this is an
// open-addressing table in one block: no allocation per entry, and
// forgetting all is a new stamp, not a walk.
template<typename T>
class ItemTable
{
public:
    const T *find(const void *key) const
    {
        if (m_used == 0)
            return nullptr;
        for (size_t at = slotOf(key);; at = (at + 1) & m_mask) {
            const Slot &slot = m_slots[at];
            if (slot.stamp != m_stamp)
                return nullptr;
            if (slot.key == key)
                return slot.known ? &slot.value : nullptr;
        }
    }
    void insert(const void *key, T value)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        place(key, value, true);
    }
    // The key's value is unknown again; its slot stays taken, so later
    // keys that probed past it are still found.
    void forget(const void *key)
    {
        if (m_used == 0)
            return;
        for (size_t at = slotOf(key);; at = (at + 1) & m_mask) {
            Slot &slot = m_slots[at];
            if (slot.stamp != m_stamp)
                return;
            if (slot.key == key) {
                slot.known = false;
                return;
            }
        }
    }
    void clear()
    {
        m_used = 0;
        if (++m_stamp == 0) {
            // After four billion passes the stamps start again from clean
            // slots.
            std::fill(m_slots.begin(), m_slots.end(), Slot());
            m_stamp = 1;
        }
    }
    bool isEmpty() const { return m_used == 0; }

private:
    struct Slot
    {
        const void *key = nullptr;
        quint32 stamp = 0;
        bool known = false;
        T value {};
    };

    size_t slotOf(const void *key) const
    {
        // Items are heap blocks: the low bits say nothing.
        const quint64 bits = quint64(reinterpret_cast<quintptr>(key)) >> 4;
        return size_t((bits * 0x9E3779B97F4A7C15ULL) >> m_shift) & m_mask;
    }
    void place(const void *key, T value, bool known)
    {
        for (size_t at = slotOf(key);; at = (at + 1) & m_mask) {
            Slot &slot = m_slots[at];
            if (slot.stamp != m_stamp) {
                slot = Slot { key, m_stamp, known, value };
                ++m_used;
                return;
            }
            if (slot.key == key) {
                slot.known = known;
                slot.value = value;
                return;
            }
        }
    }
    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        const quint32 oldStamp = m_stamp;
        const size_t size = old.empty() ? 1024 : old.size() * 2;
        m_slots.assign(size, Slot());
        m_mask = size - 1;
        m_shift = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --m_shift;
        m_used = 0;
        m_stamp = 1;
        for (const Slot &slot : old) {
            if (slot.stamp == oldStamp)
                place(slot.key, slot.value, slot.known);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    int m_shift = 64;
    size_t m_used = 0;
    quint32 m_stamp = 1;
};

// Where the search text was found, by tree item: a search of a large tree
// records a few thousand rows and forgets them all at the next keystroke,
// so they stand in one array, found through an ItemTable, and forgetting
// them all frees no entry of its own.
template<typename Match>
class MatchTable
{
public:
    const Match *find(const void *item) const
    {
        const int *at = m_at.find(item);
        return at ? &m_matches[size_t(*at)] : nullptr;
    }
    void insert(const void *item, Match match)
    {
        if (const int *at = m_at.find(item)) {
            m_matches[size_t(*at)] = std::move(match);
            return;
        }
        m_at.insert(item, int(m_matches.size()));
        m_matches.push_back(std::move(match));
    }
    // The entry stays in the array until the next clear.
    void remove(const void *item) { m_at.forget(item); }
    void clear()
    {
        m_matches.clear();
        m_at.clear();
    }
    bool isEmpty() const { return m_matches.empty(); }

private:
    std::vector<Match> m_matches;
    ItemTable<int> m_at;
};

// A group row's filter answer. When the rows below decided it, the first
// of them that passes is its witness: the rows before it are known to fail,
// so one changed row updates the answer without a walk over the group.
struct GroupAnswer
{
    bool accepted = false;
    bool fromChildren = false;
    qint32 witness = -1;
};

// Rows are asked for in row order, each from a heap block of its own, and
// a large tree's rows are rarely in the cache: asking for the rows a few
// ahead overlaps their misses instead of waiting for each in turn.
inline void prefetchRow(const AbstractTreeItem *parent, int row, int rows)
{
    constexpr int Ahead = 8;
    if (row + Ahead < rows) {
        const char *item = reinterpret_cast<const char *>(parent->child(row + Ahead));
        __builtin_prefetch(item);
        __builtin_prefetch(item + 64);
    }
}

// What the row test needs to know of a row without children before it
// reads the row itself: its kind and the key its search records are filed
// under. A search that finds a few hundred rows of a large tree turns the
// others away from these alone, read in row order, instead of from items
// spread over the heap. Kept per group for as long as the tree's rows stay
// where they are, whatever text is searched.
struct RowKey
{
    quint64 key = 0;
    qint32 type = -1;
    // Without children: a group goes the whole way whatever its kind.
    bool leaf = false;
};

class RowKeys
{
public:
    // The keys of parent's rows, in row order; built on first use.
    const std::vector<RowKey> &of(const AbstractTreeItem *parent)
    {
        if (parent == m_last && m_lastKeys)
            return *m_lastKeys;
        auto found = m_byParent.find(parent);
        if (found == m_byParent.end())
            found = m_byParent.emplace(parent, build(parent)).first;
        m_last = parent;
        m_lastKeys = &found->second;
        return found->second;
    }
    // The rows first to last of parent were changed in place.
    void update(const AbstractTreeItem *parent, int first, int last);
    // The rows of parent came, went or moved.
    void forget(const AbstractTreeItem *parent)
    {
        m_byParent.erase(parent);
        m_last = nullptr;
        m_lastKeys = nullptr;
    }
    void clear()
    {
        m_byParent.clear();
        m_last = nullptr;
        m_lastKeys = nullptr;
    }
    bool isEmpty() const { return m_byParent.empty(); }

    // The tree's structure revision the keys hold for.
    quint64 revision = 0;

private:
    static RowKey keyOf(const AbstractTreeItem *row);
    static std::vector<RowKey> build(const AbstractTreeItem *parent);

    std::unordered_map<const AbstractTreeItem *, std::vector<RowKey>> m_byParent;
    const AbstractTreeItem *m_last = nullptr;
    const std::vector<RowKey> *m_lastKeys = nullptr;
};

// What a walk over this proxy's rows from one row read: another walk
// from there gives the same while neither this proxy's rows (answers),
// any row's state nor the tree's rows changed.
struct WalkStamp
{
    const void *root = nullptr;
    quint64 answers = 0;
    quint64 states = 0;
    quint64 structure = 0;

    bool operator==(const WalkStamp &other) const
    {
        return root == other.root && answers == other.answers && states == other.states
                && structure == other.structure;
    }
};

// What one proxy remembers between the tree's changes. A row's answer
// depends on the row, its subtree and the proxy's settings, so answers
// stay good until one of those changes: the whole table goes with a
// structural change of the tree or a change of the filter, and a changed
// row takes its ancestors' answers with it.
struct PassCache
{
    // filterAcceptsRow by group item.
    ItemTable<GroupAnswer> groups;
    // filterAcceptsRow by row without children: the base class asks again
    // for every row it maps after the groups above it were answered, and
    // every ancestor's answer asks on its own. Recent chats are not kept:
    // their answer follows the latest-chat marks, which change as the
    // group is scanned.
    ItemTable<bool> leaves;
    // The tree's structure revision the answers were worked out for.
    quint64 revision = 0;
    // The kinds of row below each group (one bit per kind), which only the
    // tree's structure changes; and the revision they hold for.
    ItemTable<quint32> kindsBelow;
    quint64 kindsRevision = 0;
    // Rows' kinds and record keys by group; they go with the tree's
    // structure, not with the filter.
    RowKeys rowKeys;
    // What the engines say of a row's cluster (ClusterFact bits), which
    // neither the filter text nor any filter setting changes: kept across
    // refilters for as long as the tree's rows (structure revision) and the
    // engines' records (engineRevision) stay as they were.
    ItemTable<quint8> clusterFacts;
    quint64 factsRevision = 0;
    quint64 factsEngineRevision = 0;
    // LeafCountRole by tree item; goes with any change of this proxy's rows.
    QHash<const void *, int> leafCounts;
    // The recent-chats group and how many of its rows are latest chats,
    // counted again whenever a scan of the group starts.
    const ContactsTreeItem *recentChats = nullptr;
    bool recentChatsKnown = false;
    int latestChats = -1;

    // Counts over this proxy's rows, kept while their walk would read the
    // same.
    struct Count
    {
        int kind = -1;
        WalkStamp stamp;
        int value = 0;
    };
    Count counts[4];
    // The same counts (checked, unchecked) under each group row, for a
    // recount after a change of a few rows; they hold while this proxy's
    // answers (countsRevision), every row's state and the tree's rows stay,
    // and through a reset that lists its rows, for the groups it did not
    // touch.
    struct GroupCounts
    {
        QHash<const void *, int> byGroup[2];
        quint64 answers = 0;
        quint64 states = 0;
        quint64 structure = 0;
        // Through the reset now announced.
        bool held = false;

        void forget(const void *group)
        {
            for (auto &counts : byGroup)
                counts.remove(group);
        }
        void clear()
        {
            for (auto &counts : byGroup)
                counts.clear();
        }
    };
    GroupCounts groupCounts;
    quint64 countsRevision = 0;
    // The last walk that set the group check states from the rows below,
    // as it ended: another that would read the same sets nothing.
    std::optional<WalkStamp> statusWalk;
    // Grows whenever an answer is forgotten or the rows are mapped anew.
    quint64 answersRevision = 0;
    // The answers are kept through the tree's reset now announced, which
    // lists the rows it touched.
    bool keptThroughReset = false;

    void forgetAnswers()
    {
        ++answersRevision;
        ++countsRevision;
        groups.clear();
        leaves.clear();
        recentChats = nullptr;
        recentChatsKnown = false;
        latestChats = -1;
    }
};

enum ClusterFact : quint8 {
    ClusterKnown = 0x1,
    ClusterValidForMe = 0x2,
    ClusterFriendly = 0x4,
    // What a friend or a recent chat needs to pass without a search.
    ClusterValidFriendly = ClusterValidForMe | ClusterFriendly,
};

// Grows with every signal of the contacts engine, each of which may come
// with changed records.
quint64 engineRevision();

} // namespace ContactsFilterDetail
