/*
 * Gives four kinds of request their texts through one shared helper, to which each converter
 * passes only its own text id.
 */
#include "webproxyerror.h"

// Texts of the requests behind class invitations and document sharing.

namespace {

// With no network error, number 7 is put into the text of id, while 1 and -1 go to the general
// text. The text needs a %1 for arg() to fill.
QString serverOrGeneral(const char *id, int networkError, int errorNo)
{
    if (networkError == 0 && errorNo != 1 && errorNo != -1)
        return qtTrId(id).arg(errorNo);
    return WebProxyError::convertGeneralError(networkError, errorNo);
}

} // namespace

QString WebProxyError::convertGetOpenCourseUrlError(int networkError, int errorNo)
{
    return serverOrGeneral("ID_WebProxyError_OpenCourseUrl", networkError, errorNo);
}

QString WebProxyError::convertGetSchoolAuthInfoError(int networkError, int errorNo)
{
    return serverOrGeneral("ID_WebProxyError_SchoolAuthInfo", networkError, errorNo);
}

QString WebProxyError::convertGetPublicClassUrlError(int networkError, int errorNo)
{
    return serverOrGeneral("ID_WebProxyError_PublicClassUrl", networkError, errorNo);
}

QString WebProxyError::convertOnlineDocAddAuthError(int networkError, int errorNo)
{
    return serverOrGeneral("ID_WebProxyError_OnlineDocAddAuth", networkError, errorNo);
}
