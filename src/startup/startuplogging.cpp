/*
 * Defines the logging category used by the start-up prompts.
 */
#include "startup/startuplogging_p.h"

Q_LOGGING_CATEGORY(lcStartup, "orv.startup")
