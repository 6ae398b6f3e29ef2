#pragma once

#include <QString>

// The texts shown for failed server requests, one converter per kind of
// request: (network error, the server's error number) give the text.
class WebProxyError
{
public:
    static QString convertGeneralError(int networkError, int errorNo);
    static QString convertExportPaperWordError(int networkError, int errorNo);
    static QString convertGetCourseStudentNumError(int networkError, int errorNo);
    static QString convertGetSchoolSettingError(int networkError, int errorNo);
    // The teen-mode requests: setting, checking, changing the password,
    // the restrictions and switching teen mode off.
    static QString convertSettingTeenModeError(int networkError, int errorNo);
    // The phone upload page behind a QR code.
    static QString convertGetPicQcodeError(int networkError, int errorNo);
    // Exam answer and question images sent to the object storage.
    static QString convertUploadExamFileError(int networkError, int errorNo);
    // A homework or exam file taken from the cloud disk (its transcode
    // detail).
    static QString convertUploadHomeworkFileError(int networkError, int errorNo,
                                                  const QString &errorString);
    // The text of an error number of the cloud disk's transfers; empty for
    // a number that needs no words.
    static QString translateCloudError(int errorNo);
    static QString convertGetOpenCourseUrlError(int networkError, int errorNo);
    static QString convertGetSchoolAuthInfoError(int networkError, int errorNo);
    static QString convertGetPublicClassUrlError(int networkError, int errorNo);
    static QString convertOnlineDocAddAuthError(int networkError, int errorNo);
    // The request that makes a temporary classroom (a meeting) and its link.
    static QString convertCreateTemporaryClassroomError(int networkError, int errorNo,
                                                        const QString &errorString);
};
