/*
 * Builds the contacts tree from small JSON data sets and compares a text dump of the model, or of
 * one of its groups, with an expected string. Data goes into the fixture first, because the model
 * reads it when its first build runs. That build is a queued call: freshModel(false) and
 * instance() hand out a model that still shows just the fixed rows, while the tests that call
 * freshModel() without an argument find the rows built. In the dumps a trailing "!" marks a
 * disabled row, and names with spaces are quoted.
 */
#include "orvtest.h"

#include "contactstreetext.h"

#include "contacts/contactstreemodel.h"

#include "schoolchartmanager.h"

#include <QAbstractItemModelTester>
#include <QPointer>

namespace {

// A data set for the user 100 with the given parts (JSON members).
QByteArray dataSet(const char *parts = "")
{
    // The closing brace is left off so that parts can still be appended. Users 203 and 204 are the
    // special cases: 203 has an empty nickname, which brings out the fallback names, and 204 is
    // cancelled, which disables the rows that stand for it.
    QByteArray json = R"({"currentUser": {"uid": 100, "nickname": "Me"},
        "users": [{"uid": 100, "nickname": "Me"},
                  {"uid": 201, "nickname": "Ann", "telephone": "86-13800000201"},
                  {"uid": 202, "nickname": "Bob"},
                  {"uid": 203, "nickname": ""},
                  {"uid": 204, "nickname": "Cid", "cancelled": true}])";
    if (*parts)
        json += ", " + QByteArray(parts);
    return json + "}";
}

} // namespace

// Slots ending in _data fill a table, and Qt Test runs the slot of the same name once per row, so
// one failing row does not stop the others.
class tst_ContactsTreeBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when it failed, so
    // the fixture is reset before the next one loads its data.
    void cleanup() { ContactsFixture::reset(); }

    void fixedRowsBeforeAndAfterFirstTurn();
    void firstBuildIsOneReset();
    void schoolChartSyncedEarlierNestsInOneReset();
    void recentChats_data();
    void recentChats();
    void friendsAndGroups_data();
    void friendsAndGroups();
    void courses_data();
    void courses();
    void secondBuildStartsAfresh();
    void releaseBeforeFirstTurn();
};

void tst_ContactsTreeBuild::fixedRowsBeforeAndAfterFirstTurn()
{
    ContactsFixture::load(dataSet());
    ContactsTreeModel *model = ContactsFixture::freshModel(false);
    QCOMPARE(ContactsTreeText::dump(model),
             QStringLiteral("[recent new groups friends public[pubC pubA pubB]]"));

    // Delivers just the calls queued for this model, without spinning the event loop. The queued
    // first build sorts the fixed rows: recent and new swap places, and pubC moves from first to
    // last.
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    QCOMPARE(ContactsTreeText::dump(model),
             QStringLiteral("[new recent groups friends public[pubA pubB pubC]]"));
}

void tst_ContactsTreeBuild::firstBuildIsOneReset()
{
    ContactsFixture::load(dataSet(R"("friends": [{"cluster": 301, "uid": 201}])"));
    ContactsTreeModel *model = ContactsFixture::freshModel(false);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy aboutToReset(model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);

    // Spins the event loop until the queued build has run, or fails after a timeout. The spies had
    // to be connected before this point, or they would miss the signals.
    QTRY_COMPARE(reset.count(), 1);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(ContactsTreeText::dumpGroup(model, ContactsTreeItem::MyFriendsZoom),
             QStringLiteral("[friend:Ann]"));
}

void tst_ContactsTreeBuild::schoolChartSyncedEarlierNestsInOneReset()
{
    // The synced flag stands for a chart whose sync ended before the model existed. The test emits
    // no syncComplete for it, so the first build itself has to put in North.
    ContactsFixture::load(dataSet(R"("schoolChart": {"synced": true, "schools": [
        {"id": 500, "name": "North", "employees": [{"uid": 202, "name": "Bob"}]}]})"));
    ContactsTreeModel *model = ContactsFixture::freshModel(false);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy aboutToReset(model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy syncEnd(model, &ContactsTreeModel::syncEnd);

    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    // The contacts engine has reported no sync in this test, so the end of both syncs must not be
    // announced.
    QCOMPARE(syncEnd.count(), 0);
    QCOMPARE(ContactsTreeText::dump(model),
             QStringLiteral(
                     "[new recent groups friends school:North[staff:Bob] public[pubA pubB pubC]]"));
}

void tst_ContactsTreeBuild::recentChats_data()
{
    QTest::addColumn<QByteArray>("parts");
    QTest::addColumn<QString>("recent");

    // Sessions 901 to 903 have no cluster entry. Type 2 still gets a row, printed as a bare chat
    // because no name is known.
    QTest::newRow("unknown chats of types 97 and 4 are left out, others kept unnamed")
            << QByteArray(R"("sessions": [{"id": 901, "type": 97, "msgTime": 30},
                                          {"id": 902, "type": 4, "msgTime": 20},
                                          {"id": 903, "type": 2, "msgTime": 10}])")
            << QStringLiteral("[chat]");
    QTest::newRow("known clusters of types 97 and 4 are left out too")
            << QByteArray(R"("clusters": [{"id": 901, "type": 97, "name": "System"},
                                          {"id": 902, "type": 4, "name": "Course"}],
                             "sessions": [{"id": 901, "type": 97, "msgTime": 30},
                                          {"id": 902, "type": 4, "msgTime": 20}])")
            << QStringLiteral("[]");
    // By msgTime the order is 301 (30), 402 (20), 401 (10). Chat 301 takes the name Ann from user
    // 201, and the alias Mine wins over Class 1.
    QTest::newRow("newest first, classes by alias, friends by peer name")
            << QByteArray(R"("friends": [{"cluster": 301, "uid": 201}],
                             "clusters": [{"id": 401, "type": 0, "name": "Class 1", "alias": "Mine"},
                                          {"id": 402, "type": 2, "name": "Chess"}],
                             "sessions": [{"id": 401, "type": 0, "msgTime": 10},
                                          {"id": 301, "type": 1, "msgTime": 30},
                                          {"id": 402, "type": 2, "msgTime": 20}])")
            << QStringLiteral("[chat:Ann chat:Chess chat:Mine]");
    // Cluster 302 leads to user 203 with the empty nickname, so the cluster id 302 is shown and
    // not the user id.
    QTest::newRow("a peer without a name shows the id, a cancelled one is disabled")
            << QByteArray(
                       R"("friends": [{"cluster": 302, "uid": 203}, {"cluster": 303, "uid": 204}],
                             "sessions": [{"id": 302, "type": 1, "msgTime": 20},
                                          {"id": 303, "type": 1, "msgTime": 10}])")
            << QStringLiteral("[chat:302 chat:Cid!]");
    QTest::newRow("one row per chat") << QByteArray(R"("friends": [{"cluster": 301, "uid": 201}],
                             "sessions": [{"id": 301, "type": 1, "msgTime": 20},
                                          {"id": 301, "type": 1, "msgTime": 10}])")
                                      << QStringLiteral("[chat:Ann]");
}

void tst_ContactsTreeBuild::recentChats()
{
    QFETCH(QByteArray, parts);
    QFETCH(QString, recent);
    // The data has to be loaded before the model is made. freshModel() returns it already built,
    // so the dump can be compared without waiting.
    ContactsFixture::load(dataSet(parts.constData()));
    ContactsTreeModel *model = ContactsFixture::freshModel();
    QCOMPARE(ContactsTreeText::dumpGroup(model, ContactsTreeItem::RecentChatsZoom), recent);
}

void tst_ContactsTreeBuild::friendsAndGroups_data()
{
    QTest::addColumn<QByteArray>("parts");
    QTest::addColumn<QString>("friends");
    QTest::addColumn<QString>("groups");

    // Input order is 302, 301, 303; the output is sorted by the text shown. Friend 301 has the
    // alias Annie, which beats the nickname Ann, and 303 falls back to its cluster id.
    QTest::newRow("friends by peer name or alias, sorted; the fallback for no name")
            << QByteArray(
                       R"("friends": [{"cluster": 302, "uid": 202}, {"cluster": 301, "uid": 201, "alias": "Annie"},
                                         {"cluster": 303, "uid": 203}])")
            << QStringLiteral("[friend:303 friend:Annie friend:Bob]") << QStringLiteral("[]");
    QTest::newRow("a cancelled friend is disabled")
            << QByteArray(R"("friends": [{"cluster": 304, "uid": 204}])")
            << QStringLiteral("[friend:Cid!]") << QStringLiteral("[]");
    // Type 97 is listed here although recent chats leave it out; 4 and 55 are dropped. Cluster 402
    // has an empty name, so it prints as a bare cluster and sorts first. The alias Our band
    // replaces Band and decides its place in the order.
    QTest::newRow("groups of every known type but 4; unknown types left out")
            << QByteArray(R"("clusters": [{"id": 401, "type": 0, "name": "Class 1"},
                                          {"id": 402, "type": 2, "name": ""},
                                          {"id": 403, "type": 97, "name": "Notices"},
                                          {"id": 404, "type": 4, "name": "Course"},
                                          {"id": 405, "type": 55, "name": "Odd"},
                                          {"id": 406, "type": 2, "name": "Band", "alias": "Our band"}])")
            << QStringLiteral("[]")
            << QStringLiteral("[cluster cluster:\"Class 1\" cluster:Notices cluster:\"Our band\"]");
}

void tst_ContactsTreeBuild::friendsAndGroups()
{
    QFETCH(QByteArray, parts);
    QFETCH(QString, friends);
    QFETCH(QString, groups);
    ContactsFixture::load(dataSet(parts.constData()));
    ContactsTreeModel *model = ContactsFixture::freshModel();
    QCOMPARE(ContactsTreeText::dumpGroup(model, ContactsTreeItem::MyFriendsZoom), friends);
    QCOMPARE(ContactsTreeText::dumpGroup(model, ContactsTreeItem::MyGroupsZoom), groups);
}

void tst_ContactsTreeBuild::courses_data()
{
    QTest::addColumn<QByteArray>("parts");
    QTest::addColumn<QString>("groups");

    // One snapshot lesson is enough to give the course a row among the groups; the course in the
    // next row has none and gets no entry.
    QTest::newRow("a course with lessons")
            << QByteArray(R"("courses": [{"schoolId": 5, "courseId": 801, "name": "Algebra",
                "snapshotLessons": [{"lessonId": 1, "state": 1}]}])")
            << QStringLiteral("[cluster:Algebra]");
    QTest::newRow("a course without lessons")
            << QByteArray(R"("courses": [{"schoolId": 5, "courseId": 801, "name": "Algebra"}])")
            << QStringLiteral("[]");
    // Class and course share the id 801. The class's name is the one kept.
    QTest::newRow("a class that is also a course gives one row")
            << QByteArray(R"("clusters": [{"id": 801, "type": 0, "name": "Class of algebra"}],
                             "courses": [{"schoolId": 5, "courseId": 801, "name": "Algebra",
                                          "snapshotLessons": [{"lessonId": 1, "state": 1}]}])")
            << QStringLiteral("[cluster:\"Class of algebra\"]");
    // Each has a snapshot lesson in state 1, just like Algebra above; the courseType 3 of the
    // first and the status values of the second keep them out.
    QTest::newRow("single-lesson and unknown-lesson courses are not course rows")
            << QByteArray(R"("courses": [
                {"schoolId": 5, "courseId": 801, "name": "Single", "courseType": 3,
                 "snapshotLessons": [{"lessonId": 1, "state": 1}]},
                {"schoolId": 5, "courseId": 802, "name": "Unknown", "status": 0,
                 "snapshotLessons": [{"lessonId": 2, "state": 1, "status": 1}]}])")
            << QStringLiteral("[]");
    // With lessonCourse set, courseType 6 needs no lessons to be shown, and the row prints as a
    // lesson instead of a cluster.
    QTest::newRow("single-lesson course in the lesson list") << QByteArray(
            R"("courses": [{"schoolId": 5, "courseId": 801, "name": "Single", "courseType": 6,
                                          "lessonCourse": true}])")
                                                             << QStringLiteral("[lesson:Single]");
    // Kept has one lesson with status 0, which does not count against it, and one with status 1 in
    // state 2. Dropped has a lesson with status 1 but state 0. Ended has a lesson in state 1, yet
    // the course's own status is 2.
    QTest::newRow("unknown-lesson course in the lesson list, judged by its valid lessons")
            << QByteArray(R"("courses": [
                {"schoolId": 5, "courseId": 801, "name": "Kept", "lessonCourse": true,
                 "lessons": [{"lessonId": 1, "state": 0, "status": 0}, {"lessonId": 2, "state": 2, "status": 1}]},
                {"schoolId": 5, "courseId": 802, "name": "Dropped", "lessonCourse": true,
                 "lessons": [{"lessonId": 3, "state": 0, "status": 1}]},
                {"schoolId": 5, "courseId": 803, "name": "Ended", "lessonCourse": true, "status": 2,
                 "lessons": [{"lessonId": 4, "state": 1, "status": 1}]}])")
            << QStringLiteral("[lesson:Kept]");
    QTest::newRow("a lesson course listed twice gives one row") << QByteArray(
            R"("courses": [{"schoolId": 5, "courseId": 801, "name": "Single", "courseType": 3, "lessonCourse": true},
                                         {"schoolId": 5, "courseId": 801, "name": "Single", "courseType": 3, "lessonCourse": true}])")
                                                                << QStringLiteral(
                                                                           "[lesson:Single]");
    // Beta and Zoo class sort by name together. Alpha would come first by name, but lesson rows
    // follow the cluster rows.
    QTest::newRow("course rows sort after classes, lessons last")
            << QByteArray(R"("clusters": [{"id": 401, "type": 0, "name": "Zoo class"}],
                             "courses": [{"schoolId": 5, "courseId": 802, "name": "Alpha", "courseType": 3, "lessonCourse": true},
                                         {"schoolId": 5, "courseId": 801, "name": "Beta",
                                          "snapshotLessons": [{"lessonId": 1, "state": 1}]}])")
            << QStringLiteral("[cluster:Beta cluster:\"Zoo class\" lesson:Alpha]");
}

void tst_ContactsTreeBuild::courses()
{
    QFETCH(QByteArray, parts);
    QFETCH(QString, groups);
    ContactsFixture::load(dataSet(parts.constData()));
    ContactsTreeModel *model = ContactsFixture::freshModel();
    QCOMPARE(ContactsTreeText::dumpGroup(model, ContactsTreeItem::MyGroupsZoom), groups);
}

void tst_ContactsTreeBuild::secondBuildStartsAfresh()
{
    ContactsFixture::load(dataSet(R"("friends": [{"cluster": 301, "uid": 201}],
                                     "sessions": [{"id": 301, "type": 1, "msgTime": 20}])"));
    ContactsTreeModel *model = ContactsFixture::freshModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Runs the build a second time, called by name through the meta-object and verified because
    // invokeMethod returns false when no such method exists. Rows left from the first build would
    // show up as a second chat:Ann or friend:Ann.
    QVERIFY(QMetaObject::invokeMethod(model, "onInitComplete"));
    QCOMPARE(ContactsTreeText::dump(model),
             QStringLiteral(
                     "[new recent[chat:Ann] groups friends[friend:Ann] public[pubA pubB pubC]]"));
}

void tst_ContactsTreeBuild::releaseBeforeFirstTurn()
{
    ContactsFixture::load(dataSet(R"("friends": [{"cluster": 301, "uid": 201}])"));
    ContactsFixture::reset();
    ContactsFixture::load(dataSet(R"("friends": [{"cluster": 301, "uid": 201}])"));
    // instance() is used directly because this test decides itself when the model is made and
    // released. QPointer turns null once the model is deleted.
    QPointer<ContactsTreeModel> first = ContactsTreeModel::instance();
    QSignalSpy reset(first.data(), &QAbstractItemModel::modelReset);
    // The first build is still queued here. Releasing must drop it: the spy outlives the model and
    // shows that no reset happened up to the deletion.
    ContactsTreeModel::release();
    QTRY_VERIFY(first.isNull());
    QCOMPARE(reset.count(), 0);

    // The new instance starts from the unsorted fixed rows like a first one, and then gets a
    // queued build of its own, which is awaited below.
    ContactsTreeModel *second = ContactsTreeModel::instance();
    QVERIFY(second != nullptr);
    QCOMPARE(ContactsTreeText::dump(second),
             QStringLiteral("[recent new groups friends public[pubC pubA pubB]]"));
    QSignalSpy secondReset(second, &QAbstractItemModel::modelReset);
    QTRY_COMPARE(secondReset.count(), 1);
    QCOMPARE(ContactsTreeText::dumpGroup(second, ContactsTreeItem::MyFriendsZoom),
             QStringLiteral("[friend:Ann]"));
}

ORV_TEST_MAIN(tst_ContactsTreeBuild)
#include "tst_contactstreebuild.moc"
