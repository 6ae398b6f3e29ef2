/*
 * Defines the logging category that the class-join code writes its messages to.
 */
#include "classjoin/classjoinlogging_p.h"

Q_LOGGING_CATEGORY(lcClassJoin, "orv.classjoin")
