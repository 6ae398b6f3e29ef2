#include "contacts/contactssortfiltermodel.h"

#include "contacts/contactssortfiltermodel_p.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "contacts/contactstreetouches_p.h"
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
    , m_matchCache(std::make_unique<ContactsFilterDetail::MatchTable<FilterMatch>>())
    , m_records(std::make_unique<ContactsFilterDetail::SearchRecordIndex>())
    , m_pass(std::make_unique<ContactsFilterDetail::PassCache>())
{
    qRegisterMetaType<std::vector<QString>>("std::vector<QString>");

    // Connected before any view can connect: the base class's own slot on
    // modelReset has cleared its mappings by then, and ours must run
    // before a view asks for rows again.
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
    m_matchCache->clear();
    forgetAnswers();
    forgetRowKeys();
    m_pass->leafCounts.clear();
    m_pass->clusterFacts.clear();
    KRecursiveFilterProxyModel::setSourceModel(model);
    // Maintainability note: KRecursiveFilterProxyModel re-tests every
    // changed row and the groups above it through its private slot, which
    // it reaches by name for every signal. A changed row whose answer stays
    // needs neither; onSourceDataChanged invokes that slot by name only
    // when rows come or go. Should the slot be renamed, the disconnect
    // fails and the base class keeps doing it all.
    m_handlesDataChanged = model && m_treeModel
            && disconnect(model, SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)), this,
                          SLOT(sourceDataChanged(QModelIndex, QModelIndex, QVector<int>)));
}

void ContactsSortFilterModel::connectSource(QAbstractItemModel *model)
{
    // Rows that come, go or move take the rows' keys with them.
    const auto forget = [this] {
        forgetAnswers();
        forgetRowKeys();
    };
    m_sourceConnections = {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                &ContactsSortFilterModel::onSourceAboutToBeReset),
        connect(model, &QAbstractItemModel::modelReset, this,
                &ContactsSortFilterModel::onSourceReset),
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
    m_pass->keptThroughReset = answersOutliveListedReset();
    if (!m_pass->keptThroughReset) {
        onSourceReset();
        return;
    }
    m_pass->groupCounts.held = groupCountsHold();
    ++m_pass->answersRevision;
    m_pass->leafCounts.clear();
}

bool ContactsSortFilterModel::answersOutliveListedReset() const
{
    if (!m_treeModel || !m_treeModel->resetTouches()
        || m_pass->revision != m_treeModel->structureRevision())
        return false;
    // A class found by its members' names reads those people's records,
    // which the change does not list.
    const int mode = m_filterMode;
    const bool searchesClasses = ((mode & ShowGroups) && (mode & SearchGroups))
            || (!(mode & ShowGroups) && (mode & ShowLessonRoleClasses)
                && (mode & SearchLessonRoleClasses));
    return !(searchesClasses && (m_fieldType & Include) && !m_filterString.isEmpty());
}

void ContactsSortFilterModel::forgetTouchedAnswers()
{
    const ContactsTreeTouches *touches = m_treeModel ? m_treeModel->resetTouches() : nullptr;
    if (!touches) {
        m_matchCache->clear();
        forgetAnswers();
        forgetRowKeys();
        m_pass->clusterFacts.clear();
        return;
    }
    ContactsFilterDetail::PassCache &pass = *m_pass;
    const quint64 revision = m_treeModel->structureRevision();
    // What was worked out for the tree before the change holds for every
    // row it did not touch.
    const bool kindsHeld = pass.kindsRevision == pass.revision;
    const bool keysHeld = pass.rowKeys.revision == pass.revision;
    for (const void *row : touches->touched()) {
        pass.leaves.forget(row);
        pass.groups.forget(row);
        pass.clusterFacts.forget(row);
        pass.groupCounts.forget(row);
        if (kindsHeld)
            pass.kindsBelow.forget(row);
        if (keysHeld)
            pass.rowKeys.forget(static_cast<const AbstractTreeItem *>(row));
        m_matchCache->remove(row);
    }
    if (pass.groupCounts.held) {
        // The touched rows' states may have changed with them, no other's.
        pass.groupCounts.states = Item::stateRevision();
        pass.groupCounts.structure = revision;
        pass.groupCounts.held = false;
    }
    if (kindsHeld)
        pass.kindsRevision = revision;
    if (keysHeld)
        pass.rowKeys.revision = revision;
    pass.revision = revision;
    forgetRecentChats();
}

void ContactsSortFilterModel::forgetRecentChats()
{
    // The latest chats are chosen as the group is scanned: its answer is
    // worked out again, and the count starts over.
    const int rows = m_treeModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_treeModel->index(row, 0);
        const auto *item = static_cast<const Item *>(index.internalPointer());
        if (item && item->type() == Item::RecentChatsZoom) {
            m_pass->groups.forget(item);
            m_pass->groupCounts.forget(item);
        }
    }
    m_pass->recentChats = nullptr;
    m_pass->recentChatsKnown = false;
    m_pass->latestChats = -1;
}

void ContactsSortFilterModel::onSourceReset()
{
    if (m_pass->keptThroughReset) {
        m_pass->keptThroughReset = false;
        forgetTouchedAnswers();
        return;
    }
    ++m_pass->answersRevision;
    ++m_pass->countsRevision;
    // The rows may be about to be freed (or were just rebuilt): no entry
    // may outlive them. The rows shown are tested again, and record their
    // matches anew.
    m_pass->leafCounts.clear();
    if (!answersOutliveReset()) {
        m_matchCache->clear();
        forgetAnswers();
        forgetRowKeys();
        // Whatever changed under a reset that neither repaints nor lists its
        // rows may have come with new records from the engines, announced
        // to the tree before they reach engineRevision.
        if (!m_treeModel || !m_treeModel->isRepaintReset())
            m_pass->clusterFacts.clear();
        return;
    }
    // The rows stay, and so do the matches of the rows whose answers are
    // kept: they are not tested again.
    // The tree resets after every check to repaint: then only the latest
    // chats may have changed under the answers kept.
    forgetRecentChats();
}

bool ContactsSortFilterModel::answersOutliveReset() const
{
    // Checked-only rows follow the check states, which the check
    // operations change before they repaint.
    return m_treeModel && m_treeModel->isRepaintReset() && !(m_filterMode & CheckedOnly)
            && m_pass->revision == m_treeModel->structureRevision();
}

void ContactsSortFilterModel::onSourceLayoutChanging()
{
    forgetRowKeys();
    m_matchCache->clear();
    m_pass->leafCounts.clear();
    forgetAnswers();
}

void ContactsSortFilterModel::onSourceRowsAboutToBeRemoved(const QModelIndex &parent, int first,
                                                           int last)
{
    forgetAnswers();
    if (!m_treeModel || m_matchCache->isEmpty())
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
        m_matchCache->remove(item);
        for (int row = 0; row < item->childCount(); ++row)
            pending.push_back(item->child(row));
    }
}

void ContactsSortFilterModel::onSourceDataChanged(const QModelIndex &topLeft,
                                                  const QModelIndex &bottomRight,
                                                  const QVector<int> &roles)
{
    ++m_pass->answersRevision;
    ++m_pass->countsRevision;
    bool answersStay = false;
    const QModelIndex parent = topLeft.parent();
    if (!m_treeModel || !topLeft.isValid() || topLeft.model() != m_treeModel
        || (topLeft != bottomRight && parent != bottomRight.parent())
        || m_pass->revision != m_treeModel->structureRevision()) {
        forgetAnswers();
        forgetRowKeys();
    } else {
        // The changed rows are tested again; a group's answer does not
        // change with its own data, only with the rows below it: bring the
        // groups above the changed rows up to date before the base class
        // asks them again.
        answersStay = true;
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const Item *item = sourceItem(row, parent);
            if (!item)
                continue;
            if (item->childCount() > 0) {
                // Its answer follows the rows below it, unless it is gone.
                answersStay = answersStay && m_pass->groups.find(item);
                continue;
            }
            // A row its key turned away was never remembered: its answer
            // before the change is known all the same.
            const ContactsFilterDetail::RowKey *key = rowKey(row, parent);
            const bool turned = key && turnedAway(*key);
            const bool *known = m_pass->leaves.find(item);
            const bool before = !turned && known && *known;
            answersStay = answersStay && (turned || known);
            m_pass->leaves.forget(item);
            m_pass->clusterFacts.forget(item);
            m_pass->rowKeys.update(parent.isValid() ? m_treeModel->itemFromIndex(parent)
                                                    : m_treeModel->root(),
                                   row, row);
            if (answersStay && filterAcceptsRow(row, parent) != before)
                answersStay = false;
        }
        answersStay = updateGroupAnswer(parent, topLeft.row(), bottomRight.row()) && answersStay;
    }
    if (!m_handlesDataChanged)
        return;
    if (answersStay) {
        forwardDataChanged(parent, topLeft, bottomRight, roles);
        return;
    }
    // Rows come or go: the base classes work out which.
    QMetaObject::invokeMethod(this, "sourceDataChanged", Qt::DirectConnection,
                              Q_ARG(QModelIndex, topLeft), Q_ARG(QModelIndex, bottomRight),
                              Q_ARG(QVector<int>, roles));
}

void ContactsSortFilterModel::forwardDataChanged(const QModelIndex &parent,
                                                 const QModelIndex &topLeft,
                                                 const QModelIndex &bottomRight,
                                                 const QVector<int> &roles)
{
    // What the base classes announce for rows that stay as they are: the
    // rows shown, then the topmost group above them that acceptRow does not
    // pass, which they ask about again.
    QModelIndex first;
    QModelIndex last;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex shown = mapFromSource(
                row == topLeft.row() ? topLeft : m_treeModel->index(row, 0, parent));
        if (!shown.isValid())
            continue;
        if (!first.isValid())
            first = shown;
        last = shown;
    }
    if (first.isValid())
        emit dataChanged(first, last, roles);
    if (!parent.isValid())
        return;
    const AbstractTreeItem *ascendant = m_treeModel->itemFromIndex(parent);
    for (const AbstractTreeItem *above = ascendant->parent(); above && above != m_treeModel->root();
         above = above->parent()) {
        if (acceptRow(ascendant->row(),
                      m_treeModel->indexFromItem(const_cast<AbstractTreeItem *>(above))))
            break;
        ascendant = above;
    }
    const QModelIndex shown
            = mapFromSource(m_treeModel->indexFromItem(const_cast<AbstractTreeItem *>(ascendant)));
    if (shown.isValid())
        emit dataChanged(shown, shown);
}

bool ContactsSortFilterModel::updateGroupAnswer(const QModelIndex &group, int first, int last)
{
    // The top-level rows have no group above them, and a group never asked
    // for has no rows depending on it.
    if (!group.isValid())
        return true;
    const void *key = group.internalPointer();
    const ContactsFilterDetail::GroupAnswer *known = m_pass->groups.find(key);
    if (!known) {
        // The chosen list may have passed over a group above unread, whose
        // answer would outlive the row now checked: the groups above are
        // asked again.
        if (m_filterMode & CheckedOnly) {
            for (QModelIndex above = group.parent(); above.isValid(); above = above.parent())
                m_pass->groups.forget(above.internalPointer());
        }
        return false;
    }
    if (!known->fromChildren)
        return true;
    ContactsFilterDetail::GroupAnswer answer = *known;
    const bool before = answer.accepted;
    for (int row = first; row <= last; ++row) {
        // Asking may grow the table: no pointer into it is kept across.
        if (filterAcceptsRow(row, group)) {
            if (!answer.accepted || row < answer.witness) {
                answer.accepted = true;
                answer.witness = row;
            }
        } else if (answer.accepted && answer.witness == row) {
            // The rows before the witness fail; look on after it.
            answer.accepted = false;
            answer.witness = -1;
            for (int next = row + 1, rows = m_treeModel->rowCount(group); next < rows; ++next) {
                if (filterAcceptsRow(next, group)) {
                    answer.accepted = true;
                    answer.witness = next;
                    break;
                }
            }
        }
    }
    m_pass->groups.insert(key, answer);
    if (answer.accepted == before)
        return true;
    updateGroupAnswer(group.parent(), group.row(), group.row());
    return false;
}

void ContactsSortFilterModel::onOwnReset()
{
    ++m_pass->answersRevision;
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

quint64 ContactsSortFilterModel::treeRevision() const
{
    return m_treeModel ? m_treeModel->structureRevision() : 0;
}

void ContactsSortFilterModel::forgetAnswers() const
{
    m_pass->forgetAnswers();
    m_pass->revision = treeRevision();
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
    // The row's item straight from its parent's: a refilter asks for every
    // row of the tree, and an index for each costs more than the answer.
    const AbstractTreeItem *parent = !sourceParent.isValid() ? m_treeModel->root()
            : sourceParent.model() == m_treeModel
            ? static_cast<const AbstractTreeItem *>(sourceParent.internalPointer())
            : nullptr;
    const int rows = parent ? parent->childCount() : 0;
    if (sourceRow < 0 || sourceRow >= rows)
        return nullptr;
    // Where keys turn most rows away, the rows ahead are seldom read.
    if (!keysTurnRowsAway())
        ContactsFilterDetail::prefetchRow(parent, sourceRow, rows);
    return static_cast<Item *>(parent->child(sourceRow));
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
    return m_matchCache->find(item);
}

int ContactsSortFilterModel::leafCount(const QModelIndex &proxyIndex) const
{
    const Item *item = itemOf(proxyIndex);
    const int rows = proxyRows(proxyIndex);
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
    const int rows = proxyRows(proxyIndex);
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
    // Views ask every row they lay out, twice: whether any row is shown
    // below it is all that is asked here, without counting them.
    if (m_filterFrom != FromAllSelectable && hasChildren(index))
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
    if (const ContactsFilterDetail::RowKey *key = rowKey(sourceRow, sourceParent)) {
        if (turnedAway(*key))
            return false;
    }
    const Item *item = sourceItem(sourceRow, sourceParent);
    // Every ancestor's test walks a group's rows again, and so does the
    // base class once the ancestor is shown: one answer per row and pass
    // keeps a refilter linear in the rows of the tree.
    const bool remembered = item && item->childCount() > 0;
    if (remembered) {
        if (const ContactsFilterDetail::GroupAnswer *known = m_pass->groups.find(item))
            return known->accepted;
    }
    const bool rememberedLeaf = item && !remembered && item->type() != Item::RecentChatItem;
    if (rememberedLeaf) {
        if (const bool *known = m_pass->leaves.find(item))
            return *known;
    }

    ContactsFilterDetail::GroupAnswer answer;
    answer.accepted = acceptRow(sourceRow, sourceParent);
    if (!answer.accepted) {
        // A group rule decides by itself, whatever the rows below hold.
        const int rule = item ? groupRule(item) : -1;
        if (rule >= 0) {
            answer.accepted = rule == 1;
        } else if (item && !remembered) {
            // No rows below to pass for it.
            answer.accepted = false;
        } else if (remembered && (m_filterMode & CheckedOnly) && !item->mayHoldChecked()
                   && !(ruleKinds() && (kindsBelow(item) & ruleKinds()))) {
            // No row below was ever checked, and no group below is kept by
            // a rule: the chosen list's answer, without reading the rows.
            // It follows the rows below once one of them is checked.
            answer.fromChildren = true;
            answer.accepted = false;
        } else if (remembered && !(kindsBelow(item) & passingKinds())) {
            // Nothing below can pass, nor be kept by a group rule: a class
            // group's members in a proxy that shows none, the recent chats
            // of a search popup.
            answer.accepted = false;
        } else {
            answer.fromChildren = true;
            const QModelIndex index = source->index(sourceRow, 0, sourceParent);
            const int rows = source->rowCount(index);
            for (int row = 0; row < rows; ++row) {
                if (filterAcceptsRow(row, index)) {
                    answer.accepted = true;
                    answer.witness = row;
                    break;
                }
            }
        }
    }
    if (remembered)
        m_pass->groups.insert(item, answer);
    else if (rememberedLeaf)
        m_pass->leaves.insert(item, answer.accepted);
    return answer.accepted;
}

quint32 ContactsSortFilterModel::kindsBelow(const ContactsTreeItem *group) const
{
    ContactsFilterDetail::PassCache &pass = *m_pass;
    const quint64 revision = treeRevision();
    if (pass.kindsRevision != revision) {
        pass.kindsBelow.clear();
        pass.kindsRevision = revision;
    }
    if (const quint32 *known = pass.kindsBelow.find(group))
        return *known;
    quint32 kinds = 0;
    for (int row = 0, rows = group->childCount(); row < rows; ++row) {
        ContactsFilterDetail::prefetchRow(group, row, rows);
        const auto *child = static_cast<const Item *>(group->child(row));
        kinds |= kindBit(child->type());
        if (child->childCount() > 0)
            kinds |= kindsBelow(child);
    }
    pass.kindsBelow.insert(group, kinds);
    return kinds;
}

quint32 ContactsSortFilterModel::kindBit(int type)
{
    return type > 0 && type < 32 ? quint32(1) << type : quint32(1);
}

quint32 ContactsSortFilterModel::kindBits(bool when, std::initializer_list<int> types)
{
    quint32 kinds = 0;
    if (when) {
        for (int type : types)
            kinds |= kindBit(type);
    }
    return kinds;
}

quint32 ContactsSortFilterModel::passingKinds() const
{
    // Every kind that acceptRow can pass under the filter bits, and every
    // group kind a group rule can keep.
    const int mode = m_filterMode;
    if (mode & CheckedOnly)
        return ~quint32(0);
    quint32 kinds = kindBit(0);
    const auto add = [&kinds](bool when, std::initializer_list<int> types) {
        kinds |= kindBits(when, types);
    };
    if (mode & LessonRoleRecentChatsOnly) {
        add(!(mode & ShowSingleUsers), { Item::RecentChatItem });
    } else {
        // A searched kind passes only rows the text was found in: with no
        // text, none (a search popup's tree before the first keystroke).
        const bool searching = !m_filterString.isEmpty();
        const auto shown = [mode, searching](int show, int search) {
            return (mode & show) && (searching || !(mode & search));
        };
        add(mode & ShowPublicCourseItemA, { Item::PublicCourseItemA });
        add(mode & ShowPublicCourseItemB, { Item::PublicCourseItemB });
        add(mode & ShowPublicCourseItemC, { Item::PublicCourseItemC });
        add(shown(ShowFriends, SearchFriends), { Item::FriendItem });
        add((mode & ShowGroups) ? shown(ShowGroups, SearchGroups)
                                : shown(ShowLessonRoleClasses, SearchLessonRoleClasses),
            { Item::ClusterItem });
        add((mode & ShowLessons) && (mode & SearchLessons) && searching, { Item::LessonItem });
        add(shown(ShowOrgMembers, SearchOrgMembers), { Item::CompanyEmployeeItem });
        add(shown(ShowSchoolEmployees, SearchSchoolEmployees), { Item::SchoolEmployeeItem });
        add(shown(ShowClassMembers, SearchClassMembers), { Item::ClassMemberItem });
        add(shown(ShowSingleUsers, SearchSingleUsers), { Item::SingleUserItem });
        add(m_filterLatestChats && !(mode & ShowSingleUsers), { Item::RecentChatItem });
    }
    return kinds | ruleKinds();
}

quint32 ContactsSortFilterModel::ruleKinds() const
{
    // Every group kind that groupRule can keep.
    const int mode = m_filterMode;
    quint32 kinds = 0;
    const auto add = [&kinds](bool when, std::initializer_list<int> types) {
        kinds |= kindBits(when, types);
    };
    add(mode & KeepNewFriendsGroup, { Item::NewFriendsZoom });
    add(mode & KeepSchoolGroups, { Item::SchoolZoom, Item::SchoolDeptZoom });
    add(mode & ShowClassMembers, { Item::SchoolClassZoom });
    add(mode & LessonRoleRecentChatsOnly, { Item::RecentChatsZoom });
    add(mode & KeepMainGroups,
        { Item::MyGroupsZoom, Item::MyFriendsZoom, Item::CompanyDeptZoom, Item::CompanyZoom,
          Item::RecentChatsZoom });
    return kinds;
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
    m_matchCache->clear();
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
    forgetAnswers();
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
    forgetAnswers();
    endResetModel();
}

void ContactsSortFilterModel::updateSourceModel(const QModelIndex &index)
{
    if (QAbstractItemModel *source = sourceModel())
        source->setData(mapToSource(index), 0, ContactsTreeModel::RefreshRole);
}

bool ContactsSortFilterModel::isEmpty(const QModelIndex &index) const
{
    const int rows = proxyRows(index);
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
    return proxyRows(index) == 0;
}

void ContactsSortFilterModel::enumChildHeight(const QModelIndex &index, QAbstractItemView *view,
                                              int &height, int enough) const
{
    if (!view)
        return;
    if (index.isValid())
        height += view->sizeHintForIndex(index).height();
    for (int row = 0, rows = proxyRows(index); row < rows && height < enough; ++row)
        enumChildHeight(this->index(row, 0, index), view, height, enough);
}
