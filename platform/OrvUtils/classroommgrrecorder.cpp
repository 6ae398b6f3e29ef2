/*
 * Keeps classroom starts and sub-widget requests in two separate lists; only a start is also
 * signalled.
 */
#include "classroommgrrecorder.h"

void ClassRoomMgrRecorder::startupClassroom(const StartupClassroomParams &params,
                                            QSharedPointer<OpaqueCommonPod> pod)
{
    // Recorded before the signal, so a listener already finds it in calls().
    m_calls.append({ params, pod });
    Q_EMIT classroomStarted(params);
}

void ClassRoomMgrRecorder::openHomeworkSubWidget(const QString &url, const QSize &size)
{
    subWidgets.append({ QStringLiteral("homework"), url, size });
}

void ClassRoomMgrRecorder::openExamSubWidget(const QString &url, const QSize &size)
{
    subWidgets.append({ QStringLiteral("exam"), url, size });
}
