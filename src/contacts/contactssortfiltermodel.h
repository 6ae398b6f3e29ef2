#pragma once

#include "orvcommon_export.h"

#include <KRecursiveFilterProxyModel>

#include <vector>

// The per-view filter over the shared contacts tree. Each picker, search
// popup and chosen-contacts list makes its own, with the filter-mode bits
// of what it shows.
class ORVCOMMON_EXPORT ContactsSortFilterModel : public KRecursiveFilterProxyModel
{
    Q_OBJECT
public:
    ContactsSortFilterModel(QAbstractItemModel *sourceModel, int filterMode,
                            QObject *parent = nullptr);
    ~ContactsSortFilterModel() override;

    // The people and the course the single-users group was filled with,
    // handed on by ContactsTreeModel::setSingleUsers for the search.
    void setUidFilter(const std::vector<quint64> &uids);
    void setCourseIdFilter(quint64 courseId);
    const std::vector<quint64> &uidFilter() const { return m_uidFilter; }
    quint64 courseIdFilter() const { return m_courseIdFilter; }

private:
    int m_filterMode;
    std::vector<quint64> m_uidFilter;
    quint64 m_courseIdFilter = 0;
};
