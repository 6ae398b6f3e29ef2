#pragma once

#include "abstracttreeitem.h"

#include <QAbstractItemModel>

// A one-column item model over a tree of AbstractTreeItem. Each index
// carries its item as internal pointer; the invalid index stands for the
// root. The model owns the root and so the whole tree.
class AbstractTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit AbstractTreeModel(AbstractTreeItem *root, QObject *parent = nullptr);
    ~AbstractTreeModel() override;

    AbstractTreeItem *root() const { return m_root; }
    // The item of an index of this model; the root for an invalid one.
    AbstractTreeItem *itemFromIndex(const QModelIndex &index) const;
    // The index of an item of this tree; invalid for the root and null.
    QModelIndex indexFromItem(AbstractTreeItem *item, int column = 0) const;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

    // Takes item (out of any tree it was in) as the last child of parent,
    // announced as one inserted row; returns its index.
    QModelIndex appendItem(AbstractTreeItem *item, const QModelIndex &parent = QModelIndex());
    // Deletes the row with its subtree, announced as one removed row.
    void removeItem(const QModelIndex &index);

private:
    AbstractTreeItem *m_root;
};
