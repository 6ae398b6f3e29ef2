/*
 * Words a failed paper export; here -1 also gets the specific text.
 */
#include "webproxyerror.h"

QString WebProxyError::convertExportPaperWordError(int networkError, int errorNo)
{
    if (networkError == 0 && errorNo != 1)
        return qtTrId("ID_WebProxyError_ExportPaperWord").arg(errorNo);
    return convertGeneralError(networkError, errorNo);
}
