#pragma once

#include "iclassroommgr.h"

#include <QList>
#include <QVariantList>

// A classroom manager for the sample host and the tests to put into the
// plug-in pool: it starts nothing and keeps every call, in order.
class ClassRoomMgrRecorder : public IClassRoomMgr
{
    Q_OBJECT
public:
    struct Call
    {
        StartupClassroomParams params;
        QSharedPointer<OpaqueCommonPod> pod;
    };

    using IClassRoomMgr::IClassRoomMgr;

    void startupClassroom(const StartupClassroomParams &params,
                          QSharedPointer<OpaqueCommonPod> pod) override;

    void openHomeworkSubWidget(const QString &url, const QSize &size) override;
    void openExamSubWidget(const QString &url, const QSize &size) override;
    QWidget *classroomWidget() override { return m_classroomWidget; }
    void setClassroomWidget(QWidget *widget) { m_classroomWidget = widget; }
    // "homework" or "exam", the address and the size, in order.
    QList<QVariantList> subWidgets;

    QList<Call> calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

Q_SIGNALS:
    void classroomStarted(const StartupClassroomParams &params);

private:
    QList<Call> m_calls;
    QWidget *m_classroomWidget = nullptr;
};
