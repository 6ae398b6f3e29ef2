#pragma once

#include "orvcommon_export.h"

#include <QLoggingCategory>

// "orv.taskpool". Exported because the pool is a template that logs from
// its callers' code.
ORVCOMMON_EXPORT const QLoggingCategory &lcTaskPool();
