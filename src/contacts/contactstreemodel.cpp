/*
 * Serves the contacts tree as a one-column Qt model: it answers the views' roles, finds rows by
 * value, and changes check and enabled states. Lookups go through ContactsTreeIndex, which yields
 * rows in no useful order, so results meant for callers are put in order by their path from the
 * root. Rebuilds run between beginResetModel and endResetModel, which may nest; only the outermost
 * pair reaches the base model, and a sort asked for in a nested one waits for its end. A listed
 * reset also records the rows touched during it.
 */
#include "contacts/contactstreemodel.h"

#include "contacts/contactslogging_p.h"
#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeindex_p.h"
#include "contacts/contactstreetouches_p.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "schoolchartmanager.h"

#include "hub/textbyid.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <deque>
#include <functional>

using OrvEngine::ClusterID;

ContactsTreeModel *ContactsTreeModel::m_pInstance = nullptr;

namespace {

using Path = QVarLengthArray<int, 8>;

// The row numbers that lead from the root down to item, gathered on the way up and then reversed.
// The third child of the first group gives {0, 2}, and the root gives an empty path. A path holds
// only until rows are moved, added or removed.
Path pathOf(const AbstractTreeItem *item)
{
    Path path;
    for (; item && item->parent(); item = item->parent())
        path.append(item->row());
    std::reverse(path.begin(), path.end());
    return path;
}

// Strict: an item is not under itself. The item must not be null.
bool isUnder(const AbstractTreeItem *item, const AbstractTreeItem *ancestor)
{
    for (const AbstractTreeItem *p = item->parent(); p; p = p->parent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// Puts rows found through the index into tree order: depth first, each
// row before its children.
void sortByTreeOrder(std::vector<ContactsTreeItem *> &items)
{
    if (items.size() < 2)
        return;
    // Each path is worked out once, not again in every comparison of the sort.
    std::vector<std::pair<Path, ContactsTreeItem *>> keyed;
    keyed.reserve(items.size());
    for (ContactsTreeItem *item : items)
        keyed.emplace_back(pathOf(item), item);
    // A path that is a prefix of another compares as smaller, so {1} comes before {1, 0} and a
    // parent before its children, while {1, 0} still comes before {2}.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(),
                                            b.first.end());
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].second;
}

// The kinds whose value id is the person's uid and that stand for a member of a single chat.
// Friend rows don't belong here, since their value is the chat.
bool isPersonRowOfMember(int type)
{
    return type == ContactsTreeItem::CompanyEmployeeItem
            || type == ContactsTreeItem::SchoolEmployeeItem
            || type == ContactsTreeItem::SingleUserItem;
}

// Visits each row before the rows below it. The children are iterated in place, so visit may
// change a row's state but must not add or remove rows.
template<typename Visit>
void forEachBelow(AbstractTreeItem *parent, Visit visit)
{
    for (AbstractTreeItem *child : parent->children()) {
        visit(static_cast<ContactsTreeItem *>(child));
        forEachBelow(child, visit);
    }
}

// Rows found through the index below one parent, each taken once, handed
// out in tree order.
class RowCollector
{
public:
    // The root is stored as null, which means the whole tree: each indexed row is below it anyway,
    // so take can skip the climb through the parents.
    RowCollector(const AbstractTreeItem *parent, const AbstractTreeItem *root)
        : m_parent(parent == root ? nullptr : parent)
    { }

    // A row taken twice is handed out once.
    void take(ContactsTreeItem *row)
    {
        if (!m_parent || isUnder(row, m_parent))
            m_rows.push_back(row);
    }

    // Every row whose value equals value.
    void takeEqual(const ContactsTreeIndex &index, const ClusterID &value)
    {
        index.forEachWithId(value.id, [&](ContactsTreeItem *row) {
            if (row->value() == value)
                take(row);
        });
    }

    // Sorts and trims the collector's own vector and returns a reference to it, so use the result
    // before the collector goes out of scope or takes more rows.
    const std::vector<ContactsTreeItem *> &inTreeOrder()
    {
        // In tree order the copies of a row stand side by side: no row
        // shares its place with another.
        sortByTreeOrder(m_rows);
        m_rows.erase(std::unique(m_rows.begin(), m_rows.end()), m_rows.end());
        return m_rows;
    }

private:
    const AbstractTreeItem *m_parent;
    std::vector<ContactsTreeItem *> m_rows;
};

// The staff, organisation and single-user rows of the members of a single
// chat other than skipUid (0 skips nobody).
template<typename Visit>
void forEachMemberRow(const ContactsTreeIndex &index, const OrvEngine::ClusterInfo &cluster,
                      quint64 skipUid, Visit visit)
{
    for (const OrvEngine::ClusterMemberInfoPtr &member : cluster.members()) {
        // A member must also be confirmed by hasMember; being listed in members() is not enough.
        if (!member || (skipUid && member->id() == skipUid) || !cluster.hasMember(member->id()))
            continue;
        const quint64 uid = member->id();
        index.forEachWithId(uid, [&](ContactsTreeItem *row) {
            if (isPersonRowOfMember(row->type()) && row->value().id == uid)
                visit(uid, row);
        });
    }
}

} // namespace

ContactsTreeModel *ContactsTreeModel::instance()
{
    if (!m_pInstance)
        m_pInstance = new ContactsTreeModel();
    return m_pInstance;
}

void ContactsTreeModel::release()
{
    if (!m_pInstance)
        return;
    // Deletion waits for the event loop, but the pointer is cleared right away, so an instance()
    // call in between builds a new model while the old one still exists.
    m_pInstance->deleteLater();
    m_pInstance = nullptr;
}

// The base class receives the root before the members are built, so root() is ready for the index.
// init comes last, when index and touches both exist.
ContactsTreeModel::ContactsTreeModel(QObject *parent)
    : AbstractTreeModel(new ContactsTreeItem(ContactsTreeItem::RootItem, ClusterID()), parent)
    , m_index(std::make_unique<ContactsTreeIndex>(root()))
    , m_touches(std::make_unique<ContactsTreeTouches>())
{
    init();
}

ContactsTreeModel::~ContactsTreeModel()
{
    // The tree goes with the base class; nothing needs to keep the index
    // current while it does.
    m_index.reset();
    // After release the pointer may already refer to a newer model, which must not be cleared by
    // the old one's destruction.
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

// Callers in this class pass an invalid index to mean the root.
ContactsTreeItem *ContactsTreeModel::itemAt(const QModelIndex &index) const
{
    return static_cast<ContactsTreeItem *>(itemFromIndex(index));
}

// A group row's value is its own kind as the id, so MyFriendsZoom is looked up as id 2 with
// ClusterTypeContactsGroup. Rows created for a group must use the same form or they won't be found
// here.
QModelIndex ContactsTreeModel::groupIndex(int type) const
{
    return indexByValue(QModelIndex(), type,
                        ClusterID(quint64(type), OrvEngine::ClusterTypeContactsGroup));
}

int ContactsTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

Qt::ItemFlags ContactsTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return AbstractTreeModel::flags(index);
    // Rows disabled in the tree are still enabled for Qt; views learn the tree's own state through
    // EnabledRole.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant ContactsTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Column %1").arg(section, 0, 10);
    return AbstractTreeModel::headerData(section, orientation, role);
}

QVariant ContactsTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ContactsTreeItem *item = itemAt(index);
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::CheckStateRole:
        return int(item->checkState());
    case ClusterIdRole:
        return QVariant(item->value());
    case ChildCountRole:
        return item->childCount();
    case ItemTypeRole:
        return int(item->type());
    case EnabledRole:
        // Both flags count, since setIsEnable(true) on a force-disabled row sets only one of them.
        return !item->isForceDisable() && item->isEnable();
    case NameRole:
        return item->name();
    case SchoolNameRole:
        return item->type() == ContactsTreeItem::ClusterItem ? schoolName(item) : QVariant();
    case SchoolIdRole:
        return item->schoolId();
    case EmployeeAvatarRole: {
        // The school id is part of the lookup, as the same uid can have staff rows in several
        // schools. A missing or null avatar gives an empty variant.
        const SchoolChart::EmployeeInfoPtr employee
                = SchoolChartManager::instance()->findEmployeeInfo(item->value().id,
                                                                   item->schoolId());
        if (employee && !employee->avatar.isNull())
            return employee->avatar;
        return QVariant();
    }
    case PermissionRole:
        return item->permission();
    case ProcessPressEventRole:
        return item->isProcessPressEvent();
    case ForceDisableRole:
        return item->isForceDisable();
    default:
        return QVariant();
    }
}

QVariant ContactsTreeModel::schoolName(const ContactsTreeItem *item) const
{
    auto *courses = OrvEngine::CourseEngine::instance();
    const ClusterInfoPtr cluster
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(item->value(), false);
    // Without an engine record for the value, its id is taken as a course id and the course engine
    // names the school.
    const quint64 schoolId
            = cluster ? cluster->schoolId() : courses->schoolIdOfCourse(item->value().id);
    // Only a record that is already there: painting never waits.
    const QFuture<OrvEngine::SchoolInfoPtr> future = courses->schoolInfoFuture(schoolId, false);
    if (!future.isResultReadyAt(0))
        return QVariant();
    const OrvEngine::SchoolInfoPtr school = future.resultAt(0);
    if (!school || school->serviceType == 2)
        return QVariant();
    return school->name;
}

bool ContactsTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QVector<int> roles { Qt::CheckStateRole, Qt::DisplayRole };
    if (role == RefreshRole) {
        // A row with children is refreshed by a reset that changes nothing, so everything below it
        // is read again; a childless row needs only dataChanged. m_repaintReset is raised before
        // the reset begins and lowered after it ends, so slots called directly by either signal
        // can tell it from a real rebuild.
        if (hasChildren(index)) {
            // Inside another reset this one is part of that, which is no
            // mere repaint.
            m_repaintReset = m_resetDepth == 0;
            beginResetModel();
            endResetModel();
            m_repaintReset = false;
        } else if (index.isValid()) {
            emit dataChanged(index, index, roles);
        }
        return true;
    }
    if (!index.isValid())
        return false;
    ContactsTreeItem *item = itemAt(index);
    if (!item)
        return false;
    switch (role) {
    case Qt::CheckStateRole:
        // These kinds stand for a person who can have rows in several places, so checkPerson
        // changes those rows together. Other kinds change only the row at index.
        switch (item->type()) {
        case ContactsTreeItem::FriendItem:
        case ContactsTreeItem::CompanyEmployeeItem:
        case ContactsTreeItem::SchoolEmployeeItem:
            checkPerson(index, Qt::CheckState(value.toInt()));
            break;
        default:
            setCheckState(index, Qt::CheckState(value.toInt()));
            break;
        }
        return true;
    case PermissionRole:
        item->setPermission(value.toInt());
        emit dataChanged(index, index, roles);
        return true;
    default:
        return false;
    }
}

void ContactsTreeModel::setCheckState(const QModelIndex &index, Qt::CheckState state)
{
    ContactsTreeItem *item = itemAt(index);
    item->setCheckState(state);
    // The permission goes back to the default on unchecking too, so a permission meant for a row
    // has to be set after its check state. The index must be valid or the root is changed.
    item->setPermission(ContactsTreeItem::defaultPermission());
    emit dataChanged(index, index, { Qt::CheckStateRole, Qt::DisplayRole });
}

// Gathers the rows that stand for the same person, namely the given one, the friend row and the
// staff rows in schools, and then gives them all the same state.
void ContactsTreeModel::checkPerson(const QModelIndex &index, Qt::CheckState state)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const ContactsTreeItem *item = itemAt(index);
    const quint64 myUid = OrvEngine::CoreEngine::instance()->currentUid();
    quint64 uid = item->value().id;
    // The given row comes first. If it is a staff row the search below can find it again; it is
    // then set twice to the same state.
    std::vector<QModelIndex> rows { index };

    if (item->type() == ContactsTreeItem::FriendItem) {
        // A friend row's value is the single chat, not the person: without
        // the friend's own uid the staff rows of whoever has the chat's id
        // as uid would be checked. The build stores the uid on the row.
        uid = item->uid();
        const ClusterInfoPtr cluster = contacts->clusterInfoById(item->value(), false);
        if (cluster && cluster->isValid(myUid) && cluster->isFriendly()) {
            // For a valid, friendly chat the engine's member takes precedence over the uid stored
            // on the row.
            if (const OrvEngine::ClusterMemberInfoPtr friendMember = cluster->targetMember(myUid))
                uid = friendMember->id();
        }
    } else {
        // The way from a staff row to the friend row: uid to single chat, then the row in the
        // friends group whose value is that chat.
        const ClusterInfoPtr single = contacts->singleClusterByUid(uid);
        if (single && single->isValid(myUid) && single->isFriendly()) {
            const QModelIndex friends = groupIndex(ContactsTreeItem::MyFriendsZoom);
            // Without this check a missing friends group would turn into a search of the whole
            // tree, since an invalid parent means the root.
            if (friends.isValid())
                indexByValue(friends, std::vector<ClusterID> { single->id() }, rows, false);
        }
    }

    // With uid 0 the person is unknown, and no staff rows can be matched.
    if (uid != 0) {
        // The person's staff rows in every school, in tree order.
        std::vector<ContactsTreeItem *> staff;
        const ClusterID staffValue(uid, OrvEngine::ClusterTypeSchoolStaff);
        m_index->forEachWithId(uid, [&](ContactsTreeItem *row) {
            if (row->value() != staffValue)
                return;
            // Climbs until a SchoolZoom is met and gives up at the first ancestor that is not a
            // group. A staff row in a SchoolDeptZoom inside a SchoolZoom is taken; one directly
            // under RecentChatsZoom reaches the root and is not.
            for (auto *p = static_cast<ContactsTreeItem *>(row->parent()); p && p->parent();
                 p = static_cast<ContactsTreeItem *>(p->parent())) {
                if (!ContactsTreeItem::isZoomType(p->type()))
                    return;
                if (p->type() == ContactsTreeItem::SchoolZoom) {
                    staff.push_back(row);
                    return;
                }
            }
        });
        sortByTreeOrder(staff);
        for (ContactsTreeItem *row : staff)
            rows.push_back(indexFromItem(row));
    }

    // States change only after the search is over: setCheckState emits dataChanged, and the tree
    // must not be altered by a slot while the index is being visited.
    for (const QModelIndex &row : rows)
        setCheckState(row, state);
}

QString ContactsTreeModel::itemTypeToString(int type)
{
    switch (type) {
    case ContactsTreeItem::MyGroupsZoom:
        return textById("ID_ContactsTreeModel_MyGroups");
    case ContactsTreeItem::MyFriendsZoom:
        return textById("ID_ContactsTreeModel_MyFriends");
    case ContactsTreeItem::PublicCourseZoom:
        return textById("ID_ContactsSearch_PublicCourse");
    case ContactsTreeItem::NewFriendsZoom:
        return textById("ID_ContactsTreeModel_NewFriends");
    case ContactsTreeItem::RecentChatsZoom:
        return textById("ID_Cluster_Notice_RecentlyTag");
    default:
        return QString();
    }
}

QModelIndex ContactsTreeModel::indexByValue(const QModelIndex &parent, int type,
                                            const ClusterID &value) const
{
    const AbstractTreeItem *parentItem = itemAt(parent);
    ContactsTreeItem *first = nullptr;
    Path firstPath;
    // Keeps the row with the smallest path seen so far, which is the first in tree order, without
    // sorting the matches. Only kind and id are compared, not the value's type.
    m_index->forEachWithId(value.id, [&](ContactsTreeItem *row) {
        if (row->type() != type || (parentItem != root() && !isUnder(row, parentItem)))
            return;
        Path path = pathOf(row);
        if (!first
            || std::lexicographical_compare(path.begin(), path.end(), firstPath.begin(),
                                            firstPath.end())) {
            first = row;
            firstPath = path;
        }
    });
    return indexFromItem(first);
}

void ContactsTreeModel::indexByValue(const QModelIndex &parent, int type, const ClusterID &value,
                                     std::vector<QModelIndex> &indexes) const
{
    RowCollector rows(itemAt(parent), root());
    // Compares kind and id as the single-result overload does, but keeps every match.
    m_index->forEachWithId(value.id, [&](ContactsTreeItem *row) {
        if (row->type() == type)
            rows.take(row);
    });
    for (ContactsTreeItem *row : rows.inTreeOrder())
        indexes.push_back(indexFromItem(row));
}

void ContactsTreeModel::indexByValue(const QModelIndex &parent, const std::vector<quint64> &uids,
                                     std::vector<QModelIndex> &indexes) const
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    RowCollector rows(itemAt(parent), root());
    // The set drops repeated uids, so each person is looked up once.
    for (quint64 uid : QSet<quint64>(uids.begin(), uids.end())) {
        m_index->forEachWithId(uid, [&](ContactsTreeItem *row) {
            switch (row->type()) {
            case ContactsTreeItem::CompanyEmployeeItem:
            case ContactsTreeItem::SchoolEmployeeItem:
            // Class members count here, although isPersonRowOfMember leaves them out.
            case ContactsTreeItem::ClassMemberItem:
            case ContactsTreeItem::SingleUserItem:
                rows.take(row);
                break;
            default:
                break;
            }
        });
        // A friend row is filed under its chat's id, so the uid has to be translated into the
        // single chat first. The full value is compared because another type of value may carry
        // the same number.
        if (const ClusterInfoPtr single = contacts->singleClusterByUid(uid)) {
            const ClusterID chat = single->id();
            m_index->forEachWithId(chat.id, [&](ContactsTreeItem *row) {
                if (row->type() == ContactsTreeItem::FriendItem && row->value() == chat)
                    rows.take(row);
            });
        }
    }
    for (ContactsTreeItem *row : rows.inTreeOrder())
        indexes.push_back(indexFromItem(row));
}

void ContactsTreeModel::indexByValue(const QModelIndex &parent,
                                     const std::vector<ClusterID> &values,
                                     std::vector<QModelIndex> &indexes, bool matchMembers) const
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const quint64 myUid = OrvEngine::CoreEngine::instance()->currentUid();
    RowCollector rows(itemAt(parent), root());
    // A value given twice takes its rows twice; they are handed out once.
    for (const ClusterID &value : values) {
        rows.takeEqual(*m_index, value);
        // Only a single chat is widened to its members' rows; any other value matches by equality
        // alone.
        if (!matchMembers || value.type != OrvEngine::ClusterTypeUser)
            continue;
        // The user's own rows match only by value.
        if (const ClusterInfoPtr cluster = contacts->clusterInfoById(value, false)) {
            forEachMemberRow(*m_index, *cluster, myUid,
                             [&rows](quint64, ContactsTreeItem *row) { rows.take(row); });
        }
    }
    for (ContactsTreeItem *row : rows.inTreeOrder())
        indexes.push_back(indexFromItem(row));
}

void ContactsTreeModel::rowsWithValues(const std::vector<ClusterID> &values,
                                       std::vector<ContactsTreeItem *> &rows) const
{
    for (const ClusterID &value : values) {
        m_index->forEachWithId(value.id, [&](ContactsTreeItem *row) {
            if (row->value() == value)
                rows.push_back(row);
        });
    }
    // No two rows share a value: only a value given twice yields a row
    // twice. Values come out of hash sets, in no order, so telling
    // whether any was given twice costs as much as dropping the copies.
    if (values.size() > 1) {
        // Ordering by address serves only to bring copies together, so the result is not in tree
        // order. Rows already in the vector on entry are sorted and trimmed along with the new
        // ones.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
}

void ContactsTreeModel::remainsByValue(const QModelIndex &parent, std::vector<ClusterID> &values,
                                       std::vector<QModelIndex> &indexes, bool matchMembers) const
{
    // Same result as walking the rows in tree order and, for each, taking
    // out the first value of the list that matches it; but only the rows
    // that match some value are visited.
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // For each value, its places in the list in ascending order: {A, B, A} gives A the queue 0, 2
    // and B the queue 1. Copies are thus used up one by one, from the front.
    QHash<ClusterID, std::deque<int>> positions;
    for (int i = 0; i < int(values.size()); ++i)
        positions[values[size_t(i)]].push_back(i);

    // uid -> the single chats of the list that have uid as a member.
    QHash<quint64, QSet<ClusterID>> chatsOfMember;
    RowCollector rows(itemAt(parent), root());
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        const ClusterID value = it.key();
        rows.takeEqual(*m_index, value);
        if (!matchMembers || value.type != OrvEngine::ClusterTypeUser)
            continue;
        if (const ClusterInfoPtr cluster = contacts->clusterInfoById(value, false)) {
            // Passing 0 keeps the current user's own rows as candidates, whereas indexByValue with
            // members skips them.
            forEachMemberRow(*m_index, *cluster, 0, [&](quint64 uid, ContactsTreeItem *row) {
                chatsOfMember[uid].insert(value);
                rows.take(row);
            });
        }
    }

    std::vector<bool> consumed(values.size(), false);
    // Each row uses up at most one place of the list. With {A, B, A} and one row each for A and B,
    // the A row takes place 0, the B row takes place 1, and the second A stays in values.
    for (ContactsTreeItem *row : rows.inTreeOrder()) {
        std::deque<int> *earliest = nullptr;
        const auto consider = [&](const ClusterID &value) {
            auto it = positions.find(value);
            // Among the values that match this row, the one with the earliest unused place wins.
            // The pointer into positions stays good because no entry is added or removed any more;
            // only the queues shrink.
            if (it != positions.end() && !it->empty()
                && (!earliest || it->front() < earliest->front()))
                earliest = &*it;
        };
        consider(row->value());
        if (matchMembers && isPersonRowOfMember(row->type())) {
            // A person row may also stand for the chats this person is a member of, so those
            // compete with the row's own value.
            for (const ClusterID &chat : chatsOfMember.value(row->value().id))
                consider(chat);
        }
        if (!earliest)
            continue;
        consumed[size_t(earliest->front())] = true;
        earliest->pop_front();
        indexes.push_back(indexFromItem(row));
    }

    std::vector<ClusterID> remaining;
    remaining.reserve(values.size());
    // What was not matched goes back to the caller in its original order.
    for (size_t i = 0; i < values.size(); ++i) {
        if (!consumed[i])
            remaining.push_back(values[i]);
    }
    values.swap(remaining);
}

void ContactsTreeModel::indexByZoomType(const QModelIndex &parent, int type,
                                        std::vector<QModelIndex> &indexes) const
{
    // The root has no index of its own, so it is reported as one invalid index.
    if (type == ContactsTreeItem::RootItem) {
        indexes.push_back(QModelIndex());
        return;
    }
    if (!ContactsTreeItem::isZoomType(type))
        return;
    const ContactsTreeItem *item = itemAt(parent);
    // An invalid parent only says where to start and is never a result itself.
    if (parent.isValid() && item->type() == type)
        indexes.push_back(parent);
    // The recursion tests each group's kind on entry and goes on below a match, so groups of the
    // same kind inside one another are all found, the outer one first.
    for (AbstractTreeItem *child : item->children()) {
        auto *row = static_cast<ContactsTreeItem *>(child);
        if (ContactsTreeItem::isZoomType(row->type()))
            indexByZoomType(indexFromItem(row), type, indexes);
    }
}

void ContactsTreeModel::enumCheckedByValue(const QModelIndex &parent,
                                           const std::vector<ClusterID> &values,
                                           std::vector<QModelIndex> &indexes) const
{
    const QSet<ClusterID> wanted(values.begin(), values.end());
    // Descends only into groups, so rows below a contact row are not seen, unlike in
    // enumCheckedIndex. A row must be enabled and fully checked; a partially checked one doesn't
    // count.
    const std::function<void(AbstractTreeItem *)> visit = [&](AbstractTreeItem *parentItem) {
        for (AbstractTreeItem *child : parentItem->children()) {
            auto *row = static_cast<ContactsTreeItem *>(child);
            if (wanted.contains(row->value()) && row->isEnable()
                && row->checkState() == Qt::Checked)
                indexes.push_back(indexFromItem(row));
            if (ContactsTreeItem::isZoomType(row->type()))
                visit(row);
        }
    };
    visit(itemAt(parent));
}

void ContactsTreeModel::enumCheckedIndex(const QModelIndex &parent, QList<ClusterID> &values) const
{
    // Goes through every level. A value with two checked rows is appended twice.
    forEachBelow(itemAt(parent), [&values](ContactsTreeItem *row) {
        if (row->checkState() == Qt::Checked)
            values.append(row->value());
    });
}

void ContactsTreeModel::setCheckedItems(const QModelIndex &parent, const QList<ClusterID> &values)
{
    // One reset replaces a dataChanged per row. Checks are only added: rows with other values keep
    // their state, and permissions stay as they are because the row's own setter is used.
    beginResetModel();
    const QSet<ClusterID> wanted(values.begin(), values.end());
    forEachBelow(itemAt(parent), [&wanted](ContactsTreeItem *row) {
        if (wanted.contains(row->value()))
            row->setCheckState(Qt::Checked);
    });
    endResetModel();
}

void ContactsTreeModel::setDisableItems(const QList<ClusterID> &values)
{
    const QSet<ClusterID> wanted(values.begin(), values.end());
    // Returns how many direct children ended disabled by this call.
    const std::function<int(AbstractTreeItem *)> visit = [&](AbstractTreeItem *parentItem) {
        int disabled = 0;
        for (AbstractTreeItem *child : parentItem->children()) {
            auto *row = static_cast<ContactsTreeItem *>(child);
            bool touched = false;
            if (wanted.contains(row->value())) {
                row->setIsEnable(false);
                touched = true;
            }
            if (ContactsTreeItem::isZoomType(row->type())) {
                const int disabledChildren = visit(row);
                // A group's state follows its children, overriding what was set above if the group
                // itself was listed. With 3 children it is disabled when all 3 were counted as
                // disabled and enabled when only 2 were; an empty group fails 0 > 0 and is
                // disabled.
                row->setIsEnable(row->childCount() > disabledChildren);
                touched = true;
            }
            // A contact row that was disabled earlier but is not listed now is not counted, so it
            // can keep its group enabled.
            if (touched && !row->isEnable())
                ++disabled;
        }
        return disabled;
    };
    visit(root());
}

void ContactsTreeModel::resetCheckState()
{
    forEachBelow(root(), [](ContactsTreeItem *row) {
        row->setCheckState(Qt::Unchecked);
        row->setIsRepeat(false);
        // Each row's mark has to go: markCheckedAbove stops at the first marked group, so one left
        // behind would keep later checks from reaching the groups above it.
        row->forgetCheckedBelow();
    });
    // forEachBelow doesn't visit the root itself.
    static_cast<ContactsTreeItem *>(root())->forgetCheckedBelow();
}

void ContactsTreeModel::resetEnableState()
{
    forEachBelow(root(), [](ContactsTreeItem *row) {
        // Rows disabled by force stay that way until setIsForceDisable clears them.
        if (!row->isForceDisable())
            row->setIsEnable(true);
    });
}

void ContactsTreeModel::resetLatestChats()
{
    const QModelIndex recent = groupIndex(ContactsTreeItem::RecentChatsZoom);
    if (!recent.isValid())
        return;
    for (AbstractTreeItem *child : itemAt(recent)->children())
        static_cast<ContactsTreeItem *>(child)->setLatestChat(false);
}

void ContactsTreeModel::setSingleUsers(const std::vector<quint64> &uids)
{
    fillSingleUsers(uids, nullptr);
}

void ContactsTreeModel::setSingleUsers(const std::vector<quint64> &uids, ClusterID &cluster)
{
    fillSingleUsers(uids, &cluster);
}

// Rebuilds the single-users group in one reset. With a cluster the names are its nicknames, even
// when empty; with a custom course they are the course's nicknames, falling back to the user name;
// with neither they are user names.
void ContactsTreeModel::fillSingleUsers(const std::vector<quint64> &uids, const ClusterID *cluster)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    beginResetModel();
    QModelIndex group = groupIndex(ContactsTreeItem::SingleUsersZoom);
    // The existing group row is reused, so its value and its place under the root remain.
    if (group.isValid())
        itemAt(group)->removeChild();
    else
        group = addNoUpdate(
                ContactsTreeItem::SingleUsersZoom,
                ClusterID(ContactsTreeItem::SingleUsersZoom, OrvEngine::ClusterTypeContactsGroup),
                QString(), QModelIndex(), 0);

    QMap<quint64, QString> nicknames;
    if (cluster) {
        qCInfo(lcContacts) << "get cluster member nickname, gid" << cluster->toString()
                           << "users:" << uids;
        nicknames = contacts->clusterMemberNicknames(*cluster, uids, {}, false, false, false, false,
                                                     false);
    } else if (m_customCourseId != 0) {
        qCInfo(lcContacts) << "get cluster member nickname, gid" << m_customCourseId
                           << "users:" << uids;
        nicknames = contacts->clusterMemberNicknames(
                ClusterID(m_customCourseId, OrvEngine::ClusterTypeClass), uids, {}, false, false,
                false, false, false);
    }

    for (quint64 uid : uids) {
        bool unavailable = false;
        QString name;
        if (cluster || m_customCourseId != 0) {
            name = nicknames.value(uid);
        } else {
            name = contacts->userNameByUid(&unavailable, uid, false);
        }
        if (!cluster && name.isEmpty())
            name = contacts->userNameByUid(&unavailable, uid, false);
        // addNoUpdate returns the row already there for a repeated uid, so a uid given twice still
        // has one row.
        const QModelIndex row
                = addNoUpdate(ContactsTreeItem::SingleUserItem,
                              ClusterID(uid, OrvEngine::ClusterTypeOrgMember), name, group, 0);
        ContactsTreeItem *item = itemAt(row);
        item->setUid(uid);
        const bool cancelled = contacts->isAccountCancelled(uid);
        // With a cluster only a cancelled account disables the row. Otherwise unavailable counts
        // too, which is set only if userNameByUid was asked.
        if (cluster ? cancelled : (unavailable || cancelled))
            item->setIsForceDisable(true);
    }
    // Sorting comes before the reset ends, so views read the final order; inside an outer reset it
    // is put off.
    sortTree();
    endResetModel();

    // The filters are set after this method's own reset is closed, when the new rows are in place.
    if (m_proxy) {
        m_proxy->setCourseIdFilter(m_customCourseId);
        m_proxy->setUidFilter(uids);
    }
}

void ContactsTreeModel::clearSingleUsers()
{
    const QModelIndex group = groupIndex(ContactsTreeItem::SingleUsersZoom);
    if (!group.isValid())
        return;
    beginResetModel();
    itemAt(group)->removeChild();
    endResetModel();
}

void ContactsTreeModel::setSortFilterModel(ContactsSortFilterModel *model)
{
    m_proxy = model;
}

void ContactsTreeModel::setCustomCourseId(quint64 courseId)
{
    // Only stored; the rows and the proxy's filter follow at the next fillSingleUsers.
    m_customCourseId = courseId;
}

quint64 ContactsTreeModel::structureRevision() const
{
    // The destructor drops the index before the base class is torn down, so a call from then on
    // gets 0.
    return m_index ? m_index->revision() : 0;
}

// Returns the child of that kind and value if parent has one, and then leaves its name and message
// time as they are; otherwise creates it. No row signals are sent, so the caller has to have a
// reset open, and it has to sort afterwards.
QModelIndex ContactsTreeModel::addNoUpdate(int type, const ClusterID &value, const QString &name,
                                           const QModelIndex &parent, unsigned int lastMsgTime,
                                           const OrvEngine::ClusterInfo *cluster)
{
    m_index->prefetch(value.id);
    AbstractTreeItem *parentItem = itemAt(parent);
    if (ContactsTreeItem *existing = m_index->firstChild(parentItem, type, value))
        return indexFromItem(existing);
    // The constructor reports the new row to the index, so it can be found before its name is set.
    auto *item = new ContactsTreeItem(ContactsTreeItem::ItemType(type), value, parentItem);
    item->setLastMsgTime(lastMsgTime);
    // Passing the record spares setName its own lookup in the engine.
    if (cluster)
        item->setName(name, *cluster);
    else
        item->setName(name);
    return indexFromItem(item);
}

void ContactsTreeModel::remove(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    ContactsTreeItem *item = itemAt(index);
    // The row's destructor takes it out of the index. The root is never deleted here. No row
    // signals are sent, so a reset should be open, and indexes of the deleted row must not be used
    // again.
    if (item && item != root())
        delete item;
}

// Does its work once, on the call that supplies the last missing flag, in whatever order the flags
// arrive; later calls return at the first test.
void ContactsTreeModel::checkSyncFlag(SyncFlag flag)
{
    if (m_syncFlags == SyncAll)
        return;
    m_syncFlags |= flag;
    if (m_syncFlags != SyncAll)
        return;
    // The reset and the sort happen only when SyncCluster completes the set. When another flag
    // does, the clusters are updated without a reset opened here.
    if (flag == SyncCluster)
        beginResetModel();
    for (const ClusterInfoPtr &cluster : OrvEngine::ContactsEngine::instance()->allClusters())
        updateAClass(cluster);
    if (flag == SyncCluster) {
        sortTree();
        endResetModel();
    }
    // Sent after the reset is closed, so listeners find the finished tree unless an outer reset is
    // still open.
    emit syncEnd();
}

void ContactsTreeModel::beginResetModel()
{
    // Only the step from 0 to 1 reaches the base class; nested calls just deepen the count.
    if (m_resetDepth++ == 0)
        AbstractTreeModel::beginResetModel();
}

void ContactsTreeModel::endResetModel()
{
    Q_ASSERT(m_resetDepth > 0);
    // In builds where the assert is compiled out, a surplus call is ignored and the depth never
    // goes negative. Going from 2 to 1 returns here; only going from 1 to 0 continues.
    if (m_resetDepth <= 0 || --m_resetDepth > 0)
        return;
    // The depth is already 0, so sortTree sorts now and doesn't defer again. It must run before
    // the base class ends the reset, or views would read the old order.
    if (m_sortPending)
        sortTree();
    if (!m_listedReset) {
        AbstractTreeModel::endResetModel();
        return;
    }
    // Recording ends before the reset signal goes out, and the list is cleared only afterwards, so
    // slots called directly by that signal can read a complete list.
    m_touches->stop();
    AbstractTreeModel::endResetModel();
    m_listedReset = false;
    m_touches->clear();
}

void ContactsTreeModel::beginListedReset()
{
    // A listing starts only with the outermost reset. Inside one already running it would lack the
    // earlier changes, so the call then acts as a plain beginResetModel. Either way endResetModel
    // closes it.
    if (m_resetDepth == 0) {
        m_touches->clear();
        m_touches->start();
        m_listedReset = true;
    }
    beginResetModel();
}

void ContactsTreeModel::touch(const ContactsTreeItem *row)
{
    // Does nothing outside a listed reset, so callers needn't check for one.
    if (m_listedReset)
        m_touches->touch(row);
}

void ContactsTreeModel::sortTree()
{
    // At depth 1 the caller owns the outermost reset and the sort runs at once; deeper, it is only
    // noted, and endResetModel does it once for all nested requests.
    if (m_resetDepth > 1) {
        m_sortPending = true;
        return;
    }
    m_index->sortChanged(static_cast<ContactsTreeItem *>(root()));
    m_sortPending = false;
}
