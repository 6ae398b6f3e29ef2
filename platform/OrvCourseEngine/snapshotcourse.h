#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

namespace OrvEngine {

// One course as the course engine keeps it in its snapshot.
struct SnapshotCourse
{
    quint64 schoolId = 0;
    quint64 courseId = 0;
    QString name;
    // 3 and 6 mark a course of a single lesson.
    quint16 courseType = 0;
    quint32 status = 0;
};

using SnapshotCoursePtr = QSharedPointer<SnapshotCourse>;

} // namespace OrvEngine

Q_DECLARE_METATYPE(QSharedPointer<OrvEngine::SnapshotCourse>)
