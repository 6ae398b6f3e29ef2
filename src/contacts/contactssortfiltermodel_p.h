#pragma once

#include "contacts/orvsearchdatabase.h"

#include "orvsearchinfodata.h"

#include <QHash>
#include <QVector>
#include <QtGlobal>

class ContactsTreeItem;

namespace ContactsFilterDetail {

// The records of one search, found by the key each row test looks them up
// by, in the order the search listed them. Built once per search, so a row
// costs a lookup instead of a walk over every record.
class SearchRecordIndex
{
public:
    using Record = OrvEngine::OrvSearchInfoData;
    using Records = QVector<const Record *>;

    // root may be null (no records).
    void rebuild(const OrvSearchNode<Record> *root);

    // Friend records by the friend's uid.
    const Records &friends(quint64 uid) const { return find(m_friends, uid); }
    // Class records by the class they belong to.
    const Records &clusters(quint64 clusterId) const { return find(m_clusters, clusterId); }
    // Class-member records by the member's uid and friend records by the
    // friend's uid, interleaved as the search listed them.
    const Records &members(quint64 uid) const { return find(m_members, uid); }
    // Staff records by the employee's uid.
    const Records &employees(quint64 uid) const { return find(m_employees, uid); }

private:
    static const Records &find(const QHash<quint64, Records> &records, quint64 key);

    QHash<quint64, Records> m_friends;
    QHash<quint64, Records> m_clusters;
    QHash<quint64, Records> m_members;
    QHash<quint64, Records> m_employees;
};

// What one proxy remembers between the tree's changes. A row's answer
// depends on the row, its subtree and the proxy's settings, so answers
// stay good until one of those changes: the whole table goes with a
// structural change of the tree or a change of the filter, and a changed
// row takes its ancestors' answers with it.
struct PassCache
{
    // filterAcceptsRow by tree item.
    QHash<const void *, bool> accepted;
    // LeafCountRole by tree item; goes with any change of this proxy's rows.
    QHash<const void *, int> leafCounts;
    // The recent-chats group and how many of its rows are latest chats,
    // counted again whenever a scan of the group starts.
    const ContactsTreeItem *recentChats = nullptr;
    bool recentChatsKnown = false;
    int latestChats = -1;

    void forgetAnswers()
    {
        accepted.clear();
        recentChats = nullptr;
        recentChatsKnown = false;
        latestChats = -1;
    }
};

} // namespace ContactsFilterDetail
