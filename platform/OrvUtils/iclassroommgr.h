#pragma once

#include "opaquecommonpod.h"
#include "startupclassroomparams.h"

#include <QObject>
#include <QSharedPointer>

// The classroom plug-in's manager, found in the plug-in pool.
class IClassRoomMgr : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts (enters) a classroom.
    virtual void startupClassroom(const StartupClassroomParams &params,
                                  QSharedPointer<OpaqueCommonPod> pod)
            = 0;
};
