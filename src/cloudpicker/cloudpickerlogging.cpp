/*
 * Defines the pickers' log category; debug messages are off by default.
 */
#include "cloudpickerlogging_p.h"

Q_LOGGING_CATEGORY(lcCloudPicker, "orv.cloudpicker", QtInfoMsg)
