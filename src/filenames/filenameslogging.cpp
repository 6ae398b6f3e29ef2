/*
 * Defines the category "orv.filenames", which the private-file code logs its warnings to.
 */
#include "filenames/filenameslogging_p.h"

Q_LOGGING_CATEGORY(lcFileNames, "orv.filenames")
