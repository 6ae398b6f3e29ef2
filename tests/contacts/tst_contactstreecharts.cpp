/*
 * Loads school and organisation charts together with users and classes, then plays the part of the
 * sync sources: the tests emit the managers' signals or call the model's slots by name, and
 * compare the resulting tree and the number of resets. Charts show up in the tree after their own
 * sync; class groups need both the school chart's and the contacts engine's sync, in either order.
 * build() loads the data, makes the model and attaches a model tester, which cleanup() removes
 * before it resets the fixture. Rebuilds run while the signal is emitted, so counts are checked at
 * once.
 */
#include "orvtest.h"

#include "contactstreetext.h"

#include "contacts/contactstreemodel.h"

#include "contactsengine.h"
#include "orgchartmanager.h"
#include "schoolchartmanager.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>

#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// The user 100 teaches at North (with Ann, Dan, and Hal who has no name in
// the chart) and at South. Gus's account is cancelled.
const char *const Users = R"("currentUser": {"uid": 100, "nickname": "Me"},
    "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"},
              {"uid": 205, "nickname": "Dan", "displayName": "Daniel"}, {"uid": 208, "nickname": "Gus", "cancelled": true},
              {"uid": 209, "nickname": "Hal", "telephone": "86-13800000209"}],
    "friends": [{"cluster": 301, "uid": 201, "alias": "Annie"}])";

// Ann stands twice among North's people and once more in Music, which tests the rule of one row
// per person and level. Science has sort 2 and Arts sort 9, against both their names and their
// ids. The user is in Office but not in Club, which decides what a sync of one organisation does.
const char *const Charts = R"("schoolChart": {"schools": [
        {"id": 500, "name": "North", "employees": [{"uid": 100, "name": "Me"}, {"uid": 201, "name": "Ann"},
                                                   {"uid": 201, "name": "Ann"}, {"uid": 209, "telephone": "86-13800000209"}],
         "departments": [{"id": 602, "name": "Science", "sort": 2, "employees": [{"uid": 208, "name": "Gus"}]},
                         {"id": 601, "name": "Arts", "sort": 9,
                          "employees": [{"uid": 205, "name": "Dan"}],
                          "departments": [{"id": 603, "name": "Music", "sort": 1, "employees": [{"uid": 201, "name": "Ann"}]}]}]},
        {"id": 510, "name": "South", "employees": [{"uid": 100, "name": "Me"}]}]},
    "orgChart": {"organisations": [
        {"id": 400, "name": "Office", "employees": [{"uid": 100, "name": "Me"}, {"uid": 201, "name": "Ann"}],
         "departments": [{"id": 700, "name": "Board", "sort": 1, "employees": [{"uid": 205, "name": "Dan"}]}]},
        {"id": 410, "name": "Club", "employees": [{"uid": 205, "name": "Dan"}]}]})";

// clusters is a whole "clusters" member, or null for none. Users and Charts are member lists
// without outer braces, so the braces and the commas between them are added here.
QByteArray dataSet(const char *clusters = nullptr)
{
    QByteArray json = QByteArray("{") + Users + ", " + Charts;
    if (clusters)
        json += QByteArray(", ") + clusters;
    return json + "}";
}

// A class of North that the user owns, with three members.
const char *const OwnedClass
        = R"("clusters": [{"id": 450, "type": 0, "name": "Class A", "schoolId": 500, "courseType": 7,
    "owner": 100, "members": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"},
                              {"uid": 205, "nickname": ""}]}])";

// Looks the school up by its id and returns the rows below it, without the school's own name.
// "(none)" means there is no such row, which an empty school would not give.
QString schoolDump(ContactsTreeModel *model, quint64 school)
{
    const QModelIndex row
            = model->indexByValue(QModelIndex(), Item::SchoolZoom,
                                  ClusterID(school, OrvEngine::ClusterTypeContactsGroup));
    return row.isValid() ? ContactsTreeText::dump(model, row) : QStringLiteral("(none)");
}

} // namespace

class tst_ContactsTreeCharts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void schoolSyncBuildsSchools();
    void schoolSyncDropsAndRenames();
    void avatarSyncResets();
    void organisations();
    void organisationSyncOfOne_data();
    void organisationSyncOfOne();
    void syncEndOnceForEitherOrder_data();
    void syncEndOnceForEitherOrder();
    void classGroups_data();
    void classGroups();
    void classGroupsSortAfterDepartments();
    void classMembers();
    void laterSchoolSyncKeepsClassGroups();
    void memberChanges();
    void departmentLoopsAreLeftOut_data();
    void departmentLoopsAreLeftOut();

private:
    // Returns the model after its first build; the charts loaded stay out of the tree until a sync
    // is signalled.
    ContactsTreeModel *build(const QByteArray &json);
    // Expects a model that has seen neither sync, as it checks that the pair ends in exactly one
    // syncEnd. A failed check returns from this helper but not from the test that called it.
    void syncBoth(ContactsTreeModel *model);

    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_ContactsTreeCharts::cleanup()
{
    // The tester watches the model, so it goes before the fixture is reset and takes no part in
    // the teardown.
    m_tester.reset();
    ContactsFixture::reset();
}

ContactsTreeModel *tst_ContactsTreeCharts::build(const QByteArray &json)
{
    ContactsFixture::load(json);
    ContactsTreeModel *model = ContactsFixture::freshModel();
    // Failures found by the tester count as failures of the running test. It is attached after the
    // first build, so it covers the syncs that follow.
    m_tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    return model;
}

void tst_ContactsTreeCharts::syncBoth(ContactsTreeModel *model)
{
    QSignalSpy syncEnd(model, &ContactsTreeModel::syncEnd);
    emit SchoolChartManager::instance()->syncComplete();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    QCOMPARE(syncEnd.count(), 1);
}

void tst_ContactsTreeCharts::schoolSyncBuildsSchools()
{
    ContactsTreeModel *model = build(dataSet());
    // The chart is loaded but not reported as synced, so the school has no row.
    QCOMPARE(schoolDump(model, 500), QStringLiteral("(none)"));
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    emit SchoolChartManager::instance()->syncComplete();
    QCOMPARE(reset.count(), 1);
    // Own row and cancelled accounts disabled, a nameless person shown by
    // telephone, one row per person and level, departments by their sort
    // number after the people.
    QCOMPARE(schoolDump(model, 500),
             QStringLiteral("[staff:\"+86 138****0209\" staff:Ann staff:Me! "
                            "dept:Science[staff:\"Account cancelled\"!] "
                            "dept:Arts[staff:Dan dept:Music[staff:Ann]]]"));
    // mid(1).chopped(1) strips the outer brackets from the dump compared above, so North's rows
    // are not spelt out twice. Ann is Annie as a friend, by alias, but Ann in the school, by the
    // chart's name.
    QCOMPARE(ContactsTreeText::dump(model),
             QStringLiteral("[new recent groups friends[friend:Annie] school:North[%1] "
                            "school:South[staff:Me!] "
                            "public[pubA pubB pubC]]")
                     .arg(schoolDump(model, 500).mid(1).chopped(1)));

    const QModelIndex music
            = model->indexByValue(QModelIndex(), Item::SchoolDeptZoom, ClusterID(603, 100));
    auto *item = static_cast<Item *>(music.internalPointer());
    QCOMPARE(item->schoolId(), quint64(500));
    QCOMPARE(item->sortNum(), 1);
    // Ann is the one row in Music. Her value carries type 98, and schoolId names the school, 500,
    // not the department 603.
    auto *ann = static_cast<Item *>(model->index(0, 0, music).internalPointer());
    QCOMPARE(ann->value(), ClusterID(201, 98));
    QCOMPARE(ann->uid(), quint64(201));
    QCOMPARE(ann->schoolId(), quint64(500));
}

void tst_ContactsTreeCharts::schoolSyncDropsAndRenames()
{
    ContactsTreeModel *model = build(dataSet());
    emit SchoolChartManager::instance()->syncComplete();

    auto *chart = SchoolChartManager::instance();
    chart->removeSchool(510);
    auto north = std::make_shared<SchoolChart::SchoolInfo>();
    north->id = 500;
    north->name = QStringLiteral("North Hill");
    // Adding id 500 again changes the name. The new record has no people or departments, yet the
    // dump below still shows the old ones.
    chart->addSchool(north);
    auto dan = std::make_shared<SchoolChart::EmployeeInfo>();
    dan->uid = 205;
    dan->name = QStringLiteral("Dan");
    // Department 0 is the top level of the school, so Dan is shown beside Ann and Me.
    chart->addEmployee(500, 0, dan);

    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    emit chart->syncComplete();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(schoolDump(model, 510), QStringLiteral("(none)"));
    const QModelIndex school
            = model->indexByValue(QModelIndex(), Item::SchoolZoom, ClusterID(500, 100));
    QCOMPARE(school.data(ContactsTreeModel::NameRole).toString(), QStringLiteral("North Hill"));
    QVERIFY(schoolDump(model, 500)
                    .startsWith(QStringLiteral("[staff:\"+86 138****0209\" staff:Ann staff:Dan "
                                               "staff:Me! dept:Science")));
}

void tst_ContactsTreeCharts::avatarSyncResets()
{
    ContactsTreeModel *model = build(dataSet());
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    const QString before = ContactsTreeText::dump(model);
    emit SchoolChartManager::instance()->avatarSyncComplete();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(ContactsTreeText::dump(model), before);
}

void tst_ContactsTreeCharts::organisations()
{
    ContactsTreeModel *model = build(dataSet());
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // The slot is called by name; the check fails if the model has no such slot. The user's own
    // row is not disabled here, unlike staff:Me! in a school.
    QVERIFY(QMetaObject::invokeMethod(model, "onAllOrgSyncComplete"));
    QCOMPARE(reset.count(), 1);
    // The organisation member who is a friend is named by the alias;
    // organisations sort before schools, in chart order among themselves
    // only by name.
    QCOMPARE(ContactsTreeText::dump(model),
             QStringLiteral("[new recent groups friends[friend:Annie] org:Club[oemp:Dan] "
                            "org:Office[oemp:Annie oemp:Me odept:Board[oemp:Dan]] public[pubA pubB "
                            "pubC]]"));

    // The manager's removeSchool takes out an organisation here. A full sync then drops Club and
    // keeps Office.
    OrgChartManager::instance()->removeSchool(410);
    QVERIFY(QMetaObject::invokeMethod(model, "onAllOrgSyncComplete"));
    QVERIFY(!model->indexByValue(QModelIndex(), Item::CompanyZoom, ClusterID(410, 100)).isValid());
    QVERIFY(model->indexByValue(QModelIndex(), Item::CompanyZoom, ClusterID(400, 100)).isValid());
}

void tst_ContactsTreeCharts::organisationSyncOfOne_data()
{
    QTest::addColumn<qulonglong>("sid");
    QTest::addColumn<bool>("builtBefore");
    QTest::addColumn<int>("resets");
    // A fragment of the dump that must occur, not the whole tree.
    QTest::addColumn<QString>("organisations");
    // No full sync came first, so Office has no row yet. It is appended after the public group and
    // not sorted in.
    QTest::newRow("an organisation of the user, new: at the end")
            << qulonglong(400) << false << 1
            << "public[pubA pubB pubC] org:Office[oemp:Annie oemp:Me odept:Board[oemp:Dan]]";
    QTest::newRow("an organisation of the user, rebuilt in place")
            << qulonglong(400) << true << 1
            << "org:Office[oemp:Annie oemp:Me odept:Board[oemp:Dan]]";
    // The chart of Club lists Dan but not user 100, so its row goes; Club's absence is checked in
    // the test itself.
    QTest::newRow("an organisation the user left is taken out")
            << qulonglong(410) << true << 1 << "org:Office[";
    // The id 999 is in no chart, so there is no reset and both organisations stay.
    QTest::newRow("an unknown organisation changes nothing")
            << qulonglong(999) << true << 0 << "org:Club[oemp:Dan] org:Office[";
}

void tst_ContactsTreeCharts::organisationSyncOfOne()
{
    QFETCH(qulonglong, sid);
    QFETCH(bool, builtBefore);
    QFETCH(int, resets);
    QFETCH(QString, organisations);
    ContactsTreeModel *model = build(dataSet());
    // Done before the spy exists, so this reset is not counted.
    if (builtBefore)
        QVERIFY(QMetaObject::invokeMethod(model, "onAllOrgSyncComplete"));
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QVERIFY(QMetaObject::invokeMethod(model, "onSchoolSyncComplete", Q_ARG(qulonglong, sid)));
    QCOMPARE(reset.count(), resets);
    const QString dump = ContactsTreeText::dump(model);
    QVERIFY2(dump.contains(organisations), qPrintable(dump));
    // The fragment for 410 proves just that Office is still there, so the loss of Club needs a
    // check of its own.
    if (sid == 410)
        QVERIFY2(!dump.contains(QStringLiteral("org:Club")), qPrintable(dump));
}

void tst_ContactsTreeCharts::syncEndOnceForEitherOrder_data()
{
    QTest::addColumn<bool>("schoolFirst");
    QTest::newRow("contacts engine first") << false;
    QTest::newRow("school chart first") << true;
}

void tst_ContactsTreeCharts::syncEndOnceForEitherOrder()
{
    QFETCH(bool, schoolFirst);
    ContactsTreeModel *model = build(dataSet(OwnedClass));
    QSignalSpy syncEnd(model, &ContactsTreeModel::syncEnd);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    auto *chart = SchoolChartManager::instance();
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // With the chart first, its sync builds the schools in one reset and the contacts sync adds
    // the class groups in a second. The other way round the contacts sync changes nothing yet, and
    // the chart's sync builds both in one reset.
    if (schoolFirst)
        emit chart->syncComplete();
    emit contacts->syncAllComplete();
    if (!schoolFirst) {
        QCOMPARE(reset.count(), 0);
        emit chart->syncComplete();
    }
    QCOMPARE(syncEnd.count(), 1);
    QCOMPARE(reset.count(), schoolFirst ? 2 : 1);
    QVERIFY(schoolDump(model, 500).contains(QStringLiteral("class:\"Class A\"[")));

    // Both flags stay seen: a repeated contacts sync does nothing.
    emit contacts->syncAllComplete();
    QCOMPARE(syncEnd.count(), 1);
    QCOMPARE(reset.count(), schoolFirst ? 2 : 1);
}

void tst_ContactsTreeCharts::classGroups_data()
{
    QTest::addColumn<QByteArray>("cluster");
    QTest::addColumn<bool>("shown");
    // No closing brace: the rows append their members and close the object. Owner 205 is not the
    // user, so the right to see the class has to come from the lesson identity.
    const QByteArray base
            = R"({"id": 450, "type": 0, "name": "Class A", "schoolId": 500, "courseType": 7, "owner": 205)";
    QTest::newRow("owned") << QByteArray(
            R"({"id": 450, "type": 0, "name": "Class A", "schoolId": 500, "courseType": 7,
        "owner": 100, "members": [100]})")
                           << true;
    QTest::newRow("taught, identity 3")
            << base + R"(, "members": [{"uid": 100, "lessonIdentity": 3}]})" << true;
    QTest::newRow("taught, identity 4")
            << base + R"(, "members": [{"uid": 100, "lessonIdentity": 4}]})" << true;
    // The same class and owner as above; identity 1 gives no right to a group.
    QTest::newRow("attended only")
            << base + R"(, "members": [{"uid": 100, "lessonIdentity": 1}]})" << false;
    // Ownership does not help once the user's own membership is marked invalid.
    QTest::newRow("owned but left")
            << QByteArray(R"({"id": 450, "type": 0, "name": "Class A", "schoolId": 500,
        "courseType": 7, "owner": 100, "members": [{"uid": 100, "valid": false}]})")
            << false;
    // The user owns the class, but 205 is the one in the member list.
    QTest::newRow("owned, not a member")
            << QByteArray(R"({"id": 450, "type": 0, "name": "Class A", "schoolId": 500,
        "courseType": 7, "owner": 100, "members": [205]})")
            << false;
    QTest::newRow("dissolved") << base
                    + R"(, "alive": false, "members": [{"uid": 100, "lessonIdentity": 3}]})"
                               << false;
    QTest::newRow("not an administrative class")
            << QByteArray(R"({"id": 450, "type": 0, "name": "Class A",
        "schoolId": 500, "courseType": 1, "owner": 100, "members": [100]})")
            << false;
    QTest::newRow("a single chat")
            << QByteArray(R"({"id": 450, "type": 1, "name": "Class A", "schoolId": 500,
        "courseType": 7, "owner": 100, "members": [100]})")
            << false;
    // The chart has schools 500 and 510, so there is no row that a group for 777 could hang under.
    QTest::newRow("school not in the chart")
            << QByteArray(R"({"id": 450, "type": 0, "name": "Class A",
        "schoolId": 777, "courseType": 7, "owner": 100, "members": [100]})")
            << false;
}

void tst_ContactsTreeCharts::classGroups()
{
    QFETCH(QByteArray, cluster);
    QFETCH(bool, shown);
    ContactsTreeModel *model
            = build(dataSet(QByteArray(R"("clusters": [)" + cluster + "]").constData()));
    syncBoth(model);
    const QString dump = ContactsTreeText::dump(model);
    QCOMPARE(dump.contains(QStringLiteral("class:\"Class A\"")), shown);
    if (shown) {
        // A class group is found by the cluster's own id and type and hangs directly under its
        // school.
        const QModelIndex group
                = model->indexByValue(QModelIndex(), Item::SchoolClassZoom, ClusterID(450, 0));
        QCOMPARE(group.parent(),
                 model->indexByValue(QModelIndex(), Item::SchoolZoom, ClusterID(500, 100)));
        // The largest int puts class groups behind departments, whose numbers come from the chart.
        QCOMPARE(static_cast<Item *>(group.internalPointer())->sortNum(),
                 std::numeric_limits<int>::max());
    }

    // Rights lost: the next update takes the group away.
    if (shown) {
        auto record = OrvEngine::ContactsEngine::instance()->clusterInfoById(ClusterID(450, 0));
        // Both rights are withdrawn because the shown rows differ: one rests on ownership, the
        // others on the lesson identity. The record is changed first, as the signal carries ids
        // and no new values.
        record->setOwnerUID(205);
        record->getMember(100)->setLessonIdentity(1);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        emit OrvEngine::ContactsEngine::instance()->updateClusterMemberInfo(ClusterID(450, 0),
                                                                            { 100 });
        QCOMPARE(reset.count(), 1);
        QVERIFY(!ContactsTreeText::dump(model).contains(QStringLiteral("class:")));
    }
}

void tst_ContactsTreeCharts::classGroupsSortAfterDepartments()
{
    // By name, A class would come before Arts and Science, so name order is not what places it
    // last. Member 100 is given as a bare id without a nickname and prints as a bare member.
    ContactsTreeModel *model = build(
            dataSet(R"("clusters": [{"id": 450, "type": 0, "name": "A class", "schoolId": 500,
        "courseType": 7, "owner": 100, "members": [100]}])"));
    syncBoth(model);
    const QString dump = schoolDump(model, 500);
    QVERIFY2(dump.endsWith(QStringLiteral(
                     "dept:Arts[staff:Dan dept:Music[staff:Ann]] class:\"A class\"[member]]")),
             qPrintable(dump));
}

void tst_ContactsTreeCharts::classMembers()
{
    // Users 205 and 208 are known to the data set, 210 and 211 are not. Member 205 becomes Daniel,
    // 208 is cancelled by the user record, 210 by its member telephone, and 211 keeps its
    // nickname. Member 212 is not valid and gets no row.
    ContactsTreeModel *model = build(
            dataSet(R"("clusters": [{"id": 450, "type": 0, "name": "Class A", "schoolId": 500,
        "courseType": 7, "owner": 100, "members": [
            {"uid": 100, "nickname": "Me"}, {"uid": 205, "nickname": ""}, {"uid": 208, "nickname": "Gussy"},
            {"uid": 210, "nickname": "", "telephone": "cancelled:86-1"}, {"uid": 211, "nickname": "Ivy"},
            {"uid": 212, "nickname": "Left", "valid": false}]}])"));
    // Announced messages must arrive or the test fails, so these also check that both lookups
    // happen. They have to be set before the sync that prints them. No message is announced for
    // 212, which gets no row.
    QTest::ignoreMessage(QtInfoMsg, "can not find user info: 210");
    QTest::ignoreMessage(QtInfoMsg, "can not find user info: 211");
    syncBoth(model);
    const QModelIndex group
            = model->indexByValue(QModelIndex(), Item::SchoolClassZoom, ClusterID(450, 0));
    // A missing nickname is replaced by the display name; cancelled accounts
    // (by the user's telephone, else the member's) are marked and disabled.
    QCOMPARE(ContactsTreeText::dump(model, group),
             QStringLiteral("[member:\"Account cancelled\"! member:Daniel member:\"Gussy(account "
                            "cancelled)\"! "
                            "member:Ivy member:Me]"));
    for (int row = 0; row < model->rowCount(group); ++row) {
        auto *member = static_cast<Item *>(model->index(row, 0, group).internalPointer());
        // In a member row schoolId holds the class id 450, not the school id 500.
        QCOMPARE(member->schoolId(), quint64(450));
        QCOMPARE(member->uid(), member->value().id);
        QCOMPARE(member->value().type, int(OrvEngine::ClusterTypeContactsGroup));
    }
}

void tst_ContactsTreeCharts::laterSchoolSyncKeepsClassGroups()
{
    ContactsTreeModel *model = build(dataSet(OwnedClass));
    syncBoth(model);
    const QString before = schoolDump(model, 500);
    // Makes sure the group is there beforehand; otherwise two trees without it would compare equal
    // below.
    QVERIFY(before.contains(
            QStringLiteral("class:\"Class A\"[member:Ann member:Daniel member:Me]")));

    QSignalSpy syncEnd(model, &ContactsTreeModel::syncEnd);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // The schools are built again, and the class group has to come back within the same reset.
    // Both syncs were seen before, so syncEnd is not repeated.
    emit SchoolChartManager::instance()->syncComplete();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(syncEnd.count(), 0);
    QCOMPARE(schoolDump(model, 500), before);
}

void tst_ContactsTreeCharts::memberChanges()
{
    ContactsTreeModel *model = build(dataSet(OwnedClass));
    auto *contacts = OrvEngine::ContactsEngine::instance();
    auto record = contacts->clusterInfoById(ClusterID(450, 0));
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    // Before both syncs nothing is built or rebuilt.
    emit SchoolChartManager::instance()->syncComplete();
    QCOMPARE(reset.count(), 1);
    // The contacts sync has not come yet, so class 450 has no group and the change is passed over.
    emit contacts->addClusterMember(ClusterID(450, 0), { 201 });
    QCOMPARE(reset.count(), 1);

    emit contacts->syncAllComplete();
    QCOMPARE(reset.count(), 2);
    // The model takes the members from this record, so Hal is added before the signal announces
    // him.
    record->addMember(std::make_shared<OrvEngine::ClusterMemberInfo>(209, QStringLiteral("Hal")));
    emit contacts->addClusterMember(ClusterID(450, 0), { 209 });
    QCOMPARE(reset.count(), 3);
    QVERIFY(schoolDump(model, 500).contains(QStringLiteral("member:Hal")));

    // A class without a group gets none from a member change.
    auto other = std::make_shared<OrvEngine::ClusterInfo>(ClusterID(451, 0),
                                                          QStringLiteral("Class B"));
    // With school 500, courseType 7 and the user as owner and member, Class B meets the conditions
    // for a group. It still gets none, since a member change refreshes an existing group and does
    // not create one.
    other->setSchoolId(500);
    other->setCourseType(7);
    other->setOwnerUID(100);
    other->setMembers({ std::make_shared<OrvEngine::ClusterMemberInfo>(100) });
    contacts->setCluster(other);
    emit contacts->addClusterMember(ClusterID(451, 0), { 100 });
    QCOMPARE(reset.count(), 3);
    QVERIFY(!schoolDump(model, 500).contains(QStringLiteral("Class B")));
}

void tst_ContactsTreeCharts::departmentLoopsAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("sync");
    QTest::addColumn<QString>("tree");

    // A department without an id reads as 0, the id the walk starts from.
    QTest::newRow("school department without an id") << QByteArray(
            R"({"schoolChart":{"schools":[{"id":1,"name":"S","departments":[{"name":"no id"}]}]}})")
                                                     << "school"
                                                     << "school:S";
    QTest::newRow("organisation department without an id") << QByteArray(
            R"({"orgChart":{"organisations":[{"id":1,"name":"O","departments":[{"name":"x"}]}]}})")
                                                           << "org"
                                                           << "org:O";
    // 5 holds 0, the top, again.
    QTest::newRow("back to the top")
            << QByteArray(R"({"schoolChart":{"schools":[{"id":1,"name":"S","departments":[
                    {"id":5,"name":"Five","employees":[{"uid":7,"name":"Eve"}],"departments":[{"id":0,"name":"Top"}]}]}]}})")
            << "school"
            << "school:S[dept:Five[staff:Eve]]";
    // 5 holds 6, which holds 5: the second 5 is left out, the rest stays.
    QTest::newRow("a loop of two")
            << QByteArray(R"({"schoolChart":{"schools":[{"id":1,"name":"S","departments":[
                    {"id":5,"name":"Five","departments":[{"id":6,"name":"Six","employees":[{"uid":7,"name":"Eve"}],
                     "departments":[{"id":5,"name":"Five again"}]}]}]}]}})")
            << "school"
            << "school:S[dept:Five[dept:Six[staff:Eve]]]";
    QTest::newRow("an organisation's loop of two")
            << QByteArray(R"({"orgChart":{"organisations":[{"id":1,"name":"O","departments":[
                    {"id":5,"name":"Five","departments":[{"id":6,"name":"Six","departments":[{"id":5,"name":"again"}]}]}]}]}})")
            << "org"
            << "org:O[odept:Five[odept:Six]]";
    // A department under two parents is on neither's path twice: no loop.
    QTest::newRow("one department under two parents")
            << QByteArray(R"({"schoolChart":{"schools":[{"id":1,"name":"S","departments":[
                    {"id":5,"name":"A","departments":[{"id":8,"name":"C"}]},
                    {"id":6,"name":"B","departments":[{"id":8,"name":"C"}]}]}]}})")
            << "school"
            << "school:S[dept:A[dept:C] dept:B[dept:C]]";
}

void tst_ContactsTreeCharts::departmentLoopsAreLeftOut()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, sync);
    QFETCH(QString, tree);

    ContactsTreeModel *model = build(json);
    if (sync == QLatin1String("school")) {
        // This row has no loop and so no warning; announcing one that does not come would fail the
        // test. The tag is compared as a QByteArray, by content and not by pointer.
        if (QTest::currentDataTag() != QByteArray("one department under two parents"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("own ancestor")));
        emit SchoolChartManager::instance()->syncComplete();
    } else {
        // Both organisation rows contain a repeated department, so the warning is expected without
        // a condition.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("own ancestor")));
        QVERIFY(QMetaObject::invokeMethod(model, "onAllOrgSyncComplete"));
    }
    QVERIFY2(ContactsTreeText::dump(model).contains(tree),
             qPrintable(ContactsTreeText::dump(model)));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here.
ORV_TEST_MAIN(tst_ContactsTreeCharts)
#include "tst_contactstreecharts.moc"
