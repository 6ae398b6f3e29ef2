// Checking, enabling and counting through the contacts filter proxy. The
// walks visit the rows this proxy shows and change the shared tree items
// behind them; the tree's reset afterwards repaints every view.

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactssortfiltermodel_p.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include "contactsengine.h"

#include <iterator>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

bool isContact(const Item *item)
{
    return !Item::isZoomType(item->type());
}

} // namespace

void ContactsSortFilterModel::check(const QModelIndex &index, int &limit)
{
    SeenSet seen;
    enumCheck(index, limit, seen);
    enumRepeat(QModelIndex(), index, seen, Qt::Checked);
    updateSourceModel(QModelIndex());
}

bool ContactsSortFilterModel::enumCheck(const QModelIndex &index, int &limit, SeenSet &seen)
{
    Item *item = itemOf(index);
    const int rows = proxyRows(index);
    if (rows > 0) {
        if (item && item->isEnable() && item->checkState() != Qt::Checked)
            item->setCheckState(Qt::Checked);
        for (int row = 0; row < rows; ++row) {
            if (!enumCheck(this->index(row, 0, index), limit, seen))
                return false;
        }
        return true;
    }
    if (!item || !item->isEnable() || item->checkState() == Qt::Checked)
        return true;
    item->setCheckState(Qt::Checked);
    if (!isContact(item))
        return true;
    const int seenBefore = seen.size();
    seen.insert(item->value());
    if (seen.size() == seenBefore)
        item->setIsRepeat(true);
    // Duplicates use the allowance too; a limit that started at 0 or below
    // never comes back to 0, so it never stops the walk.
    --limit;
    return limit != 0;
}

void ContactsSortFilterModel::uncheck(const QModelIndex &index)
{
    SeenSet seen;
    enumUncheck(index, seen);
    enumRepeat(QModelIndex(), index, seen, Qt::Unchecked);
    updateSourceModel(QModelIndex());
}

void ContactsSortFilterModel::enumUncheck(const QModelIndex &index, SeenSet &seen)
{
    if (Item *item = itemOf(index)) {
        if (item->isEnable() && item->checkState() == Qt::Checked) {
            item->setCheckState(Qt::Unchecked);
            item->setIsRepeat(false);
            if (isContact(item))
                seen.insert(item->value());
        }
    }
    for (int row = 0, rows = proxyRows(index); row < rows; ++row)
        enumUncheck(this->index(row, 0, index), seen);
}

void ContactsSortFilterModel::enumRepeat(const QModelIndex &current, const QModelIndex &excluded,
                                         const SeenSet &seen, int state)
{
    if (current == excluded || seen.empty())
        return;
    if (!current.isValid() && m_treeModel) {
        repeatOutside(excluded, seen, state);
        return;
    }
    Item *item = itemOf(current);
    if (item && item->isEnable() && isContact(item) && seen.contains(item->value())) {
        item->setIsRepeat(state == Qt::Checked);
        if (item->checkState() != Qt::CheckState(state))
            item->setCheckState(Qt::CheckState(state));
    }
    for (int row = 0, rows = proxyRows(current); row < rows; ++row) {
        const QModelIndex child = index(row, 0, current);
        if (child != excluded)
            enumRepeat(child, excluded, seen, state);
    }
}

// The walk over the whole proxy from its root, done from the other end: the
// tree finds the rows of the contacts just checked or unchecked, and each
// counts when this proxy shows it outside the excluded subtree. Same rows,
// but a check no longer costs a pass over every row of the tree, and
// checking a list of contacts no longer costs one such pass per contact.
void ContactsSortFilterModel::repeatOutside(const QModelIndex &excluded, const SeenSet &seen,
                                            int state)
{
    const std::vector<ClusterID> values(seen.begin(), seen.end());
    // Each row is marked on its own: any order will do.
    std::vector<ContactsTreeItem *> rows;
    m_treeModel->rowsWithValues(values, rows);
    const AbstractTreeItem *excludedItem = itemOf(excluded);
    for (Item *item : rows) {
        const QModelIndex row = m_treeModel->indexFromItem(item);
        if (!item->isEnable() || !isContact(item))
            continue;
        bool inside = false;
        for (const AbstractTreeItem *at = item; at && !inside; at = at->parent())
            inside = at == excludedItem;
        if (inside || !mapFromSource(row).isValid())
            continue;
        item->setIsRepeat(state == Qt::Checked);
        if (item->checkState() != Qt::CheckState(state))
            item->setCheckState(Qt::CheckState(state));
    }
}

void ContactsSortFilterModel::signalCheck(const QModelIndex &root, const QModelIndex &index)
{
    const int state = index.data(Qt::CheckStateRole).toInt();
    // Everything under root in the shared tree, not only the rows shown
    // here: a search popup shows a few rows, and a person checked before
    // and hidden by the search would otherwise stay checked beside the new
    // choice.
    if (m_treeModel) {
        std::vector<AbstractTreeItem *> pending;
        if (root.isValid()) {
            if (Item *item = itemOf(root))
                pending.push_back(item);
        } else {
            const QList<AbstractTreeItem *> top = m_treeModel->root()->children();
            pending.assign(top.begin(), top.end());
        }
        while (!pending.empty()) {
            auto *item = static_cast<Item *>(pending.back());
            pending.pop_back();
            if (item->isEnable() && item->checkState() == Qt::Checked) {
                item->setCheckState(Qt::Unchecked);
                item->setIsRepeat(false);
            }
            for (int row = 0; row < item->childCount(); ++row)
                pending.push_back(item->child(row));
        }
    } else {
        SeenSet seen;
        enumUncheck(root, seen);
    }
    if (state == Qt::Unchecked)
        setData(index, int(Qt::Checked), Qt::CheckStateRole);
    updateSourceModel(QModelIndex());
}

void ContactsSortFilterModel::setCheckedItems(const QModelIndex &index, const QList<ClusterID> &ids)
{
    const IdSet wanted(ids.begin(), ids.end());
    beginResetModel();
    enumSetCheckedItems(index, wanted);
    endResetModel();
    updateSourceModel(QModelIndex());
}

void ContactsSortFilterModel::checkWithSeenSet(const QModelIndex &index, int &limit)
{
    SeenSet seen;
    enumCheck(index, limit, seen);
    enumRepeat(QModelIndex(), index, seen, Qt::Checked);
}

bool ContactsSortFilterModel::enumSetCheckedItems(const QModelIndex &index, const IdSet &ids)
{
    const Item *item = itemOf(index);
    const int rows = proxyRows(index);
    if (rows > 0) {
        for (int row = 0; row < rows; ++row)
            enumSetCheckedItems(this->index(row, 0, index), ids);
        if (!item || !ids.contains(item->value()))
            return false;
    } else if (!item || !isContact(item) || !ids.contains(item->value())) {
        return false;
    }
    int noLimit = 0;
    checkWithSeenSet(index, noLimit);
    return true;
}

void ContactsSortFilterModel::setDisableItems(const QList<ClusterID> &ids)
{
    enumSetDisableItems(QModelIndex(), IdSet(ids.begin(), ids.end()));
}

bool ContactsSortFilterModel::enumSetDisableItems(const QModelIndex &index, const IdSet &ids)
{
    Item *item = itemOf(index);
    const int rows = proxyRows(index);
    if (rows == 0) {
        if (item && isContact(item) && ids.contains(item->value())) {
            item->setIsEnable(false);
            return true;
        }
        return false;
    }
    int disabled = 0;
    for (int row = 0; row < rows; ++row) {
        if (enumSetDisableItems(this->index(row, 0, index), ids))
            ++disabled;
    }
    if (item)
        item->setIsEnable(disabled < rows);
    return index.isValid() && disabled == rows;
}

void ContactsSortFilterModel::updateAllItemsStatus(const QModelIndex &index)
{
    // The picker asks after every keystroke, and the whole tree's walk on
    // clearing the search costs more than the rest of the keystroke: a
    // walk from the same row over the same rows and states sets nothing.
    const void *root = index.isValid() ? mapToSource(index).internalPointer() : nullptr;
    std::optional<ContactsFilterDetail::WalkStamp> &last = m_pass->statusWalk;
    if (last && *last == walkStamp(root))
        return;
    if (walksFollowTree()) {
        const QModelIndex source = mapToSource(index);
        if (index.isValid() && !source.isValid())
            return;
        forEachShownChild(source, [this](const QModelIndex &child) {
            bool enabled = false;
            updateTreeItemsStatus(child, enabled);
        });
    } else {
        for (int row = 0, rows = proxyRows(index); row < rows; ++row) {
            bool enabled = false;
            updateZoomItemsStatus(this->index(row, 0, index), enabled);
        }
    }
    // Taken after the walk: mapping rows for it may have moved the
    // revisions, and the states it set are its own.
    last = walkStamp(root);
}

namespace {

// A group's state from what its shown rows answered.
struct GroupStatus
{
    bool all = true;
    bool enabledDone = false;

    void add(bool satisfied, bool enabled, const Item *child)
    {
        if (satisfied) {
            enabledDone = enabledDone || enabled;
            // A partly checked group holds unchecked members: the rows
            // above it are partly checked too, not checked.
            if (child && child->checkState() == Qt::PartiallyChecked)
                all = false;
        } else {
            all = false;
        }
    }

    bool settle(Item *group) const
    {
        // Disabled members count as done: a group whose enabled members are
        // all checked, or whose members are all disabled, shows checked.
        const Qt::CheckState state = all ? Qt::Checked
                : enabledDone            ? Qt::PartiallyChecked
                                         : Qt::Unchecked;
        // A state set again as it was is no change: the counts and walks
        // kept over the rows' states stand.
        if (group->checkState() != state)
            group->setCheckState(state);
        return state != Qt::Unchecked;
    }
};

} // namespace

bool ContactsSortFilterModel::updateTreeItemsStatus(const QModelIndex &source, bool &enabledOut)
{
    // updateZoomItemsStatus on the row this proxy shows for source.
    auto *item = static_cast<Item *>(source.internalPointer());
    if (!item)
        return false;
    GroupStatus status;
    int shown = 0;
    forEachShownChild(source, [&](const QModelIndex &child) {
        ++shown;
        bool childEnabled = false;
        const bool satisfied = updateTreeItemsStatus(child, childEnabled);
        status.add(satisfied, childEnabled, static_cast<const Item *>(child.internalPointer()));
    });
    if (shown > 0) {
        enabledOut = true;
        return status.settle(item);
    }
    return leafStatus(item, enabledOut);
}

bool ContactsSortFilterModel::updateZoomItemsStatus(const QModelIndex &index, bool &enabledOut)
{
    if (walksFollowTree())
        return updateTreeItemsStatus(mapToSource(index), enabledOut);
    Item *item = itemOf(index);
    if (!item)
        return false;
    const int rows = proxyRows(index);
    if (rows > 0) {
        enabledOut = true;
        GroupStatus status;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = this->index(row, 0, index);
            bool childEnabled = false;
            const bool satisfied = updateZoomItemsStatus(child, childEnabled);
            status.add(satisfied, childEnabled, itemOf(child));
        }
        return status.settle(item);
    }
    return leafStatus(item, enabledOut);
}

bool ContactsSortFilterModel::leafStatus(const ContactsTreeItem *item, bool &enabledOut)
{
    if (!isContact(item)) {
        enabledOut = true;
        return item->checkState() != Qt::Unchecked;
    }
    enabledOut = item->isEnable() && !item->isForceDisable();
    return item->checkState() == Qt::Checked || !item->isEnable() || item->isForceDisable();
}

void ContactsSortFilterModel::resetParentEnableState(const QModelIndex &index)
{
    for (int row = 0, rows = proxyRows(index); row < rows; ++row) {
        int disabled = 0;
        enumParentEnableState(this->index(row, 0, index), disabled);
    }
}

void ContactsSortFilterModel::enumParentEnableState(const QModelIndex &index, int &disabledCount)
{
    Item *item = itemOf(index);
    if (!item)
        return;
    const int rows = proxyRows(index);
    if (rows > 0) {
        int disabled = 0;
        for (int row = 0; row < rows; ++row)
            enumParentEnableState(this->index(row, 0, index), disabled);
        item->setIsEnable(disabled < rows);
    }
    if (!item->isEnable() || item->isForceDisable())
        ++disabledCount;
}

bool ContactsSortFilterModel::walksFollowTree() const
{
    // Unsorted, this proxy's rows are the tree's rows it maps, in the
    // tree's order.
    return m_treeModel && sourceModel() == m_treeModel && sortColumn() < 0;
}

void ContactsSortFilterModel::forEachShownChild(
        const QModelIndex &source, const std::function<void(const QModelIndex &)> &visit) const
{
    // Which rows this proxy shows comes from its own mapping, so a walk
    // visits exactly its rows; only the way there differs. A row the tree
    // holds no children for has none here either. Where most of a group's
    // rows are shown, its tree rows are asked one by one; where few are (a
    // search), the proxy's rows are taken instead.
    const auto *item = static_cast<const Item *>(source.internalPointer());
    const int rows = item ? item->childCount() : m_treeModel->rowCount();
    if (rows == 0)
        return;
    const QModelIndex shownParent = item ? mapFromSource(source) : QModelIndex();
    if (item && !shownParent.isValid())
        return;
    const int shown = rowCount(shownParent);
    if (shown * 4 < rows) {
        for (int row = 0; row < shown; ++row)
            visit(mapToSource(index(row, 0, shownParent)));
        return;
    }
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = m_treeModel->index(row, 0, source);
        if (mapFromSource(child).isValid())
            visit(child);
    }
}

void ContactsSortFilterModel::walkTree(const QModelIndex &source, bool leavesOnly,
                                       const std::function<void(ContactsTreeItem *)> &visit) const
{
    auto *item = static_cast<Item *>(source.internalPointer());
    if (item && !leavesOnly)
        visit(item);
    bool shownBelow = false;
    forEachShownChild(source, [&](const QModelIndex &child) {
        shownBelow = true;
        walkTree(child, leavesOnly, visit);
    });
    if (leavesOnly && !shownBelow && item)
        visit(item);
}

void ContactsSortFilterModel::walkRows(const QModelIndex &index,
                                       const std::function<void(ContactsTreeItem *)> &visit) const
{
    // A walk over proxy indexes maps every row to the tree and back, several
    // times over; the tree's own rows and the proxy's mapping are cheaper.
    if (walksFollowTree()) {
        const QModelIndex source = mapToSource(index);
        if (!index.isValid() || source.isValid())
            walkTree(source, false, visit);
        return;
    }
    if (Item *item = itemOf(index))
        visit(item);
    for (int row = 0, rows = proxyRows(index); row < rows; ++row)
        walkRows(this->index(row, 0, index), visit);
}

void ContactsSortFilterModel::walkLeaves(
        const QModelIndex &index, const std::function<void(const ContactsTreeItem *)> &visit) const
{
    if (walksFollowTree()) {
        const QModelIndex source = mapToSource(index);
        if (!index.isValid() || source.isValid())
            walkTree(source, true, visit);
        return;
    }
    const int rows = proxyRows(index);
    if (rows == 0) {
        if (const Item *item = itemOf(index))
            visit(item);
        return;
    }
    for (int row = 0; row < rows; ++row)
        walkLeaves(this->index(row, 0, index), visit);
}

void ContactsSortFilterModel::processDisbleUncheck(const QModelIndex &index)
{
    walkRows(index, [](Item *item) {
        if (item->checkState() == Qt::Unchecked) {
            item->setIsEnable(false);
            // Still clicked, so the picker can say why it is disabled.
            item->setForceProcessPressEvent(true);
        }
    });
}

void ContactsSortFilterModel::processAllEnabled(const QModelIndex &index)
{
    walkRows(index, [](Item *item) {
        item->setIsEnable(true);
        item->setForceProcessPressEvent(false);
    });
}

void ContactsSortFilterModel::processInitForceDisableState(const QModelIndex &index)
{
    walkRows(index, [](Item *item) {
        if (item->isForceDisable()) {
            item->setIsEnable(false);
            item->setForceProcessPressEvent(true);
        }
    });
}

void ContactsSortFilterModel::setPermision(const QModelIndex &index, int &count)
{
    enumPermision(index, count);
}

bool ContactsSortFilterModel::enumPermision(const QModelIndex &index, int &count)
{
    const int rows = proxyRows(index);
    if (rows > 0) {
        for (int row = 0; row < rows; ++row) {
            if (!enumPermision(this->index(row, 0, index), count))
                return false;
        }
        return true;
    }
    Item *item = itemOf(index);
    if (!item || !item->isEnable())
        return true;
    item->setPermission(ContactsTreeItem::defaultPermission());
    if (!isContact(item))
        return true;
    --count;
    return count != 0;
}

void ContactsSortFilterModel::enumChecked(const QModelIndex &index, QList<ClusterID> &values) const
{
    walkLeaves(index, [&values](const Item *item) {
        if (isContact(item) && item->checkState() == Qt::Checked)
            values.append(item->value());
    });
}

void ContactsSortFilterModel::enumCheckedWithPermission(const QModelIndex &index,
                                                        std::map<ClusterID, int> &permissions) const
{
    walkLeaves(index, [&permissions](const Item *item) {
        if (isContact(item) && item->checkState() == Qt::Checked)
            permissions[item->value()] = item->permission();
    });
}

int ContactsSortFilterModel::keptCount(
        const QModelIndex &index, int kind,
        const std::function<bool(const ContactsTreeItem *)> &counts) const
{
    // The picker counts after every layout of its views, and a change of
    // the tree lays out several: while neither the rows shown nor any
    // row's state changed, the count stands.
    ContactsFilterDetail::PassCache &pass = *m_pass;
    const void *root = index.isValid() ? mapToSource(index).internalPointer() : nullptr;
    const ContactsFilterDetail::WalkStamp before = walkStamp(root);
    for (const ContactsFilterDetail::PassCache::Count &count : pass.counts) {
        if (count.kind == kind && count.stamp == before)
            return count.value;
    }
    int value = 0;
    const QModelIndex source = mapToSource(index);
    if (walksFollowTree() && kind >= 0 && kind < int(std::size(pass.groupCounts.byGroup))
        && (!index.isValid() || source.isValid())) {
        auto &groups = pass.groupCounts;
        if (!groupCountsHold()) {
            groups.clear();
            groups.answers = pass.countsRevision;
            groups.states = Item::stateRevision();
            groups.structure = before.structure;
        }
        value = countBelow(source, kind, counts);
        // As below: a walk may have marked latest chats, which no count
        // of a group holds (they follow the recent chats' own scan).
        groups.states = Item::stateRevision();
    } else {
        walkLeaves(index, [&](const Item *item) {
            if (counts(item))
                ++value;
        });
    }
    // The states read here may have been set by the walk (a row mapped for
    // the first time marks its latest chat): taken after it.
    auto &slot = pass.counts[size_t(kind) % std::size(pass.counts)];
    slot = { kind, walkStamp(root), value };
    return value;
}

bool ContactsSortFilterModel::groupCountsHold() const
{
    const auto &groups = m_pass->groupCounts;
    return groups.answers == m_pass->countsRevision && groups.states == Item::stateRevision()
            && groups.structure == treeRevision();
}

ContactsFilterDetail::WalkStamp ContactsSortFilterModel::walkStamp(const void *root) const
{
    return { root, m_pass->answersRevision, Item::stateRevision(), treeRevision() };
}

int ContactsSortFilterModel::countBelow(
        const QModelIndex &source, int kind,
        const std::function<bool(const ContactsTreeItem *)> &counts) const
{
    // The leaves walkTree visits, counted; a group's count is kept.
    const auto *item = static_cast<const Item *>(source.internalPointer());
    auto &byGroup = m_pass->groupCounts.byGroup[kind];
    if (item && item->childCount() > 0) {
        const auto known = byGroup.constFind(item);
        if (known != byGroup.constEnd())
            return *known;
    }
    int value = 0;
    bool shownBelow = false;
    forEachShownChild(source, [&](const QModelIndex &child) {
        shownBelow = true;
        value += countBelow(child, kind, counts);
    });
    if (!shownBelow && item && counts(item))
        ++value;
    if (item && item->childCount() > 0)
        byGroup.insert(item, value);
    return value;
}

void ContactsSortFilterModel::enumCheckedCount(const QModelIndex &index, int &count) const
{
    count += keptCount(index, 0, [](const Item *item) {
        return isContact(item) && item->checkState() == Qt::Checked;
    });
}

void ContactsSortFilterModel::enumUnCheckedCount(const QModelIndex &index, int &count) const
{
    count += keptCount(index, 1, [](const Item *item) {
        return isContact(item) && item->type() != Item::RecentChatItem && item->isEnable()
                && item->checkState() == Qt::Unchecked;
    });
}

void ContactsSortFilterModel::enumDisabledCount(const QModelIndex &index,
                                                std::vector<ClusterID> &values) const
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    IdSet listed(values.begin(), values.end());
    walkLeaves(index, [&](const Item *item) {
        if (!isContact(item) || item->type() == Item::RecentChatItem || item->isEnable()
            || item->isForceDisable())
            return;
        // One entry per person as far as the engines tell: the friend row
        // and the employee rows of one person name them differently.
        bool known = false;
        switch (item->type()) {
        case Item::FriendItem: {
            const ClusterInfoPtr cluster = contacts->clusterInfoById(item->value(), false);
            if (cluster && cluster->isValid(m_myUid) && cluster->isFriendly()) {
                if (const OrvEngine::ClusterMemberInfoPtr peer = cluster->targetMember(m_myUid))
                    known = listed.contains(ClusterID(peer->id(), OrvEngine::ClusterTypeOrgMember));
            }
            break;
        }
        case Item::CompanyEmployeeItem:
        case Item::SchoolEmployeeItem: {
            const ClusterInfoPtr single = contacts->singleClusterByUid(item->value().id);
            if (single && single->isFriendly())
                known = listed.contains(single->id());
            break;
        }
        default:
            break;
        }
        if (known)
            return;
        values.push_back(item->value());
        listed.insert(item->value());
    });
}

void ContactsSortFilterModel::updateRecentChatNode(const ClusterID &id)
{
    if (!m_treeModel)
        return;
    const QModelIndex recent = m_treeModel->indexByValue(
            QModelIndex(), Item::RecentChatsZoom,
            ClusterID(Item::RecentChatsZoom, OrvEngine::ClusterTypeContactsGroup));
    if (!recent.isValid() || !recent.internalPointer())
        return;
    for (int row = 0; row < m_treeModel->rowCount(recent); ++row) {
        auto *item = static_cast<Item *>(m_treeModel->index(row, 0, recent).internalPointer());
        if (!item || !item->isLatestChat() || item->value() != id)
            continue;
        const bool checked = item->checkState() == Qt::Checked;
        item->setIsRepeat(!checked);
        item->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
        updateSourceModel(QModelIndex());
        return;
    }
}
