/*
 * Applies changes of clusters, users, avatars and chats to a tree that is already built. The
 * cluster and user handlers find the rows by value, read names and flags afresh from the engines
 * and then tell the views. The chat handlers only work out which rows the recent chats should have
 * and in what order; setRecentChats() turns the difference into removals and insertions. Whether
 * it signals them depends on m_resetDepth, because an open reset already covers the change.
 */
#include "contacts/contactstreemodel.h"

#include "contacts/contactslogging_p.h"
#include "contacts/contactsnames_p.h"
#include "contacts/contactstreeindex_p.h"
#include "contacts/contactstreesort_p.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "orgchartmanager.h"
#include "orvutilstext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using OrvEngine::ClusterID;

// Live updates of clusters, people and chats. Structural changes are
// announced as one model reset, single rows by dataChanged, and the recent
// chats, which change with every message, row by row.

namespace {

// The same types that the first build names as groups among the recent chats: whatever is not a
// user, a course or a system chat.
bool isShownAsGroup(qint32 type)
{
    return type != OrvEngine::ClusterTypeUser && type != OrvEngine::ClusterTypeCourse
            && type != OrvEngine::ClusterTypeSystem;
}

// Positions of a longest strictly increasing subsequence of values.
std::vector<bool> longestIncreasingRun(const std::vector<int> &values)
{
    // tails holds, for each length reached so far, the position of the smallest value that ends an
    // increasing run of that length, and previous links a position to the one before it in its
    // run. For 2, 0, 1, 3 the 0 replaces the 2, then 1 and 3 extend the run, so positions 1, 2 and
    // 3 are marked.
    std::vector<int> tails;
    std::vector<int> previous(values.size(), -1);
    for (int i = 0; i < int(values.size()); ++i) {
        // The values behind tails are strictly increasing, which the binary search needs. An equal
        // value replaces an entry instead of extending the run, so 1, 1 gives a run of one.
        const auto tail = std::lower_bound(
                tails.begin(), tails.end(), values[size_t(i)],
                [&values](int index, int value) { return values[size_t(index)] < value; });
        // Has to come before the push_back() below, which can move the vector's storage and leave
        // tail dangling.
        if (tail != tails.begin())
            previous[size_t(i)] = *(tail - 1);
        if (tail == tails.end())
            tails.push_back(i);
        else
            *tail = i;
    }
    std::vector<bool> run(values.size(), false);
    // Walks the links back from the end of the longest run. The -1 stops it, both for empty input
    // and at the run's first element.
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
        run[size_t(i)] = true;
    return run;
}

// The first record of the list for each of the sessions' chats.
QHash<ClusterID, OrvEngine::ClusterInfoPtr> recordsOfSessions(const OrvEngine::Sessions &sessions)
{
    // A null entry marks an id as wanted. Ids without a cluster keep it, and onAddSessions() takes
    // that as having no record.
    QHash<ClusterID, OrvEngine::ClusterInfoPtr> records;
    for (const OrvEngine::SessionPtr &session : sessions) {
        if (session)
            records.insert(session->clusterID, nullptr);
    }
    for (const OrvEngine::ClusterInfoPtr &cluster :
         OrvEngine::ContactsEngine::instance()->allClusters()) {
        if (!cluster)
            continue;
        const auto it = records.find(cluster->id());
        if (it != records.end() && !*it)
            *it = cluster;
    }
    return records;
}

} // namespace

// remaining holds the ids that may still need a friend or group row. The loop over the rows
// already in the tree adds ids to it and takes ids out, and the second loop then creates a row for
// what is left.
void ContactsTreeModel::onAddCluster(const std::vector<ClusterID> &clusters)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // The rows of these clusters read the engine's new records; every
    // other row the change reaches is created, removed or moved.
    beginListedReset();
    touchRowsOf(clusters);

    std::vector<ClusterID> remaining = clusters;
    std::vector<QModelIndex> found;
    remainsByValue(QModelIndex(), remaining, found, false);
    // Item pointers instead of indexes: rows come and go in the loop below, which shifts the row
    // numbers an index holds, while the pointer to a row that stays remains good.
    std::vector<ContactsTreeItem *> rows;
    for (const QModelIndex &index : found)
        rows.push_back(itemAt(index));
    for (ContactsTreeItem *row : rows) {
        switch (row->type()) {
        case ContactsTreeItem::LessonItem: {
            // The course became a class: it gets a class row instead.
            const ClusterID asClass(row->value().id, OrvEngine::ClusterTypeClass);
            // The new id is taken from the row before this call, since the row and its value are
            // gone afterwards.
            remove(indexFromItem(row));
            remaining.push_back(asClass);
            break;
        }
        case ContactsTreeItem::ClusterItem:
            // The class already has its row, so only its group below the school is brought up to
            // date. The id leaves remaining, as no further row is needed for it.
            if (const ClusterInfoPtr cluster = contacts->clusterInfoById(row->value(), false)) {
                updateAClass(cluster);
                const auto it = std::find(remaining.begin(), remaining.end(), cluster->id());
                if (it != remaining.end())
                    remaining.erase(it);
            }
            break;
        case ContactsTreeItem::RecentChatItem: {
            // A class known so far only from its chat gets its class row too.
            const ClusterInfoPtr cluster = contacts->clusterInfoById(row->value(), false);
            if (cluster && cluster->id().type == OrvEngine::ClusterTypeClass)
                remaining.push_back(ClusterID(cluster->id().id, OrvEngine::ClusterTypeClass));
            break;
        }
        default:
            break;
        }
    }

    const QModelIndex friends = groupIndex(ContactsTreeItem::MyFriendsZoom);
    const QModelIndex groups = groupIndex(ContactsTreeItem::MyGroupsZoom);
    for (const ClusterID &id : remaining) {
        if (id.isUnknowType() || id.type == OrvEngine::ClusterTypeCourse)
            continue;
        const bool single = id.type == OrvEngine::ClusterTypeUser;
        const QModelIndex group = single ? friends : groups;
        if (!group.isValid())
            continue;
        bool unavailable = false;
        QString name;
        if (single) {
            name = ContactsNames::peerName(id, &unavailable);
        } else {
            // The record may be missing. The name then comes from the steps below, and
            // updateAClass() returns at once for null.
            const ClusterInfoPtr cluster = contacts->clusterInfoById(id, false);
            if (cluster)
                name = cluster->name();
            if (name.isEmpty() && id.type == OrvEngine::ClusterTypeGroup)
                name = ContactsNames::composedName(id);
            updateAClass(cluster);
        }
        // The last resort for both kinds, when neither a peer nor a cluster gave a name.
        if (name.isEmpty())
            name = ContactsNames::fallbackName(id);
        ContactsTreeItem *row = itemAt(
                addNoUpdate(single ? ContactsTreeItem::FriendItem : ContactsTreeItem::ClusterItem,
                            id, name, group, 0));
        if (single) {
            row->setIsForceDisable(unavailable);
            if (const OrvEngine::UserInfoPtr user = contacts->userInfoByClusterId(id))
                row->setUid(user->uid());
        }
    }

    // The new rows were appended at the end of their groups, so the sort has to wait until all are
    // in.
    sortTree();
    endResetModel();
}

// Its callers open a listed reset first and call this before they remove or rename anything. Only
// the number is compared, not the cluster type, so a row of another kind with the same id is
// touched as well.
void ContactsTreeModel::touchRowsOf(const std::vector<ClusterID> &clusters)
{
    // Every row with the id, whatever its kind: a cluster's record is read
    // by its chat, friend and class rows alike.
    for (const ClusterID &cluster : clusters)
        m_index->forEachWithId(cluster.id, [this](ContactsTreeItem *row) { touch(row); });
}

void ContactsTreeModel::onDelCluster(const std::vector<ClusterID> &clusters)
{
    beginListedReset();
    touchRowsOf(clusters);
    // The indexes are collected before anything goes. Removing from the end leaves the row numbers
    // of the earlier ones as they were, so they stay usable.
    std::vector<QModelIndex> rows;
    indexByValue(QModelIndex(), clusters, rows, false);
    // Last first: in tree order a row comes before the rows below it, so a
    // row is never removed after a row above it took it along.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        remove(*it);
    endResetModel();
}

void ContactsTreeModel::onUpdateClusterInfo(const std::vector<ClusterID> &clusters)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    std::vector<QModelIndex> rows;
    indexByValue(QModelIndex(), clusters, rows, true);

    // The new names are worked out first: whether the views reset depends
    // on them, and a reset must begin before the rows change.
    struct Update
    {
        // No row is added or removed between collecting the updates and applying them, so the
        // pointer stays good.
        ContactsTreeItem *row;
        QString name;
        bool rename;
        bool disable;
    };
    std::vector<Update> updates;
    bool nameChanged = false;
    // An entry is queued even when the name is the same, because the row may still have to be
    // disabled. One differing name among all the rows is enough to set nameChanged.
    const auto compareAndRename = [&](ContactsTreeItem *row, const QString &name, bool disable) {
        const bool differs = name != row->name();
        nameChanged = nameChanged || differs;
        updates.push_back({ row, name, differs, disable });
    };

    for (const QModelIndex &index : rows) {
        ContactsTreeItem *row = itemAt(index);
        switch (row->type()) {
        case ContactsTreeItem::FriendItem:
        case ContactsTreeItem::RecentChatItem: {
            if (row->type() == ContactsTreeItem::RecentChatItem
                && row->value().type != OrvEngine::ClusterTypeUser) {
                // A class or group chat has no peer: it is named as the
                // first build names it.
                if (const ClusterInfoPtr cluster = contacts->clusterInfoById(row->value(), false))
                    compareAndRename(row, ContactsNames::clusterName(*cluster), false);
                break;
            }
            bool unavailable = false;
            const QString name = ContactsNames::peerName(row->value(), &unavailable);
            compareAndRename(row, name, unavailable);
            break;
        }
        case ContactsTreeItem::ClusterItem:
            // A row whose cluster has no record keeps its name and gets no update, but still
            // counts among the rows that are reset or repainted below.
            if (const ClusterInfoPtr cluster = contacts->clusterInfoById(row->value(), false)) {
                QString name = ContactsNames::clusterName(*cluster);
                if (name.isEmpty() && row->value().type == OrvEngine::ClusterTypeGroup)
                    name = ContactsNames::composedName(row->value());
                compareAndRename(row, name, false);
            }
            break;
        case ContactsTreeItem::SingleUserItem: {
            bool unavailable = false;
            const QString name = contacts->userNameByUid(&unavailable, row->value().id, false);
            compareAndRename(row, name, unavailable);
            break;
        }
        case ContactsTreeItem::CompanyEmployeeItem: {
            // The same person can work in several organisations with a record in each, so the
            // row's own organisation is found by climbing its parents. With two departments in
            // between, the third parent is the one.
            const ContactsTreeItem *organisation = nullptr;
            for (AbstractTreeItem *p = row->parent(); p && !organisation; p = p->parent()) {
                if (static_cast<ContactsTreeItem *>(p)->type() == ContactsTreeItem::CompanyZoom)
                    organisation = static_cast<ContactsTreeItem *>(p);
            }
            if (!organisation)
                break;
            const Org::EmployeeInfoPtr employee = OrgChartManager::instance()->findEmployeeInfo(
                    row->value().id, organisation->value().id);
            if (!employee)
                break;
            QString name = ContactsNames::friendAlias(
                    employee->uid, OrvEngine::CoreEngine::instance()->currentUid());
            if (name.isEmpty())
                name = employee->name;
            // Renamed in place: an organisation name alone never re-sorts.
            updates.push_back({ row, name, true, false });
            break;
        }
        default:
            break;
        }
    }

    // One row with its old name takes the dataChanged() below, and one row with a new name takes a
    // reset with a sort, since its place may change. Two rows with their old names take a reset
    // without a sort, and no rows cause no signal.
    const bool reset = nameChanged || rows.size() > 1;
    if (reset) {
        beginListedReset();
        touchRowsOf(clusters);
        for (const QModelIndex &index : rows)
            touch(itemAt(index));
    }
    for (const Update &update : updates) {
        if (update.rename)
            update.row->setName(update.name);
        // Only ever turns the flag on. False means that nothing was found out, since group rows
        // and employees pass it without a check.
        if (update.disable)
            update.row->setIsForceDisable(true);
    }
    if (reset) {
        // The sort has to follow the renaming, or it would order the rows by their old names.
        if (nameChanged)
            sortTree();
        endResetModel();
    } else if (rows.size() == 1) {
        emit dataChanged(rows.front(), rows.front(), {});
    }
}

// The member list is not needed: the names of the rows found for this cluster are worked out again
// in full.
void ContactsTreeModel::onUpdateClusterMemberNicknames(const ClusterID &id,
                                                       const std::vector<quint64> &members)
{
    Q_UNUSED(members)
    onUpdateClusterInfo({ id });
}

// Follows user changes in the school rows and the single user groups, searching by uid below each
// of them. Names are set in place inside one reset, and no row is added, removed or sorted.
void ContactsTreeModel::onUpdateUserInfo(const std::vector<quint64> &uids)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // Asks for one user's nickname in the class whose id the row keeps as its school id.
    // updateAClass() stores it there for class members.
    const auto nickname = [contacts](const ContactsTreeItem *row, quint64 uid) {
        qCInfo(lcContacts) << "get cluster member nickname, gid" << row->schoolId()
                           << "uid:" << uid;
        const QMap<quint64, QString> nicknames = contacts->clusterMemberNicknames(
                ClusterID(row->schoolId(), OrvEngine::ClusterTypeClass), { uid }, {}, false, false,
                false, false, false);
        // first() needs a map with an entry. The empty string tells the caller to leave the old
        // name alone.
        return nicknames.isEmpty() ? QString() : nicknames.first();
    };

    beginResetModel();
    for (int groupType : { ContactsTreeItem::SchoolZoom, ContactsTreeItem::SingleUsersZoom }) {
        std::vector<QModelIndex> groups;
        indexByZoomType(QModelIndex(), groupType, groups);
        for (const QModelIndex &group : groups) {
            std::vector<QModelIndex> rows;
            indexByValue(group, uids, rows);
            for (const QModelIndex &index : rows) {
                ContactsTreeItem *row = itemAt(index);
                const quint64 uid = row->value().id;
                // Under a school the rows are staff and class members; only
                // class members and single users have nicknames to follow.
                const bool member = row->type() == ContactsTreeItem::ClassMemberItem
                        || (groupType == ContactsTreeItem::SingleUsersZoom
                            && row->type() == ContactsTreeItem::SingleUserItem);
                if (member) {
                    const QString name = nickname(row, uid);
                    if (!name.isEmpty())
                        row->setName(name);
                }
                if (!contacts->isAccountCancelled(uid))
                    continue;
                // A cancelled class member or single user keeps the name and is only disabled,
                // while a staff row also has its name replaced.
                if (!member)
                    row->setName(OrvUtils::accountCancellationDesc(false, false));
                row->setIsForceDisable(true);
            }
        }
    }
    endResetModel();
}

// The number of users decides here, not the number of rows. Two or more reset the views without
// any search; a single user shown in three places gets three dataChanged() signals.
void ContactsTreeModel::onUserAvatarChanged(const std::vector<quint64> &users)
{
    if (users.size() >= 2) {
        beginResetModel();
        endResetModel();
        return;
    }
    std::vector<QModelIndex> rows;
    indexByValue(QModelIndex(), users, rows);
    for (const QModelIndex &row : rows)
        emit dataChanged(row, row, {});
}

// Counts the rows found, unlike the user slot above: one cluster with both a chat row and a class
// row already makes two and so a reset.
void ContactsTreeModel::onClusterAvatarChanged(const std::vector<ClusterID> &clusters)
{
    std::vector<QModelIndex> rows;
    indexByValue(QModelIndex(), clusters, rows, true);
    if (rows.size() >= 2) {
        beginResetModel();
        endResetModel();
        return;
    }
    for (const QModelIndex &row : rows)
        emit dataChanged(row, row, {});
}

// The count is not stored in the row here; the signal only makes the views ask for it again. It
// names DisplayRole alone, whereas the empty lists used elsewhere stand for all roles.
void ContactsTreeModel::onUpdateUnreadNoticeCount()
{
    const QModelIndex newFriends = groupIndex(ContactsTreeItem::NewFriendsZoom);
    if (newFriends.isValid())
        emit dataChanged(newFriends, newFriends, { Qt::DisplayRole });
}

void ContactsTreeModel::onUpdateSessions(const OrvEngine::Sessions &sessions)
{
    ContactsTreeItem *recent = itemAt(groupIndex(ContactsTreeItem::RecentChatsZoom));
    // itemAt() is expected to give the root for an invalid index, so this means there is no recent
    // chats row. Going on would treat the top-level groups as chats. The next two handlers make
    // the same test.
    if (recent == root())
        return;
    // If a chat is listed twice, the later entry replaces the earlier time.
    QHash<ClusterID, quint32> times;
    for (const OrvEngine::SessionPtr &session : sessions) {
        if (session)
            times.insert(session->clusterID, session->msgTime);
    }
    // The times are set before the sort that depends on them. Rows without a session in the list
    // keep their time, and sessions without a row are passed over, since onAddSessions() creates
    // those.
    for (AbstractTreeItem *child : recent->children()) {
        auto *row = static_cast<ContactsTreeItem *>(child);
        const auto time = times.constFind(row->value());
        if (time != times.constEnd())
            row->setLastMsgTime(*time);
    }
    // A copy of the child list, so sorting it leaves the tree alone until setRecentChats() moves
    // the rows with the right signals.
    QList<AbstractTreeItem *> order = recent->children();
    ContactsTreeSort::sortChildren(order);
    setRecentChats(recent, order);
}

void ContactsTreeModel::onDeleteSessions(const OrvEngine::Sessions &sessions)
{
    ContactsTreeItem *recent = itemAt(groupIndex(ContactsTreeItem::RecentChatsZoom));
    if (recent == root())
        return;
    QSet<ClusterID> gone;
    for (const OrvEngine::SessionPtr &session : sessions) {
        if (session)
            gone.insert(session->clusterID);
    }
    // Leaving a row out of this list is what deletes it: setRecentChats() destroys the children
    // that the order does not name.
    QList<AbstractTreeItem *> order;
    for (AbstractTreeItem *child : recent->children()) {
        if (!gone.contains(static_cast<ContactsTreeItem *>(child)->value()))
            order.append(child);
    }
    setRecentChats(recent, order);
}

// New rows are built outside the tree and put into a copy of the child list. They get their names
// and flags there, and setRecentChats() then shows them at their sorted places in one go.
void ContactsTreeModel::onAddSessions(const OrvEngine::Sessions &sessions)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    ContactsTreeItem *recent = itemAt(groupIndex(ContactsTreeItem::RecentChatsZoom));
    if (recent == root())
        return;
    const QHash<ClusterID, ClusterInfoPtr> records = recordsOfSessions(sessions);

    QList<AbstractTreeItem *> order = recent->children();
    QHash<ClusterID, ContactsTreeItem *> added;
    // As addNoUpdate: a chat that has its row keeps it as it is.
    const auto rowFor = [&](const ClusterID &value, const QString &name, quint32 time) {
        if (ContactsTreeItem *existing
            = m_index->firstChild(recent, ContactsTreeItem::RecentChatItem, value))
            return existing;
        // operator[] creates a null entry for a value not seen before, and row refers to it, so
        // the assignment below also files the new item. A second session for the same chat in this
        // batch then gets the same row; firstChild() cannot find it yet, as it has no parent.
        ContactsTreeItem *&row = added[value];
        if (!row) {
            // Without a parent until its row is announced.
            row = new ContactsTreeItem(ContactsTreeItem::RecentChatItem, value);
            row->setLastMsgTime(time);
            row->setName(name);
            order.append(row);
        }
        return row;
    };

    struct Flags
    {
        ContactsTreeItem *row;
        bool disable;
        quint64 uid;
    };
    std::vector<Flags> flags;
    for (const OrvEngine::SessionPtr &session : sessions) {
        if (!session)
            continue;
        const ClusterInfoPtr cluster = records.value(session->clusterID);
        // Without a record the chat gets a nameless row under the session's id, as in the first
        // build.
        if (!cluster) {
            const qint32 type = session->clusterID.type;
            if (type != OrvEngine::ClusterTypeSystem && type != OrvEngine::ClusterTypeCourse)
                rowFor(session->clusterID, QString(), session->msgTime);
        } else if (isShownAsGroup(cluster->id().type)) {
            rowFor(cluster->id(), cluster->name(), session->msgTime);
        } else if (cluster->id().type == OrvEngine::ClusterTypeUser) {
            bool unavailable = false;
            const QString name = ContactsNames::peerOrFallbackName(cluster->id(), &unavailable);
            ContactsTreeItem *row = rowFor(cluster->id(), name, session->msgTime);
            const OrvEngine::UserInfoPtr user = contacts->userInfoByClusterId(cluster->id());
            // With no user record the row's own uid is passed on, so applying the flags later
            // leaves it unchanged.
            flags.push_back({ row, unavailable, user ? user->uid() : row->uid() });
        }
    }

    // New rows take their flags before they are shown; rows already shown
    // repaint when theirs change.
    std::vector<ContactsTreeItem *> repaint;
    for (const Flags &f : flags) {
        // A row without a parent is new and not shown yet, so it needs no repaint. The comparison
        // has to come before the setter below, which would make both sides equal.
        if (f.row->parent() && f.row->isForceDisable() != f.disable)
            repaint.push_back(f.row);
        f.row->setIsForceDisable(f.disable);
        f.row->setUid(f.uid);
    }

    ContactsTreeSort::sortChildren(order);
    setRecentChats(recent, order);
    // Comes after setRecentChats(), because the rows may have moved and their indexes must be
    // taken at the new places. Inside a reset the views read the rows again anyway.
    if (m_resetDepth == 0) {
        for (ContactsTreeItem *row : repaint) {
            const QModelIndex index = indexFromItem(row);
            emit dataChanged(index, index, {});
        }
    }
}

// Gives the group exactly the rows of order, in that order; children not named there are deleted.
// Each row may appear once and is either a child of the group or has no parent yet, in which case
// the group takes it over. For children A, B, C, D and the order D, A, B, E, first C is deleted.
// A, B and D then have the target places 1, 2 and 0, so A and B stay and D is taken out. Finally D
// goes in at 0 and E at 3.
void ContactsTreeModel::setRecentChats(ContactsTreeItem *group,
                                       const QList<AbstractTreeItem *> &order)
{
    // Inside a reset the reset tells the views.
    const bool announce = m_resetDepth == 0;
    const QModelIndex parent = indexFromItem(group);
    QHash<const AbstractTreeItem *, int> target;
    target.reserve(order.size());
    for (int i = 0; i < order.size(); ++i)
        target.insert(order.at(i), i);

    // Rows that go, run by run from the last.
    for (int last = group->childCount() - 1; last >= 0; --last) {
        if (target.contains(group->child(last)))
            continue;
        // Neighbouring rows share one pair of signals: if rows 2 to 4 go, the views are told once
        // about 2 to 4. Working from the end keeps the numbers of the rows still to be looked at.
        int first = last;
        while (first > 0 && !target.contains(group->child(first - 1)))
            --first;
        if (announce)
            beginRemoveRows(parent, first, last);
        for (int row = last; row >= first; --row)
            delete group->child(row);
        if (announce)
            endRemoveRows();
        // The loop's own decrement then moves on to the row before the run, which the inner loop
        // has already found to stay.
        last = first;
    }

    // The longest run of rows already in order stays; the others leave the
    // tree (lookups by value must not find them meanwhile) and come back at
    // their new rows.
    std::vector<int> positions;
    positions.reserve(size_t(group->childCount()));
    // All children left are named in order after the first pass, so value() gives real places here
    // and not its default of 0.
    for (AbstractTreeItem *child : group->children())
        positions.push_back(target.value(child));
    const std::vector<bool> stays = longestIncreasingRun(positions);
    // A temporary parent for the rows on the move. It is empty again at the end, since its rows
    // all appear in order and the last loop brings them back, so its destruction takes none along.
    // Their order inside it does not matter.
    ContactsTreeItem away(ContactsTreeItem::RootItem, ClusterID());
    for (int last = int(stays.size()) - 1; last >= 0; --last) {
        if (stays[size_t(last)])
            continue;
        int first = last;
        while (first > 0 && !stays[size_t(first - 1)])
            --first;
        if (announce)
            beginRemoveRows(parent, first, last);
        for (int row = last; row >= first; --row)
            away.appendChild(group->child(row));
        if (announce)
            endRemoveRows();
        last = first;
    }

    for (int first = 0; first < order.size(); ++first) {
        // All places before first are filled by now, so an index into order is also the row number
        // under the group. That is why this loop runs forwards while the two above run backwards.
        if (order.at(first)->parent() == group)
            continue;
        int last = first;
        while (last + 1 < order.size() && order.at(last + 1)->parent() != group)
            ++last;
        if (announce)
            beginInsertRows(parent, first, last);
        for (int row = first; row <= last; ++row) {
            // appendChild() makes the row a child of the group at the end, and the move brings it
            // to its place. With A, B in the group and D meant for row 0, the list becomes A, B, D
            // and then D, A, B.
            group->appendChild(order.at(row));
            group->refChildren().move(group->childCount() - 1, row);
        }
        if (announce)
            endInsertRows();
        first = last;
    }
}
