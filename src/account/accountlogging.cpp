/*
 * Defines the logging category that the account code writes to.
 */
#include "account/accountlogging_p.h"

Q_LOGGING_CATEGORY(lcAccount, "orv.account")
