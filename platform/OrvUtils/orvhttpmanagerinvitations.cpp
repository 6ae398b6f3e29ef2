#include "orvhttpmanager.h"

#include <QVariantMap>

void OrvHttpManager::requestGetOpenCourseUrl(quint64 schoolId, quint64 classId,
                                             const ResponseCallback &callback,
                                             const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/course/api/class/getOpenCourseUrl"),
             QVariantMap { { QStringLiteral("schoolId"), QString::number(schoolId) },
                           { QStringLiteral("classId"), QString::number(classId) } },
             callback, pod);
}

void OrvHttpManager::requestGetSchoolAuthInfo(quint64 schoolId, const ResponseCallback &callback,
                                              const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/school/api/getSchoolAuthInfo"),
             QVariantMap { { QStringLiteral("schoolId"), QString::number(schoolId) } }, callback,
             pod);
}

void OrvHttpManager::requestGetPublicClassUrl(quint64 schoolId, quint64 courseId, quint64 lessonId,
                                              const ResponseCallback &callback,
                                              const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/course/api/publicClass/getUrl"),
             QVariantMap { { QStringLiteral("schoolId"), QString::number(schoolId) },
                           { QStringLiteral("courseId"), QString::number(courseId) },
                           { QStringLiteral("classId"), QString::number(lessonId) } },
             callback, pod);
}

void OrvHttpManager::requestOnlineDocAuthInfo(const QString &fileId,
                                              const ResponseCallback &callback,
                                              const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/cloudspace/api/onlineDoc/getAuthInfo"),
             QVariantMap { { QStringLiteral("fileId"), fileId } }, callback, pod);
}

void OrvHttpManager::requestOnlineDocEditFileAuth(const QString &fileId, const QString &publicType,
                                                  const ResponseCallback &callback,
                                                  const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/cloudspace/api/onlineDoc/editFileAuth"),
             QVariantMap { { QStringLiteral("fileId"), fileId },
                           { QStringLiteral("publicType"), publicType } },
             callback, pod);
}

void OrvHttpManager::requestOnlineDocEditAuth(const QString &fileId, const QString &id,
                                              const QString &auth, bool isUser,
                                              const ResponseCallback &callback,
                                              const QSharedPointer<CommonPostParamPod> &pod)
{
    QVariantMap body { { QStringLiteral("fileId"), fileId }, { QStringLiteral("auth"), auth } };
    body.insert(isUser ? QStringLiteral("uid") : QStringLiteral("courseId"), id);
    postJson(QStringLiteral("/cloudspace/api/onlineDoc/editAuth"), body, callback, pod);
}

void OrvHttpManager::requestOnlineDocAddAuth(const QString &fileId, const QString &users,
                                             const QString &courses, int publicType,
                                             const ResponseCallback &callback,
                                             const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/cloudspace/api/onlineDoc/addAuth"),
             QVariantMap { { QStringLiteral("fileId"), fileId },
                           { QStringLiteral("userAuths"), users },
                           { QStringLiteral("courseAuths"), courses },
                           { QStringLiteral("publicType"), publicType } },
             callback, pod);
}
