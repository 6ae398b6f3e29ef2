/*
 * Turns a search text into a tree of result nodes by querying the search engine and wrapping each
 * record kept in a node. The base class's setSearchUserData deletes the old tree, makes a new root
 * and calls callbackSearchFunction, which builds either the grouped tree or the flat lists,
 * depending on the mode. The grouped build leaves behind pointers to the class group, class rows
 * and school headers, along with counts of what has been fetched. updateClusterMember and
 * updateEmployeeMember use them to add later pages to that same tree.
 */
#include "contacts/orvsearchnormaldata.h"

#include "hub/textbyid.h"

#include "schoolchartmanager.h"
#include "searchdatabaseprocess.h"

#include <QRegularExpression>

using OrvEngine::OrvSearchInfoData;

// Every member is compiled here once, used or not.
template class OrvSearchNode<OrvSearchInfoData>;
template class OrvSearchDataBase<OrvSearchInfoData>;

namespace {

using Node = OrvSearchNormalData::Node;
using Records = QVector<OrvSearchInfoData>;

// Makes a node that has no engine record behind it, such as a header. The caller owns it until
// addNode hands it to a parent.
Node *newNode(OrvSearchInfoData::SearchNodeType type, const QString &displayName = QString())
{
    Node *node = new Node;
    OrvSearchInfoData &data = node->getDataReference();
    data.setCurrentNodeType(type);
    if (!displayName.isEmpty())
        data.setCurrentDisplayName(displayName);
    return node;
}

// A key that does not convert to a number reads as 0, so looking for id 0 also matches nodes
// without a key.
quint64 keyId(const OrvSearchInfoData &data)
{
    return data.getKeyValue().toULongLong();
}

} // namespace

OrvSearchNormalData::OrvSearchNormalData(QObject *parent)
    : QObject(parent)
{
    // A virtual call from a constructor reaches this class's initNodes, even when a derived class
    // overrides it.
    initNodes();
}

OrvSearchNormalData::~OrvSearchNormalData() = default;

void OrvSearchNormalData::setSearchModeType(int mode)
{
    m_searchMode = mode;
}

void OrvSearchNormalData::setCourseIdFilter(quint64 courseId)
{
    m_courseIdFilter = courseId;
}

void OrvSearchNormalData::setUidFilter(const std::vector<quint64> &uids)
{
    m_uidFilter.clear();
    m_uidFilter.reserve(int(uids.size()));
    for (quint64 uid : uids)
        m_uidFilter.append(uid);
}

void OrvSearchNormalData::initNodes()
{
    // An existing tree is kept. Otherwise the tree before the first search is the root, one
    // whole-network header and, because the text is empty, all three entries below it.
    if (m_pRoot)
        return;
    m_pRoot = newNode(OrvSearchInfoData::RootNode, QStringLiteral("RootNode"));
    Node *header
            = newNode(OrvSearchInfoData::WholeNetworkGroupNode, textById("ID_SearchWholeNetwork"));
    m_pRoot->addNode(header);
    processSearchWholeNetwork(QString(), header, 0);
}

void OrvSearchNormalData::callbackSearchFunction(const QString &text, Node *root, bool flag)
{
    Q_UNUSED(flag)
    // The tree these pointed into is gone.
    m_pClusterGroupNode = nullptr;
    // Done for the flat modes too: with no class group, updateClusterMember returns at once after
    // a flat search.
    m_schoolGroupNodes.clear();
    m_clusterRowNodes.clear();

    // SearchModeAll is 0 and cannot be tested as a bit, so it is compared first. Other modes
    // combine: 5 (4 + 1) lists the course members and then the friends under one root.
    if (m_searchMode == SearchModeAll) {
        processAllSearch(text, root);
        return;
    }
    if (m_searchMode & SearchModeCustomMember)
        processCustomMemberOnlySearch(text, root);
    if (m_searchMode & SearchModeFriend)
        processFirendOnlySearch(text, root);
    if (m_searchMode & SearchModeCourse)
        processCourseOnlySearch(text, root);
    if (m_searchMode & SearchModeEmployee)
        processEmployeeMemberOnlySearch(text, root);
}

void OrvSearchNormalData::processAllSearch(const QString &text, Node *root)
{
    m_friendTotalCount = 0;
    m_clusterTotalCount = 0;
    m_currentClusterMemberCount = 0;
    m_fetchedClusterRecordCount = 0;
    m_clusterRowNodes.clear();

    // An empty text skips every engine query and leaves just the whole-network header under the
    // root.
    if (!text.isEmpty()) {
        auto *engine = SearchDataBaseProcess::getInstance();
        OrvSearchInfoData &rootData = root->getDataReference();
        rootData.setCurrentNodeType(OrvSearchInfoData::RootNode);
        rootData.setCurrentDisplayName(QStringLiteral("RootNode"));

        Records assistants;
        engine->searchAssistantNameInfo(text, assistants);
        for (const OrvSearchInfoData &assistant : qAsConst(assistants)) {
            if (assistant.testSearchType(OrvSearchInfoData::SearchCourseName))
                root->addNode(new Node(assistant));
        }

        Node *friends = newNode(OrvSearchInfoData::FriendGroupNode, textById("ID_Friend"));
        Records friendRecords;
        m_friendTotalCount = engine->getFriendCount(text, friendRecords);
        for (const OrvSearchInfoData &record : qAsConst(friendRecords))
            friends->addNode(new Node(record));
        // The returned count decides, not the record list. The group is not yet attached to the
        // root, so deleting it here frees it and its children exactly once.
        if (m_friendTotalCount < 1)
            delete friends;
        else
            root->addNode(friends);

        // The group must exist before the records are placed, because placeClusterRecord appends
        // to this member. It is set back to null when nothing is found, which also turns off
        // paging.
        m_pClusterGroupNode = newNode(OrvSearchInfoData::ClusterGroupNode, textById("ID_Cluster"));
        m_clusterTotalCount = engine->getCluseterCount(text);
        if (m_clusterTotalCount <= 0) {
            delete m_pClusterGroupNode;
            m_pClusterGroupNode = nullptr;
        } else {
            Records page;
            engine->searchUserInfo(text, page);
            for (const OrvSearchInfoData &record : qAsConst(page))
                placeClusterRecord(record, true);
            root->addNode(m_pClusterGroupNode);
            // Rows and records are counted apart because several records can share one class row:
            // 5 records from 2 classes give 2 rows here, while the next page starts at record 5.
            m_currentClusterMemberCount = m_clusterRowNodes.size();
            m_fetchedClusterRecordCount = page.size();
        }

        processEmployeeSearch(text, root);
    }

    // For an empty text the flags do not matter, since processSearchWholeNetwork then adds every
    // entry.
    const int flags = testSearchWholeNetworkNode(text);
    Node *wholeNetwork
            = newNode(OrvSearchInfoData::WholeNetworkGroupNode, textById("ID_SearchWholeNetwork"));
    root->addNode(wholeNetwork);
    processSearchWholeNetwork(text, wholeNetwork, flags);
}

// Files a record under its class. If class 7 has a row already, the record becomes its child,
// whatever it matched on. If not, a match on the class itself becomes the row, and a match on a
// member gets a row made for it. The row map spans pages, so a later page adds to rows from
// earlier ones.
void OrvSearchNormalData::placeClusterRecord(const Record &record, bool aliasMakesRow)
{
    const quint64 classId = record.getSrcClusterID();
    if (Node *row = m_clusterRowNodes.value(classId)) {
        row->addNode(new Node(record));
        return;
    }
    const bool classMatched = record.testSearchType(OrvSearchInfoData::SearchCourseName)
            || record.testSearchType(OrvSearchInfoData::SearchClusterID)
            || (aliasMakesRow && record.testSearchType(OrvSearchInfoData::SearchClusterAliasName));
    if (classMatched) {
        Node *row = new Node(record);
        m_pClusterGroupNode->addNode(row);
        m_clusterRowNodes.insert(classId, row);
        return;
    }
    // The match was on a member, so the class has no record of its own. Its row is put together
    // from the class id and course names that the member's record carries.
    Node *row = newNode(OrvSearchInfoData::ClusterNode);
    OrvSearchInfoData &data = row->getDataReference();
    data.setKeyValue(QVariant::fromValue(classId));
    data.setSrcCourseName(record.getSrcCourseName());
    data.setSrcCourseAliasName(record.getSrcCourseAliasName());
    m_pClusterGroupNode->addNode(row);
    m_clusterRowNodes.insert(classId, row);
    row->addNode(new Node(record));
}

void OrvSearchNormalData::processEmployeeSearch(const QString &text, Node *root)
{
    auto *engine = SearchDataBaseProcess::getInstance();
    QMap<quint64, int> totals;
    engine->getEmployeeCount(text, totals);
    m_employeeTotalCount = totals;
    // Each school found starts at 0 and is counted up as its records are placed.
    for (auto it = totals.constBegin(); it != totals.constEnd(); ++it)
        m_currentEmployeeMemberCount.insert(it.key(), 0);
    m_schoolGroupNodes.clear();

    Records page;
    engine->searchEmployeeInfo(text, 0, page);
    for (const OrvSearchInfoData &record : qAsConst(page))
        placeEmployeeRecord(record, root, true);
}

// Adds the record below its school's header, which is created at the school's first record, so
// headers stand in the order the schools turn up. A school that is not found gets a header without
// a name. With count false the caller does the counting itself; doing both would count a page
// twice.
void OrvSearchNormalData::placeEmployeeRecord(const Record &record, Node *root, bool count)
{
    const quint64 schoolId = record.getSrcEmployeeSid();
    Node *header = m_schoolGroupNodes.value(schoolId);
    if (!header) {
        QString name;
        if (const auto school = SchoolChartManager::instance()->findSchoolInfo(schoolId))
            name = school->name;
        header = newNode(OrvSearchInfoData::SchoolGroupNode, name);
        header->getDataReference().setKeyValue(QVariant::fromValue(schoolId));
        root->addNode(header);
        m_schoolGroupNodes.insert(schoolId, header);
    }
    header->addNode(new Node(record));
    if (count)
        ++m_currentEmployeeMemberCount[schoolId];
}

// Digits are tested first because they match the second pattern as well. "12345" gives friend and
// class (3), "abc12" gives friend and open class (5), and a text with a space or other characters
// gives friend alone (1).
int OrvSearchNormalData::testSearchWholeNetworkNode(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral(R"(^\d+$)"));
    static const QRegularExpression lettersAndDigits(QStringLiteral(R"(^[A-Za-z0-9]+$)"));
    if (digits.match(text).hasMatch())
        return WholeNetworkFriend | WholeNetworkClass;
    if (lettersAndDigits.match(text).hasMatch())
        return WholeNetworkFriend | WholeNetworkOpenClass;
    return WholeNetworkFriend;
}

void OrvSearchNormalData::processSearchWholeNetwork(const QString &text, Node *header, int flags)
{
    const bool all = text.isEmpty();
    if (all || (flags & WholeNetworkFriend))
        header->addNode(newNode(OrvSearchInfoData::WholeNetworkFriendNode));
    if (all || (flags & WholeNetworkClass))
        header->addNode(newNode(OrvSearchInfoData::WholeNetworkClassNode));
    if (all || (flags & WholeNetworkOpenClass))
        header->addNode(newNode(OrvSearchInfoData::WholeNetworkOpenClassNode));
}

// Fetches from the first record not yet read and merges the page into the existing class rows. An
// empty page changes nothing.
void OrvSearchNormalData::updateClusterMember()
{
    if (!m_pClusterGroupNode)
        return;
    Records page;
    SearchDataBaseProcess::getInstance()->searchUserInfo(m_searchText, m_fetchedClusterRecordCount,
                                                         page);
    // A later page does not let a match on the class alias alone make a
    // row of its own.
    for (const OrvSearchInfoData &record : qAsConst(page))
        placeClusterRecord(record, false);
    m_currentClusterMemberCount = m_clusterRowNodes.size();
    // Advances by records, not rows, because the engine is asked to continue from a record
    // position.
    m_fetchedClusterRecordCount += page.size();
}

// Does nothing unless the school has a header in the current tree, so it has no effect on a school
// the last grouped search did not find.
void OrvSearchNormalData::updateEmployeeMember(quint64 schoolId)
{
    if (!findEmployeeNode(schoolId))
        return;
    if (!m_currentEmployeeMemberCount.contains(schoolId))
        m_currentEmployeeMemberCount.insert(schoolId, 0);
    Records page;
    SearchDataBaseProcess::getInstance()->searchEmployeeInfo(
            m_searchText, schoolId, m_currentEmployeeMemberCount.value(schoolId), page);
    for (const OrvSearchInfoData &record : qAsConst(page))
        placeEmployeeRecord(record, m_pRoot, false);
    // The whole page is added at once: with 20 fetched before and a page of 10, the next call
    // starts at 30.
    m_currentEmployeeMemberCount[schoolId] += page.size();
}

// The node type is checked along with the key, since another kind of node under the root may carry
// the same number.
OrvSearchNormalData::Node *OrvSearchNormalData::findEmployeeNode(quint64 schoolId)
{
    if (!m_pRoot)
        return nullptr;
    for (Node *child : m_pRoot->getChilds()) {
        const OrvSearchInfoData &data = child->getDataReference();
        if (data.getCurrentNodeType() == OrvSearchInfoData::SchoolGroupNode
            && keyId(data) == schoolId)
            return child;
    }
    return nullptr;
}

// Unlike the other flat searches, this one also updates the friend total.
void OrvSearchNormalData::processFirendOnlySearch(const QString &text, Node *root)
{
    Records records;
    m_friendTotalCount = SearchDataBaseProcess::getInstance()->getFriendCount(text, records);
    for (const OrvSearchInfoData &record : qAsConst(records))
        root->addNode(new Node(record));
}

void OrvSearchNormalData::processCourseOnlySearch(const QString &text, Node *root)
{
    Records records;
    SearchDataBaseProcess::getInstance()->searchClusterNameInfo(text, records);
    for (const OrvSearchInfoData &record : qAsConst(records))
        root->addNode(new Node(record));
}

// Uses the course and uid filters as they are set when the search runs.
void OrvSearchNormalData::processCustomMemberOnlySearch(const QString &text, Node *root)
{
    Records records;
    SearchDataBaseProcess::getInstance()->searchClusterMemberInfo(text, m_courseIdFilter,
                                                                  m_uidFilter, records);
    for (const OrvSearchInfoData &record : qAsConst(records))
        root->addNode(new Node(record));
}

void OrvSearchNormalData::processEmployeeMemberOnlySearch(const QString &text, Node *root)
{
    Records records;
    SearchDataBaseProcess::getInstance()->searchEmployeeInfo(text, records);
    for (const OrvSearchInfoData &record : qAsConst(records))
        root->addNode(new Node(record));
}

// The parent deletes child with its subtree, so the pointer must not be used afterwards.
void OrvSearchNormalData::removeNode(Node *parent, Node *child)
{
    if (parent)
        parent->removeNode(child);
}

// Looks at direct children only. A key may be a plain number or a ClusterMemberKey, whose class id
// sits in a field, so its type is checked before it is read. The returned nodes still belong to
// the tree.
QList<OrvSearchNormalData::Node *> OrvSearchNormalData::findChildByClusterID(Node *node,
                                                                             quint64 clusterId)
{
    QList<Node *> found;
    if (!node)
        return found;
    for (Node *child : node->getChilds()) {
        const QVariant key = child->getDataReference().getKeyValue();
        const quint64 id = key.userType() == qMetaTypeId<OrvEngine::ClusterMemberKey>()
                ? key.value<OrvEngine::ClusterMemberKey>().clusterId
                : key.toULongLong();
        if (id == clusterId)
            found.append(child);
    }
    return found;
}

// Returns the first direct child with this id and, unlike findChildByClusterID, reads keys as
// plain numbers only.
OrvSearchNormalData::Node *OrvSearchNormalData::findNodeByClusterID(Node *node, quint64 id)
{
    if (!node)
        return nullptr;
    for (Node *child : node->getChilds()) {
        if (keyId(child->getDataReference()) == id)
            return child;
    }
    return nullptr;
}
