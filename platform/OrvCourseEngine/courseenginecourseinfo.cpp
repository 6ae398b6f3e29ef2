/*
 * Reads and fills the engine's table of course settings, keyed by school id and course id
 * together.
 */
#include "courseengine.h"

#include <QFutureInterface>

namespace OrvEngine {

QFuture<CourseInfoPtr> CourseEngine::getCourseInfo(quint64 schoolId, quint64 courseId,
                                                   bool requestIfMissing) const
{
    Q_UNUSED(requestIfMissing)
    QFutureInterface<CourseInfoPtr> promise;
    promise.reportStarted();
    const auto it = m_courseInfos.constFind(qMakePair(schoolId, courseId));
    // An unknown course finishes without a result, so callers must check the result count before
    // reading one.
    if (it != m_courseInfos.constEnd())
        promise.reportResult(*it);
    promise.reportFinished();
    return promise.future();
}

void CourseEngine::setCourseInfo(const CourseInfoPtr &course)
{
    if (course)
        m_courseInfos.insert(qMakePair(course->schoolId, course->courseId), course);
}

} // namespace OrvEngine
