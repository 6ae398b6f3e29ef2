#include "datasetloader.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "noticeengine.h"
#include "orgchartmanager.h"
#include "orvutilstext.h"
#include "schoolchartmanager.h"
#include "searchdatabaseprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <memory>

namespace {

quint64 idOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toULongLong();
    return quint64(value.toDouble());
}

OrvEngine::ClusterID clusterIdOf(const QJsonObject &object, const char *idKey = "id")
{
    return OrvEngine::ClusterID(idOf(object.value(QLatin1String(idKey))),
                                object.value(QLatin1String("type")).toInt());
}

void loadUsers(const QJsonArray &users)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (const QJsonValue &value : users) {
        const QJsonObject object = value.toObject();
        auto user = std::make_shared<OrvEngine::UserInfo>(
                idOf(object.value(QLatin1String("uid"))),
                object.value(QLatin1String("nickname")).toString());
        user->setDisplayName(object.value(QLatin1String("displayName")).toString());
        QString telephone = object.value(QLatin1String("telephone")).toString();
        if (object.value(QLatin1String("cancelled")).toBool())
            telephone = OrvUtils::accountCancellationTelephone(telephone);
        user->setTelephone(telephone);
        contacts->setUser(user);
        if (object.value(QLatin1String("telephoneSearchBlocked")).toBool())
            contacts->setTelephoneSearchBlocked(user->uid(), true);
    }
}

OrvEngine::ClusterMemberInfoPtr memberOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::make_shared<OrvEngine::ClusterMemberInfo>(idOf(value));
    const QJsonObject object = value.toObject();
    auto member = std::make_shared<OrvEngine::ClusterMemberInfo>(
            idOf(object.value(QLatin1String("uid"))),
            object.value(QLatin1String("nickname")).toString());
    member->setTelephone(object.value(QLatin1String("telephone")).toString());
    member->setLessonIdentity(object.value(QLatin1String("lessonIdentity")).toInt());
    member->setMemberStatus(object.value(QLatin1String("memberStatus")).toInt());
    member->setValid(object.value(QLatin1String("valid")).toBool(true));
    return member;
}

// The client holds the user's settings for every cluster the user is in;
// "userConfig": false leaves them out, as for a cluster not synced yet.
void setUserConfig(OrvEngine::ClusterInfo &cluster, const QJsonObject &object)
{
    if (!object.value(QLatin1String("userConfig")).toBool(true))
        return;
    auto config = std::make_shared<OrvEngine::ClusterUserConfig>(
            object.value(QLatin1String("alias")).toString());
    config->setVisible(object.value(QLatin1String("visible")).toBool());
    cluster.setUserConfig(config);
}

void loadFriends(const QJsonArray &friends, quint64 me)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (const QJsonValue &value : friends) {
        const QJsonObject object = value.toObject();
        auto cluster = std::make_shared<OrvEngine::ClusterInfo>(OrvEngine::ClusterID(
                idOf(object.value(QLatin1String("cluster"))), OrvEngine::ClusterTypeUser));
        cluster->setFriendly(object.value(QLatin1String("friendly")).toBool(true));
        cluster->setMembers({ std::make_shared<OrvEngine::ClusterMemberInfo>(me),
                              std::make_shared<OrvEngine::ClusterMemberInfo>(
                                      idOf(object.value(QLatin1String("uid")))) });
        setUserConfig(*cluster, object);
        contacts->setCluster(cluster);
    }
}

void loadClusters(const QJsonArray &clusters)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (const QJsonValue &value : clusters) {
        const QJsonObject object = value.toObject();
        auto cluster = std::make_shared<OrvEngine::ClusterInfo>(
                clusterIdOf(object), object.value(QLatin1String("name")).toString());
        cluster->setSchoolId(idOf(object.value(QLatin1String("schoolId"))));
        cluster->setCourseType(object.value(QLatin1String("courseType")).toInt());
        cluster->setOwnerUID(idOf(object.value(QLatin1String("owner"))));
        cluster->setAlive(object.value(QLatin1String("alive")).toBool(true));
        cluster->setFriendly(object.value(QLatin1String("friendly")).toBool(true));
        OrvEngine::ClusterMemberInfos members;
        for (const QJsonValue &member : object.value(QLatin1String("members")).toArray())
            members.push_back(memberOf(member));
        cluster->setMembers(members);
        setUserConfig(*cluster, object);
        contacts->setCluster(cluster);
    }
}

template<typename Manager, typename Department, typename Employee>
void loadDepartment(Manager *chart, quint64 schoolId, quint64 departmentId,
                    const QJsonObject &object)
{
    for (const QJsonValue &value : object.value(QLatin1String("employees")).toArray()) {
        const QJsonObject e = value.toObject();
        auto employee = std::make_shared<Employee>();
        employee->uid = idOf(e.value(QLatin1String("uid")));
        employee->name = e.value(QLatin1String("name")).toString();
        employee->telephone = e.value(QLatin1String("telephone")).toString();
        chart->addEmployee(schoolId, departmentId, employee);
    }
    for (const QJsonValue &value : object.value(QLatin1String("departments")).toArray()) {
        const QJsonObject d = value.toObject();
        auto department = std::make_shared<Department>();
        department->id = idOf(d.value(QLatin1String("id")));
        department->name = d.value(QLatin1String("name")).toString();
        department->sortNum = d.value(QLatin1String("sort")).toInt();
        chart->addDepartment(schoolId, departmentId, department);
        loadDepartment<Manager, Department, Employee>(chart, schoolId, department->id, d);
    }
}

template<typename Manager, typename School, typename Department, typename Employee>
void loadChart(Manager *chart, const QJsonArray &schools)
{
    for (const QJsonValue &value : schools) {
        const QJsonObject object = value.toObject();
        auto school = std::make_shared<School>();
        school->id = idOf(object.value(QLatin1String("id")));
        school->name = object.value(QLatin1String("name")).toString();
        chart->addSchool(school);
        loadDepartment<Manager, Department, Employee>(chart, school->id, 0, object);
    }
}

OrvEngine::CourseEngine::Lessons lessonsOf(const QJsonArray &lessons, quint64 schoolId,
                                           quint64 courseId)
{
    OrvEngine::CourseEngine::Lessons list;
    for (const QJsonValue &value : lessons) {
        const QJsonObject object = value.toObject();
        auto lesson = OrvEngine::SnapshotLessonPtr::create();
        lesson->schoolId = schoolId;
        lesson->courseId = courseId;
        lesson->lessonId = idOf(object.value(QLatin1String("lessonId")));
        lesson->name = object.value(QLatin1String("name")).toString();
        lesson->lessonType = quint16(object.value(QLatin1String("lessonType")).toInt());
        lesson->state = quint8(object.value(QLatin1String("state")).toInt());
        lesson->status = quint32(object.value(QLatin1String("status")).toInt());
        list.append(lesson);
    }
    return list;
}

void loadCourses(const QJsonObject &data)
{
    auto *courses = OrvEngine::CourseEngine::instance();
    for (const QJsonValue &value : data.value(QLatin1String("courses")).toArray()) {
        const QJsonObject object = value.toObject();
        auto course = OrvEngine::SnapshotCoursePtr::create();
        course->schoolId = idOf(object.value(QLatin1String("schoolId")));
        course->courseId = idOf(object.value(QLatin1String("courseId")));
        course->name = object.value(QLatin1String("name")).toString();
        course->courseType = quint16(object.value(QLatin1String("courseType")).toInt());
        course->status = quint32(object.value(QLatin1String("status")).toInt());
        if (object.value(QLatin1String("lessonCourse")).toBool())
            courses->addLessonCourseSnapshot(course);
        else
            courses->addCourseSnapshot(course);
        courses->setSnapshotLessons(
                course->schoolId, course->courseId,
                lessonsOf(object.value(QLatin1String("snapshotLessons")).toArray(),
                          course->schoolId, course->courseId));
        courses->setCourseLessons(course->schoolId, course->courseId,
                                  lessonsOf(object.value(QLatin1String("lessons")).toArray(),
                                            course->schoolId, course->courseId));
    }
    for (const QJsonValue &value : data.value(QLatin1String("schools")).toArray()) {
        const QJsonObject object = value.toObject();
        auto school = OrvEngine::SchoolInfoPtr::create();
        school->schoolId = idOf(object.value(QLatin1String("schoolId")));
        school->name = object.value(QLatin1String("name")).toString();
        school->serviceType = object.value(QLatin1String("serviceType")).toInt();
        courses->setSchoolInfo(school);
    }
    for (const QJsonValue &value : data.value(QLatin1String("classLessons")).toArray()) {
        const QJsonObject object = value.toObject();
        auto lesson = OrvEngine::ClassLessonInfoPtr::create();
        lesson->classId = idOf(object.value(QLatin1String("classId")));
        lesson->courseId = idOf(object.value(QLatin1String("courseId")));
        lesson->lessonId = idOf(object.value(QLatin1String("lessonId")));
        lesson->lessonIdentity = object.value(QLatin1String("lessonIdentity")).toInt();
        courses->setClassLesson(lesson);
    }
}

void loadSessions(const QJsonArray &sessions)
{
    auto *chats = OrvEngine::ChatEngine::instance();
    for (const QJsonValue &value : sessions) {
        const QJsonObject object = value.toObject();
        auto session = std::make_shared<OrvEngine::Session>();
        session->clusterID = clusterIdOf(object);
        session->msgTime = quint32(object.value(QLatin1String("msgTime")).toDouble());
        chats->setSession(session);
    }
}

} // namespace

void DataSetLoader::clear()
{
    OrvEngine::CoreEngine::instance()->reset();
    OrvEngine::ContactsEngine::instance()->clear();
    OrvEngine::CourseEngine::instance()->clear();
    OrvEngine::ChatEngine::instance()->clear();
    OrvEngine::NoticeEngine::instance()->setUnreadNoticeCount(0);
    SchoolChartManager::instance()->clear();
    OrgChartManager::instance()->clear();
    SearchDataBaseProcess::getInstance()->invalidate();
}

void DataSetLoader::load(const QJsonObject &data)
{
    clear();
    add(data);
}

void DataSetLoader::add(const QJsonObject &data)
{
    const auto has = [&data](const char *key) { return data.contains(QLatin1String(key)); };
    auto *core = OrvEngine::CoreEngine::instance();
    if (has("currentUser")) {
        const QJsonObject user = data.value(QLatin1String("currentUser")).toObject();
        core->setCurrentUser(idOf(user.value(QLatin1String("uid"))),
                             user.value(QLatin1String("nickname")).toString());
    }
    const QJsonObject features = data.value(QLatin1String("features")).toObject();
    for (auto it = features.constBegin(); it != features.constEnd(); ++it)
        core->setFeatureConfigValue(it.key(), it.value().toVariant());

    auto *contacts = OrvEngine::ContactsEngine::instance();
    if (has("chineseLocale"))
        contacts->setChineseLocale(data.value(QLatin1String("chineseLocale")).toBool());
    loadUsers(data.value(QLatin1String("users")).toArray());
    loadFriends(data.value(QLatin1String("friends")).toArray(), core->currentUid());
    loadClusters(data.value(QLatin1String("clusters")).toArray());
    loadSessions(data.value(QLatin1String("sessions")).toArray());

    const QJsonObject schoolChart = data.value(QLatin1String("schoolChart")).toObject();
    loadChart<SchoolChartManager, SchoolChart::SchoolInfo, SchoolChart::DepartmentInfo,
              SchoolChart::EmployeeInfo>(SchoolChartManager::instance(),
                                         schoolChart.value(QLatin1String("schools")).toArray());
    if (schoolChart.contains(QLatin1String("synced")))
        SchoolChartManager::instance()->setHasSendedSyncComplete(
                schoolChart.value(QLatin1String("synced")).toBool());
    loadChart<OrgChartManager, Org::SchoolInfo, Org::DepartmentInfo, Org::EmployeeInfo>(
            OrgChartManager::instance(),
            data.value(QLatin1String("orgChart"))
                    .toObject()
                    .value(QLatin1String("organisations"))
                    .toArray());

    loadCourses(data);
    if (has("unreadNotices"))
        OrvEngine::NoticeEngine::instance()->setUnreadNoticeCount(
                data.value(QLatin1String("unreadNotices")).toInt());
}

QJsonObject DataSetLoader::parse(const QByteArray &json, QString *errorString)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (errorString) {
            *errorString = error.error != QJsonParseError::NoError
                    ? QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset)
                    : QStringLiteral("not a JSON object");
        }
        return QJsonObject();
    }
    if (errorString)
        errorString->clear();
    return document.object();
}
