/*
 * Defines the logging category that filter rules address as orv.canvas.
 */
#include "canvas/canvaslogging_p.h"

Q_LOGGING_CATEGORY(lcCanvas, "orv.canvas")
