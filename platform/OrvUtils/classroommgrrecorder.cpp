#include "classroommgrrecorder.h"

void ClassRoomMgrRecorder::startupClassroom(const StartupClassroomParams &params,
                                            QSharedPointer<OpaqueCommonPod> pod)
{
    m_calls.append({ params, pod });
    Q_EMIT classroomStarted(params);
}
