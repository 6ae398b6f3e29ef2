#include "webproxyerror.h"

QString WebProxyError::convertGetPicQcodeError(int networkError, int errorNo)
{
    if (networkError == 0 && errorNo != 1 && errorNo != -1)
        return qtTrId("ID_WebProxyError_PicQcode").arg(errorNo);
    return convertGeneralError(networkError, errorNo);
}
