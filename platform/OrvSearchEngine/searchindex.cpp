#include "searchindex_p.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "orvutilstext.h"
#include "schoolchartmanager.h"

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

using OrvEngine::OrvSearchInfoData;

namespace OrvSearch {

namespace {

// Ends every value of a column, so no match runs from one value into the
// next; a needle that holds it matches nothing.
const QChar Separator(0xFFFF);

QString positions(int start, int length)
{
    if (start < 0)
        return QString();
    return QString::number(start) + QLatin1Char(',') + QString::number(start + length)
            + QLatin1Char(';');
}

// The number part of "<country code>-<number>", as the search shows and
// matches it.
QString telephoneNumber(const QString &telephone)
{
    const int dash = telephone.indexOf(QLatin1Char('-'));
    return dash < 0 ? telephone : telephone.mid(dash + 1);
}

// Calls f(entry, positions) for every entry found in any of the lists (each
// in entry order), once, with the position of each list's hit or -1.
template<size_t N, typename F>
void forEachEntry(const std::array<const FoldedColumn::Hits *, N> &lists, F f)
{
    std::array<size_t, N> at {};
    for (;;) {
        int entry = -1;
        for (size_t i = 0; i < N; ++i) {
            if (at[i] < lists[i]->size()) {
                const int e = (*lists[i])[at[i]].entry;
                if (entry < 0 || e < entry)
                    entry = e;
            }
        }
        if (entry < 0)
            return;
        std::array<int, N> found;
        for (size_t i = 0; i < N; ++i) {
            found[i] = -1;
            if (at[i] < lists[i]->size() && (*lists[i])[at[i]].entry == entry)
                found[i] = (*lists[i])[at[i]++].position;
        }
        f(entry, found);
    }
}

} // namespace

QString foldCase(const QString &text)
{
    QString folded = text;
    QChar *out = folded.data();
    const int size = folded.size();
    for (int i = 0; i < size; ++i) {
        const ushort unit = out[i].unicode();
        if (unit < 0x80) {
            if (unit >= 'A' && unit <= 'Z')
                out[i] = QChar(ushort(unit + ('a' - 'A')));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size && out[i + 1].isLowSurrogate()) {
            const uint folded4 = QChar::toCaseFolded(QChar::surrogateToUcs4(out[i], out[i + 1]));
            if (QChar::requiresSurrogates(folded4)) {
                out[i] = QChar(QChar::highSurrogate(folded4));
                out[i + 1] = QChar(QChar::lowSurrogate(folded4));
            }
            ++i;
            continue;
        }
        out[i] = QChar(QChar::toCaseFolded(unit));
    }
    return folded;
}

FoldedColumn::FoldedColumn()
    : m_starts { 0 }
{ }

void FoldedColumn::reserve(int entries, int characters)
{
    m_starts.reserve(size_t(entries) + 1);
    m_text.reserve(characters);
}

void FoldedColumn::append(const QString &value)
{
    m_text += foldCase(value);
    m_text += Separator;
    m_starts.push_back(m_text.size());
}

void FoldedColumn::find(const QString &needle, Hits &hits) const
{
    hits.clear();
    if (needle.isEmpty() || needle.contains(Separator))
        return;
    int from = 0;
    for (;;) {
        const int at = m_text.indexOf(needle, from, Qt::CaseSensitive);
        if (at < 0)
            return;
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), at);
        const int entry = int(next - m_starts.begin()) - 1;
        hits.push_back(Hit { entry, at - m_starts[size_t(entry)] });
        from = *next;
    }
}

void FoldedColumn::findAmong(const QString &needle, const Hits &candidates, Hits &hits) const
{
    hits.clear();
    if (needle.isEmpty() || needle.contains(Separator))
        return;
    for (const Hit &candidate : candidates) {
        const int start = m_starts[size_t(candidate.entry)];
        const int length = m_starts[size_t(candidate.entry) + 1] - 1 - start;
        const int at = QStringView(m_text).mid(start, length).indexOf(needle);
        if (at >= 0)
            hits.push_back(Hit { candidate.entry, at });
    }
}

SearchIndex::SearchIndex()
{
    readContacts();
    readSchoolChart();
}

void SearchIndex::readContacts()
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const quint64 me = OrvEngine::CoreEngine::instance()->currentUid();
    const OrvEngine::ClusterInfos clusters = contacts->allClusters();
    m_friendName.reserve(int(clusters.size()), int(clusters.size()) * 12);
    m_friendTelephone.reserve(int(clusters.size()), int(clusters.size()) * 12);

    for (const OrvEngine::ClusterInfoPtr &cluster : clusters) {
        if (!cluster || !cluster->isAlive())
            continue;
        const OrvEngine::ClusterUserConfigPtr &config = cluster->userConfig();
        const QString alias = config ? config->alias() : QString();
        switch (cluster->id().type) {
        case OrvEngine::ClusterTypeUser: {
            if (!cluster->isFriendly())
                break;
            const OrvEngine::ClusterMemberInfoPtr peer = cluster->targetMember(me);
            if (!peer)
                break;
            const OrvEngine::UserInfoPtr user = contacts->userInfoByUid(peer->id());
            const QString telephone = user ? user->telephone() : peer->telephone();
            const bool hidden = OrvUtils::isAccountCancellation(telephone)
                    || contacts->telephoneSearchBlocked(peer->id(), 1);
            FriendEntry entry { cluster->id().id, peer->id(),
                                user ? user->nickname() : peer->nickname(), alias,
                                hidden ? QString() : telephoneNumber(telephone) };
            m_friendName.append(entry.name);
            m_friendAlias.append(entry.alias);
            m_friendTelephone.append(entry.telephone);
            m_friends.push_back(std::move(entry));
            break;
        }
        case OrvEngine::ClusterTypeClass:
        case OrvEngine::ClusterTypeGroup: {
            const int index = int(m_clusters.size());
            m_clusters.push_back(ClusterEntry { cluster->id().id, cluster->name(), alias });
            m_clusterName.append(cluster->name());
            m_clusterAlias.append(alias);
            m_clusterNumber.append(QString::number(cluster->id().id));
            for (const OrvEngine::ClusterMemberInfoPtr &member : cluster->members()) {
                // Finding oneself in every class would bury what was asked for.
                if (!member || !member->isValid() || member->id() == me)
                    continue;
                QString userName;
                if (const OrvEngine::UserInfoPtr user = contacts->userInfoByUid(member->id()))
                    userName = user->displayName().isEmpty() ? user->nickname()
                                                             : user->displayName();
                MemberEntry entry { index, member->id(), userName, member->nickname() };
                m_memberName.append(entry.alias.isEmpty() ? entry.userName : entry.alias);
                m_members.push_back(std::move(entry));
            }
            break;
        }
        case OrvEngine::ClusterTypeCourse:
            m_assistants.push_back(AssistantEntry { cluster->id().id, cluster->name() });
            m_assistantName.append(cluster->name());
            break;
        default:
            break;
        }
    }
}

void SearchIndex::readSchoolChart()
{
    auto *chart = SchoolChartManager::instance();
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (const SchoolChart::SchoolInfoPtr &school : chart->getSchoolInfos()) {
        if (!school)
            continue;
        const quint64 schoolId = school->id;
        // An employee listed in several departments is one result that
        // names them all.
        QHash<quint64, size_t> seen;
        auto addEmployees = [&](quint64 departmentId, const QString &department) {
            for (const SchoolChart::EmployeeInfoPtr &employee :
                 chart->getEmployeeInfos(schoolId, departmentId)) {
                if (!employee)
                    continue;
                const auto known = seen.constFind(employee->uid);
                if (known != seen.constEnd()) {
                    QStringList &departments = m_employees[*known].departments;
                    if (!department.isEmpty() && !departments.contains(department))
                        departments.append(department);
                    continue;
                }
                const bool hidden = OrvUtils::isAccountCancellation(employee->telephone)
                        || contacts->telephoneSearchBlocked(employee->uid, 1);
                seen.insert(employee->uid, m_employees.size());
                m_employees.push_back(EmployeeEntry {
                        schoolId, employee->uid, employee->name,
                        hidden ? QString() : telephoneNumber(employee->telephone),
                        department.isEmpty() ? QStringList() : QStringList { department } });
            }
        };
        std::function<void(quint64)> walk = [&](quint64 parentId) {
            SchoolChart::DepartmentInfos departments
                    = chart->getDepartmentInfos(schoolId, parentId);
            std::stable_sort(departments.begin(), departments.end(),
                             [](const SchoolChart::DepartmentInfoPtr &a,
                                const SchoolChart::DepartmentInfoPtr &b) {
                                 return a && b && a->sortNum < b->sortNum;
                             });
            for (const SchoolChart::DepartmentInfoPtr &department : departments) {
                if (!department || department->id == parentId)
                    continue;
                addEmployees(department->id, department->name);
                walk(department->id);
            }
        };
        addEmployees(0, QString());
        walk(0);
    }
    for (const EmployeeEntry &entry : m_employees) {
        m_employeeName.append(entry.name);
        m_employeeTelephone.append(entry.telephone);
    }
}

SearchIndex::Matches &SearchIndex::matches(const QString &text)
{
    const QString needle = foldCase(text);
    if (needle == m_last.needle)
        return m_last;

    // Typing on narrows the last text: only what matched it can match now.
    const bool narrow = !m_last.needle.isEmpty() && needle.contains(m_last.needle);
    Matches next;
    next.needle = needle;
    const std::array<std::tuple<const FoldedColumn *, FoldedColumn::Hits *, FoldedColumn::Hits *>,
                     10>
            columns { {
                    { &m_friendName, &next.friendName, &m_last.friendName },
                    { &m_friendAlias, &next.friendAlias, &m_last.friendAlias },
                    { &m_friendTelephone, &next.friendTelephone, &m_last.friendTelephone },
                    { &m_clusterName, &next.clusterName, &m_last.clusterName },
                    { &m_clusterAlias, &next.clusterAlias, &m_last.clusterAlias },
                    { &m_clusterNumber, &next.clusterNumber, &m_last.clusterNumber },
                    { &m_memberName, &next.member, &m_last.member },
                    { &m_assistantName, &next.assistant, &m_last.assistant },
                    { &m_employeeName, &next.employeeName, &m_last.employeeName },
                    { &m_employeeTelephone, &next.employeeTelephone, &m_last.employeeTelephone },
            } };
    for (const auto &[column, hits, previous] : columns) {
        if (narrow)
            column->findAmong(needle, *previous, *hits);
        else
            column->find(needle, *hits);
    }
    m_last = std::move(next);
    return m_last;
}

void SearchIndex::buildFriends(Matches &m) const
{
    m.hasFriends = true;
    forEachEntry<3>({ &m.friendName, &m.friendAlias, &m.friendTelephone },
                    [&](int index, const std::array<int, 3> &at) {
                        const FriendEntry &entry = m_friends[size_t(index)];
                        OrvSearchInfoData record;
                        record.setCurrentNodeType(OrvSearchInfoData::FriendNode);
                        record.setKeyValue(QVariant::fromValue(entry.uid));
                        record.setSrcClusterID(entry.clusterId);
                        record.setSrcUserName(entry.name);
                        record.setSrcAliasName(entry.alias);
                        record.setSrcUserTelephone(entry.telephone);
                        record.setCurrentDisplayName(entry.alias.isEmpty() ? entry.name
                                                                           : entry.alias);
                        const int length = m.needle.size();
                        if (at[0] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchUserName);
                            record.setSearchUserNamePostionString(positions(at[0], length));
                        }
                        if (at[1] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchAliasName);
                            record.setSearchAliasNamePostionString(positions(at[1], length));
                        }
                        if (at[2] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchTelephone);
                            record.setSearchTelephonePostionString(positions(at[2], length));
                        }
                        m.friends.append(record);
                    });
}

void SearchIndex::buildUserInfo(Matches &m) const
{
    m.hasUserInfo = true;
    const int length = m.needle.size();
    size_t nextMember = 0;
    int lastCluster = -1;
    auto addMembersUpTo = [&](int cluster) {
        // Members are stored class by class, so their hits come in class
        // order too.
        while (nextMember < m.member.size()) {
            const FoldedColumn::Hit hit = m.member[nextMember];
            const MemberEntry &entry = m_members[size_t(hit.entry)];
            if (entry.cluster > cluster)
                return;
            const ClusterEntry &owner = m_clusters[size_t(entry.cluster)];
            OrvSearchInfoData record;
            record.setCurrentNodeType(OrvSearchInfoData::ClusterNode);
            record.setKeyValue(
                    QVariant::fromValue(OrvEngine::ClusterMemberKey(entry.uid, owner.id)));
            record.setSrcClusterID(owner.id);
            record.setSrcCourseName(owner.name);
            record.setSrcCourseAliasName(owner.alias);
            record.setSrcUserName(entry.userName);
            record.setSrcAliasName(entry.alias);
            if (entry.alias.isEmpty()) {
                record.setCurrentDisplayName(entry.userName);
                record.setSearchType(OrvSearchInfoData::SearchMemberUserName);
                record.setSearchUserNamePostionString(positions(hit.position, length));
            } else {
                record.setCurrentDisplayName(entry.alias);
                record.setSearchType(OrvSearchInfoData::SearchMemberAliasName);
                record.setSearchAliasNamePostionString(positions(hit.position, length));
            }
            if (entry.cluster != lastCluster) {
                lastCluster = entry.cluster;
                ++m.clusterCount;
            }
            m.userInfo.append(record);
            ++nextMember;
        }
    };
    forEachEntry<3>({ &m.clusterName, &m.clusterAlias, &m.clusterNumber },
                    [&](int index, const std::array<int, 3> &at) {
                        addMembersUpTo(index - 1);
                        const ClusterEntry &entry = m_clusters[size_t(index)];
                        OrvSearchInfoData record;
                        record.setCurrentNodeType(OrvSearchInfoData::ClusterNode);
                        record.setKeyValue(QVariant::fromValue(entry.id));
                        record.setSrcClusterID(entry.id);
                        record.setSrcCourseName(entry.name);
                        record.setSrcCourseAliasName(entry.alias);
                        record.setCurrentDisplayName(entry.alias.isEmpty() ? entry.name
                                                                           : entry.alias);
                        if (at[0] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchCourseName);
                            record.setSearchCourseNamePostionString(positions(at[0], length));
                        }
                        if (at[1] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchClusterAliasName);
                            record.setSearchClusterAliasNamePostionString(positions(at[1], length));
                        }
                        if (at[2] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchClusterID);
                            record.setSearchClusterIDPostionString(positions(at[2], length));
                        }
                        lastCluster = index;
                        ++m.clusterCount;
                        m.userInfo.append(record);
                        m.clusterNames.append(record);
                        addMembersUpTo(index);
                    });
    addMembersUpTo(int(m_clusters.size()));
}

void SearchIndex::buildAssistants(Matches &m) const
{
    m.hasAssistants = true;
    for (const FoldedColumn::Hit &hit : m.assistant) {
        const AssistantEntry &entry = m_assistants[size_t(hit.entry)];
        OrvSearchInfoData record;
        record.setCurrentNodeType(OrvSearchInfoData::AssistantNode);
        record.setKeyValue(QVariant::fromValue(entry.id));
        record.setSrcClusterID(entry.id);
        record.setSrcCourseName(entry.name);
        record.setCurrentDisplayName(entry.name);
        record.setSearchType(OrvSearchInfoData::SearchCourseName);
        record.setSearchCourseNamePostionString(positions(hit.position, m.needle.size()));
        m.assistants.append(record);
    }
}

void SearchIndex::buildEmployees(Matches &m) const
{
    m.hasEmployees = true;
    forEachEntry<2>({ &m.employeeName, &m.employeeTelephone },
                    [&](int index, const std::array<int, 2> &at) {
                        const EmployeeEntry &entry = m_employees[size_t(index)];
                        OrvSearchInfoData record;
                        record.setCurrentNodeType(OrvSearchInfoData::EmployeeNode);
                        record.setKeyValue(QVariant::fromValue(entry.uid));
                        record.setSrcEmployeeSid(entry.schoolId);
                        record.setSrcEmployeeUid(entry.uid);
                        record.setSrcUserName(entry.name);
                        record.setSrcUserTelephone(entry.telephone);
                        record.setSrcDepartmentNames(entry.departments);
                        record.setCurrentDisplayName(entry.name);
                        const int length = m.needle.size();
                        if (at[0] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchEmployeeName);
                            record.setSearchEmployeePostion(positions(at[0], length));
                        }
                        if (at[1] >= 0) {
                            record.setSearchType(OrvSearchInfoData::SearchTelephone);
                            record.setSearchTelephonePostionString(positions(at[1], length));
                        }
                        m.employees.append(record);
                        m.employeesBySchool[entry.schoolId].append(record);
                        ++m.employeeCounts[entry.schoolId];
                    });
}

const SearchIndex::Records &SearchIndex::assistants(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasAssistants)
        buildAssistants(m);
    return m.assistants;
}

const SearchIndex::Records &SearchIndex::friends(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasFriends)
        buildFriends(m);
    return m.friends;
}

const SearchIndex::Records &SearchIndex::userInfo(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasUserInfo)
        buildUserInfo(m);
    return m.userInfo;
}

int SearchIndex::clusterCount(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasUserInfo)
        buildUserInfo(m);
    return m.clusterCount;
}

const SearchIndex::Records &SearchIndex::clusterNames(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasUserInfo)
        buildUserInfo(m);
    return m.clusterNames;
}

const SearchIndex::Records &SearchIndex::employees(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasEmployees)
        buildEmployees(m);
    return m.employees;
}

const SearchIndex::Records &SearchIndex::employees(const QString &text, quint64 schoolId)
{
    Matches &m = matches(text);
    if (!m.hasEmployees)
        buildEmployees(m);
    const auto it = m.employeesBySchool.constFind(schoolId);
    return it == m.employeesBySchool.constEnd() ? m_none : *it;
}

QMap<quint64, int> SearchIndex::employeeCounts(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasEmployees)
        buildEmployees(m);
    return m.employeeCounts;
}

} // namespace OrvSearch
