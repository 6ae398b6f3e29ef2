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
// The value below which p (0 to 1) of the values lie.
double percentile(std::vector<double> values, double p);
// Bytes the heap has handed out and not yet taken back.
size_t heapInUse();
// The process's resident bytes now, and the most it has held since
// resetPeakResident (which also gives the heap's free pages back first).
size_t resident();
size_t peakResident();
void resetPeakResident();
// One line of a table in the README's form: what, then ours, the
// reference and the ratio for each size (a reference of 0 or less leaves
// its cells blank).
struct Pair
{
    double ours = 0;
    double reference = 0;
};
void printRow(const char *what, const std::vector<Pair> &pairs, int decimals = 1);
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
