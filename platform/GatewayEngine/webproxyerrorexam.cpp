/*
 * Picks the text for failed picture QR code requests and for exam and homework uploads. With no
 * network error, a server number other than 1 or -1 goes into the request's own text; the rest
 * falls to convertGeneralError.
 */
#include "webproxyerror.h"

QString WebProxyError::convertGetPicQcodeError(int networkError, int errorNo)
{
    if (networkError == 0 && errorNo != 1 && errorNo != -1)
        return qtTrId("ID_WebProxyError_PicQcode").arg(errorNo);
    return convertGeneralError(networkError, errorNo);
}

QString WebProxyError::convertUploadExamFileError(int networkError, int errorNo)
{
    if (networkError == 0 && errorNo != 1 && errorNo != -1)
        return qtTrId("ID_WebProxyError_UploadExamFile").arg(errorNo);
    return convertGeneralError(networkError, errorNo);
}

QString WebProxyError::convertUploadHomeworkFileError(int networkError, int errorNo,
                                                      const QString &errorString)
{
    // The server's own words are ignored; only its number reaches the text.
    Q_UNUSED(errorString)
    if (networkError == 0 && errorNo != 1 && errorNo != -1)
        return qtTrId("ID_WebProxyError_UploadHomeworkFile").arg(errorNo);
    return convertGeneralError(networkError, errorNo);
}
