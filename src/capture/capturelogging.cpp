/*
 * Defines the logging category the capture code writes to.
 */
#include "capture/capturelogging_p.h"

Q_LOGGING_CATEGORY(lcCapture, "orv.capture")
