#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

namespace OrvEngine {

// One lesson of a course as the course engine keeps it in its snapshot.
struct SnapshotLesson
{
    quint64 schoolId = 0;
    quint64 courseId = 0;
    quint64 lessonId = 0;
    QString name;
    quint16 lessonType = 0;
    // 1 and 2 mark a lesson that can still be held.
    quint8 state = 0;
    quint32 status = 0;
};

using SnapshotLessonPtr = QSharedPointer<SnapshotLesson>;

} // namespace OrvEngine

Q_DECLARE_METATYPE(QSharedPointer<OrvEngine::SnapshotLesson>)
