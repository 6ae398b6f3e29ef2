/*
 * Tests how the contacts tree follows the engine signals other than the session ones: clusters
 * added or deleted, changed names, avatars, user records and the unread notice count. Where
 * records change, they are merged into the fixture before the signal is emitted, because the
 * signal itself carries ids. Spies then tell whether the model repainted single rows or reset
 * itself, and a text dump shows the resulting tree. Some tests replace the built tree by one
 * written as text, whose wrong names and orders show what an update really touched. Avatar signals
 * reach the model through its event queue; the others are checked right after the emit.
 */
#include "orvtest.h"

#include "contactstreetext.h"
#include "modelsignals.h"

#include "contacts/contactstreemodel.h"

#include "avatarmanager.h"
#include "contactsengine.h"
#include "noticeengine.h"
#include "schoolchartmanager.h"

#include <QAbstractItemModelTester>

#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// Ann (201) and Bob (202) are friends; Dan's (204) account is cancelled.
// The chats of 405 (a class) and 406 (a group chat) are known only from
// their sessions; 801 is a course shown as a single lesson.
const QByteArray Base = R"({"currentUser": {"uid": 100, "nickname": "Me"},
    "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"},
              {"uid": 202, "nickname": "Bob"}, {"uid": 203, "nickname": "Cat"},
              {"uid": 204, "nickname": "Dan", "cancelled": true}],
    "friends": [{"cluster": 301, "uid": 201}, {"cluster": 302, "uid": 202}],
    "clusters": [{"id": 401, "type": 0, "name": "Class 1"}, {"id": 402, "type": 2, "name": "Chess"}],
    "sessions": [{"id": 302, "type": 1, "msgTime": 50}, {"id": 401, "type": 0, "msgTime": 40},
                 {"id": 405, "type": 0, "msgTime": 30}, {"id": 406, "type": 2, "msgTime": 20}],
    "courses": [{"schoolId": 5, "courseId": 801, "name": "Single", "courseType": 3, "lessonCourse": true}]})";

// Groups and friends stand in name order, recent chats by time (50, 40, 30, 20). The two bare
// chats are 405 and 406, which have no cluster record to take a name from.
const QString BaseTree = QStringLiteral(
        "[new recent[chat:Bob chat:\"Class 1\" chat chat] "
        "groups[cluster:Chess cluster:\"Class 1\" lesson:Single] friends[friend:Ann friend:Bob] "
        "public[pubA pubB pubC]]");

} // namespace

class tst_ContactsTreeUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addCluster_data();
    void addCluster();
    void addedClassGetsItsClassGroup();
    void deleteRemovesEveryRowOfAValue();
    void infoUpdate_data();
    void infoUpdate();
    void everyInfoSignal_data();
    void everyInfoSignal();
    void memberNicknamesUpdateTheCluster();
    void userAvatars_data();
    void userAvatars();
    void clusterAvatars_data();
    void clusterAvatars();
    void userInfoByRowKind();
    void unreadNoticeCount();

private:
    ContactsTreeModel *m_model = nullptr;
    // Bound to one model. The tests that load a fixture of their own have to replace it together
    // with m_model.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_ContactsTreeUpdates::init()
{
    ContactsFixture::load(Base);
    m_model = ContactsFixture::freshModel();
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The expectations of many tests are this tree with a few rows changed, so it is checked
    // before each of them.
    QCOMPARE(ContactsTreeText::dump(m_model), BaseTree);
}

void tst_ContactsTreeUpdates::cleanup()
{
    // Stops the checks on the model before the fixture is reset.
    m_tester.reset();
    ContactsFixture::reset();
}

void tst_ContactsTreeUpdates::addCluster_data()
{
    // "added" is merged into the fixture before the signal, and "ids" is what the signal carries,
    // as id.type. "groups" and "friends" are the dumps of those two groups expected afterwards.
    QTest::addColumn<QByteArray>("added");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("friends");

    const QString groups = QStringLiteral("[cluster:Chess cluster:\"Class 1\" lesson:Single]");
    const QString friends = QStringLiteral("[friend:Ann friend:Bob]");
    QTest::newRow("a new class, sorted in")
            << QByteArray(R"({"clusters": [{"id": 403, "type": 0, "name": "Algebra"}]})") << "403.0"
            << "[cluster:Algebra cluster:Chess cluster:\"Class 1\" lesson:Single]" << friends;
    // 405 already has a chat row from its session. That must not pass for its class row: Physics
    // still goes into the groups, after Class 1.
    QTest::newRow("a class known only from its chat gets its class row")
            << QByteArray(R"({"clusters": [{"id": 405, "type": 0, "name": "Physics"}]})") << "405.0"
            << "[cluster:Chess cluster:\"Class 1\" cluster:Physics lesson:Single]" << friends;
    // The counterpart for type 2: 406 also has a chat row, and here that is enough to keep Band
    // out of the groups.
    QTest::newRow("a group chat known only from its chat gets none")
            << QByteArray(R"({"clusters": [{"id": 406, "type": 2, "name": "Band"}]})") << "406.2"
            << groups << friends;
    // 801 starts as lesson:Single. Once it is a class, the cluster row replaces the lesson row, so
    // the same id doesn't show twice in the group.
    QTest::newRow("a course that became a class loses its lesson row")
            << QByteArray(R"({"clusters": [{"id": 801, "type": 0, "name": "Single class"}]})")
            << "801.0"
            << "[cluster:Chess cluster:\"Class 1\" cluster:\"Single class\"]" << friends;
    // The record now says "Chess club", yet the row still reads Chess: an add signal doesn't
    // rename an existing row. New names arrive with the info signals tested further down.
    QTest::newRow("a cluster that has its row keeps it and its name")
            << QByteArray(R"({"clusters": [{"id": 402, "type": 2, "name": "Chess club"}]})")
            << "402.2" << groups << friends;
    // The rows take the names of the peers, 203 and 204, not of the clusters 303 and 304. Dan's
    // account is cancelled, hence the "!" that marks a disabled row.
    QTest::newRow("friends by peer name, a cancelled one disabled") << QByteArray(
            R"({"friends": [{"cluster": 303, "uid": 203}, {"cluster": 304, "uid": 204}]})")
                                                                    << "303.1 304.1" << groups
                                                                    << "[friend:Ann friend:Bob "
                                                                       "friend:Cat friend:Dan!]";
    // There is no user record for 209, so the row shows the cluster's id, and 305 sorts ahead of
    // the letters.
    QTest::newRow("a friend nobody can name shows the fallback")
            << QByteArray(R"({"friends": [{"cluster": 305, "uid": 209}]})") << "305.1" << groups
            << "[friend:305 friend:Ann friend:Bob]";
    // The members are 100, 201 and 202. The current user, 100, is left out of the name, which
    // leaves "Ann, Bob", sorted ahead of Chess.
    QTest::newRow("an unnamed group chat takes its members' names") << QByteArray(
            R"({"clusters": [{"id": 407, "type": 2, "name": "", "members": [100, 201, 202]}]})")
                                                                    << "407.2"
                                                                    << "[cluster:\"Ann, Bob\" "
                                                                       "cluster:Chess "
                                                                       "cluster:\"Class 1\" "
                                                                       "lesson:Single]"
                                                                    << friends;
    // This record has neither a name nor members, so the id serves as the name and as the sort
    // key.
    QTest::newRow("an unnamed class shows the fallback")
            << QByteArray(R"({"clusters": [{"id": 408, "type": 0, "name": ""}]})") << "408.0"
            << "[cluster:408 cluster:Chess cluster:\"Class 1\" lesson:Single]" << friends;
    QTest::newRow("course clusters and unknown types are left out")
            << QByteArray(R"({"clusters": [{"id": 409, "type": 4, "name": "Course"},
                                           {"id": 410, "type": 55, "name": "Odd"}]})")
            << "409.4 410.55" << groups << friends;
}

void tst_ContactsTreeUpdates::addCluster()
{
    QFETCH(QByteArray, added);
    QFETCH(QString, ids);
    QFETCH(QString, groups);
    QFETCH(QString, friends);
    // The record has to be in place before the signal, which brings the model just the id.
    ContactsFixture::add(added);
    ModelSignals spies(m_model);

    emit OrvEngine::ContactsEngine::instance()->signalAddCluster(ContactsTreeText::clusterIds(ids));

    // One signal gives one reset and no row signals, also for the data rows that leave the tree as
    // it was.
    QCOMPARE(spies.reset.count(), 1);
    QCOMPARE(spies.changed.count() + spies.inserted.count() + spies.removed.count(), 0);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom), groups);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyFriendsZoom), friends);
}

void tst_ContactsTreeUpdates::addedClassGetsItsClassGroup()
{
    // Base has no school, so this test drops init's tree and builds its own model and tester from
    // another fixture.
    ContactsFixture::load(R"({"currentUser": {"uid": 100, "nickname": "Me"},
        "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"}],
        "schoolChart": {"synced": true, "schools": [{"id": 500, "name": "North"}]}})");
    m_model = ContactsFixture::freshModel();
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ContactsFixture::add(R"({"clusters": [{"id": 450, "type": 0, "name": "Class A", "schoolId": 500,
        "courseType": 7, "owner": 100, "members": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"}]}]})");
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);

    emit OrvEngine::ContactsEngine::instance()->signalAddCluster({ ClusterID(450, 0) });

    QCOMPARE(reset.count(), 1);
    // The class shows up twice: as a cluster among the groups and, through its schoolId 500, as a
    // class with its members under North. The single reset has to bring both.
    QCOMPARE(ContactsTreeText::dump(m_model),
             QStringLiteral("[new recent groups[cluster:\"Class A\"] friends "
                            "school:North[class:\"Class A\"[member:Ann member:Me]] "
                            "public[pubA pubB pubC]]"));
}

void tst_ContactsTreeUpdates::deleteRemovesEveryRowOfAValue()
{
    ModelSignals spies(m_model);
    // 401 has a chat row and a group row, 302 a chat row and a friend row, 999 none. The four rows
    // go in one reset and the unknown id is passed over. The two chats that remain are 405 and
    // 406.
    emit OrvEngine::ContactsEngine::instance()->signalDelCluster(
            ContactsTreeText::clusterIds(QStringLiteral("401.0 302.1 999.0")));
    QCOMPARE(spies.reset.count(), 1);
    QCOMPARE(spies.removed.count(), 0);
    QCOMPARE(ContactsTreeText::dump(m_model),
             QStringLiteral("[new recent[chat chat] groups[cluster:Chess lesson:Single] "
                            "friends[friend:Ann] public[pubA pubB pubC]]"));

    // An empty list still resets the model, so the count goes from 1 to 2.
    emit OrvEngine::ContactsEngine::instance()->signalDelCluster({});
    QCOMPARE(spies.reset.count(), 2);
}

void tst_ContactsTreeUpdates::infoUpdate_data()
{
    // "tree" fills the model, with "#id.type" giving a row its value; "changes" is merged into the
    // fixture unless it is empty. "changed" and "resets" count signals: in these rows a single
    // affected row repaints, while two affected rows lead to one reset.
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("resets");
    QTest::addColumn<QString>("after");

    // Trees out of order show whether the update sorted them.
    const QString classes = QStringLiteral(
            "[recent[chat:\"Class 1\"#401.0] groups[cluster:Zed#409.0 cluster:\"Class 1\"#401.0]]");
    // Kept without the outer braces, so that a data row can put a "friends" part beside it. The
    // rows below add the braces.
    const QByteArray office = R"("orgChart": {"organisations": [{"id": 400, "name": "Office",
        "employees": [{"uid": 201, "name": "Ann"}, {"uid": 205, "name": "Zed"}]}]})";
    const QString officeTree
            = QStringLiteral("[org:Office#400.100[oemp:Zed#205.99 oemp:Old#201.99]]");

    QTest::newRow("one row, same name: that row repaints")
            << "[groups[cluster:Chess#402.2]]" << QByteArray() << "402.2" << 1 << 0
            << "[groups[cluster:Chess]]";
    // Class 1 has two rows, so the model resets. Its name is the same as before, so it stays
    // behind Zed, out of order as it was.
    QTest::newRow("two rows, same names: a reset without a sort")
            << classes << QByteArray() << "401.0" << 0 << 1
            << "[recent[chat:\"Class 1\"] groups[cluster:Zed cluster:\"Class 1\"]]";
    // Both rows of 401 become Art, and a changed name brings a sort: Art now stands ahead of Zed.
    QTest::newRow("a new name: a reset and a sort")
            << classes << QByteArray(R"({"clusters": [{"id": 401, "type": 0, "name": "Art"}]})")
            << "401.0" << 0 << 1 << "[recent[chat:Art] groups[cluster:Art cluster:Zed]]";
    QTest::newRow("the alias wins")
            << classes
            << QByteArray(
                       R"({"clusters": [{"id": 401, "type": 0, "name": "Class 1", "alias": "Mine"}]})")
            << "401.0" << 0 << 1 << "[recent[chat:Mine] groups[cluster:Mine cluster:Zed]]";
    // 301 leads to user 201, so Old becomes Ann and moves to the front. 309 isn't among the ids
    // and keeps its name.
    QTest::newRow("a friend takes the peer's name")
            << "[friends[friend:Zed#309.1 friend:Old#301.1]]" << QByteArray() << "301.1" << 0 << 1
            << "[friends[friend:Ann friend:Zed]]";
    // The peer of 304 is cancelled, so Dan's row is disabled. Ann's row starts disabled although
    // her account is in order, and the update doesn't enable it again. No name changed, so Dan
    // stays ahead of Ann.
    QTest::newRow("an unreachable peer disables for good, a disabled row stays so")
            << "[friends[friend:Dan#304.1 friend:Ann#301.1!]]"
            << QByteArray(R"({"friends": [{"cluster": 304, "uid": 204}]})") << "304.1 301.1" << 0
            << 1 << "[friends[friend:Dan! friend:Ann!]]";
    // 401 is named by its record in Base, 407 by the one added here. Band is a name of its own, so
    // the members play no part.
    QTest::newRow("class and group chats are named as the first build names them")
            << "[recent[chat:Old#401.0 chat:Old#407.2]]"
            << QByteArray(
                       R"({"clusters": [{"id": 407, "type": 2, "name": "Band", "members": [100, 204]}]})")
            << "401.0 407.2" << 0 << 1 << "[recent[chat:\"Class 1\" chat:Band]]";
    // No record exists for 409, so the row keeps the name it was filled with. It is still
    // repainted.
    QTest::newRow("a class chat without a record is left alone")
            << "[recent[chat:Keep#409.0]]" << QByteArray() << "409.0" << 1 << 0
            << "[recent[chat:Keep]]";
    // 304.1 reaches the user row too, because 204 is the peer of that chat. These two rows make a
    // reset, and both end up disabled.
    QTest::newRow("a single user of the chat's peer, by user name")
            << "[friends[friend:Dan#304.1] users[user:Old#204.99]]"
            << QByteArray(R"({"friends": [{"cluster": 304, "uid": 204}]})") << "304.1" << 0 << 1
            << "[friends[friend:Dan!] users[user:Dan!]]";
    // The peer of 301 is 201, so the signal for the chat reaches the employee row with that uid.
    // Old becomes Ann but stays behind Zed: here a new name gives one repaint and no sort.
    QTest::newRow("an organisation employee is renamed in place")
            << officeTree << QByteArray("{" + office + "}") << "301.1" << 1 << 0
            << "[org:Office[oemp:Zed oemp:Ann]]";
    // The alias of the friendship, Annie, goes before the employee's own name, Ann.
    QTest::newRow("an organisation employee shows the friendship's alias")
            << officeTree
            << QByteArray("{" + office
                          + R"(, "friends": [{"cluster": 301, "uid": 201, "alias": "Annie"}]})")
            << "301.1" << 1 << 0 << "[org:Office[oemp:Zed oemp:Annie]]";
    QTest::newRow("no row: nothing")
            << classes << QByteArray() << "999.0" << 0 << 0
            << "[recent[chat:\"Class 1\"] groups[cluster:Zed cluster:\"Class 1\"]]";
}

void tst_ContactsTreeUpdates::infoUpdate()
{
    QFETCH(QString, tree);
    QFETCH(QByteArray, changes);
    QFETCH(QString, ids);
    QFETCH(int, changed);
    QFETCH(int, resets);
    QFETCH(QString, after);
    // Replaces the tree that init built. Filling and the fixture change come before the spies, so
    // neither is counted.
    ContactsTreeText::fill(m_model, tree);
    if (!changes.isEmpty())
        ContactsFixture::add(changes);
    ModelSignals spies(m_model);

    emit OrvEngine::ContactsEngine::instance()->updateClusterInfo(
            ContactsTreeText::clusterIds(ids));

    QCOMPARE(spies.changed.count(), changed);
    QCOMPARE(spies.reset.count(), resets);
    // An empty role list tells views that any role may have changed, so they refresh the whole
    // row.
    if (changed == 1)
        QCOMPARE(spies.changed.at(0).at(2).value<QVector<int>>(), QVector<int>());
    QCOMPARE(ContactsTreeText::dump(m_model), after);
}

void tst_ContactsTreeUpdates::everyInfoSignal_data()
{
    // The number picks the signal to emit in the test body.
    QTest::addColumn<int>("signal");
    QTest::newRow("updateClusterInfo") << 0;
    QTest::newRow("updateClusterSetting") << 1;
    QTest::newRow("updateClusterInformation") << 2;
}

void tst_ContactsTreeUpdates::everyInfoSignal()
{
    QFETCH(int, signal);
    ContactsFixture::add(R"({"clusters": [{"id": 402, "type": 2, "name": "Go"}]})");
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const std::vector<ClusterID> ids { ClusterID(402, 2) };
    if (signal == 0)
        emit contacts->updateClusterInfo(ids);
    else if (signal == 1)
        emit contacts->updateClusterSetting(ids);
    else
        emit contacts->updateClusterInformation(ids);
    // Chess stood ahead of Class 1, while Go sorts after it. A signal the model isn't connected to
    // would leave the count at 0 and the old order in place.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom),
             QStringLiteral("[cluster:\"Class 1\" cluster:Go lesson:Single]"));
}

void tst_ContactsTreeUpdates::memberNicknamesUpdateTheCluster()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    // The signal names member 201, but the row reported is that of cluster 402. It has one row and
    // its name is unchanged, so one repaint is the result.
    emit OrvEngine::ContactsEngine::instance()->updateClusterMemberNicknames(ClusterID(402, 2),
                                                                             { 201 });
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().data(ContactsTreeModel::NameRole),
             QVariant(QStringLiteral("Chess")));
}

namespace {

// Ann (201) as a friend, as staff and as a single user; a class with two
// rows (its group row and its chat) and a group chat with one.
const QString PeopleTree = QStringLiteral(
        "[friends[friend:Ann#301.1] school:North#500.100[staff:Ann#201.98] users[user:Ann#201.99] "
        "groups[cluster:Chess#402.2 cluster:\"Class 1\"#401.0] recent[chat:\"Class 1\"#401.0]]");

} // namespace

void tst_ContactsTreeUpdates::userAvatars_data()
{
    // The number of uids decides, not the number of rows: one uid repaints each row of that
    // person, however many there are, while two reset the model even if neither has a row.
    QTest::addColumn<QString>("uids");
    QTest::addColumn<QStringList>("repainted");
    QTest::addColumn<int>("resets");
    QTest::newRow("one person: each of their rows")
            << "201" << QStringList { "friend:Ann", "staff:Ann", "user:Ann" } << 0;
    QTest::newRow("one person without rows") << "999" << QStringList() << 0;
    QTest::newRow("two people: a reset") << "201 202" << QStringList() << 1;
    QTest::newRow("two people without rows: still a reset") << "998 999" << QStringList() << 1;
}

void tst_ContactsTreeUpdates::userAvatars()
{
    QFETCH(QString, uids);
    QFETCH(QStringList, repainted);
    QFETCH(int, resets);
    ContactsTreeText::fill(m_model, PeopleTree);
    ModelSignals spies(m_model);

    emit AvatarManager::instance().userAvatarChanged(ContactsTreeText::uids(uids));
    // Queued: nothing happens until the event loop delivers it.
    QCOMPARE(spies.changed.count() + spies.reset.count(), 0);
    // Delivers the queued calls addressed to the model without running an event loop. A model that
    // reacted during the emit would already have failed the check above.
    QCoreApplication::sendPostedEvents(m_model, QEvent::MetaCall);

    QStringList rows;
    for (const QList<QVariant> &change : qAsConst(spies.changed)) {
        const QModelIndex row = change.at(0).toModelIndex();
        // Both ends of the range are the same index, so each signal covers exactly one row.
        QCOMPARE(change.at(1).toModelIndex(), row);
        QCOMPARE(change.at(2).value<QVector<int>>(), QVector<int>());
        rows << ContactsTreeText::tagOf(row.data(ContactsTreeModel::ItemTypeRole).toInt()) + ':'
                        + row.data(ContactsTreeModel::NameRole).toString();
    }
    // The lists are compared in order, so Ann's rows have to be reported from the top of the tree
    // down: friend, staff, user.
    QCOMPARE(rows, repainted);
    QCOMPARE(spies.reset.count(), resets);
}

void tst_ContactsTreeUpdates::clusterAvatars_data()
{
    // Unlike for users, the rows found decide here, added up over the ids: none does nothing, one
    // repaints, more than one resets.
    QTest::addColumn<QString>("ids");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("resets");
    QTest::newRow("a cluster of one row repaints it") << "402.2" << 1 << 0;
    QTest::newRow("a cluster of two rows resets") << "401.0" << 0 << 1;
    QTest::newRow("a cluster without rows: nothing") << "999.0" << 0 << 0;
    // The peer of 301.1 is Ann, 201. Her friend, staff and user rows make three, hence the reset.
    QTest::newRow("a single chat counts its peer's people rows too") << "301.1" << 0 << 1;
    // 402.2 has one row and 999.0 none. 301.0 has the number of Ann's chat but another type, so it
    // matches nothing, and the sum stays 1.
    QTest::newRow("several clusters, one row in all, repaints it") << "402.2 999.0 301.0" << 1 << 0;
}

void tst_ContactsTreeUpdates::clusterAvatars()
{
    QFETCH(QString, ids);
    QFETCH(int, changed);
    QFETCH(int, resets);
    ContactsTreeText::fill(m_model, PeopleTree);
    ModelSignals spies(m_model);

    emit AvatarManager::instance().clusterAvatarChanged(ContactsTreeText::clusterIds(ids));
    // The call is still waiting in the queue at this point, as with the user avatars.
    QCOMPARE(spies.changed.count() + spies.reset.count(), 0);
    QCoreApplication::sendPostedEvents(m_model, QEvent::MetaCall);

    QCOMPARE(spies.changed.count(), changed);
    QCOMPARE(spies.reset.count(), resets);
}

void tst_ContactsTreeUpdates::userInfoByRowKind()
{
    // Ann and Gus are both staff of the school and members of its class; Gus is also a friend,
    // through cluster 308. One update can thus be compared across the kinds of row.
    ContactsFixture::load(R"({"currentUser": {"uid": 100, "nickname": "Me"},
        "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"}, {"uid": 208, "nickname": "Gus"}],
        "friends": [{"cluster": 308, "uid": 208}],
        "clusters": [{"id": 450, "type": 0, "name": "Class A", "schoolId": 500, "courseType": 7, "owner": 100,
            "members": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"}, {"uid": 208, "nickname": "Gus"}]}],
        "schoolChart": {"synced": true, "schools": [{"id": 500, "name": "North",
            "employees": [{"uid": 201, "name": "Ann"}, {"uid": 208, "name": "Gus"}]}]}})");
    m_model = ContactsFixture::freshModel();
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    // Adds a row of its own for each of the two, beside their staff and member rows.
    m_model->setSingleUsers({ 201, 208 });
    QCOMPARE(ContactsTreeText::dump(m_model),
             QStringLiteral("[new recent groups[cluster:\"Class A\"] friends[friend:Gus] "
                            "users[user:Ann user:Gus] school:North[staff:Ann staff:Gus "
                            "class:\"Class A\"[member:Ann member:Gus member:Me]] "
                            "public[pubA pubB pubC]]"));

    // Gus cancels his account; Ann has a new nickname in the class.
    ContactsFixture::add(R"({"users": [{"uid": 208, "nickname": "Gus", "cancelled": true}],
        "clusters": [{"id": 450, "type": 0, "name": "Class A", "schoolId": 500, "courseType": 7, "owner": 100,
            "members": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Annie"}, {"uid": 208, "nickname": "Gus"}]}]})");
    // Made once the tree and the new records are ready, so the counts start with the update
    // itself.
    ModelSignals spies(m_model);
    // Annie is a nickname inside class 450, so it shows in the member row, while the staff and
    // user rows go on reading Ann. "Account cancelled" would sort ahead of "Ann"; its place behind
    // her shows that the order was left alone.
    emit OrvEngine::ContactsEngine::instance()->updateUserInfo({ 201, 208 });

    QCOMPARE(spies.reset.count(), 1);
    QCOMPARE(spies.changed.count(), 0);
    // Staff take the cancellation text; class members and single users keep
    // their names; friends are not this update's. No sort.
    QCOMPARE(ContactsTreeText::dump(m_model),
             QStringLiteral("[new recent groups[cluster:\"Class A\"] friends[friend:Gus] "
                            "users[user:Ann user:Gus!] school:North[staff:Ann "
                            "staff:\"Account cancelled\"! "
                            "class:\"Class A\"[member:Annie member:Gus! member:Me]] "
                            "public[pubA pubB pubC]]"));

    // Without any uid the model still resets, as with an empty list of deleted clusters.
    emit OrvEngine::ContactsEngine::instance()->updateUserInfo({});
    QCOMPARE(spies.reset.count(), 2);
}

void tst_ContactsTreeUpdates::unreadNoticeCount()
{
    ModelSignals spies(m_model);
    emit OrvEngine::NoticeEngine::instance()->updateUnreadNoticeCount();
    QCOMPARE(spies.changed.count(), 1);
    // The signal carries no id, so the model has to find the row by its kind.
    const QModelIndex row = spies.changed.at(0).at(0).toModelIndex();
    QCOMPARE(row.data(ContactsTreeModel::ItemTypeRole), QVariant(int(Item::NewFriendsZoom)));
    QCOMPARE(spies.changed.at(0).at(1).toModelIndex(), row);
    // Here the list names one role, unlike the empty lists above: just the row's text is announced
    // as changed.
    QCOMPARE(spies.changed.at(0).at(2).value<QVector<int>>(), QVector<int> { Qt::DisplayRole });
    QCOMPARE(spies.reset.count(), 0);
}

// The test class is declared in this source file, so its moc output has to be included here for
// Q_OBJECT to link.
ORV_TEST_MAIN(tst_ContactsTreeUpdates)
#include "tst_contactstreeupdates.moc"
