/*
 * Provides the one shared chart manager, returns its schools whatever withHidden says, and treats
 * a uid as an employee when findEmployeeInfo returns a record.
 */
#include "orgchartmanager.h"

OrgChartManager *OrgChartManager::instance()
{
    static OrgChartManager manager;
    return &manager;
}

Org::SchoolInfos OrgChartManager::getSchoolInfos(bool withHidden) const
{
    Q_UNUSED(withHidden)
    return schools();
}

bool OrgChartManager::isEmployee(quint64 uid, quint64 orgId) const
{
    return findEmployeeInfo(uid, orgId) != nullptr;
}
