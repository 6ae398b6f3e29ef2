/*
 * Picks the translated text for a failed request. A network error outranks the server's number,
 * and the specific converters hand what they don't word themselves to convertGeneralError.
 */
#include "webproxyerror.h"

QString WebProxyError::convertGeneralError(int networkError, int errorNo)
{
    if (networkError != 0)
        return qtTrId("ID_WebProxyError_Network").arg(networkError);
    return qtTrId("ID_WebProxyError_Server").arg(errorNo);
}

QString WebProxyError::convertGetCourseStudentNumError(int networkError, int errorNo)
{
    // Server number 7 with no network error gets the request's own text; 1 and -1 get the general
    // one.
    if (networkError == 0 && errorNo != 1 && errorNo != -1)
        return qtTrId("ID_WebProxyError_CourseStudentNum").arg(errorNo);
    return convertGeneralError(networkError, errorNo);
}

QString WebProxyError::convertGetSchoolSettingError(int networkError, int errorNo)
{
    if (networkError == 0 && errorNo != 1 && errorNo != -1)
        return qtTrId("ID_WebProxyError_SchoolSetting").arg(errorNo);
    return convertGeneralError(networkError, errorNo);
}

QString WebProxyError::translateCloudError(int errorNo)
{
    switch (errorNo) {
    case 1023:
        return qtTrId("ID_WebProxyError_CloudFileRemoved");
    default:
        return QString();
    }
}
