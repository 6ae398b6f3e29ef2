#pragma once

#include "orvcommon_export.h"

#include <QLoggingCategory>

// "orv.hub": the hub, the message boxes and the other shared helpers.
// Exported because the message-box template logs from its callers' code.
ORVCOMMON_EXPORT const QLoggingCategory &lcHub();
