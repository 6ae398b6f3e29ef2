/*
 * Defines the logging category lcPicker, which logging rules address as "orv.picker".
 */
#include "picker/pickerlogging_p.h"

Q_LOGGING_CATEGORY(lcPicker, "orv.picker")
