/*
 * Gives server numbers 20501 and 20503 their own texts when the network worked; everything else
 * gets the general text.
 */
#include "webproxyerror.h"

QString WebProxyError::convertSettingTeenModeError(int networkError, int errorNo)
{
    if (networkError == 0) {
        switch (errorNo) {
        case 20501:
            return qtTrId("ID_WebProxyError_TeenModePasswordNotSet");
        case 20503:
            return qtTrId("ID_WebProxyError_TeenModeAlreadyOn");
        default:
            break;
        }
    }
    return convertGeneralError(networkError, errorNo);
}
