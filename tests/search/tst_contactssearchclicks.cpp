/*
 * Sends mouse and key events to the search delegate and checks what it reports. Each test fills
 * the model from scripted records, finds a row by its text label, presses it through editorEvent()
 * or a real list view, and compares the log. The log takes the model's resets and the delegate's
 * signals together, so it also proves their order. The page name kept by OrvTrack is global state,
 * so it is emptied before each test. Tests clear the log after the search, since filling the model
 * may write to it too.
 */
#include "orvtest.h"
#include "searchlisttext.h"
#include "searchrowfixture.h"
#include "searchtreetext.h"

#include "search/contactssearchdelegate.h"
#include "search/contactssearchmodel.h"

#include "orvtrack.h"
#include "searchdatabaseprocess.h"

#include <QAbstractItemModelTester>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>

#include <memory>

namespace {

// The friend's node id 201 differs from its cid 301, so the log shows which of the two a press
// reports. The staff entry belongs to school 2, which the fixture's chart names North.
const char Records[] = "assistant#5{cid=5 course} "
                       "friend#201{cid=301 name} "
                       "cluster#7{cid=7 course} "
                       "staff#301{sid=2 uid=301 staff}";

const QString SearchPage = QStringLiteral("搜索页面");
// Differs from the texts the model is searched for, so a logged search text can only have come
// from the delegate's own string.
const QString SearchText = QStringLiteral("12\n34");

} // namespace

class tst_ContactsSearchClicks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pressOnRows_data();
    void pressOnRows();
    void classFoundThroughAMember();
    void pressOnMoreRows_data();
    void pressOnMoreRows();
    void otherEventsOnlyReachTheBase_data();
    void otherEventsOnlyReachTheBase();
    void withoutAModel();
    void behindAProxy();
    void pressAfterAStaffPage();
    void throughAView();

private:
    bool press(const QModelIndex &index, QAbstractItemModel *model = nullptr,
               QEvent::Type type = QEvent::MouseButtonPress);

    std::unique_ptr<ContactsSearchModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<ContactsSearchDelegate> m_delegate;
    // What the model and the delegate said, in order.
    QStringList m_log;
};

// Model and delegate are new for each test, and so are their connections. The tester watches the
// model all through the test and turns any breach of the item model rules into a test failure.
void tst_ContactsSearchClicks::init()
{
    SearchFixture::reset();
    OrvTrack::instance()->setEnterChatForwardPage(QString());
    m_log.clear();
    m_model = std::make_unique<ContactsSearchModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_delegate = std::make_unique<ContactsSearchDelegate>();
    m_delegate->setSearchString(SearchText);

    ContactsSearchDelegate *d = m_delegate.get();
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] { m_log << "reset"; });
    connect(d, &ContactsSearchDelegate::clickedSeachResultFriend, this,
            [this](qulonglong id) { m_log << QStringLiteral("friend %1").arg(id); });
    connect(d, &ContactsSearchDelegate::clickedSeachResultCourse, this,
            [this](qulonglong id) { m_log << QStringLiteral("course %1").arg(id); });
    connect(d, &ContactsSearchDelegate::clickedSeachResultEmployee, this,
            [this](qulonglong sid, qulonglong uid) {
                m_log << QStringLiteral("employee %1 %2").arg(sid).arg(uid);
            });
    connect(d, &ContactsSearchDelegate::clickedSeachResultAssistant, this,
            [this](qulonglong id) { m_log << QStringLiteral("assistant %1").arg(id); });
    connect(d, &ContactsSearchDelegate::clickedSearchFriend, this,
            [this](const QString &text) { m_log << "search friend " + text; });
    connect(d, &ContactsSearchDelegate::clickedSearchClass, this,
            [this](const QString &text) { m_log << "search class " + text; });
    connect(d, &ContactsSearchDelegate::clickedSearchOpenClass, this,
            [this](const QString &text) { m_log << "search open class " + text; });
    connect(d, &ContactsSearchDelegate::clickedMoreButton, this, [this] { m_log << "more"; });
}

// The tester goes before the model it watches, and the shared search state is reset once neither
// model nor delegate is left.
void tst_ContactsSearchClicks::cleanup()
{
    m_delegate.reset();
    m_tester.reset();
    m_model.reset();
    SearchFixture::reset();
}

// Calls the delegate directly with an event inside a 400 by 64 row. A null model means m_model
// here, so a test that needs a real null must call editorEvent() itself. The result is the
// delegate's own: false says that the event was not consumed.
bool tst_ContactsSearchClicks::press(const QModelIndex &index, QAbstractItemModel *model,
                                     QEvent::Type type)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 64);
    QMouseEvent event(type, QPointF(100, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return m_delegate->editorEvent(&event, model ? model : m_model.get(), option, index);
}

// Result rows report their ids and whole-network rows report the search text, while headers report
// nothing and so have an empty log.
void tst_ContactsSearchClicks::pressOnRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("friend") << "q"
                            << "friend#201" << QStringList { "friend 301" };
    QTest::newRow("class") << "q"
                           << "cluster#7" << QStringList { "course 7" };
    QTest::newRow("assistant") << "q"
                               << "assistant#5" << QStringList { "assistant 5" };
    QTest::newRow("staff") << "q"
                           << "staff#301" << QStringList { "employee 2 301" };
    QTest::newRow("friend header") << "q"
                                   << "friends:Friends" << QStringList {};
    QTest::newRow("school header") << "q"
                                   << "school#2:North" << QStringList {};
    QTest::newRow("whole-network header")
            << "q"
            << "network:\"Search the whole network\"" << QStringList {};
    // The text as it was given, line breaks included.
    QTest::newRow("whole-network user")
            << "q"
            << "netFriend" << QStringList { "search friend " + SearchText };
    // This row is looked for after a search for digits, unlike its neighbours.
    QTest::newRow("whole-network class")
            << "1234"
            << "netClass" << QStringList { "search class " + SearchText };
    QTest::newRow("whole-network public course")
            << "q"
            << "netOpen" << QStringList { "search open class " + SearchText };
}

void tst_ContactsSearchClicks::pressOnRows()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QStringList, log);
    SearchRowFixture::search(*m_model, QLatin1String(Records), text);
    const QModelIndex index = SearchListText::find(m_model.get(), label);
    QVERIFY(index.isValid());
    m_log.clear();
    // Even a press that was reported returns false, so the view goes on with its own handling.
    QVERIFY(!press(index));
    QCOMPARE(m_log, log);
    // Every node row names the search page for the chat that follows.
    QCOMPARE(OrvTrack::instance()->enterChatForwardPage(), SearchPage);
}

// The node is handed over directly, without a model. The class has node id 9 and cid 8, and the
// press must report 8.
void tst_ContactsSearchClicks::classFoundThroughAMember()
{
    std::unique_ptr<ContactsSearchDelegate::Node> root(
            SearchTreeText::fill(QStringLiteral("[cluster#9/8{cid=8}]")));
    m_delegate->processPressEvent(root->getChilds().first());
    QCOMPARE(m_log, QStringList { "course 8" });
    // A null node is ignored, so the log keeps its single entry.
    m_delegate->processPressEvent(nullptr);
    QCOMPARE(m_log, QStringList { "course 8" });
}

// Each group holds four results and shows three while collapsed, so the fourth is the row that
// must appear.
void tst_ContactsSearchClicks::pressOnMoreRows_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");

    QTest::newRow("friends") << "FriendMore"
                             << "friend#4";
    QTest::newRow("classes") << "CourseMore"
                             << "cluster#4";
    QTest::newRow("one school") << "EmployeeMore#7"
                                << "staff#74";
}

// The group expands (one reset) before the delegate tells of the press,
// and no result is reported.
void tst_ContactsSearchClicks::pressOnMoreRows()
{
    QFETCH(QString, label);
    QFETCH(QString, shown);
    SearchRowFixture::search(*m_model,
                             "friend#1 friend#2 friend#3 friend#4 "
                             "cluster#1{cid=1 course} cluster#2{cid=2 course} "
                             "cluster#3{cid=3 course} cluster#4{cid=4 course} "
                             "staff#71{sid=7} staff#72{sid=7} staff#73{sid=7} staff#74{sid=7} "
                             "staff#81{sid=8} staff#82{sid=8} staff#83{sid=8} staff#84{sid=8}",
                             QStringLiteral("more"), false);
    const QString before = SearchListText::dump(m_model.get());
    // Makes sure the row is hidden at first; otherwise its presence after the press would prove
    // nothing.
    QVERIFY(!before.contains(shown));
    m_log.clear();
    QVERIFY(!press(SearchListText::find(m_model.get(), label)));
    QCOMPARE(m_log, (QStringList { "reset", "more" }));
    const QString after = SearchListText::dump(m_model.get());
    // The added space ends the label, so friend#4 cannot be matched by a longer number such as
    // friend#41.
    QVERIFY(after.contains(shown + QLatin1Char(' ')));
    QVERIFY(!after.contains(label + QLatin1Char(' ')));
    // The other groups stay as they were.
    QCOMPARE(after.count(QStringLiteral("More")), before.count(QStringLiteral("More")) - 1);
    // A "More" row opens no chat, so unlike the other rows it must not set the page name.
    QVERIFY(OrvTrack::instance()->enterChatForwardPage().isEmpty());
}

void tst_ContactsSearchClicks::otherEventsOnlyReachTheBase_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("release") << int(QEvent::MouseButtonRelease);
    QTest::newRow("double click") << int(QEvent::MouseButtonDblClick);
    QTest::newRow("move") << int(QEvent::MouseMove);
    QTest::newRow("key press") << int(QEvent::KeyPress);
}

void tst_ContactsSearchClicks::otherEventsOnlyReachTheBase()
{
    QFETCH(int, type);
    SearchRowFixture::search(*m_model, "friend#1 friend#2 friend#3 friend#4 friend#5{cid=5}",
                             QStringLiteral("more"), false);
    m_log.clear();
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 64);
    // One "More" row and one result row are tried, since a press acts on them in different ways.
    for (const QString &label : { QStringLiteral("FriendMore"), QStringLiteral("friend#1") }) {
        const QModelIndex index = SearchListText::find(m_model.get(), label);
        // Starts as true so that only an answer from the delegate can pass the check.
        bool handled = true;
        if (type == QEvent::KeyPress) {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            handled = m_delegate->editorEvent(&event, m_model.get(), option, index);
        } else {
            handled = press(index, nullptr, QEvent::Type(type));
        }
        QVERIFY(!handled);
    }
    QVERIFY(m_log.isEmpty());
    QVERIFY(OrvTrack::instance()->enterChatForwardPage().isEmpty());
}

// With a null model neither kind of row is reported, although the indexes themselves are valid.
// The event is sent directly because press() would replace the null with m_model.
void tst_ContactsSearchClicks::withoutAModel()
{
    SearchRowFixture::search(*m_model, "friend#1 friend#2 friend#3 friend#4",
                             QStringLiteral("more"), false);
    m_log.clear();
    QStyleOptionViewItem option;
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    for (const QString &label : { QStringLiteral("FriendMore"), QStringLiteral("friend#1") }) {
        QVERIFY(!m_delegate->editorEvent(&event, nullptr, option,
                                         SearchListText::find(m_model.get(), label)));
    }
    QVERIFY(m_log.isEmpty());
}

// Behind a proxy the delegate cannot expand a group, but the client still
// hears of the press on a "More" row; a proxy's rows carry no node.
void tst_ContactsSearchClicks::behindAProxy()
{
    SearchRowFixture::search(*m_model, "friend#1 friend#2 friend#3 friend#4",
                             QStringLiteral("more"), false);
    m_log.clear();
    QIdentityProxyModel proxy;
    proxy.setSourceModel(m_model.get());
    const QString before = SearchListText::dump(m_model.get());
    // An identity proxy keeps the row numbers, so the row found in the source model also fits the
    // proxy.
    const int more = SearchListText::find(m_model.get(), QStringLiteral("FriendMore")).row();
    QVERIFY(!press(proxy.index(more, 0), &proxy));
    QCOMPARE(m_log, QStringList { "more" });
    QCOMPARE(SearchListText::dump(m_model.get()), before);

    m_log.clear();
    // Row 0 is the group's header and row 1 the first friend, which would be reported if its node
    // could be reached.
    QVERIFY(!press(proxy.index(1, 0), &proxy));
    QVERIFY(m_log.isEmpty());
}

// After a staff page of school 2 the row where school 1's "More" row stood
// is one of its staff: a press reports that person and expands nothing.
void tst_ContactsSearchClicks::pressAfterAStaffPage()
{
    // The page size of 7 ends the first page after 21 to 23 and 11 to 14, which leaves 24 to 26
    // for the second.
    SearchDataBaseProcess::getInstance()->setPageSize(7);
    QStringList staff;
    for (int uid : { 21, 22, 23 })
        staff << QStringLiteral("staff#%1{sid=2 uid=%1}").arg(uid);
    for (int uid : { 11, 12, 13, 14 })
        staff << QStringLiteral("staff#%1{sid=1 uid=%1}").arg(uid);
    for (int uid : { 24, 25, 26 })
        staff << QStringLiteral("staff#%1{sid=2 uid=%1}").arg(uid);
    SearchRowFixture::search(*m_model, staff.join(QLatin1Char(' ')), QStringLiteral("staff"),
                             false);
    // School 2 has to be open, so that its next staff become rows and push school 1 down.
    m_model->setEmployeeClickedExpandVisible(2, true);
    // Row 0 is the header of school 2, rows 1 to 3 its staff, row 4 the header of school 1, rows 5
    // to 7 three of its staff, and row 8 its "More" row.
    QCOMPARE(SearchListText::find(m_model.get(), QStringLiteral("EmployeeMore#1")).row(), 8);
    // Fetches the second page. Three more staff of school 2 take rows 4 to 6, the header of school
    // 1 moves to row 7 and its first member, 11, to row 8.
    QVERIFY(m_model->setCurrentChangedValue(100));

    const QString paged = SearchListText::dump(m_model.get());
    m_log.clear();
    press(m_model->index(8, 0));
    // A delegate that remembered the old "More" row would log a reset and "more" here instead.
    QCOMPARE(m_log, QStringList { "employee 1 11" });
    QCOMPARE(SearchListText::dump(m_model.get()), paged);
}

void tst_ContactsSearchClicks::throughAView()
{
    SearchRowFixture::search(*m_model, "friend#1{cid=11} friend#2 friend#3 friend#4{cid=14}",
                             QStringLiteral("more"), false);
    m_log.clear();
    QListView view;
    view.setModel(m_model.get());
    // The view does not take ownership of the delegate; m_delegate keeps it.
    view.setItemDelegate(m_delegate.get());
    view.resize(400, 600);
    view.show();
    // The click positions come from the laid-out rows, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex more = SearchListText::find(m_model.get(), QStringLiteral("FriendMore"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(more).center());
    // A click is a press and a release, and the single pair of entries shows that the release
    // added nothing.
    QCOMPARE(m_log, (QStringList { "reset", "more" }));

    m_log.clear();
    // The reset made all earlier indexes invalid, so the row is looked up again. It exists only
    // because the group is now expanded.
    const QModelIndex last = SearchListText::find(m_model.get(), QStringLiteral("friend#4"));
    QVERIFY(last.isValid());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(last).center());
    QCOMPARE(m_log, QStringList { "friend 14" });
    view.setItemDelegate(nullptr);
}

ORV_TEST_MAIN(tst_ContactsSearchClicks)
#include "tst_contactssearchclicks.moc"
