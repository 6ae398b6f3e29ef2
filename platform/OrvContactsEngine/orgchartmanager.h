#pragma once

#include "chartmanager.h"

// The organisation chart: organisations the user belongs to, with their
// departments and members.
class OrgChartManager : public ChartManager
{
    Q_OBJECT
public:
    static OrgChartManager *instance();

    // withHidden is kept for the real chart, which can leave out
    // organisations the user hid; the store has none hidden.
    Org::SchoolInfos getSchoolInfos(bool withHidden = true) const;
    // Whether uid still belongs to the organisation.
    bool isEmployee(quint64 uid, quint64 orgId) const;

private:
    OrgChartManager() = default;
};
