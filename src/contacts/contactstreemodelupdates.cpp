#include "contacts/contactstreemodel.h"

// Live updates of clusters, people, chats, courses and lessons. The slots
// are connected from init(); until they follow the engines, the tree shows
// such changes at its next rebuild.

void ContactsTreeModel::onAddCluster(const std::vector<OrvEngine::ClusterID> &clusters)
{
    Q_UNUSED(clusters)
}

void ContactsTreeModel::onDelCluster(const std::vector<OrvEngine::ClusterID> &clusters)
{
    Q_UNUSED(clusters)
}

void ContactsTreeModel::onUpdateClusterInfo(const std::vector<OrvEngine::ClusterID> &clusters)
{
    Q_UNUSED(clusters)
}

void ContactsTreeModel::onUpdateClusterMemberNicknames(const OrvEngine::ClusterID &id,
                                                       const std::vector<quint64> &members)
{
    Q_UNUSED(id)
    Q_UNUSED(members)
}

void ContactsTreeModel::onUpdateUserInfo(const std::vector<quint64> &uids)
{
    Q_UNUSED(uids)
}

void ContactsTreeModel::onUserAvatarChanged(const std::vector<quint64> &users)
{
    Q_UNUSED(users)
}

void ContactsTreeModel::onClusterAvatarChanged(const std::vector<OrvEngine::ClusterID> &clusters)
{
    Q_UNUSED(clusters)
}

void ContactsTreeModel::onUpdateUnreadNoticeCount() { }

void ContactsTreeModel::onUpdateSessions(const OrvEngine::Sessions &sessions)
{
    Q_UNUSED(sessions)
}

void ContactsTreeModel::onDeleteSessions(const OrvEngine::Sessions &sessions)
{
    Q_UNUSED(sessions)
}

void ContactsTreeModel::onAddSessions(const OrvEngine::Sessions &sessions)
{
    Q_UNUSED(sessions)
}

void ContactsTreeModel::onSnapshotCompleted() { }

void ContactsTreeModel::onCourseAdded(qulonglong schoolId, qulonglong courseId)
{
    Q_UNUSED(schoolId)
    Q_UNUSED(courseId)
}

void ContactsTreeModel::onRemoveCourse(qulonglong schoolId, qulonglong courseId)
{
    Q_UNUSED(schoolId)
    Q_UNUSED(courseId)
}

void ContactsTreeModel::onLessonChanged(qulonglong schoolId, qulonglong courseId,
                                        qulonglong lessonId)
{
    Q_UNUSED(schoolId)
    Q_UNUSED(courseId)
    Q_UNUSED(lessonId)
}

void ContactsTreeModel::onLessonsChanged(std::vector<std::tuple<quint64, quint64, quint64>> lessons)
{
    Q_UNUSED(lessons)
}

void ContactsTreeModel::onCourseNameChanged(qulonglong schoolId, qulonglong courseId,
                                            const QString &newName)
{
    Q_UNUSED(schoolId)
    Q_UNUSED(courseId)
    Q_UNUSED(newName)
}

void ContactsTreeModel::onSchoolInfoChanged(qulonglong schoolId)
{
    Q_UNUSED(schoolId)
}
