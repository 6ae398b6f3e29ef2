/*
 * Drives the contacts search model with scripted database results and checks the rows, the "More"
 * rows, the model resets and the loading of further pages. A test scripts the answers for one
 * search text, sets the page size if it needs one, searches, expands groups and reports scroll
 * values, then compares a text dump of the model with the expected rows. Scripts, page size and
 * the call log belong to a search process shared by all tests, so the fixture is reset before and
 * after each one. The page size has to be set before the search whose first page it limits.
 */
#include "orvtest.h"

#include "searchlisttext.h"
#include "searchtreetext.h"

#include "search/contactssearchmodel.h"

#include "searchdatabaseprocess.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <functional>
#include <memory>

using Script = SearchDataBaseProcess::ScriptedResults;

// Lets a function be a column of test data. Action below is an alias of this same type, so it is
// covered as well.
Q_DECLARE_METATYPE(std::function<void(ContactsSearchModel &)>)

namespace {

// The text under which script() registers its results. Tests search for other texts, such as
// "nothing", to get a search without them.
const char Text[] = "q";
// A text of letters gets the user and public-course entries.
const char Network[] = "network:\"Search the whole network\" netFriend netOpen";

using Action = std::function<void(ContactsSearchModel &)>;

// Wraps the expected result rows together with the network entries that follow them. The space is
// added when there are rows, so an empty argument gives just the entries. This arg() call fills
// its three markers in one pass, so a percent sign inside the rows does no harm.
QString rows(const QString &rows)
{
    return QStringLiteral("[%1%2%3]")
            .arg(rows, rows.isEmpty() ? QString() : QStringLiteral(" "), QLatin1String(Network));
}

// numbered("staff", 21, 2, "{sid=2}") gives "staff#21{sid=2} staff#22{sid=2}". The arg() calls are
// chained and each one scans the text again, so the tag must not hold a marker such as %1.
QString numbered(const QString &tag, int first, int count, const QString &fields = QString())
{
    QStringList out;
    for (int i = first; i < first + count; ++i)
        out << QStringLiteral("%1#%2%3").arg(tag).arg(i).arg(fields);
    return out.join(QLatin1Char(' '));
}

// This just stores the answers; the model shows them after the next search for Text. Classes and
// the members found inside them go into the same list, userInfo.
void script(const QString &friends, const QString &classes, const QString &staff,
            const QString &assistants = QString())
{
    Script results;
    results.friends = SearchTreeText::records(friends);
    results.userInfo = SearchTreeText::records(classes);
    results.employees = SearchTreeText::records(staff);
    results.assistants = SearchTreeText::records(assistants);
    SearchDataBaseProcess::getInstance()->setScriptedResults(QLatin1String(Text), results);
}

// Class rows of their own, one per id, starting at first.
QString classes(int first, int count)
{
    // One arg() call fills both markers, so classes(2, 2) gives "cluster#2{cid=2 course}
    // cluster#3{cid=3 course}".
    QStringList out;
    for (int i = first; i < first + count; ++i)
        out << QStringLiteral("cluster#%1{cid=%1 course}").arg(i);
    return out.join(QLatin1Char(' '));
}

} // namespace

class tst_ContactsSearchModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void constructedShowsTheWholeNetworkEntries();
    void layout_data();
    void layout();
    void searchKeepsExpandedGroups();
    void unknownSchoolIsIgnored();
    void eachChangeIsOneReset_data();
    void eachChangeIsOneReset();
    void assistantsAndEmptiness();
    void classPaging();
    void collapsedOrCompleteGroupsDoNotPage();
    void staffPaging();
    void staffPagesBeforeClasses();
    void moreRowsFollowAStaffPage();

private:
    void checkRows();

    // Declared before the tester, so that the tester is destroyed first if cleanup() has not
    // already done it.
    std::unique_ptr<ContactsSearchModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_ContactsSearchModel::init()
{
    // Runs before the model is made, so the model starts with nothing left over from an earlier
    // test.
    SearchFixture::reset();
    m_model = std::make_unique<ContactsSearchModel>();
    // Watches the model during the whole test and reports a broken model contract as a test
    // failure.
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_ContactsSearchModel::cleanup()
{
    // The tester is attached to the model, so it goes first.
    m_tester.reset();
    m_model.reset();
    SearchFixture::reset();
}

// What holds for every row whatever the layout: a "More" row and only it
// has a null node, and no row has display text.
void tst_ContactsSearchModel::checkRows()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const bool more = index.data(ContactsSearchModel::SearchMoreTypeRole).isValid();
        QCOMPARE(index.internalPointer() == nullptr, more);
        QVERIFY(!index.data(Qt::DisplayRole).isValid());
        // A school id belongs to the staff "More" rows alone, since staff have one such row per
        // school. On a result row the type reads as an empty string, so the id must be missing
        // there too.
        QCOMPARE(index.data(ContactsSearchModel::SearchMoreSchoolIdRole).isValid(),
                 index.data(ContactsSearchModel::SearchMoreTypeRole).toString()
                         == QLatin1String("EmployeeMore"));
    }
}

void tst_ContactsSearchModel::constructedShowsTheWholeNetworkEntries()
{
    // Before any search the entries include netClass, which is absent after a search for letters.
    QCOMPARE(SearchListText::dump(m_model.get()),
             QStringLiteral("[network:\"Search the whole network\" netFriend netClass netOpen]"));
    // Not empty, although the totals checked below are all zero.
    QVERIFY(!m_model->isSearchResultEmpty());
    QVERIFY(!m_model->hasAssistantNode());
    QCOMPARE(m_model->getFrineTotalCount(), 0);
    QCOMPARE(m_model->getClusterTotalCount(), 0);
    QVERIFY(m_model->getEmployeeTotalCount().isEmpty());
    // The list is flat: a row has no children, and there is a single column. Four rows are shown,
    // so row 4 is the first one out of range.
    QCOMPARE(m_model->rowCount(m_model->index(0, 0)), 0);
    QVERIFY(!m_model->index(4, 0).isValid());
    QVERIFY(!m_model->index(0, 1).isValid());
}

// A collapsed group shows at most three results and adds a "More" row if there are others; an
// expanded one shows what is loaded, without that row. The expand column holds the calls made
// between the search and the comparison.
void tst_ContactsSearchModel::layout_data()
{
    QTest::addColumn<QString>("friends");
    QTest::addColumn<QString>("classRecords");
    QTest::addColumn<QString>("staff");
    QTest::addColumn<Action>("expand");
    QTest::addColumn<QString>("expected");

    const Action none = [](ContactsSearchModel &) {};
    const QString friends3 = numbered("friend", 1, 3);
    const QString friends4 = numbered("friend", 1, 4);

    // Three results fit exactly, so a collapsed group needs no "More" row.
    QTest::newRow("three friends, no More row")
            << friends3 << ""
            << "" << none << rows("friends:Friends " + friends3);
    QTest::newRow("four friends, collapsed")
            << friends4 << ""
            << "" << none << rows("friends:Friends " + friends3 + " FriendMore");
    QTest::newRow("four friends, expanded")
            << friends4 << ""
            << "" << Action([](ContactsSearchModel &m) { m.setFriendClickedExpandVisible(true); })
            << rows("friends:Friends " + friends4);
    QTest::newRow("expanded and collapsed again")
            << friends4 << ""
            << "" << Action([](ContactsSearchModel &m) {
                   m.setFriendClickedExpandVisible(true);
                   m.setFriendClickedExpandVisible(false);
               })
            << rows("friends:Friends " + friends3 + " FriendMore");
    // The members found inside class 1 are its children, never rows.
    QTest::newRow("classes, collapsed")
            << "" << classes(1, 1) + " cluster#9/1{cid=1 mname} " + classes(2, 3) << "" << none
            << rows("classes:Classes cluster#1 cluster#2 cluster#3 CourseMore");
    QTest::newRow("classes, expanded")
            << "" << classes(1, 4) << ""
            << Action([](ContactsSearchModel &m) { m.setCourseClickedExpandVisible(true); })
            << rows("classes:Classes " + numbered("cluster", 1, 4));
    // School 2 has one staff member too many for a collapsed group, while school 1 has two and so
    // gets no "More" row. School 2 is reported first and shown first.
    const QString staff
            = numbered("staff", 21, 4, "{sid=2}") + " " + numbered("staff", 11, 2, "{sid=1}");
    QTest::newRow("schools, collapsed")
            << ""
            << "" << staff << none
            << rows("school#2 " + numbered("staff", 21, 3) + " EmployeeMore#2 school#1 "
                    + numbered("staff", 11, 2));
    QTest::newRow("one school expanded")
            << ""
            << "" << staff
            << Action([](ContactsSearchModel &m) { m.setEmployeeClickedExpandVisible(2, true); })
            << rows("school#2 " + numbered("staff", 21, 4) + " school#1 "
                    + numbered("staff", 11, 2));
    // Both schools exceed three here, so the call without a school id has to show its effect on
    // each of them.
    const QString staff2
            = numbered("staff", 21, 4, "{sid=2}") + " " + numbered("staff", 11, 5, "{sid=1}");
    QTest::newRow("every school expanded")
            << ""
            << "" << staff2
            << Action([](ContactsSearchModel &m) { m.setEmployeeClickedExpandVisible(true); })
            << rows("school#2 " + numbered("staff", 21, 4) + " school#1 "
                    + numbered("staff", 11, 5));
    // Friends come before classes, classes before schools, and the network entries last. Each
    // school keeps its own "More" row, told apart by the school id.
    QTest::newRow("every group collapsed")
            << friends4 << classes(1, 4) << staff2 << none
            << rows("friends:Friends " + friends3 + " FriendMore classes:Classes "
                    + numbered("cluster", 1, 3) + " CourseMore school#2 " + numbered("staff", 21, 3)
                    + " EmployeeMore#2 school#1 " + numbered("staff", 11, 3) + " EmployeeMore#1");
}

void tst_ContactsSearchModel::layout()
{
    QFETCH(QString, friends);
    QFETCH(QString, classRecords);
    QFETCH(QString, staff);
    QFETCH(Action, expand);
    QFETCH(QString, expected);

    script(friends, classRecords, staff);
    m_model->search(QLatin1String(Text));
    // Runs after the search because a school that no search has reported cannot be expanded.
    expand(*m_model);
    QCOMPARE(SearchListText::dump(m_model.get()), expected);
    checkRows();
}

void tst_ContactsSearchModel::searchKeepsExpandedGroups()
{
    // Four results in each group, one more than a collapsed group shows, so a lost expansion would
    // appear as a "More" row.
    script(numbered("friend", 1, 4), classes(1, 4), numbered("staff", 21, 4, "{sid=2}"));
    m_model->search(QLatin1String(Text));
    m_model->setCourseClickedExpandVisible(true);
    m_model->setEmployeeClickedExpandVisible(2, true);

    // Searches that no longer report school 2 keep its entry.
    m_model->search(QStringLiteral("nothing"));
    m_model->search(QLatin1String(Text));
    // Classes and school 2 come back expanded. Friends were not expanded and still end in their
    // "More" row.
    QCOMPARE(SearchListText::dump(m_model.get()),
             rows("friends:Friends " + numbered("friend", 1, 3) + " FriendMore classes:Classes "
                  + numbered("cluster", 1, 4) + " school#2 " + numbered("staff", 21, 4)));
    checkRows();
}

void tst_ContactsSearchModel::unknownSchoolIsIgnored()
{
    script("", "", numbered("staff", 21, 4, "{sid=2}"));
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelAboutToBeReset);
    // No search has reported a school yet.
    m_model->setEmployeeClickedExpandVisible(2, true);
    QCOMPARE(reset.count(), 0);

    m_model->search(QLatin1String(Text));
    m_model->setEmployeeClickedExpandVisible(7, true);
    // The one reset is the search's own; the call for school 7 adds none.
    QCOMPARE(reset.count(), 1);
    QVERIFY(SearchListText::dump(m_model.get()).contains(QLatin1String("EmployeeMore#2")));
}

// Each row is a change that has to go through a full model reset. The two page rows expand their
// group first, because a collapsed group does not load pages.
void tst_ContactsSearchModel::eachChangeIsOneReset_data()
{
    QTest::addColumn<Action>("change");
    QTest::newRow("search") << Action(
            [](ContactsSearchModel &m) { m.search(QStringLiteral("x")); });
    QTest::newRow("expand friends")
            << Action([](ContactsSearchModel &m) { m.setFriendClickedExpandVisible(true); });
    // Setting a group to the state it already has still resets the model.
    QTest::newRow("already collapsed")
            << Action([](ContactsSearchModel &m) { m.setCourseClickedExpandVisible(false); });
    QTest::newRow("every school") << Action(
            [](ContactsSearchModel &m) { m.setEmployeeClickedExpandVisible(false); });
    QTest::newRow("class page") << Action([](ContactsSearchModel &m) {
        m.setCourseClickedExpandVisible(true);
        m.setCurrentChangedValue(100);
    });
    QTest::newRow("staff page") << Action([](ContactsSearchModel &m) {
        m.setEmployeeClickedExpandVisible(2, true);
        m.setCurrentChangedValue(100);
    });
}

// Views still read the old rows, nodes included, while the reset begins;
// the tree may change only after that.
void tst_ContactsSearchModel::eachChangeIsOneReset()
{
    QFETCH(Action, change);
    script(numbered("friend", 1, 4), classes(1, 4), numbered("staff", 21, 4, "{sid=2}"));
    // Leaves the fourth class and the fourth staff member unloaded, so that the page rows have
    // something to fetch.
    SearchDataBaseProcess::getInstance()->setPageSize(3);
    m_model->search(QLatin1String(Text));
    m_model->setEmployeeClickedExpandVisible(2, false);

    QStringList seen;
    const QString before = SearchListText::dump(m_model.get());
    // The dump is taken inside the signal, so it records what a view would read at that moment.
    connect(m_model.get(), &QAbstractItemModel::modelAboutToBeReset, this,
            [&] { seen << SearchListText::dump(m_model.get()); });
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    change(*m_model);
    QVERIFY(!seen.isEmpty());
    // Fails if the rows change before the reset is announced.
    QCOMPARE(seen.first(), before);
    // The page rows make two calls and may reset more than once, so the count is not fixed at one.
    // Each reset that begins has to end.
    QCOMPARE(resets.count(), seen.size());
    // Views learn of new rows through the reset alone; an insertion or data signal as well would
    // announce them twice.
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(changes.count(), 0);
    checkRows();
}

void tst_ContactsSearchModel::assistantsAndEmptiness()
{
    // Assistant 5 is marked as a course and becomes a row, without a heading above it. Assistant 6
    // lacks the mark and is left out.
    script("", "", "", "assistant#5{cid=5 course} assistant#6{cid=6}");
    m_model->search(QLatin1String(Text));
    QCOMPARE(SearchListText::dump(m_model.get()), rows("assistant#5"));
    QVERIFY(m_model->hasAssistantNode());
    // A search without assistants has to clear the one found before.
    m_model->search(QStringLiteral("nothing"));
    QVERIFY(!m_model->hasAssistantNode());
    QVERIFY(!m_model->isSearchResultEmpty());
}

// One class page at a time, from 5 points before the end of the classes
// on. With only the classes and the two entries, the classes' share of
// the 3 + 1 + 2 counted rows is 4/6, so the first threshold is 61.67.
void tst_ContactsSearchModel::classPaging()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    // Ten classes in pages of three load from offsets 0, 3, 6 and 9.
    engine->setPageSize(3);
    script("", classes(1, 10), "");
    m_model->search(QLatin1String(Text));
    m_model->setCourseClickedExpandVisible(true);
    // The total counts all matching classes, though just three are loaded so far.
    QCOMPARE(m_model->getClusterTotalCount(), 10);

    // The search made calls of its own. Clearing the log leaves those caused by the scroll value.
    engine->clearCalls();
    // Below the threshold the model returns false and asks for nothing. The value is a percentage:
    // 4 of 6 rows is 66.67, less 5 points.
    QVERIFY(!m_model->setCurrentChangedValue(61.6f));
    QVERIFY(engine->calls().isEmpty());
    QVERIFY(m_model->setCurrentChangedValue(61.7f));
    // The number is the offset of the next page, which equals the count of classes already loaded.
    QCOMPARE(engine->calls(), QStringList { "searchUserInfo(\"q\", 3)" });
    QCOMPARE(SearchListText::dump(m_model.get()),
             rows("classes:Classes " + numbered("cluster", 1, 6)));

    // 7 of 9 counted rows now: 72.78.
    engine->clearCalls();
    QVERIFY(!m_model->setCurrentChangedValue(72.7f));
    QVERIFY(engine->calls().isEmpty());
    // Each call loads one page, even at 100. The second brings class 10 alone.
    for (int call = 0; call < 2; ++call)
        QVERIFY(m_model->setCurrentChangedValue(100));
    QCOMPARE(engine->calls(),
             (QStringList { "searchUserInfo(\"q\", 6)", "searchUserInfo(\"q\", 9)" }));
    QCOMPARE(SearchListText::dump(m_model.get()),
             rows("classes:Classes " + numbered("cluster", 1, 10)));

    // Everything is loaded.
    engine->clearCalls();
    QVERIFY(!m_model->setCurrentChangedValue(100));
    QVERIFY(engine->calls().isEmpty());
}

void tst_ContactsSearchModel::collapsedOrCompleteGroupsDoNotPage()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    engine->setPageSize(3);
    script("", classes(1, 10), numbered("staff", 21, 2, "{sid=2}"));
    m_model->search(QLatin1String(Text));
    // Expands the schools but leaves the classes collapsed. Both staff members fit on the first
    // page of three, so school 2 has nothing more to load.
    m_model->setEmployeeClickedExpandVisible(true);
    // Created after the setup, so it counts resets caused by the scroll value and not those of the
    // search or the expansion.
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelAboutToBeReset);
    engine->clearCalls();
    // Classes collapsed; school 2 complete.
    QVERIFY(!m_model->setCurrentChangedValue(100));
    QVERIFY(engine->calls().isEmpty());
    QCOMPARE(reset.count(), 0);
}

void tst_ContactsSearchModel::staffPaging()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    // The first page takes staff 21, 11 and 22, so school 2 starts with two of its three and
    // school 1 with one.
    engine->setPageSize(3);
    // The first page holds staff of both schools; each has 3.
    script("", "",
           "staff#21{sid=2} staff#11{sid=1} staff#22{sid=2} staff#12{sid=1} staff#23{sid=2} "
           "staff#13{sid=1}");
    m_model->search(QLatin1String(Text));
    m_model->setEmployeeClickedExpandVisible(true);
    QCOMPARE(SearchListText::dump(m_model.get()),
             rows("school#2 staff#21 staff#22 school#1 staff#11"));

    // School 1 goes first: its block ends after 2 + 1 of the 5 counted
    // rows, so its threshold is 55.
    engine->clearCalls();
    // Asks the staff part directly; the general call below reaches it as well. The 5 counted rows
    // are 3 staff and 2 entries. School headings are left out, unlike the classes heading in
    // classPaging(). 3 of 5 is 60, less 5 points gives 55, and 55 itself already loads.
    QVERIFY(!m_model->setCurrentChangedValueEmployee(54.9f));
    QVERIFY(engine->calls().isEmpty());
    QVERIFY(m_model->setCurrentChangedValue(55));
    // The offset counts the loaded staff of this school, here one, and not the three loaded in
    // all.
    QCOMPARE(engine->calls(), QStringList { "searchEmployeeInfo(\"q\", 1, 1)" });
    QCOMPARE(SearchListText::dump(m_model.get()),
             rows("school#2 staff#21 staff#22 school#1 staff#11 staff#12 staff#13"));

    // School 1 is complete; school 2 is next.
    engine->clearCalls();
    // School 2 has two staff loaded, so its page starts at offset 2 and brings staff 23.
    QVERIFY(m_model->setCurrentChangedValue(100));
    QCOMPARE(engine->calls(), QStringList { "searchEmployeeInfo(\"q\", 2, 2)" });
    QCOMPARE(SearchListText::dump(m_model.get()),
             rows("school#2 staff#21 staff#22 staff#23 school#1 staff#11 staff#12 staff#13"));

    engine->clearCalls();
    // With both schools complete, even the highest value loads nothing.
    QVERIFY(!m_model->setCurrentChangedValue(100));
    QVERIFY(engine->calls().isEmpty());
}

void tst_ContactsSearchModel::staffPagesBeforeClasses()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    // The first page leaves one staff member and two classes to load, so both groups could answer
    // the same scroll value.
    engine->setPageSize(2);
    script("", classes(1, 4), numbered("staff", 21, 3, "{sid=2}"));
    m_model->search(QLatin1String(Text));
    m_model->setCourseClickedExpandVisible(true);
    m_model->setEmployeeClickedExpandVisible(2, true);

    engine->clearCalls();
    // One value loads one page. The staff go first, and the classes get their turn with the next
    // call, once school 2 is complete.
    QVERIFY(m_model->setCurrentChangedValue(100));
    QCOMPARE(engine->calls(), QStringList { "searchEmployeeInfo(\"q\", 2, 2)" });
    engine->clearCalls();
    QVERIFY(m_model->setCurrentChangedValue(100));
    QCOMPARE(engine->calls(), QStringList { "searchUserInfo(\"q\", 2)" });
}

// A staff page of one school moves the "More" row of a later school; the
// row that now stands where it stood is a result, and answers as one.
void tst_ContactsSearchModel::moreRowsFollowAStaffPage()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    // The first page ends with staff 14: three of school 2's six and all four of school 1.
    engine->setPageSize(7);
    script("", "",
           numbered("staff", 21, 3, "{sid=2}") + " " + numbered("staff", 11, 4, "{sid=1}") + " "
                   + numbered("staff", 24, 3, "{sid=2}"));
    m_model->search(QLatin1String(Text));
    m_model->setEmployeeClickedExpandVisible(2, true);
    // Row 8 comes from school 2 and its three staff in rows 0 to 3, then school 1 and the three it
    // shows in rows 4 to 7. A reset makes this index invalid, so the row is looked up again
    // further down.
    const QModelIndex more = SearchListText::find(m_model.get(), QStringLiteral("EmployeeMore#1"));
    QCOMPARE(more.row(), 8);

    // School 1 is collapsed and fully loaded, so the page goes to school 2 and adds three rows
    // above school 1.
    QVERIFY(m_model->setCurrentChangedValue(100));
    QCOMPARE(SearchListText::dump(m_model.get()),
             rows("school#2 " + numbered("staff", 21, 6) + " school#1 " + numbered("staff", 11, 3)
                  + " EmployeeMore#1"));
    // Row 8 now holds staff 11, and the "More" row has moved down by three to row 11. A "More"
    // type tied to the old row number would show up here.
    QVERIFY(!m_model->index(8, 0).data(ContactsSearchModel::SearchMoreTypeRole).isValid());
    QCOMPARE(SearchListText::find(m_model.get(), QStringLiteral("EmployeeMore#1")).row(), 11);
    checkRows();
}

ORV_TEST_MAIN(tst_ContactsSearchModel)
#include "tst_contactssearchmodel.moc"
