/*
 * Answers questions about courses, lessons and schools from tables that the setters fill. Courses
 * sit in two lists that share one index by course id, which serves the lookups of name, school and
 * class. Lessons are kept by school and course together. The setters here emit no signal, so
 * whoever fills the store announces the change afterwards.
 */
#include "courseengine.h"

#include <QFutureInterface>

namespace OrvEngine {

CourseEngine *CourseEngine::instance()
{
    static CourseEngine engine;
    return &engine;
}

CourseEngine::CourseEngine()
{
    registerEngineMetaTypes();
    qRegisterMetaType<SnapshotCoursePtr>();
    qRegisterMetaType<SnapshotLessonPtr>();
    qRegisterMetaType<SchoolInfoPtr>();
    qRegisterMetaType<LessonListenerMap>("OrvEngine::LessonListenerMap");
}

CourseEngine::Lessons CourseEngine::snapshotLessons(quint64 schoolId, quint64 courseId) const
{
    // Both ids must match: lessons stored for school 7, course 42 are not found under school 8,
    // course 42, which gives an empty list.
    return m_snapshotLessons.value(qMakePair(schoolId, courseId));
}

CourseEngine::Lessons CourseEngine::courseLessons(quint64 schoolId, quint64 courseId,
                                                  bool requestIfMissing) const
{
    // Nothing is requested whatever the flag says; an unknown course gives an empty list.
    Q_UNUSED(requestIfMissing)
    return m_courseLessons.value(qMakePair(schoolId, courseId));
}

SnapshotCoursePtr CourseEngine::courseByClusterId(quint64 clusterId) const
{
    return m_courseById.value(clusterId);
}

QString CourseEngine::courseNameById(quint64 courseId) const
{
    const SnapshotCoursePtr course = m_courseById.value(courseId);
    return course ? course->name : QString();
}

quint64 CourseEngine::schoolIdOfCourse(quint64 courseId) const
{
    const SnapshotCoursePtr course = m_courseById.value(courseId);
    // 0 stands for a course that is in neither list, so callers can't use it as a school id.
    return course ? course->schoolId : 0;
}

QFuture<SchoolInfoPtr> CourseEngine::schoolInfoFuture(quint64 schoolId, bool requestIfMissing) const
{
    Q_UNUSED(requestIfMissing)
    QFutureInterface<SchoolInfoPtr> promise;
    // The order matters: a result has to be reported before the future is finished, as
    // QFutureInterface ignores later ones. For an unknown school the future finishes with no
    // result, so callers check resultCount() before they call result().
    promise.reportStarted();
    const auto it = m_schools.constFind(schoolId);
    if (it != m_schools.constEnd())
        promise.reportResult(*it);
    promise.reportFinished();
    return promise.future();
}

ClassLessonInfoPtr CourseEngine::lessonByClassId(quint64 classId) const
{
    return m_classLessons.value(classId);
}

void CourseEngine::addCourseSnapshot(const SnapshotCoursePtr &course)
{
    if (!course)
        return;
    // The list takes repeated snapshots of the same course, while the index keeps the first one.
    m_courses.append(course);
    indexCourse(course);
}

void CourseEngine::addLessonCourseSnapshot(const SnapshotCoursePtr &course)
{
    if (!course)
        return;
    m_lessonCourses.append(course);
    indexCourse(course);
}

void CourseEngine::setSnapshotLessons(quint64 schoolId, quint64 courseId, const Lessons &lessons)
{
    m_snapshotLessons.insert(qMakePair(schoolId, courseId), lessons);
}

void CourseEngine::setCourseLessons(quint64 schoolId, quint64 courseId, const Lessons &lessons)
{
    m_courseLessons.insert(qMakePair(schoolId, courseId), lessons);
}

void CourseEngine::setSchoolInfo(const SchoolInfoPtr &school)
{
    if (school)
        m_schools.insert(school->schoolId, school);
}

void CourseEngine::setClassLesson(const ClassLessonInfoPtr &lesson)
{
    // Filed under the class id the record itself carries; a later record for that class replaces
    // the earlier one, and null is ignored.
    if (lesson)
        m_classLessons.insert(lesson->classId, lesson);
}

void CourseEngine::clear()
{
    m_courses.clear();
    m_lessonCourses.clear();
    m_courseById.clear();
    m_snapshotLessons.clear();
    m_courseLessons.clear();
    m_schools.clear();
    m_classLessons.clear();
    m_courseInfos.clear();
    m_lessonsInProgress.clear();
    m_listeners.clear();
    // The way of answering goes back to its default as well, so a Cancel or Never set earlier does
    // not outlive the data.
    m_listenersAnswer = ListenersAnswer::Finish;
    m_listenersRequests.clear();
    m_heldListeners.clear();
}

void CourseEngine::setLessonInProgress(quint64 lessonId, bool inProgress)
{
    // A set, not a counter: after two calls with true, a single call with false ends the lesson.
    // Removing an unknown id does nothing.
    if (inProgress)
        m_lessonsInProgress.insert(lessonId);
    else
        m_lessonsInProgress.remove(lessonId);
}

void CourseEngine::indexCourse(const SnapshotCoursePtr &course)
{
    // The first snapshot of an id wins, across both lists. If course 42 is added as "A" and then
    // to the other list as "B", courseNameById(42) stays "A", though each list holds its own
    // snapshot. To index a newer one, clear() has to come first. The caller has already ruled out
    // null.
    if (!m_courseById.contains(course->courseId))
        m_courseById.insert(course->courseId, course);
}

} // namespace OrvEngine
