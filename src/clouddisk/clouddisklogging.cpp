/*
 * Defines the cloud-disk log category, with debug messages off by default.
 */
#include "clouddisklogging.h"

Q_LOGGING_CATEGORY(lcCloudDisk, "orv.clouddisk", QtInfoMsg)
