#pragma once

#include "clusterid.h"

#include <QObject>

#include <utility>

namespace ShareDetail {

// Runs work on context's thread, on a later turn of its event loop,
// whatever thread calls this; the work is dropped once context is gone.
// Engines call back on threads of their own, and work that waits for the
// caller to return must not run inside it.
template<typename Work>
void runLater(QObject *context, Work work)
{
    QObject temporary;
    QObject::connect(&temporary, &QObject::destroyed, context, std::move(work),
                     Qt::QueuedConnection);
}

inline bool isChartPerson(const OrvEngine::ClusterID &target)
{
    return target.type == OrvEngine::ClusterTypeSchoolStaff
            || target.type == OrvEngine::ClusterTypeOrgMember;
}

} // namespace ShareDetail
