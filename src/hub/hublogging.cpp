/*
 * Defines the category "orv.hub", shared by the hub's helpers.
 */
#include "hub/hublogging.h"

Q_LOGGING_CATEGORY(lcHub, "orv.hub")
