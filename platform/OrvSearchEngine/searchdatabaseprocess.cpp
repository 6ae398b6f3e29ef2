/*
 * Answers text searches for assistants, friends, classes, class members and employees with records
 * or counts; records are appended to a list the caller passes in. Each lookup first hands a
 * description of the call to record(), then uses the scripted results stored under that text if
 * there are any. Otherwise it asks the search index, which is built at the first lookup that needs
 * it, is told of changes by signals from ContactsEngine and SchoolChartManager, and is dropped by
 * invalidate(). searchClusterMemberInfo is the exception: without a script it matches against
 * ContactsEngine directly.
 */
#include "searchdatabaseprocess.h"

#include "searchindex_p.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "schoolchartmanager.h"

#include <QSet>

#include <algorithm>

using OrvEngine::OrvSearchInfoData;

namespace {

// The quotation marks keep an empty text, or spaces at its ends, visible in the recorded call.
QString quotedText(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

SearchDataBaseProcess *SearchDataBaseProcess::getInstance()
{
    // Built at the first call, which is also when the signals are connected. Changes announced
    // earlier are not missed, as no index exists by then.
    static SearchDataBaseProcess process;
    return &process;
}

SearchDataBaseProcess::SearchDataBaseProcess()
{
    // Whatever the other engines announce is read again at the next search;
    // an index not built yet reads everything then anyway.
    auto *contacts = OrvEngine::ContactsEngine::instance();
    using Clusters = void (OrvEngine::ContactsEngine::*)(const std::vector<OrvEngine::ClusterID> &);
    // A signal can join this loop only if it has exactly the signature named by Clusters, since
    // all are held in one pointer type.
    for (Clusters changed : { &OrvEngine::ContactsEngine::signalAddCluster,
                              &OrvEngine::ContactsEngine::signalDelCluster,
                              &OrvEngine::ContactsEngine::updateClusterInfo,
                              &OrvEngine::ContactsEngine::updateClusterSetting,
                              &OrvEngine::ContactsEngine::updateClusterInformation }) {
        // With this as the context object Qt drops the connection when the object is destroyed, so
        // the captured pointer is not used afterwards.
        connect(contacts, changed, this, [this](const std::vector<OrvEngine::ClusterID> &ids) {
            if (m_index)
                m_index->clustersChanged(ids);
        });
    }
    using Members = void (OrvEngine::ContactsEngine::*)(const OrvEngine::ClusterID &,
                                                        const std::vector<quint64> &);
    for (Members changed : { &OrvEngine::ContactsEngine::updateClusterMemberNicknames,
                             &OrvEngine::ContactsEngine::addClusterMember,
                             &OrvEngine::ContactsEngine::deleteClusterMember,
                             &OrvEngine::ContactsEngine::updateClusterMemberInfo }) {
        // These signals carry a second argument, which Qt lets the handler leave out. A member
        // change thus reaches the index as a change of the whole cluster.
        connect(contacts, changed, this, [this](const OrvEngine::ClusterID &id) {
            if (m_index)
                m_index->clustersChanged({ id });
        });
    }
    connect(contacts, &OrvEngine::ContactsEngine::updateUserInfo, this,
            [this](const std::vector<quint64> &uids) {
                if (m_index)
                    m_index->usersChanged(uids);
            });
    connect(contacts, &OrvEngine::ContactsEngine::syncAllComplete, this, [this] {
        if (m_index)
            m_index->contactsChanged();
    });
    connect(SchoolChartManager::instance(), &SchoolChartManager::syncComplete, this, [this] {
        if (m_index)
            m_index->schoolChartChanged();
    });
}

SearchDataBaseProcess::~SearchDataBaseProcess() = default;

void SearchDataBaseProcess::invalidate()
{
    // Scripted results stay. A reference obtained from index() dangles after this, so none may be
    // kept across the call.
    m_index.reset();
}

void SearchDataBaseProcess::setPageSize(int size)
{
    // With a size of 0, page() would return nothing even for a list that has records.
    m_pageSize = std::max(1, size);
}

void SearchDataBaseProcess::setScriptedResults(const QString &text, const ScriptedResults &results)
{
    m_scripts.insert(text, results);
}

void SearchDataBaseProcess::clearScriptedResults()
{
    m_scripts.clear();
}

// Looks for exactly this text, without folding its case. The pointer leads into m_scripts, so it
// must not be kept once scripts are added or cleared; null sends the caller on to its normal
// lookup.
const SearchDataBaseProcess::ScriptedResults *
SearchDataBaseProcess::script(const QString &text) const
{
    const auto it = m_scripts.constFind(text);
    return it == m_scripts.constEnd() ? nullptr : &*it;
}

// Lookups come here only when they have no scripted results, so a scripted text never causes the
// index to be built.
OrvSearch::SearchIndex &SearchDataBaseProcess::index()
{
    if (!m_index)
        m_index = std::make_unique<OrvSearch::SearchIndex>();
    return *m_index;
}

// With a page size of 10 and 25 records, offset 20 gives the last 5 and offset 25 an empty list. A
// negative offset counts as 0.
SearchDataBaseProcess::Records SearchDataBaseProcess::page(const Records &all, int offset) const
{
    if (offset <= 0 && all.size() <= m_pageSize)
        return all;
    if (offset < 0)
        offset = 0;
    return offset >= all.size() ? Records() : all.mid(offset, m_pageSize);
}

namespace {

void append(SearchDataBaseProcess::Records &records, const SearchDataBaseProcess::Records &found)
{
    // What the caller's list already holds is kept, so several searches can collect into one list.
    // An empty list is assigned to instead, which lets the Qt container share its storage with
    // found.
    if (records.isEmpty())
        records = found;
    else
        records += found;
}

} // namespace

void SearchDataBaseProcess::searchAssistantNameInfo(const QString &text, Records &records)
{
    record(QStringLiteral("searchAssistantNameInfo(%1)").arg(quotedText(text)));
    if (const ScriptedResults *scripted = script(text))
        append(records, scripted->assistants);
    else
        append(records, index().assistants(text));
}

int SearchDataBaseProcess::getFriendCount(const QString &text, Records &records)
{
    record(QStringLiteral("getFriendCount(%1)").arg(quotedText(text)));
    if (const ScriptedResults *scripted = script(text)) {
        append(records, scripted->friends);
        // A scripted count of 0 or more wins over the list size, so the result can differ from the
        // number of records appended; a negative count means the size is used.
        return scripted->friendCount >= 0 ? scripted->friendCount : scripted->friends.size();
    }
    const Records found = index().friends(text);
    append(records, found);
    // Counts this search alone, not what records held before the call.
    return found.size();
}

int SearchDataBaseProcess::getCluseterCount(const QString &text)
{
    record(QStringLiteral("getCluseterCount(%1)").arg(quotedText(text)));
    if (const ScriptedResults *scripted = script(text)) {
        if (scripted->clusterCount >= 0)
            return scripted->clusterCount;
        // Without a scripted count, the distinct cluster ids among the user records are counted:
        // ids 7, 7 and 9 give 2.
        QSet<quint64> classes;
        for (const OrvSearchInfoData &found : scripted->userInfo)
            classes.insert(found.getSrcClusterID());
        return classes.size();
    }
    return index().clusterCount(text);
}

// Gives the same page as the overload below at offset 0, but is recorded without an offset.
void SearchDataBaseProcess::searchUserInfo(const QString &text, Records &records)
{
    record(QStringLiteral("searchUserInfo(%1)").arg(quotedText(text)));
    if (const ScriptedResults *scripted = script(text))
        append(records, page(scripted->userInfo, 0));
    else
        append(records, index().userInfo(text, 0, m_pageSize));
}

void SearchDataBaseProcess::searchUserInfo(const QString &text, int offset, Records &records)
{
    record(QStringLiteral("searchUserInfo(%1, %2)").arg(quotedText(text)).arg(offset));
    if (const ScriptedResults *scripted = script(text))
        append(records, page(scripted->userInfo, offset));
    else
        append(records, index().userInfo(text, offset, m_pageSize));
}

void SearchDataBaseProcess::getEmployeeCount(const QString &text, QMap<quint64, int> &counts)
{
    record(QStringLiteral("getEmployeeCount(%1)").arg(quotedText(text)));
    QMap<quint64, int> found;
    if (const ScriptedResults *scripted = script(text)) {
        found = scripted->employeeCounts;
        // An empty scripted map means the counts are made from the scripted employees, one for
        // each record under its school id.
        if (found.isEmpty()) {
            for (const OrvSearchInfoData &employee : scripted->employees)
                ++found[employee.getSrcEmployeeSid()];
        }
    } else {
        found = index().employeeCounts(text);
    }
    // Adds to what the caller's map holds: {5: 2} with {5: 3, 8: 1} found becomes {5: 5, 8: 1}.
    // Repeating a search with the same map therefore counts its employees twice.
    for (auto it = found.constBegin(); it != found.constEnd(); ++it)
        counts[it.key()] += it.value();
}

void SearchDataBaseProcess::searchEmployeeInfo(const QString &text, int offset, Records &records)
{
    record(QStringLiteral("searchEmployeeInfo(%1, %2)").arg(quotedText(text)).arg(offset));
    if (const ScriptedResults *scripted = script(text))
        append(records, page(scripted->employees, offset));
    else
        append(records, index().employees(text, offset, m_pageSize));
}

void SearchDataBaseProcess::searchEmployeeInfo(const QString &text, quint64 schoolId, int offset,
                                               Records &records)
{
    record(QStringLiteral("searchEmployeeInfo(%1, %2, %3)")
                   .arg(quotedText(text))
                   .arg(schoolId)
                   .arg(offset));
    if (const ScriptedResults *scripted = script(text)) {
        // Filtering comes before paging, so offset counts within the school: with employees of
        // schools 1, 2 and 1, school 1 at offset 1 gives the third record.
        Records ofSchool;
        for (const OrvSearchInfoData &employee : scripted->employees) {
            if (employee.getSrcEmployeeSid() == schoolId)
                ofSchool.append(employee);
        }
        append(records, page(ofSchool, offset));
        return;
    }
    append(records, index().employees(text, schoolId, offset, m_pageSize));
}

void SearchDataBaseProcess::searchEmployeeInfo(const QString &text, Records &records)
{
    record(QStringLiteral("searchEmployeeInfo(%1)").arg(quotedText(text)));
    const ScriptedResults *scripted = script(text);
    // The scripted list is appended whole, without page(), whatever the page size is.
    append(records, scripted ? scripted->employees : index().employees(text, 0, -1));
}

void SearchDataBaseProcess::searchClusterNameInfo(const QString &text, Records &records)
{
    record(QStringLiteral("searchClusterNameInfo(%1)").arg(quotedText(text)));
    const ScriptedResults *scripted = script(text);
    append(records, scripted ? scripted->clusterNames : index().clusterNames(text));
}

void SearchDataBaseProcess::searchClusterMemberInfo(const QString &text, quint64 courseId,
                                                    const QVector<quint64> &uids, Records &records)
{
    record(QStringLiteral("searchClusterMemberInfo(%1, %2, %3 users)")
                   .arg(quotedText(text))
                   .arg(courseId)
                   .arg(uids.size()));
    if (const ScriptedResults *scripted = script(text)) {
        // Scripted members are appended as they are; courseId and uids do not filter them.
        append(records, scripted->clusterMembers);
        return;
    }
    const QString needle = OrvSearch::foldCase(text);
    // indexOf finds an empty needle at position 0, so without this check an empty text would match
    // every wanted member.
    if (needle.isEmpty() || uids.isEmpty())
        return;
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const OrvEngine::ClusterInfoPtr cluster = contacts->clusterInfoById(
            OrvEngine::ClusterID(courseId, OrvEngine::ClusterTypeClass), false);
    if (!cluster)
        return;
    // The set makes the test for each member cheap and drops duplicate uids. Results follow the
    // order of members(), not that of uids.
    const QSet<quint64> wanted(uids.cbegin(), uids.cend());
    const OrvEngine::ClusterUserConfigPtr &config = cluster->userConfig();
    for (const OrvEngine::ClusterMemberInfoPtr &member : cluster->members()) {
        if (!member || !member->isValid() || !wanted.contains(member->id()))
            continue;
        // Stays empty when the person is not known; then only a nickname in the class can match.
        QString userName;
        if (const OrvEngine::UserInfoPtr user = contacts->userInfoByUid(member->id()))
            userName = user->displayName().isEmpty() ? user->nickname() : user->displayName();
        // Matched on the name the class shows: the member's own nickname
        // there, else the person's name.
        const bool byAlias = !member->nickname().isEmpty();
        const QString shown = byAlias ? member->nickname() : userName;
        const int at = OrvSearch::foldCase(shown).indexOf(needle);
        if (at < 0)
            continue;
        OrvSearchInfoData found;
        found.setCurrentNodeType(OrvSearchInfoData::ClusterNode);
        // The node type is the one for a class, so the key is what tells a member apart: with a
        // ClusterMemberKey, isKeyTypeUID() returns false.
        found.setKeyValue(QVariant::fromValue(OrvEngine::ClusterMemberKey(member->id(), courseId)));
        found.setSrcClusterID(courseId);
        found.setSrcCourseName(cluster->name());
        found.setSrcCourseAliasName(config ? config->alias() : QString());
        found.setSrcUserName(userName);
        found.setSrcAliasName(member->nickname());
        found.setCurrentDisplayName(shown);
        // Searching "nn" in "Anna" finds it at 1 and gives "1,3;". The positions are counted in
        // the folded text, so they fit the shown name only while foldCase keeps every character in
        // its place.
        const QString positions = QStringLiteral("%1,%2;").arg(at).arg(at + needle.size());
        if (byAlias) {
            // The bit and the position string must name the same field: member aliases use the
            // alias positions and member names the user-name positions, as in
            // OrvSearchInfoData::positionField.
            found.setSearchType(OrvSearchInfoData::SearchMemberAliasName);
            found.setSearchAliasNamePostionString(positions);
        } else {
            found.setSearchType(OrvSearchInfoData::SearchMemberUserName);
            found.setSearchUserNamePostionString(positions);
        }
        records.append(found);
    }
}
