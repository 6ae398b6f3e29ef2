/*
 * Drives the filtering proxy of the contacts tree and checks both the rows it shows and the check,
 * enable and permission marks it leaves in the source model. Each test starts from one fixed
 * engine fixture, builds proxies over m_model and compares text dumps with an expected tree. The
 * marks live in the items of the source model, so what one proxy sets is seen through the others.
 * Proxies changed in place are compared with fresh ones built with the same filter, which brings
 * out answers kept too long. Many of the later tests first replace the tree by one written as
 * text.
 */
#include "orvtest.h"

#include "contactstreetext.h"
#include "searchtreetext.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreemodel.h"
#include "contacts/orvsearchnormaldata.h"
#include "hub/textbyid.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "searchdatabaseprocess.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>
#include <vector>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Proxy = ContactsSortFilterModel;

namespace {

// Me (100) teaches Class One (identity 3) and Class Three (4), is muted in
// My Two (status 1) and has left Left group (kept visible) and Gone class.
// Friends: Ann, Bob (alias Bobby, telephone with a foreign country code),
// Cid (telephone hidden from searches), Dee (bare number) and Fay (no
// longer friendly). Dan is staff in two departments of North.
const QByteArray Base = R"({"currentUser": {"uid": 100, "nickname": "Me"},
    "users": [{"uid": 100, "nickname": "Me", "telephone": "86-13800000100"},
              {"uid": 201, "nickname": "Ann", "telephone": "86-13912345678"},
              {"uid": 202, "nickname": "Bob", "telephone": "1-2025550143"},
              {"uid": 203, "nickname": "Cid", "telephone": "86-13700000203", "telephoneSearchBlocked": true},
              {"uid": 204, "nickname": "Dee", "telephone": "13655554444"},
              {"uid": 205, "nickname": "Dan"}, {"uid": 206, "nickname": "Eve"},
              {"uid": 207, "nickname": "Fay"}, {"uid": 208, "nickname": "Gus"}],
    "friends": [{"cluster": 301, "uid": 201}, {"cluster": 302, "uid": 202, "alias": "Bobby"},
                {"cluster": 303, "uid": 203}, {"cluster": 304, "uid": 204},
                {"cluster": 305, "uid": 207, "friendly": false}],
    "clusters": [
        {"id": 40123, "type": 0, "name": "Class One", "schoolId": 500, "courseType": 7,
         "members": [{"uid": 100, "nickname": "Me", "lessonIdentity": 3}, {"uid": 205, "nickname": "Danny"},
                     {"uid": 206, "nickname": "Evie"}]},
        {"id": 40124, "type": 0, "name": "Class Two", "alias": "My Two",
         "members": [{"uid": 100, "lessonIdentity": 4, "memberStatus": 1}, 201]},
        {"id": 55123, "type": 0, "name": "Class Three", "members": [{"uid": 100, "lessonIdentity": 4}, 208]},
        {"id": 61, "type": 2, "name": "Chess group", "members": [100, 202]},
        {"id": 62, "type": 2, "name": "Left group", "visible": true,
         "members": [{"uid": 100, "valid": false}, 202]},
        {"id": 63, "type": 0, "name": "Gone class", "members": [{"uid": 100, "valid": false, "lessonIdentity": 3}]}],
    "sessions": [{"id": 301, "type": 1, "msgTime": 90}, {"id": 40123, "type": 0, "msgTime": 80},
                 {"id": 302, "type": 1, "msgTime": 70}, {"id": 305, "type": 1, "msgTime": 60},
                 {"id": 303, "type": 1, "msgTime": 50}, {"id": 61, "type": 2, "msgTime": 40},
                 {"id": 304, "type": 1, "msgTime": 30}, {"id": 40124, "type": 0, "msgTime": 20}],
    "schoolChart": {"synced": true, "schools": [
        {"id": 500, "name": "North", "employees": [{"uid": 100, "name": "Me"}, {"uid": 206, "name": "Eve"}],
         "departments": [{"id": 600, "name": "Maths", "sort": 1, "employees": [{"uid": 205, "name": "Dan"}, {"uid": 201, "name": "Ann"}]},
                         {"id": 601, "name": "Music", "sort": 2, "employees": [{"uid": 205, "name": "Dan"}]}]},
        {"id": 510, "name": "South", "employees": [{"uid": 207, "name": "Fay"}]}]},
    "orgChart": {"organisations": [{"id": 400, "name": "Office", "employees": [{"uid": 100, "name": "Me"}, {"uid": 208, "name": "Gus"}],
        "departments": [{"id": 450, "name": "Desk", "employees": [{"uid": 202, "name": "Bob"}]}]}]},
    "courses": [{"schoolId": 500, "courseId": 801, "name": "Algebra", "lessonCourse": true, "courseType": 3}]})";

// The whole tree as the fixture should build it before any proxy filters it; init() compares
// against it, so that a wrong fixture fails there and not in a test of the proxy. Recent chats
// stand by msgTime, newest first, from Ann with 90 down to My Two with 20. Bob and Class Two
// appear under their aliases. One person can have several rows, as Dan has in Maths and Music.
const QString BaseTree = QStringLiteral(
        "[new recent[chat:Ann chat:\"Class One\" chat:Bobby chat:Fay chat:Cid chat:\"Chess group\" "
        "chat:Dee chat:\"My Two\"] groups[cluster:\"Chess group\" cluster:\"Class One\" "
        "cluster:\"Class Three\" cluster:\"Gone class\" cluster:\"Left group\" cluster:\"My Two\" "
        "lesson:Algebra] friends[friend:Ann friend:Bobby friend:Cid friend:Dee friend:Fay] "
        "users[user:Ann user:Gus user:Me] org:Office[oemp:Gus oemp:Me odept:Desk[oemp:Bobby]] "
        "school:North[staff:Eve staff:Me! dept:Maths[staff:Ann staff:Dan] dept:Music[staff:Dan] "
        "class:\"Class One\"[member:Danny member:Evie member:Me]] school:South[staff:Fay] "
        "public[pubA pubB pubC]]");

// The flags the pickers build their proxies with.
constexpr int PickerTree = Proxy::ShowFriends | Proxy::ShowGroups | Proxy::ShowOrgMembers
        | Proxy::ExcludeSelf | Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees;
// A search bit beside a show bit turns showing all such rows into showing those that match the
// text, so with no text typed this mode shows nothing, while PickerTree shows its rows.
// KeepSchoolGroups is left out, so a school without a hit disappears.
constexpr int PickerSearch = Proxy::ShowFriends | Proxy::SearchFriends | Proxy::ShowGroups
        | Proxy::SearchGroups | Proxy::ShowOrgMembers | Proxy::SearchOrgMembers | Proxy::ExcludeSelf
        | Proxy::ShowSchoolEmployees | Proxy::SearchSchoolEmployees;
constexpr int PickerSearchFields = 0x783;
// Shows the school rows with their staff and nothing else, and keeps school groups that have no
// staff to show. Many tests of check marks use it so that rows of other kinds cannot add to what
// they compare.
constexpr int StaffOnly = Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees;
constexpr int DefaultFields = 0x41F;

// The marks after a name are * for checked, % for partly checked, ~ for disabled, ! for
// force-disabled, ^ for a repeat of a person already checked in another row, and @ for a chat
// marked as one of the latest. The plain dump shows checked and disabled rows too, but leaves out
// ^ and @; in countsAndLists it writes the repeat in B as staff:P1*.
QString dumpStates(const QAbstractItemModel *model)
{
    return ContactsTreeText::dump(model, QModelIndex(), ContactsTreeText::WithStates);
}

// The engine takes data (the fixture's JSON, may be empty) and announces
// the clusters ("id.type" each) as added ("add"), removed ("delete", gone
// from the engine too) or updated (any other signal).
void announceClusters(const QByteArray &data, const QString &signal, const QString &clusters)
{
    // An entry such as 40123.0 is split at the dot into id 40123 and type 0. Entries are separated
    // by exactly one blank; a second blank would give an empty entry, read as id 0 and type 0.
    std::vector<ClusterID> ids;
    for (const QString &id : clusters.split(QLatin1Char(' ')))
        ids.emplace_back(id.section(QLatin1Char('.'), 0, 0).toULongLong(),
                         id.section(QLatin1Char('.'), 1, 1).toInt());
    // The engine has its new records before the signal goes out, because a receiver that looks up
    // the cluster on hearing of it must find the new name, friend or group.
    if (!data.isEmpty())
        ContactsFixture::add(data);
    auto *contacts = OrvEngine::ContactsEngine::instance();
    if (signal == QLatin1String("add")) {
        emit contacts->signalAddCluster(ids);
    } else if (signal == QLatin1String("delete")) {
        // The engine forgets the clusters before it announces them, so the tree and its proxies
        // hear of ids whose records are no longer there.
        for (const ClusterID &id : ids)
            contacts->removeCluster(id);
        emit contacts->signalDelCluster(ids);
    } else {
        emit contacts->updateClusterInfo(ids);
    }
}

// Where the text was found in each row shown, in order.
QStringList matchesOf(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    // Walks the rows depth first, each row before its children, and writes one name:text:positions
    // entry for each, such as Ann:Ann:0,2; in a search for an. Two lists are equal only if the
    // same rows stand in the same order with the same highlights, which a dump of the rows would
    // not show.
    QStringList matches;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        matches << QStringLiteral("%1:%2:%3")
                           .arg(index.data(Qt::DisplayRole).toString(),
                                index.data(Proxy::MatchTextRole).toString(),
                                index.data(Proxy::MatchPositionStringRole).toString());
        matches << matchesOf(model, index);
    }
    return matches;
}

} // namespace

class tst_ContactsSortFilterModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void filterModes_data();
    void filterModes();
    void checkedOnly();
    void checkedRowsInGroupsNeverChecked_data();
    void checkedRowsInGroupsNeverChecked();
    void schoolFilter_data();
    void schoolFilter();
    void setFilterSchoolTestsSchoolRows();
    void telephone_data();
    void telephone();
    void matches_data();
    void matches();
    void courseMembers();
    void latestChatsSharedBetweenProxies();
    void latestChatsWithoutLimit();
    void setFilterStringIsOneReset();
    void textTypedAndCleared();
    void matchesSurviveTreeChanges();
    void removedRowsLoseTheirMatches();
    void liveChanges_data();
    void liveChanges();
    void answersKeptThroughEngineChanges_data();
    void answersKeptThroughEngineChanges();
    void countsKeptThroughEngineChanges_data();
    void countsKeptThroughEngineChanges();
    void clusterRecordsFollowTheEngine_data();
    void clusterRecordsFollowTheEngine();
    void rowChangesOneByOne();
    void unchangedRowsAnnounced();
    void fieldTypeToString_data();
    void fieldTypeToString();
    void unsetFilterMode();
    void leafCount_data();
    void leafCount();
    void groupPath();
    void flags_data();
    void flags();
    void emptiness();
    void childHeight();
    void lessThan();
    void invalidIndexes();

    void checkLimits_data();
    void checkLimits();
    void repeatsAcrossDepartments();
    void uncheckGroup();
    void signalCheck_data();
    void signalCheck();
    void setCheckedItems();
    void groupStates_data();
    void groupStates();
    void groupStatesWalkedAgain_data();
    void groupStatesWalkedAgain();
    void enableWalks();
    void permissions();
    void countsAndLists();
    void recentChatsNotCountedUnchecked();
    void disabledCount_data();
    void disabledCount();
    void recentChatNode();

private:
    Proxy *makeProxy(int mode, int fields = DefaultFields);
    // A picker's three proxies: its tree with five latest chats, the
    // chosen list and a search for "a", each under an expanded view.
    struct PickerProxies
    {
        Proxy *tree;
        Proxy *selected;
        Proxy *search;
    };
    PickerProxies makePickerProxies();
    static QModelIndex find(const QAbstractItemModel *model, const QString &path);
    static const Item *itemOf(const QModelIndex &proxyIndex);

    ContactsTreeModel *m_model = nullptr;
    std::vector<std::unique_ptr<Proxy>> m_proxies;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
    std::vector<std::unique_ptr<QTreeView>> m_views;
};

void tst_ContactsSortFilterModel::init()
{
    ContactsFixture::load(Base);
    m_model = ContactsFixture::freshModel();
    // The model is made first and told afterwards that contacts and organisations are complete.
    // The organisation slot is called by its name, so a renamed slot would still compile;
    // invokeMethod then returns false and the test stops here.
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    QVERIFY(QMetaObject::invokeMethod(m_model, "onAllOrgSyncComplete"));
    m_model->setSingleUsers({ 201, 208, 100 });
    QCOMPARE(ContactsTreeText::dump(m_model), BaseTree);
}

void tst_ContactsSortFilterModel::cleanup()
{
    // Taken down from the outside in: views and testers look at the proxies, and the proxies at
    // the model, so each goes before the thing it points to. The fixtures are reset last, when no
    // proxy of these lists is left to react.
    m_views.clear();
    m_testers.clear();
    m_proxies.clear();
    SearchFixture::reset();
    ContactsFixture::reset();
}

Proxy *tst_ContactsSortFilterModel::makeProxy(int mode, int fields)
{
    // The fields are set before the test can set a text, so the first search already runs with
    // them. The tester then checks the proxy's indexes, parents and signals as it changes and
    // reports a broken one as a failure of the running test. Both live until cleanup(), so a
    // caller may use the plain pointer for the rest of the test but must not delete it.
    m_proxies.push_back(std::make_unique<Proxy>(m_model, mode));
    Proxy *proxy = m_proxies.back().get();
    proxy->setFilterFieldType(fields);
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
            proxy, QAbstractItemModelTester::FailureReportingMode::QtTest));
    return proxy;
}

tst_ContactsSortFilterModel::PickerProxies tst_ContactsSortFilterModel::makePickerProxies()
{
    Proxy *tree = makeProxy(PickerTree);
    // The limit is followed by refreshUi() so that the chat rows are tested again with it and
    // marked in the tree before the other two proxies are built.
    tree->filterLatestChats(5);
    tree->refreshUi();
    Proxy *selected = makeProxy(Proxy::CheckedOnly);
    Proxy *search = makeProxy(PickerSearch, PickerSearchFields);
    search->setFilterString(QStringLiteral("a"));
    for (Proxy *proxy : { tree, selected, search }) {
        // QSortFilterProxyModel maps the children of a group only when someone asks for them. An
        // expanded view asks for them all, so later changes meet rows whose answers are already
        // worked out, as they would in a window.
        m_views.push_back(std::make_unique<QTreeView>());
        m_views.back()->setModel(proxy);
        m_views.back()->expandAll();
    }
    // The order follows the members of PickerProxies, and callers unpack it by position.
    return { tree, selected, search };
}

QModelIndex tst_ContactsSortFilterModel::find(const QAbstractItemModel *model, const QString &path)
{
    return ContactsTreeText::find(model, path);
}

const Item *tst_ContactsSortFilterModel::itemOf(const QModelIndex &proxyIndex)
{
    // Works for an index of a proxy that lies directly over the tree, since it maps only one step
    // down before it reads the item. An invalid index has no model and gives null.
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(proxyIndex.model());
    return proxy ? static_cast<const Item *>(proxy->mapToSource(proxyIndex).internalPointer())
                 : nullptr;
}

void tst_ContactsSortFilterModel::filterModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");

    // Fay is missing because she is no longer friendly, Left group and Gone class because me is no
    // longer a valid member, and the own row under Office because of ExcludeSelf. In North the own
    // row stays, force-disabled. The five recent chats pass over Fay too, so the fifth is Chess
    // group and not Cid.
    QTest::newRow("picker tree")
            << PickerTree << DefaultFields << QString()
            << "[recent[chat:Ann chat:\"Class One\" chat:Bobby chat:Cid chat:\"Chess group\"] "
               "groups[cluster:\"Chess group\" cluster:\"Class One\" cluster:\"Class Three\" "
               "cluster:\"My Two\"] friends[friend:Ann friend:Bobby friend:Cid friend:Dee] "
               "org:Office[oemp:Gus odept:Desk[oemp:Bobby]] school:North[staff:Eve staff:Me! "
               "dept:Maths[staff:Ann staff:Dan] dept:Music[staff:Dan]] school:South[staff:Fay]]";
    QTest::newRow("picker search")
            << PickerSearch << PickerSearchFields << "an"
            << "[friends[friend:Ann] school:North[dept:Maths[staff:Ann staff:Dan] "
               "dept:Music[staff:Dan]]]";
    // The search bits hold even while the text is empty, so no searched row passes. The next case
    // has the same empty text with staff shown but not searched: its friends are hidden and its
    // staff stay.
    QTest::newRow("search before any text")
            << PickerSearch << PickerSearchFields << QString() << "[]";
    QTest::newRow("searched friends and shown staff before any text")
            << (Proxy::ShowFriends | Proxy::SearchFriends | Proxy::ShowSchoolEmployees)
            << DefaultFields << QString()
            << "[school:North[staff:Eve staff:Me! dept:Maths[staff:Ann staff:Dan] "
               "dept:Music[staff:Dan]] school:South[staff:Fay]]";
    // KeepMainGroups holds the top rows up without contacts, and here Office with its department
    // as well, while the schools go because KeepSchoolGroups is not set.
    QTest::newRow("kept groups") << (Proxy::KeepMainGroups | Proxy::KeepNewFriendsGroup
                                     | Proxy::ShowFriends | Proxy::SearchFriends)
                                 << DefaultFields << QString()
                                 << "[new recent groups friends org:Office[odept:Desk]]";
    QTest::newRow("single users without me")
            << (Proxy::ShowSingleUsers | Proxy::ExcludeSelf) << DefaultFields << QString()
            << "[users[user:Ann user:Gus]]";
    // Me has a lesson role in four classes, but My Two carries memberStatus 1 and Gone class has
    // me as no longer valid. That leaves Class One with identity 3 and Class Three with identity
    // 4.
    QTest::newRow("lesson-role classes")
            << int(Proxy::ShowLessonRoleClasses) << DefaultFields << QString()
            << "[groups[cluster:\"Class One\" cluster:\"Class Three\"]]";
    // The digits may stand anywhere in the number: 40123 and 55123 both end in 123. The ordinary
    // class search takes only the first digits, so further down 401 finds 40123 and 40124, and 123
    // finds nothing.
    QTest::newRow("lesson-role classes by any digits")
            << (Proxy::ShowLessonRoleClasses | Proxy::SearchLessonRoleClasses)
            << int(Proxy::ClassID) << "123"
            << "[groups[cluster:\"Class One\" cluster:\"Class Three\"]]";
    // These chats pass by the mode bit, without filterLatestChats, which filterModes calls for the
    // picker tree alone. Class Three has a lesson role too but no session in the fixture, so there
    // is no chat row for it; My Two has one and is left out by its memberStatus.
    QTest::newRow("lesson-role recent chats")
            << int(Proxy::LessonRoleRecentChatsOnly) << DefaultFields << QString()
            << "[recent[chat:\"Class One\"]]";
    QTest::newRow("lesson-role recent chats, searched")
            << (Proxy::LessonRoleRecentChatsOnly | Proxy::SearchLessonRoleRecentChats)
            << int(Proxy::GroupName) << "ONE"
            << "[recent[chat:\"Class One\"]]";
    // The recent group stays although nothing in it matches, unlike the friends or the classes,
    // whose group goes with its last row when no Keep bit holds it.
    QTest::newRow("lesson-role recent chats, nothing found")
            << (Proxy::LessonRoleRecentChatsOnly | Proxy::SearchLessonRoleRecentChats)
            << int(Proxy::GroupName) << "xyz"
            << "[recent]";
    QTest::newRow("single users and lesson-role chats exclude each other")
            << (Proxy::ShowSingleUsers | Proxy::LessonRoleRecentChatsOnly) << DefaultFields
            << QString() << "[recent]";
    QTest::newRow("class members")
            << int(Proxy::ShowClassMembers) << DefaultFields << QString()
            << "[school:North[class:\"Class One\"[member:Danny member:Evie member:Me]]]";
    QTest::newRow("class members, searched")
            << (Proxy::ShowClassMembers | Proxy::SearchClassMembers) << int(Proxy::NickName) << "ev"
            << "[school:North[class:\"Class One\"[member:Evie]]]";
    // Nine characters let all three entries show. The tenth, in the next case, takes pubC away
    // while pubA and pubB stay.
    QTest::newRow("public course entries")
            << (Proxy::ShowPublicCourseItemA | Proxy::ShowPublicCourseItemB
                | Proxy::ShowPublicCourseItemC)
            << DefaultFields << "012345678"
            << "[public[pubA pubB pubC]]";
    QTest::newRow("public course entries, ten characters typed")
            << (Proxy::ShowPublicCourseItemA | Proxy::ShowPublicCourseItemB
                | Proxy::ShowPublicCourseItemC)
            << DefaultFields << "0123456789"
            << "[public[pubA pubB]]";
    QTest::newRow("lessons by course name")
            << (Proxy::ShowLessons | Proxy::SearchLessons) << int(Proxy::PublicCourseName) << "alg"
            << "[groups[lesson:Algebra]]";
    // Without its search bit a lesson stays hidden even though alg would match Algebra. Friends,
    // classes and staff are different: with the show bit alone they pass whatever the text is.
    QTest::newRow("lessons need both bits")
            << int(Proxy::ShowLessons) << int(Proxy::PublicCourseName) << "alg"
            << "[]";
    QTest::newRow("organisation members by name")
            << (Proxy::ShowOrgMembers | Proxy::SearchOrgMembers) << int(Proxy::OrgMemberName)
            << "gu"
            << "[org:Office[oemp:Gus]]";
    QTest::newRow("classes by the first digits of their number")
            << (Proxy::ShowGroups | Proxy::SearchGroups) << int(Proxy::ClassID) << "401"
            << "[groups[cluster:\"Class One\" cluster:\"My Two\"]]";
    QTest::newRow("classes not by digits from the middle")
            << (Proxy::ShowGroups | Proxy::SearchGroups) << int(Proxy::ClassID) << "123"
            << "[]";
    // Danny is the nickname user 205, called Dan elsewhere, has in Class One, so a hit shows that
    // the names from the class's own member list are searched.
    QTest::newRow("classes by a member's nickname")
            << (Proxy::ShowGroups | Proxy::SearchGroups) << int(Proxy::Include) << "danny"
            << "[groups[cluster:\"Class One\"]]";
    // Me is no longer a valid member of Left group, but its record says visible and IncludeVisible
    // lets such a group through. The next two cases take one condition away each: first the field
    // bit, then the visible mark, which Gone class does not have.
    QTest::newRow("a left group kept visible")
            << (Proxy::ShowGroups | Proxy::SearchGroups)
            << (Proxy::GroupName | Proxy::IncludeVisible) << "left"
            << "[groups[cluster:\"Left group\"]]";
    QTest::newRow("a left group without IncludeVisible")
            << (Proxy::ShowGroups | Proxy::SearchGroups) << int(Proxy::GroupName) << "left"
            << "[]";
    QTest::newRow("a left class not kept visible")
            << (Proxy::ShowGroups | Proxy::SearchGroups)
            << (Proxy::GroupName | Proxy::IncludeVisible) << "gone"
            << "[]";
    // The alias takes the place of the name: my t finds the class, and the next case shows that
    // class two does not, although the record still holds that name.
    QTest::newRow("an aliased class by its alias")
            << (Proxy::ShowGroups | Proxy::SearchGroups) << int(Proxy::GroupName) << "my t"
            << "[groups[cluster:\"My Two\"]]";
    QTest::newRow("an aliased class not by its own name")
            << (Proxy::ShowGroups | Proxy::SearchGroups) << int(Proxy::GroupName) << "class two"
            << "[]";
}

void tst_ContactsSortFilterModel::filterModes()
{
    QFETCH(int, mode);
    QFETCH(int, fields);
    QFETCH(QString, text);
    QFETCH(QString, rows);
    Proxy *proxy = makeProxy(mode, fields);
    // As the picker's tree does; its search popup shows no recent chats.
    if (QTest::currentDataTag() == QByteArray("picker tree"))
        proxy->filterLatestChats(5);
    // Setting the text resets the proxy and tests the rows again, so the limit set just above for
    // the picker tree takes effect here without a refreshUi().
    proxy->setFilterString(text);
    QCOMPARE(ContactsTreeText::dump(proxy), rows);
}

void tst_ContactsSortFilterModel::checkedOnly()
{
    Proxy *tree = makeProxy(PickerTree);
    Proxy *selected = makeProxy(Proxy::CheckedOnly);
    QCOMPARE(ContactsTreeText::dump(selected), QStringLiteral("[]"));

    // Dan is listed twice: the second row is a repeat and is not listed
    // again. Checking the friend Ann checks her staff row too; the two
    // rows carry different values and both show.
    int limit = -1;
    // check() goes by a row's value, which Dan's rows in Maths and Music share. setData() on the
    // model, used for Ann below, also checks the staff row of the same person although the values
    // differ: 301.1 for the friend and 201.98 for the staff row.
    tree->check(find(tree, QStringLiteral("school:North/dept:Maths/staff:Dan")), limit);
    QVERIFY(m_model->setData(find(m_model, QStringLiteral("friends/friend:Ann")), int(Qt::Checked),
                             Qt::CheckStateRole));
    QCOMPARE(dumpStates(selected),
             QStringLiteral(
                     "[friends[friend:Ann*] school:North[dept:Maths[staff:Ann* staff:Dan*]]]"));
    // Everything else is ignored: the latest-chat and search bits too.
    Proxy *searchingSelected = makeProxy(Proxy::CheckedOnly | PickerSearch);
    searchingSelected->setFilterString(QStringLiteral("zzz"));
    QCOMPARE(ContactsTreeText::dump(searchingSelected), ContactsTreeText::dump(selected));
}

void tst_ContactsSortFilterModel::checkedRowsInGroupsNeverChecked_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("rows");

    QTest::newRow("a row checked before it joins a group") << "appended"
                                                           << "[school:South[staff:Gus*]]";
    QTest::newRow("a department with a checked row moved to another school")
            << "moved"
            << "[school:South[dept:Music[staff:Dan*]]]";
    QTest::newRow("a row given a checked row's state") << "assigned"
                                                       << "[school:South[staff:Gus*]]";
    QTest::newRow("a row checked after every check was reset") << "reset"
                                                               << "[school:South[staff:Fay*]]";
}

void tst_ContactsSortFilterModel::checkedRowsInGroupsNeverChecked()
{
    QFETCH(QString, change);
    QFETCH(QString, rows);
    // The chosen list passes over the groups no row was ever checked in,
    // unless a group rule keeps a group below them: the class under North.
    Proxy *selected = makeProxy(Proxy::CheckedOnly);
    Proxy *classes = makeProxy(Proxy::CheckedOnly | Proxy::ShowClassMembers);
    QCOMPARE(ContactsTreeText::dump(selected), QStringLiteral("[]"));
    QCOMPARE(ContactsTreeText::dump(classes),
             QStringLiteral("[school:North[class:\"Class One\"]]"));

    // Raw items are taken so that a case can change the tree beneath the model without a signal.
    // Both proxies have worked out their answers by then, and a change made this way reaches them
    // only through the refresh at the end.
    const auto itemAt = [this](const char *path) {
        return static_cast<Item *>(find(m_model, QLatin1String(path)).internalPointer());
    };
    auto *south = itemAt("school:South");
    // The row is checked before it has a parent, so no group can have noted the check when it was
    // made. South has to learn of it when the row is appended or its state is assigned.
    const auto checkedGus = [] {
        auto *row = new Item(Item::SchoolEmployeeItem, ClusterID(208, 98));
        row->setName(QStringLiteral("Gus"));
        row->setCheckState(Qt::Checked);
        return row;
    };
    if (change == QLatin1String("appended")) {
        south->removeChild();
        south->appendChild(checkedGus());
    } else if (change == QLatin1String("moved")) {
        Item *music = itemAt("school:North/dept:Music");
        // setCheckState() on the item marks this one row. Dan's row in Maths stays unchecked,
        // unlike after setData(), and so nothing of North is expected in the list once Music has
        // moved to South.
        itemAt("school:North/dept:Music/staff:Dan")->setCheckState(Qt::Checked);
        south->removeChild();
        south->appendChild(music);
    } else if (change == QLatin1String("assigned")) {
        const std::unique_ptr<Item> gus(checkedGus());
        *itemAt("school:South/staff:Fay") = *gus;
    } else if (change == QLatin1String("reset")) {
        const auto check = [this](const char *path) {
            QVERIFY(m_model->setData(find(m_model, QLatin1String(path)), int(Qt::Checked),
                                     Qt::CheckStateRole));
        };
        // Both rows of Dan are checked here and cleared again by the reset, and only then is Fay
        // checked. North must drop out of the list, and South, in which no row was checked before,
        // must come in.
        check("school:North/dept:Music/staff:Dan");
        QCOMPARE(ContactsTreeText::dump(selected),
                 QStringLiteral("[school:North[dept:Maths[staff:Dan*] dept:Music[staff:Dan*]]]"));
        m_model->resetCheckState();
        check("school:South/staff:Fay");
    }
    // setData() with RefreshRole on the invalid index makes the tree announce a reset of itself,
    // after which the proxies test the rows again. Changes made on raw items need this, as no
    // other signal tells of them.
    m_model->setData(QModelIndex(), 0, ContactsTreeModel::RefreshRole);
    QCOMPARE(dumpStates(selected), rows);
}

void tst_ContactsSortFilterModel::schoolFilter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<std::vector<quint64>>("schools");
    QTest::addColumn<QString>("rows");

    // StaffOnly has no search bit, so the text an that schoolFilter sets is ignored, and an empty
    // list of schools means no limit. The third case does search: Fay does not match, and South
    // stays as an empty row because of KeepSchoolGroups.
    QTest::newRow("every school")
            << StaffOnly << std::vector<quint64>()
            << "[school:North[staff:Eve staff:Me! dept:Maths[staff:Ann staff:Dan] "
               "dept:Music[staff:Dan]] school:South[staff:Fay]]";
    QTest::newRow("one school") << StaffOnly << std::vector<quint64> { 510 }
                                << "[school:South[staff:Fay]]";
    // The school row goes even though Ann and Dan would pass.
    QTest::newRow("one school, a search that finds staff of the other")
            << (StaffOnly | Proxy::SearchSchoolEmployees) << std::vector<quint64> { 510 }
            << "[school:South]";
    // KeepSchoolGroups holds up North and its departments with no staff shown. In the last case
    // South stands without that bit, because Fay passes below it.
    QTest::newRow("school rows kept without staff")
            << int(Proxy::KeepSchoolGroups) << std::vector<quint64> { 500 }
            << "[school:North[dept:Maths dept:Music]]";
    QTest::newRow("staff of a school without its rows kept")
            << int(Proxy::ShowSchoolEmployees) << std::vector<quint64> { 510 }
            << "[school:South[staff:Fay]]";
}

void tst_ContactsSortFilterModel::schoolFilter()
{
    QFETCH(int, mode);
    QFETCH(std::vector<quint64>, schools);
    QFETCH(QString, rows);
    Proxy *proxy = makeProxy(mode, Proxy::EmployeeName);
    // This proxy gets the text first and the schools last, the fresh one the other way round. The
    // order must not matter to the rows shown once refreshUi() has run.
    proxy->setFilterString(QStringLiteral("an"));
    proxy->setFilterSchool(schools);
    // A fresh proxy with the same filter agrees with the one re-tested in
    // place.
    Proxy *fresh = makeProxy(mode, Proxy::EmployeeName);
    fresh->setFilterSchool(schools);
    fresh->setFilterString(QStringLiteral("an"));
    QCOMPARE(ContactsTreeText::dump(fresh), rows);
    // In place, the school rows were tested again but the staff rows under
    // a school that stays keep their earlier answers until they are tested
    // for another reason.
    proxy->refreshUi();
    QCOMPARE(ContactsTreeText::dump(proxy), rows);

    // Clearing leaves an empty list, which again means every school. After a refresh the proxy
    // must agree with one that never had a school filter.
    fresh->clearFilterSchool();
    QVERIFY(fresh->schoolFilter().empty());
    fresh->refreshUi();
    Proxy *unfiltered = makeProxy(mode, Proxy::EmployeeName);
    unfiltered->setFilterString(QStringLiteral("an"));
    QCOMPARE(ContactsTreeText::dump(fresh), ContactsTreeText::dump(unfiltered));
}

void tst_ContactsSortFilterModel::setFilterSchoolTestsSchoolRows()
{
    Proxy *proxy = makeProxy(StaffOnly);
    Proxy *other = makeProxy(PickerTree);
    // The spy sits on the source model and not on the proxy: a new school filter is passed on by
    // announcing North and South as changed, which makes the proxies over the tree test those two
    // rows again.
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    proxy->setFilterSchool({ 510 });
    // Each top-level school row alone, with the role list {0}.
    QCOMPARE(changed.count(), 2);
    for (const QList<QVariant> &arguments : qAsConst(changed)) {
        const QModelIndex school = arguments.at(0).toModelIndex();
        QCOMPARE(school, arguments.at(1).toModelIndex());
        QVERIFY(!school.parent().isValid());
        QCOMPARE(school.data(ContactsTreeModel::ItemTypeRole).toInt(), int(Item::SchoolZoom));
        QCOMPARE(arguments.at(2).value<QVector<int>>(), QVector<int> { 0 });
    }
    QCOMPARE(ContactsTreeText::dump(proxy), QStringLiteral("[school:South[staff:Fay]]"));
    // The other proxy has no school filter: it tested the rows again and
    // kept them.
    QVERIFY(find(other, QStringLiteral("school:North/dept:Maths/staff:Dan")).isValid());
}

void tst_ContactsSortFilterModel::telephone_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("matchText");
    QTest::addColumn<int>("position");

    const int telephone = Proxy::Telephone;
    // Ann's 86-13912345678 is matched as +86 13912345678 from the first digit after the code, so
    // 13912 finds her and 86 finds nobody. The position is -1 for a home number and for a bare
    // one. For Bobby's +1 2025550143 it is 3, the index at which 2025 begins after the plus, the 1
    // and the blank.
    QTest::newRow("home number by its first digits") << telephone << "13912"
                                                     << "[friends[friend:Ann]]"
                                                     << "+86 13912345678" << -1;
    QTest::newRow("foreign number by the first digits after the code") << telephone << "2025"
                                                                       << "[friends[friend:Bobby]]"
                                                                       << "+1 2025550143" << 3;
    QTest::newRow("bare number") << telephone << "1365"
                                 << "[friends[friend:Dee]]"
                                 << "13655554444" << -1;
    QTest::newRow("not by the country code") << telephone << "86"
                                             << "[]" << QString() << 0;
    QTest::newRow("not by digits from the middle") << telephone << "5555"
                                                   << "[]" << QString() << 0;
    // Cid's number starts with 137, but his record blocks it for telephone searches. The block
    // covers the number only: in the next case ci finds the same friend by name.
    QTest::newRow("a hidden number is not found") << telephone << "137"
                                                  << "[]" << QString() << 0;
    QTest::newRow("a hidden number's owner by name") << (Proxy::NickName | telephone) << "ci"
                                                     << "[friends[friend:Cid]]"
                                                     << "Cid" << 0;
}

void tst_ContactsSortFilterModel::telephone()
{
    QFETCH(int, fields);
    QFETCH(QString, text);
    QFETCH(QString, rows);
    QFETCH(QString, matchText);
    QFETCH(int, position);
    Proxy *proxy = makeProxy(Proxy::ShowFriends | Proxy::SearchFriends, fields);
    proxy->setFilterString(text);
    QCOMPARE(ContactsTreeText::dump(proxy), rows);
    // Cases without a row have no match to read and end here. In the others one group with one
    // friend is shown, so the hit is the first row of the first group.
    if (matchText.isEmpty())
        return;
    const QModelIndex row = proxy->index(0, 0, proxy->index(0, 0));
    QCOMPARE(row.data(Proxy::MatchTextRole).toString(), matchText);
    QCOMPARE(row.data(Proxy::MatchPositionRole).toInt(), position);
    // With both bits set, as in the case for ci, it is the name that finds the row, so the name is
    // the field expected in the record of the match.
    const int field = (fields & Proxy::NickName) ? Proxy::NickName : Proxy::Telephone;
    QCOMPARE(row.data(Proxy::MatchFieldRole).toInt(), field);
    // The number's own match carries no position string of a record.
    QCOMPARE(row.data(Proxy::MatchPositionStringRole).toString().isEmpty(),
             field == Proxy::Telephone);
}

void tst_ContactsSortFilterModel::matches_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("matchText");
    QTest::addColumn<QString>("positions");

    const int friends = Proxy::ShowFriends | Proxy::SearchFriends;
    const int groups = Proxy::ShowGroups | Proxy::SearchGroups;
    // Two kinds of position are recorded. The string holds start and end of the hit, the end not
    // included: nn in Ann is 1,3; and one in Class One is 6,9;. Rows that have this string report
    // 0 as the number. Rows without it, such as a class found by a member, mostly carry the real
    // index there: vi in Evie gives 1.
    QTest::newRow("friend by nickname")
            << friends << int(Proxy::NickName) << "nn"
            << "friends/friend:Ann" << int(Proxy::NickName) << 0 << "Ann"
            << "1,3;";
    QTest::newRow("friend by alias")
            << friends << int(Proxy::NickName) << "bob"
            << "friends/friend:Bobby" << int(Proxy::NickName) << 0 << "Bobby"
            << "0,3;";
    QTest::newRow("friend by telephone record") << friends << int(Proxy::Telephone) << "139"
                                                << "friends/friend:Ann" << int(Proxy::Telephone)
                                                << -1 << "+86 13912345678" << QString();
    QTest::newRow("class by name")
            << groups << int(Proxy::GroupName) << "one"
            << "groups/cluster:Class One" << int(Proxy::GroupName) << 0 << "Class One"
            << "6,9;";
    // Text and positions come from different names: 3,6; is where two stands in the alias My Two,
    // while the match text is Class Two, in which the same hit would be 6,9;.
    QTest::newRow("aliased class: its name is cached, the alias positions")
            << groups << int(Proxy::GroupName) << "two"
            << "groups/cluster:My Two" << int(Proxy::GroupName) << 0 << "Class Two"
            << "3,6;";
    QTest::newRow("class by number")
            << groups << int(Proxy::ClassID) << "4012"
            << "groups/cluster:Class One" << int(Proxy::ClassID) << 0 << "40123" << QString();
    QTest::newRow("lesson-role class by digits inside")
            << (Proxy::ShowLessonRoleClasses | Proxy::SearchLessonRoleClasses)
            << int(Proxy::ClassID) << "23"
            << "groups/cluster:Class Three" << int(Proxy::ClassID) << 3 << "55123" << QString();
    QTest::newRow("class by a member")
            << groups << int(Proxy::Include) << "vi"
            << "groups/cluster:Class One" << int(Proxy::Include) << 1 << "Evie" << QString();
    // Me, a member of the group, has an e as well, but the match recorded is that of the group's
    // own name: the e in Chess at 2,3;.
    QTest::newRow("class name wins over the member")
            << groups << (Proxy::GroupName | Proxy::Include) << "e"
            << "groups/cluster:Chess group" << int(Proxy::GroupName) << 0 << "Chess group"
            << "2,3;";
    // The search runs on EmployeeName, yet the match is reported under NickName. Code that
    // compares MatchFieldRole with the field it asked for has to allow for that.
    QTest::newRow("staff") << (StaffOnly | Proxy::SearchSchoolEmployees) << int(Proxy::EmployeeName)
                           << "da"
                           << "school:North/dept:Music/staff:Dan" << int(Proxy::NickName) << 0
                           << "Dan"
                           << "0,2;";
    QTest::newRow("organisation member")
            << (Proxy::ShowOrgMembers | Proxy::SearchOrgMembers) << int(Proxy::OrgMemberName)
            << "us"
            << "org:Office/oemp:Gus" << int(Proxy::OrgMemberName) << 1 << "Gus" << QString();
    QTest::newRow("lesson") << (Proxy::ShowLessons | Proxy::SearchLessons)
                            << int(Proxy::PublicCourseName) << "BRA"
                            << "groups/lesson:Algebra" << int(Proxy::PublicCourseName) << 4
                            << "Algebra" << QString();
    QTest::newRow("class member") << (Proxy::ShowClassMembers | Proxy::SearchClassMembers)
                                  << int(Proxy::NickName) << "nny"
                                  << "school:North/class:Class One/member:Danny"
                                  << int(Proxy::NickName) << 2 << "Danny" << QString();
}

void tst_ContactsSortFilterModel::matches()
{
    QFETCH(int, mode);
    QFETCH(int, fields);
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(int, field);
    QFETCH(int, position);
    QFETCH(QString, matchText);
    QFETCH(QString, positions);
    Proxy *proxy = makeProxy(mode, fields);
    proxy->setFilterString(text);
    const QModelIndex row = find(proxy, path);
    QVERIFY2(row.isValid(), qPrintable(ContactsTreeText::dump(proxy)));
    QCOMPARE(row.data(Proxy::FilterStringRole).toString(), text);
    QCOMPARE(row.data(Proxy::MatchFieldRole).toInt(), field);
    QCOMPARE(row.data(Proxy::MatchPositionRole).toInt(), position);
    QCOMPARE(row.data(Proxy::MatchTextRole).toString(), matchText);
    QCOMPARE(row.data(Proxy::MatchPositionStringRole).toString(), positions);
    // Group rows hold no match.
    QVERIFY(!row.parent().data(Proxy::MatchTextRole).isValid());
    QVERIFY(!row.parent().data(Proxy::MatchFieldRole).isValid());
}

void tst_ContactsSortFilterModel::courseMembers()
{
    Proxy *proxy
            = makeProxy(Proxy::ShowSingleUsers | Proxy::SearchSingleUsers, Proxy::CourseMemberName);
    // The proxy is given to the model, and then the course id to the model alone; that
    // courseIdFilter() returns 40123 shows that the model hands it on. Of the three users, 205 and
    // 206 are members of Class One and 201 is not.
    m_model->setSortFilterModel(proxy);
    m_model->setCustomCourseId(40123);
    m_model->setSingleUsers({ 205, 206, 201 });
    QCOMPARE(proxy->courseIdFilter(), quint64(40123));
    proxy->setFilterString(QStringLiteral("evi"));
    // User 206 is Eve in her own record and Evie in Class One. With the course set, the row is
    // shown and found under the name from the class.
    QCOMPARE(ContactsTreeText::dump(proxy), QStringLiteral("[users[user:Evie]]"));
    const QModelIndex evie = find(proxy, QStringLiteral("users/user:Evie"));
    QCOMPARE(evie.data(Proxy::MatchPositionStringRole).toString(), QStringLiteral("0,3;"));
    // Only the members of that course among the users were asked for.
    QVERIFY(SearchDataBaseProcess::getInstance()->calls().contains(
            QStringLiteral("searchClusterMemberInfo(\"evi\", 40123, 3 users)")));
    // Me is a member of the course but not in the group.
    proxy->setFilterString(QStringLiteral("me"));
    QCOMPARE(ContactsTreeText::dump(proxy), QStringLiteral("[]"));
    // The model was given a plain pointer to this proxy, which cleanup() destroys. The link is cut
    // first so that the model is not left with a pointer to a dead proxy.
    m_model->setSortFilterModel(nullptr);
}

void tst_ContactsSortFilterModel::latestChatsSharedBetweenProxies()
{
    Proxy *first = makeProxy(PickerTree);
    first->filterLatestChats(5);
    first->refreshUi();
    QCOMPARE(ContactsTreeText::dump(first, find(first, QStringLiteral("recent"))),
             QStringLiteral(
                     "[chat:Ann chat:\"Class One\" chat:Bobby chat:Cid chat:\"Chess group\"]"));
    // The marks sit on the rows of the tree, as @ shows; Fay, Dee and My Two have none. section()
    // cuts the dump off before the groups, so the expected text ends after the recent rows with
    // the outer bracket still open.
    QCOMPARE(dumpStates(m_model).section(QStringLiteral(" groups"), 0, 0),
             QStringLiteral(
                     "[new recent[chat:Ann@ chat:\"Class One\"@ chat:Bobby@ chat:Fay chat:Cid@ "
                     "chat:\"Chess group\"@ chat:Dee chat:\"My Two\"]"));
    // The second proxy shows no classes and would have chosen Dee, but the
    // marks are shared: only the marked rows that meet its own rules pass.
    Proxy *second = makeProxy(Proxy::ShowFriends);
    second->filterLatestChats(5);
    second->refreshUi();
    QCOMPARE(ContactsTreeText::dump(second, find(second, QStringLiteral("recent"))),
             QStringLiteral("[chat:Ann chat:Bobby chat:Cid chat:\"Chess group\"]"));

    // Once the picker clears the marks, the next pass chooses again.
    m_model->resetLatestChats();
    // The new choice passes over Class One, which this proxy does not show, and Fay, who is no
    // longer friendly, and goes on to Dee, which makes five again.
    second->refreshUi();
    QCOMPARE(ContactsTreeText::dump(second, find(second, QStringLiteral("recent"))),
             QStringLiteral("[chat:Ann chat:Bobby chat:Cid chat:\"Chess group\" chat:Dee]"));
}

void tst_ContactsSortFilterModel::latestChatsWithoutLimit()
{
    Proxy *proxy = makeProxy(PickerTree);
    proxy->filterLatestChats(-1);
    proxy->refreshUi();
    QCOMPARE(ContactsTreeText::dump(proxy, find(proxy, QStringLiteral("recent"))),
             QStringLiteral("[chat:Ann chat:\"Class One\" chat:Bobby chat:Cid chat:\"Chess group\" "
                            "chat:Dee chat:\"My Two\"]"));
    // Without filterLatestChats no recent chat passes.
    Proxy *none = makeProxy(PickerTree);
    QVERIFY(!find(none, QStringLiteral("recent")).isValid());
}

void tst_ContactsSortFilterModel::setFilterStringIsOneReset()
{
    Proxy *proxy = makeProxy(PickerSearch, PickerSearchFields);
    proxy->setFilterString(QStringLiteral("a"));
    // The view keeps the proxy's rows in use, so a filter that took rows out and put others in one
    // by one would show in the two row spies. The first text is set before the spies and
    // clearCalls(), so it counts in none of them.
    QTreeView view;
    view.setModel(proxy);
    view.expandAll();
    QSignalSpy resets(proxy, &QAbstractItemModel::modelReset);
    QSignalSpy removals(proxy, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy insertions(proxy, &QAbstractItemModel::rowsAboutToBeInserted);
    SearchDataBaseProcess::getInstance()->clearCalls();

    proxy->setFilterString(QStringLiteral("an"));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(removals.count(), 0);
    QCOMPARE(insertions.count(), 0);
    QCOMPARE(proxy->filterRegExp().pattern(), QStringLiteral("an"));
    QCOMPARE(ContactsTreeText::dump(proxy),
             QStringLiteral("[friends[friend:Ann] school:North[dept:Maths[staff:Ann staff:Dan] "
                            "dept:Music[staff:Dan]]]"));

    // The same text again searches again and records the matches anew.
    proxy->setFilterString(QStringLiteral("an"));
    QCOMPARE(resets.count(), 2);
    // Both calls made since clearCalls() must reach the database, so each query is logged twice.
    // Returning early for an unchanged text would leave the count at one.
    const QStringList calls = SearchDataBaseProcess::getInstance()->calls();
    QCOMPARE(calls.count(QStringLiteral("getFriendCount(\"an\")")), 2);
    QCOMPARE(calls.count(QStringLiteral("searchEmployeeInfo(\"an\")")), 2);
    QCOMPARE(find(proxy, QStringLiteral("friends/friend:Ann")).data(Proxy::MatchTextRole),
             QVariant(QStringLiteral("Ann")));
}

void tst_ContactsSortFilterModel::textTypedAndCleared()
{
    // What the proxy knew with no text (no searched row can pass, so their
    // groups were never walked) must not stand once there is text.
    Proxy *proxy = makeProxy(PickerSearch, PickerSearchFields);
    QTreeView view;
    view.setModel(proxy);
    view.expandAll();
    QCOMPARE(ContactsTreeText::dump(proxy), QStringLiteral("[]"));
    const QString found = QStringLiteral("[friends[friend:Ann] school:North[dept:Maths[staff:Ann "
                                         "staff:Dan] dept:Music[staff:Dan]]]");
    proxy->setFilterString(QStringLiteral("an"));
    QCOMPARE(ContactsTreeText::dump(proxy), found);
    proxy->setFilterString(QString());
    QCOMPARE(ContactsTreeText::dump(proxy), QStringLiteral("[]"));
    proxy->setFilterString(QStringLiteral("an"));
    QCOMPARE(ContactsTreeText::dump(proxy), found);
}

void tst_ContactsSortFilterModel::matchesSurviveTreeChanges()
{
    Proxy *proxy = makeProxy(PickerSearch, PickerSearchFields);
    proxy->setFilterString(QStringLiteral("an"));
    const auto matchOf = [proxy](const char *path) {
        return find(proxy, QLatin1String(path)).data(Proxy::MatchPositionStringRole).toString();
    };
    QCOMPARE(matchOf("friends/friend:Ann"), QStringLiteral("0,2;"));

    // A whole-tree reset tests every row again: the highlights come back.
    m_model->setData(QModelIndex(), 0, ContactsTreeModel::RefreshRole);
    QCOMPARE(matchOf("friends/friend:Ann"), QStringLiteral("0,2;"));
    QCOMPARE(matchOf("school:North/dept:Music/staff:Dan"), QStringLiteral("1,3;"));

    // A changed row and a row added elsewhere are tested alone; the other
    // rows keep theirs.
    m_model->setData(find(m_model, QStringLiteral("friends/friend:Ann")), int(Qt::Checked),
                     Qt::CheckStateRole);
    // Eve does not match an; she is added beside Dan so that the insertion touches his own
    // department. His highlight there must come through, 1,3; for the last two letters of his
    // name.
    ContactsFixture::appendRow(m_model, find(m_model, QStringLiteral("school:North/dept:Music")),
                               Item::SchoolEmployeeItem, ClusterID(206, 98), QStringLiteral("Eve"));
    QCOMPARE(matchOf("friends/friend:Ann"), QStringLiteral("0,2;"));
    QCOMPARE(matchOf("school:North/dept:Music/staff:Dan"), QStringLiteral("1,3;"));
    QCOMPARE(matchOf("school:North/dept:Maths/staff:Ann"), QStringLiteral("0,2;"));
}

void tst_ContactsSortFilterModel::removedRowsLoseTheirMatches()
{
    // Staff pass here without a search; friends must match.
    Proxy *proxy
            = makeProxy(Proxy::ShowFriends | Proxy::SearchFriends | StaffOnly, Proxy::NickName);
    // Dee is the only friend that matches. Staff pass without being searched, as their search bit
    // is not set, and therefore have no match of their own to show.
    proxy->setFilterString(QStringLiteral("dee"));
    const QModelIndex friends = find(m_model, QStringLiteral("friends"));
    // removeLastRow() takes rows from the end, so Fay goes first to make Dee the last friend. Once
    // Dee is gone too, no friend matches and the whole group leaves the proxy.
    ContactsFixture::removeLastRow(m_model, friends); // Fay
    QCOMPARE(find(proxy, QStringLiteral("friends/friend:Dee")).data(Proxy::MatchTextRole),
             QVariant(QStringLiteral("Dee")));

    const void *removed = find(m_model, QStringLiteral("friends/friend:Dee")).internalPointer();
    ContactsFixture::removeLastRow(m_model, friends);
    QVERIFY(!find(proxy, QStringLiteral("friends")).isValid());
    // A row made right after usually takes the freed item's place; it must
    // not answer with the removed row's match.
    const QModelIndex added = ContactsFixture::appendRow(
            m_model, find(m_model, QStringLiteral("school:South")), Item::SchoolEmployeeItem,
            ClusterID(204, 98), QStringLiteral("Dee"));
    // The test cannot decide whether the allocator hands out the same address again, so another
    // address is only noted. The checks below hold in both cases, but only a reused address tries
    // the one that matters here.
    if (added.internalPointer() != removed)
        qInfo("the new row has another address than the removed one");
    const QModelIndex dee = find(proxy, QStringLiteral("school:South/staff:Dee"));
    QVERIFY(dee.isValid());
    QVERIFY(!dee.data(Proxy::MatchTextRole).isValid());
    QVERIFY(!dee.data(Proxy::MatchPositionStringRole).isValid());
}

void tst_ContactsSortFilterModel::liveChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a person checked") << "check";
    QTest::newRow("the tree reset") << "reset";
    QTest::newRow("the single users replaced") << "singleUsers";
    QTest::newRow("a staff row added") << "append";
    QTest::newRow("the last staff row of a department removed") << "remove";
    QTest::newRow("the only staff row of a school removed") << "removeOnly";
    QTest::newRow("a school filter set") << "schools";
    QTest::newRow("the tree repainted") << "repaint";
    // Live updates from the engines, announced by the tree as it does.
    QTest::newRow("a new message in an older chat") << "message";
    QTest::newRow("a class renamed") << "renamed";
    QTest::newRow("a friend added") << "friend";
    // Rows changed without a word, then a repaint: what was worked out for
    // the old rows must not answer for the new ones.
    QTest::newRow("rows replaced, then a repaint") << "replaced";
}

void tst_ContactsSortFilterModel::liveChanges()
{
    QFETCH(QString, change);
    // The three proxies of a picker, with views on them as a picker has.
    const auto [tree, selected, search] = makePickerProxies();
    // check() takes this by reference and counts it down for the row it checks. From -1 it moves
    // away from 0, so the check is never cut short.
    int limit = -1;
    tree->check(find(tree, QStringLiteral("school:North/dept:Maths/staff:Dan")), limit);

    if (change == QLatin1String("check")) {
        m_model->setData(find(m_model, QStringLiteral("friends/friend:Bobby")), int(Qt::Checked),
                         Qt::CheckStateRole);
    } else if (change == QLatin1String("reset")) {
        m_model->setData(QModelIndex(), 0, ContactsTreeModel::RefreshRole);
    } else if (change == QLatin1String("singleUsers")) {
        m_model->setSingleUsers({ 206 });
    } else if (change == QLatin1String("append")) {
        ContactsFixture::appendRow(m_model, find(m_model, QStringLiteral("school:South")),
                                   Item::SchoolEmployeeItem, ClusterID(201, 98),
                                   QStringLiteral("Ann"));
    } else if (change == QLatin1String("remove")) {
        ContactsFixture::removeLastRow(m_model,
                                       find(m_model, QStringLiteral("school:North/dept:Maths")));
    } else if (change == QLatin1String("removeOnly")) {
        ContactsFixture::removeLastRow(m_model, find(m_model, QStringLiteral("school:South")));
    } else if (change == QLatin1String("schools")) {
        tree->setFilterSchool({ 510 });
        search->setFilterSchool({ 510 });
    } else if (change == QLatin1String("repaint")) {
        limit = -1;
        tree->check(find(tree, QStringLiteral("friends/friend:Cid")), limit);
    } else if (change == QLatin1String("message")) {
        // The new times 100 and 95 lie above Ann's 90, so the chats of Dee and My Two, the two
        // oldest in the fixture, now belong at the top of the recent ones.
        emit OrvEngine::ChatEngine::instance()->updateSessions(
                ContactsTreeText::sessions(QStringLiteral("304.1@100 40124.0@95")));
    } else if (change == QLatin1String("renamed")) {
        OrvEngine::ContactsEngine::instance()
                ->clusterInfoById(ClusterID(55123, 0))
                ->setName(QStringLiteral("Grade Three"));
        emit OrvEngine::ContactsEngine::instance()->updateClusterInfo({ ClusterID(55123, 0) });
    } else if (change == QLatin1String("friend")) {
        ContactsFixture::add(R"({"users": [{"uid": 209, "nickname": "Hal"}],
                                 "friends": [{"cluster": 306, "uid": 209}]})");
        emit OrvEngine::ContactsEngine::instance()->signalAddCluster({ ClusterID(306, 1) });
    } else if (change == QLatin1String("replaced")) {
        auto *school = static_cast<Item *>(
                find(m_model, QStringLiteral("school:South")).internalPointer());
        // South loses Fay, and Maths loses a row and gets a new one for user 207, made with Maths
        // as its parent. No signal tells of rows removed or added; the proxies hear only of the
        // refresh and may still hold answers for items that are gone.
        school->removeChild();
        auto *mathsItem = static_cast<Item *>(
                find(m_model, QStringLiteral("school:North/dept:Maths")).internalPointer());
        mathsItem->removeChild();
        new Item(Item::SchoolEmployeeItem, ClusterID(207, 98), mathsItem);
        m_model->setData(QModelIndex(), 0, ContactsTreeModel::RefreshRole);
    }

    // Each proxy, changed in place, shows what a proxy built afresh over
    // the changed tree shows. A search shows what its records found until
    // the next keystroke: a new friend waits for it.
    std::vector<Proxy *> compared { tree, selected, search };
    if (change == QLatin1String("friend")) {
        compared.pop_back();
        QVERIFY(find(tree, QStringLiteral("friends/friend:Hal")).isValid());
    }
    for (Proxy *proxy : compared) {
        // The reference takes mode, fields, schools and text from the proxy it is compared with,
        // and the limit of five chats is set by hand for the tree. It lies over the same model, so
        // check marks and latest-chat marks are common to both, and only the filtering can differ.
        auto fresh = std::make_unique<Proxy>(m_model, proxy->filterMode());
        fresh->setFilterFieldType(proxy->filterFieldType());
        fresh->setFilterSchool(proxy->schoolFilter());
        if (proxy == tree)
            fresh->filterLatestChats(5);
        fresh->setFilterString(proxy->filterString());
        QCOMPARE(dumpStates(proxy), dumpStates(fresh.get()));
    }
}

void tst_ContactsSortFilterModel::answersKeptThroughEngineChanges_data()
{
    // What the engine holds anew, in the fixture's JSON (may be empty), and
    // the change it then announces: "add", "delete" or "update" of clusters
    // ("id.type" each).
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("clusters");
    // Aaron sorts before Ann, so the row changes its place as well as its name. Answers that were
    // kept have to follow the item and not the row number.
    QTest::newRow("a friend renamed, moved to the top")
            << QByteArray(R"({"users": [{"uid": 204, "nickname": "Aaron"}]})") << "update"
            << "304.1";
    // Two changes arrive under one signal: the new name, which moves the row, and the friendly
    // flag, which takes it out of the friends the picker shows.
    QTest::newRow("a friend renamed and no longer friendly")
            << QByteArray(R"({"users": [{"uid": 203, "nickname": "Zed"}],
                              "friends": [{"cluster": 303, "uid": 203, "friendly": false}]})")
            << "update"
            << "303.1";
    QTest::newRow("two clusters renamed at once")
            << QByteArray(R"({"users": [{"uid": 201, "nickname": "Zara"}],
                              "clusters": [{"id": 61, "type": 2, "name": "Art group",
                                            "members": [100, 202]}]})")
            << "update"
            << "301.1 61.2";
    QTest::newRow("a group added")
            << QByteArray(R"({"clusters": [{"id": 64, "type": 2, "name": "Added group",
                                            "members": [100, 206]}]})")
            << "add"
            << "64.2";
    // Class Four has a school and a courseType like Class One, so it brings a class group into
    // North beside its row under groups. It has no session and therefore no chat row.
    QTest::newRow("a class added with its class group")
            << QByteArray(R"({"clusters": [{"id": 40125, "type": 0, "name": "Class Four",
                "schoolId": 500, "courseType": 7,
                "members": [{"uid": 100, "lessonIdentity": 3}, 206, 201]}]})")
            << "add"
            << "40125.0";
    QTest::newRow("a friend added") << QByteArray(R"({"users": [{"uid": 209, "nickname": "Abe"}],
                              "friends": [{"cluster": 306, "uid": 209}]})")
                                    << "add"
                                    << "306.1";
    // This removal touches three places with one signal: the chat of Class One, its row under
    // groups, and its class group in North with three members.
    QTest::newRow("a class removed with its chat and class group") << QByteArray() << "delete"
                                                                   << "40123.0";
    QTest::newRow("a friend removed with its chat") << QByteArray() << "delete"
                                                    << "302.1";
}

void tst_ContactsSortFilterModel::answersKeptThroughEngineChanges()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, signal);
    QFETCH(QString, clusters);
    // A picker's three proxies with views, answers worked out for every
    // row, and one of each kind of row checked.
    const auto [tree, selected, search] = makePickerProxies();
    int limit = -1;
    tree->check(find(tree, QStringLiteral("school:North/dept:Maths/staff:Dan")), limit);
    tree->check(find(tree, QStringLiteral("friends/friend:Dee")), limit);

    QSignalSpy resets(m_model, &QAbstractItemModel::modelReset);
    announceClusters(data, signal, clusters);
    QCOMPARE(resets.count(), 1);

    // The answers kept for the rows the change did not touch, with those
    // of the rows it did worked out again, are the answers of every row
    // worked out again: the same proxy filtered afresh (a search keeps its
    // records until the next keystroke), and a proxy made afresh.
    for (Proxy *proxy : { tree, selected, search }) {
        // Rows and matches are read before refreshUi(), which works every answer out again and
        // would hide a stale one. The search proxy is left after that comparison, because a new
        // one would search the engine's present records while this one still holds what its last
        // text found.
        const QString kept = dumpStates(proxy);
        const QStringList matches = matchesOf(proxy);
        proxy->refreshUi();
        QCOMPARE(kept, dumpStates(proxy));
        QCOMPARE(matches, matchesOf(proxy));
        if (proxy == search)
            continue;
        auto fresh = std::make_unique<Proxy>(m_model, proxy->filterMode());
        fresh->setFilterFieldType(proxy->filterFieldType());
        if (proxy == tree)
            fresh->filterLatestChats(5);
        QCOMPARE(kept, dumpStates(fresh.get()));
    }
}

void tst_ContactsSortFilterModel::countsKeptThroughEngineChanges_data()
{
    answersKeptThroughEngineChanges_data();
}

void tst_ContactsSortFilterModel::countsKeptThroughEngineChanges()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, signal);
    QFETCH(QString, clusters);
    // The picker counts its rows after every change; the counts of the
    // groups a change did not touch are kept through its reset.
    Proxy *tree = makeProxy(PickerTree);
    tree->filterLatestChats(5);
    tree->refreshUi();
    QTreeView view;
    view.setModel(tree);
    view.expandAll();
    int limit = -1;
    tree->check(find(tree, QStringLiteral("school:North/dept:Maths/staff:Dan")), limit);
    tree->check(find(tree, QStringLiteral("friends/friend:Dee")), limit);
    // Writes checked/unchecked for the whole proxy and for four of its groups in a fixed order, so
    // one comparison of texts covers them all. The two counters start at 0 for each group, because
    // the walks add to the number they are given.
    const auto counts = [](Proxy *proxy) {
        QStringList text;
        for (const QModelIndex &group :
             { QModelIndex(), find(proxy, QStringLiteral("friends")),
               find(proxy, QStringLiteral("groups")), find(proxy, QStringLiteral("school:North")),
               find(proxy, QStringLiteral("recent")) }) {
            int checked = 0;
            int unchecked = 0;
            proxy->enumCheckedCount(group, checked);
            proxy->enumUnCheckedCount(group, unchecked);
            text << QStringLiteral("%1/%2").arg(checked).arg(unchecked);
        }
        return text.join(QLatin1Char(' '));
    };
    // Counting before the change gives the proxy counts it may keep, so the comparison with a new
    // proxy afterwards can catch one that should have been dropped. An update need not change any
    // number, so the last check leaves updates out.
    const QString before = counts(tree);

    announceClusters(data, signal, clusters);
    auto fresh = std::make_unique<Proxy>(m_model, tree->filterMode());
    fresh->filterLatestChats(5);
    QCOMPARE(counts(tree), counts(fresh.get()));
    // Rows that come or go change the counts.
    if (signal != QLatin1String("update"))
        QVERIFY(counts(tree) != before);
}

void tst_ContactsSortFilterModel::clusterRecordsFollowTheEngine_data()
{
    // The engine's new records (the fixture's JSON), the signal that
    // announces them, and the row of the picker's tree they take away.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("gone");
    QTest::newRow("a friend no longer friendly, announced as a new setting")
            << QByteArray(R"({"friends": [{"cluster": 304, "uid": 204, "friendly": false}]})")
            << "setting"
            << "friends/friend:Dee";
    QTest::newRow("a friend no longer friendly, announced as new information")
            << QByteArray(R"({"friends": [{"cluster": 303, "uid": 203, "friendly": false}]})")
            << "information"
            << "friends/friend:Cid";
    QTest::newRow("me no longer in a group, announced as a member gone")
            << QByteArray(R"({"clusters": [{"id": 61, "type": 2, "name": "Chess group",
                                            "members": [{"uid": 100, "valid": false}, 202]}]})")
            << "member"
            << "groups/cluster:Chess group";
}

void tst_ContactsSortFilterModel::clusterRecordsFollowTheEngine()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, signal);
    QFETCH(QString, gone);
    // What the engine said of each row's cluster is kept across refilters
    // and changes of the filter; it must go with the records it came from.
    Proxy *tree = makeProxy(PickerTree);
    tree->filterLatestChats(5);
    tree->refreshUi();
    QTreeView view;
    view.setModel(tree);
    view.expandAll();
    // The row must be there first, or its absence at the end would prove nothing. The refresh and
    // the change of mode that follow let the proxy work with the cluster's old record once more
    // before the engine changes it.
    QVERIFY(find(tree, gone).isValid());
    tree->refreshUi();
    tree->unsetFilterMode(Proxy::ShowOrgMembers);

    ContactsFixture::add(data);
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const ClusterID id
            = find(m_model, gone).data(ContactsTreeModel::ClusterIdRole).value<ClusterID>();
    if (signal == QLatin1String("setting"))
        emit contacts->updateClusterSetting({ id });
    else if (signal == QLatin1String("information"))
        emit contacts->updateClusterInformation({ id });
    else
        emit contacts->deleteClusterMember(id, { 100 });
    tree->refreshUi();
    QVERIFY(!find(tree, gone).isValid());
    auto fresh = std::make_unique<Proxy>(m_model, tree->filterMode());
    fresh->filterLatestChats(5);
    QCOMPARE(dumpStates(tree), dumpStates(fresh.get()));
}

void tst_ContactsSortFilterModel::rowChangesOneByOne()
{
    Proxy *selected = makeProxy(Proxy::CheckedOnly);
    Proxy *search = makeProxy(Proxy::ShowFriends | Proxy::SearchFriends | Proxy::ShowSchoolEmployees
                                      | Proxy::SearchSchoolEmployees,
                              Proxy::NickName | Proxy::EmployeeName);
    // e finds Dee among the friends and, in North, Eve and the force-disabled own row. Ann, Bobby,
    // Cid and Dan have no e in their names.
    search->setFilterString(QStringLiteral("e"));
    QCOMPARE(ContactsTreeText::dump(search),
             QStringLiteral("[friends[friend:Dee] school:North[staff:Eve staff:Me!]]"));
    const auto set = [this](const char *path, Qt::CheckState state) {
        QVERIFY(m_model->setData(find(m_model, QLatin1String(path)), int(state),
                                 Qt::CheckStateRole));
    };
    // Builds a proxy with the same mode, fields and text and compares the dumps with all marks. It
    // is destroyed when the lambda returns, so it takes no part in the changes that follow.
    const auto agreeWithFresh = [this](Proxy *proxy) {
        Proxy fresh(m_model, proxy->filterMode());
        fresh.setFilterFieldType(proxy->filterFieldType());
        fresh.setFilterString(proxy->filterString());
        QCOMPARE(dumpStates(proxy), dumpStates(&fresh));
    };

    // Each change is one row's dataChanged: the groups above follow it,
    // whether the row that kept a group shown changes or another one.
    set("friends/friend:Dee", Qt::Checked);
    // The friends group has to appear with its first checked row and stay while one is left: when
    // Ann goes, Cid and Dee still hold it up, and only after Dee and Cid are unchecked is the list
    // empty. Ann's staff row comes and goes with her friend row, which is why Maths is absent once
    // she is unchecked.
    QCOMPARE(ContactsTreeText::dump(selected), QStringLiteral("[friends[friend:Dee*]]"));
    set("friends/friend:Ann", Qt::Checked);
    set("friends/friend:Cid", Qt::Checked);
    agreeWithFresh(selected);
    set("friends/friend:Ann", Qt::Unchecked);
    QCOMPARE(ContactsTreeText::dump(selected),
             QStringLiteral("[friends[friend:Cid* friend:Dee*]]"));
    set("friends/friend:Dee", Qt::Unchecked);
    set("friends/friend:Cid", Qt::Unchecked);
    QCOMPARE(ContactsTreeText::dump(selected), QStringLiteral("[]"));
    // A person in two departments: the tree checks both rows, one
    // dataChanged each.
    set("school:North/dept:Music/staff:Dan", Qt::Checked);
    QCOMPARE(ContactsTreeText::dump(selected),
             QStringLiteral("[school:North[dept:Maths[staff:Dan*] dept:Music[staff:Dan*]]]"));
    set("school:North/dept:Maths/staff:Dan", Qt::Unchecked);
    QCOMPARE(ContactsTreeText::dump(selected), QStringLiteral("[]"));
    agreeWithFresh(selected);
    agreeWithFresh(search);
}

void tst_ContactsSortFilterModel::unchangedRowsAnnounced()
{
    // A row whose answer stays (a new avatar) reaches the views as its own
    // dataChanged and its top group's, as the base classes announce it; no
    // row comes or goes, and a proxy made afresh agrees.
    Proxy *search = makeProxy(Proxy::ShowFriends | Proxy::SearchFriends | Proxy::ShowSchoolEmployees
                                      | Proxy::SearchSchoolEmployees,
                              Proxy::NickName | Proxy::EmployeeName);
    search->setFilterString(QStringLiteral("e"));
    const QString before = ContactsTreeText::dump(search);
    QSignalSpy changed(search, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(search, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(search, &QAbstractItemModel::rowsRemoved);
    // The three rows are three situations: Dee is shown, Ann is hidden in a group that is shown,
    // and Dan is hidden in a department that is hidden as well. Only the decoration is announced
    // as changed, so no row's answer can differ afterwards.
    for (const char *path :
         { "friends/friend:Dee", "friends/friend:Ann", "school:North/dept:Maths/staff:Dan" }) {
        const QModelIndex row = find(m_model, QLatin1String(path));
        emit m_model->dataChanged(row, row, { Qt::DecorationRole });
    }
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(ContactsTreeText::dump(search), before);
    QStringList announced;
    for (const QList<QVariant> &signal : qAsConst(changed)) {
        const auto from = signal.at(0).value<QModelIndex>();
        QCOMPARE(signal.at(1).value<QModelIndex>(), from);
        announced << itemOf(from)->value().toString();
    }
    // Dee gives her own row and then friends; Ann, being hidden, gives friends only; Dan gives
    // North, his top group, and nothing for Maths in between. That makes four announcements,
    // compared in this order.
    const Item *dee = itemOf(find(search, QStringLiteral("friends/friend:Dee")));
    const Item *friends = itemOf(find(search, QStringLiteral("friends")));
    const Item *north = itemOf(find(search, QStringLiteral("school:North")));
    // Ann is not shown; her group is asked about again all the same.
    QCOMPARE(announced,
             QStringList({ dee->value().toString(), friends->value().toString(),
                           friends->value().toString(), north->value().toString() }));

    Proxy fresh(m_model, search->filterMode());
    fresh.setFilterFieldType(search->filterFieldType());
    fresh.setFilterString(search->filterString());
    QCOMPARE(dumpStates(search), dumpStates(&fresh));
}

void tst_ContactsSortFilterModel::fieldTypeToString_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("group name") << int(Proxy::GroupName)
                                << textById("ID_ContactsSortFilter_GroupName");
    QTest::newRow("nickname") << int(Proxy::NickName) << textById("ID_ContactsSortFilter_NickName");
    QTest::newRow("telephone") << int(Proxy::Telephone)
                               << textById("ID_ContactsSortFilter_Telephone");
    QTest::newRow("class id") << int(Proxy::ClassID) << textById("ID_ContactsSortFilter_ClassID");
    QTest::newRow("course name") << int(Proxy::PublicCourseName)
                                 << textById("ID_ContactsSortFilter_PublicCourseName");
    QTest::newRow("include") << int(Proxy::Include) << textById("ID_ContactsSortFilter_Include");
    QTest::newRow("include visible") << int(Proxy::IncludeVisible) << QString();
    QTest::newRow("employee name") << int(Proxy::EmployeeName) << QString();
}

void tst_ContactsSortFilterModel::fieldTypeToString()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QCOMPARE(Proxy::fieldTypeToString(Proxy::FieldType(field)), text);
    // The catalogue is loaded: texts, not ids.
    QVERIFY(!text.startsWith(QLatin1String("ID_")));
}

void tst_ContactsSortFilterModel::unsetFilterMode()
{
    Proxy *proxy = makeProxy(PickerTree);
    QSignalSpy resets(proxy, &QAbstractItemModel::modelReset);
    // Clearing a bit that is not set still resets the proxy once, though the mode stays as it was,
    // so views on it lose their expanded rows even then.
    proxy->unsetFilterMode(Proxy::CheckedOnly);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(proxy->filterMode(), PickerTree);
    // The share tool leaves the school staff chart out this way.
    proxy->unsetFilterMode(Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees);
    QCOMPARE(resets.count(), 2);
    QVERIFY(!find(proxy, QStringLiteral("school:North")).isValid());
    QVERIFY(find(proxy, QStringLiteral("friends/friend:Ann")).isValid());
}

void tst_ContactsSortFilterModel::leafCount_data()
{
    // The count covers people the proxy shows. North has Eve, Me, Ann and Dan, five rows but four
    // people; Office has Gus and Bobby, since ExcludeSelf drops me there; friends has four because
    // Fay is not friendly.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("count");
    // Dan is in two departments of North: counted once there.
    QTest::newRow("school") << "school:North" << 4;
    QTest::newRow("department") << "school:North/dept:Maths" << 2;
    QTest::newRow("organisation") << "org:Office" << 2;
    QTest::newRow("friends") << "friends" << 4;
    QTest::newRow("a contact counts itself") << "friends/friend:Ann" << 1;
}

void tst_ContactsSortFilterModel::leafCount()
{
    QFETCH(QString, path);
    QFETCH(int, count);
    Proxy *proxy = makeProxy(PickerTree);
    QCOMPARE(find(proxy, path).data(Proxy::LeafCountRole).toInt(), count);
    // Asked again from the cache, and again after the proxy's rows changed.
    QCOMPARE(find(proxy, path).data(Proxy::LeafCountRole).toInt(), count);
    // Setting and clearing the school filter takes North's rows away and brings them back. A count
    // kept from before has to give way to a new one, and the number must come out the same.
    proxy->setFilterSchool({ 510 });
    proxy->clearFilterSchool();
    proxy->refreshUi();
    QCOMPARE(find(proxy, path).data(Proxy::LeafCountRole).toInt(), count);
}

void tst_ContactsSortFilterModel::groupPath()
{
    Proxy *proxy = makeProxy(PickerTree);
    proxy->filterLatestChats(5);
    proxy->refreshUi();
    const auto pathOf = [proxy](const char *path) {
        return find(proxy, QLatin1String(path))
                .data(Proxy::GroupPathRole)
                .value<std::vector<QString>>();
    };
    // The path runs from the nearest group up to the top one. A contact is not part of its own
    // path but a group is, so Desk begins its path with its own name. Main groups such as friends
    // are named by the text for their item type.
    QCOMPARE(pathOf("school:North/dept:Maths/staff:Dan"),
             (std::vector<QString> { QStringLiteral("Maths"), QStringLiteral("North") }));
    QCOMPARE(pathOf("org:Office/odept:Desk"),
             (std::vector<QString> { QStringLiteral("Desk"), QStringLiteral("Office") }));
    QCOMPARE(pathOf("recent/chat:Ann"),
             std::vector<QString> { ContactsTreeModel::itemTypeToString(Item::RecentChatsZoom) });
    QCOMPARE(pathOf("friends"),
             std::vector<QString> { ContactsTreeModel::itemTypeToString(Item::MyFriendsZoom) });
    // value() gives an empty list when the variant holds some other type that cannot be converted,
    // so the type name is checked on its own.
    QCOMPARE(QMetaType::typeName(
                     find(proxy, QStringLiteral("friends")).data(Proxy::GroupPathRole).userType()),
             "std::vector<QString>");
}

void tst_ContactsSortFilterModel::flags_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("flags");
    const int selectable = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A group with rows gets no flags by default, so it can be neither selected nor used;
    // FromAllSelectable lifts that. The recent group has no rows here, because flags() sets no
    // latest-chat limit, and is held up by KeepMainGroups. Such a group gets the same flags as a
    // contact.
    QTest::newRow("group with rows") << int(Proxy::FromDefault) << "friends" << 0;
    QTest::newRow("group with rows, all selectable")
            << int(Proxy::FromAllSelectable) << "friends" << selectable;
    QTest::newRow("group without rows") << int(Proxy::FromDefault) << "recent" << selectable;
    QTest::newRow("contact") << int(Proxy::FromItemOrder) << "friends/friend:Ann" << selectable;
}

void tst_ContactsSortFilterModel::flags()
{
    QFETCH(int, from);
    QFETCH(QString, path);
    QFETCH(int, flags);
    Proxy *proxy = makeProxy(PickerTree | Proxy::KeepMainGroups);
    proxy->setFilterFrom(Proxy::FilterFrom(from));
    QCOMPARE(int(proxy->flags(find(proxy, path))), flags);
    QCOMPARE(proxy->flags(QModelIndex()), proxy->QSortFilterProxyModel::flags(QModelIndex()));
}

void tst_ContactsSortFilterModel::emptiness()
{
    Proxy *proxy = makeProxy(PickerTree | Proxy::KeepMainGroups);
    QVERIFY(!proxy->isEmpty(QModelIndex()));
    QVERIFY(proxy->hasSchoolZoom());
    const QModelIndex recent = find(proxy, QStringLiteral("recent"));
    // The recent row is shown only because KeepMainGroups holds it up. Emptiness is a question of
    // contacts and not of rows, which is why the proxy with nothing but kept groups below counts
    // as empty although it has rows.
    QVERIFY(proxy->isEmpty(recent));
    QVERIFY(proxy->isEmptyZoomItem(recent));
    QVERIFY(!proxy->isEmpty(find(proxy, QStringLiteral("friends"))));
    QVERIFY(!proxy->isEmptyZoomItem(find(proxy, QStringLiteral("friends"))));
    QVERIFY(!proxy->isEmpty(find(proxy, QStringLiteral("friends/friend:Ann"))));

    // Groups kept without contacts under them are still empty.
    Proxy *groupsOnly = makeProxy(Proxy::KeepMainGroups | Proxy::KeepSchoolGroups);
    QVERIFY(groupsOnly->isEmpty(QModelIndex()));
    QVERIFY(groupsOnly->hasSchoolZoom());
    Proxy *nothing = makeProxy(Proxy::ShowFriends | Proxy::SearchFriends);
    QVERIFY(nothing->isEmpty(QModelIndex()));
    QVERIFY(!nothing->hasSchoolZoom());
}

void tst_ContactsSortFilterModel::childHeight()
{
    Proxy *proxy = makeProxy(Proxy::ShowFriends | Proxy::ShowOrgMembers);
    QTreeView view;
    view.setModel(proxy);
    const int row = view.sizeHintForIndex(find(proxy, QStringLiteral("friends"))).height();
    // The walk adds to the height it is given, so the 5 stays in the result beside the ten rows.
    // The own row counts because ExcludeSelf is not part of this mode.
    int height = 5;
    proxy->enumChildHeight(QModelIndex(), &view, height);
    // friends, Ann, Bobby, Cid, Dee, org, Gus, Me, Desk, Bobby.
    QCOMPARE(height, 5 + 10 * row);
    height = 0;
    proxy->enumChildHeight(find(proxy, QStringLiteral("org:Office/odept:Desk")), &view, height);
    QCOMPARE(height, 2 * row);
    // With enough given, the walk stops at the first row that reaches it,
    // wherever in the tree that row is.
    height = 0;
    // The last argument is the height at which the walk may stop, and whole rows are added. 3 *
    // row is met exactly by the third row; one pixel less is not met by two rows, so the third is
    // added again; 100 * row is never met and gives the ten rows there are.
    proxy->enumChildHeight(QModelIndex(), &view, height, 3 * row);
    QCOMPARE(height, 3 * row);
    height = 0;
    proxy->enumChildHeight(QModelIndex(), &view, height, 3 * row - 1);
    QCOMPARE(height, 3 * row);
    height = 0;
    proxy->enumChildHeight(QModelIndex(), &view, height, 100 * row);
    QCOMPARE(height, 10 * row);
}

namespace {

// Makes the proxy's protected lessThan() callable from the test. The second method goes straight
// to the comparison of QSortFilterProxyModel, so the test can show when the proxy leaves the order
// to its base class.
class OrderedProxy : public ContactsSortFilterModel
{
public:
    using ContactsSortFilterModel::ContactsSortFilterModel;
    using ContactsSortFilterModel::lessThan;
    bool baseLessThan(const QModelIndex &left, const QModelIndex &right) const
    {
        return QSortFilterProxyModel::lessThan(left, right);
    }
};

} // namespace

void tst_ContactsSortFilterModel::lessThan()
{
    OrderedProxy proxy(m_model, PickerTree);
    const QModelIndex groups = find(m_model, QStringLiteral("groups"));
    const QModelIndex friends = find(m_model, QStringLiteral("friends"));
    const QModelIndex ann = find(m_model, QStringLiteral("friends/friend:Ann"));
    const QModelIndex bobby = find(m_model, QStringLiteral("friends/friend:Bobby"));
    // The indexes come from the source model, since lessThan() is given source rows. With
    // FromItemOrder two top groups keep the order of the tree, groups before friends, while two
    // friends compare the other way round: Ann stands above Bobby in the tree, yet Bobby is the
    // lesser.
    proxy.setFilterFrom(Proxy::FromItemOrder);
    QVERIFY(proxy.lessThan(groups, friends));
    QVERIFY(!proxy.lessThan(friends, groups));
    // Any other pair: the tree's order turned round.
    QVERIFY(!proxy.lessThan(ann, bobby));
    QVERIFY(proxy.lessThan(bobby, ann));
    QVERIFY(proxy.lessThan(ann, groups));
    proxy.setFilterFrom(Proxy::FromDefault);
    QCOMPARE(proxy.lessThan(bobby, ann), proxy.baseLessThan(bobby, ann));
}

void tst_ContactsSortFilterModel::invalidIndexes()
{
    Proxy *proxy = makeProxy(PickerTree);
    for (int role : { int(Proxy::FilterStringRole), int(Proxy::LeafCountRole),
                      int(Proxy::GroupPathRole), int(ContactsTreeModel::NameRole) })
        QVERIFY(!proxy->data(QModelIndex(), role).isValid());
    // A proxy over another kind of model shows nothing and does nothing.
    QStandardItemModel other;
    // The items of this model are no ContactsTreeItem, so the proxy must not read their internal
    // pointers as such. It shows no row, and both calls below have to return without doing
    // anything; limit still at -1 shows that no row was counted.
    other.appendRow(new QStandardItem(QStringLiteral("row")));
    Proxy foreign(&other, PickerTree);
    QAbstractItemModelTester tester(&foreign,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(foreign.rowCount(), 0);
    foreign.updateRecentChatNode(ClusterID(301, 1));
    int limit = -1;
    foreign.check(QModelIndex(), limit);
    QCOMPARE(limit, -1);
}

// Check tests run on trees written as text: the rows and marks are all
// they read.
void tst_ContactsSortFilterModel::checkLimits_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("remaining");

    const QString ten = QStringLiteral(
            "[school:S[dept:A[staff:P1 staff:P2 staff:P3 staff:P4 staff:P5 staff:P6 staff:P7 "
            "staff:P8 staff:P9 staff:P10]]]");
    // Each row checked takes one from the limit, and the check stops when it comes down to 0: a
    // limit of 3 leaves P4 to P10 unchecked, and 12 for ten rows leaves 2. A limit that starts at
    // 0 or below never comes down to 0, so all ten are checked and the count runs on, from -1 to
    // -11 and from 0 to -10.
    QTest::newRow("limit 3 in a group of 10")
            << ten << 3
            << "[school:S*[dept:A*[staff:P1* staff:P2* staff:P3* staff:P4 staff:P5 staff:P6 "
               "staff:P7 staff:P8 staff:P9 staff:P10]]]"
            << 0;
    QTest::newRow("limit -1 checks all")
            << ten << -1
            << "[school:S*[dept:A*[staff:P1* staff:P2* staff:P3* staff:P4* staff:P5* staff:P6* "
               "staff:P7* staff:P8* staff:P9* staff:P10*]]]"
            << -11;
    QTest::newRow("limit 0 checks all")
            << ten << 0
            << "[school:S*[dept:A*[staff:P1* staff:P2* staff:P3* staff:P4* staff:P5* staff:P6* "
               "staff:P7* staff:P8* staff:P9* staff:P10*]]]"
            << -10;
    QTest::newRow("a limit left over") << ten << 12
                                       << "[school:S*[dept:A*[staff:P1* staff:P2* staff:P3* "
                                          "staff:P4* staff:P5* staff:P6* staff:P7* staff:P8* "
                                          "staff:P9* staff:P10*]]]"
                                       << 2;
    // #7.98 gives both rows the id 7 and the type 98, which makes them one person. Each row still
    // takes one, so a limit of 2 is used up and P3 stays unchecked.
    QTest::newRow("the same person twice uses two, the second a repeat")
            << "[school:S[dept:A[staff:P1#7.98 staff:P1#7.98 staff:P3]]]" << 2
            << "[school:S*[dept:A*[staff:P1* staff:P1*^ staff:P3]]]" << 0;
    // P1 is already checked, P2 is disabled and P3 is force-disabled, so the single check allowed
    // goes to P4, the first row that can take it.
    QTest::newRow("checked and disabled rows use none")
            << "[school:S[dept:A[staff:P1* staff:P2~ staff:P3! staff:P4 staff:P5]]]" << 1
            << "[school:S*[dept:A*[staff:P1* staff:P2~ staff:P3! staff:P4* staff:P5]]]" << 0;
    // The walk passes over the check of S itself but still goes below it: A is checked, and P1
    // takes the limit from -1 to -2.
    QTest::newRow("a disabled group row stays unchecked, its rows are checked")
            << "[school:S~[dept:A[staff:P1]]]" << -1 << "[school:S~[dept:A*[staff:P1*]]]" << -2;
}

void tst_ContactsSortFilterModel::checkLimits()
{
    QFETCH(QString, tree);
    QFETCH(int, limit);
    QFETCH(QString, checked);
    QFETCH(int, remaining);
    ContactsTreeText::fill(m_model, tree);
    Proxy *proxy = makeProxy(StaffOnly);
    QSignalSpy resets(m_model, &QAbstractItemModel::modelReset);
    proxy->check(find(proxy, QStringLiteral("school:S")), limit);
    // A and S are marked checked even where only three of ten rows are. check() marks the groups
    // it goes through without asking how many rows followed; updateAllItemsStatus() works out the
    // true state afterwards, as the last lines show.
    QCOMPARE(dumpStates(m_model), checked);
    QCOMPARE(limit, remaining);
    // The tree resets once so that every view repaints.
    QCOMPARE(resets.count(), 1);
    // A group of 10 checked 3 of: partly checked once the states are worked
    // out, and so is the school that holds it.
    if (QTest::currentDataTag() == QByteArray("limit 3 in a group of 10")) {
        proxy->updateAllItemsStatus(QModelIndex());
        QVERIFY(dumpStates(m_model).startsWith(QStringLiteral("[school:S%[dept:A%[")));
    }
}

void tst_ContactsSortFilterModel::repeatsAcrossDepartments()
{
    Proxy *proxy = makeProxy(PickerTree);
    int limit = -1;
    // Only the row asked for takes from the limit, from -1 to -2, although the row in Music is
    // checked as well and marked as a repeat. Inside a group that is checked as a whole, each row
    // takes one.
    proxy->check(find(proxy, QStringLiteral("school:North/dept:Maths/staff:Dan")), limit);
    QCOMPARE(limit, -2);
    QCOMPARE(dumpStates(proxy).section(QStringLiteral("school:North"), 1),
             QStringLiteral("[staff:Eve staff:Me! dept:Maths[staff:Ann staff:Dan*] "
                            "dept:Music[staff:Dan*^]] school:South[staff:Fay]]"));
    // Unchecking either row unchecks both and clears the mark.
    proxy->uncheck(find(proxy, QStringLiteral("school:North/dept:Music/staff:Dan")));
    QCOMPARE(dumpStates(proxy).section(QStringLiteral("school:North"), 1),
             QStringLiteral("[staff:Eve staff:Me! dept:Maths[staff:Ann staff:Dan] "
                            "dept:Music[staff:Dan]] school:South[staff:Fay]]"));

    // A friend and the same person's staff row have different values: the
    // proxy leaves the other alone.
    proxy->check(find(proxy, QStringLiteral("friends/friend:Ann")), limit);
    QCOMPARE(find(proxy, QStringLiteral("school:North/dept:Maths/staff:Ann"))
                     .data(Qt::CheckStateRole)
                     .toInt(),
             int(Qt::Unchecked));

    // Gus is an organisation member and a single user, with one value: a
    // proxy that shows both rows syncs them, one that hides the single
    // users leaves that row alone.
    const auto gusRows = [this] {
        // Joins two cuts of the dump into one line: the rows between users[ and its closing
        // bracket, and the first row of Office. One text then shows both rows of Gus.
        return dumpStates(m_model)
                       .section(QStringLiteral("users["), 1)
                       .section(QLatin1Char(']'), 0, 0)
                + QLatin1Char(' ')
                + dumpStates(m_model)
                          .section(QStringLiteral("org:Office["), 1)
                          .section(QLatin1Char(' '), 0, 0);
    };
    Proxy *orgOnly = makeProxy(Proxy::ShowOrgMembers);
    orgOnly->check(find(orgOnly, QStringLiteral("org:Office/oemp:Gus")), limit);
    QCOMPARE(gusRows(), QStringLiteral("user:Ann user:Gus user:Me oemp:Gus*"));
    // Gus is unchecked again so that the second proxy starts with both of his rows clear and its
    // own effect can be told apart.
    orgOnly->uncheck(find(orgOnly, QStringLiteral("org:Office/oemp:Gus")));
    Proxy *both = makeProxy(Proxy::ShowOrgMembers | Proxy::ShowSingleUsers);
    both->check(find(both, QStringLiteral("org:Office/oemp:Gus")), limit);
    // The repeat mark goes to the row that followed the one checked, here the single user,
    // although that row stands higher in the tree. The mark does not simply fall on the lower row.
    QCOMPARE(gusRows(), QStringLiteral("user:Ann user:Gus*^ user:Me oemp:Gus*"));
}

void tst_ContactsSortFilterModel::uncheckGroup()
{
    // P1 has the value 1.98 in A and in B, where it is marked as the repeat. Unchecking A clears
    // P1 there and with it the row in B, mark included, while P3 is disabled and stays checked. S
    // keeps its check, as uncheck() does not work out the groups above.
    ContactsTreeText::fill(
            m_model,
            QStringLiteral("[school:S*[dept:A*[staff:P1#1.98* staff:P2* staff:P3~*]] "
                           "dept:B[staff:P1#1.98*^]]"));
    Proxy *proxy = makeProxy(StaffOnly);
    proxy->uncheck(find(proxy, QStringLiteral("school:S/dept:A")));
    // Disabled rows keep their state; the other occurrence follows.
    QCOMPARE(dumpStates(m_model),
             QStringLiteral("[school:S*[dept:A[staff:P1 staff:P2 staff:P3*~]] dept:B[staff:P1]]"));
}

void tst_ContactsSortFilterModel::signalCheck_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("result");
    // A click makes a single choice: checks on other people are cleared before the clicked row
    // gets its own. P1 loses its check, P2 gains one, and P3 keeps its own because it is disabled.
    // A ends partly checked, as P1 is enabled and unchecked.
    QTest::newRow("an unchecked row: only that person")
            << "[school:S[dept:A[staff:P1* staff:P2 staff:P3~*]]]"
            << "school:S/dept:A/staff:P2"
            << "[school:S%[dept:A%[staff:P1 staff:P2* staff:P3*~]]]";
    // The clicked row was checked, so the click only clears. P2 goes with it and loses its repeat
    // mark.
    QTest::newRow("a checked row: nothing") << "[school:S[dept:A[staff:P1* staff:P2*^]]]"
                                            << "school:S/dept:A/staff:P1"
                                            << "[school:S[dept:A[staff:P1 staff:P2]]]";
    QTest::newRow("a partly checked row ends unchecked")
            << "[school:S%[dept:A[staff:P1*] dept:B[staff:P2]]]"
            << "school:S"
            << "[school:S[dept:A[staff:P1] dept:B[staff:P2]]]";
    // The search popup shows only P2: P1, hidden by the search, must not
    // stay checked beside the new choice.
    QTest::newRow("a person the search hides") << "[school:S[dept:A[staff:P1* staff:Zed]]]"
                                               << "school:S/dept:A/staff:Zed"
                                               << "[school:S%[dept:A%[staff:P1 staff:Zed*]]]";
}

void tst_ContactsSortFilterModel::signalCheck()
{
    QFETCH(QString, tree);
    QFETCH(QString, clicked);
    QFETCH(QString, result);
    ContactsTreeText::fill(m_model, tree);
    Proxy *proxy = makeProxy(Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees
                                     | Proxy::SearchSchoolEmployees,
                             Proxy::EmployeeName);
    // The search finds the rows that the case names, by their ids.
    SearchDataBaseProcess::ScriptedResults scripted;
    // The results set here decide which staff rows pass for the text x. In this one case P1 gets
    // no record, which hides it from the proxy while it is still checked in the tree.
    const bool onlyZed = QTest::currentDataTag() == QByteArray("a person the search hides");
    for (const char *name : { "P1", "P2", "P3", "Zed" }) {
        const QModelIndex row = find(m_model, QStringLiteral("school:S/dept:A/staff:") + name);
        if (!row.isValid() || (onlyZed && qstrcmp(name, "Zed") != 0))
            continue;
        const quint64 uid = row.data(ContactsTreeModel::ClusterIdRole).value<ClusterID>().id;
        scripted.employees.append(SearchTreeText::record(
                QStringLiteral("staff#%1:%2{uid=%1 user=%2 staff@0,1;}").arg(uid).arg(name)));
    }
    SearchDataBaseProcess::getInstance()->setScriptedResults(QStringLiteral("x"), scripted);
    proxy->setFilterString(QStringLiteral("x"));
    const QModelIndex index = find(proxy, clicked);
    QVERIFY2(index.isValid() || !clicked.contains(QLatin1String("staff")),
             qPrintable(ContactsTreeText::dump(proxy)));
    const QModelIndex target = index.isValid() ? index : find(proxy, QStringLiteral("school:S"));
    proxy->signalCheck(QModelIndex(), target);
    // The group rows follow once the picker works out their states.
    Proxy *states = makeProxy(StaffOnly);
    states->updateAllItemsStatus(QModelIndex());
    QCOMPARE(dumpStates(m_model), result);
}

void tst_ContactsSortFilterModel::setCheckedItems()
{
    // ShowClassMembers brings the class group of North into view. It has the same value, 40123.0,
    // as the row of Class One under groups, so both must be seen to get the check.
    Proxy *proxy = makeProxy(PickerTree | Proxy::ShowClassMembers);
    QSignalSpy proxyResets(proxy, &QAbstractItemModel::modelReset);
    QSignalSpy treeResets(m_model, &QAbstractItemModel::modelReset);
    // A class given by its value checks with all its members; Dan, listed
    // twice, is checked twice, the second a repeat.
    proxy->setCheckedItems(
            QModelIndex(),
            { ClusterID(40123, 0), ClusterID(205, 98), ClusterID(302, 1), ClusterID(999, 1) });
    // Of the four values, 40123.0 checks both rows of Class One and its three members, 205.98 both
    // rows of Dan, and 302.1 the friend Bobby but not his row in Desk, whose value differs; 999.1
    // matches no row and is passed over. All of it costs two resets of the proxy and one of the
    // tree, not one for each value.
    QCOMPARE(proxyResets.count(), 2);
    QCOMPARE(treeResets.count(), 1);
    QCOMPARE(dumpStates(proxy),
             QStringLiteral("[groups[cluster:\"Chess group\" cluster:\"Class One\"* "
                            "cluster:\"Class Three\" cluster:\"My Two\"] friends[friend:Ann "
                            "friend:Bobby* friend:Cid friend:Dee] org:Office[oemp:Gus "
                            "odept:Desk[oemp:Bobby]] school:North[staff:Eve staff:Me! "
                            "dept:Maths[staff:Ann staff:Dan*] dept:Music[staff:Dan*^] "
                            "class:\"Class One\"*[member:Danny* member:Evie* member:Me*]] "
                            "school:South[staff:Fay]]"));
}

void tst_ContactsSortFilterModel::groupStates_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("enabled");
    // The state of a group follows from its enabled members: all checked gives *, some gives %,
    // none gives no mark, and disabled members are left out. Groups count towards the group above
    // in the same way, and one that is only partly checked makes its parent partly checked as
    // well.
    QTest::newRow("some members checked: partly, and so is the school")
            << "[school:S[dept:A[staff:P1* staff:P2] dept:B[staff:P3]]]"
            << "[school:S%[dept:A%[staff:P1* staff:P2] dept:B[staff:P3]]]"
            << "[school:S%[dept:A%[staff:P1* staff:P2] dept:B[staff:P3]]]";
    QTest::newRow("a school whose one department is partly checked: partly")
            << "[school:S[dept:A[staff:P1* staff:P2]]]"
            << "[school:S%[dept:A%[staff:P1* staff:P2]]]"
            << "[school:S%[dept:A%[staff:P1* staff:P2]]]";
    QTest::newRow("enabled members all checked, one disabled: checked")
            << "[school:S[dept:A[staff:P1* staff:P2~]]]"
            << "[school:S*[dept:A*[staff:P1* staff:P2~]]]"
            << "[school:S*[dept:A*[staff:P1* staff:P2~]]]";
    // With no enabled member left, A counts as checked though neither of its rows is, and the
    // second walk then disables it. S is only partly checked, because P3 in B is enabled and
    // unchecked.
    QTest::newRow("all members disabled: checked and disabled")
            << "[school:S[dept:A[staff:P1~ staff:P2!] dept:B[staff:P3]]]"
            << "[school:S%[dept:A*[staff:P1~ staff:P2!] dept:B[staff:P3]]]"
            << "[school:S%[dept:A*~[staff:P1~ staff:P2!] dept:B[staff:P3]]]";
    QTest::newRow("only disabled members checked: unchecked")
            << "[school:S[dept:A[staff:P1*~ staff:P2]]]"
            << "[school:S[dept:A[staff:P1*~ staff:P2]]]"
            << "[school:S[dept:A[staff:P1*~ staff:P2]]]";
    // The first walk works out check states and leaves A disabled. Only resetParentEnableState()
    // sees that P1 and P2 are enabled and enables their group again.
    QTest::newRow("a group disabled before with an enabled member again")
            << "[school:S[dept:A~[staff:P1 staff:P2]]]"
            << "[school:S[dept:A~[staff:P1 staff:P2]]]"
            << "[school:S[dept:A[staff:P1 staff:P2]]]";
}

void tst_ContactsSortFilterModel::groupStates()
{
    QFETCH(QString, tree);
    QFETCH(QString, states);
    QFETCH(QString, enabled);
    ContactsTreeText::fill(m_model, tree);
    Proxy *proxy = makeProxy(StaffOnly);
    proxy->updateAllItemsStatus(QModelIndex());
    QCOMPARE(dumpStates(m_model), states);
    proxy->resetParentEnableState(QModelIndex());
    QCOMPARE(dumpStates(m_model), enabled);
}

void tst_ContactsSortFilterModel::groupStatesWalkedAgain_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("states");
    const QString first
            = QStringLiteral("[school:S%[dept:A%[staff:P1* staff:P2] dept:B[staff:P3]]]");
    QTest::newRow("nothing changed: nothing set") << 0 << first;
    // With P2 checked, both rows of A are checked. In the next case P2 is disabled and no longer
    // counts, so P1 alone makes A checked. B stays unchecked, so S is partly checked both times.
    QTest::newRow("a row checked in place since")
            << 1 << "[school:S%[dept:A*[staff:P1* staff:P2*] dept:B[staff:P3]]]";
    QTest::newRow("a row disabled in place since")
            << 2 << "[school:S%[dept:A*[staff:P1* staff:P2~] dept:B[staff:P3]]]";
    // A search popup's walk sets the groups from the rows it shows.
    QTest::newRow("another proxy's walk set the groups from fewer rows") << 3 << first;
}

void tst_ContactsSortFilterModel::groupStatesWalkedAgain()
{
    QFETCH(int, change);
    QFETCH(QString, states);
    ContactsTreeText::fill(
            m_model, QStringLiteral("[school:S[dept:A[staff:P1* staff:P2] dept:B[staff:P3]]]"));
    Proxy *proxy = makeProxy(StaffOnly);
    proxy->updateAllItemsStatus(QModelIndex());
    QCOMPARE(dumpStates(m_model),
             QStringLiteral("[school:S%[dept:A%[staff:P1* staff:P2] dept:B[staff:P3]]]"));
    // As the check operations do: the rows change, nothing is announced.
    auto *p2 = static_cast<Item *>(
            find(m_model, QStringLiteral("school:S/dept:A/staff:P2")).internalPointer());
    if (change == 1)
        p2->setCheckState(Qt::Checked);
    if (change == 2)
        p2->setIsEnable(false);
    if (change == 3) {
        const quint64 uid = find(m_model, QStringLiteral("school:S/dept:A/staff:P1"))
                                    .data(ContactsTreeModel::ClusterIdRole)
                                    .value<ClusterID>()
                                    .id;
        SearchDataBaseProcess::ScriptedResults scripted;
        scripted.employees.append(SearchTreeText::record(
                QStringLiteral("staff#%1:P1{uid=%1 user=P1 staff@0,1;}").arg(uid)));
        SearchDataBaseProcess::getInstance()->setScriptedResults(QStringLiteral("x"), scripted);
        // This proxy shows P1 alone, so its walk finds A fully checked and writes that into the
        // shared tree. The first proxy had left A partly checked and must put that back, although
        // no staff row has changed since.
        Proxy *search = makeProxy(StaffOnly | Proxy::SearchSchoolEmployees, Proxy::EmployeeName);
        search->setFilterString(QStringLiteral("x"));
        search->updateAllItemsStatus(QModelIndex());
        QCOMPARE(dumpStates(m_model),
                 QStringLiteral("[school:S%[dept:A*[staff:P1* staff:P2] dept:B[staff:P3]]]"));
    }
    // The revision is static and so not tied to one item. Read just before the second walk, it
    // shows whether that walk set any state, which the dump cannot tell when the same state is set
    // again.
    const quint64 before = Item::stateRevision();
    proxy->updateAllItemsStatus(QModelIndex());
    QCOMPARE(dumpStates(m_model), states);
    // A walk that finds every group as it left it sets none of them again.
    if (change == 0)
        QCOMPARE(Item::stateRevision(), before);
}

void tst_ContactsSortFilterModel::enableWalks()
{
    ContactsTreeText::fill(m_model,
                           QStringLiteral("[school:S[dept:A[staff:P1* staff:P2 staff:P3!]]]"));
    Proxy *proxy = makeProxy(StaffOnly);
    const auto pressable = [this](const char *path) {
        return find(m_model, QLatin1String(path))
                .data(ContactsTreeModel::ProcessPressEventRole)
                .toBool();
    };
    // Unchecked rows are disabled and checked ones left alone, so that a choice can still be taken
    // back. P1 keeps its state, P2 and the two unchecked groups get ~, and P3 stays marked as
    // force-disabled.
    proxy->processDisbleUncheck(QModelIndex());
    QCOMPARE(dumpStates(m_model),
             QStringLiteral("[school:S~[dept:A~[staff:P1* staff:P2~ staff:P3!]]]"));
    // Disabled, but still clicked, so the picker can explain the limit.
    QVERIFY(pressable("school:S/dept:A/staff:P2"));
    proxy->processAllEnabled(QModelIndex());
    QCOMPARE(dumpStates(m_model),
             QStringLiteral("[school:S[dept:A[staff:P1* staff:P2 staff:P3!]]]"));
    // Every row, the force-disabled one too, until the force-disabled rows
    // are disabled again.
    const auto *p3 = static_cast<const Item *>(
            find(m_model, QStringLiteral("school:S/dept:A/staff:P3")).internalPointer());
    // The dump writes ! for P3 before and after, whether the row is enabled or not, so the item
    // itself has to be asked.
    QVERIFY(p3->isEnable());
    QVERIFY(!p3->isForceProcessPressEvent());
    // This has to follow processAllEnabled(), which enables the force-disabled rows too; without
    // it P3 would stay enabled.
    proxy->processInitForceDisableState(QModelIndex());
    QVERIFY(!p3->isEnable());
    QVERIFY(p3->isForceProcessPressEvent());
    QCOMPARE(dumpStates(m_model),
             QStringLiteral("[school:S[dept:A[staff:P1* staff:P2 staff:P3!]]]"));

    // setDisableItems: listed leaves, and groups whose rows are all listed.
    proxy->setDisableItems({ find(m_model, QStringLiteral("school:S/dept:A/staff:P1"))
                                     .data(ContactsTreeModel::ClusterIdRole)
                                     .value<ClusterID>(),
                             find(m_model, QStringLiteral("school:S/dept:A/staff:P2"))
                                     .data(ContactsTreeModel::ClusterIdRole)
                                     .value<ClusterID>() });
    // P1 and P2 are in the list and become disabled, with P1 keeping its check. P3 is not in it,
    // so A is not a group whose rows are all listed and stays enabled, and so does S.
    QCOMPARE(dumpStates(m_model),
             QStringLiteral("[school:S[dept:A[staff:P1*~ staff:P2~ staff:P3!]]]"));
}

void tst_ContactsSortFilterModel::permissions()
{
    ContactsTreeText::fill(m_model,
                           QStringLiteral("[school:S[dept:A[staff:P1 staff:P2~ staff:P3 staff:P4] "
                                          "dept:B]]"));
    Proxy *proxy = makeProxy(StaffOnly);
    // The default permission is static and outlives the model of this test, so it is set back to 0
    // at the end.
    ContactsTreeItem::setDefaultPermission(1);
    // The count goes down by one for each enabled contact that gets the permission, and the walk
    // stops at 0: P1 and P3 use up the 2, P2 is disabled and passed over, and P4 comes too late.
    int count = 2;
    proxy->setPermision(QModelIndex(), count);
    QCOMPARE(count, 0);
    // The map is ordered by ClusterID, so the values are compared in order of the ids. This agrees
    // with P1 to P4 only while the ids in the text tree rise in the order of its rows.
    std::map<ClusterID, int> permissions;
    for (const char *name : { "P1", "P2", "P3", "P4" }) {
        const QModelIndex row = find(m_model, QStringLiteral("school:S/dept:A/staff:") + name);
        permissions[row.data(ContactsTreeModel::ClusterIdRole).value<ClusterID>()]
                = row.data(ContactsTreeModel::PermissionRole).toInt();
    }
    // P2 is disabled and uses none of the count.
    QCOMPARE(
            (std::vector<int> { permissions.begin()->second, std::next(permissions.begin())->second,
                                std::next(permissions.begin(), 2)->second,
                                std::next(permissions.begin(), 3)->second }),
            (std::vector<int> { 1, 0, 1, 0 }));
    // From -1 the count never comes down to 0, so no enabled contact is left out: P1, P3 and P4
    // bring it to -4.
    count = -1;
    proxy->setPermision(QModelIndex(), count);
    // The empty department gets it too, without using the count.
    QCOMPARE(count, -4);
    QCOMPARE(find(m_model, QStringLiteral("school:S/dept:B"))
                     .data(ContactsTreeModel::PermissionRole)
                     .toInt(),
             1);
    ContactsTreeItem::setDefaultPermission(0);
}

void tst_ContactsSortFilterModel::countsAndLists()
{
    ContactsTreeText::fill(
            m_model,
            QStringLiteral("[recent[chat:C#9.1 chat:D#10.1*] school:S*[dept:A[staff:P1#1.98* "
                           "staff:P2#2.98 staff:P3#3.98~ staff:P4#4.98*~] dept:B[staff:P1#1.98*^] "
                           "dept:E]]"));
    Proxy *proxy = makeProxy(StaffOnly | Proxy::KeepMainGroups);
    proxy->filterLatestChats(-1);
    // The recent chats have no engine records here: none passes, so only
    // staff rows are listed and counted, the repeat in B too.
    QCOMPARE(ContactsTreeText::dump(proxy),
             QStringLiteral("[recent school:S*[dept:A[staff:P1* staff:P2 staff:P3~ staff:P4*~] "
                            "dept:B[staff:P1*] dept:E]]"));
    // The list holds rows and not people: P1 stands in it twice, once for each department. P4 is
    // listed because it is checked, disabled or not. Chat D is checked in the tree too, but this
    // proxy does not show it.
    QList<ClusterID> checked;
    proxy->enumChecked(QModelIndex(), checked);
    QCOMPARE(checked, (QList<ClusterID> { ClusterID(1, 98), ClusterID(4, 98), ClusterID(1, 98) }));
    // Starting from 10 shows that the walk adds to the caller's number: three checked rows make
    // 13. Of the unchecked rows only P2 counts, as P3 is disabled.
    int count = 10;
    proxy->enumCheckedCount(QModelIndex(), count);
    QCOMPARE(count, 13);
    count = 0;
    proxy->enumUnCheckedCount(QModelIndex(), count);
    QCOMPARE(count, 1);

    // The two rows of P1 fall under one key of the map. Only the repeat in B gets the permission
    // 3, and 3 is what the map ends with, not the value of the first row in A. P4 has no
    // permission set and gives 0.
    m_model->setData(find(m_model, QStringLiteral("school:S/dept:B/staff:P1")), 3,
                     ContactsTreeModel::PermissionRole);
    std::map<ClusterID, int> permissions;
    proxy->enumCheckedWithPermission(QModelIndex(), permissions);
    QCOMPARE(permissions,
             (std::map<ClusterID, int> { { ClusterID(1, 98), 3 }, { ClusterID(4, 98), 0 } }));
}

void tst_ContactsSortFilterModel::recentChatsNotCountedUnchecked()
{
    Proxy *proxy = makeProxy(Proxy::ShowFriends);
    proxy->filterLatestChats(-1);
    proxy->refreshUi();
    QVERIFY(find(proxy, QStringLiteral("recent/chat:Ann")).isValid());
    int count = 0;
    proxy->enumUnCheckedCount(QModelIndex(), count);
    // Ann, Bobby, Cid and Dee make four. Their chats are shown as well but add nothing, so nobody
    // is counted twice.
    QCOMPARE(count, 4);
}

void tst_ContactsSortFilterModel::disabledCount_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("values");
    // Ann's friend chat is 301, her uid 201.
    QTest::newRow("staff after the friend: dropped")
            << "[friends[friend:Ann#301.1~] school:S[staff:Ann#201.98~]]"
            << "301.1";
    // The two rows are known to be one person although their ids differ, 201 for the user and 301
    // for the friend chat. The row met first is kept: the organisation row here, the friend in the
    // case before.
    QTest::newRow("friend after the organisation member: dropped")
            << "[org:O[oemp:Ann#201.99~] friends[friend:Ann#301.1~]]"
            << "201.99";
    // A school staff row does not hold back the friend that follows it, unlike the organisation
    // row in the case above, so Ann is listed under both values. The result depends on the order
    // of the groups as well as on the kind of row.
    QTest::newRow("friend after the school staff row: kept")
            << "[school:S[staff:Ann#201.98~] friends[friend:Ann#301.1~]]"
            << "201.98 301.1";
    // Four rows are disabled and only Dan's is listed: one is a chat, one the school group itself,
    // and Ann's staff row is disabled by force.
    QTest::newRow("force-disabled rows, chats and groups are not listed")
            << "[recent[chat:Ann#301.1~] school:S~[staff:Ann#201.98! staff:Dan#205.98~]]"
            << "205.98";
}

void tst_ContactsSortFilterModel::disabledCount()
{
    QFETCH(QString, tree);
    QFETCH(QString, values);
    ContactsTreeText::fill(m_model, tree);
    Proxy *proxy = makeProxy(Proxy::ShowFriends | Proxy::ShowOrgMembers | Proxy::ShowSchoolEmployees
                             | Proxy::KeepMainGroups);
    proxy->filterLatestChats(-1);
    std::vector<ClusterID> disabled;
    proxy->enumDisabledCount(QModelIndex(), disabled);
    QStringList text;
    for (const ClusterID &value : disabled)
        text << QStringLiteral("%1.%2").arg(value.id).arg(value.type);
    QCOMPARE(text.join(QLatin1Char(' ')), values);
}

void tst_ContactsSortFilterModel::recentChatNode()
{
    Proxy *tree = makeProxy(PickerTree);
    // With a limit of 2 only Ann and Class One are marked as latest. Bobby's chat, the third by
    // time, is not, which the last step needs.
    tree->filterLatestChats(2);
    tree->refreshUi();
    QVERIFY(find(tree, QStringLiteral("recent/chat:Ann")).isValid());
    Proxy *search = makeProxy(PickerSearch, PickerSearchFields);
    QSignalSpy resets(m_model, &QAbstractItemModel::modelReset);

    // A check made in the search popup: the latest-chat row follows as a
    // repeat, so the contact is listed once.
    search->updateRecentChatNode(ClusterID(301, 1));
    // The call goes to the search proxy, which shows no recent chats, and the row changes in the
    // tree's proxy. Ann's chat becomes checked and a repeat, and the same call again clears both
    // marks. Each turn resets the tree once, so the count must still be 2 after the call for
    // Bobby.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(dumpStates(tree).section(QStringLiteral(" groups"), 0, 0),
             QStringLiteral("[recent[chat:Ann*^@ chat:\"Class One\"@]"));
    search->updateRecentChatNode(ClusterID(301, 1));
    QCOMPARE(dumpStates(tree).section(QStringLiteral(" groups"), 0, 0),
             QStringLiteral("[recent[chat:Ann@ chat:\"Class One\"@]"));
    // Bobby's chat is not among the latest chats: nothing happens.
    search->updateRecentChatNode(ClusterID(302, 1));
    QCOMPARE(resets.count(), 2);
}

ORV_TEST_MAIN(tst_ContactsSortFilterModel)
#include "tst_contactssortfiltermodel.moc"
