/*
 * Asks the server where cloud files can be downloaded, exported or found, and records opened
 * files. Each request packs its arguments into a map and leaves sending to postJson. The callback
 * later receives the raw reply, which for the single-file download and export requests can go
 * through the matching parser here. Those parsers share one helper that takes the address and the
 * error values out of the reply.
 */
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"

void OrvHttpManager::requestDownloadSharedFileUrl(quint64 referenceId, quint64 shareUid,
                                                  const ResponseCallback &callback,
                                                  const QSharedPointer<CommonPostParamPod> &pod)
{
    // The reference id travels under the key "fileId". Both ids are sent as text, so they stay
    // whole in a reader that keeps numbers as doubles.
    postJson(QStringLiteral("/cloudspace/api/user/share/downloadUrl"),
             { { QStringLiteral("fileId"), QString::number(referenceId) },
               { QStringLiteral("shareUid"), QString::number(shareUid) } },
             callback, pod);
}

// Ids that do not apply are not left out: a lessonId of 0 is sent as "0". The version is 64 bits
// wide and goes as text like the ids, while fromNone stays a JSON bool.
void OrvHttpManager::requestDownloadSoureceFile(quint64 userFileId, quint64 version,
                                                quint64 lessonId, bool fromNone, quint64 courseId,
                                                quint64 examId, const ResponseCallback &callback,
                                                const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/cloudspace/api/user/file/downloadUrl"),
             { { QStringLiteral("userFileId"), QString::number(userFileId) },
               { QStringLiteral("version"), QString::number(version) },
               { QStringLiteral("lessonId"), QString::number(lessonId) },
               { QStringLiteral("fromNone"), fromNone },
               { QStringLiteral("courseId"), QString::number(courseId) },
               { QStringLiteral("examId"), QString::number(examId) } },
             callback, pod);
}

// The reply carries its path under "filePath", so the parsers below, which read "url", do not fit
// it.
void OrvHttpManager::requestSourceFilePath(quint64 fileId, quint64 ownerUid, bool original,
                                           quint64 version, const ResponseCallback &callback,
                                           const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/cloudspace/api/user/file/sourcePath"),
             { { QStringLiteral("fileId"), QString::number(fileId) },
               { QStringLiteral("ownerUid"), QString::number(ownerUid) },
               { QStringLiteral("original"), original },
               { QStringLiteral("version"), QString::number(version) } },
             callback, pod);
}

// veltra is an int and goes as a JSON number; the 64-bit file id goes as text.
void OrvHttpManager::requestExportPaperWord(int veltra, quint64 userFileId,
                                            const ResponseCallback &callback,
                                            const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/exam/api/paper/exportWord"),
             { { QStringLiteral("veltra"), veltra },
               { QStringLiteral("userFileId"), QString::number(userFileId) } },
             callback, pod);
}

// The list is passed on as one string, so "12,15" arrives as that text and not as a JSON array.
// Nothing here checks it for empty or repeated entries.
void OrvHttpManager::requestBatchDownload(const QString &ids, const ResponseCallback &callback,
                                          const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/api/user/batch/download"), { { QStringLiteral("ids"), ids } },
             callback, pod);
}

namespace {

// Calls cb once, before returning, for failed replies as well. The url is empty for a null reply
// or one without "url" in its data, so receivers should look at the error values before using it.
// cb is called without a check and must be set.
void parseFileUrl(const ResponsePodPtr &reply, const OrvHttpResponseParser::FileUrlCallback &cb)
{
    const OrvHttpResponseParser::Errors e = OrvHttpResponseParser::errors(reply);
    const QString url = reply ? reply->data.value(QStringLiteral("url")).toString() : QString();
    cb(url, e.networkError, e.errorNo, e.errorString);
}

} // namespace

void OrvHttpResponseParser::parseRequestDownloadSharedFileUrl(const ResponsePodPtr &reply,
                                                              const FileUrlCallback &callback)
{
    parseFileUrl(reply, callback);
}

// Same reply layout as for a shared file, so both parsers go through the one helper.
void OrvHttpResponseParser::parseRequestDownloadSoureceFile(const ResponsePodPtr &reply,
                                                            const FileUrlCallback &callback)
{
    parseFileUrl(reply, callback);
}

// ExportUrlCallback takes the url last, whereas the helper passes it first; the lambda puts the
// arguments in order. Passing the callback straight through would not match its signature.
void OrvHttpResponseParser::parseRequestExportPaperWord(const ResponsePodPtr &reply,
                                                        const ExportUrlCallback &callback)
{
    // Capturing by reference works because parseFileUrl calls the lambda before it returns. If the
    // helper ever stored its callback, this would have to capture by value.
    parseFileUrl(
            reply,
            [&](const QString &url, int networkError, int errorNo, const QString &errorString) {
                callback(networkError, errorNo, errorString, url);
            });
}

// The four ids go as decimal text, with "0" for a place that does not apply. The file type and
// operation go as numbers and the two flags as bools, so the server sees three kinds of value in
// one body.
void OrvHttpManager::requestAddRecntOpen(bool isShared, quint64 referenceId, int fileType,
                                         int operation, bool inClassroom, quint64 schoolId,
                                         quint64 courseId, quint64 lessonId,
                                         const ResponseCallback &callback,
                                         const QSharedPointer<CommonPostParamPod> &pod, int tag)
{
    Q_UNUSED(tag)
    const QVariantMap body { { QStringLiteral("isShared"), isShared },
                             { QStringLiteral("referenceId"), QString::number(referenceId) },
                             { QStringLiteral("fileType"), fileType },
                             { QStringLiteral("operation"), operation },
                             { QStringLiteral("inClassroom"), inClassroom },
                             { QStringLiteral("schoolId"), QString::number(schoolId) },
                             { QStringLiteral("courseId"), QString::number(courseId) },
                             { QStringLiteral("lessonId"), QString::number(lessonId) } };
    postJson(QStringLiteral("/api/user/addRecentOpen"), body, callback, pod);
}
