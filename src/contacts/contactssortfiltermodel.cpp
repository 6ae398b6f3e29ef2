#include "contacts/contactssortfiltermodel.h"

#include "contacts/contactssortfiltermodel_p.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "contacts/orvsearchnormaldata.h"

#include "coreengine.h"

#include "hub/textbyid.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

#include <algorithm>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// The search modes of the proxy's own search: friends, classes and staff.
constexpr int ProxySearchModes = OrvSearchNormalData::SearchModeFriend
        | OrvSearchNormalData::SearchModeCourse | OrvSearchNormalData::SearchModeEmployee;

bool countsDistinctPeople(int type)
{
    switch (type) {
    case Item::CompanyZoom:
    case Item::CompanyDeptZoom:
    case Item::SchoolZoom:
    case Item::SchoolDeptZoom:
        return true;
    default:
        return false;
    }
}

bool titledByName(int type)
{
    return countsDistinctPeople(type) || type == Item::SchoolClassZoom;
}

} // namespace

ContactsSortFilterModel::ContactsSortFilterModel(QAbstractItemModel *sourceModel, int filterMode,
                                                 QObject *parent)
    : KRecursiveFilterProxyModel(parent)
    , m_filterMode(filterMode)
    , m_records(std::make_unique<ContactsFilterDetail::SearchRecordIndex>())
    , m_pass(std::make_unique<ContactsFilterDetail::PassCache>())
{
    qRegisterMetaType<std::vector<QString>>("std::vector<QString>");

    // Connected before any view can connect: the base class's own slot on
    // modelReset has cleared its mappings by then, and ours must run
    // before a view asks for rows again.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { forgetAnswers(); });
    connect(this, &QAbstractItemModel::modelReset, this, &ContactsSortFilterModel::onOwnReset);
    const auto forgetLeafCounts = [this] { m_pass->leafCounts.clear(); };
    connect(this, &QAbstractItemModel::rowsInserted, this, forgetLeafCounts);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forgetLeafCounts);
    connect(this, &QAbstractItemModel::rowsMoved, this, forgetLeafCounts);
    connect(this, &QAbstractItemModel::layoutChanged, this, forgetLeafCounts);

    setSourceModel(sourceModel);
    m_myUid = OrvEngine::CoreEngine::instance()->currentUid();
    m_searchData = new OrvSearchNormalData(this);
    m_searchData->setSearchModeType(ProxySearchModes);
    m_records->rebuild(m_searchData->getRootNode());
}

ContactsSortFilterModel::~ContactsSortFilterModel()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_sourceConnections))
        disconnect(connection);
}

void ContactsSortFilterModel::setSourceModel(QAbstractItemModel *model)
{
    // Our slots go first: what the tree removes or rebuilds must be
    // forgotten before the base class tests rows again.
    for (const QMetaObject::Connection &connection : qAsConst(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    if (model)
        connectSource(model);
    m_treeModel = qobject_cast<ContactsTreeModel *>(model);
    m_matchCache.clear();
    forgetAnswers();
    m_pass->leafCounts.clear();
    KRecursiveFilterProxyModel::setSourceModel(model);
}

void ContactsSortFilterModel::connectSource(QAbstractItemModel *model)
{
    const auto forget = [this] { forgetAnswers(); };
    m_sourceConnections = {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                &ContactsSortFilterModel::onSourceAboutToBeReset),
        connect(model, &QAbstractItemModel::modelReset, this,
                &ContactsSortFilterModel::onSourceAboutToBeReset),
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &ContactsSortFilterModel::onSourceLayoutChanging),
        connect(model, &QAbstractItemModel::layoutChanged, this,
                &ContactsSortFilterModel::onSourceLayoutChanging),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &ContactsSortFilterModel::onSourceRowsAboutToBeRemoved),
        connect(model, &QAbstractItemModel::rowsRemoved, this, forget),
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, forget),
        connect(model, &QAbstractItemModel::rowsInserted, this, forget),
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, forget),
        connect(model, &QAbstractItemModel::rowsMoved, this, forget),
        connect(model, &QAbstractItemModel::dataChanged, this,
                &ContactsSortFilterModel::onSourceDataChanged),
    };
}

void ContactsSortFilterModel::onSourceAboutToBeReset()
{
    // The rows are about to be freed (or were just rebuilt): no entry may
    // outlive them.
    m_matchCache.clear();
    forgetAnswers();
    m_pass->leafCounts.clear();
}

void ContactsSortFilterModel::onSourceLayoutChanging()
{
    onSourceAboutToBeReset();
}

void ContactsSortFilterModel::onSourceRowsAboutToBeRemoved(const QModelIndex &parent, int first,
                                                           int last)
{
    forgetAnswers();
    if (!m_treeModel || m_matchCache.isEmpty())
        return;
    // Only the removed rows lose their matches: the base class tests just
    // the rows concerned again, so the others would lose their highlight
    // until the next keystroke.
    std::vector<const AbstractTreeItem *> pending;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_treeModel->index(row, 0, parent);
        if (index.isValid())
            pending.push_back(static_cast<const AbstractTreeItem *>(index.internalPointer()));
    }
    while (!pending.empty()) {
        const AbstractTreeItem *item = pending.back();
        pending.pop_back();
        m_matchCache.remove(static_cast<const Item *>(item));
        for (int row = 0; row < item->childCount(); ++row)
            pending.push_back(item->child(row));
    }
}

void ContactsSortFilterModel::onSourceDataChanged(const QModelIndex &topLeft,
                                                  const QModelIndex &bottomRight)
{
    if (!m_treeModel || !topLeft.isValid() || topLeft.parent() != bottomRight.parent()) {
        forgetAnswers();
        return;
    }
    // A changed row can change its own answer and those of the rows that
    // hold it; its subtree's answers stand.
    auto &accepted = m_pass->accepted;
    if (accepted.isEmpty())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        accepted.remove(topLeft.sibling(row, 0).internalPointer());
    for (QModelIndex parent = topLeft.parent(); parent.isValid(); parent = parent.parent())
        accepted.remove(parent.internalPointer());
}

void ContactsSortFilterModel::onOwnReset()
{
    forgetAnswers();
    m_pass->leafCounts.clear();
    if (m_syncBasePattern) {
        m_syncBasePattern = false;
        // The base class's mappings are empty at this point, so keeping its
        // filter text in step costs no second pass over the tree, and
        // nothing it would announce is of use inside our reset.
        const QSignalBlocker blocker(this);
        setFilterFixedString(m_filterString);
    }
}

void ContactsSortFilterModel::forgetAnswers() const
{
    m_pass->forgetAnswers();
}

ContactsTreeItem *ContactsSortFilterModel::itemOf(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !m_treeModel)
        return nullptr;
    const QModelIndex source = mapToSource(proxyIndex);
    if (!source.isValid() || source.model() != m_treeModel)
        return nullptr;
    return static_cast<Item *>(source.internalPointer());
}

ContactsTreeItem *ContactsSortFilterModel::sourceItem(int sourceRow,
                                                      const QModelIndex &sourceParent) const
{
    if (!m_treeModel)
        return nullptr;
    const QModelIndex index = m_treeModel->index(sourceRow, 0, sourceParent);
    return index.isValid() ? static_cast<Item *>(index.internalPointer()) : nullptr;
}

QVariant ContactsSortFilterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !mapToSource(index).isValid())
        return QVariant();
    switch (role) {
    case FilterStringRole:
        return m_filterString;
    case MatchTextRole:
        if (const FilterMatch *match = matchOf(index))
            return match->text;
        return QVariant();
    case MatchFieldRole:
        if (const FilterMatch *match = matchOf(index))
            return match->field;
        return QVariant();
    case LeafCountRole:
        return leafCount(index);
    case MatchPositionRole:
        if (const FilterMatch *match = matchOf(index))
            return match->position;
        return QVariant();
    case MatchPositionStringRole:
        if (const FilterMatch *match = matchOf(index))
            return match->positionString;
        return QVariant();
    case GroupPathRole:
        return groupPath(index);
    default:
        return KRecursiveFilterProxyModel::data(index, role);
    }
}

const ContactsSortFilterModel::FilterMatch *
ContactsSortFilterModel::matchOf(const QModelIndex &proxyIndex) const
{
    const Item *item = itemOf(proxyIndex);
    if (!item)
        return nullptr;
    const auto it = m_matchCache.constFind(item);
    return it == m_matchCache.constEnd() ? nullptr : &*it;
}

int ContactsSortFilterModel::leafCount(const QModelIndex &proxyIndex) const
{
    const Item *item = itemOf(proxyIndex);
    const int rows = rowCount(proxyIndex);
    if (rows == 0)
        return item && !Item::isZoomType(item->type()) ? 1 : 0;
    // Painting a group reads this for every visible group row; each
    // subtree is counted once until this proxy's rows change.
    if (item) {
        const auto cached = m_pass->leafCounts.constFind(item);
        if (cached != m_pass->leafCounts.constEnd())
            return *cached;
    }
    int count = 0;
    if (item && countsDistinctPeople(item->type())) {
        QSet<quint64> ids;
        collectLeafIds(proxyIndex, ids);
        count = ids.size();
    } else {
        for (int row = 0; row < rows; ++row)
            count += leafCount(index(row, 0, proxyIndex));
    }
    if (item)
        m_pass->leafCounts.insert(item, count);
    return count;
}

void ContactsSortFilterModel::collectLeafIds(const QModelIndex &proxyIndex,
                                             QSet<quint64> &ids) const
{
    const int rows = rowCount(proxyIndex);
    if (rows == 0) {
        const Item *item = itemOf(proxyIndex);
        if (item && !Item::isZoomType(item->type()))
            ids.insert(item->value().id);
        return;
    }
    for (int row = 0; row < rows; ++row)
        collectLeafIds(index(row, 0, proxyIndex), ids);
}

QVariant ContactsSortFilterModel::groupPath(const QModelIndex &proxyIndex) const
{
    std::vector<QString> path;
    for (QModelIndex at = proxyIndex; at.isValid(); at = at.parent()) {
        const Item *item = itemOf(at);
        if (!item || !Item::isZoomType(item->type()))
            continue;
        path.push_back(titledByName(item->type())
                               ? item->name()
                               : ContactsTreeModel::itemTypeToString(item->type()));
    }
    return QVariant::fromValue(path);
}

Qt::ItemFlags ContactsSortFilterModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return KRecursiveFilterProxyModel::flags(index);
    if (m_filterFrom != FromAllSelectable && rowCount(index) > 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

int ContactsSortFilterModel::groupRule(const ContactsTreeItem *item) const
{
    const int type = item->type();
    if ((m_filterMode & KeepNewFriendsGroup) && type == Item::NewFriendsZoom)
        return 1;
    if ((m_filterMode & KeepSchoolGroups)
        && (type == Item::SchoolZoom || type == Item::SchoolDeptZoom)) {
        // A school outside the filter goes even when it holds passing rows.
        const quint64 schoolId = type == Item::SchoolZoom ? item->value().id : item->schoolId();
        return m_schoolFilter.empty() || inSchoolFilter(schoolId) ? 1 : 0;
    }
    if ((m_filterMode & ShowClassMembers) && type == Item::SchoolClassZoom)
        return 1;
    if ((m_filterMode & LessonRoleRecentChatsOnly) && type == Item::RecentChatsZoom)
        return 1;
    if (m_filterMode & KeepMainGroups) {
        switch (type) {
        case Item::MyGroupsZoom:
        case Item::MyFriendsZoom:
        case Item::CompanyDeptZoom:
        case Item::CompanyZoom:
        case Item::RecentChatsZoom:
            return 1;
        default:
            break;
        }
    }
    return -1;
}

bool ContactsSortFilterModel::inSchoolFilter(quint64 schoolId) const
{
    return std::find(m_schoolFilter.begin(), m_schoolFilter.end(), schoolId)
            != m_schoolFilter.end();
}

bool ContactsSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    const QModelIndex index = source->index(sourceRow, 0, sourceParent);
    const Item *item = m_treeModel ? static_cast<const Item *>(index.internalPointer()) : nullptr;
    // Every ancestor's test walks this row again, and so does the base
    // class once the ancestor is shown: one answer per row and pass keeps
    // a refilter linear in the rows of the tree.
    if (item) {
        const auto known = m_pass->accepted.constFind(item);
        if (known != m_pass->accepted.constEnd())
            return *known;
    }

    bool accepted = acceptRow(sourceRow, sourceParent);
    if (!accepted) {
        // A group rule decides by itself, whatever the rows below hold.
        const int rule = item ? groupRule(item) : -1;
        if (rule >= 0) {
            accepted = rule == 1;
        } else {
            const int rows = source->rowCount(index);
            for (int row = 0; row < rows && !accepted; ++row)
                accepted = filterAcceptsRow(row, index);
        }
    }
    if (item)
        m_pass->accepted.insert(item, accepted);
    return accepted;
}

bool ContactsSortFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_filterFrom == FromItemOrder && m_treeModel && left.model() == m_treeModel
        && right.model() == m_treeModel) {
        const auto *a = static_cast<const Item *>(left.internalPointer());
        const auto *b = static_cast<const Item *>(right.internalPointer());
        if (a && b) {
            const bool groupsAndFriends
                    = (a->type() == Item::MyGroupsZoom && b->type() == Item::MyFriendsZoom)
                    || (a->type() == Item::MyFriendsZoom && b->type() == Item::MyGroupsZoom);
            if (groupsAndFriends)
                return a->type() < b->type();
            return !Item::compareItem(a, b);
        }
    }
    return KRecursiveFilterProxyModel::lessThan(left, right);
}

void ContactsSortFilterModel::setFilterString(const QString &text)
{
    // One reset instead of the base class's removals per group: an
    // expanded view takes those one at a time, which grows with the square
    // of the rows when a keystroke narrows a large tree.
    beginResetModel();
    m_matchCache.clear();
    m_filterString = text;
    // The records must exist before any row is tested again.
    m_searchData->setSearchUserData(text, false);
    m_records->rebuild(m_searchData->getRootNode());
    forgetAnswers();
    m_syncBasePattern = true;
    endResetModel();
}

void ContactsSortFilterModel::setFilterFieldType(int fieldType)
{
    m_fieldType = fieldType;
    forgetAnswers();
}

QString ContactsSortFilterModel::fieldTypeToString(FieldType type)
{
    switch (type) {
    case GroupName:
        return textById("ID_ContactsSortFilter_GroupName");
    case NickName:
        return textById("ID_ContactsSortFilter_NickName");
    case Telephone:
        return textById("ID_ContactsSortFilter_Telephone");
    case ClassID:
        return textById("ID_ContactsSortFilter_ClassID");
    case PublicCourseName:
        return textById("ID_ContactsSortFilter_PublicCourseName");
    case Include:
        return textById("ID_ContactsSortFilter_Include");
    default:
        return QString();
    }
}

void ContactsSortFilterModel::setFilterFrom(FilterFrom from)
{
    m_filterFrom = from;
}

void ContactsSortFilterModel::setCheckable(bool checkable)
{
    Q_UNUSED(checkable)
}

void ContactsSortFilterModel::setUidFilter(const std::vector<quint64> &uids)
{
    m_uidFilter = uids;
    m_searchData->setUidFilter(uids);
    if (m_fieldType & CourseMemberName)
        m_searchData->setSearchModeType(OrvSearchNormalData::SearchModeCustomMember);
}

void ContactsSortFilterModel::setCourseIdFilter(quint64 courseId)
{
    m_courseIdFilter = courseId;
    m_searchData->setCourseIdFilter(courseId);
}

void ContactsSortFilterModel::setFilterSchool(const std::vector<quint64> &schoolIds)
{
    m_schoolFilter = schoolIds;
    forgetAnswers();
    if (!m_treeModel)
        return;
    // Every proxy over the tree tests the school rows again; the rows under
    // a school keep their answers until they are tested for another reason.
    for (int row = 0; row < m_treeModel->rowCount(); ++row) {
        const QModelIndex school = m_treeModel->index(row, 0);
        const auto *item = static_cast<const Item *>(school.internalPointer());
        if (item && item->type() == Item::SchoolZoom)
            emit m_treeModel->dataChanged(school, school, { 0 });
    }
}

void ContactsSortFilterModel::clearFilterSchool()
{
    m_schoolFilter.clear();
    forgetAnswers();
}

bool ContactsSortFilterModel::hasSchoolZoom() const
{
    for (int row = 0; row < rowCount(); ++row) {
        const Item *item = itemOf(index(row, 0));
        if (item && item->type() == Item::SchoolZoom)
            return true;
    }
    return false;
}

void ContactsSortFilterModel::unsetFilterMode(int bits)
{
    beginResetModel();
    m_filterMode &= ~bits;
    endResetModel();
}

void ContactsSortFilterModel::filterLatestChats(int count)
{
    m_filterLatestChats = true;
    m_latestChatsCount = count;
    forgetAnswers();
}

void ContactsSortFilterModel::refreshUi()
{
    beginResetModel();
    endResetModel();
}

void ContactsSortFilterModel::updateSourceModel(const QModelIndex &index)
{
    if (QAbstractItemModel *source = sourceModel())
        source->setData(mapToSource(index), 0, ContactsTreeModel::RefreshRole);
}

bool ContactsSortFilterModel::isEmpty(const QModelIndex &index) const
{
    const int rows = rowCount(index);
    if (rows == 0) {
        const Item *item = itemOf(index);
        return !item || Item::isZoomType(item->type());
    }
    for (int row = 0; row < rows; ++row) {
        if (!isEmpty(this->index(row, 0, index)))
            return false;
    }
    return true;
}

bool ContactsSortFilterModel::isEmptyZoomItem(const QModelIndex &index) const
{
    return rowCount(index) == 0;
}

void ContactsSortFilterModel::enumChildHeight(const QModelIndex &index, QAbstractItemView *view,
                                              int &height) const
{
    if (!view)
        return;
    if (index.isValid())
        height += view->sizeHintForIndex(index).height();
    for (int row = 0; row < rowCount(index); ++row)
        enumChildHeight(this->index(row, 0, index), view, height);
}
