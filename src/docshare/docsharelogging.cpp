/*
 * Defines the logging category that the document sharing code writes to.
 */
#include "docshare/docsharelogging_p.h"

Q_LOGGING_CATEGORY(lcDocShare, "orv.docshare")
