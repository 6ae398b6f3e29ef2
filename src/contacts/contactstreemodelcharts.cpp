/*
 * Builds and refreshes the school rows, the organisation rows and the class groups that hang below
 * the schools. After a chart sync the handlers drop the top-level rows that are no longer listed,
 * empty the others and walk the departments depth first, adding employees and sub-departments.
 * Each walk carries its path of department ids, reads the current department from the path's end
 * and sorts a row's children once they are all in. Class groups sit in the school rows but come
 * from the cluster records, so emptying a school row takes them along and they have to be built
 * again.
 */
#include "contacts/contactstreemodel.h"

#include "contacts/contactslogging_p.h"
#include "contacts/contactsnames_p.h"
#include "contacts/contactstreeindex_p.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "orgchartmanager.h"
#include "orvutilstext.h"
#include "schoolchartmanager.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

using OrvEngine::ClusterID;

namespace {

// The largest int, so that no int a department brings as its sort number can exceed that of a
// class group.
constexpr int ClassGroupSortNum = std::numeric_limits<int>::max();

// Schools, organisations and departments all get values of this one cluster type, so school 5 and
// department 5 have equal values. A lookup therefore has to name the row type as well.
ClusterID chartValue(quint64 id)
{
    return ClusterID(id, OrvEngine::ClusterTypeContactsGroup);
}

quint64 currentUid()
{
    return OrvEngine::CoreEngine::instance()->currentUid();
}

// A department whose id is already on the path from the chart's top (0)
// down to it would make the walk go round for ever: a chart's data comes
// from the server and may hold such a loop, or a department without an id.
bool loopsBack(const std::vector<quint64> &path, quint64 departmentId, quint64 chartId,
               const char *chart)
{
    // With the path 0, 4, 9 the departments 0, 4 and 9 are refused and 12 passes. The path holds
    // ancestors only, so a department listed in two separate branches is shown in both.
    if (std::find(path.begin(), path.end(), departmentId) == path.end())
        return false;
    qCWarning(lcContacts) << chart << chartId << "department" << departmentId
                          << "is its own ancestor; left out";
    return true;
}

} // namespace

void ContactsTreeModel::onSchoolChartSyncComplete()
{
    beginResetModel();
    const SchoolChart::SchoolInfos schools = SchoolChartManager::instance()->getSchoolInfos();
    clearOtherSchoolZoom(schools);
    const quint64 me = currentUid();
    for (const SchoolChart::SchoolInfoPtr &school : schools) {
        if (!school)
            continue;
        // The search covers the top-level rows by type and value, so a school seen before keeps
        // its row and only the content is made anew.
        QModelIndex row
                = indexByValue(QModelIndex(), ContactsTreeItem::SchoolZoom, chartValue(school->id));
        if (!row.isValid()) {
            row = addNoUpdate(ContactsTreeItem::SchoolZoom, chartValue(school->id), school->name,
                              QModelIndex(), 0);
        } else {
            // The name may have changed with the sync. Emptying the row also gets rid of
            // departments and staff that have left the chart, without comparing old and new.
            itemAt(row)->setName(school->name);
            itemAt(row)->removeChild();
        }
        // A fresh path for each school. It must not be empty, because insertSchoolDepts() reads
        // the department to fill from its end.
        std::vector<quint64> path { 0 };
        insertSchoolDepts(me, school->id, path, row);
    }

    // Emptying the school rows took their class groups too. Once both
    // syncs are in, checkSyncFlag does nothing more, so the groups are
    // rebuilt here; otherwise they would be gone for the rest of the
    // session.
    const bool classGroupsBuilt = m_syncFlags == SyncAll;
    // classGroupsBuilt is read before this call, which can change m_syncFlags. Read afterwards, it
    // would also be true for the very sync that completes the flags.
    checkSyncFlag(SyncSchoolChart);
    if (classGroupsBuilt)
        rebuildClassGroups();

    sortTree();
    endResetModel();
}

// Passes all clusters on unchecked, as updateAClass() itself drops null records and those that are
// no class. The school rows must be in place first, because a class whose school has no row is
// skipped, and the caller must hold a model reset.
void ContactsTreeModel::rebuildClassGroups()
{
    for (const ClusterInfoPtr &cluster : OrvEngine::ContactsEngine::instance()->allClusters())
        updateAClass(cluster);
}

// No row changes here. The empty reset makes the views read all rows again and so pick up the new
// avatars.
void ContactsTreeModel::onSchoolChartAvatarSyncComplete()
{
    beginResetModel();
    endResetModel();
}

void ContactsTreeModel::onClusterSyncComplete()
{
    checkSyncFlag(SyncCluster);
}

// The member list is not needed, since updateAClass() refills the whole group from the cluster's
// record. The reset begins only when both the school row and the class group are found, so member
// changes in other clusters leave the views alone. A group that does not exist yet is not created
// here.
void ContactsTreeModel::onUpdateClusterMember(const ClusterID &id,
                                              const std::vector<quint64> &members)
{
    Q_UNUSED(members)
    if (m_syncFlags != SyncAll)
        return;
    const ClusterInfoPtr cluster
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(id, false);
    if (!cluster)
        return;
    const QModelIndex school = indexByValue(QModelIndex(), ContactsTreeItem::SchoolZoom,
                                            chartValue(cluster->schoolId()));
    if (!school.isValid()
        || !indexByValue(school, ContactsTreeItem::SchoolClassZoom, cluster->id()).isValid())
        return;
    beginResetModel();
    updateAClass(cluster);
    endResetModel();
}

// Follows the same steps as the school handler. No class groups hang below an organisation, so
// emptying its row loses nothing that the walk does not put back.
void ContactsTreeModel::onAllOrgSyncComplete()
{
    beginResetModel();
    const Org::SchoolInfos organisations = OrgChartManager::instance()->getSchoolInfos(true);
    clearOtherCompanyZoom(organisations);
    const quint64 me = currentUid();
    for (const Org::SchoolInfoPtr &organisation : organisations) {
        if (!organisation)
            continue;
        QModelIndex row = indexByValue(QModelIndex(), ContactsTreeItem::CompanyZoom,
                                       chartValue(organisation->id));
        if (!row.isValid()) {
            row = addNoUpdate(ContactsTreeItem::CompanyZoom, chartValue(organisation->id),
                              organisation->name, QModelIndex(), 0);
        } else {
            itemAt(row)->setName(organisation->name);
            itemAt(row)->removeChild();
        }
        std::vector<quint64> path { 0 };
        insertDepts(me, organisation->id, path, row);
    }
    sortTree();
    endResetModel();
}

// Handles one organisation. If the current user is an employee, its row is created or refilled; if
// not, a row left from before is removed. An unknown id, or a user who is no employee and has no
// row, changes nothing and causes no reset.
void ContactsTreeModel::onSchoolSyncComplete(qulonglong sid)
{
    auto *chart = OrgChartManager::instance();
    const Org::SchoolInfoPtr organisation = chart->findSchoolInfo(sid);
    if (!organisation)
        return;
    const quint64 me = currentUid();
    QModelIndex row = indexByValue(QModelIndex(), ContactsTreeItem::CompanyZoom, chartValue(sid));
    if (chart->isEmployee(me, sid)) {
        beginResetModel();
        if (!row.isValid()) {
            row = addNoUpdate(ContactsTreeItem::CompanyZoom, chartValue(sid), organisation->name,
                              QModelIndex(), 0);
        } else {
            itemAt(row)->setName(organisation->name);
            itemAt(row)->removeChild();
        }
        std::vector<quint64> path { 0 };
        insertDepts(me, sid, path, row);
        itemAt(row)->sort();
        endResetModel();
    } else if (row.isValid()) {
        beginResetModel();
        remove(row);
        endResetModel();
    }
}

namespace {

// Takes out of the root every group row of that kind whose id is not
// listed.
template<typename Records>
void clearOtherZoom(AbstractTreeItem *root, int type, const Records &listed)
{
    QSet<quint64> ids;
    for (const auto &record : listed) {
        if (record)
            ids.insert(record->id);
    }
    // A copy of the list, because deleting a row takes it out of its parent's children while the
    // loop is running.
    const QList<AbstractTreeItem *> top = root->children();
    for (AbstractTreeItem *child : top) {
        auto *row = static_cast<ContactsTreeItem *>(child);
        // The type is tested first, as a school and an organisation may share an id and clearing
        // one kind must not touch the other.
        if (row->type() == type && !ids.contains(row->value().id))
            delete row;
    }
}

} // namespace

void ContactsTreeModel::clearOtherSchoolZoom(
        const std::vector<std::shared_ptr<SchoolChart::SchoolInfo>> &schools)
{
    clearOtherZoom(root(), ContactsTreeItem::SchoolZoom, schools);
}

void ContactsTreeModel::clearOtherCompanyZoom(
        const std::vector<std::shared_ptr<Org::SchoolInfo>> &organisations)
{
    clearOtherZoom(root(), ContactsTreeItem::CompanyZoom, organisations);
}

// Fills parent with the staff and sub-departments of the department at the end of path, then calls
// itself for each sub-department. Each push is matched by a pop, so the caller gets its path back
// unchanged: for department 9 inside 4 it grows from 0 to 0, 4 and 0, 4, 9 and shrinks again. The
// rows are added without signals, so the caller must hold a reset.
void ContactsTreeModel::insertSchoolDepts(quint64 currentUid, quint64 schoolId,
                                          std::vector<quint64> &path, const QModelIndex &parent)
{
    const quint64 departmentId = path.back();
    auto *chart = SchoolChartManager::instance();
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (const SchoolChart::EmployeeInfoPtr &employee :
         chart->getEmployeeInfos(schoolId, departmentId)) {
        if (!employee)
            continue;
        const QString name = employee->name.isEmpty()
                ? OrvUtils::displayTelephone(employee->telephone, true, true)
                : employee->name;
        ContactsTreeItem *row = itemAt(addNoUpdate(
                ContactsTreeItem::SchoolEmployeeItem,
                ClusterID(employee->uid, OrvEngine::ClusterTypeSchoolStaff), name, parent, 0));
        // Applied after the row has been made, because the cancellation text has to win over both
        // the name and the telephone number.
        const bool cancelled = contacts->isAccountCancelled(employee->uid);
        row->setSchoolId(schoolId);
        row->setUid(employee->uid);
        // The current user's own row is disabled too, but keeps its name unless the account is
        // cancelled.
        row->setIsForceDisable(employee->uid == currentUid || cancelled);
        if (cancelled)
            row->setName(OrvUtils::accountCancellationDesc(false, false));
    }
    for (const SchoolChart::DepartmentInfoPtr &department :
         chart->getDepartmentInfos(schoolId, departmentId)) {
        if (!department || loopsBack(path, department->id, schoolId, "school"))
            continue;
        const QModelIndex row
                = addNoUpdate(ContactsTreeItem::SchoolDeptZoom, chartValue(department->id),
                              department->name, parent, 0);
        itemAt(row)->setSortNum(department->sortNum);
        itemAt(row)->setSchoolId(schoolId);
        path.push_back(department->id);
        insertSchoolDepts(currentUid, schoolId, path, row);
        path.pop_back();
    }
    // Sorted last, when the children have their final names and sort numbers.
    m_index->sortRowsOf(itemAt(parent));
}

// The same walk as insertSchoolDepts(), over the organisation chart. A friend's alias goes before
// the name in the chart, the same preference that onUpdateClusterInfo() applies when it renames
// these rows.
void ContactsTreeModel::insertDepts(quint64 currentUid, quint64 orgId, std::vector<quint64> &path,
                                    const QModelIndex &parent)
{
    const quint64 departmentId = path.back();
    auto *chart = OrgChartManager::instance();
    for (const Org::EmployeeInfoPtr &employee : chart->getEmployeeInfos(orgId, departmentId)) {
        if (!employee)
            continue;
        QString name = ContactsNames::friendAlias(employee->uid, currentUid);
        if (name.isEmpty())
            name = employee->name;
        addNoUpdate(ContactsTreeItem::CompanyEmployeeItem,
                    ClusterID(employee->uid, OrvEngine::ClusterTypeOrgMember), name, parent, 0);
    }
    for (const Org::DepartmentInfoPtr &department :
         chart->getDepartmentInfos(orgId, departmentId)) {
        if (!department || loopsBack(path, department->id, orgId, "organisation"))
            continue;
        const QModelIndex row
                = addNoUpdate(ContactsTreeItem::CompanyDeptZoom, chartValue(department->id),
                              department->name, parent, 0);
        itemAt(row)->setSortNum(department->sortNum);
        path.push_back(department->id);
        insertDepts(currentUid, orgId, path, row);
        path.pop_back();
    }
    m_index->sortRowsOf(itemAt(parent));
}

// Brings the class group of one cluster in line with its record: created, refilled or removed as
// needed. Null records, user chats, course types other than 7 and classes whose school has no row
// are ignored. Rows change without signals, so the caller must hold a reset.
void ContactsTreeModel::updateAClass(const ClusterInfoPtr &clusterInfo)
{
    if (!clusterInfo || clusterInfo->id().type == OrvEngine::ClusterTypeUser
        || clusterInfo->courseType() != 7)
        return;
    const QModelIndex school = indexByValue(QModelIndex(), ContactsTreeItem::SchoolZoom,
                                            chartValue(clusterInfo->schoolId()));
    if (!school.isValid())
        return;

    auto *contacts = OrvEngine::ContactsEngine::instance();
    const quint64 me = currentUid();
    const OrvEngine::ClusterMemberInfoPtr mine = clusterInfo->getMember(me);
    // The group is for the owner and for members with lesson identity 3 or 4. A member with
    // identity 1 who is not the owner does not see it, and a group shown earlier is removed below
    // once the role is lost. The test of mine must stay before its use, as a user who is no member
    // has no record.
    const bool shown = clusterInfo->isValid(me) && mine
            && (clusterInfo->ownerUID() == me || mine->lessonIdentity() == 3
                || mine->lessonIdentity() == 4);
    QModelIndex group = indexByValue(school, ContactsTreeItem::SchoolClassZoom, clusterInfo->id());
    if (!shown) {
        if (group.isValid())
            remove(group);
        return;
    }

    if (!group.isValid()) {
        group = addNoUpdate(ContactsTreeItem::SchoolClassZoom, clusterInfo->id(),
                            clusterInfo->name(), school, 0, clusterInfo.get());
        itemAt(group)->setSortNum(ClassGroupSortNum);
    } else {
        // A group seen before is emptied and filled again, so members who have left need no
        // comparison.
        itemAt(group)->setName(clusterInfo->name(), *clusterInfo);
        itemAt(group)->removeChild();
    }

    // A copy, so that the sorting does not reorder a list held by the shared cluster record.
    OrvEngine::ClusterMemberInfos members = clusterInfo->vaildMmembers();
    clusterInfo->sortMembers(members, me);
    itemAt(group)->refChildren().reserve(int(members.size()));
    const quint64 classId = clusterInfo->id().id;
    for (const OrvEngine::ClusterMemberInfoPtr &member : members) {
        const OrvEngine::UserInfoPtr user = contacts->userInfoByUid(member->id(), false);
        QString name = member->nickname();
        if (name.isEmpty() && user)
            name = user->displayName();
        // A member without a user record still gets a row, from the nickname and telephone in the
        // member record.
        if (!user)
            qCInfo(lcContacts) << "can not find user info:" << member->id();
        const QString &telephone = user ? user->telephone() : member->telephone();
        // Told from the telephone here, whereas the staff rows ask the contacts engine by uid. A
        // cancelled member with a nickname keeps it with a note behind it; without one the
        // cancellation text stands alone, even if a display name was found.
        const bool cancelled = OrvUtils::isAccountCancellation(telephone);
        if (cancelled) {
            name = member->nickname().isEmpty()
                    ? OrvUtils::accountCancellationDesc(false, false)
                    : member->nickname() + OrvUtils::accountCancellationDesc(true, false);
        }
        ContactsTreeItem *row = itemAt(addNoUpdate(
                ContactsTreeItem::ClassMemberItem,
                ClusterID(member->id(), OrvEngine::ClusterTypeContactsGroup), name, group, 0));
        row->setIsForceDisable(cancelled);
        // A class member's row keeps the class id in its school id field. onUpdateUserInfo()
        // relies on this when it asks for the member's nickname in that class.
        row->setSchoolId(classId);
        row->setUid(member->id());
    }
    m_index->sortRowsOf(itemAt(group));
}
