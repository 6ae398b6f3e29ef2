/*
 * Checks the result tree that a search text produces: the header nodes and their order, the
 * counters, the loading of further pages, the flat modes and the node lookups. The answers come
 * from a single shared engine, which either searches the fixture loaded before each test or
 * returns records scripted for one text. Trees are compared as text dumps, in which brackets hold
 * a node's children. The engine also logs its calls, so tests clear that log at a chosen point and
 * then compare what was asked, or that nothing was.
 */
#include "orvtest.h"

#include "searchtreetext.h"

#include "contacts/orvsearchnormaldata.h"

#include "datasetloader.h"
#include "searchdatabaseprocess.h"

using OrvEngine::OrvSearchInfoData;
using Node = OrvSearchNormalData::Node;
using Script = SearchDataBaseProcess::ScriptedResults;

namespace {

// The user 100; Ann and Bob are friends; Ann and Cat are in the class
// "Art 7", Bob (as "Bobby") in the group "Band"; an assistant; Ann is staff
// of North (2), Cat of South (1).
const char FixtureJson[] = R"({
    "currentUser": {"uid": 100, "nickname": "Me"},
    "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"},
              {"uid": 202, "nickname": "Bob"}, {"uid": 203, "nickname": "Cat"}],
    "friends": [{"cluster": 301, "uid": 201}, {"cluster": 302, "uid": 202}],
    "clusters": [
        {"id": 7, "type": 0, "name": "Art 7", "members": [100, 201, 203]},
        {"id": 8, "type": 2, "name": "Band", "members": [100, {"uid": 202, "nickname": "Bobby"}]},
        {"id": 900, "type": 4, "name": "Art assistant"}],
    "schoolChart": {"schools": [
        {"id": 2, "name": "North", "employees": [{"uid": 201, "name": "Ann"}]},
        {"id": 1, "name": "South", "employees": [{"uid": 203, "name": "Cat"}]}]}
})";

// Dump form of the header that closes a grouped tree. A name with blanks stands in quotes there,
// while one such as Friends stands bare.
const char WholeNetwork[] = "network:\"Search the whole network\"";

void loadFixture()
{
    DataSetLoader::load(DataSetLoader::parse(FixtureJson));
}

// The default options leave out the field lists in braces, which WithFields adds to the nodes.
QString dump(const OrvSearchNormalData &data, int options = SearchTreeText::Plain)
{
    return SearchTreeText::dump(data.getRootNode(), options);
}

// QMap iterates in ascending key order, so the text does not depend on which school came first:
// "1:1 2:1" even where school 2 leads the tree.
QString counts(const QMap<quint64, int> &map)
{
    QStringList out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return out.join(QLatin1Char(' '));
}

// Makes the protected lookups reachable.
class Exposed : public OrvSearchNormalData
{
public:
    using OrvSearchNormalData::findChildByClusterID;
    using OrvSearchNormalData::findNodeByClusterID;
    using OrvSearchNormalData::removeNode;
    using OrvSearchNormalData::testSearchWholeNetworkNode;
};

} // namespace

class tst_OrvSearchNormalData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tests with scripted results need the fixture too: the names North and South in their trees
    // come from its school chart.
    void init() { loadFixture(); }
    // The engine is one instance for the whole program, and tests change its scripts and page
    // size, so the state is put back after each of them.
    void cleanup() { SearchFixture::reset(); }

    void constructedHoldsTheWholeNetworkEntries();
    void wholeNetworkEntries_data();
    void wholeNetworkEntries();
    void groupedTree();
    void emptyTextAfterASearch();
    void friendTotalBelowOneDropsTheHeader();
    void classRows_data();
    void classRows();
    void aliasOnlyMatchOnALaterPageGetsAGroupingRow();
    void schoolsInTheOrderTheirStaffArrive();
    void staffPages();
    void pagingWithoutAHeaderAsksNothing();
    void flatModes_data();
    void flatModes();
    void uidFilterIsReplaced();
    void lookups();
};

void tst_OrvSearchNormalData::constructedHoldsTheWholeNetworkEntries()
{
    // Drops the fixture that init() loaded, as this test looks at a new object with no data behind
    // it.
    SearchFixture::reset();
    OrvSearchNormalData data;
    QCOMPARE(dump(data), QStringLiteral("[%1[netFriend netClass netOpen]]").arg(WholeNetwork));
    const OrvSearchInfoData &root = data.getRootNode()->getDataReference();
    QCOMPARE(root.getCurrentNodeType(), OrvSearchInfoData::RootNode);
    QCOMPARE(root.getCurrentDisplayName(), QStringLiteral("RootNode"));
    QCOMPARE(data.getFrineTotalCount(), 0);
    QCOMPARE(data.getClusterTotalCount(), 0);
    QCOMPARE(data.getCurrentClusterMemberCount(), 0);
    QVERIFY(data.getEmployeeTotalCount().isEmpty());
    QVERIFY(data.getCurrentEmployeeMemberCount().isEmpty());
    // Construction builds the tree without asking the engine for anything.
    QVERIFY(SearchDataBaseProcess::getInstance()->calls().isEmpty());
}

void tst_OrvSearchNormalData::wholeNetworkEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entries");
    // A sum of 1 for netFriend, 2 for netClass and 4 for netOpen: digits give 1 + 2 = 3, text with
    // letters 1 + 4 = 5. The empty text is the exception, as it gives 1 and still lists all three
    // entries.
    QTest::addColumn<int>("flags");

    QTest::newRow("empty") << ""
                           << "netFriend netClass netOpen" << 1;
    QTest::newRow("digits") << "12345"
                            << "netFriend netClass" << 3;
    QTest::newRow("letters and digits") << "abc12"
                                        << "netFriend netOpen" << 5;
    QTest::newRow("letters") << "ABC"
                             << "netFriend netOpen" << 5;
    // A single character outside digits and letters, here the blank and in the next row the sign,
    // is enough to leave just the friend entry.
    QTest::newRow("blank") << "a b"
                           << "netFriend" << 1;
    QTest::newRow("sign") << "12-3"
                          << "netFriend" << 1;
    QTest::newRow("Han") << QStringLiteral("张三") << "netFriend" << 1;
    // The patterns mean ASCII digits and letters only.
    QTest::newRow("full-width digits") << QStringLiteral("１２３") << "netFriend" << 1;
}

void tst_OrvSearchNormalData::wholeNetworkEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, entries);
    QFETCH(int, flags);
    // Without data no text can match, so the whole-network header is all that the dump holds.
    DataSetLoader::clear();
    Exposed data;
    QCOMPARE(data.testSearchWholeNetworkNode(text), flags);
    data.setSearchUserData(text, false);
    QCOMPARE(dump(data), QStringLiteral("[%1[%2]]").arg(WholeNetwork, entries));
}

void tst_OrvSearchNormalData::groupedTree()
{
    OrvSearchNormalData data;
    // Case does not matter: "a" finds Ann, Cat, Art 7, Band and Art assistant, but not Bob.
    // Assistants stand directly under the root, ahead of the friends, classes and schools.
    data.setSearchUserData(QStringLiteral("a"), false);
    QCOMPARE(dump(data),
             QStringLiteral(
                     "[assistant#900:\"Art assistant\" friends:Friends[friend#201:Ann] "
                     "classes:Classes[cluster#7:\"Art 7\"[cluster#201/7:Ann cluster#203/7:Cat] "
                     "cluster#8:Band] "
                     "school#2:North[staff#201:Ann] school#1:South[staff#203:Cat] "
                     "%1[netFriend netOpen]]")
                     .arg(WholeNetwork));
    QCOMPARE(data.getRootNode()->getDataReference().getCurrentDisplayName(),
             QStringLiteral("RootNode"));
    QCOMPARE(data.getFrineTotalCount(), 1);
    // Both figures count class rows, here Art 7 and Band. The member rows Ann and Cat below Art 7
    // do not add to them.
    QCOMPARE(data.getClusterTotalCount(), 2);
    QCOMPARE(data.getCurrentClusterMemberCount(), 2);
    QCOMPARE(counts(data.getEmployeeTotalCount()), QStringLiteral("1:1 2:1"));
    QCOMPARE(counts(data.getCurrentEmployeeMemberCount()), QStringLiteral("1:1 2:1"));

    // A member match inside a class that did not match gets a row made for
    // its class.
    data.setSearchUserData(QStringLiteral("bobby"), false);
    // The row made for class 8 carries the course name but no match mark, since it was the
    // member's alias that matched. Nothing of the previous tree is left.
    QCOMPARE(
            dump(data, SearchTreeText::WithFields),
            QStringLiteral("[classes:Classes[cluster#8{course=Band}[cluster#202/8:Bobby{cid=8 "
                           "user=Bob alias=Bobby course=Band malias@0,5;}]] %1[netFriend netOpen]]")
                    .arg(WholeNetwork));
}

void tst_OrvSearchNormalData::emptyTextAfterASearch()
{
    OrvSearchNormalData data;
    data.setSearchUserData(QStringLiteral("a"), false);
    // Forgets the calls of the first search, so that the log shows what the empty text alone asks
    // for.
    SearchDataBaseProcess::getInstance()->clearCalls();

    data.setSearchUserData(QString(), false);
    // The same tree as that of a newly constructed object.
    QCOMPARE(dump(data), QStringLiteral("[%1[netFriend netClass netOpen]]").arg(WholeNetwork));
    QCOMPARE(data.getFrineTotalCount(), 0);
    QCOMPARE(data.getClusterTotalCount(), 0);
    QCOMPARE(data.getCurrentClusterMemberCount(), 0);
    QVERIFY(SearchDataBaseProcess::getInstance()->calls().isEmpty());
    // The per-school maps are renewed by searches for a text only.
    QCOMPARE(counts(data.getEmployeeTotalCount()), QStringLiteral("1:1 2:1"));
    // No class header is left to page.
    data.updateClusterMember();
    QVERIFY(SearchDataBaseProcess::getInstance()->calls().isEmpty());
}

void tst_OrvSearchNormalData::friendTotalBelowOneDropsTheHeader()
{
    Script script;
    script.friends = SearchTreeText::records(QStringLiteral("friend#1:Ann friend#2:Bob"));
    // Two records but a total of 0: the total decides whether the header appears, not the records
    // that came with it.
    script.friendCount = 0;
    SearchDataBaseProcess::getInstance()->setScriptedResults(QStringLiteral("q"), script);
    OrvSearchNormalData data;
    data.setSearchUserData(QStringLiteral("q"), false);
    QCOMPARE(dump(data), QStringLiteral("[%1[netFriend netOpen]]").arg(WholeNetwork));
    QCOMPARE(data.getFrineTotalCount(), 0);

    // A total of 1 brings back the header with both records, so the total does not limit the rows
    // either.
    script.friendCount = 1;
    SearchDataBaseProcess::getInstance()->setScriptedResults(QStringLiteral("q"), script);
    data.setSearchUserData(QStringLiteral("q"), false);
    QCOMPARE(dump(data),
             QStringLiteral("[friends:Friends[friend#1:Ann friend#2:Bob] %1[netFriend netOpen]]")
                     .arg(WholeNetwork));
}

// In the records, cluster#5/7 is member 5 of class 7 and cluster#7 the class itself. Inside the
// braces name=value sets a field, while a bare word such as mname or course marks a match.
void tst_OrvSearchNormalData::classRows_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("loaded");

    // The member comes first, so a row is made from its class fields, without the mname mark. The
    // record of the class then goes below that row as a child and does not replace it.
    QTest::newRow("member match, then the class")
            << "cluster#5/7{cid=7 course=C7 calias=A7 mname} cluster#7{cid=7 course}"
            << "cluster#7{course=C7 calias=A7}[cluster#5/7{cid=7 course=C7 calias=A7 mname} "
               "cluster#7{cid=7 course}]"
            << 1;
    // In the opposite order the record of the class is itself the row, and no second one appears
    // below it.
    QTest::newRow("the class, then a member match")
            << "cluster#7{cid=7 course} cluster#5/7{cid=7 mname}"
            << "cluster#7{cid=7 course}[cluster#5/7{cid=7 mname}]" << 1;
    QTest::newRow("class number") << "cluster#7{cid=7 cid}"
                                  << "cluster#7{cid=7 cid}" << 1;
    // Holds for the first page only. The same kind of match arriving on a later page is placed
    // under a row made for it, as aliasOnlyMatchOnALaterPageGetsAGroupingRow() shows.
    QTest::newRow("class alias alone, first page") << "cluster#7{cid=7 calias}"
                                                   << "cluster#7{cid=7 calias}" << 1;
    // Member 9 arrives after class 8 has its row and still joins class 7. The three records count
    // as 2, one for each class.
    QTest::newRow("two classes, members interleaved")
            << "cluster#5/7{cid=7 mname} cluster#6/8{cid=8 malias} cluster#9/7{cid=7 mname}"
            << "cluster#7[cluster#5/7{cid=7 mname} cluster#9/7{cid=7 mname}] "
               "cluster#8[cluster#6/8{cid=8 malias}]"
            << 2;
}

void tst_OrvSearchNormalData::classRows()
{
    QFETCH(QString, records);
    QFETCH(QString, rows);
    QFETCH(int, loaded);
    Script script;
    script.userInfo = SearchTreeText::records(records);
    SearchDataBaseProcess::getInstance()->setScriptedResults(QStringLiteral("q"), script);
    OrvSearchNormalData data;
    data.setSearchUserData(QStringLiteral("q"), false);
    QCOMPARE(dump(data, SearchTreeText::WithFields),
             QStringLiteral("[classes:Classes[%1] %2[netFriend netOpen]]").arg(rows, WholeNetwork));
    // Without a page size set, the first search brings all the records, so the total and the
    // loaded count agree.
    QCOMPARE(data.getClusterTotalCount(), loaded);
    QCOMPARE(data.getCurrentClusterMemberCount(), loaded);
}

void tst_OrvSearchNormalData::aliasOnlyMatchOnALaterPageGetsAGroupingRow()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    Script script;
    // Three records but two classes, since the first and the last both belong to class 8; the
    // total below is therefore 2.
    script.userInfo = SearchTreeText::records(
            QStringLiteral("cluster#5/8{cid=8 mname} cluster#7{cid=7 course=C7 calias} "
                           "cluster#8{cid=8 course}"));
    engine->setScriptedResults(QStringLiteral("q"), script);
    // One record a page makes the two measures differ: the offset sent to the engine moves by
    // records, the loaded count by classes.
    engine->setPageSize(1);
    OrvSearchNormalData data;
    data.setSearchUserData(QStringLiteral("q"), false);
    QCOMPARE(data.getClusterTotalCount(), 2);
    QCOMPARE(data.getCurrentClusterMemberCount(), 1);

    engine->clearCalls();
    // The first call brings class 7 and raises the loaded count to 2. The second brings the record
    // of class 8, which joins the row already there and leaves the count at 2.
    data.updateClusterMember();
    data.updateClusterMember();
    QCOMPARE(engine->calls(),
             (QStringList { "searchUserInfo(\"q\", 1)", "searchUserInfo(\"q\", 2)" }));
    // With no assistant or friend in the script, the root's first child is the Classes header.
    QCOMPARE(SearchTreeText::dump(data.getRootNode()->getChilds().first(),
                                  SearchTreeText::WithFields),
             QStringLiteral("[cluster#8[cluster#5/8{cid=8 mname} cluster#8{cid=8 course}] "
                            "cluster#7{course=C7}[cluster#7{cid=7 course=C7 calias}]]"));
    QCOMPARE(data.getCurrentClusterMemberCount(), 2);

    // Past the end nothing changes and the offset stays.
    data.updateClusterMember();
    data.updateClusterMember();
    // Skips the two calls compared above. The offset stands at 3, the number of records received,
    // and an empty page does not move it.
    QCOMPARE(engine->calls().mid(2),
             (QStringList { "searchUserInfo(\"q\", 3)", "searchUserInfo(\"q\", 3)" }));
    QCOMPARE(data.getCurrentClusterMemberCount(), 2);
}

void tst_OrvSearchNormalData::schoolsInTheOrderTheirStaffArrive()
{
    Script script;
    // Staff of school 2 come first, so North leads although 1 is the lower id, and staff#3 joins
    // the existing North header instead of opening another.
    script.employees = SearchTreeText::records(
            QStringLiteral("staff#1{sid=2} staff#2{sid=1} staff#3{sid=2} staff#4{sid=9}"));
    SearchDataBaseProcess::getInstance()->setScriptedResults(QStringLiteral("q"), script);
    OrvSearchNormalData data;
    data.setSearchUserData(QStringLiteral("q"), false);
    // A school the chart does not know gets a header without a name.
    QCOMPARE(dump(data),
             QStringLiteral("[school#2:North[staff#1 staff#3] school#1:South[staff#2] "
                            "school#9[staff#4] %1[netFriend netOpen]]")
                     .arg(WholeNetwork));
    QCOMPARE(counts(data.getEmployeeTotalCount()), QStringLiteral("1:1 2:2 9:1"));
    QCOMPARE(counts(data.getCurrentEmployeeMemberCount()), QStringLiteral("1:1 2:2 9:1"));
}

void tst_OrvSearchNormalData::staffPages()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    Script script;
    // With two records a page, the first search loads staff#1 and staff#2. The totals cover all
    // four, so school 2 has 3 in total and 1 loaded.
    script.employees = SearchTreeText::records(
            QStringLiteral("staff#1{sid=2} staff#2{sid=1} staff#3{sid=2} staff#4{sid=2}"));
    engine->setScriptedResults(QStringLiteral("q"), script);
    engine->setPageSize(2);
    OrvSearchNormalData data;
    data.setSearchUserData(QStringLiteral("q"), false);
    QCOMPARE(dump(data),
             QStringLiteral(
                     "[school#2:North[staff#1] school#1:South[staff#2] %1[netFriend netOpen]]")
                     .arg(WholeNetwork));
    QCOMPARE(counts(data.getEmployeeTotalCount()), QStringLiteral("1:1 2:3"));
    QCOMPARE(counts(data.getCurrentEmployeeMemberCount()), QStringLiteral("1:1 2:1"));

    engine->clearCalls();
    data.updateEmployeeMember(2);
    // The arguments are the text, the school id and the offset, which is the number of staff
    // already loaded for that school and not for the whole search. One is loaded, so staff#3 and
    // staff#4 follow.
    QCOMPARE(engine->calls(), QStringList { "searchEmployeeInfo(\"q\", 2, 1)" });
    QCOMPARE(dump(data),
             QStringLiteral("[school#2:North[staff#1 staff#3 staff#4] school#1:South[staff#2] "
                            "%1[netFriend netOpen]]")
                     .arg(WholeNetwork));
    QCOMPARE(counts(data.getCurrentEmployeeMemberCount()), QStringLiteral("1:1 2:3"));

    // All three are loaded by now, so asking again must neither repeat rows nor raise the count.
    data.updateEmployeeMember(2);
    QCOMPARE(counts(data.getCurrentEmployeeMemberCount()), QStringLiteral("1:1 2:3"));

    // A school without a header in this tree: nothing, not even a call.
    engine->clearCalls();
    const QString before = dump(data);
    data.updateEmployeeMember(5);
    QCOMPARE(dump(data), before);
    QVERIFY(engine->calls().isEmpty());
    QCOMPARE(counts(data.getCurrentEmployeeMemberCount()), QStringLiteral("1:1 2:3"));
}

void tst_OrvSearchNormalData::pagingWithoutAHeaderAsksNothing()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    OrvSearchNormalData data;
    data.setSearchUserData(QStringLiteral("zzz"), false);
    QCOMPARE(dump(data), QStringLiteral("[%1[netFriend netOpen]]").arg(WholeNetwork));
    engine->clearCalls();
    data.updateClusterMember();
    // School 2 exists in the fixture, but what counts is a header in the current tree, and "zzz"
    // made none.
    data.updateEmployeeMember(2);
    QVERIFY(engine->calls().isEmpty());

    // A flat search leaves no class header either.
    data.setSearchUserData(QStringLiteral("a"), false);
    // The grouped search just made did have class and school headers. If the object still held on
    // to them after the flat search, paging would show up as an engine call.
    data.setSearchModeType(OrvSearchNormalData::SearchModeCourse);
    data.setSearchUserData(QStringLiteral("a"), false);
    engine->clearCalls();
    data.updateClusterMember();
    data.updateEmployeeMember(2);
    QVERIFY(engine->calls().isEmpty());
}

void tst_OrvSearchNormalData::flatModes_data()
{
    // A sum of 1 for friends, 2 for classes, 4 for members of the filtered course and 8 for staff;
    // 11 is 1 + 2 + 8.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tree");

    const QString members = QStringLiteral("cluster#201/7:Ann cluster#203/7:Cat");
    QTest::newRow("friends, classes and staff")
            << 11
            << "[friend#201:Ann cluster#7:\"Art 7\" cluster#8:Band staff#201:Ann staff#203:Cat]";
    QTest::newRow("friends") << 1 << "[friend#201:Ann]";
    // Flat class rows stand alone: the member matches Ann and Cat, which the grouped tree puts
    // under Art 7, are absent.
    QTest::newRow("classes") << 2 << "[cluster#7:\"Art 7\" cluster#8:Band]";
    QTest::newRow("staff") << 8 << "[staff#201:Ann staff#203:Cat]";
    QTest::newRow("course members") << 4 << "[" + members + "]";
    // The order of the rows does not follow the numbers, as course members (4) come before friends
    // (1).
    QTest::newRow("course members first") << 5 << "[" + members + " friend#201:Ann]";
}

void tst_OrvSearchNormalData::flatModes()
{
    QFETCH(int, mode);
    QFETCH(QString, tree);
    OrvSearchNormalData data;
    data.setSearchModeType(mode);
    // Set in all rows, though it narrows just the course members: Band, which is class 8, still
    // appears in the modes that list classes.
    data.setCourseIdFilter(7);
    // Given as 203, 201 while the tree lists 201 first, so the filter selects members but does not
    // order them.
    data.setUidFilter({ 203, 201 });
    // Nothing runs before the next search.
    QVERIFY(SearchDataBaseProcess::getInstance()->calls().isEmpty());
    data.setSearchUserData(QStringLiteral("a"), false);
    QCOMPARE(dump(data), tree);
    // The friend total is filled when friends are part of the mode. The class total stays 0 even
    // where class rows are listed.
    QCOMPARE(data.getFrineTotalCount(), (mode & 1) ? 1 : 0);
    QCOMPARE(data.getClusterTotalCount(), 0);

    data.setSearchUserData(QString(), false);
    // Flat modes have no whole-network header, so an empty text leaves a bare root.
    QCOMPARE(dump(data), QStringLiteral("[]"));
}

void tst_OrvSearchNormalData::uidFilterIsReplaced()
{
    OrvSearchNormalData data;
    data.setSearchModeType(OrvSearchNormalData::SearchModeCustomMember);
    data.setCourseIdFilter(7);
    data.setUidFilter({ 201 });
    // Takes the place of the earlier set: Cat (203) is found, and Ann (201) no longer is, though
    // both are in class 7.
    data.setUidFilter({ 203 });
    data.setSearchUserData(QStringLiteral("a"), false);
    QCOMPARE(dump(data), QStringLiteral("[cluster#203/7:Cat]"));
    // The uid filter stays in force. Class 8 has the members 100 and 202, so nobody passes both
    // filters.
    data.setCourseIdFilter(8);
    data.setSearchUserData(QStringLiteral("a"), false);
    QCOMPARE(dump(data), QStringLiteral("[]"));
}

void tst_OrvSearchNormalData::lookups()
{
    Exposed data;
    // This tree belongs to the test and not to the object, since the lookups work on whichever
    // parent they are given. Four of its five nodes carry the number 7: two classes, a member row
    // and a school.
    std::unique_ptr<Node> root(SearchTreeText::fill(
            QStringLiteral("[cluster#7:a cluster#201/7:b cluster#8:c cluster#7:d school#7:e]")));
    const QList<Node *> children = root->getChilds();

    // Two class nodes match, and the first in child order is returned.
    QCOMPARE(data.findNodeByClusterID(root.get(), 7), children.at(0));
    QCOMPARE(data.findNodeByClusterID(root.get(), 8), children.at(2));
    // 201 is the user id of a member row; the lookup compares cluster ids, so it finds nothing.
    QVERIFY(!data.findNodeByClusterID(root.get(), 201));
    QVERIFY(!data.findNodeByClusterID(nullptr, 7));

    // Unlike the single lookup, this collects all the children with the number, whatever their
    // type and in child order.
    QCOMPARE(data.findChildByClusterID(root.get(), 7),
             (QList<Node *> { children.at(0), children.at(1), children.at(3), children.at(4) }));
    QVERIFY(data.findChildByClusterID(root.get(), 9).isEmpty());
    QVERIFY(data.findChildByClusterID(nullptr, 7).isEmpty());

    // The list taken above is a copy and keeps the pointer of the removed node, so its entry 1
    // must not be used from here on.
    data.removeNode(root.get(), children.at(1));
    // A null parent is ignored, and node "a" is still in the dump below.
    data.removeNode(nullptr, children.at(0));
    QCOMPARE(SearchTreeText::dump(root.get()),
             QStringLiteral("[cluster#7:a cluster#8:c cluster#7:d school#7:e]"));
}

ORV_TEST_MAIN(tst_OrvSearchNormalData)
#include "tst_orvsearchnormaldata.moc"
