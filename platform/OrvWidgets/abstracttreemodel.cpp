/*
 * Presents a tree of AbstractTreeItem to Qt views. An index holds a row and the raw item pointer,
 * and index, parent and rowCount walk the tree from that pointer. Rows are to be added and removed
 * through appendItem and removeItem, whose begin and end calls keep views and persistent indexes
 * in step with the tree.
 */
#include "abstracttreemodel.h"

AbstractTreeModel::AbstractTreeModel(AbstractTreeItem *root, QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(root)
{ }

AbstractTreeModel::~AbstractTreeModel()
{
    delete m_root;
}

AbstractTreeItem *AbstractTreeModel::itemFromIndex(const QModelIndex &index) const
{
    // An index of another model also yields the root, because its internal pointer cannot be read
    // as an item of this tree.
    if (!index.isValid() || index.model() != this)
        return m_root;
    return static_cast<AbstractTreeItem *>(index.internalPointer());
}

QModelIndex AbstractTreeModel::indexFromItem(AbstractTreeItem *item, int column) const
{
    if (!item || item == m_root || !item->parent())
        return QModelIndex();
    return createIndex(item->row(), column, item);
}

QModelIndex AbstractTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return QModelIndex();
    AbstractTreeItem *parentItem = itemFromIndex(parent);
    if (!parentItem || row >= parentItem->childCount())
        return QModelIndex();
    return createIndex(row, column, parentItem->child(row));
}

QModelIndex AbstractTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    AbstractTreeItem *item = static_cast<AbstractTreeItem *>(child.internalPointer());
    AbstractTreeItem *parentItem = item ? item->parent() : nullptr;
    // Items directly below the root are top-level rows, and their parent is the invalid index that
    // stands for the root.
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int AbstractTreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt convention only column 0 has children. The invalid index has column -1, so it passes
    // this test and gets the root's count.
    if (parent.column() > 0)
        return 0;
    AbstractTreeItem *item = itemFromIndex(parent);
    return item ? item->childCount() : 0;
}

int AbstractTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool AbstractTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QModelIndex AbstractTreeModel::appendItem(AbstractTreeItem *item, const QModelIndex &parent)
{
    AbstractTreeItem *parentItem = itemFromIndex(parent);
    if (!item || !parentItem || item == parentItem)
        return QModelIndex();
    const int row = parentItem->childCount();
    // First and last row are both the old child count, announced before the append: with three
    // children the new row is 3, and the count becomes 4 before endInsertRows.
    beginInsertRows(parent, row, row);
    parentItem->appendChild(item);
    endInsertRows();
    return index(row, 0, parent);
}

void AbstractTreeModel::removeItem(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != this)
        return;
    beginRemoveRows(index.parent(), index.row(), index.row());
    // The item's destructor takes it out of its parent's list, so the row vanishes between the
    // begin and end calls. Plain indexes kept for it or its subtree hold dangling pointers
    // afterwards.
    delete itemFromIndex(index);
    endRemoveRows();
}
