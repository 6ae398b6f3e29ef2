#pragma once

#include "classlessoninfo.h"
#include "courseinfo.h"
#include "enginemetatypes.h"
#include "lessoninfo.h"
#include "schoolinfo.h"
#include "snapshotcourse.h"
#include "snapshotlesson.h"

#include <QFuture>
#include <QFutureInterface>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <map>
#include <tuple>
#include <vector>

namespace OrvEngine {

// The course engine: snapshots of the user's courses and lessons and the
// school records. An in-memory store here; the host and the tests fill it
// and emit its signals.
class CourseEngine : public QObject
{
    Q_OBJECT
public:
    using Courses = QVector<SnapshotCoursePtr>;
    using Lessons = QVector<SnapshotLessonPtr>;

    static CourseEngine *instance();

    // Courses that may become course rows, and courses that may become
    // lesson rows.
    Courses courseSnapshots() const { return m_courses; }
    Courses lessonCourseSnapshots() const { return m_lessonCourses; }
    // The lessons kept with the snapshot of one course.
    Lessons snapshotLessons(quint64 schoolId, quint64 courseId) const;
    // Every lesson of a course; the flag asks the real engine to fetch
    // them when it has none yet.
    Lessons courseLessons(quint64 schoolId, quint64 courseId, bool requestIfMissing = false) const;
    // The snapshot of the course behind a class (the class's id is the
    // course's), from either list.
    SnapshotCoursePtr courseByClusterId(quint64 clusterId) const;
    QString courseNameById(quint64 courseId) const;
    quint64 schoolIdOfCourse(quint64 courseId) const;
    // The school record, as the real engine hands it out: a future that is
    // finished with the record when it is known, and finished empty when it
    // is not.
    QFuture<SchoolInfoPtr> schoolInfoFuture(quint64 schoolId, bool requestIfMissing = false) const;
    ClassLessonInfoPtr lessonByClassId(quint64 classId) const;
    // A course's settings, as the real engine fetches them: a future that
    // is finished with the record when it is known, and finished empty when
    // it is not.
    QFuture<CourseInfoPtr> getCourseInfo(quint64 schoolId, quint64 courseId,
                                         bool requestIfMissing = false) const;
    // A lesson that is being held now, which the user may enter.
    bool isLessonInProgress(quint64 lessonId) const
    {
        return m_lessonsInProgress.contains(lessonId);
    }
    // The people of one lesson, as the real engine fetches them: a future
    // that finishes on a later turn of the event loop (see
    // setLessonListenersAnswer). The flag asks the real engine to go to the
    // server even when it holds a list.
    QFuture<LessonListenerMap> getLessonListeners(quint64 schoolId, quint64 courseId,
                                                  quint64 lessonId, bool requestAgain);

    // How getLessonListeners answers: finished with the list set for the
    // lesson (empty when none was), cancelled as a failed fetch is, or not
    // at all.
    enum class ListenersAnswer { Finish, Cancel, Never };
    void setLessonListenersAnswer(ListenersAnswer answer) { m_listenersAnswer = answer; }
    void setLessonListeners(quint64 schoolId, quint64 courseId, quint64 lessonId,
                            const LessonListenerMap &listeners);
    // (school, course, lesson) of every getLessonListeners call, oldest first.
    const LessonTriples &lessonListenersRequests() const { return m_listenersRequests; }

    // Filling the store. A course added to either list is found by
    // courseByClusterId, courseNameById and schoolIdOfCourse.
    void addCourseSnapshot(const SnapshotCoursePtr &course);
    void addLessonCourseSnapshot(const SnapshotCoursePtr &course);
    void setSnapshotLessons(quint64 schoolId, quint64 courseId, const Lessons &lessons);
    void setCourseLessons(quint64 schoolId, quint64 courseId, const Lessons &lessons);
    void setSchoolInfo(const SchoolInfoPtr &school);
    void setClassLesson(const ClassLessonInfoPtr &lesson);
    void setCourseInfo(const CourseInfoPtr &course);
    void setLessonInProgress(quint64 lessonId, bool inProgress);
    void clear();

Q_SIGNALS:
    void signalSnapshotCompleted();
    void signalCourseAdded(qulonglong schoolId, qulonglong courseId);
    void signalRemoveCourse(qulonglong schoolId, qulonglong courseId);
    void signalCourseNameChanged(qulonglong schoolId, qulonglong courseId, const QString &name);
    void signalLessonAdded(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void signalRemoveLesson(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void signalLessonRoleInvalid(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void signalLessonInfoChanged(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void signalLessonPrepare(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void signalLessonStart(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void signalLessonEnd(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void
    signalLessonsInfoChanged(const std::vector<std::tuple<quint64, quint64, quint64>> &lessons);
    void signalSchoolInfoChanged(qulonglong schoolId);

private:
    CourseEngine();
    void indexCourse(const SnapshotCoursePtr &course);

    Courses m_courses;
    Courses m_lessonCourses;
    QHash<quint64, SnapshotCoursePtr> m_courseById;
    QHash<QPair<quint64, quint64>, Lessons> m_snapshotLessons;
    QHash<QPair<quint64, quint64>, Lessons> m_courseLessons;
    QHash<quint64, SchoolInfoPtr> m_schools;
    QHash<quint64, ClassLessonInfoPtr> m_classLessons;
    QHash<QPair<quint64, quint64>, CourseInfoPtr> m_courseInfos;
    QSet<quint64> m_lessonsInProgress;
    std::map<std::tuple<quint64, quint64, quint64>, LessonListenerMap> m_listeners;
    ListenersAnswer m_listenersAnswer = ListenersAnswer::Finish;
    LessonTriples m_listenersRequests;
    // Futures answered Never stay running while the engine holds them.
    QVector<QFutureInterface<LessonListenerMap>> m_heldListeners;
};

} // namespace OrvEngine
