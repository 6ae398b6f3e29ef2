#include "share/sharelogging_p.h"

Q_LOGGING_CATEGORY(lcShare, "orv.share")
