#pragma once

#include "classlessoninfo.h"

#include <QHash>
#include <QObject>

namespace OrvEngine {

// The course engine: snapshots of the user's courses and lessons and the
// school records. An in-memory store here; the host and the tests fill it
// and emit its signals.
class CourseEngine : public QObject
{
    Q_OBJECT
public:
    static CourseEngine *instance();

    ClassLessonInfoPtr lessonByClassId(quint64 classId) const;

    void setClassLesson(const ClassLessonInfoPtr &lesson);
    void clear();

private:
    CourseEngine() = default;

    QHash<quint64, ClassLessonInfoPtr> m_classLessons;
};

} // namespace OrvEngine
