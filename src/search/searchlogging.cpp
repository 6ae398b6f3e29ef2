#include "search/searchlogging_p.h"

Q_LOGGING_CATEGORY(lcSearch, "orv.search")
