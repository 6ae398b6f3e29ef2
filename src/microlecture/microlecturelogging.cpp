/*
 * Defines the category that the micro-lecture code logs under.
 */
#include "microlecture/microlecturelogging_p.h"

Q_LOGGING_CATEGORY(lcMicrolecture, "orv.microlecture")
