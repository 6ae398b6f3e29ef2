/*
 * Turns a JSON data set into calls on the engines and the two chart managers. The work has two
 * phases: stage reads every record through one Reader and queues closures holding the finished
 * objects, then load or add runs those closures in order. Nothing is written during the first
 * phase, so a bad number anywhere leaves the engines as they were. load empties the engines
 * between the phases, while add puts the data on top of what is there. Texts and flags are not
 * checked: a value of the wrong JSON type falls back to its default.
 */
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
#include <QLoggingCategory>
#include <QVariant>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcDataSet, "orv.dataset")

namespace {

using Steps = std::vector<std::function<void()>>;

// Reads the numbers of one data set. A number that is negative, fractional
// or out of range for its field (or a value that is no number at all) is
// an error naming the field and the record; the first one ends the load
// before anything reaches the engines.
class Reader
{
public:
    // The error text doubles as the flag. This works because the message fail builds is never
    // empty: its format has fixed characters of its own.
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Ids may be JSON numbers or strings of digits; a missing one is 0.
    quint64 id(const QJsonObject &object, const char *field, const QString &record)
    {
        return id(object.value(QLatin1String(field)), field, record);
    }
    quint64 id(const QJsonValue &value, const char *field, const QString &record)
    {
        // Digits in a string keep all 64 bits: "18446744073709551615" is read exactly, while the
        // same value as a JSON number would round to 2^64 and be refused by whole. Text such as
        // "12a" or "-5" is an error, not a missing id.
        if (value.isString()) {
            bool ok = false;
            const quint64 id = value.toString().toULongLong(&ok);
            if (!ok)
                fail(field, record, QStringLiteral("\"%1\"").arg(value.toString()),
                     QStringLiteral("is no id"));
            return ok ? id : 0;
        }
        return whole<quint64>(value, field, record, 0);
    }
    quint32 uint32(const QJsonObject &object, const char *field, const QString &record)
    {
        return whole<quint32>(object.value(QLatin1String(field)), field, record, 0);
    }
    quint16 uint16(const QJsonObject &object, const char *field, const QString &record)
    {
        return whole<quint16>(object.value(QLatin1String(field)), field, record, 0);
    }
    quint8 uint8(const QJsonObject &object, const char *field, const QString &record)
    {
        return whole<quint8>(object.value(QLatin1String(field)), field, record, 0);
    }
    int integer(const QJsonObject &object, const char *field, const QString &record,
                int missing = 0)
    {
        return whole<int>(object.value(QLatin1String(field)), field, record, missing);
    }

private:
    // A missing field and an explicit null both give the fallback without an error. A failure
    // returns the fallback too, so reading carries on with a usable value and the error only takes
    // effect when stage asks failed() at the end.
    template<typename T>
    T whole(const QJsonValue &value, const char *field, const QString &record, T missing)
    {
        if (value.isUndefined() || value.isNull())
            return missing;
        if (!value.isDouble()) {
            // QJsonDocument holds only an array or an object, so the value is wrapped in an array
            // to print it and the brackets are cut off again: true becomes [true] and then true.
            fail(field, record,
                 QString::fromUtf8(
                         QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1),
                 QStringLiteral("is no number"));
            return missing;
        }
        // Qt keeps a JSON integer that fits 64 signed bits as one: read it
        // whole, not through a double that holds only 53 bits.
        const QVariant integer = value.toVariant();
        if (integer.userType() == QMetaType::LongLong) {
            const qint64 n = integer.toLongLong();
            // The two ends are compared in different types. A negative n is checked as signed
            // against the minimum, which is 0 for the unsigned fields and so refuses it. Any other
            // n is checked as unsigned, because the maximum of quint64 does not fit in qint64. For
            // quint8, 255 passes and 256 fails.
            const bool inRange = n < 0 ? n >= qint64(std::numeric_limits<T>::min())
                                       : quint64(n) <= quint64(std::numeric_limits<T>::max());
            if (inRange)
                return T(n);
            fail(field, record, QString::number(n),
                 QStringLiteral("is not a whole number from %1 to %2")
                         .arg(std::numeric_limits<T>::min())
                         .arg(std::numeric_limits<T>::max()));
            return missing;
        }
        // Fractions and integers beyond 64 signed bits end up here. 9223372036854775808 (2^63) is
        // whole and below 2^64, so it passes as an id, while 2.5 fails the floor test.
        const double number = value.toDouble();
        // The upper bound as a double is the first value past the range
        // (2^64 for quint64), which a double holds exactly.
        const double pastMax = double(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
        // The bound is halved as an integer and doubled as a double, so it cannot overflow: for
        // quint8, 127 + 1 = 128, doubled to 256. Comparing with >= keeps the cast below from
        // seeing a value that T cannot hold, which would be undefined behaviour.
        if (std::floor(number) != number || number < double(std::numeric_limits<T>::min())
            || number >= pastMax) {
            // Seventeen significant digits are enough to identify a double uniquely, so the
            // message shows the value that was really tested.
            fail(field, record, QString::number(number, 'g', 17),
                 QStringLiteral("is not a whole number from %1 to %2")
                         .arg(std::numeric_limits<T>::min())
                         .arg(std::numeric_limits<T>::max()));
            return missing;
        }
        return T(number);
    }

    void fail(const char *field, const QString &record, const QString &value, const QString &why)
    {
        // Keeps the earliest failure in reading order; later ones are dropped, not appended.
        if (failed())
            return;
        // All four texts go into one arg call, so a % sign inside a value from the data set is not
        // taken for a placeholder. A message reads: users[2]: uid "12a" is no id.
        m_error = QStringLiteral("%1: %2 %3 %4").arg(record, QLatin1String(field), value, why);
    }

    QString m_error;
};

// Builds the path that error messages show. Applied to an outer path it gives nested ones such as
// clusters[0].members[3], with indexes counted from 0.
QString at(const QString &list, int index)
{
    return QStringLiteral("%1[%2]").arg(list).arg(index);
}

// Id and type together identify a cluster, so both are read from the same record; a missing type
// counts as 0.
OrvEngine::ClusterID clusterIdOf(Reader &reader, const QJsonObject &object, const QString &record,
                                 const char *idKey = "id")
{
    return OrvEngine::ClusterID(reader.id(object, idKey, record),
                                reader.integer(object, "type", record));
}

// Each UserInfo is completed here and then handed to a closure that holds the shared pointer by
// value, which keeps it alive until the steps run. An entry that is not an object reads as an
// empty one.
void loadUsers(Reader &reader, const QJsonArray &users, Steps &steps)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (int i = 0; i < users.size(); ++i) {
        const QJsonObject object = users.at(i).toObject();
        const QString record = at(QStringLiteral("users"), i);
        auto user = std::make_shared<OrvEngine::UserInfo>(
                reader.id(object, "uid", record),
                object.value(QLatin1String("nickname")).toString());
        user->setDisplayName(object.value(QLatin1String("displayName")).toString());
        QString telephone = object.value(QLatin1String("telephone")).toString();
        // The telephone of a cancelled account is replaced by the form OrvUtils derives from it
        // before it reaches the user, so the number as given in the data set is not what gets
        // stored.
        if (object.value(QLatin1String("cancelled")).toBool())
            telephone = OrvUtils::accountCancellationTelephone(telephone);
        user->setTelephone(telephone);
        const bool blocked = object.value(QLatin1String("telephoneSearchBlocked")).toBool();
        // The user is set before its search block, so the contacts engine has been given the uid
        // by the time the block names it.
        steps.push_back([contacts, user, blocked] {
            contacts->setUser(user);
            if (blocked)
                contacts->setTelephoneSearchBlocked(user->uid(), true);
        });
    }
}

// A member may be written as a bare id, such as 7 or "7", or as an object with details. The bare
// form passes only the uid and leaves the rest to the defaults of ClusterMemberInfo.
OrvEngine::ClusterMemberInfoPtr memberOf(Reader &reader, const QJsonValue &value,
                                         const QString &record)
{
    if (!value.isObject())
        return std::make_shared<OrvEngine::ClusterMemberInfo>(reader.id(value, "uid", record));
    const QJsonObject object = value.toObject();
    auto member = std::make_shared<OrvEngine::ClusterMemberInfo>(
            reader.id(object, "uid", record), object.value(QLatin1String("nickname")).toString());
    member->setTelephone(object.value(QLatin1String("telephone")).toString());
    member->setLessonIdentity(reader.integer(object, "lessonIdentity", record));
    member->setMemberStatus(reader.integer(object, "memberStatus", record));
    // Members count as valid unless the record says false; a missing field must not make them
    // invalid.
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
    // Unlike userConfig itself, visible defaults to false, so a record that does not mention it
    // gets settings with the cluster not visible.
    config->setVisible(object.value(QLatin1String("visible")).toBool());
    cluster.setUserConfig(config);
}

// A friend becomes a cluster of type ClusterTypeUser with two members, me first and the friend
// second. me must be settled before this call, because it goes into the member list now and not
// when the steps run.
void loadFriends(Reader &reader, const QJsonArray &friends, quint64 me, Steps &steps)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (int i = 0; i < friends.size(); ++i) {
        const QJsonObject object = friends.at(i).toObject();
        const QString record = at(QStringLiteral("friends"), i);
        auto cluster = std::make_shared<OrvEngine::ClusterInfo>(OrvEngine::ClusterID(
                reader.id(object, "cluster", record), OrvEngine::ClusterTypeUser));
        // Being listed is enough to be friendly; only an explicit false says otherwise.
        cluster->setFriendly(object.value(QLatin1String("friendly")).toBool(true));
        cluster->setMembers({ std::make_shared<OrvEngine::ClusterMemberInfo>(me),
                              std::make_shared<OrvEngine::ClusterMemberInfo>(
                                      reader.id(object, "uid", record)) });
        setUserConfig(*cluster, object);
        steps.push_back([contacts, cluster] { contacts->setCluster(cluster); });
    }
}

// Reads each cluster completely, nested lists included, before queuing one step for it, so the
// contacts engine is handed a finished cluster and not one that is still being filled.
void loadClusters(Reader &reader, const QJsonArray &clusters, Steps &steps)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    for (int i = 0; i < clusters.size(); ++i) {
        const QJsonObject object = clusters.at(i).toObject();
        const QString record = at(QStringLiteral("clusters"), i);
        auto cluster = std::make_shared<OrvEngine::ClusterInfo>(
                clusterIdOf(reader, object, record),
                object.value(QLatin1String("name")).toString());
        cluster->setSchoolId(reader.id(object, "schoolId", record));
        cluster->setCourseType(reader.integer(object, "courseType", record));
        cluster->setOwnerUID(reader.id(object, "owner", record));
        // alive and friendly default to true and the flags after them to false, so a short record
        // describes an ordinary living cluster with nobody muted.
        cluster->setAlive(object.value(QLatin1String("alive")).toBool(true));
        cluster->setFriendly(object.value(QLatin1String("friendly")).toBool(true));
        cluster->setCourseAttr(object.value(QLatin1String("courseAttr")).toBool());
        cluster->setEveryoneCanJoin(object.value(QLatin1String("everyoneCanJoin")).toBool());
        cluster->setMuteAll(object.value(QLatin1String("muteAll")).toBool());
        const QJsonArray muted = object.value(QLatin1String("muted")).toArray();
        // The list holds bare ids, and a bad one is reported with its own path, such as
        // clusters[0].muted[2]. The ids are not compared with the member list, which is read
        // afterwards.
        for (int m = 0; m < muted.size(); ++m)
            cluster->setMemberMuted(
                    reader.id(muted.at(m), "muted", at(record + QStringLiteral(".muted"), m)),
                    true);
        OrvEngine::ClusterMemberInfos members;
        const QJsonArray list = object.value(QLatin1String("members")).toArray();
        for (int m = 0; m < list.size(); ++m)
            members.push_back(
                    memberOf(reader, list.at(m), at(record + QStringLiteral(".members"), m)));
        // Members keep the order of the data set.
        cluster->setMembers(members);
        setUserConfig(*cluster, object);
        steps.push_back([contacts, cluster] { contacts->setCluster(cluster); });
    }
}

// Walks one level of the tree, queues its employees and subdepartments, and calls itself for each
// subdepartment. departmentId is the level being filled, with 0 for the school itself. A school S
// with employee A and a department D holding employee B queues addSchool(S), addEmployee(S, 0, A),
// addDepartment(S, 0, D), addEmployee(S, D, B).
template<typename Manager, typename Department, typename Employee>
void loadDepartment(Reader &reader, Manager *chart, quint64 schoolId, quint64 departmentId,
                    const QJsonObject &object, const QString &record, Steps &steps)
{
    const QJsonArray employees = object.value(QLatin1String("employees")).toArray();
    for (int i = 0; i < employees.size(); ++i) {
        const QJsonObject e = employees.at(i).toObject();
        auto employee = std::make_shared<Employee>();
        employee->uid = reader.id(e, "uid", at(record + QStringLiteral(".employees"), i));
        employee->name = e.value(QLatin1String("name")).toString();
        employee->telephone = e.value(QLatin1String("telephone")).toString();
        // The ids are captured by value, since they are parameters of a recursive call that has
        // returned long before the step runs.
        steps.push_back([chart, schoolId, departmentId, employee] {
            chart->addEmployee(schoolId, departmentId, employee);
        });
    }
    const QJsonArray departments = object.value(QLatin1String("departments")).toArray();
    for (int i = 0; i < departments.size(); ++i) {
        const QJsonObject d = departments.at(i).toObject();
        const QString inner = at(record + QStringLiteral(".departments"), i);
        auto department = std::make_shared<Department>();
        department->id = reader.id(d, "id", inner);
        department->name = d.value(QLatin1String("name")).toString();
        department->sortNum = reader.integer(d, "sort", inner);
        // Queued before the recursion below, so that a department is added ahead of the employees
        // and subdepartments that refer to it by id.
        steps.push_back([chart, schoolId, departmentId, department] {
            chart->addDepartment(schoolId, departmentId, department);
        });
        // The template arguments are spelled out because Department and Employee appear in no
        // parameter and cannot be deduced. inner becomes the path prefix, which lets an error deep
        // in the tree name every level above it.
        loadDepartment<Manager, Department, Employee>(reader, chart, schoolId, department->id, d,
                                                      inner, steps);
    }
}

// Serves both the school chart and the organisation chart, whose managers and record types differ
// but offer the same calls and fields. list is only the path prefix for errors.
template<typename Manager, typename School, typename Department, typename Employee>
void loadChart(Reader &reader, Manager *chart, const QJsonArray &schools, const QString &list,
               Steps &steps)
{
    for (int i = 0; i < schools.size(); ++i) {
        const QJsonObject object = schools.at(i).toObject();
        const QString record = at(list, i);
        auto school = std::make_shared<School>();
        school->id = reader.id(object, "id", record);
        school->name = object.value(QLatin1String("name")).toString();
        // The school comes first, since all steps queued for its tree pass its id.
        steps.push_back([chart, school] { chart->addSchool(school); });
        loadDepartment<Manager, Department, Employee>(reader, chart, school->id, 0, object, record,
                                                      steps);
    }
}

// Builds the lessons of one course in the order of the list. An empty or missing list gives an
// empty result, not an error.
OrvEngine::CourseEngine::Lessons lessonsOf(Reader &reader, const QJsonArray &lessons,
                                           quint64 schoolId, quint64 courseId, const QString &list)
{
    OrvEngine::CourseEngine::Lessons result;
    for (int i = 0; i < lessons.size(); ++i) {
        const QJsonObject object = lessons.at(i).toObject();
        const QString record = at(list, i);
        auto lesson = OrvEngine::SnapshotLessonPtr::create();
        // The school and course ids come from the enclosing course, so a lesson cannot disagree
        // with it; such fields inside a lesson record are ignored.
        lesson->schoolId = schoolId;
        lesson->courseId = courseId;
        lesson->lessonId = reader.id(object, "lessonId", record);
        lesson->name = object.value(QLatin1String("name")).toString();
        lesson->lessonType = reader.uint16(object, "lessonType", record);
        lesson->state = reader.uint8(object, "state", record);
        lesson->status = reader.uint32(object, "status", record);
        result.append(lesson);
    }
    return result;
}

// Takes the whole data set and not a single list, because three top-level lists feed the course
// engine: courses, schools and classLessons.
void loadCourses(Reader &reader, const QJsonObject &data, Steps &steps)
{
    auto *courses = OrvEngine::CourseEngine::instance();
    const QJsonArray courseList = data.value(QLatin1String("courses")).toArray();
    for (int i = 0; i < courseList.size(); ++i) {
        const QJsonObject object = courseList.at(i).toObject();
        const QString record = at(QStringLiteral("courses"), i);
        auto course = OrvEngine::SnapshotCoursePtr::create();
        course->schoolId = reader.id(object, "schoolId", record);
        course->courseId = reader.id(object, "courseId", record);
        course->name = object.value(QLatin1String("name")).toString();
        course->courseType = reader.uint16(object, "courseType", record);
        course->status = reader.uint32(object, "status", record);
        // Chooses which of the two snapshot lists the course joins. The flag is read on its own
        // and is not derived from courseType, so a data set has to keep the two consistent.
        const bool lessonCourse = object.value(QLatin1String("lessonCourse")).toBool();
        const auto snapshotLessons = lessonsOf(
                reader, object.value(QLatin1String("snapshotLessons")).toArray(), course->schoolId,
                course->courseId, record + QStringLiteral(".snapshotLessons"));
        const auto lessons = lessonsOf(reader, object.value(QLatin1String("lessons")).toArray(),
                                       course->schoolId, course->courseId,
                                       record + QStringLiteral(".lessons"));
        // One step covers the course and both of its lesson lists, in that order, so the course is
        // registered before its lessons are set.
        steps.push_back([courses, course, lessonCourse, snapshotLessons, lessons] {
            if (lessonCourse)
                courses->addLessonCourseSnapshot(course);
            else
                courses->addCourseSnapshot(course);
            // Both setters are called even for empty lists, so a course without lessons is still
            // given an empty list explicitly.
            courses->setSnapshotLessons(course->schoolId, course->courseId, snapshotLessons);
            courses->setCourseLessons(course->schoolId, course->courseId, lessons);
        });
    }
    const QJsonArray schools = data.value(QLatin1String("schools")).toArray();
    for (int i = 0; i < schools.size(); ++i) {
        const QJsonObject object = schools.at(i).toObject();
        const QString record = at(QStringLiteral("schools"), i);
        auto school = OrvEngine::SchoolInfoPtr::create();
        school->schoolId = reader.id(object, "schoolId", record);
        school->name = object.value(QLatin1String("name")).toString();
        school->serviceType = reader.integer(object, "serviceType", record);
        steps.push_back([courses, school] { courses->setSchoolInfo(school); });
    }
    const QJsonArray classLessons = data.value(QLatin1String("classLessons")).toArray();
    for (int i = 0; i < classLessons.size(); ++i) {
        const QJsonObject object = classLessons.at(i).toObject();
        const QString record = at(QStringLiteral("classLessons"), i);
        // These records carry their own ids and are not matched against the courses read above.
        auto lesson = OrvEngine::ClassLessonInfoPtr::create();
        lesson->classId = reader.id(object, "classId", record);
        lesson->courseId = reader.id(object, "courseId", record);
        lesson->lessonId = reader.id(object, "lessonId", record);
        lesson->lessonIdentity = reader.integer(object, "lessonIdentity", record);
        steps.push_back([courses, lesson] { courses->setClassLesson(lesson); });
    }
}

// A session is identified by the same id and type pair as a cluster, but no check is made that the
// data set also holds that cluster.
void loadSessions(Reader &reader, const QJsonArray &sessions, Steps &steps)
{
    auto *chats = OrvEngine::ChatEngine::instance();
    for (int i = 0; i < sessions.size(); ++i) {
        const QJsonObject object = sessions.at(i).toObject();
        const QString record = at(QStringLiteral("sessions"), i);
        auto session = std::make_shared<OrvEngine::Session>();
        session->clusterID = clusterIdOf(reader, object, record);
        session->msgTime = reader.uint32(object, "msgTime", record);
        steps.push_back([chats, session] { chats->setSession(session); });
    }
}

// Reads the whole data set into steps that fill the engines, run only
// once every number was found fitting; me is the current user unless the
// data set names one.
bool stage(const QJsonObject &data, quint64 me, Steps &steps, QString *errorString)
{
    const auto has = [&data](const char *key) { return data.contains(QLatin1String(key)); };
    auto *core = OrvEngine::CoreEngine::instance();
    Reader reader;
    // Replaces the uid passed in before loadFriends uses it. Without this key no user step is
    // queued, so add leaves the current user in place and load leaves nobody logged in.
    if (has("currentUser")) {
        const QJsonObject user = data.value(QLatin1String("currentUser")).toObject();
        me = reader.id(user, "uid", QStringLiteral("currentUser"));
        const QString nickname = user.value(QLatin1String("nickname")).toString();
        steps.push_back([core, me, nickname] { core->setCurrentUser(me, nickname); });
    }
    const QJsonObject features = data.value(QLatin1String("features")).toObject();
    // Values pass on as variants without a check by Reader. With no features the loop does
    // nothing.
    steps.push_back([core, features] {
        for (auto it = features.constBegin(); it != features.constEnd(); ++it)
            core->setFeatureConfigValue(it.key(), it.value().toVariant());
    });

    auto *contacts = OrvEngine::ContactsEngine::instance();
    if (has("chineseLocale")) {
        const bool chinese = data.value(QLatin1String("chineseLocale")).toBool();
        steps.push_back([contacts, chinese] { contacts->setChineseLocale(chinese); });
    }
    loadUsers(reader, data.value(QLatin1String("users")).toArray(), steps);
    // Relies on me being final at this point, so it has to stay after the currentUser block.
    loadFriends(reader, data.value(QLatin1String("friends")).toArray(), me, steps);
    loadClusters(reader, data.value(QLatin1String("clusters")).toArray(), steps);
    loadSessions(reader, data.value(QLatin1String("sessions")).toArray(), steps);

    const QJsonObject schoolChart = data.value(QLatin1String("schoolChart")).toObject();
    loadChart<SchoolChartManager, SchoolChart::SchoolInfo, SchoolChart::DepartmentInfo,
              SchoolChart::EmployeeInfo>(reader, SchoolChartManager::instance(),
                                         schoolChart.value(QLatin1String("schools")).toArray(),
                                         QStringLiteral("schoolChart.schools"), steps);
    // Queued only when the key is present, and after the chart's own steps, so the sync flag is
    // set once the schools are in. Without the key the flag is left alone.
    if (schoolChart.contains(QLatin1String("synced"))) {
        const bool synced = schoolChart.value(QLatin1String("synced")).toBool();
        steps.push_back(
                [synced] { SchoolChartManager::instance()->setHasSendedSyncComplete(synced); });
    }
    loadChart<OrgChartManager, Org::SchoolInfo, Org::DepartmentInfo, Org::EmployeeInfo>(
            reader, OrgChartManager::instance(),
            data.value(QLatin1String("orgChart"))
                    .toObject()
                    .value(QLatin1String("organisations"))
                    .toArray(),
            QStringLiteral("orgChart.organisations"), steps);

    loadCourses(reader, data, steps);
    if (has("unreadNotices")) {
        const int unread = reader.integer(data, "unreadNotices", QStringLiteral("the data set"));
        steps.push_back(
                [unread] { OrvEngine::NoticeEngine::instance()->setUnreadNoticeCount(unread); });
    }

    // The single point where errors count. Steps queued before or after the bad number may hold
    // fallback values, so a caller must drop them all when this returns false.
    if (reader.failed()) {
        qCWarning(lcDataSet).noquote() << "data set not loaded:" << reader.error();
        if (errorString)
            *errorString = reader.error();
        return false;
    }
    if (errorString)
        errorString->clear();
    return true;
}

} // namespace

// Empties the state that a data set can fill, so that a following load starts from nothing. A new
// engine fed by stage needs a line here, or its old content would survive a load.
void DataSetLoader::clear()
{
    OrvEngine::CoreEngine::instance()->reset();
    OrvEngine::ContactsEngine::instance()->clear();
    OrvEngine::CourseEngine::instance()->clear();
    OrvEngine::ChatEngine::instance()->clear();
    OrvEngine::NoticeEngine::instance()->setUnreadNoticeCount(0);
    SchoolChartManager::instance()->clear();
    OrgChartManager::instance()->clear();
    // Comes last, after the engines have been emptied, so the search data is invalidated against
    // the new state.
    SearchDataBaseProcess::getInstance()->invalidate();
}

bool DataSetLoader::load(const QJsonObject &data, QString *errorString)
{
    // Read whole first, so a data set that fails leaves what was loaded
    // before; once the engines are emptied, nobody is logged in.
    Steps steps;
    // The uid 0 stands for no user: friends in a data set without currentUser get 0 as their first
    // member.
    if (!stage(data, 0, steps, errorString))
        return false;
    clear();
    for (const auto &step : steps)
        step();
    return true;
}

// Runs the steps without clearing first. On a failed read it returns before the first step, so
// nothing is added in part.
bool DataSetLoader::add(const QJsonObject &data, QString *errorString)
{
    Steps steps;
    // The logged-in user is passed as me, so added friends are paired with that user unless the
    // data set names another.
    if (!stage(data, OrvEngine::CoreEngine::instance()->currentUid(), steps, errorString))
        return false;
    for (const auto &step : steps)
        step();
    return true;
}

// Returns an empty object on failure, which is also what the valid input {} gives. Only
// errorString tells the two apart: it is filled on failure and cleared on success.
QJsonObject DataSetLoader::parse(const QByteArray &json, QString *errorString)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Two different failures meet here: text that does not parse, reported with its offset, and
    // valid JSON whose top level is an array.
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
