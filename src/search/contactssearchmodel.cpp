/*
 * Presents a tree of search results as a flat, single-column list. layoutRows() turns the
 * top-level nodes, their children and the expand flags into m_rows, and index(), rowCount() and
 * data() answer from that list alone. A later change, be it a new search, an expanded group or
 * more loaded members, runs between beginResetModel() and endResetModel() and rebuilds m_rows
 * before the reset ends, because the rows hold raw pointers into the tree. Scrolling feeds
 * setCurrentChangedValue(), which loads further members once a computed threshold is reached.
 */
#include "search/contactssearchmodel.h"

#include "contacts/orvsearchnormaldata.h"

#include <algorithm>

using OrvEngine::OrvSearchInfoData;

namespace {

// A collapsed group shows this many of its children, then a "More" row.
constexpr int CollapsedChildCount = 3;

// For a school's group node this is the school ID, the key of m_schoolExpanded. A key that is not
// a number gives 0.
quint64 keyId(const OrvSearchInfoData &data)
{
    return data.getKeyValue().toULongLong();
}

} // namespace

ContactsSearchModel::ContactsSearchModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_searchData(new OrvSearchNormalData(this))
{
    m_searchData->setSearchModeType(OrvSearchNormalData::SearchModeAll);
    layoutRows();
}

ContactsSearchModel::~ContactsSearchModel() = default;

ContactsSearchModel::Node *ContactsSearchModel::root() const
{
    return m_searchData->getRootNode();
}

// Views read the old rows, and the nodes behind them, until the reset
// begins; the tree is replaced only after that.
void ContactsSearchModel::search(const QString &text)
{
    beginResetModel();
    m_searchData->setSearchUserData(text, false);
    m_friendTotalCount = m_searchData->getFrineTotalCount();
    m_clusterTotalCount = m_searchData->getClusterTotalCount();
    m_loadedClusterCount = m_searchData->getCurrentClusterMemberCount();
    m_employeeTotalCount = m_searchData->getEmployeeTotalCount();
    m_loadedEmployeeCount = m_searchData->getCurrentEmployeeMemberCount();
    // Schools seen for the first time start collapsed, while known ones keep their state from
    // earlier searches, as do the friend and class flags. The entry must exist, since
    // setEmployeeClickedExpandVisible() ignores a school without one.
    for (auto it = m_employeeTotalCount.constBegin(); it != m_employeeTotalCount.constEnd(); ++it) {
        if (!m_schoolExpanded.contains(it.key()))
            m_schoolExpanded.insert(it.key(), false);
    }
    layoutRows();
    endResetModel();
}

bool ContactsSearchModel::isSearchResultEmpty() const
{
    const Node *top = root();
    return !top || top->getChildCount() == 0;
}

bool ContactsSearchModel::hasAssistantNode() const
{
    const Node *top = root();
    if (!top)
        return false;
    // Held in a local so that both iterators come from the same list.
    const QList<Node *> children = top->getChilds();
    return std::any_of(children.cbegin(), children.cend(), [](const Node *node) {
        const auto type = node->getDataReference().getCurrentNodeType();
        return type == OrvSearchInfoData::AssistantNode
                || type == OrvSearchInfoData::AssistantGroupNode;
    });
}

// The whole model is reset because the "More" row goes as the hidden children come: with 8
// friends, 5 rows (header, 3 friends, "More") become 9.
void ContactsSearchModel::setFriendClickedExpandVisible(bool visible)
{
    beginResetModel();
    m_friendExpanded = visible;
    layoutRows();
    endResetModel();
}

void ContactsSearchModel::setCourseClickedExpandVisible(bool visible)
{
    beginResetModel();
    m_courseExpanded = visible;
    layoutRows();
    endResetModel();
}

void ContactsSearchModel::setEmployeeClickedExpandVisible(quint64 schoolId, bool visible)
{
    const auto it = m_schoolExpanded.find(schoolId);
    // An unknown school returns before the reset, so views keep their indexes and selection.
    if (it == m_schoolExpanded.end())
        return;
    beginResetModel();
    *it = visible;
    layoutRows();
    endResetModel();
}

// Applies to the schools known so far; one that a later search adds still starts collapsed.
void ContactsSearchModel::setEmployeeClickedExpandVisible(bool visible)
{
    beginResetModel();
    for (bool &expanded : m_schoolExpanded)
        expanded = visible;
    layoutRows();
    endResetModel();
}

bool ContactsSearchModel::setCurrentChangedValueEmployee(float value)
{
    quint64 schoolId = 0;
    bool found = false;
    for (auto it = m_employeeTotalCount.constBegin(); it != m_employeeTotalCount.constEnd(); ++it) {
        // A school without an entry counts as 0 loaded.
        const int loaded = m_loadedEmployeeCount[it.key()];
        if (loaded < it.value() && m_schoolExpanded[it.key()]) {
            schoolId = it.key();
            found = true;
            // Only the first expanded school with staff left to load is considered; if its
            // threshold is not reached, no other school is tried in this call.
            break;
        }
    }
    if (!found || calcCurrentValueEmployee(schoolId) > value)
        return false;

    beginResetModel();
    m_searchData->updateEmployeeMember(schoolId);
    // Read back after the update, as this count decides whether the school still has staff to
    // load.
    m_loadedEmployeeCount = m_searchData->getCurrentEmployeeMemberCount();
    layoutRows();
    endResetModel();
    return true;
}

// Loads at most one batch per call, staff before classes, and returns whether it loaded anything.
// The value is compared with a percentage from threshold(); classes are loaded only while their
// group is expanded.
bool ContactsSearchModel::setCurrentChangedValue(float value)
{
    if (setCurrentChangedValueEmployee(value))
        return true;
    if (m_loadedClusterCount >= m_clusterTotalCount || !m_courseExpanded
        || calcCurrentValue() > value)
        return false;

    beginResetModel();
    m_searchData->updateClusterMember();
    m_loadedClusterCount = m_searchData->getCurrentClusterMemberCount();
    layoutRows();
    endResetModel();
    return true;
}

float ContactsSearchModel::calcCurrentValue() const
{
    return threshold(false, 0);
}

float ContactsSearchModel::calcCurrentValueEmployee(quint64 schoolId) const
{
    return threshold(true, schoolId);
}

// Counts the children of every top-level node, shown or not, plus the
// friend and class headers; the threshold is the share of them that comes
// before the end of the classes (or of one school's staff), less 5 points.
float ContactsSearchModel::threshold(bool bySchool, quint64 schoolId) const
{
    const Node *top = root();
    if (!top)
        return 100.0f;
    // With 8 friends, 30 classes, both headers, 35 staff in one school and 5 whole-network rows,
    // all is 80. For the classes before is 40, giving 50 - 5 = 45; for the school it is 75, giving
    // 88.75.
    int before = 0;
    int all = 0;
    bool schoolPassed = false;
    for (const Node *node : top->getChilds()) {
        const OrvSearchInfoData &data = node->getDataReference();
        const auto type = data.getCurrentNodeType();
        const int children = node->getChildCount();
        if (type == OrvSearchInfoData::SchoolGroupNode) {
            // Schools add up until the wanted one, itself included; those after it count only in
            // all.
            if (bySchool && !schoolPassed) {
                before += children;
                schoolPassed = keyId(data) == schoolId;
            }
        } else if (type != OrvSearchInfoData::WholeNetworkGroupNode) {
            before += children;
        }
        if ((type == OrvSearchInfoData::FriendGroupNode && m_friendTotalCount != 0)
            || (type == OrvSearchInfoData::ClusterGroupNode && m_clusterTotalCount != 0)) {
            ++before;
            ++all;
        }
        all += children;
    }
    // Avoids dividing by zero. Real results never exceed 95, since before is at most all, so 100
    // lies above them.
    if (all == 0)
        return 100.0f;
    return float(std::max(0.0, before * 1.0 / all * 100 - 5));
}

bool ContactsSearchModel::isCollapsed(const Node *node) const
{
    const OrvSearchInfoData &data = node->getDataReference();
    switch (data.getCurrentNodeType()) {
    case OrvSearchInfoData::FriendGroupNode:
        return !m_friendExpanded;
    case OrvSearchInfoData::ClusterGroupNode:
        return !m_courseExpanded;
    case OrvSearchInfoData::SchoolGroupNode:
        // value() is used because it does not insert an entry, and a school without one counts as
        // collapsed.
        return !m_schoolExpanded.value(keyId(data), false);
    default:
        return false;
    }
}

void ContactsSearchModel::layoutRows()
{
    // Cleared before the root is checked, so no pointer to an old node stays behind when there is
    // no tree.
    m_rows.clear();
    const Node *top = root();
    if (!top)
        return;
    for (Node *node : top->getChilds()) {
        m_rows.append({ node, NodeRow, 0 });
        const QList<Node *> children = node->getChilds();
        // A group of exactly three is shown in full without a "More" row; with four, three are
        // shown and the row is added.
        const bool shortened = isCollapsed(node) && children.size() > CollapsedChildCount;
        const int shown = shortened ? CollapsedChildCount : children.size();
        for (int i = 0; i < shown; ++i)
            m_rows.append({ children.at(i), NodeRow, 0 });
        if (!shortened)
            continue;
        const OrvSearchInfoData &data = node->getDataReference();
        switch (data.getCurrentNodeType()) {
        case OrvSearchInfoData::FriendGroupNode:
            m_rows.append({ nullptr, FriendMoreRow, 0 });
            break;
        case OrvSearchInfoData::ClusterGroupNode:
            m_rows.append({ nullptr, CourseMoreRow, 0 });
            break;
        // Only friend, class and school groups can be collapsed, so this is a school. Its ID is
        // stored because the row has no node to read it from.
        default:
            m_rows.append({ nullptr, EmployeeMoreRow, keyId(data) });
            break;
        }
    }
}

QModelIndex ContactsSearchModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent))
        return QModelIndex();
    // The index carries the node pointer, which is null for a "More" row, and is valid only until
    // the next reset.
    return createIndex(row, column, m_rows.at(row).node);
}

QModelIndex ContactsSearchModel::parent(const QModelIndex &index) const
{
    Q_UNUSED(index)
    return QModelIndex();
}

int ContactsSearchModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children of their own, so a view finds a plain list.
    return parent.isValid() ? 0 : m_rows.size();
}

int ContactsSearchModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

// A row's kind comes from the layout of the last reset, so a "More" row is
// known as such whether or not a view has asked for its index.
QVariant ContactsSearchModel::data(const QModelIndex &index, int role) const
{
    // The row check catches an index kept from before a reset that left fewer rows.
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case SearchMoreTypeRole:
        switch (row.kind) {
        case FriendMoreRow:
            return QStringLiteral("FriendMore");
        case CourseMoreRow:
            return QStringLiteral("CourseMore");
        case EmployeeMoreRow:
            return QStringLiteral("EmployeeMore");
        case NodeRow:
            break;
        }
        return QVariant();
    case SearchMoreSchoolIdRole:
        // Stored as quint64, so the delegate's toULongLong() gets the full ID back.
        return row.kind == EmployeeMoreRow ? QVariant::fromValue(row.schoolId) : QVariant();
    default:
        return QVariant();
    }
}
