#pragma once

#include "chartmanager.h"

// The school chart: the schools the user works at, their departments and
// staff. The host or the tests fill it and emit its signals as the real
// chart does after its sync.
class SchoolChartManager : public ChartManager
{
    Q_OBJECT
public:
    static SchoolChartManager *instance();

    SchoolChart::SchoolInfos getSchoolInfos() const { return schools(); }
    // The chart finished a sync (and said so) before anyone asked.
    bool hasSendedSyncComplete() const { return m_syncSent; }
    void setHasSendedSyncComplete(bool sent) { m_syncSent = sent; }
    void clear() override;

Q_SIGNALS:
    void syncComplete();
    void avatarSyncComplete();

private:
    SchoolChartManager() = default;

    bool m_syncSent = false;
};
