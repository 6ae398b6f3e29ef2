#pragma once

#include "commonpods.h"
#include "responsepod.h"

#include <QUrl>
#include <QVariantMap>

class QNetworkAccessManager;

// Server requests of the client. Every request is a POST to a path under
// the configured base URL; the callback runs once on the GUI thread with
// the parsed reply, unless the request's context object is gone by then.
// Requests may be made from any thread: they are sent from the GUI thread.
class OrvHttpManager
{
public:
    static void setBaseUrl(const QUrl &url);
    static QUrl baseUrl();

    static void noSetHeaderCommonPost(const QVariantMap &params, const ResponseCallback &callback,
                                      const QString &path,
                                      const QSharedPointer<CommonPostParamPod> &pod = {},
                                      const ProgressCallback &progress = {});

    // Posts the parameters as a JSON object; the shared tail of every named
    // request.
    static void postJson(const QString &path, const QVariantMap &body,
                         const ResponseCallback &callback,
                         const QSharedPointer<CommonPostParamPod> &pod = {},
                         const ProgressCallback &progress = {});
    // Posts an application/x-www-form-urlencoded body.
    static void postUrlEncoded(const QString &path, const QVariantMap &params,
                               const ResponseCallback &callback,
                               const QSharedPointer<CommonPostParamPod> &pod = {});

    // The number of students a course may hold: "studentNum" in the data.
    static void requestGetCourseStudentNum(quint64 schoolId, quint64 courseId,
                                           const ResponseCallback &callback,
                                           const QSharedPointer<CommonPostParamPod> &pod = {});
    // The settings of a school ("maxMeetingNum": how many people one
    // meeting or class may hold ...).
    static void requestGetSchoolSettingV2(quint64 schoolId, const ResponseCallback &callback,
                                          const QSharedPointer<CommonPostParamPod> &pod = {});
    // The install place registered for a computer (by its unique code):
    // "schoolType", "schoolUid", "schoolName", "installStation" and
    // "installStationJson" in the data.
    static void requestGetVeltraxRegisterInfo(const QString &uniqueCode,
                                              const ResponseCallback &callback,
                                              const QSharedPointer<CommonPostParamPod> &pod = {});

    // Posts a body to a full address: the tail of every request here.
    static void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body,
                     const ResponseCallback &callback,
                     const QSharedPointer<CommonPostParamPod> &pod = {},
                     const ProgressCallback &progress = {});
    // The address of a path on the client's server.
    static QUrl urlForPath(const QString &path);
    // An application/x-www-form-urlencoded body.
    static QByteArray urlEncode(const QVariantMap &params);
    // A JSON object, compact, with integers written digit for digit (not
    // through a double, as QJsonDocument would: ids above 2^53 stay whole).
    static QByteArray jsonBody(const QVariantMap &params);

    // The address of a phone upload page for a QR code: the JSON body
    // {"tag", "appendix"}; the data holds the page's "tag" and "pageUrl".
    // The appendix comes back unchanged with the photos the server pushes.
    static void requestGetQRCode(CommonPodsNs::RequestQRCodeTag tag, const QString &appendix,
                                 const ResponseCallback &callback,
                                 const QSharedPointer<CommonPostParamPod> &pod = {});
    // The short form of a long address: "surl" in the data, a path on the
    // public domain (OrvUtils::getDomainUrl).
    static void requstLurlTransToSurl(const QString &lurl, const ResponseCallback &callback,
                                      const QSharedPointer<CommonPostParamPod> &pod = {});

    // An exam answer file as a form upload ("file", with "label" and
    // "original"); the data of the reply holds the file's "imageUrl". A file
    // that cannot be read fails with the error number -1.
    static void requestUploadExamFileData(const QString &filePath, const ResponseCallback &callback,
                                          const ProgressCallback &progress, bool original,
                                          const QString &label,
                                          const QSharedPointer<CommonPostParamPod> &pod = {});

    // Class invitations. The join link of a class: "openCourseUrl" and
    // "openQRCodeUrl" in the data.
    static void requestGetOpenCourseUrl(quint64 schoolId, quint64 classId,
                                        const ResponseCallback &callback,
                                        const QSharedPointer<CommonPostParamPod> &pod = {});
    // Who a school is: "SID" (decimal text) and "name" in the data.
    static void requestGetSchoolAuthInfo(quint64 schoolId, const ResponseCallback &callback,
                                         const QSharedPointer<CommonPostParamPod> &pod = {});
    // The join link of a public course's lesson: "publicClassId",
    // "publicClassUrl" and "publicQRCodeUrl" in the data.
    static void requestGetPublicClassUrl(quint64 schoolId, quint64 courseId, quint64 lessonId,
                                         const ResponseCallback &callback,
                                         const QSharedPointer<CommonPostParamPod> &pod = {});

    // Online documents. Ids and permissions travel as decimal text; the
    // link permission is 0 closed, 1 view, 2 edit, a collaborator's 1 view,
    // 2 edit, 0 removed.
    static void requestOnlineDocAuthInfo(const QString &fileId, const ResponseCallback &callback,
                                         const QSharedPointer<CommonPostParamPod> &pod = {});
    static void requestOnlineDocEditFileAuth(const QString &fileId, const QString &publicType,
                                             const ResponseCallback &callback,
                                             const QSharedPointer<CommonPostParamPod> &pod = {});
    // isUser: id is a user's; otherwise a class's or course's.
    static void requestOnlineDocEditAuth(const QString &fileId, const QString &id,
                                         const QString &auth, bool isUser,
                                         const ResponseCallback &callback,
                                         const QSharedPointer<CommonPostParamPod> &pod = {});
    // users and courses are JSON arrays as text ([{"uid", "auth"}] and
    // [{"courseId", "auth"}]).
    static void requestOnlineDocAddAuth(const QString &fileId, const QString &users,
                                        const QString &courses, int publicType,
                                        const ResponseCallback &callback,
                                        const QSharedPointer<CommonPostParamPod> &pod = {});
    // Cloud files: the server path of a file shared to the user (its
    // "url" in the data), of a file of the user's own space, and the
    // download items of several entries ("ids" joined by ",").
    static void requestDownloadSharedFileUrl(quint64 referenceId, quint64 shareUid,
                                             const ResponseCallback &callback,
                                             const QSharedPointer<CommonPostParamPod> &pod = {});
    static void requestDownloadSoureceFile(quint64 userFileId, quint64 version, quint64 lessonId,
                                           bool fromNone, quint64 courseId, quint64 examId,
                                           const ResponseCallback &callback,
                                           const QSharedPointer<CommonPostParamPod> &pod = {});
    // The server path of a cloud file ("filePath" in the data).
    static void requestSourceFilePath(quint64 fileId, quint64 ownerUid, bool original,
                                      quint64 version, const ResponseCallback &callback,
                                      const QSharedPointer<CommonPostParamPod> &pod = {});
    // A paper exported as a Word file: its server path ("url" in the data).
    static void requestExportPaperWord(int veltra, quint64 userFileId,
                                       const ResponseCallback &callback,
                                       const QSharedPointer<CommonPostParamPod> &pod = {});
    // The transcode detail of a cloud file: its outputs, where they lie
    // ("path") and, for a file the server flags, what to show instead.
    static void requestTransFileDetail(quint64 fileId, quint64 ownerUid, bool original,
                                       quint64 version, int type, bool fromShare, quint64 lessonId,
                                       const ResponseCallback &callback,
                                       const QSharedPointer<CommonPostParamPod> &pod = {});
    static void requestBatchDownload(const QString &ids, const ResponseCallback &callback,
                                     const QSharedPointer<CommonPostParamPod> &pod = {});
    // Puts a cloud file among the user's recently opened ones
    // ("/api/user/addRecentOpen"): isShared for a file shared with the user,
    // referenceId the file, fileType and operation what it is and what was
    // done with it; the ids name where it was opened (0 for none).
    static void requestAddRecntOpen(bool isShared, quint64 referenceId, int fileType, int operation,
                                    bool inClassroom, quint64 schoolId, quint64 courseId,
                                    quint64 lessonId, const ResponseCallback &callback,
                                    const QSharedPointer<CommonPostParamPod> &pod, int tag);

    // Shares a homework's cloud file into the chats: the share result
    // ("shareId", "fileName", "fileExtension", "fileSize", "addtime" ...)
    // in the data.
    static void requestShareCloudFileInIM(const QString &fileId, const ResponseCallback &callback,
                                          const QSharedPointer<CommonPostParamPod> &pod = {});

    // Lives on the GUI thread; use it from there only.
    static QNetworkAccessManager *networkManager();

    // Fills a reply from an HTTP body: error_info, data and the raw JSON.
    static void parseBody(ResponsePod &reply, const QByteArray &body);
};
