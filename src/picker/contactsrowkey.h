#pragma once

#include "clusterid.h"

#include <QtGlobal>

// A row of the contacts tree by value, so it can be found again after the
// tree's rows were rebuilt: its value and its parent's value, and for the
// current row its school (one department or person can sit under several
// schools).
struct ContactsRowKey
{
    quint64 schoolId = 0;
    OrvEngine::ClusterID value;
    OrvEngine::ClusterID parentValue;
};
