/*
 * Answers a page's question about its group with one JSON object. The cluster set by reset is
 * looked up in the contacts, then through the current classroom, and finally among the course
 * snapshots. The same fields come out either way, but the snapshot route fills member count and
 * identities with fixed values. A flag beside the object tells the log which route was taken.
 */
#include "groupbridge.h"

#include "pageanswer.h"
#include "webbridgelogging.h"

#include "clusterinfo.h"
#include "clusteruserconfig.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "model.h"
#include "orvwebview.h"

namespace {

// Numbers the bridges for the log. It is not counted down on destruction, so a number is not
// reused.
int g_instances = 0;

// "courseAlias" when the record's user configuration holds one.
void insertAlias(QJsonObject &object, const OrvEngine::ClusterInfoPtr &cluster)
{
    if (!cluster || !cluster->userConfig())
        return;
    const QString alias = cluster->userConfig()->alias();
    if (!alias.isEmpty())
        object.insert(QStringLiteral("courseAlias"), alias);
}

} // namespace

GroupBridge::GroupBridge(OrvWebView *view, QObject *parent)
    : OrvWebBridge(view, parent)
    , m_instance(g_instances++)
{ }

GroupBridge::~GroupBridge() = default;

void GroupBridge::reset(OrvEngine::ClusterID cluster)
{
    m_cluster = cluster;
}

// The bool is true when the contacts gave no usable record, whether or not a course then filled
// the object. Without a core engine the result is an empty object and false.
std::tuple<QJsonObject, bool> GroupBridge::getClusterInfoObj(OrvEngine::ClusterID cluster)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const QPointer<Model> model = Model::getInstance();
    OrvEngine::ClusterInfoPtr record = contacts->clusterInfoById(cluster, false);
    if (!record && model)
        record = contacts->clusterInfoById(
                contacts->clusterIdOfClassroom(model->getCourseId(), model->getClassroomId()),
                false);

    QJsonObject object;
    // A record whose school is 0 counts as unusable and falls through to the course snapshot.
    if (record && record->schoolId() != 0) {
        OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
        if (!core)
            return { QJsonObject(), false };
        // Ids go out as strings, because a script number cannot hold large integers exactly.
        object.insert(QStringLiteral("clusterId"), QString::number(record->id().id));
        object.insert(QStringLiteral("schoolId"), QString::number(record->schoolId()));
        object.insert(QStringLiteral("clusterName"), record->name());
        insertAlias(object, record);
        object.insert(QStringLiteral("clusterStatus"), int(record->status()));
        object.insert(QStringLiteral("membersCount"), QString::number(record->members().size()));

        const quint64 uid = core->currentUid();
        const OrvEngine::ClusterMemberInfoPtr me = record->getMember(uid);
        QString identity = QStringLiteral("0");
        QString lessonIdentity;
        // A member reports its own identities. Anyone else keeps identity "0", with lesson
        // identity "1" when there is no classroom model, otherwise that of the classroom's lesson,
        // or "255" if none is found.
        if (me && record->hasMember(uid)) {
            identity = QString::number(me->identity());
            lessonIdentity = QString::number(me->lessonIdentity());
        } else if (!model) {
            lessonIdentity = QStringLiteral("1");
        } else {
            const OrvEngine::ClassLessonInfoPtr lesson
                    = OrvEngine::CourseEngine::instance()->lessonByClassId(model->getClassroomId());
            lessonIdentity
                    = lesson ? QString::number(lesson->lessonIdentity) : QStringLiteral("255");
        }
        object.insert(QStringLiteral("identity"), identity);
        object.insert(QStringLiteral("lessonIdentity"), lessonIdentity);
        return { object, false };
    }

    // The result of this second lookup is not used here; the answer below comes from the course
    // alone.
    if (!record)
        contacts->clusterInfoById(cluster, true);
    const OrvEngine::SnapshotCoursePtr course
            = OrvEngine::CourseEngine::instance()->courseByClusterId(cluster.id);
    if (!course)
        return { QJsonObject(), true };
    object.insert(QStringLiteral("clusterId"), QString::number(course->courseId));
    object.insert(QStringLiteral("schoolId"), QString::number(course->schoolId));
    object.insert(QStringLiteral("clusterName"), course->name);
    object.insert(QStringLiteral("clusterStatus"), qint64(course->status));
    // record may be null here, which insertAlias accepts; a record with school 0 can still supply
    // its alias.
    insertAlias(object, record);
    object.insert(QStringLiteral("membersCount"), QStringLiteral("0"));
    object.insert(QStringLiteral("lessonIdentity"), QStringLiteral("1"));
    object.insert(QStringLiteral("identity"), QStringLiteral("0"));
    return { object, true };
}

QString GroupBridge::getClusterInfo()
{
    const auto [object, fallback] = getClusterInfoObj(m_cluster);
    const OrvWebView *view = webView();
    qCInfo(lcWebBridge).noquote() << (fallback ? "fallback return something id:"
                                               : "return something id:")
                                  << m_instance << (view ? view->url().toString() : QString())
                                  << PageAnswer::compact(object);
    return PageAnswer::compact(object);
}
