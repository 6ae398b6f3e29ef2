/*
 * Loads a JSON data set into the engine and chart singletons and checks what they answer
 * afterwards. init loads Sample before each test function and each data row, and cleanup clears
 * it, so a test may load another set or emit signals without disturbing the next. Parsing and
 * loading are separate steps: parse reports broken JSON, while load and add report numbers that do
 * not fit their field. Beside the loader, the tests cover telephone display, lesson grouping, the
 * school generator and the list types that signals carry.
 */
#include "orvtest.h"

#include "avatarmanager.h"
#include "chatengine.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "courseutilities.h"
#include "datasetloader.h"
#include "noticeengine.h"
#include "orgchartmanager.h"
#include "orvutilstext.h"
#include "schoolchartmanager.h"
#include "schoolgenerator.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>

using OrvEngine::ClusterID;

namespace {

// The records refer to each other by id: uid 201 is a friend in cluster 301, a member of group 401
// and an employee of school 500. Uid 202 is the contrasting case, being cancelled, not friendly,
// an invalid member and employed in a department instead of directly at the school. Changing an id
// here means changing its other uses and the expected values in the tests.
const QByteArray Sample = R"({
    "currentUser": {"uid": "100", "nickname": "Me"},
    "features": {"cloudDisk": 1},
    "chineseLocale": true,
    "users": [{"uid": 100, "nickname": "Me"},
              {"uid": 201, "nickname": "Ann", "displayName": "Ann Lee", "telephone": "86-13800000201",
               "telephoneSearchBlocked": true},
              {"uid": 202, "nickname": "Bob", "telephone": "1-2025550100", "cancelled": true}],
    "friends": [{"cluster": 301, "uid": 201, "alias": "Annie"}, {"cluster": 302, "uid": 202, "friendly": false}],
    "clusters": [{"id": 401, "type": 2, "name": "", "owner": 100,
                  "members": [100, {"uid": 201, "nickname": "A.", "lessonIdentity": 3},
                              {"uid": 202, "valid": false}]}],
    "sessions": [{"id": 301, "type": 1, "msgTime": 20}, {"id": 401, "type": 2, "msgTime": 10}],
    "schoolChart": {"synced": true, "schools": [{"id": 500, "name": "North",
        "employees": [{"uid": 201, "name": "Ann"}],
        "departments": [{"id": 600, "name": "Maths", "sort": 3, "employees": [{"uid": 202, "name": "Bob"}],
                         "departments": [{"id": 601, "name": "Algebra"}]}]}]},
    "orgChart": {"organisations": [{"id": 700, "name": "Office", "employees": [{"uid": 100}]}]},
    "courses": [{"schoolId": 500, "courseId": 801, "name": "Geometry", "courseType": 3, "lessonCourse": true,
                 "lessons": [{"lessonId": 1, "state": 2, "status": 1}]},
                {"schoolId": 500, "courseId": 802, "name": "Algebra",
                 "snapshotLessons": [{"lessonId": 2, "lessonType": 6}]}],
    "schools": [{"schoolId": 500, "name": "North", "serviceType": 2}],
    "classLessons": [{"classId": 401, "courseId": 801, "lessonId": 1, "lessonIdentity": 4}],
    "unreadNotices": 4})";

} // namespace

class tst_DataSetLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { DataSetLoader::load(DataSetLoader::parse(Sample)); }
    void cleanup() { DataSetLoader::clear(); }

    void peopleAndChats();
    void charts();
    void courses();
    void parseErrors();
    void loadReplacesEverything();
    void convertLessonsInfo();
    void telephones_data();
    void telephones();
    void generatorIsRepeatable();
    void signalsCarryTheirLists();
    void numbersOutOfTheirRange_data();
    void numbersOutOfTheirRange();
    void numbersAtTheEdgesOfTheirRange();
};

void tst_DataSetLoader::peopleAndChats()
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // The sample gives this uid as the text "100" and the user list gives it as a number, so both
    // forms have to load as the same id.
    QCOMPARE(OrvEngine::CoreEngine::instance()->currentUid(), quint64(100));
    QCOMPARE(OrvEngine::CoreEngine::instance()
                     ->featureConfigValue(QStringLiteral("cloudDisk"))
                     .toInt(),
             1);
    QVERIFY(contacts->isChineseLocale());
    // The two friend records make a chat each, 301 and 302, and the group 401 is the third
    // cluster.
    QCOMPARE(int(contacts->allClusters().size()), 3);

    const auto annChat = contacts->singleClusterByUid(201);
    QVERIFY(annChat);
    // A friend record names no cluster type; the loader gives its chat type 1, which the session
    // record for 301 also uses.
    QCOMPARE(annChat->id(), ClusterID(301, 1));
    QVERIFY(annChat->isFriendly() && annChat->isValid(100));
    QCOMPARE(annChat->userConfig()->alias(), QStringLiteral("Annie"));
    QCOMPARE(contacts->userInfoByClusterId(ClusterID(301, 1))->uid(), quint64(201));
    QVERIFY(!contacts->singleClusterByUid(100));
    QVERIFY(!contacts->clusterInfoById(ClusterID(302, 1))->isFriendly());

    bool unavailable = false;
    // The display name "Ann Lee" is expected here, ahead of both the nickname "Ann" and the alias
    // "Annie".
    QCOMPARE(contacts->singleChatPeerName(&unavailable, ClusterID(301, 1)),
             QStringLiteral("Ann Lee"));
    QVERIFY(!unavailable);
    // Bob has no display name, so his nickname is used. The flag was false after Ann and has to
    // turn true for Bob, who is both cancelled and not friendly.
    QCOMPARE(contacts->singleChatPeerName(&unavailable, ClusterID(302, 1)), QStringLiteral("Bob"));
    QVERIFY(unavailable);
    QVERIFY(contacts->isAccountCancelled(202));
    QVERIFY(contacts->telephoneSearchBlocked(201));
    QVERIFY(!contacts->telephoneSearchBlocked(202));
    // For a cluster that is not loaded, the name falls back to the id written as text.
    QCOMPARE(contacts->fallbackNameById(ClusterID(999, 1)), std::string("999"));

    const auto group = contacts->clusterInfoById(ClusterID(401, 2));
    QCOMPARE(group->ownerUID(), quint64(100));
    QCOMPARE(group->getMember(201)->lessonIdentity(), 3);
    // An invalid member stays stored and can be fetched with getMember, but hasMember denies him.
    // That leaves two valid members out of the three listed.
    QVERIFY(group->getMember(202) && !group->hasMember(202));
    QCOMPARE(int(group->vaildMmembers().size()), 2);
    // The group's own name is empty, so one is composed from its members. 100 is the current user
    // and 202 is not valid, which leaves Ann's display name.
    QCOMPARE(contacts->composedClusterName(ClusterID(401, 2), QFontMetrics(QFont()), 1000),
             QStringLiteral("Ann Lee"));
    // A nickname set in the group comes first, so 201 gives "A." and not "Ann". 100 has none there
    // and falls back to the user's own "Me". The unknown 999 gets no entry at all, not an empty
    // one.
    const QMap<quint64, QString> nicknames = contacts->clusterMemberNicknames(
            ClusterID(401, 2), { 201, 100, 999 }, {}, false, false, false, false, false);
    QCOMPARE(nicknames.value(201), QStringLiteral("A."));
    QCOMPARE(nicknames.value(100), QStringLiteral("Me"));
    QVERIFY(!nicknames.contains(999));

    const OrvEngine::Sessions sessions = OrvEngine::ChatEngine::instance()->allSessions();
    QCOMPARE(int(sessions.size()), 2);
    // Session 301 has time 20 and 401 has time 10, so the expected order is both newest first and
    // the order of the sample.
    QCOMPARE(sessions[0]->clusterID, ClusterID(301, 1));
    QCOMPARE(sessions[1]->msgTime, quint32(10));
    QCOMPARE(OrvEngine::NoticeEngine::instance()->unreadNoticeCount(), 4);
}

void tst_DataSetLoader::charts()
{
    auto *chart = SchoolChartManager::instance();
    QVERIFY(chart->hasSendedSyncComplete());
    QCOMPARE(int(chart->getSchoolInfos().size()), 1);
    QCOMPARE(chart->findSchoolInfo(500)->name, QStringLiteral("North"));
    // Department 0 stands for the school itself. Its lists hold what hangs directly below the
    // school: one department, 600, without the nested 601, which is found by asking for the
    // children of 600.
    QCOMPARE(chart->getEmployeeInfos(500, 0).front()->uid, quint64(201));
    const auto departments = chart->getDepartmentInfos(500, 0);
    QCOMPARE(int(departments.size()), 1);
    QCOMPARE(departments.front()->sortNum, 3);
    QCOMPARE(chart->getDepartmentInfos(500, 600).front()->name, QStringLiteral("Algebra"));
    // Uid 202 is listed in department 600 and not at the school's top level, so the search has to
    // go down into departments. The school id must match too, as 501 finds nobody.
    QVERIFY(chart->findEmployeeInfo(202, 500));
    QVERIFY(!chart->findEmployeeInfo(202, 501));

    auto *org = OrgChartManager::instance();
    // The two charts are kept apart: 201 works at school 500 in the school chart but is unknown to
    // organisation 700.
    QVERIFY(org->isEmployee(100, 700));
    QVERIFY(!org->isEmployee(201, 700));
    QCOMPARE(org->getSchoolInfos(true).front()->name, QStringLiteral("Office"));
}

void tst_DataSetLoader::courses()
{
    auto *courses = OrvEngine::CourseEngine::instance();
    // The lessonCourse flag decides the list: 801 has it and goes to the lesson courses, 802 lacks
    // it and goes to the plain ones. Each list therefore holds one course.
    QCOMPARE(courses->lessonCourseSnapshots().size(), 1);
    QCOMPARE(courses->courseSnapshots().size(), 1);
    QCOMPARE(courses->courseByClusterId(801)->courseType, quint16(3));
    QCOMPARE(courses->courseNameById(802), QStringLiteral("Algebra"));
    QCOMPARE(courses->schoolIdOfCourse(802), quint64(500));
    // "lessons" and "snapshotLessons" feed separate lists. 801 has just the first kind and 802
    // just the second, so neither may show up under the other call.
    QCOMPARE(courses->courseLessons(500, 801).size(), 1);
    QVERIFY(courses->snapshotLessons(500, 801).isEmpty());
    QCOMPARE(courses->snapshotLessons(500, 802).front()->lessonType, quint16(6));
    QCOMPARE(courses->lessonByClassId(401)->lessonIdentity, 4);
    QVERIFY(!courses->lessonByClassId(402));

    // Both futures are finished at once, and an unknown school is told by the missing result.
    // Callers have to check isResultReadyAt before they read, because isFinished is true in either
    // case.
    const QFuture<OrvEngine::SchoolInfoPtr> known = courses->schoolInfoFuture(500);
    QVERIFY(known.isFinished() && known.isResultReadyAt(0));
    QCOMPARE(known.resultAt(0)->serviceType, 2);
    const QFuture<OrvEngine::SchoolInfoPtr> unknown = courses->schoolInfoFuture(501);
    QVERIFY(unknown.isFinished());
    QVERIFY(!unknown.isResultReadyAt(0));
}

void tst_DataSetLoader::parseErrors()
{
    QString error;
    QVERIFY(DataSetLoader::parse("{\"users\": [", &error).isEmpty());
    QVERIFY(!error.isEmpty());
    QVERIFY(DataSetLoader::parse("[1, 2]", &error).isEmpty());
    QCOMPARE(error, QStringLiteral("not a JSON object"));
    // An empty object is valid and returns the same empty value as a failure, so the error text is
    // what tells them apart. A successful parse must clear the text left by the one before.
    QVERIFY(DataSetLoader::parse("{}", &error).isEmpty());
    QVERIFY(error.isEmpty());
}

void tst_DataSetLoader::loadReplacesEverything()
{
    // The new set names nothing but the current user. Every list checked below must be empty, and
    // the chart's synced flag and the notice count must be back at their defaults too.
    DataSetLoader::load(DataSetLoader::parse(R"({"currentUser": {"uid": 7}})"));
    QCOMPARE(OrvEngine::CoreEngine::instance()->currentUid(), quint64(7));
    QVERIFY(OrvEngine::ContactsEngine::instance()->allClusters().empty());
    QVERIFY(OrvEngine::ChatEngine::instance()->allSessions().empty());
    QVERIFY(SchoolChartManager::instance()->getSchoolInfos().empty());
    QVERIFY(!SchoolChartManager::instance()->hasSendedSyncComplete());
    QVERIFY(OrvEngine::CourseEngine::instance()->courseSnapshots().isEmpty());
    QCOMPARE(OrvEngine::NoticeEngine::instance()->unreadNoticeCount(), 0);
}

void tst_DataSetLoader::convertLessonsInfo()
{
    QMap<quint64, QPair<quint64, QVector<quint64>>> bySchool;
    // A triple reads school, course, lesson, and the map has room for one course per school.
    // School 5 keeps 80, its first course, with lessons 1 and 2; the triple for course 81 adds
    // nothing, so lesson 4 is absent.
    OrvEngine::CourseUtilities::convertLessonsInfo(
            { { 5, 80, 1 }, { 6, 90, 3 }, { 5, 80, 2 }, { 5, 81, 4 } }, bySchool);
    QCOMPARE(bySchool.keys(), (QList<quint64> { 5, 6 }));
    QCOMPARE(bySchool.value(5).first, quint64(80));
    QCOMPARE(bySchool.value(5).second, (QVector<quint64> { 1, 2 }));
    QCOMPARE(bySchool.value(6).second, QVector<quint64> { 3 });
}

void tst_DataSetLoader::telephones_data()
{
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<bool>("withCountryCode");
    QTest::addColumn<QString>("shown");
    // The part before the dash is the country code. 86 counts as home and is shown on request,
    // while another code such as 1 is shown even when not asked for. A number without a dash gets
    // no code. Masking keeps the first three and last four digits, so 13800000201 becomes
    // 138****0201, and 110 is too short to be masked.
    QTest::newRow("home number") << "86-13800000201" << false << false << "13800000201";
    QTest::newRow("home number with code")
            << "86-13800000201" << false << true << "+86 13800000201";
    QTest::newRow("masked") << "86-13800000201" << true << true << "+86 138****0201";
    QTest::newRow("abroad") << "1-2025550100" << false << false << "+1 2025550100";
    QTest::newRow("bare number") << "13800000201" << true << true << "138****0201";
    QTest::newRow("short number is not masked") << "86-110" << true << false << "110";
}

void tst_DataSetLoader::telephones()
{
    QFETCH(QString, telephone);
    QFETCH(bool, mask);
    QFETCH(bool, withCountryCode);
    QFETCH(QString, shown);
    QCOMPARE(OrvUtils::displayTelephone(telephone, mask, withCountryCode), shown);
    QVERIFY(!OrvUtils::isAccountCancellation(telephone));
    // Marking a number as cancelled must work for each format in the table, with or without a
    // code, and the plain number must not look cancelled by itself.
    QVERIFY(OrvUtils::isAccountCancellation(OrvUtils::accountCancellationTelephone(telephone)));
}

void tst_DataSetLoader::generatorIsRepeatable()
{
    // The second argument acts as a seed: 3 gives an equal object on both calls, and 4 gives a
    // different one. Tests and demos can thus rely on a size and seed pair.
    const QJsonObject first = SchoolGenerator::generate(2000, 3);
    QCOMPARE(first, SchoolGenerator::generate(2000, 3));
    QVERIFY(first != SchoolGenerator::generate(2000, 4));
    QCOMPARE(first.value(QStringLiteral("currentUser"))
                     .toObject()
                     .value(QStringLiteral("uid"))
                     .toDouble(),
             double(SchoolGenerator::currentUid()));

    DataSetLoader::load(first);
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // About a fifth friends, a few percent groups, classes of 45 or more.
    int friends = 0;
    int classes = 0;
    for (const auto &cluster : contacts->allClusters()) {
        // The comparison adds 0 or 1, so the sums count the clusters that match.
        friends += cluster->id().type == OrvEngine::ClusterTypeUser;
        classes += cluster->courseType() == 7 && cluster->members().size() > 45;
    }
    // A fifth of the 2000 people is 400, which is the upper bound; the lower one leaves room for
    // the random choice.
    QVERIFY2(friends > 300 && friends <= 400, qPrintable(QString::number(friends)));
    QVERIFY2(classes >= 20, qPrintable(QString::number(classes)));
    QCOMPARE(int(SchoolChartManager::instance()->getSchoolInfos().size()), 2);
    QVERIFY(OrgChartManager::instance()->isEmployee(SchoolGenerator::currentUid(), 40001));
}

void tst_DataSetLoader::signalsCarryTheirLists()
{
    // Spies and queued connections need every list type known by the name
    // moc gives it.
    auto *contacts = OrvEngine::ContactsEngine::instance();
    QSignalSpy added(contacts, &OrvEngine::ContactsEngine::signalAddCluster);
    QSignalSpy members(contacts, &OrvEngine::ContactsEngine::addClusterMember);
    QSignalSpy users(contacts, &OrvEngine::ContactsEngine::updateUserInfo);
    QSignalSpy lessons(OrvEngine::CourseEngine::instance(),
                       &OrvEngine::CourseEngine::signalLessonsInfoChanged);
    QSignalSpy sessions(OrvEngine::ChatEngine::instance(), &OrvEngine::ChatEngine::addSessions);
    QSignalSpy avatars(&AvatarManager::instance(), &AvatarManager::clusterAvatarChanged);
    // An invalid spy records nothing, and the at(0) calls below would then read from an empty
    // list.
    for (QSignalSpy *spy : { &added, &members, &users, &lessons, &sessions, &avatars })
        QVERIFY(spy->isValid());

    // The signals are emitted straight from the test, so no engine data changes. What is tested is
    // that the arguments survive the trip, not when the engines send them.
    emit contacts->signalAddCluster({ ClusterID(1, 2) });
    emit contacts->addClusterMember(ClusterID(1, 2), { 5, 6 });
    emit contacts->updateUserInfo({ 7 });
    emit OrvEngine::CourseEngine::instance()->signalLessonsInfoChanged({ { 1, 2, 3 } });
    emit OrvEngine::ChatEngine::instance()->addSessions(
            OrvEngine::ChatEngine::instance()->allSessions());
    emit AvatarManager::instance().clusterAvatarChanged({ ClusterID(3, 0) });

    // value() returns an empty list when the stored type is not the requested one, so comparing
    // the contents also proves the type.
    QCOMPARE(added.at(0).at(0).value<std::vector<ClusterID>>(),
             std::vector<ClusterID> { ClusterID(1, 2) });
    QCOMPARE(members.at(0).at(1).value<std::vector<quint64>>(), (std::vector<quint64> { 5, 6 }));
    QCOMPARE(users.at(0).at(0).value<std::vector<quint64>>(), std::vector<quint64> { 7 });
    QCOMPARE(lessons.at(0).at(0).value<OrvEngine::LessonTriples>().size(), size_t(1));
    QCOMPARE(sessions.at(0).at(0).value<OrvEngine::Sessions>().size(), size_t(2));

    // Queued, as the contacts tree receives avatar changes.
    std::vector<ClusterID> received;
    // Declared after received, so it is destroyed first. That ends the connection before the list
    // the lambda writes to goes away.
    QObject context;
    connect(
            &AvatarManager::instance(), &AvatarManager::clusterAvatarChanged, &context,
            [&received](const std::vector<ClusterID> &clusters) { received = clusters; },
            Qt::QueuedConnection);
    emit AvatarManager::instance().clusterAvatarChanged({ ClusterID(4, 0) });
    // A queued call waits for the event loop, so nothing may have arrived yet. QTRY_COMPARE runs
    // the loop until the copied argument is delivered.
    QVERIFY(received.empty());
    QTRY_COMPARE(received, std::vector<ClusterID> { ClusterID(4, 0) });
}

// Each row holds one bad value and the full message expected for it: the path to the record with
// indexes counted from 0, the field, the value and the reason. The wording is compared exactly, so
// a change to the loader's messages has to be made here as well.
void tst_DataSetLoader::numbersOutOfTheirRange_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    QTest::newRow("negative id") << QByteArray(R"({"users":[{"uid":-1}]})")
                                 << "users[0]: uid -1 is not a whole number from 0 to "
                                    "18446744073709551615";
    // The largest 64-bit id is about 1.8e19, so 1e20 does not fit.
    QTest::newRow("id past 64 bits") << QByteArray(R"({"currentUser":{"uid":1e20}})")
                                     << "currentUser: uid 1e+20 is not a whole number from 0 to "
                                        "18446744073709551615";
    QTest::newRow("fractional id") << QByteArray(R"({"clusters":[{"id":1.5}]})")
                                   << "clusters[0]: id 1.5 is not a whole number from 0 to "
                                      "18446744073709551615";
    // Ids may be written as text, so text is rejected for its content and gets a message of its
    // own instead of the range.
    QTest::newRow("id text that is no number")
            << QByteArray(R"({"friends":[{"cluster":"3x","uid":4}]})")
            << "friends[0]: cluster \"3x\" is no id";
    QTest::newRow("time past 32 bits") << QByteArray(R"({"sessions":[{"id":1,"msgTime":1e10}]})")
                                       << "sessions[0]: msgTime 10000000000 is not a whole number "
                                          "from 0 to 4294967295";
    // The bare number 5 counts as a member entry, which makes the bad record index 1 in the second
    // cluster.
    QTest::newRow("a member deep down")
            << QByteArray(R"({"clusters":[{"id":1},{"id":2,"members":[5,{"uid":-7}]}]})")
            << "clusters[1].members[1]: uid -7 is not a whole number from 0 to "
               "18446744073709551615";
    QTest::newRow("a department's employee") << QByteArray(
            R"({"schoolChart":{"schools":[{"id":1,"departments":[{"id":2,"employees":[{"uid":0.5}]}]}]}})")
                                             << "schoolChart.schools[0].departments[0].employees[0]"
                                                ": uid 0.5 is not a whole "
                                                "number from 0 to 18446744073709551615";
    QTest::newRow("lesson state past 8 bits")
            << QByteArray(R"({"courses":[{"courseId":1,"lessons":[{"lessonId":1,"state":256}]}]})")
            << "courses[0].lessons[0]: state 256 is not a whole number from 0 to 255";
    QTest::newRow("a type that is text") << QByteArray(R"({"sessions":[{"id":1,"type":"group"}]})")
                                         << "sessions[0]: type \"group\" is no number";
    // The sort number is signed, so its range starts below zero, unlike that of the ids, times and
    // states above.
    QTest::newRow("sort past int") << QByteArray(
            R"({"orgChart":{"organisations":[{"id":1,"departments":[{"id":2,"sort":3e9}]}]}})")
                                   << "orgChart.organisations[0].departments[0]: sort 3000000000 "
                                      "is "
                                      "not a whole number from -2147483648 to 2147483647";
}

// A data set that fails names the field and the record, and nothing of it
// is loaded: the engines keep the sample set that init loaded.
void tst_DataSetLoader::numbersOutOfTheirRange()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);

    // Replacing and adding must both refuse the set. For load this means checking the numbers
    // before the old data is cleared.
    for (const bool replace : { true, false }) {
        QString message;
        // The expectation has to stand before the call and is used up by one message, so it is set
        // again in each round. The test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("data set not loaded: ") + error));
        const QJsonObject data = DataSetLoader::parse(json);
        QVERIFY(!(replace ? DataSetLoader::load(data, &message)
                          : DataSetLoader::add(data, &message)));
        QCOMPARE(message, error);
        QCOMPARE(OrvEngine::CoreEngine::instance()->currentUid(), quint64(100));
        QCOMPARE(OrvEngine::ContactsEngine::instance()->allClusters().size(), size_t(3));
        QCOMPARE(OrvEngine::ChatEngine::instance()->allSessions().size(), size_t(2));
        QCOMPARE(SchoolChartManager::instance()->getSchoolInfos().size(), size_t(1));
        QVERIFY(!OrvEngine::ContactsEngine::instance()->userInfoByUid(1, false));
    }
}

void tst_DataSetLoader::numbersAtTheEdgesOfTheirRange()
{
    // Starts with text in it, so that the check for an empty message proves that a successful load
    // clears it.
    QString message = QStringLiteral("stale");
    // The largest 64-bit uid is given as text, since a double cannot hold it exactly. The other
    // fields sit on their limits: 0 for a uid, 4294967295 for a time, 255 for a state and 65535
    // for a lesson type.
    QVERIFY(DataSetLoader::load(
            DataSetLoader::parse(R"({"currentUser":{"uid":"18446744073709551615"},
        "users":[{"uid":0},{"uid":9007199254740993}], "sessions":[{"id":1,"msgTime":4294967295}],
        "courses":[{"courseId":9007199254740992,"lessons":[{"lessonId":1,"state":255,"lessonType":65535}]}]})"),
            &message));
    QVERIFY(message.isEmpty());
    QCOMPARE(OrvEngine::CoreEngine::instance()->currentUid(), quint64(18446744073709551615ull));
    QCOMPARE(OrvEngine::ChatEngine::instance()->allSessions().front()->msgTime,
             quint32(4294967295u));
    // Ids past 2^53 keep every digit.
    QVERIFY(OrvEngine::ContactsEngine::instance()->userInfoByUid(9007199254740993ULL, false));
    // 9007199254740993 is 2^53 + 1 and would become 9007199254740992 if it passed through a
    // double. Finding no user under the rounded id shows that it did not.
    QVERIFY(!OrvEngine::ContactsEngine::instance()->userInfoByUid(9007199254740992ULL, false));
}

ORV_TEST_MAIN(tst_DataSetLoader)
#include "tst_datasetloader.moc"
