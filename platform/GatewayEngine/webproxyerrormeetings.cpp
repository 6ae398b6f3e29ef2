#include "webproxyerror.h"

QString WebProxyError::convertCreateTemporaryClassroomError(int networkError, int errorNo,
                                                            const QString &errorString)
{
    // The server explains its own refusals (no rights, too many meetings);
    // its text says more than a number would.
    if (networkError == 0 && errorNo != 1 && !errorString.isEmpty())
        return errorString;
    return convertGeneralError(networkError, errorNo);
}
