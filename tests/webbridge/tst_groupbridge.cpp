/*
 * Compares the JSON description that GroupBridge gives of a class group, first through its static
 * function and then through a page. The contacts and course engines are filled once in
 * initTestCase, and the rows pick a group and, where needed, a classroom, which is entered through
 * the shared Model and closed again after each row. The status values differ between the records
 * and the courses, so the expected text shows which of the two a description came from.
 */
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/groupbridge.h"

#include "clusterinfo.h"
#include "clusteruserconfig.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "localhttpserver.h"
#include "model.h"
#include "orvwebview.h"

#include <QJsonDocument>

// The description of a class group from the contacts and course engines,
// for the signed-in user 1: class 10 of school 7 (user 1 a member with
// identity 2 and lesson identity 3, alias "Maths A"), class 11 of school 7
// without user 1, class 12 without a school whose course is known, and the
// course 13 that has no cluster.
class tst_GroupBridge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void description_data();
    void description();
    void fromThePage();
};

namespace {

// Eve is a member in any case, so the count is 1 without the signed-in user and 2 with them.
OrvEngine::ClusterInfoPtr cluster(quint64 id, quint64 school, bool withMe, const QString &alias)
{
    auto c = std::make_shared<OrvEngine::ClusterInfo>(
            OrvEngine::ClusterID(id, OrvEngine::ClusterTypeClass), QString("Class %1").arg(id));
    c->setSchoolId(school);
    // The courses below have status 4 and 1, so a 2 in the answer can only come from a record.
    c->setStatus(2);
    OrvEngine::ClusterMemberInfos members { std::make_shared<OrvEngine::ClusterMemberInfo>(5,
                                                                                           "Eve") };
    if (withMe) {
        auto me = std::make_shared<OrvEngine::ClusterMemberInfo>(1, "Me");
        me->setIdentity(2);
        me->setLessonIdentity(3);
        members.push_back(me);
    }
    c->setMembers(members);
    // Without an alias no user config is set at all, and courseAlias is then missing from the JSON
    // instead of being empty.
    if (!alias.isEmpty())
        c->setUserConfig(std::make_shared<OrvEngine::ClusterUserConfig>(alias));
    return c;
}

// Adds a course to the course engine alone; the contacts know nothing of it.
void course(quint64 id, quint64 school, const QString &name, quint32 status)
{
    auto c = QSharedPointer<OrvEngine::SnapshotCourse>::create();
    c->courseId = id;
    c->schoolId = school;
    c->name = name;
    c->status = status;
    OrvEngine::CourseEngine::instance()->addCourseSnapshot(c);
}

} // namespace

void tst_GroupBridge::initTestCase()
{
    OrvEngine::CoreEngine::instance()->setCurrentUser(1, "Me");
    auto *contacts = OrvEngine::ContactsEngine::instance();
    contacts->clear();
    contacts->setCluster(cluster(10, 7, true, "Maths A"));
    contacts->setCluster(cluster(11, 7, false, QString()));
    // School 0 makes this record unfit as a source, so course 12 is described instead. The alias
    // is still taken from here, while the user's identity 2 is not.
    contacts->setCluster(cluster(12, 0, true, "Old alias"));
    // Ties classroom 600 to cluster 10. The two numbers stand in the opposite order in the setIds
    // call of fromThePage.
    contacts->setClusterIdOfClassroom(500, 600, { 10, OrvEngine::ClusterTypeClass });
    course(12, 8, "Course 12", 4);
    course(13, 9, "Course 13", 1);
    // Only classroom 700 has a known lesson; 601 is left without one on purpose for the rows.
    auto lesson = OrvEngine::ClassLessonInfoPtr::create();
    lesson->classId = 700;
    lesson->lessonIdentity = 4;
    OrvEngine::CourseEngine::instance()->setClassLesson(lesson);
}

void tst_GroupBridge::cleanupTestCase()
{
    OrvEngine::ContactsEngine::instance()->clear();
    OrvEngine::CourseEngine::instance()->clear();
}

// Closes the classroom after each row, or the next row without one would still find it and get
// another lesson identity.
void tst_GroupBridge::cleanup()
{
    Model::close();
}

// The texts can be compared whole because QJsonObject sorts its keys. Ids, identities and counts
// are text, while clusterStatus stays a number.
void tst_GroupBridge::description_data()
{
    QTest::addColumn<quint64>("clusterId");
    // 0: no classroom; else the classroom of the model.
    QTest::addColumn<quint64>("classroomId");
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("member") << 10ULL << 0ULL
                            << R"({"clusterId":"10","clusterName":"Class 10","clusterStatus":2,)"
                               R"("courseAlias":"Maths A","identity":"2","lessonIdentity":"3",)"
                               R"("membersCount":"2","schoolId":"7"})"
                            << false;
    // Outside a classroom someone who is no member gets identity 0 and lesson identity 1.
    QTest::newRow("not a member, no classroom")
            << 11ULL << 0ULL
            << R"({"clusterId":"11","clusterName":"Class 11","clusterStatus":2,"identity":"0",)"
               R"("lessonIdentity":"1","membersCount":"1","schoolId":"7"})"
            << false;
    // In a classroom whose lesson is unknown the value is 255 instead of the 1 above.
    QTest::newRow("not a member, lesson unknown in the classroom")
            << 11ULL << 601ULL
            << R"({"clusterId":"11","clusterName":"Class 11","clusterStatus":2,"identity":"0",)"
               R"("lessonIdentity":"255","membersCount":"1","schoolId":"7"})"
            << false;
    // The lesson set for classroom 700 supplies the 4, although the user is not in the member
    // list.
    QTest::newRow("not a member, lesson known in the classroom")
            << 11ULL << 700ULL
            << R"({"clusterId":"11","clusterName":"Class 11","clusterStatus":2,"identity":"0",)"
               R"("lessonIdentity":"4","membersCount":"1","schoolId":"7"})"
            << false;
    // The name, school 8 and status 4 are those of the course. The member count is 0 even though
    // the record has two members.
    QTest::newRow("no school: the course, with the record's alias")
            << 12ULL << 0ULL
            << R"({"clusterId":"12","clusterName":"Course 12","clusterStatus":4,)"
               R"("courseAlias":"Old alias","identity":"0","lessonIdentity":"1",)"
               R"("membersCount":"0","schoolId":"8"})"
            << true;
    QTest::newRow("no record: the course")
            << 13ULL << 0ULL
            << R"({"clusterId":"13","clusterName":"Course 13","clusterStatus":1,"identity":"0",)"
               R"("lessonIdentity":"1","membersCount":"0","schoolId":"9"})"
            << true;
    // With neither a record nor a course the object is empty, and the fallback flag is still true.
    QTest::newRow("nothing anywhere") << 14ULL << 0ULL << "{}" << true;
}

void tst_GroupBridge::description()
{
    QFETCH(quint64, clusterId);
    QFETCH(quint64, classroomId);
    QFETCH(QString, json);
    QFETCH(bool, fallback);
    // The model is opened only for rows with a classroom, since an open one changes the lesson
    // identity.
    if (classroomId != 0)
        Model::open()->setIds(7, classroomId, 1);
    // The function is static, so the rows need no view, page or bridge object.
    const auto [object, usedFallback]
            = GroupBridge::getClusterInfoObj({ clusterId, OrvEngine::ClusterTypeClass });
    QCOMPARE(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)), json);
    QCOMPARE(usedFallback, fallback);
}

// The page's synchronous call, before and after the client names the
// group; in a classroom an unknown group is the classroom's own.
void tst_GroupBridge::fromThePage()
{
    LocalHttpServer server;
    QVERIFY(server.start());
    OrvWebView view;
    auto *bridge = new GroupBridge(&view, &view);
    view.registerObject(bridge, "group");
    view.show();
    QVERIFY(WebPageTest::load(&view,
                              WebPageTest::serve(server, "/group", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(&view));
    // Clears the page's variable, asks, and polls until a value is there. An empty description is
    // the text "{}", which counts as an answer; a timeout gives a text that matches none of the
    // expectations.
    const auto ask = [&] {
        WebPageTest::evaluate(&view,
                              "window.info = undefined; group.getClusterInfo().then("
                              "function (r) { window.info = r; })");
        QVariant info;
        const bool answered = QTest::qWaitFor(
                [&] {
                    info = WebPageTest::evaluate(&view, "window.info");
                    return info.isValid() && !info.isNull();
                },
                10000);
        return answered ? info.toString() : QString("no answer");
    };
    // No group has been set yet, so the description is empty.
    QCOMPARE(ask(), QString("{}"));
    bridge->reset({ 10, OrvEngine::ClusterTypeClass });
    QVERIFY(ask().contains(R"("clusterId":"10")"));
    // The model now stands in classroom 600, which initTestCase tied to cluster 10.
    Model::open()->setIds(7, 600, 500);
    // No record or course has the id 99, so the classroom's cluster answers, recognisable by its
    // alias.
    bridge->reset({ 99, OrvEngine::ClusterTypeClass });
    QVERIFY(ask().contains(R"("courseAlias":"Maths A")"));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file.
ORV_TEST_MAIN(tst_GroupBridge)
#include "tst_groupbridge.moc"
