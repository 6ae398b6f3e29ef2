/*
 * Defines the logging category that the printing code's messages go to.
 */
#include "print/printlogging_p.h"

Q_LOGGING_CATEGORY(lcPrint, "orv.print")
