#include "contacts/contactssortfiltermodel.h"

ContactsSortFilterModel::ContactsSortFilterModel(QAbstractItemModel *sourceModel, int filterMode,
                                                 QObject *parent)
    : KRecursiveFilterProxyModel(parent)
    , m_filterMode(filterMode)
{
    setSourceModel(sourceModel);
}

ContactsSortFilterModel::~ContactsSortFilterModel() = default;

void ContactsSortFilterModel::setUidFilter(const std::vector<quint64> &uids)
{
    m_uidFilter = uids;
}

void ContactsSortFilterModel::setCourseIdFilter(quint64 courseId)
{
    m_courseIdFilter = courseId;
}
