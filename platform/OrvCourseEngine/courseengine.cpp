#include "courseengine.h"

namespace OrvEngine {

CourseEngine *CourseEngine::instance()
{
    static CourseEngine engine;
    return &engine;
}

ClassLessonInfoPtr CourseEngine::lessonByClassId(quint64 classId) const
{
    return m_classLessons.value(classId);
}

void CourseEngine::setClassLesson(const ClassLessonInfoPtr &lesson)
{
    if (lesson)
        m_classLessons.insert(lesson->classId, lesson);
}

void CourseEngine::clear()
{
    m_classLessons.clear();
}

} // namespace OrvEngine
