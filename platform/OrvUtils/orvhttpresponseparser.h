#pragma once

#include "responsepod.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// Turns server replies into the values each request hands on. Every
// parser calls its handler at once, exactly once, with the network error
// of the reply, its error number (the server's "errno" in "error_info";
// 1 means success) and its error text.
class OrvHttpResponseParser
{
public:
    using DataObjectCallback = std::function<void(const QJsonObject &data, int networkError,
                                                  int errorNo, const QString &errorString)>;
    using CourseStudentNumCallback = std::function<void(int num, int networkError, int errorNo,
                                                        const QString &errorString)>;

    using OpenCourseUrlCallback
            = std::function<void(const QString &openCourseUrl, const QString &openQRCodeUrl,
                                 int networkError, int errorNo, const QString &errorString)>;
    using SchoolAuthInfoCallback
            = std::function<void(const QByteArray &replyJsonData, int networkError, int errorNo,
                                 const QString &errorString)>;
    using PublicClassUrlCallback
            = std::function<void(const QString &publicClassId, const QString &publicClassUrl,
                                 const QString &publicQRCodeUrl, int networkError, int errorNo,
                                 const QString &errorString)>;

    using LurlTransToSurlCallback = std::function<void(QString &surl, int networkError, int errorNo,
                                                       const QString &errorString)>;

    // "surl" of the reply's data; empty on any failure.
    static void parseRequstLurlTransToSurl(const ResponsePodPtr &reply,
                                           const LurlTransToSurlCallback &callback);

    // The reply's "data" object. With dataRequired a successful reply
    // without one counts as failed (error number -1).
    static void commonParseDataObjectAndErrors(const ResponsePodPtr &reply,
                                               const DataObjectCallback &callback,
                                               bool dataRequired);
    // "studentNum" of the reply's data; -1 (no known count) on any failure.
    static void parseRequestGetCourseStudentNum(const ResponsePodPtr &reply,
                                                const CourseStudentNumCallback &callback);
    // The registration's data object; empty on any failure.
    static void parseRequestGetVeltraxRegisterInfo(const ResponsePodPtr &reply,
                                                   const DataObjectCallback &callback);

    // A successful reply without both links counts as failed (-1).
    static void parseRequestGetOpenCourseUrl(const ResponsePodPtr &reply,
                                             const OpenCourseUrlCallback &callback);
    // The data object as compact JSON; empty on failure.
    static void parseRequestGetSchoolAuthInfo(const ResponsePodPtr &reply,
                                              const SchoolAuthInfoCallback &callback);
    // A successful reply without a class URL counts as failed (-1).
    static void parseRequestGetPublicClassUrl(const ResponsePodPtr &reply,
                                              const PublicClassUrlCallback &callback);
    using FileUrlCallback = std::function<void(const QString &url, int networkError, int errorNo,
                                               const QString &errorString)>;
    // "url" of the reply's data: a file's path on the server.
    static void parseRequestDownloadSharedFileUrl(const ResponsePodPtr &reply,
                                                  const FileUrlCallback &callback);
    static void parseRequestDownloadSoureceFile(const ResponsePodPtr &reply,
                                                const FileUrlCallback &callback);
    using ExportUrlCallback = std::function<void(int networkError, int errorNo,
                                                 const QString &errorString, const QString &url)>;
    static void parseRequestExportPaperWord(const ResponsePodPtr &reply,
                                            const ExportUrlCallback &callback);
    // (file id, path the outputs' addresses start with, the detail as JSON
    // text, network error, error number, error text, flagged by the server,
    // the address to show instead when flagged).
    using TransFileDetailCallback = std::function<void(
            quint64 fileId, const QString &path, const QString &detail, int networkError,
            int errorNo, const QString &errorString, bool foul, const QString &replaceUrl)>;
    // "fileId", "path", "detail" (an object, or its text), "foul" and
    // "replaceUrl" of the reply's data.
    static void parseTransFileDetail(const ResponsePodPtr &reply,
                                     const TransFileDetailCallback &callback);

    // What a reply reports, with the error number -1 for a reply that has
    // none (no body, or a body that is no reply).
    struct Errors
    {
        int networkError = 0;
        int errorNo = -1;
        QString errorString;
        bool isSuccess() const { return networkError == 0 && errorNo == 1; }
    };
    static Errors errors(const ResponsePodPtr &reply);
    // An unsigned id of a reply, a JSON number or a decimal text; 0 for one
    // that is neither or cannot be read exactly (never a double converted
    // past its range).
    static quint64 readId(const QJsonValue &value);
};
