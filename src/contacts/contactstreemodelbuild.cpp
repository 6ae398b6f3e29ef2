/*
 * Wires the contacts tree to the engines that feed it and builds its first set of rows. init()
 * connects the signals, adds the fixed group rows and queues onInitComplete(), which fills recent
 * chats, friends and groups inside one model reset. Chat rows come from the sessions, friend and
 * group rows from the cluster list, and course rows from addCourseRows() after that. The group
 * rows have to exist before anything is filled, since they are looked up as parents. The lesson
 * tests at the end decide which courses get a lesson row, at the first build and on later course
 * signals.
 */
#include "contacts/contactstreemodel.h"

#include "contacts/contactsnames_p.h"
#include "contacts/contactstreeindex_p.h"

#include "avatarmanager.h"
#include "chatengine.h"
#include "contactsengine.h"
#include "courseengine.h"
#include "noticeengine.h"
#include "schoolchartmanager.h"

#include <QHash>

using OrvEngine::ClusterID;

namespace {

// A group row has no cluster behind it, so its own row type serves as the id. The course handlers
// look up My groups by the same pair of row type and ClusterTypeContactsGroup, so a change here
// must be made there too.
ClusterID groupValue(int type)
{
    return ClusterID(quint64(type), OrvEngine::ClusterTypeContactsGroup);
}

} // namespace

void ContactsTreeModel::init()
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    connect(contacts, &OrvEngine::ContactsEngine::signalAddCluster, this,
            &ContactsTreeModel::onAddCluster);
    connect(contacts, &OrvEngine::ContactsEngine::signalDelCluster, this,
            &ContactsTreeModel::onDelCluster);
    // This signal and the two after it end in one slot, which works the names out again from the
    // ids and so need not know what kind of change came.
    connect(contacts, &OrvEngine::ContactsEngine::updateClusterInfo, this,
            &ContactsTreeModel::onUpdateClusterInfo);
    connect(contacts, &OrvEngine::ContactsEngine::updateClusterSetting, this,
            &ContactsTreeModel::onUpdateClusterInfo);
    connect(contacts, &OrvEngine::ContactsEngine::updateClusterInformation, this,
            &ContactsTreeModel::onUpdateClusterInfo);
    connect(contacts, &OrvEngine::ContactsEngine::updateClusterMemberNicknames, this,
            &ContactsTreeModel::onUpdateClusterMemberNicknames);
    connect(contacts, &OrvEngine::ContactsEngine::syncAllComplete, this,
            &ContactsTreeModel::onClusterSyncComplete);
    // Added, removed and changed members share a slot, because it rebuilds the whole class group
    // in each case.
    connect(contacts, &OrvEngine::ContactsEngine::addClusterMember, this,
            &ContactsTreeModel::onUpdateClusterMember);
    connect(contacts, &OrvEngine::ContactsEngine::deleteClusterMember, this,
            &ContactsTreeModel::onUpdateClusterMember);
    connect(contacts, &OrvEngine::ContactsEngine::updateClusterMemberInfo, this,
            &ContactsTreeModel::onUpdateClusterMember);
    connect(contacts, &OrvEngine::ContactsEngine::updateUserInfo, this,
            &ContactsTreeModel::onUpdateUserInfo);

    // Queued, so the slots run from the event loop and not inside the emitter's call. Qt copies
    // the arguments for that, which needs their types to be known to its meta-object system.
    AvatarManager *avatars = &AvatarManager::instance();
    connect(avatars, &AvatarManager::userAvatarChanged, this,
            &ContactsTreeModel::onUserAvatarChanged, Qt::QueuedConnection);
    connect(avatars, &AvatarManager::clusterAvatarChanged, this,
            &ContactsTreeModel::onClusterAvatarChanged, Qt::QueuedConnection);

    auto *courses = OrvEngine::CourseEngine::instance();
    connect(courses, &OrvEngine::CourseEngine::signalSnapshotCompleted, this,
            &ContactsTreeModel::onSnapshotCompleted);
    connect(courses, &OrvEngine::CourseEngine::signalCourseAdded, this,
            &ContactsTreeModel::onCourseAdded);
    connect(courses, &OrvEngine::CourseEngine::signalRemoveCourse, this,
            &ContactsTreeModel::onRemoveCourse);
    // A braced list has one element type, so only signals with the same parameter list can stand
    // together in such a loop.
    for (auto lessonSignal : { &OrvEngine::CourseEngine::signalLessonAdded,
                               &OrvEngine::CourseEngine::signalRemoveLesson,
                               &OrvEngine::CourseEngine::signalLessonRoleInvalid,
                               &OrvEngine::CourseEngine::signalLessonInfoChanged }) {
        connect(courses, lessonSignal, this, &ContactsTreeModel::onLessonChanged);
    }
    connect(courses, &OrvEngine::CourseEngine::signalLessonsInfoChanged, this,
            &ContactsTreeModel::onLessonsChanged);
    for (auto lessonSignal : { &OrvEngine::CourseEngine::signalLessonPrepare,
                               &OrvEngine::CourseEngine::signalLessonStart,
                               &OrvEngine::CourseEngine::signalLessonEnd }) {
        connect(courses, lessonSignal, this, &ContactsTreeModel::onLessonChanged);
    }
    connect(courses, &OrvEngine::CourseEngine::signalCourseNameChanged, this,
            &ContactsTreeModel::onCourseNameChanged);
    connect(courses, &OrvEngine::CourseEngine::signalSchoolInfoChanged, this,
            &ContactsTreeModel::onSchoolInfoChanged);

    connect(OrvEngine::NoticeEngine::instance(), &OrvEngine::NoticeEngine::updateUnreadNoticeCount,
            this, &ContactsTreeModel::onUpdateUnreadNoticeCount);

    auto *schoolChart = SchoolChartManager::instance();
    connect(schoolChart, &SchoolChartManager::syncComplete, this,
            &ContactsTreeModel::onSchoolChartSyncComplete);
    connect(schoolChart, &SchoolChartManager::avatarSyncComplete, this,
            &ContactsTreeModel::onSchoolChartAvatarSyncComplete);

    auto *chats = OrvEngine::ChatEngine::instance();
    connect(chats, &OrvEngine::ChatEngine::updateSessions, this,
            &ContactsTreeModel::onUpdateSessions);
    connect(chats, &OrvEngine::ChatEngine::deleteSessions, this,
            &ContactsTreeModel::onDeleteSessions);
    connect(chats, &OrvEngine::ChatEngine::addSessions, this, &ContactsTreeModel::onAddSessions);

    // The chart may have finished its sync before the connections above were made, and that signal
    // would not reach this model. The flag lets onInitComplete() build the school rows on its own.
    m_hasSendedSyncComplete = schoolChart->hasSendedSyncComplete();

    // An invalid parent index puts these rows at the top level. The trailing 0 stands where chat
    // rows pass their message time.
    for (int type : { ContactsTreeItem::RecentChatsZoom, ContactsTreeItem::NewFriendsZoom,
                      ContactsTreeItem::MyGroupsZoom, ContactsTreeItem::MyFriendsZoom,
                      ContactsTreeItem::PublicCourseZoom }) {
        addNoUpdate(type, groupValue(type), QString(), QModelIndex(), 0);
    }
    // Looked up only now, because the public course row has to exist before it can be the parent
    // of the three rows below.
    const QModelIndex publicCourse = groupIndex(ContactsTreeItem::PublicCourseZoom);
    for (int type : { ContactsTreeItem::PublicCourseItemC, ContactsTreeItem::PublicCourseItemA,
                      ContactsTreeItem::PublicCourseItemB }) {
        addNoUpdate(type, groupValue(type), QString(), publicCourse, 0);
    }

    // No view can hold the model yet, so the rows above need no signal;
    // the full build waits for the event loop so instance() stays cheap.
    QMetaObject::invokeMethod(this, &ContactsTreeModel::onInitComplete, Qt::QueuedConnection);
}

void ContactsTreeModel::onInitComplete()
{
    // A model released before its first event-loop turn builds nothing:
    // nobody can reach it any more.
    if (m_pInstance != this)
        return;

    auto *contacts = OrvEngine::ContactsEngine::instance();
    // The rows change without signals of their own up to endResetModel(), so the reset must
    // surround all of it. onSchoolChartSyncComplete() may open a second reset inside this one.
    beginResetModel();

    const QModelIndex friends = groupIndex(ContactsTreeItem::MyFriendsZoom);
    const QModelIndex groups = groupIndex(ContactsTreeItem::MyGroupsZoom);
    const QModelIndex recent = groupIndex(ContactsTreeItem::RecentChatsZoom);
    // Signals connected in init() can have added rows before this queued call ran. The build
    // starts from empty groups, so nothing of an earlier state is left among its rows.
    for (const QModelIndex &group : { friends, groups, recent }) {
        if (group.isValid())
            itemAt(group)->removeChild();
    }

    const OrvEngine::Sessions sessions = OrvEngine::ChatEngine::instance()->allSessions();
    const OrvEngine::ClusterInfos clusters = contacts->allClusters();

    if (recent.isValid()) {
        // The first cluster of the list with each session's id, in one pass
        // over the clusters rather than one per session.
        QHash<ClusterID, const OrvEngine::ClusterInfo *> byId;
        byId.reserve(int(sessions.size()));
        // A null entry marks an id as wanted, so the next pass stores only clusters that have a
        // session. The raw pointers stay good because clusters holds the records until the
        // function ends.
        for (const OrvEngine::SessionPtr &session : sessions) {
            if (session)
                byId.insert(session->clusterID, nullptr);
        }
        for (const ClusterInfoPtr &cluster : clusters) {
            if (!cluster)
                continue;
            const auto it = byId.find(cluster->id());
            if (it != byId.end() && !*it)
                *it = cluster.get();
        }
        for (const OrvEngine::SessionPtr &session : sessions) {
            if (!session)
                continue;
            const OrvEngine::ClusterInfo *cluster = byId.value(session->clusterID);
            const qint32 type = cluster ? cluster->id().type : session->clusterID.type;
            // onAddSessions() leaves out the same two types. If the rules differed, a chat's row
            // would depend on whether its session was there at start or came later.
            if (type == OrvEngine::ClusterTypeSystem || type == OrvEngine::ClusterTypeCourse)
                continue;
            // A session without a cluster record still gets a row, under the session's id and
            // without a name. onUpdateClusterInfo() can name it later.
            if (!cluster) {
                addNoUpdate(ContactsTreeItem::RecentChatItem, session->clusterID, QString(), recent,
                            session->msgTime);
            } else if (type == OrvEngine::ClusterTypeUser) {
                // The name lookup also fills this flag, so it has to run before the flag is passed
                // to the row.
                bool unavailable = false;
                const QString name = ContactsNames::peerOrFallbackName(cluster->id(), &unavailable);
                ContactsTreeItem *row
                        = itemAt(addNoUpdate(ContactsTreeItem::RecentChatItem, cluster->id(), name,
                                             recent, session->msgTime, cluster));
                row->setIsForceDisable(unavailable);
                // Without a user record the row keeps the uid it was created with.
                if (const OrvEngine::UserInfoPtr user
                    = contacts->userInfoByClusterId(cluster->id()))
                    row->setUid(user->uid());
            } else {
                addNoUpdate(ContactsTreeItem::RecentChatItem, cluster->id(),
                            ContactsNames::clusterName(*cluster), recent, session->msgTime,
                            cluster);
            }
        }
    }

    for (const ClusterInfoPtr &cluster : clusters) {
        if (!cluster || cluster->id().isUnknowType())
            continue;
        // Course clusters get no row in this loop; addCourseRows() works from the course engine's
        // lists instead.
        const qint32 type = cluster->id().type;
        if (type == OrvEngine::ClusterTypeUser) {
            bool unavailable = false;
            const QString name = ContactsNames::peerOrFallbackName(cluster->id(), &unavailable);
            ContactsTreeItem *row = itemAt(addNoUpdate(ContactsTreeItem::FriendItem, cluster->id(),
                                                       name, friends, 0, cluster.get()));
            row->setIsForceDisable(unavailable);
            if (const OrvEngine::UserInfoPtr user = contacts->userInfoByClusterId(cluster->id()))
                row->setUid(user->uid());
        } else if (type != OrvEngine::ClusterTypeCourse) {
            addNoUpdate(ContactsTreeItem::ClusterItem, cluster->id(),
                        ContactsNames::clusterName(*cluster), groups, 0, cluster.get());
        }
    }

    // Sorted now, while their rows are still in the cache.
    if (friends.isValid())
        m_index->sortRowsOf(itemAt(friends));
    // Must follow the loop over the clusters: it skips a course whose class row is already there,
    // so a class known as a cluster keeps the row built from its record. It must also come before
    // the groups are sorted, as it appends rows.
    addCourseRows(groups);
    if (groups.isValid())
        m_index->sortRowsOf(itemAt(groups));

    if (m_hasSendedSyncComplete)
        onSchoolChartSyncComplete();

    sortTree();
    endResetModel();
}

// Keeps lessons in state 1 or 2 in the engine's order, so states 0, 2, 3, 1 leave 2 and 1. The
// order matters, because isUnknowLesson() looks at the first entry alone. onRemoveCourse() keeps a
// lesson row for as long as this list is not empty.
QVector<QSharedPointer<OrvEngine::SnapshotLesson>>
ContactsTreeModel::getValidLesson(quint64 schoolId, quint64 courseId) const
{
    QVector<QSharedPointer<OrvEngine::SnapshotLesson>> valid;
    for (const auto &lesson :
         OrvEngine::CourseEngine::instance()->courseLessons(schoolId, courseId, false)) {
        if (lesson && (lesson->state == 1 || lesson->state == 2))
            valid.append(lesson);
    }
    return valid;
}

// A null course gives false, so a caller may pass the result of a failed lookup straight in, as
// onCourseAdded() does.
bool ContactsTreeModel::isSingleLesson(
        const QSharedPointer<OrvEngine::SnapshotCourse> &course) const
{
    return course && (course->courseType == 3 || course->courseType == 6);
}

// The first lesson decides for the whole list: types 3, 1 give true and types 1, 3 give false. An
// empty list or a null first entry gives false.
bool ContactsTreeModel::isSingleLesson(
        const QVector<QSharedPointer<OrvEngine::SnapshotLesson>> &lessons) const
{
    return !lessons.isEmpty() && lessons.first()
            && (lessons.first()->lessonType == 3 || lessons.first()->lessonType == 6);
}

// True for a course of status 0 whose first lesson has status 1. The caller chooses which lessons
// count: isLessonCourse() passes the filtered list of getValidLesson(), addCourseRows() also the
// snapshot lessons as they are.
bool ContactsTreeModel::isUnknowLesson(
        const QSharedPointer<OrvEngine::SnapshotCourse> &course,
        const QVector<QSharedPointer<OrvEngine::SnapshotLesson>> &lessons) const
{
    return !lessons.isEmpty() && course && course->status == 0 && lessons.first()
            && lessons.first()->status == 1;
}
