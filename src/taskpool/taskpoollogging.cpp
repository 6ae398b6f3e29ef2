/*
 * Defines the logging category that the header-only pool writes to.
 */
#include "taskpool/taskpoollogging.h"

Q_LOGGING_CATEGORY(lcTaskPool, "orv.taskpool")
