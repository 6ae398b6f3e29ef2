#include "benchtools.h"

#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include <QElapsedTimer>
#include <QSortFilterProxyModel>

#include <malloc.h>

#include <algorithm>

namespace BenchTools {

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

int countRows(const AbstractTreeItem *item)
{
    int rows = 0;
    for (const AbstractTreeItem *child : item->children())
        rows += 1 + countRows(child);
    return rows;
}

int walk(const QAbstractItemModel *model, const QModelIndex &parent)
{
    int rows = 0;
    const int count = model->rowCount(parent);
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        rows += 1 + (model->hasChildren(index) ? walk(model, index) : 0);
    }
    return rows;
}

QModelIndex largestSchool(const QAbstractItemModel *model)
{
    QModelIndex best;
    int bestRows = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(ContactsTreeModel::ItemTypeRole).toInt() != ContactsTreeItem::SchoolZoom)
            continue;
        const int rows = walk(model, index);
        if (rows > bestRows) {
            best = index;
            bestRows = rows;
        }
    }
    return best;
}

std::unique_ptr<QSortFilterProxyModel> qtProxy(QAbstractItemModel *model)
{
    auto proxy = std::make_unique<QSortFilterProxyModel>();
    proxy->setRecursiveFilteringEnabled(true);
    proxy->setFilterRole(ContactsTreeModel::NameRole);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy->setSourceModel(model);
    return proxy;
}

} // namespace BenchTools
