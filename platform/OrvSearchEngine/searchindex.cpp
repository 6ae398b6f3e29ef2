/*
 * Answers text searches over friends, classes with their members, course assistants and school
 * staff from a copy of what the other engines hold. The entries read from those engines are laid
 * out as long folded strings, one column per searchable field, and a search scans the columns for
 * the folded text and maps hits back to entries. Change notices only mark what is stale; the next
 * search reads that again, lays the columns out anew and drops the kept answer, because hits are
 * row numbers of the old layout. The last answer is kept, so repeated, paged or lengthened texts
 * cost little, and its ordered results and records are worked out when first asked for.
 */
#include "searchindex_p.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "orvutilstext.h"
#include "schoolchartmanager.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

Q_LOGGING_CATEGORY(lcSearchIndex, "orv.searchengine")

using OrvEngine::OrvSearchInfoData;

namespace OrvSearch {

namespace {

// Ends every value of a column, so no match runs from one value into the
// next; a needle that holds it matches nothing.
const QChar Separator(0xFFFF);

// The number part of "<country code>-<number>", as the search shows and
// matches it.
QString telephoneNumber(const QString &telephone)
{
    // Cuts at the first dash only: "86-5550100" gives "5550100", and a telephone without a dash is
    // kept whole.
    const int dash = telephone.indexOf(QLatin1Char('-'));
    return dash < 0 ? telephone : telephone.mid(dash + 1);
}

// Calls f(entry, positions) for every entry found in any of the lists (each
// in entry order), once, with the position of each list's hit or -1.
template<size_t N, typename F>
void forEachEntry(const std::array<const FoldedColumn::Hits *, N> &lists, F f)
{
    // One cursor per list. This is a merge, so it relies on each list being sorted by entry and
    // naming an entry at most once, which find and findAmong both ensure.
    std::array<size_t, N> at {};
    for (;;) {
        // The smallest entry under any cursor comes next; it stays at -1 when every list is used
        // up, which ends the loop.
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
        // Only the lists that stand at this entry give their position and move on. With names
        // hitting entries 2 and 5 and aliases hitting 5, f gets (2, {p, -1}) and then (5, {p, q}).
        std::array<int, N> found;
        for (size_t i = 0; i < N; ++i) {
            found[i] = -1;
            if (at[i] < lists[i]->size() && (*lists[i])[at[i]].entry == entry)
                found[i] = (*lists[i])[at[i]++].position;
        }
        f(entry, found);
    }
}

// The code point at i folded, and how many units it takes.
uint foldedAt(const QChar *units, int i, int size, int *length)
{
    // ASCII is folded by hand as the quick path. A high surrogate followed by a low one is folded
    // as a single code point of two units; a surrogate on its own goes through as one ordinary
    // unit.
    const ushort unit = units[i].unicode();
    *length = 1;
    if (unit < 0x80)
        return unit >= 'A' && unit <= 'Z' ? uint(unit + ('a' - 'A')) : unit;
    if (QChar::isHighSurrogate(unit) && i + 1 < size && units[i + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::toCaseFolded(QChar::surrogateToUcs4(units[i], units[i + 1]));
    }
    return QChar::toCaseFolded(unit);
}

} // namespace

// Folds case without changing the number of UTF-16 units, so a position found in folded text is
// also the position in the original. The match ranges put into the records depend on this: they
// are measured on folded text but point into the names as shown.
QString foldCase(const QString &text)
{
    const QChar *units = text.constData();
    const int size = text.size();
    int i = 0;
    int length = 1;
    // Most names have a capital or two at most; an all-folded text is
    // shared rather than copied.
    for (; i < size; i += length) {
        // Compares each code point with its folded form and stops at the first that differs. The
        // second loop goes on from that same i, since everything before it is already folded.
        const uint folded = foldedAt(units, i, size, &length);
        if (length == 1 ? folded != units[i].unicode()
                        : folded != QChar::surrogateToUcs4(units[i], units[i + 1]))
            break;
    }
    if (i >= size)
        return text;
    QString result = text;
    // Detaches the copy from text, so the writes below leave the caller's string alone.
    QChar *out = result.data();
    for (; i < size; i += length) {
        const uint folded = foldedAt(out, i, size, &length);
        if (length == 1) {
            // A folded form that needs a different number of units than the original is not
            // written, and the character stays as it was; writing it would shift every later
            // position.
            if (!QChar::requiresSurrogates(folded))
                out[i] = QChar(ushort(folded));
        } else if (QChar::requiresSurrogates(folded)) {
            out[i] = QChar(QChar::highSurrogate(folded));
            out[i + 1] = QChar(QChar::lowSurrogate(folded));
        }
    }
    return result;
}

// m_starts holds one offset more than there are values: value e begins at m_starts[e], and its
// separator sits at m_starts[e + 1] - 1. The leading 0 makes this true for the empty column too.
FoldedColumn::FoldedColumn()
    : m_starts { 0 }
{ }

void FoldedColumn::clear()
{
    m_text.clear();
    m_starts.assign(1, 0);
}

// Takes text that is already folded, since find compares case-sensitively. An empty value still
// takes an entry of its own, which keeps the columns of one kind of row in step.
void FoldedColumn::appendFolded(const QString &folded)
{
    m_text += folded;
    m_text += Separator;
    m_starts.push_back(m_text.size());
}

// Reports the first hit in each value, in entry order. With "ab" and "b" stored, the starts are 0,
// 3 and 5; the needle "b" is found at 1, which is entry 0 at position 1, then at 3, which is entry
// 1 at position 0.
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
        // The first start beyond the hit belongs to the following value, so the hit lies in the
        // one before it. There is always such a start, because the last one equals the length of
        // the text.
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), at);
        const int entry = int(next - m_starts.begin()) - 1;
        hits.push_back(Hit { entry, at - m_starts[size_t(entry)] });
        // Going on at the next value skips further hits in this one, so an entry appears once at
        // most.
        from = *next;
    }
}

// Does what find does, but looks only into the values that candidates names, and keeps their
// order.
void FoldedColumn::findAmong(const QString &needle, const Hits &candidates, Hits &hits) const
{
    hits.clear();
    if (needle.isEmpty() || needle.contains(Separator))
        return;
    for (const Hit &candidate : candidates) {
        // The value is searched from its beginning, since the old position may not hold for the
        // longer needle: in "ab", the needle "b" hits at 1 but "ab" hits at 0.
        const int start = m_starts[size_t(candidate.entry)];
        const int length = m_starts[size_t(candidate.entry) + 1] - 1 - start;
        const int at = QStringView(m_text).mid(start, length).indexOf(needle);
        if (at >= 0)
            hits.push_back(Hit { candidate.entry, at });
    }
}

// Reads everything once; the columns are laid out by the first search. The own uid is taken here
// and kept for the life of the index.
SearchIndex::SearchIndex()
    : m_me(OrvEngine::CoreEngine::instance()->currentUid())
{
    readContacts();
    readSchoolChart();
}

// The change notices only take note of what changed. Nothing is read until a search calls
// applyChanges, so many notices between two searches cost one reading.
void SearchIndex::clustersChanged(const std::vector<OrvEngine::ClusterID> &clusters)
{
    for (const OrvEngine::ClusterID &id : clusters)
        m_changedClusters.insert(id);
}

void SearchIndex::usersChanged(const std::vector<quint64> &uids)
{
    for (quint64 uid : uids)
        m_changedUsers.insert(uid);
}

void SearchIndex::contactsChanged()
{
    m_contactsChanged = true;
}

void SearchIndex::schoolChartChanged()
{
    m_schoolChartChanged = true;
}

// Fills entry for a single chat, and is also used to refresh an entry that is already in the
// index. The kind is set to Ignored first, so a chat that is no longer friendly, or has no other
// member, drops out of the results at the early returns. entry.id must be set beforehand, as the
// record takes its cluster id from it.
void SearchIndex::readFriend(ClusterEntry &entry, const OrvEngine::ClusterInfo &cluster) const
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    entry.kind = ClusterEntry::Ignored;
    if (!cluster.isFriendly())
        return;
    const OrvEngine::ClusterMemberInfoPtr peer = cluster.targetMember(m_me);
    if (!peer)
        return;
    // Contact data is preferred, and the member data of the chat is used only when there is no
    // contact at all.
    const OrvEngine::UserInfoPtr user = contacts->userInfoByUid(peer->id());
    const QString telephone = user ? user->telephone() : peer->telephone();
    const bool hidden = OrvUtils::isAccountCancellation(telephone)
            || contacts->telephoneSearchBlocked(peer->id(), 1);
    const QString name = user ? user->nickname() : peer->nickname();
    const OrvEngine::ClusterUserConfigPtr &config = cluster.userConfig();
    const QString alias = config ? config->alias() : QString();
    entry.kind = ClusterEntry::Friend;
    entry.uid = peer->id();
    // A hidden number becomes an empty string, which no needle matches, and the record built from
    // it does not show the number either.
    entry.telephone = hidden ? QString() : telephoneNumber(telephone);
    entry.foldedName = foldCase(name);
    entry.foldedAlias = foldCase(alias);

    OrvSearchInfoData &record = entry.record;
    // Starts from a blank record, since a refreshed entry still holds the old one.
    record = OrvSearchInfoData();
    record.setCurrentNodeType(OrvSearchInfoData::FriendNode);
    record.setKeyValue(QVariant::fromValue(entry.uid));
    record.setSrcClusterID(entry.id.id);
    record.setSrcUserName(name);
    record.setSrcAliasName(alias);
    record.setSrcUserTelephone(entry.telephone);
    record.setCurrentDisplayName(alias.isEmpty() ? name : alias);
}

// Reads one class member. The alias is the nickname inside the class and wins over the user's own
// name, both in what is searched and in what is shown.
SearchIndex::MemberEntry SearchIndex::readMember(quint64 uid, const QString &nickname) const
{
    MemberEntry entry;
    entry.uid = uid;
    entry.alias = nickname;
    if (const OrvEngine::UserInfoPtr user
        = OrvEngine::ContactsEngine::instance()->userInfoByUid(uid))
        entry.userName = user->displayName().isEmpty() ? user->nickname() : user->displayName();
    // Needs userName to be settled first. userInfoRecord makes the same test for an empty alias to
    // tell which of the two names the position belongs to, so both must change together.
    entry.foldedShown = foldCase(nickname.isEmpty() ? entry.userName : nickname);
    return entry;
}

// Builds a member's record when it is first shown and keeps it in the entry, as classes can have
// many members that no search ever shows. The kept record copies the class's name and alias; it
// cannot go stale because reading a class or a member again replaces the whole entry and the
// record with it.
const OrvSearchInfoData &SearchIndex::memberRecord(const MemberEntry &member,
                                                   const ClusterEntry &owner) const
{
    if (!member.record) {
        OrvSearchInfoData record;
        record.setCurrentNodeType(OrvSearchInfoData::ClusterNode);
        record.setKeyValue(
                QVariant::fromValue(OrvEngine::ClusterMemberKey(member.uid, owner.id.id)));
        record.setSrcClusterID(owner.id.id);
        record.setSrcCourseName(owner.record.getSrcCourseName());
        record.setSrcCourseAliasName(owner.record.getSrcCourseAliasName());
        record.setSrcUserName(member.userName);
        record.setSrcAliasName(member.alias);
        record.setCurrentDisplayName(member.alias.isEmpty() ? member.userName : member.alias);
        member.record = record;
    }
    return *member.record;
}

// Turns a cluster into an index entry. Clusters that are not alive or of another type still give
// an entry with their id, so applyChanges recognises them later and does not read them again
// without need.
SearchIndex::ClusterEntry SearchIndex::readCluster(const OrvEngine::ClusterInfoPtr &cluster) const
{
    ClusterEntry entry;
    entry.id = cluster->id();
    if (!cluster->isAlive())
        return entry;
    if (entry.id.type == OrvEngine::ClusterTypeUser) {
        readFriend(entry, *cluster);
        return entry;
    }
    const bool isClass = entry.id.type == OrvEngine::ClusterTypeClass
            || entry.id.type == OrvEngine::ClusterTypeGroup;
    if (!isClass && entry.id.type != OrvEngine::ClusterTypeCourse)
        return entry;

    const OrvEngine::ClusterUserConfigPtr &config = cluster->userConfig();
    // The alias is taken for classes and groups only; a course is searched and shown by its name.
    const QString alias = isClass && config ? config->alias() : QString();
    entry.kind = isClass ? ClusterEntry::Class : ClusterEntry::Assistant;
    entry.foldedName = foldCase(cluster->name());
    entry.foldedAlias = foldCase(alias);
    OrvSearchInfoData &record = entry.record;
    record.setCurrentNodeType(isClass ? OrvSearchInfoData::ClusterNode
                                      : OrvSearchInfoData::AssistantNode);
    record.setKeyValue(QVariant::fromValue(entry.id.id));
    record.setSrcClusterID(entry.id.id);
    record.setSrcCourseName(cluster->name());
    record.setSrcCourseAliasName(alias);
    record.setCurrentDisplayName(alias.isEmpty() ? cluster->name() : alias);
    if (isClass) {
        entry.members.reserve(cluster->members().size());
        for (const OrvEngine::ClusterMemberInfoPtr &member : cluster->members()) {
            // Finding oneself in every class would bury what was asked for.
            if (member && member->isValid() && member->id() != m_me)
                entry.members.push_back(readMember(member->id(), member->nickname()));
        }
    }
    return entry;
}

// Entries keep the order of the engine's list, and that order carries through the columns to the
// results.
void SearchIndex::readContacts()
{
    m_clusters.clear();
    const OrvEngine::ClusterInfos clusters = OrvEngine::ContactsEngine::instance()->allClusters();
    m_clusters.reserve(clusters.size());
    for (const OrvEngine::ClusterInfoPtr &cluster : clusters) {
        if (cluster)
            m_clusters.push_back(readCluster(cluster));
    }
    m_laidOut = false;
}

// Reads the staff of every school, those directly at the top first and then department by
// department, depth first. The order of m_employees is the order of the results, and the entries
// of one school stand together.
void SearchIndex::readSchoolChart()
{
    m_employees.clear();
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
                // The map is made anew for each school, so a person who works at two schools gives
                // two results, while a second department in the same school only adds its name to
                // the first one.
                const auto known = seen.constFind(employee->uid);
                if (known != seen.constEnd()) {
                    OrvSearchInfoData &record = m_employees[*known].record;
                    QStringList departments = record.getSrcDepartmentNames();
                    if (!department.isEmpty() && !departments.contains(department)) {
                        departments.append(department);
                        record.setSrcDepartmentNames(departments);
                    }
                    continue;
                }
                const bool hidden = OrvUtils::isAccountCancellation(employee->telephone)
                        || contacts->telephoneSearchBlocked(employee->uid, 1);
                // The size before the push_back below is the index the new entry will have.
                seen.insert(employee->uid, m_employees.size());
                EmployeeEntry entry;
                entry.schoolId = schoolId;
                entry.telephone = hidden ? QString() : telephoneNumber(employee->telephone);
                entry.foldedName = foldCase(employee->name);
                OrvSearchInfoData &record = entry.record;
                record.setCurrentNodeType(OrvSearchInfoData::EmployeeNode);
                record.setKeyValue(QVariant::fromValue(employee->uid));
                record.setSrcEmployeeSid(schoolId);
                record.setSrcEmployeeUid(employee->uid);
                record.setSrcUserName(employee->name);
                record.setSrcUserTelephone(entry.telephone);
                if (!department.isEmpty())
                    record.setSrcDepartmentNames({ department });
                record.setCurrentDisplayName(employee->name);
                m_employees.push_back(std::move(entry));
            }
        };
        // The path from the top (0) down: a department met again on it
        // (a loop in the server's chart, or one without an id) is left out.
        std::vector<quint64> path { 0 };
        // A std::function, because the lambda has to call itself. Each call lists the children of
        // the last id on the path, so an id is pushed before walking down and popped afterwards.
        std::function<void()> walk = [&]() {
            SchoolChart::DepartmentInfos departments
                    = chart->getDepartmentInfos(schoolId, path.back());
            // Departments with the same sortNum stay in the chart's order.
            std::stable_sort(departments.begin(), departments.end(),
                             [](const SchoolChart::DepartmentInfoPtr &a,
                                const SchoolChart::DepartmentInfoPtr &b) {
                                 return a && b && a->sortNum < b->sortNum;
                             });
            for (const SchoolChart::DepartmentInfoPtr &department : departments) {
                if (!department)
                    continue;
                // With the path 0, 5, 9, a child 5 of 9 is skipped, otherwise the walk would never
                // end. Only the current path counts: a department under two different parents is
                // walked twice, and the map of known employees keeps its staff single.
                if (std::find(path.begin(), path.end(), department->id) != path.end()) {
                    qCWarning(lcSearchIndex) << "school" << schoolId << "department"
                                             << department->id << "is its own ancestor; left out";
                    continue;
                }
                addEmployees(department->id, department->name);
                path.push_back(department->id);
                walk();
                path.pop_back();
            }
        };
        addEmployees(0, QString());
        walk();
    }
    m_laidOut = false;
}

// Brings the index up to date before a search. The order matters: a full reading of the contacts
// comes first and makes the noted clusters and users needless, and users are refreshed after the
// cluster list has its final entries.
void SearchIndex::applyChanges()
{
    if (m_contactsChanged) {
        m_contactsChanged = false;
        m_changedClusters.clear();
        m_changedUsers.clear();
        readContacts();
    }
    if (!m_changedClusters.isEmpty()) {
        // Clusters keep their relative order in the engine; walking its
        // list by id alone puts new ones in their place and drops the
        // removed ones, and only the changed ones are read in depth.
        QHash<OrvEngine::ClusterID, size_t> known;
        known.reserve(int(m_clusters.size()));
        for (size_t i = 0; i < m_clusters.size(); ++i)
            known.insert(m_clusters[i].id, i);
        std::vector<ClusterEntry> clusters;
        const OrvEngine::ClusterInfos all = OrvEngine::ContactsEngine::instance()->allClusters();
        clusters.reserve(all.size());
        for (const OrvEngine::ClusterInfoPtr &cluster : all) {
            if (!cluster)
                continue;
            const auto it = known.constFind(cluster->id());
            // Unchanged entries are moved over together with their members and the member records
            // already built.
            if (it == known.constEnd() || m_changedClusters.contains(cluster->id()))
                clusters.push_back(readCluster(cluster));
            else
                clusters.push_back(std::move(m_clusters[*it]));
        }
        m_clusters = std::move(clusters);
        m_changedClusters.clear();
        m_laidOut = false;
    }
    if (!m_changedUsers.isEmpty()) {
        auto *contacts = OrvEngine::ContactsEngine::instance();
        // An Ignored entry needs no look here, as what makes a chat ignored comes from the cluster
        // and not from the user.
        for (ClusterEntry &entry : m_clusters) {
            if (entry.kind == ClusterEntry::Friend && m_changedUsers.contains(entry.uid)) {
                if (const OrvEngine::ClusterInfoPtr cluster = contacts->clusterInfoById(entry.id))
                    readFriend(entry, *cluster);
            } else if (entry.kind == ClusterEntry::Class) {
                for (MemberEntry &member : entry.members) {
                    // Only the user's own name can have changed, so the nickname in the class is
                    // passed on as it is; a new nickname arrives as a change of the cluster.
                    if (m_changedUsers.contains(member.uid))
                        member = readMember(member.uid, member.alias);
                }
            }
        }
        m_changedUsers.clear();
        m_laidOut = false;
    }
    if (m_schoolChartChanged) {
        m_schoolChartChanged = false;
        readSchoolChart();
    }
    if (!m_laidOut)
        layOut();
}

// Rebuilds all columns and row tables from the entries. Row r of a friend column belongs to
// m_friendRows[r], which is an index into m_clusters; classes and assistants work the same way.
// Each case must append once to every column of its kind, or the hits would point to the wrong
// entry.
void SearchIndex::layOut()
{
    m_laidOut = true;
    // The kept answer holds row numbers of the old layout, so it must go, and the next search
    // cannot narrow from it.
    m_last = Matches();
    m_friendRows.clear();
    m_classRows.clear();
    m_assistantRows.clear();
    m_memberRows.clear();
    for (FoldedColumn *column :
         { &m_friendName, &m_friendAlias, &m_friendTelephone, &m_className, &m_classAlias,
           &m_classNumber, &m_memberName, &m_assistantName, &m_employeeName, &m_employeeTelephone })
        column->clear();

    for (size_t i = 0; i < m_clusters.size(); ++i) {
        const ClusterEntry &entry = m_clusters[i];
        switch (entry.kind) {
        case ClusterEntry::Friend:
            m_friendRows.push_back(int(i));
            m_friendName.appendFolded(entry.foldedName);
            m_friendAlias.appendFolded(entry.foldedAlias);
            m_friendTelephone.appendFolded(entry.telephone);
            break;
        case ClusterEntry::Class: {
            const int row = int(m_classRows.size());
            m_classRows.push_back(int(i));
            m_className.appendFolded(entry.foldedName);
            m_classAlias.appendFolded(entry.foldedAlias);
            m_classNumber.appendFolded(QString::number(entry.id.id));
            for (size_t m = 0; m < entry.members.size(); ++m) {
                // Members are numbered through all classes: a class with two members followed by
                // one with a single member gives (0, 0), (0, 1), (1, 0). findUserInfo relies on
                // the class row never decreasing.
                m_memberRows.push_back(MemberRef { row, int(m) });
                m_memberName.appendFolded(entry.members[m].foldedShown);
            }
            break;
        }
        case ClusterEntry::Assistant:
            m_assistantRows.push_back(int(i));
            m_assistantName.appendFolded(entry.foldedName);
            break;
        case ClusterEntry::Ignored:
            break;
        }
    }
    // Employees need no row table, since their column entry is the index in m_employees itself.
    for (const EmployeeEntry &entry : m_employees) {
        m_employeeName.appendFolded(entry.foldedName);
        m_employeeTelephone.appendFolded(entry.telephone);
    }
}

// Returns the answer for text, searching only when the folded text differs from the last one. The
// reference is to m_last, which the callers complete with ordered results and records; it holds
// until the next call that searches or lays out anew.
SearchIndex::Matches &SearchIndex::matches(const QString &text)
{
    applyChanges();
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
                    { &m_className, &next.className, &m_last.className },
                    { &m_classAlias, &next.classAlias, &m_last.classAlias },
                    { &m_classNumber, &next.classNumber, &m_last.classNumber },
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
    // The new answer starts without ordered results or records, so those of the previous text
    // cannot be mistaken for its own.
    m_last = std::move(next);
    return m_last;
}

// A friend hit in several fields becomes one result, with a position for each field in the order
// name, alias, telephone and -1 where it did not match.
void SearchIndex::findFriends(Matches &m) const
{
    m.hasFriends = true;
    forEachEntry<3>({ &m.friendName, &m.friendAlias, &m.friendTelephone },
                    [&](int row, const std::array<int, 3> &at) {
                        m.friendResults.push_back(Result { row, { at[0], at[1], at[2] } });
                    });
}

// Merges the class hits with the member hits into one list in class order, and counts each class
// once. Say class 1 matches and classes 0, 1 and 2 each have a member hit: the list is member of
// 0, class 1, member of 1, member of 2, and the count is 3.
void SearchIndex::findUserInfo(Matches &m) const
{
    m.hasUserInfo = true;
    size_t nextMember = 0;
    int lastClass = -1;
    auto addMembersUpTo = [&](int classRow) {
        // Member rows go class by class, so their hits come in class order
        // too.
        for (; nextMember < m.member.size(); ++nextMember) {
            const FoldedColumn::Hit hit = m.member[nextMember];
            const int owner = m_memberRows[size_t(hit.entry)].classRow;
            if (owner > classRow)
                return;
            if (owner != lastClass) {
                lastClass = owner;
                ++m.clusterCount;
            }
            // Member rows are stored as negative numbers to tell them from class rows: member row
            // 0 becomes -1 and 4 becomes -5. userInfoRecord turns them back with the same formula.
            m.userInfoResults.push_back(Result { -1 - hit.entry, { hit.position, -1, -1 } });
        }
    };
    forEachEntry<3>({ &m.className, &m.classAlias, &m.classNumber },
                    [&](int row, const std::array<int, 3> &at) {
                        // Members of earlier classes come first. Setting lastClass before adding
                        // this class's own members keeps the class from being counted a second
                        // time.
                        addMembersUpTo(row - 1);
                        lastClass = row;
                        ++m.clusterCount;
                        m.userInfoResults.push_back(Result { row, { at[0], at[1], at[2] } });
                        addMembersUpTo(row);
                    });
    // Picks up the members in classes after the last one that matched itself, or all member hits
    // if no class did.
    addMembersUpTo(int(m_classRows.size()));
}
void SearchIndex::findEmployees(Matches &m) const
{
    m.hasEmployees = true;
    forEachEntry<2>({ &m.employeeName, &m.employeeTelephone },
                    [&](int entry, const std::array<int, 2> &at) {
                        const quint64 schoolId = m_employees[size_t(entry)].schoolId;
                        // Stores the index that the result gets two lines below, so the push_back
                        // must come after it.
                        m.employeesBySchool[schoolId].push_back(int(m.employeeResults.size()));
                        ++m.employeeCounts[schoolId];
                        m.employeeResults.push_back(Result { entry, { at[0], at[1], -1 } });
                    });
}

// Works on a copy, so the match ranges of one search do not stay in the index. A range ends just
// after the match: position 2 with length 3 is set as 2 to 5.
OrvSearchInfoData SearchIndex::friendRecord(const Result &result, int length) const
{
    OrvSearchInfoData record = m_clusters[size_t(m_friendRows[size_t(result.row)])].record;
    if (result.at[0] >= 0)
        record.setMatch(OrvSearchInfoData::SearchUserName, result.at[0], result.at[0] + length);
    if (result.at[1] >= 0)
        record.setMatch(OrvSearchInfoData::SearchAliasName, result.at[1], result.at[1] + length);
    if (result.at[2] >= 0)
        record.setMatch(OrvSearchInfoData::SearchTelephone, result.at[2], result.at[2] + length);
    return record;
}

OrvSearchInfoData SearchIndex::userInfoRecord(const Result &result, int length) const
{
    const int at = result.at[0];
    if (result.row < 0) {
        const MemberRef &ref = m_memberRows[size_t(-1 - result.row)];
        const ClusterEntry &owner = m_clusters[size_t(m_classRows[size_t(ref.classRow)])];
        const MemberEntry &entry = owner.members[size_t(ref.member)];
        // A copy again, as memberRecord returns the record kept in the entry.
        OrvSearchInfoData record = memberRecord(entry, owner);
        record.setMatch(entry.alias.isEmpty() ? OrvSearchInfoData::SearchMemberUserName
                                              : OrvSearchInfoData::SearchMemberAliasName,
                        at, at + length);
        return record;
    }
    OrvSearchInfoData record = m_clusters[size_t(m_classRows[size_t(result.row)])].record;
    if (at >= 0)
        record.setMatch(OrvSearchInfoData::SearchCourseName, at, at + length);
    if (result.at[1] >= 0)
        record.setMatch(OrvSearchInfoData::SearchClusterAliasName, result.at[1],
                        result.at[1] + length);
    if (result.at[2] >= 0)
        record.setMatch(OrvSearchInfoData::SearchClusterID, result.at[2], result.at[2] + length);
    return record;
}

OrvSearchInfoData SearchIndex::employeeRecord(const Result &result, int length) const
{
    OrvSearchInfoData record = m_employees[size_t(result.row)].record;
    if (result.at[0] >= 0)
        record.setMatch(OrvSearchInfoData::SearchEmployeeName, result.at[0], result.at[0] + length);
    if (result.at[1] >= 0)
        record.setMatch(OrvSearchInfoData::SearchTelephone, result.at[1], result.at[1] + length);
    return record;
}

namespace {

// The records of results[offset, offset + count), count -1 meaning all.
template<typename Make>
SearchIndex::Records slice(size_t size, int offset, int count, Make make)
{
    SearchIndex::Records records;
    // A negative offset counts as 0 and one at or past the end gives nothing. With 65 results,
    // offset 60 and count 30, the records 60 to 64 are returned.
    const size_t from = size_t(std::max(0, offset));
    if (from >= size)
        return records;
    const size_t to = count < 0 ? size : std::min(size, from + size_t(count));
    records.reserve(int(to - from));
    for (size_t i = from; i < to; ++i)
        records.append(make(i));
    return records;
}

} // namespace

SearchIndex::Records SearchIndex::assistants(const QString &text)
{
    const Matches &m = matches(text);
    return slice(m.assistant.size(), 0, -1, [&](size_t i) {
        const FoldedColumn::Hit &hit = m.assistant[i];
        OrvSearchInfoData record = m_clusters[size_t(m_assistantRows[size_t(hit.entry)])].record;
        record.setMatch(OrvSearchInfoData::SearchCourseName, hit.position,
                        hit.position + m.needle.size());
        return record;
    });
}

SearchIndex::Records SearchIndex::friends(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasFriends)
        findFriends(m);
    // The finished records are kept with the answer, so asking again for the same text only hands
    // out the vector.
    if (!m.hasFriendRecords) {
        m.hasFriendRecords = true;
        m.friendRecords = slice(m.friendResults.size(), 0, -1, [&](size_t i) {
            return friendRecord(m.friendResults[i], m.needle.size());
        });
    }
    return m.friendRecords;
}

// Builds records for the requested page only, while the order of all results is worked out once
// per text. Offsets count class and member records alike, so a page may begin in the middle of a
// class.
SearchIndex::Records SearchIndex::userInfo(const QString &text, int offset, int count)
{
    Matches &m = matches(text);
    if (!m.hasUserInfo)
        findUserInfo(m);
    return slice(m.userInfoResults.size(), offset, count,
                 [&](size_t i) { return userInfoRecord(m.userInfoResults[i], m.needle.size()); });
}

// Shares findUserInfo with the paged search, so the count and the pages agree, and builds no
// records.
int SearchIndex::clusterCount(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasUserInfo)
        findUserInfo(m);
    return m.clusterCount;
}

SearchIndex::Records SearchIndex::clusterNames(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasUserInfo)
        findUserInfo(m);
    if (!m.hasClusterNames) {
        m.hasClusterNames = true;
        for (const Result &result : m.userInfoResults) {
            // Results with a negative row are members and are left out.
            if (result.row >= 0)
                m.clusterNames.append(userInfoRecord(result, m.needle.size()));
        }
    }
    return m.clusterNames;
}

SearchIndex::Records SearchIndex::employees(const QString &text, int offset, int count)
{
    Matches &m = matches(text);
    if (!m.hasEmployees)
        findEmployees(m);
    // Only the request for everything is kept as finished records; a page is built afresh each
    // time from the kept results.
    if (offset <= 0 && count < 0) {
        if (!m.hasEmployeeRecords) {
            m.hasEmployeeRecords = true;
            m.employeeRecords = slice(m.employeeResults.size(), 0, -1, [&](size_t i) {
                return employeeRecord(m.employeeResults[i], m.needle.size());
            });
        }
        return m.employeeRecords;
    }
    return slice(m.employeeResults.size(), offset, count,
                 [&](size_t i) { return employeeRecord(m.employeeResults[i], m.needle.size()); });
}

SearchIndex::Records SearchIndex::employees(const QString &text, quint64 schoolId, int offset,
                                            int count)
{
    Matches &m = matches(text);
    if (!m.hasEmployees)
        findEmployees(m);
    // offset and count apply within this school: its list holds indexes into employeeResults, in
    // the same order as the search over all schools.
    const auto it = m.employeesBySchool.constFind(schoolId);
    if (it == m.employeesBySchool.constEnd())
        return Records();
    const std::vector<int> &ofSchool = *it;
    return slice(ofSchool.size(), offset, count, [&](size_t i) {
        return employeeRecord(m.employeeResults[size_t(ofSchool[i])], m.needle.size());
    });
}

// Schools without a match have no key in the map, rather than a count of 0.
QMap<quint64, int> SearchIndex::employeeCounts(const QString &text)
{
    Matches &m = matches(text);
    if (!m.hasEmployees)
        findEmployees(m);
    return m.employeeCounts;
}

} // namespace OrvSearch
