/*
 * Gathers the benchmarks' helpers: statistics over samples, memory figures from the allocator and
 * from /proc, table output, and recursive row counts over trees and models. The statistics take
 * their vectors by value, so sorting leaves the caller's order alone. The memory figures depend on
 * glibc and Linux.
 */
#include "benchtools.h"

#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include <QElapsedTimer>
#include <QSortFilterProxyModel>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BenchTools {

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // With 1000 values and p = 0.99 this is index 990; the cap keeps p = 1 on the last value
    // instead of one past it.
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size())));
    return values[at];
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

namespace {

size_t statusKb(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    size_t kb = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        // The field includes its colon, so the number follows it directly; strtoull skips the
        // blanks before it and stops at the unit. A field that is not found leaves 0.
        if (std::strncmp(line, field, length) == 0) {
            kb = std::strtoull(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

} // namespace

size_t resident()
{
    return statusKb("VmRSS:") * 1024;
}

size_t peakResident()
{
    return statusKb("VmHWM:") * 1024;
}

void resetPeakResident()
{
    // Trimming comes first, so that free heap pages it can return do not count towards the new
    // peak.
    malloc_trim(0);
    // Writing 5 sets the peak back to the current resident size.
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

void printRow(const char *what, const std::vector<Pair> &pairs, int decimals)
{
    std::printf("| %s |", what);
    for (const Pair &pair : pairs) {
        if (pair.reference > 0)
            std::printf(" %.*f | %.*f | %.2f |", decimals, pair.ours, decimals, pair.reference,
                        pair.ours / pair.reference);
        else
            std::printf(" %.*f | | |", decimals, pair.ours);
    }
    std::printf("\n");
    // Shows each row as soon as it is measured, even when the output goes to a pipe or file.
    std::fflush(stdout);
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
        // Counts the row itself plus everything below it: a row with two childless children adds
        // 3.
        rows += 1 + (model->hasChildren(index) ? walk(model, index) : 0);
    }
    return rows;
}

QModelIndex largestSchool(const QAbstractItemModel *model)
{
    QModelIndex best;
    // Starting at -1 lets a school with no rows below it be chosen; on a tie the first one stays.
    // Only top-level rows are considered, and without a school among them the index returned is
    // invalid.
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
    // Set last, so the filter settings are in place before the proxy sees any rows. The proxy does
    // not own the model, which must outlive its use.
    proxy->setSourceModel(model);
    return proxy;
}

} // namespace BenchTools
