/*
 * Fills a classroom start request in one step: the constructor copies its arguments into the
 * members without checking them, and leaves the micro-lecture pod null until setWeiKePod is
 * called.
 */
#include "startupclassroomparams.h"

StartupClassroomParams::StartupClassroomParams(quint64 classId, RoomType roomType,
                                               const QString &courseName, quint64 schoolId,
                                               quint64 courseId, const QString &guestAlias,
                                               bool forceEnter, bool showDeviceCheckPage,
                                               bool thirdFlag,
                                               const QSharedPointer<OpaqueCommonPod> &pod)
    : m_classId(classId)
    , m_roomType(roomType)
    , m_courseName(courseName)
    , m_schoolId(schoolId)
    , m_courseId(courseId)
    , m_guestAlias(guestAlias)
    , m_forceEnter(forceEnter)
    , m_showDeviceCheckPage(showDeviceCheckPage)
    , m_thirdFlag(thirdFlag)
    , m_pod(pod)
{ }
