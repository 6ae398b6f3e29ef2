#pragma once

#include <QString>

// The texts shown for failed server requests, one converter per kind of
// request: (network error, the server's error number) give the text.
class WebProxyError
{
public:
    static QString convertGeneralError(int networkError, int errorNo);
    static QString convertGetCourseStudentNumError(int networkError, int errorNo);
    static QString convertGetSchoolSettingError(int networkError, int errorNo);
};
