#pragma once

// What every benchmark measures with: times, medians, the heap, and walks
// over the contacts tree and the models above it.

#include <QModelIndex>

#include <cstddef>
#include <memory>
#include <vector>

class AbstractTreeItem;
class QAbstractItemModel;
class QElapsedTimer;
class QSortFilterProxyModel;

namespace BenchTools {

// Milliseconds since the timer started.
double ms(const QElapsedTimer &timer);
// Other work on the machine shows as noise: figures are medians of rounds.
double median(std::vector<double> values);
// Bytes the heap has handed out and not yet taken back.
size_t heapInUse();
// Rows below item, at every depth.
int countRows(const AbstractTreeItem *item);
// Every row a fully expanded view of the model asks for, the way it asks:
// a row's children only when it has some.
int walk(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex());
// The school row of the model with the most rows below it.
QModelIndex largestSchool(const QAbstractItemModel *model);
// Qt's own answer to the filter: recursive filtering on the row names,
// matched anywhere and ignoring case.
std::unique_ptr<QSortFilterProxyModel> qtProxy(QAbstractItemModel *model);

} // namespace BenchTools
