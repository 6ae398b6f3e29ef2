/*
 * Shows the contacts tree and carries three things over a model reset: which groups are open, the
 * current row and the pinned header. Indexes do not survive a reset, so groups and current row are
 * kept by value: expand, collapse and currentChanged record them, and onModelReset finds the rows
 * again and restores them. Rows are identified through the ContactsTreeItem behind the proxy; rows
 * of any other source model are not remembered. The pinned header follows the scroll bar through
 * onValueChange and is worked out again on a later event-loop turn after a reset.
 */
#include "picker/contactstreeview.h"

#include "picker/contactsfreezewidget.h"
#include "picker/contactsitemdelegete.h"

#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "hub/imsignalobject.h"

#include <QAbstractProxyModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <utility>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// An item without a parent gives a default ClusterID, so a key can be built for it too.
ClusterID parentValue(const Item *item)
{
    const auto *parent = static_cast<const Item *>(item->parent());
    return parent ? parent->value() : ClusterID();
}

// The same value can stand under several parents, so the parent's value must agree as well. For
// the two school types the school id is compared too, since value and parent alone do not decide
// there.
bool matchesCurrent(const Item *item, const ContactsRowKey &key)
{
    if (item->value() != key.value)
        return false;
    if (item->parent() && parentValue(item) != key.parentValue)
        return false;
    if (item->type() == Item::SchoolDeptZoom || item->type() == Item::SchoolEmployeeItem)
        return item->schoolId() == key.schoolId;
    return true;
}

// The proxy keeps the tree's order (nothing sorts it), so the first of
// the tree's rows that it shows is its own first in a depth-first walk.
bool keepsSourceOrder(const QAbstractItemModel *model)
{
    const auto *sorting = qobject_cast<const QSortFilterProxyModel *>(model);
    // sortColumn() is -1 while no sorting is in force. A model that is not a QSortFilterProxyModel
    // is taken to keep the order.
    return !sorting || sorting->sortColumn() < 0;
}

} // namespace

ContactsTreeView::ContactsTreeView(QWidget *parent, bool rememberExpansion, bool rememberCurrent,
                                   bool expandByDefault, bool withFreezeWidget)
    : OrvTreeView(parent)
    , m_rememberExpansion(rememberExpansion)
    , m_rememberCurrent(rememberCurrent)
    , m_expandByDefault(expandByDefault)
    , m_withFreezeWidget(withFreezeWidget)
{
    // m_freezeWidget stays null here, which is why the methods that use it test it first.
    if (!withFreezeWidget)
        return;
    m_freezeWidget = new ContactsFreezeWidget(this);
    // Rows, then the pinned header, then the scroll bar on top of both.
    viewport()->stackUnder(m_freezeWidget);
    viewport()->stackUnder(orvScrollbar());
    m_freezeWidget->stackUnder(orvScrollbar());
    m_freezeWidget->hide();
    connect(verticalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(onValueChange(int)));
    connect(m_freezeWidget, &ContactsFreezeWidget::clicked, this,
            &ContactsTreeView::onFreezeWidgetClicked);
    // The header is given indexes of the shared tree, not of this view's proxy, so it has to
    // follow the shared tree's own reset.
    connect(ContactsTreeModel::instance(), &QAbstractItemModel::modelReset, m_freezeWidget,
            &ContactsFreezeWidget::refresh);
}

ContactsTreeView::~ContactsTreeView() = default;

void ContactsTreeView::setModel(QAbstractItemModel *newModel)
{
    // The old model's connections go first. Otherwise its resets would still act on this view, and
    // setting the same model twice would run each slot twice per reset.
    if (QAbstractItemModel *old = model()) {
        if (m_rememberExpansion)
            disconnect(old, &QAbstractItemModel::modelReset, this, &ContactsTreeView::onModelReset);
        if (m_withFreezeWidget)
            disconnect(old, &QAbstractItemModel::modelReset, this,
                       &ContactsTreeView::schedulePinnedHeader);
    }
    OrvTreeView::setModel(newModel);
    if (!newModel)
        return;
    // Connected after the base class has taken the model: slots run in connection order, so the
    // view's own reset, which collapses the rows, comes before onModelReset opens them again.
    if (m_rememberExpansion)
        connect(newModel, &QAbstractItemModel::modelReset, this, &ContactsTreeView::onModelReset);
    // The shared tree's reset takes the pinned header away (its row may be
    // gone); once this view has its rows again the header is worked out
    // anew from the top row.
    if (m_withFreezeWidget)
        connect(newModel, &QAbstractItemModel::modelReset, this,
                &ContactsTreeView::schedulePinnedHeader);
}

// Takes off one proxy layer. An index of a model that is no proxy counts as a source index
// already.
QModelIndex ContactsTreeView::toSource(const QModelIndex &index) const
{
    if (!index.isValid() || !model())
        return QModelIndex();
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model()))
        return proxy->mapToSource(index);
    return index;
}

ContactsTreeItem *ContactsTreeView::sourceItem(const QModelIndex &index) const
{
    const QModelIndex source = toSource(index);
    // internalPointer() is a ContactsTreeItem just for indexes of ContactsTreeModel, so the model
    // is checked before the cast.
    if (!source.isValid() || !qobject_cast<const ContactsTreeModel *>(source.model()))
        return nullptr;
    return static_cast<Item *>(source.internalPointer());
}

// Value and parent value together, so that a group found under two parents is remembered
// separately for each.
ContactsTreeView::ExpansionKey ContactsTreeView::expansionKey(const QModelIndex &index) const
{
    const Item *item = sourceItem(index);
    return item ? ExpansionKey(item->value(), parentValue(item)) : ExpansionKey();
}

// m_expansion holds the exceptions to the default. Without expandByDefault, expanding A lists it
// and collapsing A takes it off; with expandByDefault it is the other way round. QTreeView::expand
// is not virtual, so a call through a QTreeView pointer does not reach this list.
void ContactsTreeView::expand(const QModelIndex &index)
{
    QTreeView::expand(index);
    // Without an item the key would be a default one that stands for no group.
    if (!m_rememberExpansion || !sourceItem(index))
        return;
    if (m_expandByDefault)
        m_expansion.remove(expansionKey(index));
    else
        m_expansion.insert(expansionKey(index));
}

void ContactsTreeView::collapse(const QModelIndex &index)
{
    QTreeView::collapse(index);
    if (!m_rememberExpansion || !sourceItem(index))
        return;
    if (m_expandByDefault)
        m_expansion.insert(expansionKey(index));
    else
        m_expansion.remove(expansionKey(index));
}

void ContactsTreeView::expandAll()
{
    // The search popup is expanded after every keystroke, right after its
    // own auto-expansion: a second layout of every row would change nothing.
    if (!isAllExpanded())
        QTreeView::expandAll();
    if (!m_rememberExpansion)
        return;
    // With everything open by default there are no exceptions left; otherwise each group now has
    // to be listed.
    if (m_expandByDefault) {
        m_expansion.clear();
        return;
    }
    listAllGroups();
}

void ContactsTreeView::collapseAll()
{
    QTreeView::collapseAll();
    if (!m_rememberExpansion)
        return;
    // The mirror of expandAll: all closed is the default here, so the list empties.
    if (!m_expandByDefault) {
        m_expansion.clear();
        return;
    }
    listAllGroups();
}

void ContactsTreeView::listAllGroups()
{
    std::vector<QModelIndex> groups;
    enumZoomIndexs(model(), QModelIndex(), groups);
    for (const QModelIndex &group : groups) {
        // The walk starts with the invalid root index, which is no group. Entries of groups that
        // the filter hides at the moment stay in the set, as nothing is removed here.
        if (group.isValid())
            m_expansion.insert(expansionKey(group));
    }
}

// Collects, depth first, parent itself and whatever below it has children. A root with group A,
// which holds group B and contact c, gives root, A, B; c is left out.
void ContactsTreeView::enumZoomIndexs(QAbstractItemModel *model, const QModelIndex &parent,
                                      std::vector<QModelIndex> &out) const
{
    if (!model || !model->hasChildren(parent))
        return;
    out.push_back(parent);
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row)
        enumZoomIndexs(model, model->index(row, 0, parent), out);
}

// Finds the first shown row that matches m_currentKey, or returns an invalid index. The quick way
// asks the tree for rows by value; it is used when the proxy does not sort, since otherwise the
// tree's first match need not be the first one shown.
QModelIndex ContactsTreeView::enumCurIndex(QAbstractItemModel *model, const QModelIndex &parent)
{
    if (!model)
        return QModelIndex();
    auto *proxy = qobject_cast<QAbstractProxyModel *>(model);
    auto *tree = proxy ? qobject_cast<ContactsTreeModel *>(proxy->sourceModel()) : nullptr;
    if (tree && keepsSourceOrder(model)) {
        // Only the rows of that value are looked at, not the whole tree.
        std::vector<QModelIndex> candidates;
        tree->indexByValue(proxy->mapToSource(parent),
                           std::vector<ClusterID> { m_currentKey.value }, candidates, false);
        for (const QModelIndex &candidate : candidates) {
            const auto *item = static_cast<const Item *>(candidate.internalPointer());
            if (!item || !matchesCurrent(item, m_currentKey))
                continue;
            // A row the filter hides maps to an invalid index; the next candidate may still be
            // visible under another group.
            const QModelIndex shown = proxy->mapFromSource(candidate);
            if (shown.isValid())
                return shown;
        }
        return QModelIndex();
    }
    // The slow way tests a row before the rows below it, so it also returns the first match of a
    // depth-first walk.
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (const Item *item = sourceItem(index)) {
            if (matchesCurrent(item, m_currentKey))
                return index;
        }
        const QModelIndex below = enumCurIndex(model, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

void ContactsTreeView::restoreExpansion()
{
    QAbstractItemModel *viewModel = model();
    auto *proxy = qobject_cast<QAbstractProxyModel *>(viewModel);
    auto *tree = proxy ? qobject_cast<ContactsTreeModel *>(proxy->sourceModel()) : nullptr;
    if (tree && !m_expandByDefault) {
        // After a reset every group is collapsed: only the listed ones need
        // a visit, found by value instead of by walking every row.
        std::vector<ClusterID> values;
        values.reserve(size_t(m_expansion.size()));
        for (const ExpansionKey &key : qAsConst(m_expansion))
            values.push_back(key.first);
        std::vector<QModelIndex> candidates;
        tree->indexByValue(QModelIndex(), values, candidates, false);
        for (const QModelIndex &candidate : candidates) {
            const auto *item = static_cast<const Item *>(candidate.internalPointer());
            // The search went by value alone, so the parent is checked here. If the list holds (A,
            // P1) and A stands under P1 and P2, just the one under P1 opens.
            if (!item || !m_expansion.contains(ExpansionKey(item->value(), parentValue(item))))
                continue;
            const QModelIndex shown = proxy->mapFromSource(candidate);
            // The base class's slot is called so that replaying the list does not write to it. A
            // hidden group is passed over but stays listed, and opens at a later reset that shows
            // it.
            if (shown.isValid() && viewModel->hasChildren(shown))
                QTreeView::expand(shown);
        }
        return;
    }
    std::vector<QModelIndex> groups;
    enumZoomIndexs(viewModel, QModelIndex(), groups);
    for (const QModelIndex &group : groups) {
        if (!group.isValid())
            continue;
        const bool listed = m_expansion.contains(expansionKey(group));
        // Listed means the opposite of the default. With expandByDefault a listed group is
        // collapsed and an unlisted one expanded; without it, a listed group is expanded.
        if (listed != m_expandByDefault)
            QTreeView::expand(group);
        else
            QTreeView::collapse(group);
    }
}

void ContactsTreeView::onModelReset()
{
    // Automatic expansion wins over the remembered list, and expandAll also brings that list into
    // line with it.
    if (isAutoExpandAll())
        expandAll();
    else if (m_rememberExpansion)
        restoreExpansion();

    if (!m_rememberCurrent)
        return;
    // The view's reset clears its current index without a signal, so currentChanged has not run
    // and m_currentKey still describes the row from before.
    const QModelIndex current = enumCurIndex(model(), QModelIndex());
    setCurrentIndex(current);
    if (!current.isValid()) {
        emit currentInvalid();
        return;
    }
    // Sent after each reset that finds the row, even when it is the same contact as before;
    // listeners must cope with repeats.
    emit ImSignalObject::instance()->selectedWith(
            current.data(ContactsTreeModel::ClusterIdRole).value<ClusterID>());
}

void ContactsTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_rememberCurrent)
        return;
    // Copies values out of the item instead of keeping a pointer, because a reset may delete the
    // item. A row without an item clears the key.
    if (const Item *item = sourceItem(current))
        m_currentKey = { item->schoolId(), item->value(), parentValue(item) };
    else
        m_currentKey = ContactsRowKey();
}

void ContactsTreeView::mousePressEvent(QMouseEvent *event)
{
    // The comparison is exact, so a left press with another button held down is not reported. On
    // empty space indexAt gives an invalid index and the signal is still sent, so receivers must
    // check it.
    if (event->buttons() == Qt::LeftButton)
        emit clickItem(indexAt(event->pos()), event);
    QTreeView::mousePressEvent(event);
}

void ContactsTreeView::doItemsLayout()
{
    OrvTreeView::doItemsLayout();
    // Emitted after the base class is done, so that receivers find the new layout in place.
    emit itemsLayoutChanged();
}

void ContactsTreeView::updateGeometries()
{
    // The scroll range adds up the height of every shown row, and the tree
    // asks for a fresh style option for each of them: at tens of thousands
    // of rows that is most of a reset's cost. Nothing changes the view's
    // style within the pass, so one option serves all of it; a nested pass
    // (the scroll bar coming or going resizes the viewport) takes its own.
    const std::optional<QStyleOptionViewItem> outer
            = std::exchange(m_passOptions, OrvTreeView::viewOptions());
    OrvTreeView::updateGeometries();
    // Gives an enclosing pass its option back. After the outermost pass this is empty again, and
    // viewOptions asks the base class afresh, so a later style change is picked up.
    m_passOptions = outer;
}

QStyleOptionViewItem ContactsTreeView::viewOptions() const
{
    return m_passOptions ? *m_passOptions : OrvTreeView::viewOptions();
}

void ContactsTreeView::resizeEvent(QResizeEvent *event)
{
    OrvTreeView::resizeEvent(event);
    // The header lies over the view outside any layout, so its width has to be set by hand. Its
    // height stays as onValueChange chose it.
    if (m_freezeWidget && m_freezeWidget->isVisible()) {
        m_freezeWidget->resize(width(), m_freezeWidget->height());
        m_freezeWidget->refresh();
    }
}

// Looks at the second visible row, not the first. With rows A, a1, a2, B, where A and B are
// groups, A or a1 at the top gives A, but a2 at the top gives nothing because B comes next, and
// the pinned header makes way for it.
QModelIndex ContactsTreeView::groupBelowTop(bool *found) const
{
    *found = false;
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return QModelIndex();
    const QModelIndex below = indexBelow(top);
    if (!below.isValid())
        return QModelIndex();
    const Item *item = sourceItem(below);
    if (!item || Item::isZoomType(item->type()))
        return QModelIndex();
    *found = true;
    // The parent is invalid for a contact at the top level, so callers must go by found and not by
    // the index.
    return below.parent();
}

void ContactsTreeView::onValueChange(int value)
{
    Q_UNUSED(value)
    if (!m_freezeWidget)
        return;
    bool found = false;
    // The group is worked out from the rows at the top of the viewport, so the scroll value itself
    // is not needed, and schedulePinnedHeader can call this without any scrolling.
    const QModelIndex group = groupBelowTop(&found);
    if (!found) {
        m_freezeWidget->hide();
        return;
    }
    // The header's height comes from the delegate's rowHeight; with another delegate the header is
    // left as it is.
    auto *delegate = qobject_cast<ContactsItemDelegete *>(itemDelegate());
    if (!delegate)
        return;
    m_freezeWidget->resize(width(), delegate->rowHeight(group));
    m_freezeWidget->move(0, 0);
    m_freezeWidget->show();
    m_freezeWidget->setGroupIndex(toSource(group), false, false);
}

void ContactsTreeView::updateFreezeWidget()
{
    if (!m_freezeWidget || !m_freezeWidget->isVisible())
        return;
    bool found = false;
    const QModelIndex group = groupBelowTop(&found);
    // Redraws in place and does not hide, move or resize the header; that is left to
    // onValueChange.
    if (found && qobject_cast<ContactsItemDelegete *>(itemDelegate()))
        m_freezeWidget->setGroupIndex(toSource(group), true, true);
}

void ContactsTreeView::onFreezeWidgetClicked(const QModelIndex &index, QMouseEvent *event)
{
    // A press on the header goes out by the same signal as a press on a row, so receivers need one
    // handler for both.
    emit clickItem(index, event);
    scrollTo(index, QAbstractItemView::PositionAtTop);
}

void ContactsTreeView::schedulePinnedHeader()
{
    if (m_pinnedHeaderPending)
        return;
    // Several resets before the next event-loop turn lead to one update. The call is queued so
    // that it runs after the other reset handlers, when onModelReset has already opened the
    // groups.
    m_pinnedHeaderPending = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the update, so that a reset during it can schedule another one.
                m_pinnedHeaderPending = false;
                onValueChange(verticalScrollBar()->value());
            },
            Qt::QueuedConnection);
}
