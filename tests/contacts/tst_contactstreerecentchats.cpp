/*
 * Tests how the recent chats group of the contacts tree follows the engine's session signals.
 * Before a test runs, the fixture is loaded and a fresh model built; the test then emits an add,
 * an update or a delete with sessions written as text, and compares the group's dump and the
 * signals the model sent. The checks read the model right after the emit, so they need it to react
 * while the signal is being emitted. Two tests put a filter proxy on top, and one of them a view
 * as well, since these go wrong when rows change unannounced.
 */
#include "orvtest.h"

#include "contactstreetext.h"
#include "modelsignals.h"

#include "contacts/contactstreemodel.h"

#include "chatengine.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// Dan's (204) account is cancelled; nobody can name 209. 497 and 498 are
// clusters of kinds the recent chats never show.
const QByteArray Base = R"({"currentUser": {"uid": 100, "nickname": "Me"},
    "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"},
              {"uid": 202, "nickname": "Bob"}, {"uid": 203, "nickname": "Cat"},
              {"uid": 204, "nickname": "Dan", "cancelled": true}],
    "friends": [{"cluster": 301, "uid": 201}, {"cluster": 302, "uid": 202}, {"cluster": 303, "uid": 203},
                {"cluster": 304, "uid": 204}, {"cluster": 305, "uid": 209}],
    "clusters": [{"id": 401, "type": 0, "name": "Class 1"}, {"id": 402, "type": 2, "name": "Chess", "alias": "Our chess"},
                 {"id": 497, "type": 97, "name": "System"}, {"id": 498, "type": 4, "name": "Course"}],
    "sessions": [{"id": 302, "type": 1, "msgTime": 50}, {"id": 401, "type": 0, "msgTime": 40},
                 {"id": 301, "type": 1, "msgTime": 30}]})";

// Newest first by msgTime: 302 (Bob) at 50, 401 at 40, 301 (Ann) at 30.
const QString BaseRecent = QStringLiteral("[chat:Bob chat:\"Class 1\" chat:Ann]");

enum class SessionSignal { Add, Update, Delete };

// The text lists sessions as id.type@time with spaces between them: "303.1@45" is cluster 303 of
// type 1 at time 45. The deletes leave the time out.
void emitSessions(SessionSignal which, const QString &text)
{
    auto *chats = OrvEngine::ChatEngine::instance();
    const OrvEngine::Sessions sessions = ContactsTreeText::sessions(text);
    switch (which) {
    case SessionSignal::Add:
        emit chats->addSessions(sessions);
        break;
    case SessionSignal::Update:
        emit chats->updateSessions(sessions);
        break;
    case SessionSignal::Delete:
        emit chats->deleteSessions(sessions);
        break;
    }
}

// A view's proxy in the way the contacts views use one: recursive, so the
// group rows stay while a child passes.
std::unique_ptr<QSortFilterProxyModel> filterProxy(QAbstractItemModel *source,
                                                   const QString &pattern)
{
    auto proxy = std::make_unique<QSortFilterProxyModel>();
    proxy->setRecursiveFilteringEnabled(true);
    proxy->setFilterRole(ContactsTreeModel::NameRole);
    proxy->setFilterRegularExpression(pattern);
    // The source comes last, so the proxy's first mapping is already the filtered one.
    proxy->setSourceModel(source);
    return proxy;
}

} // namespace

// addColumn and QFETCH carry the enum through Qt's meta type system, which needs this. It stands
// outside the unnamed namespace because the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(SessionSignal)

class tst_ContactsTreeRecentChats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function and, where there is a data function,
    // around each data row, so a row doesn't see the changes of the one before.
    void init();
    void cleanup();

    void sessions_data();
    void sessions();
    void addedRowsTakeTheirFlags();
    void changesInsideAResetAreTheReset();
    void proxyAndViewFollowEveryChange();
    void rowsAProxyDropsStayDropped();

private:
    ContactsTreeModel *m_model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_ContactsTreeRecentChats::init()
{
    ContactsFixture::load(Base);
    m_model = ContactsFixture::freshModel();
    // The tester checks the model's indexes and signals as it changes and reports a breach as a
    // test failure, so the tests also cover rules they don't spell out.
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The row counts in the data hold only for this starting order. If it differs, the failure
    // here keeps the test itself from running.
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::RecentChatsZoom), BaseRecent);
}

void tst_ContactsTreeRecentChats::cleanup()
{
    // The tester goes first, so that it no longer listens to the model while the fixture is reset.
    m_tester.reset();
    ContactsFixture::reset();
}

void tst_ContactsTreeRecentChats::sessions_data()
{
    QTest::addColumn<SessionSignal>("signal");
    QTest::addColumn<QString>("sessions");
    QTest::addColumn<QString>("recent");
    // Numbers of rows taken out and put in. A chat that changes place counts once in both, as it
    // is expected to be removed and inserted, not moved.
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("inserted");

    const auto add = SessionSignal::Add;
    QTest::newRow("add a group chat, by its alias")
            << add << "402.2@60"
            << "[chat:\"Our chess\" chat:Bob chat:\"Class 1\" chat:Ann]" << 0 << 1;
    // 45 falls between Bob's 50 and the class's 40, so the row takes the second place.
    QTest::newRow("add a friend's chat between older and newer ones")
            << add << "303.1@45"
            << "[chat:Bob chat:Cat chat:\"Class 1\" chat:Ann]" << 0 << 1;
    QTest::newRow("add an unreachable peer's chat, disabled")
            << add << "304.1@10"
            << "[chat:Bob chat:\"Class 1\" chat:Ann chat:Dan!]" << 0 << 1;
    QTest::newRow("add a chat whose peer has no name: the fallback")
            << add << "305.1@10"
            << "[chat:Bob chat:\"Class 1\" chat:Ann chat:305]" << 0 << 1;
    // Only 903, of type 2, gets a row. Nothing gives it a name, so its tag stands alone in the
    // dump.
    QTest::newRow("add unknown chats: types 97 and 4 left out, others unnamed")
            << add << "901.97@70 902.4@70 903.2@70"
            << "[chat chat:Bob chat:\"Class 1\" chat:Ann]" << 0 << 1;
    QTest::newRow("add chats of known clusters of types 97 and 4: left out")
            << add << "497.97@70 498.4@70" << BaseRecent << 0 << 0;
    // 99 would put Ann on top, yet she stays last: an add leaves an existing row in its place.
    QTest::newRow("add a chat that has its row: name and time stay")
            << add << "301.1@99" << BaseRecent << 0 << 0;
    QTest::newRow("add one chat twice: one row")
            << add << "303.1@45 303.1@44"
            << "[chat:Bob chat:Cat chat:\"Class 1\" chat:Ann]" << 0 << 1;
    QTest::newRow("add two chats at the top")
            << add << "303.1@60 402.2@55"
            << "[chat:Cat chat:\"Our chess\" chat:Bob chat:\"Class 1\" chat:Ann]" << 0 << 2;

    const auto update = SessionSignal::Update;
    QTest::newRow("update: the newest goes last")
            << update << "302.1@10"
            << "[chat:\"Class 1\" chat:Ann chat:Bob]" << 1 << 1;
    QTest::newRow("update: the oldest goes first")
            << update << "301.1@60"
            << "[chat:Ann chat:Bob chat:\"Class 1\"]" << 1 << 1;
    // 45 still lies between 50 and 30, so the order holds and no row may be taken out and put
    // back.
    QTest::newRow("update without a new place: no signal")
            << update << "401.0@45" << BaseRecent << 0 << 0;
    // Ann now has Bob's time, 50. She passes the class at 40 but not Bob, whose row was ahead of
    // hers.
    QTest::newRow("update to an equal time keeps the older row first")
            << update << "301.1@50"
            << "[chat:Bob chat:Ann chat:\"Class 1\"]" << 1 << 1;
    QTest::newRow("update of a chat without a row: nothing")
            << update << "999.1@99" << BaseRecent << 0 << 0;
    // The times 10, 20 and 30 turn the order round. One of the three rows can stay where it is, so
    // two removals and two insertions are enough.
    QTest::newRow("update: reversed, two move") << update << "302.1@10 401.0@20 301.1@30"
                                                << "[chat:Ann chat:\"Class 1\" chat:Bob]" << 2 << 2;

    const auto remove = SessionSignal::Delete;
    QTest::newRow("delete one") << remove << "401.0"
                                << "[chat:Bob chat:Ann]" << 1 << 0;
    QTest::newRow("delete two") << remove << "302.1 301.1"
                                << "[chat:\"Class 1\"]" << 2 << 0;
    QTest::newRow("delete a chat without a row: nothing")
            << remove << "999.1" << BaseRecent << 0 << 0;
}

void tst_ContactsTreeRecentChats::sessions()
{
    QFETCH(SessionSignal, signal);
    QFETCH(QString, sessions);
    QFETCH(QString, recent);
    QFETCH(int, removed);
    QFETCH(int, inserted);
    // Made after init has built the model, so the counts hold just what the emit below causes.
    ModelSignals spies(m_model);

    emitSessions(signal, sessions);

    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::RecentChatsZoom), recent);
    // Row signals only: proxies map rows by number, so a silent change
    // would leave them pointing at other chats.
    QCOMPARE(spies.reset.count(), 0);
    QCOMPARE(spies.layout.count(), 0);
    QCOMPARE(spies.moved.count(), 0);
    QCOMPARE(ModelSignals::rows(spies.removed), removed);
    QCOMPARE(ModelSignals::rows(spies.inserted), inserted);
}

void tst_ContactsTreeRecentChats::addedRowsTakeTheirFlags()
{
    // Dan came back: the row of his chat is enabled again and repaints.
    emitSessions(SessionSignal::Add, QStringLiteral("304.1@10"));
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::RecentChatsZoom),
             QStringLiteral("[chat:Bob chat:\"Class 1\" chat:Ann chat:Dan!]"));
    ContactsFixture::add(R"({"users": [{"uid": 204, "nickname": "Dan"}]})");
    ModelSignals spies(m_model);
    // 304 has its row already and the time is the same, so this add has to refresh the row where
    // it is: one dataChanged, nothing inserted.
    emitSessions(SessionSignal::Add, QStringLiteral("304.1@10"));
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::RecentChatsZoom),
             QStringLiteral("[chat:Bob chat:\"Class 1\" chat:Ann chat:Dan]"));
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.changed.at(0).at(0).toModelIndex().data(ContactsTreeModel::NameRole),
             QVariant(QStringLiteral("Dan")));
    QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.reset.count(), 0);

    // The index found by value has to equal the one built from row and parent, or views and
    // proxies would take it for another item.
    const QModelIndex dan = m_model->indexByValue(QModelIndex(), Item::RecentChatItem,
                                                  ClusterID(304, OrvEngine::ClusterTypeUser));
    QVERIFY(dan.isValid());
    QCOMPARE(m_model->index(dan.row(), 0, dan.parent()), dan);
}

void tst_ContactsTreeRecentChats::changesInsideAResetAreTheReset()
{
    // A slot of the model that runs while the model resets (here the first
    // build, reached again) must not announce rows in the middle of it.
    ModelSignals spies(m_model);
    // Context object of the connection below: it is destroyed at the end of the test and the
    // connection ends with it.
    QObject guard;
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, &guard,
            [] { emitSessions(SessionSignal::Update, QStringLiteral("302.1@10")); });
    // The slot is called by name, so renaming it still compiles and shows up here as a false
    // result.
    QVERIFY(QMetaObject::invokeMethod(m_model, "onInitComplete"));
    QCOMPARE(spies.reset.count(), 1);
    QCOMPARE(spies.inserted.count() + spies.removed.count(), 0);
    // The time of 10 in the signal would put Bob last. He stays first, as in the fixture's
    // sessions, where he is at 50.
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::RecentChatsZoom), BaseRecent);
}

void tst_ContactsTreeRecentChats::proxyAndViewFollowEveryChange()
{
    // Names with an "a" or an "n" pass, so the proxy numbers its rows apart
    // from the tree.
    auto proxy = filterProxy(m_model, QStringLiteral("[an]"));
    // Declared after the proxy, as are the spies and the view, so that they are destroyed before
    // the model they watch.
    QAbstractItemModelTester proxyTester(proxy.get(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    ModelSignals proxySignals(proxy.get());
    QTreeView view;
    view.setModel(proxy.get());
    view.expandAll();
    view.resize(300, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Looks the chat up anew on each call, since a plain QModelIndex must not be kept across row
    // changes. A chat the filter drops gives an invalid index.
    const auto proxyRow = [&](const ClusterID &chat) {
        return proxy->mapFromSource(
                m_model->indexByValue(QModelIndex(), Item::RecentChatItem, chat));
    };
    // The view works on "Class 1" and holds it as current and selected.
    const ClusterID classChat(401, OrvEngine::ClusterTypeClass);
    view.setCurrentIndex(proxyRow(classChat));
    // A persistent index follows its row through announced changes and turns invalid once that row
    // is removed; a later insert doesn't revive it.
    QPersistentModelIndex held = proxyRow(classChat);
    QVERIFY(held.isValid());

    struct Step
    {
        SessionSignal signal;
        const char *sessions;
    };
    // The steps take Class 1 to the top (70), then below all but Bob (2 against 1), then out, then
    // back in at 80. The source ends with Class 1 (80), "Our chess" (60) and Ann (30); "Our chess"
    // has neither an "a" nor an "n", so the proxy shows the other two.
    const Step steps[] = {
        { SessionSignal::Add, "303.1@45 402.2@60 305.1@5" },
        { SessionSignal::Update, "401.0@70" },
        { SessionSignal::Update, "302.1@1 401.0@2 303.1@3" },
        { SessionSignal::Delete, "401.0" },
        { SessionSignal::Add, "401.0@80" },
        { SessionSignal::Delete, "302.1 305.1 303.1" },
    };
    for (const Step &step : steps) {
        emitSessions(step.signal, QLatin1String(step.sessions));
        // Painting and event handling make the view use its indexes between the steps, so a stale
        // one is met at the step that caused it.
        view.viewport()->repaint();
        QCoreApplication::processEvents();

        // A proxy that saw every change reads as one made afresh.
        auto fresh = filterProxy(m_model, QStringLiteral("[an]"));
        QCOMPARE(ContactsTreeText::dump(proxy.get()), ContactsTreeText::dump(fresh.get()));
        // The view may lose its current index when the row goes, but one it still has must belong
        // to the proxy and lead to a row with data.
        QVERIFY(!view.currentIndex().isValid() || view.currentIndex().model() == proxy.get());
        if (view.currentIndex().isValid())
            QVERIFY(view.currentIndex().data(ContactsTreeModel::ItemTypeRole).isValid());
    }
    // The chat the view held went away once and came back as a new row.
    QVERIFY(!held.isValid());
    QCOMPARE(proxySignals.reset.count(), 0);
    QCOMPARE(proxySignals.layout.count(), 0);
    QCOMPARE(ContactsTreeText::dump(proxy.get(), proxyRow(classChat).parent()),
             QStringLiteral("[chat:\"Class 1\" chat:Ann]"));
}

void tst_ContactsTreeRecentChats::rowsAProxyDropsStayDropped()
{
    auto proxy = filterProxy(m_model, QStringLiteral("Bob"));
    QAbstractItemModelTester proxyTester(proxy.get(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(ContactsTreeText::dump(proxy.get()),
             QStringLiteral("[recent[chat:Bob] friends[friend:Bob]]"));
    // Bob's chat moves below the others: the proxy row must still be Bob's.
    emitSessions(SessionSignal::Update, QStringLiteral("302.1@1"));
    QCOMPARE(ContactsTreeText::dump(proxy.get()),
             QStringLiteral("[recent[chat:Bob] friends[friend:Bob]]"));
    emitSessions(SessionSignal::Delete, QStringLiteral("302.1"));
    // With Bob's chat gone, no child of the recent group passes and the group's own name doesn't
    // match, so the proxy drops the group too. His friend row doesn't depend on the session.
    QCOMPARE(ContactsTreeText::dump(proxy.get()), QStringLiteral("[friends[friend:Bob]]"));
}

ORV_TEST_MAIN(tst_ContactsTreeRecentChats)
#include "tst_contactstreerecentchats.moc"
