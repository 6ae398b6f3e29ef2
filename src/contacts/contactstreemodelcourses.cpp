#include "contacts/contactstreemodel.h"

#include "contacts/contactstreeindex_p.h"

#include "contactsengine.h"
#include "courseengine.h"

#include <map>
#include <utility>

using OrvEngine::ClusterID;

// Live updates of the course and lesson rows under My groups. Only a row
// that is added, removed or renamed resets the model.

namespace {

ClusterID courseValue(quint64 courseId)
{
    return ClusterID(courseId, OrvEngine::ClusterTypeClass);
}

QModelIndex myGroups(const ContactsTreeModel &model)
{
    return model.indexByValue(
            QModelIndex(), ContactsTreeItem::MyGroupsZoom,
            ClusterID(ContactsTreeItem::MyGroupsZoom, OrvEngine::ClusterTypeContactsGroup));
}

// The course's lesson row under My groups; invalid when it has none.
QModelIndex lessonRow(const ContactsTreeModel &model, quint64 courseId)
{
    const QModelIndex groups = myGroups(model);
    if (!groups.isValid())
        return QModelIndex();
    return model.indexByValue(groups, ContactsTreeItem::LessonItem, courseValue(courseId));
}

} // namespace

bool ContactsTreeModel::isLessonCourse(const QSharedPointer<OrvEngine::SnapshotCourse> &course,
                                       quint64 schoolId, quint64 courseId) const
{
    return isSingleLesson(course) || isUnknowLesson(course, getValidLesson(schoolId, courseId));
}

void ContactsTreeModel::addCourseRows(const QModelIndex &groups)
{
    auto *courses = OrvEngine::CourseEngine::instance();
    const auto addMissing
            = [&](const OrvEngine::CourseEngine::Courses &list, int type, const auto &shown) {
                  for (const OrvEngine::SnapshotCoursePtr &course : list) {
                      if (!course)
                          continue;
                      const ClusterID value = courseValue(course->courseId);
                      if (!indexByValue(groups, type, value).isValid() && shown(course))
                          addNoUpdate(type, value, course->name, groups, 0);
                  }
              };
    addMissing(courses->courseSnapshots(), ContactsTreeItem::ClusterItem,
               [&](const OrvEngine::SnapshotCoursePtr &course) {
                   const auto lessons
                           = courses->snapshotLessons(course->schoolId, course->courseId);
                   return !isUnknowLesson(course, lessons) && !isSingleLesson(course)
                           && !lessons.isEmpty();
               });
    addMissing(courses->lessonCourseSnapshots(), ContactsTreeItem::LessonItem,
               [this](const OrvEngine::SnapshotCoursePtr &course) {
                   return isLessonCourse(course, course->schoolId, course->courseId);
               });
}

void ContactsTreeModel::onSnapshotCompleted()
{
    beginResetModel();
    const QModelIndex groups = myGroups(*this);
    if (groups.isValid()) {
        addCourseRows(groups);
        m_index->sortChanged(itemAt(groups));
    }
    endResetModel();
}

void ContactsTreeModel::onCourseAdded(qulonglong schoolId, qulonglong courseId)
{
    const QModelIndex groups = myGroups(*this);
    if (!groups.isValid() || lessonRow(*this, courseId).isValid())
        return;
    auto *courses = OrvEngine::CourseEngine::instance();
    // A course with ordinary lessons gets its row through the contacts
    // engine, as a cluster.
    if (!isLessonCourse(courses->courseByClusterId(courseId), schoolId, courseId))
        return;
    beginResetModel();
    addNoUpdate(ContactsTreeItem::LessonItem, courseValue(courseId),
                courses->courseNameById(courseId), groups, 0);
    m_index->sortChanged(itemAt(groups));
    endResetModel();
}

void ContactsTreeModel::onRemoveCourse(qulonglong schoolId, qulonglong courseId)
{
    // The course lives on as a class.
    if (OrvEngine::ContactsEngine::instance()->clusterInfoById(courseValue(courseId), false))
        return;
    const QModelIndex lesson = lessonRow(*this, courseId);
    if (!lesson.isValid() || !getValidLesson(schoolId, courseId).isEmpty())
        return;
    beginResetModel();
    remove(lesson);
    endResetModel();
}

void ContactsTreeModel::onLessonChanged(qulonglong schoolId, qulonglong courseId,
                                        qulonglong lessonId)
{
    Q_UNUSED(lessonId)
    if (lessonRow(*this, courseId).isValid())
        onRemoveCourse(schoolId, courseId);
    else
        onCourseAdded(schoolId, courseId);
}

void ContactsTreeModel::onLessonsChanged(std::vector<std::tuple<quint64, quint64, quint64>> lessons)
{
    // Each course of the batch once, by school and course. Grouping by
    // school alone would drop every course of a school but the first.
    std::map<std::pair<quint64, quint64>, quint64> firstLesson;
    for (const auto &[schoolId, courseId, lessonId] : lessons)
        firstLesson.emplace(std::make_pair(schoolId, courseId), lessonId);
    for (const auto &[course, lessonId] : firstLesson)
        onLessonChanged(course.first, course.second, lessonId);
}

void ContactsTreeModel::onCourseNameChanged(qulonglong schoolId, qulonglong courseId,
                                            const QString &newName)
{
    // Course rows shown as classes are renamed through the contacts engine.
    auto *courses = OrvEngine::CourseEngine::instance();
    if (!isLessonCourse(courses->courseByClusterId(courseId), schoolId, courseId))
        return;
    const QModelIndex lesson = lessonRow(*this, courseId);
    if (!lesson.isValid())
        return;
    beginResetModel();
    itemAt(lesson)->setName(newName);
    m_index->sortChanged(itemAt(lesson.parent()));
    endResetModel();
}

void ContactsTreeModel::onSchoolInfoChanged(qulonglong schoolId)
{
    // Class rows show their school's name; any school may be among them.
    Q_UNUSED(schoolId)
    const QModelIndex groups = myGroups(*this);
    const int rows = rowCount(groups);
    if (!groups.isValid() || rows == 0)
        return;
    emit dataChanged(index(0, 0, groups), index(rows - 1, 0, groups), {});
}
