/*
 * Decides whether the "lesson in progress" prompt is wanted and announces the answer through
 * triggerProcess. The first completed course snapshot settles it, and later snapshots are ignored
 * because m_hasTriggered stays set. A signal from the hub can afterwards withdraw the prompt,
 * which triggers once more with the item inactive.
 */
#include "startup/popupssrategyclasslistitem.h"

#include "hub/imsignalobject.h"

#include "courseengine.h"

PopupsSrategyClassListItem::PopupsSrategyClassListItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    connect(OrvEngine::CourseEngine::instance(), &OrvEngine::CourseEngine::signalSnapshotCompleted,
            this, &PopupsSrategyClassListItem::onSnapshotCompleted);
    connect(ImSignalObject::instance(), &ImSignalObject::signalNotProcessEnterClassWidget, this,
            &PopupsSrategyClassListItem::onNotProcessEnterClassWidget);
}

PopupsSrategyClassListItem::~PopupsSrategyClassListItem() = default;

void PopupsSrategyClassListItem::onSnapshotCompleted()
{
    if (m_hasTriggered)
        return;
    const OrvEngine::CourseEngine *courses = OrvEngine::CourseEngine::instance();
    bool found = false;
    const OrvEngine::CourseEngine::Courses snapshot = courses->courseSnapshots();
    for (const OrvEngine::SnapshotCoursePtr &course : snapshot) {
        if (!course)
            continue;
        const OrvEngine::CourseEngine::Lessons lessons
                = courses->snapshotLessons(course->schoolId, course->courseId);
        for (const OrvEngine::SnapshotLessonPtr &lesson : lessons) {
            if (lesson && courses->isLessonInProgress(lesson->lessonId)) {
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    // The state is complete before either signal goes out, so a slot called directly reads the
    // final answer. With no lesson in progress the item still triggers, only with m_isActived
    // false.
    m_hasTriggered = true;
    m_isActived = found;
    Q_EMIT triggerProcess();
    Q_EMIT hasSnapshotCompleted();
}

void PopupsSrategyClassListItem::onNotProcessEnterClassWidget()
{
    m_isActived = false;
    Q_EMIT triggerProcess();
}
