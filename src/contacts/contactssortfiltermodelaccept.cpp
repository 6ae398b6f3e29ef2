// The row test of the contacts filter proxy: which contact rows pass, and
// where the search text was found in them.

#include "contacts/contactslogging_p.h"
#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactssortfiltermodel_p.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "contacts/orvsearchnormaldata.h"

#include "clustermemberkey.h"
#include "contactsengine.h"
#include "courseengine.h"
#include "orvutilstext.h"

using OrvEngine::ClusterID;
using OrvEngine::OrvSearchInfoData;
using Item = ContactsTreeItem;

namespace ContactsFilterDetail {

// Besides emptying the entries this sizes the bit table, so it has to run before seal() sets bits
// in it. Until the first call keyBits may hold no words, a state find() checks for.
void SearchRecordIndex::Block::clear()
{
    entries.clear();
    // One word holds 64 bits, so a table of 2^KeyBitsLog2 bits takes 2^(KeyBitsLog2 - 6) words; a
    // log of 12, for instance, would give 64 words. The assign also zeroes bits left from the
    // previous search.
    keyBits.assign(size_t(1) << (KeyBitsLog2 - 6), 0);
}

// Must follow the last entry added and precede the first find(): the binary search there needs the
// sorted order, and a key whose bit is not set is reported as absent without looking at the
// entries.
void SearchRecordIndex::Block::seal()
{
    // Stable: the records of one key keep the search's order.
    std::stable_sort(
            entries.begin(), entries.end(),
            [](const Range::Entry &a, const Range::Entry &b) { return a.first < b.first; });
    for (const Range::Entry &entry : entries) {
        // The upper part of the bit number picks the word and the low six bits the place in it:
        // bit 130 is bit 2 of word 2.
        const size_t bit = bitOf(entry.first);
        keyBits[bit >> 6] |= quint64(1) << (bit & 63);
    }
}

// Looks up the records of one key in two steps. A clear bit proves the key absent and costs one
// memory read; a set bit may have come from another key that maps to the same place, so the sorted
// entries still decide.
SearchRecordIndex::Range SearchRecordIndex::Block::find(quint64 key) const
{
    const size_t bit = bitOf(key);
    if (keyBits.empty() || !(keyBits[bit >> 6] & (quint64(1) << (bit & 63))))
        return Range(nullptr, nullptr);
    // The comparison reads just the key of a pair, so the null record in the probe is never looked
    // at.
    const auto range = std::equal_range(
            entries.begin(), entries.end(), Range::Entry(key, nullptr),
            [](const Range::Entry &a, const Range::Entry &b) { return a.first < b.first; });
    // If the set bit belonged to another key, both ends are equal and the range is empty. The
    // range points into entries and is void once the block is cleared or refilled.
    return Range(entries.data() + (range.first - entries.begin()),
                 entries.data() + (range.second - entries.begin()));
}

// Files the direct children of the search root under the ids the row tests ask for. The blocks
// keep the addresses of the records, not copies, so the index must be rebuilt or dropped before
// the search tree that owns them goes away. A null root leaves four empty blocks that can still be
// queried.
void SearchRecordIndex::rebuild(const OrvSearchNode<Record> *root)
{
    for (Block *block : { &m_friends, &m_clusters, &m_members, &m_employees })
        block->clear();
    if (root) {
        const QList<OrvSearchNode<Record> *> nodes = root->getChilds();
        for (const OrvSearchNode<Record> *node : nodes) {
            const Record &record = node->getDataReference();
            switch (record.getCurrentNodeType()) {
            // A friend is filed twice, so that testCourseMemberFilterByUid() can also find a
            // person through the friend record.
            case OrvSearchInfoData::FriendNode: {
                const quint64 uid = record.getKeyValue().toULongLong();
                m_friends.entries.emplace_back(uid, &record);
                m_members.entries.emplace_back(uid, &record);
                break;
            }
            case OrvSearchInfoData::ClusterNode:
                // Filed under the class for the group tests and again under the member's uid for
                // the single-user test.
                m_clusters.entries.emplace_back(record.getSrcClusterID(), &record);
                // A class's own record holds a plain id and so files under 0.
                m_members.entries.emplace_back(
                        record.getKeyValue().value<OrvEngine::ClusterMemberKey>().uid, &record);
                break;
            case OrvSearchInfoData::EmployeeNode:
                m_employees.entries.emplace_back(record.getSrcEmployeeUid(), &record);
                break;
            default:
                break;
            }
        }
    }
    // Sealing is done even when nothing was filed; find() then sees the zeroed bits and returns an
    // empty range.
    for (Block *block : { &m_friends, &m_clusters, &m_members, &m_employees })
        block->seal();
}

// Takes a snapshot of what turnedAway() needs from a row. The cast is unchecked, so the row must
// be a non-null ContactsTreeItem.
RowKey RowKeys::keyOf(const AbstractTreeItem *row)
{
    const auto *item = static_cast<const ContactsTreeItem *>(row);
    RowKey key;
    key.type = item->type();
    // Part of the snapshot because turnedAway() refuses childless rows only; a row that gains its
    // first child needs a new key.
    key.leaf = item->childCount() == 0;
    // The keys the record lookups of the row tests take.
    key.key = key.type == ContactsTreeItem::FriendItem ? item->uid() : item->value().id;
    return key;
}

// The keys are stored in child order, so a source row number is directly the index into the
// result. A null parent gives an empty list, which rowKey() treats as row out of range.
std::vector<RowKey> RowKeys::build(const AbstractTreeItem *parent)
{
    std::vector<RowKey> keys;
    if (!parent)
        return keys;
    const int rows = parent->childCount();
    keys.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        prefetchRow(parent, row, rows);
        keys.push_back(keyOf(parent->child(row)));
    }
    return keys;
}

// A counter that moves whenever the contacts engine signals a change to clusters, members or
// users. clusterFacts() compares it with the value it last saw; the number itself has no meaning
// beyond being equal or different.
quint64 engineRevision()
{
    static quint64 revision = 0;
    // The initializer of a function static runs once, so the signals are connected on the first
    // call only. Connecting on each call would make one signal bump the counter several times.
    static const bool connected = [] {
        auto *contacts = OrvEngine::ContactsEngine::instance();
        const auto bump = [] { ++revision; };
        using Engine = OrvEngine::ContactsEngine;
        QObject::connect(contacts, &Engine::signalAddCluster, bump);
        QObject::connect(contacts, &Engine::signalDelCluster, bump);
        QObject::connect(contacts, &Engine::updateClusterInfo, bump);
        QObject::connect(contacts, &Engine::updateClusterSetting, bump);
        QObject::connect(contacts, &Engine::updateClusterInformation, bump);
        QObject::connect(contacts, &Engine::updateClusterMemberNicknames, bump);
        QObject::connect(contacts, &Engine::addClusterMember, bump);
        QObject::connect(contacts, &Engine::deleteClusterMember, bump);
        QObject::connect(contacts, &Engine::updateClusterMemberInfo, bump);
        QObject::connect(contacts, &Engine::updateUserInfo, bump);
        QObject::connect(contacts, &Engine::syncAllComplete, bump);
        return true;
    }();
    Q_UNUSED(connected)
    return revision;
}

// Refreshes the keys of changed rows in place. It cannot follow inserted or removed rows, as the
// list keeps its length; those are handled by the structure revision that rowKey() compares. A
// parent without a list is skipped, since there is nothing stale to correct.
void RowKeys::update(const AbstractTreeItem *parent, int first, int last)
{
    const auto found = m_byParent.find(parent);
    if (found == m_byParent.end())
        return;
    std::vector<RowKey> &keys = found->second;
    // Both ends are clamped to the list: with five keys, a change of rows -1 to 10 refreshes rows
    // 0 to 4.
    for (int row = std::max(first, 0); row <= last && row < int(keys.size()); ++row)
        keys[size_t(row)] = keyOf(parent->child(row));
}

} // namespace ContactsFilterDetail

namespace {

// Case-insensitive search that also reports the place, or -1 on a miss. An empty filter would
// match at 0, which is why the callers refuse an empty search text before they get here.
bool contains(const QString &text, const QString &filter, int *position = nullptr)
{
    const int at = text.indexOf(filter, 0, Qt::CaseInsensitive);
    if (position)
        *position = at;
    return at != -1;
}

// The text has to be found at the very start: "800" occurs in "13800" at index 2, so that is a
// refusal.
bool beginsWith(const QString &text, const QString &filter)
{
    return text.indexOf(filter, 0, Qt::CaseInsensitive) == 0;
}

// My own member entry of a class teaches its lessons.
bool teachesIn(const OrvEngine::ClusterMemberInfo &member)
{
    return member.memberStatus() == 0
            && (member.lessonIdentity() == 3 || member.lessonIdentity() == 4);
}

} // namespace

// The full test of a row, with zoom rows refused before the filter mode is consulted. The row
// number travels on because acceptRecentChat() takes row 0 as the start of a new scan.
bool ContactsSortFilterModel::acceptRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const Item *item = sourceItem(sourceRow, sourceParent);
    if (!item || Item::isZoomType(item->type()))
        return false;
    return acceptItem(item, sourceRow);
}

// Fetches the cached key of a row, so that turnedAway() can judge it without reading the tree
// item. Null means that there is no key to judge by, not that the row is refused. The pointer
// leads into the cached list and must not be kept across a change of the tree or forgetRowKeys().
const ContactsFilterDetail::RowKey *
ContactsSortFilterModel::rowKey(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_treeModel || !keysTurnRowsAway())
        return nullptr;
    // An invalid parent index stands for the root. The internal pointer is cast only if the index
    // belongs to our tree model, because another model may store something else there.
    const AbstractTreeItem *parent = !sourceParent.isValid() ? m_treeModel->root()
            : sourceParent.model() == m_treeModel
            ? static_cast<const AbstractTreeItem *>(sourceParent.internalPointer())
            : nullptr;
    if (!parent)
        return nullptr;
    ContactsFilterDetail::RowKeys &keys = m_pass->rowKeys;
    const quint64 revision = m_treeModel->structureRevision();
    // The lists are found by parent address and indexed by row number. After a structural change
    // an address may belong to another item and rows may have shifted, so every list is dropped,
    // not just one.
    if (keys.revision != revision) {
        keys.clear();
        keys.revision = revision;
    }
    const std::vector<ContactsFilterDetail::RowKey> &rows = keys.of(parent);
    if (sourceRow < 0 || sourceRow >= int(rows.size()))
        return nullptr;
    return &rows[size_t(sourceRow)];
}

// True is a final refusal, while false merely means that the key cannot decide and acceptItem()
// has to. A change to the first tests of friends, groups or school employees there must be
// repeated here, or the two will disagree.
bool ContactsSortFilterModel::turnedAway(const ContactsFilterDetail::RowKey &row) const
{
    // The same answers as acceptItem's first tests of these kinds, which
    // need nothing of the row but its kind and key.
    if (!row.leaf)
        return false;
    const int mode = m_filterMode;
    switch (row.type) {
    case Item::FriendItem:
        if (!(mode & ShowFriends))
            return true;
        if (!(mode & SearchFriends))
            return false;
        // The telephone is matched against the user info and not through the records, so a missing
        // record proves nothing when that field is searched. A uid of 0 is likewise left to the
        // full test.
        return m_filterString.isEmpty()
                || (!(m_fieldType & Telephone) && row.key != 0
                    && m_records->friends(row.key).isEmpty());
    case Item::ClusterItem:
        // Without ShowGroups the row may still pass as a lesson-role class, which the key cannot
        // tell.
        if (!(mode & ShowGroups) || !(mode & SearchGroups))
            return false;
        // Class numbers and member names are compared with the engine's data, so a group without
        // records can still match on those fields.
        return m_filterString.isEmpty()
                || (!(m_fieldType & (ClassID | Include)) && m_records->clusters(row.key).isEmpty());
    case Item::SchoolEmployeeItem:
        if (!(mode & ShowSchoolEmployees))
            return true;
        if (!(mode & SearchSchoolEmployees))
            return false;
        // The name is the one field an employee can be found by; if it is not searched, no
        // employee can pass.
        return m_filterString.isEmpty() || !(m_fieldType & EmployeeName)
                || m_records->employees(row.key).isEmpty();
    default:
        return false;
    }
}

// Using keys in checked-only mode would give wrong answers: a checked friend passes there even
// with an empty search text, whereas its key would have it refused.
bool ContactsSortFilterModel::keysTurnRowsAway() const
{
    // Only a searched kind is turned away by its key; checked-only and
    // recent-chat proxies test their rows by state.
    const int mode = m_filterMode;
    return !(mode & (CheckedOnly | LessonRoleRecentChatsOnly))
            && (mode & (SearchFriends | SearchGroups | SearchSchoolEmployees));
}

// Const because the cache sits behind m_pass; pointers handed out by rowKey() are void afterwards.
void ContactsSortFilterModel::forgetRowKeys() const
{
    m_pass->rowKeys.clear();
}

// Answers the validity and friendliness questions of unsearched rows from a cache, one set of bits
// per row. The engine is asked once per row until the tree or the engine's data changes.
quint8 ContactsSortFilterModel::clusterFacts(const ContactsTreeItem *item) const
{
    ContactsFilterDetail::PassCache &pass = *m_pass;
    const quint64 structure = treeRevision();
    const quint64 engine = ContactsFilterDetail::engineRevision();
    // Both revisions are needed: a cluster can lose its validity without any row moving, and rows
    // can be replaced without the engine changing.
    if (pass.factsRevision != structure || pass.factsEngineRevision != engine) {
        // A freed row's address may have been taken by a new row.
        pass.clusterFacts.clear();
        pass.factsRevision = structure;
        pass.factsEngineRevision = engine;
    }
    // The lookup gives a pointer, so a stored 0 (cluster not found) differs from not stored yet,
    // and a failed engine lookup is not repeated for that row.
    if (const quint8 *known = pass.clusterFacts.find(item))
        return *known;
    quint8 facts = 0;
    if (const ClusterInfoPtr cluster
        = OrvEngine::ContactsEngine::instance()->clusterInfoById(item->value(), false)) {
        facts |= ContactsFilterDetail::ClusterKnown;
        if (cluster->isValid(m_myUid))
            facts |= ContactsFilterDetail::ClusterValidForMe;
        if (cluster->isFriendly())
            facts |= ContactsFilterDetail::ClusterFriendly;
    }
    pass.clusterFacts.insert(item, facts);
    return facts;
}

// Remembers where the search text was found in an accepted row. It returns true so that it can end
// a chain of && conditions and run only when the ones before it hold. Text comparisons fill
// position; matches from the search records pass 0 there and give their places in positionString.
bool ContactsSortFilterModel::record(const ContactsTreeItem *item, int field, int position,
                                     const QString &text, const QString &positionString) const
{
    m_matchCache->insert(item, FilterMatch { field, position, text, positionString });
    return true;
}

// Decides by mode first and by kind second. CheckedOnly overrides everything else. Most searchable
// kinds then follow one pattern: refused without their Show flag, accepted as they are without
// their Search flag, and with it refused on an empty text, otherwise matched and recorded.
bool ContactsSortFilterModel::acceptItem(const ContactsTreeItem *item, int sourceRow) const
{
    if (m_filterMode & CheckedOnly)
        return item->checkState() == Qt::Checked && !item->isReapet();
    const int type = item->type();
    if ((m_filterMode & LessonRoleRecentChatsOnly) && type != Item::RecentChatItem)
        return false;
    if ((m_filterMode & ShowSingleUsers) && type == Item::RecentChatItem)
        return false;

    const quint64 id = item->value().id;
    switch (type) {
    case Item::PublicCourseItemC:
        // Only the length of the search text counts here: the row passes with nine characters and
        // disappears with ten.
        return (m_filterMode & ShowPublicCourseItemC) && m_filterString.size() < 10;
    case Item::PublicCourseItemB:
        return m_filterMode & ShowPublicCourseItemB;
    case Item::PublicCourseItemA:
        return m_filterMode & ShowPublicCourseItemA;
    case Item::FriendItem:
        return acceptFriend(item);
    case Item::ClusterItem:
        return (m_filterMode & ShowGroups) ? acceptCluster(item) : acceptLessonRoleCluster(item);
    case Item::LessonItem: {
        // Lessons are search results only: unlike the kinds below, they are refused when their
        // Search flag is off.
        if (!(m_filterMode & ShowLessons) || !(m_filterMode & SearchLessons))
            return false;
        if (m_filterString.isEmpty() || !(m_fieldType & PublicCourseName))
            return false;
        const QString name = OrvEngine::CourseEngine::instance()->courseNameById(id);
        int at = -1;
        // The && order matters: contains() has to set the position before record() reads it.
        return contains(name, m_filterString, &at) && record(item, PublicCourseName, at, name);
    }
    case Item::CompanyEmployeeItem: {
        if (!(m_filterMode & ShowOrgMembers))
            return false;
        if ((m_filterMode & ExcludeSelf) && id == m_myUid)
            return false;
        if (!(m_filterMode & SearchOrgMembers))
            return true;
        if (m_filterString.isEmpty())
            return false;
        int at = -1;
        return (m_fieldType & OrgMemberName) && contains(item->name(), m_filterString, &at)
                && record(item, OrgMemberName, at, item->name());
    }
    case Item::SchoolEmployeeItem: {
        if (!(m_filterMode & ShowSchoolEmployees))
            return false;
        // An empty school filter means no restriction, not that no school is allowed.
        if (!m_schoolFilter.empty() && !inSchoolFilter(item->schoolId()))
            return false;
        if (!(m_filterMode & SearchSchoolEmployees))
            return true;
        if (m_filterString.isEmpty())
            return false;
        QString positions;
        return (m_fieldType & EmployeeName) && testEmployeeFilterByUid(id, item->name(), positions)
                && record(item, NickName, 0, item->name(), positions);
    }
    case Item::ClassMemberItem: {
        if (!(m_filterMode & ShowClassMembers))
            return false;
        if (!(m_filterMode & SearchClassMembers))
            return true;
        if (m_filterString.isEmpty())
            return false;
        int at = -1;
        return (m_fieldType & NickName) && contains(item->name(), m_filterString, &at)
                && record(item, NickName, at, item->name());
    }
    case Item::SingleUserItem: {
        if (!(m_filterMode & ShowSingleUsers))
            return false;
        if ((m_filterMode & ExcludeSelf) && id == m_myUid)
            return false;
        if (!(m_filterMode & SearchSingleUsers))
            return true;
        if (m_filterString.isEmpty())
            return false;
        QString positions;
        // Matched through the search records of the uid, whereas class members above are matched
        // on the row's own name.
        return (m_fieldType & CourseMemberName) && testCourseMemberFilterByUid(id, positions)
                && record(item, NickName, 0, item->name(), positions);
    }
    case Item::RecentChatItem:
        return acceptRecentChat(item, sourceRow);
    default:
        return false;
    }
}

// Without a search the cached cluster facts decide. In a search the cheap refusals come first,
// then the state of the cluster, then the name and last the telephone; the first field that
// matches is the one recorded.
bool ContactsSortFilterModel::acceptFriend(const ContactsTreeItem *item) const
{
    if (!(m_filterMode & ShowFriends))
        return false;
    if (m_filterMode & SearchFriends) {
        if (m_filterString.isEmpty())
            return false;
        // Without the telephone only a record of the friend can pass the
        // row, and the build keeps the friend's uid on it: most rows of a
        // large tree are answered here, without the engines.
        if (!(m_fieldType & Telephone) && item->uid() != 0
            && m_records->friends(item->uid()).isEmpty())
            return false;
    }
    if (!(m_filterMode & SearchFriends)) {
        // Every bit of the mask must be set; a row with just some of them is refused.
        constexpr quint8 passing = ContactsFilterDetail::ClusterValidFriendly;
        return (clusterFacts(item) & passing) == passing;
    }
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const ClusterInfoPtr cluster = contacts->clusterInfoById(item->value(), false);

    // The user config is required because its alias and visibility are read below.
    if (!cluster || !cluster->userConfig() || !cluster->isFriendly())
        return false;
    const OrvEngine::ClusterUserConfig &config = *cluster->userConfig();
    // A cluster that is not valid for me can still be found, but only if IncludeVisible is
    // searched and its config says visible.
    if (!cluster->isValid(m_myUid) && !((m_fieldType & IncludeVisible) && config.isVisible()))
        return false;
    const OrvEngine::UserInfoPtr user = contacts->userInfoByClusterId(item->value());
    if (!user)
        return false;

    if (m_fieldType & NickName) {
        const QString &alias = config.alias();
        QString positions;
        // With an alias set, the alias alone counts: a friend nicknamed Anna with the alias Boss
        // is not found by Ann. The recorded text follows the same choice, so the positions refer
        // to the name that was matched.
        if (testFriendFilterByUid(user->uid(), positions, !alias.isEmpty()))
            return record(item, NickName, 0, alias.isEmpty() ? user->nickname() : alias, positions);
    }
    if (m_fieldType & Telephone) {
        // A person who hid the number is not found by any part of it, even
        // though the name test above may have been tried.
        if (contacts->telephoneSearchBlocked(user->uid(), 1))
            return false;
        const QString &telephone = user->telephone();
        const QStringList parts = telephone.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        // If there is a dash, the second part is compared: "86-555123" is found by "555" but not
        // by "86". A number without a dash is compared whole.
        const QString number = parts.size() > 1 ? parts.at(1) : telephone;
        if (beginsWith(number, m_filterString)) {
            const QString display = OrvUtils::displayTelephone(telephone, false, false);
            // The recorded position is the character after the first blank of the display form: a
            // blank at index 3 gives 4. Without a blank it stays -1.
            int blank = display.indexOf(QLatin1Char(' '));
            if (blank != -1)
                ++blank;
            return record(item, Telephone, blank,
                          OrvUtils::displayTelephone(telephone, false, true));
        }
    }
    return false;
}

// Used for cluster rows when ShowGroups is off. The cluster must be a class valid for me in which
// my own member entry teaches; only then is the search text tried on the name, the number and the
// member names, in that order.
bool ContactsSortFilterModel::acceptLessonRoleCluster(const ContactsTreeItem *item) const
{
    if (!(m_filterMode & ShowLessonRoleClasses))
        return false;
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const ClusterInfoPtr cluster = contacts->clusterInfoById(item->value(), false);
    if (!cluster || !cluster->isValid(m_myUid) || cluster->id().type != OrvEngine::ClusterTypeClass)
        return false;
    // Held in a local so that the iterator found below and the later member loop work on the same
    // list.
    const OrvEngine::ClusterMemberInfos members = cluster->vaildMmembers();
    const auto mine = std::find_if(members.begin(), members.end(),
                                   [this](const OrvEngine::ClusterMemberInfoPtr &member) {
                                       return member && member->id() == m_myUid;
                                   });
    // The end test has to come first. The second dereference relies on the predicate above having
    // skipped null members.
    if (mine == members.end() || !teachesIn(**mine))
        return false;
    if (!(m_filterMode & SearchLessonRoleClasses))
        return true;
    if (m_filterString.isEmpty())
        return false;

    QString positions;
    if ((m_fieldType & GroupName) && testCourseFilterByClusterID(cluster->id().id, positions))
        return record(item, GroupName, 0, cluster->name(), positions);
    int at = -1;
    if (m_fieldType & ClassID) {
        const QString number = QString::number(cluster->id().id);
        // Any place in the number will do: "34" is found in 12345 at index 2, and that index is
        // recorded.
        if (contains(number, m_filterString, &at))
            return record(item, ClassID, at, number);
    }
    if (m_fieldType & Include) {
        for (const OrvEngine::ClusterMemberInfoPtr &member : members) {
            if (!member)
                continue;
            QString name = member->nickname();
            // A member without a nickname in the class is compared by the nickname of the user; if
            // that is unknown too, the name stays empty and cannot match the non-empty search
            // text.
            if (name.isEmpty()) {
                if (const OrvEngine::UserInfoPtr user
                    = contacts->userInfoByUid(member->id(), false))
                    name = user->nickname();
            }
            if (contains(name, m_filterString, &at))
                return record(item, Include, at, name);
        }
    }
    return false;
}

// Same shape as acceptFriend(): cached facts without a search, otherwise a refusal by missing
// records before the engine is asked. Name, number and members are tried in that order, so a group
// matching in several ways is recorded with the first.
bool ContactsSortFilterModel::acceptCluster(const ContactsTreeItem *item) const
{
    if (m_filterMode & SearchGroups) {
        if (m_filterString.isEmpty())
            return false;
        // Found only through its records unless its number or members are
        // searched too.
        if (!(m_fieldType & (ClassID | Include)) && m_records->clusters(item->value().id).isEmpty())
            return false;
    }
    // The bit test turns into the bool result; friendliness is not asked for here, unlike for
    // friends.
    if (!(m_filterMode & SearchGroups))
        return clusterFacts(item) & ContactsFilterDetail::ClusterValidForMe;
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const ClusterInfoPtr cluster = contacts->clusterInfoById(item->value(), false);

    if (!cluster || !cluster->userConfig())
        return false;
    if (!cluster->isValid(m_myUid)
        && !((m_fieldType & IncludeVisible) && cluster->userConfig()->isVisible()))
        return false;

    const quint64 id = cluster->id().id;
    QString positions;
    if ((m_fieldType & GroupName) && testCourseFilterByClusterID(id, positions))
        return record(item, GroupName, 0, cluster->name(), positions);
    if (m_fieldType & ClassID) {
        // Here the number must begin with the text; lesson-role classes are
        // found by any part of it.
        const QString number = QString::number(id);
        if (beginsWith(number, m_filterString))
            return record(item, ClassID, 0, number);
    }
    if (m_fieldType & Include) {
        for (const OrvEngine::ClusterMemberInfoPtr &member : cluster->vaildMmembers()) {
            if (!member)
                continue;
            // If neither the class nor the user info supplies a name, it stays empty, the member
            // is passed over and the loop goes on with the next one.
            QString name = member->nickname();
            if (name.isEmpty()) {
                if (const OrvEngine::UserInfoPtr user
                    = contacts->userInfoByUid(member->id(), false)) {
                    name = user->nickname();
                } else if (lcContacts().isInfoEnabled()) {
                    QMessageLogger("plugins/im/OrvCommon/ContactsSortFilterModel", __LINE__,
                                   Q_FUNC_INFO, lcContacts().categoryName())
                                    .info()
                            << "can not find user info:" << member->id();
                }
            }
            int at = -1;
            if (contains(name, m_filterString, &at))
                return record(item, Include, at, name);
        }
    }
    return false;
}

bool ContactsSortFilterModel::acceptRecentChat(const ContactsTreeItem *item, int sourceRow) const
{
    if (!(m_filterMode & LessonRoleRecentChatsOnly) && !m_filterLatestChats)
        return false;
    if (m_filterMode & LessonRoleRecentChatsOnly) {
        const ClusterInfoPtr cluster
                = OrvEngine::ContactsEngine::instance()->clusterInfoById(item->value(), false);
        if (!cluster || !cluster->isValid(m_myUid)
            || cluster->id().type != OrvEngine::ClusterTypeClass)
            return false;
        bool teaching = false;
        for (const OrvEngine::ClusterMemberInfoPtr &member : cluster->vaildMmembers()) {
            if (member && member->id() == m_myUid && teachesIn(*member)) {
                teaching = true;
                break;
            }
        }
        if (!teaching)
            return false;
        if (!(m_filterMode & SearchLessonRoleRecentChats))
            return true;
        if (m_filterString.isEmpty())
            return false;
        int at = -1;
        // The cluster's name itself is compared here, without the search records, so the position
        // is a plain index.
        return (m_fieldType & GroupName) && contains(cluster->name(), m_filterString, &at)
                && record(item, GroupName, at, cluster->name());
    }

    constexpr quint8 passing = ContactsFilterDetail::ClusterValidFriendly;
    if ((clusterFacts(item) & passing) != passing)
        return false;
    // Class chats follow the visibility of groups and are hidden when those are not shown.
    if (item->value().type == OrvEngine::ClusterTypeClass && !(m_filterMode & ShowGroups))
        return false;
    // A row marked earlier passes without looking at the limit, so it keeps its place even when
    // the limit has been reached.
    if (item->isLatestChat())
        return true;

    ContactsFilterDetail::PassCache &pass = *m_pass;
    // The flag is separate from the pointer so that a lookup that found no recent chats group is
    // remembered too. An invalid index carries a null pointer, and the rows are then refused.
    if (!pass.recentChatsKnown) {
        pass.recentChatsKnown = true;
        pass.recentChats = nullptr;
        if (m_treeModel) {
            const QModelIndex zoom = m_treeModel->indexByValue(
                    QModelIndex(), Item::RecentChatsZoom,
                    ClusterID(Item::RecentChatsZoom, OrvEngine::ClusterTypeContactsGroup));
            pass.recentChats = static_cast<const Item *>(zoom.internalPointer());
        }
    }
    if (!pass.recentChats)
        return false;
    // Counted again whenever a scan of the group starts (row 0), and kept
    // up to date by our own marks in between, so a scan costs one count
    // instead of one per row.
    if (sourceRow == 0 || pass.latestChats < 0) {
        int count = 0;
        for (const AbstractTreeItem *child : pass.recentChats->children()) {
            // A limit of -1 means no limit. Counting may stop at the limit, since a higher number
            // would not change the answer below.
            if (m_latestChatsCount != -1 && count >= m_latestChatsCount)
                break;
            if (static_cast<const Item *>(child)->isLatestChat())
                ++count;
        }
        pass.latestChats = count;
    }
    if (m_latestChatsCount != -1 && pass.latestChats >= m_latestChatsCount)
        return false;
    // The mark and the counter must move together. With a limit of 3 and two rows marked, the next
    // unmarked row is marked and makes it 3; a further unmarked one is refused, while the marked
    // ones still pass by the test above.
    const_cast<Item *>(item)->setLatestChat(true);
    ++pass.latestChats;
    return true;
}

// aliasUsed selects which kind of hit counts, user name or alias, and a hit of the other kind is
// ignored. Telephone hits are considered only if NickName is not searched. positionString is
// written only on success.
bool ContactsSortFilterModel::testFriendFilterByUid(quint64 uid, QString &positionString,
                                                    bool aliasUsed) const
{
    for (const OrvSearchInfoData *record : m_records->friends(uid)) {
        if (m_fieldType & NickName) {
            if (record->testSearchType(OrvSearchInfoData::SearchUserName) && !aliasUsed) {
                positionString = record->getSearchUserNamePostionString();
                return true;
            }
            if (record->testSearchType(OrvSearchInfoData::SearchAliasName) && aliasUsed) {
                positionString = record->getSearchAliasNamePostionString();
                return true;
            }
        } else if ((m_fieldType & Telephone)
                   && record->testSearchType(OrvSearchInfoData::SearchTelephone)) {
            positionString = record->getSearchTelephonePostionString();
            return true;
        }
    }
    return false;
}

bool ContactsSortFilterModel::testCourseFilterByClusterID(quint64 clusterId,
                                                          QString &positionString) const
{
    if (!(m_fieldType & GroupName))
        return false;
    // Checked before the engine is asked, so a class without hits costs no cluster lookup.
    const ContactsFilterDetail::SearchRecordIndex::Range records = m_records->clusters(clusterId);
    if (records.isEmpty())
        return false;
    // A class the user gave an alias is shown, and so found, by its alias.
    const ClusterInfoPtr cluster = OrvEngine::ContactsEngine::instance()->clusterInfoById(
            ClusterID(clusterId, OrvEngine::ClusterTypeClass), false);
    const bool aliased
            = cluster && cluster->userConfig() && !cluster->userConfig()->alias().isEmpty();
    for (const OrvSearchInfoData *record : records) {
        // For an aliased class a hit in the course name alone is not enough; the loop goes on to
        // the next record.
        if (aliased) {
            if (record->testSearchType(OrvSearchInfoData::SearchClusterAliasName)) {
                positionString = record->getSearchClusterAliasNamePostionString();
                return true;
            }
        } else if (record->testSearchType(OrvSearchInfoData::SearchCourseName)) {
            positionString = record->getSearchCourseNamePostionString();
            return true;
        }
    }
    return false;
}

// The members block mixes class records, filed by member uid, with friend records, so the node
// type decides which hits count. In a class record the member's alias is tried before the user
// name, and the matching source text must not be empty; for a friend only the alias counts. The
// first matching record supplies the positions.
bool ContactsSortFilterModel::testCourseMemberFilterByUid(quint64 uid,
                                                          QString &positionString) const
{
    for (const OrvSearchInfoData *record : m_records->members(uid)) {
        if (record->getCurrentNodeType() == OrvSearchInfoData::ClusterNode) {
            if (record->testSearchType(OrvSearchInfoData::SearchMemberAliasName)
                && !record->getSrcAliasName().isEmpty()) {
                positionString = record->getSearchAliasNamePostionString();
                return true;
            }
            if (record->testSearchType(OrvSearchInfoData::SearchMemberUserName)
                && !record->getSrcUserName().isEmpty()) {
                positionString = record->getSearchUserNamePostionString();
                return true;
            }
        } else if (record->testSearchType(OrvSearchInfoData::SearchAliasName)) {
            positionString = record->getSearchAliasNamePostionString();
            return true;
        }
    }
    return false;
}

// A uid can have several records, so the one used must also carry the name shown in the row;
// otherwise the positions would belong to another text. On false, positionString may still hold
// the value of a rejected record, so read it only after true.
bool ContactsSortFilterModel::testEmployeeFilterByUid(quint64 uid, const QString &name,
                                                      QString &positionString) const
{
    for (const OrvSearchInfoData *record : m_records->employees(uid)) {
        if (!record->testSearchType(OrvSearchInfoData::SearchEmployeeName))
            continue;
        positionString = record->getSearchEmployeePostion();
        if (!positionString.isEmpty() && record->getSrcUserName() == name)
            return true;
    }
    return false;
}
