#pragma once

#include "opaquecommonpod.h"
#include "startupclassroomparams.h"

#include <QObject>
#include <QSharedPointer>
#include <QSize>
#include <QString>

class QWidget;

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
    // The classroom's own window, parent of the windows its pages open;
    // null when none is shown.
    virtual QWidget *classroomWidget() { return nullptr; }
    // A homework or exam page in a sub widget of the classroom.
    virtual void openHomeworkSubWidget(const QString &url, const QSize &size)
    {
        Q_UNUSED(url)
        Q_UNUSED(size)
    }
    virtual void openExamSubWidget(const QString &url, const QSize &size)
    {
        Q_UNUSED(url)
        Q_UNUSED(size)
    }
};
