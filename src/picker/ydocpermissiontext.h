#pragma once

#include "orvcommon_export.h"

#include <QString>

// What a collaborator of an online document may do, as the picker shows
// it: 0 edit, 1 read; an empty text for any other value.
ORVCOMMON_EXPORT QString ydocPermissionText(int permission);
