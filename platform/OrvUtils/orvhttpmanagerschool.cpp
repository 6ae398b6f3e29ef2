#include "orvhttpmanager.h"

#include <QVariantMap>

void OrvHttpManager::requestGetCourseStudentNum(quint64 schoolId, quint64 courseId,
                                                const ResponseCallback &callback,
                                                const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/course/api/course/getStudentNum"),
             QVariantMap { { QStringLiteral("schoolId"), QString::number(schoolId) },
                           { QStringLiteral("courseId"), QString::number(courseId) } },
             callback, pod);
}

void OrvHttpManager::requestGetSchoolSettingV2(quint64 schoolId, const ResponseCallback &callback,
                                               const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/school/api/v2/getSchoolSetting"),
             QVariantMap { { QStringLiteral("schoolId"), QString::number(schoolId) } }, callback,
             pod);
}
