#pragma once

#include "responsepod.h"

#include <QUrl>
#include <QVariantMap>

class QNetworkAccessManager;

// Server requests of the client. Every request is a POST to a path under
// the configured base URL; the callback runs once on the GUI thread with
// the parsed reply, unless the request's context object is gone by then.
class OrvHttpManager
{
public:
    static void setBaseUrl(const QUrl &url);
    static QUrl baseUrl();

    static void noSetHeaderCommonPost(const QVariantMap &params, const ResponseCallback &callback,
                                      const QString &path,
                                      const QSharedPointer<CommonPostParamPod> &pod = {},
                                      const ProgressCallback &progress = {});

    // Posts a JSON body; the shared tail of every named request.
    static void postJson(const QString &path, const QJsonObject &body,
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

    static QNetworkAccessManager *networkManager();

    // Fills a reply from an HTTP body: error_info, data and the raw JSON.
    static void parseBody(ResponsePod &reply, const QByteArray &body);
};
