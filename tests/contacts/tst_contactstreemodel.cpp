/*
 * Drives the contacts tree model over a small fixture of people, chats, schools and courses that
 * is loaded anew for each test. Rows are addressed by tag paths, and whole trees are compared as
 * text in which marks show the checked and disabled rows. The fixture has to be loaded before the
 * model is taken, because the tree is built from it. The tests cover reading and writing through
 * roles, the way a check spreads to other rows of the same person, the lookups by value, uid and
 * kind, disabling, and the group of single users. Signal spies pin down whether a change is
 * reported per row, as a reset or not at all.
 */
#include "orvtest.h"

#include "contactstreetext.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreemodel.h"

#include "contactsengine.h"
#include "courseengine.h"
#include "schoolchartmanager.h"

#include <QAbstractItemModelTester>
#include <QPixmap>

#include <algorithm>
#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// Ann (201) is a friend and on the staff of two schools, Bob (202) a
// friend, Dan (205) staff only, Eve (206) staff whose uid is also the id
// of a class, Fay (207) a friend whose chat is not friendly any more.
const QByteArray Base = R"({"currentUser": {"uid": 100, "nickname": "Me"},
    "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"},
              {"uid": 202, "nickname": "Bob"}, {"uid": 205, "nickname": "Dan"},
              {"uid": 206, "nickname": "Eve"}, {"uid": 207, "nickname": "Fay"},
              {"uid": 208, "nickname": "Gus", "cancelled": true}],
    "friends": [{"cluster": 301, "uid": 201}, {"cluster": 302, "uid": 202},
                {"cluster": 206, "uid": 207, "friendly": false}, {"cluster": 303, "uid": 209}],
    "clusters": [{"id": 401, "type": 0, "name": "Class 1", "schoolId": 500},
                 {"id": 5, "type": 0, "name": "B class"}, {"id": 5, "type": 2, "name": "A group"}],
    "sessions": [{"id": 302, "type": 1, "msgTime": 50}],
    "schoolChart": {"synced": true, "schools": [
        {"id": 500, "name": "North", "employees": [{"uid": 201, "name": "Ann"}, {"uid": 206, "name": "Eve"}],
         "departments": [{"id": 600, "name": "Maths", "sort": 1,
                          "employees": [{"uid": 205, "name": "Dan"}, {"uid": 207, "name": "Fay"}]}]},
        {"id": 510, "name": "South", "employees": [{"uid": 201, "name": "Ann"}]}]},
    "orgChart": {"organisations": [{"id": 400, "name": "Office", "employees": [{"uid": 201, "name": "Ann"}, {"uid": 100}]}]},
    "courses": [{"schoolId": 510, "courseId": 801, "name": "Algebra", "snapshotLessons": [{"lessonId": 1, "state": 1}]}],
    "schools": [{"schoolId": 500, "name": "North", "serviceType": 1},
                {"schoolId": 510, "name": "South", "serviceType": 2}]})";

// The tree that Base leads to, with brackets around children and quotes around names that contain
// a blank. Friend 303 shows its chat's id, because its peer 209 is not among the users. The
// organisation is missing until its sync is reported complete. Later dumps add * for a checked
// row, ~ for a disabled one and ! for a cancelled account.
const QString BaseTree = QStringLiteral(
        "[new recent[chat:Bob] groups[cluster:\"A group\" cluster:Algebra cluster:\"B class\" "
        "cluster:\"Class 1\"] friends[friend:303 friend:Ann friend:Bob friend:Fay] "
        "school:North[staff:Ann staff:Eve dept:Maths[staff:Dan staff:Fay]] school:South[staff:Ann] "
        "public[pubA pubB pubC]]");

// The roles named by dataChanged when one row is checked, refreshed or given a permission.
QVector<int> checkRoles()
{
    return { Qt::CheckStateRole, Qt::DisplayRole };
}

} // namespace

// A failing test often shows up as a difference to BaseTree, so a change of Base or of the order
// of rows touches many expectations at once.
class tst_ContactsTreeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void roles();
    void schoolNameRole_data();
    void schoolNameRole();
    void employeeAvatarRole();
    void headerAndFlags();
    void rejectedRoles_data();
    void rejectedRoles();
    void refreshRole();
    void permissionRole();
    void checkGroupRow();
    void checkFriendFollowsStaffRows();
    void checkStaffFollowsFriendAndSchools();
    void checkFriendWithoutFriendlyChat_data();
    void checkFriendWithoutFriendlyChat();
    void indexByValueComparesIdsOnly();
    void indexByValueOfUids();
    void indexByValueOfValues_data();
    void indexByValueOfValues();
    void rowsWithValues_data();
    void rowsWithValues();
    void remainsByValue_data();
    void remainsByValue();
    void indexByZoomType();
    void enumChecked();
    void setCheckedItems();
    void setDisableItems_data();
    void setDisableItems();
    void resets();
    void singleUsers_data();
    void singleUsers();
    void singleUsersOfCluster();
    void clearSingleUsers();
    void treeTextRoundTrip();

private:
    // The path lists tags from the top level down, parted by slashes, as in
    // "school:North/dept:Maths/staff:Dan". Look rows up again after a model reset, since a reset
    // invalidates indexes obtained before.
    QModelIndex find(const QString &tagPath) const;
    ContactsTreeModel *m_model = nullptr;
    // Watches m_model, so it has to go before that model is replaced or the fixture is reset.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Runs before each data row too, so a test may change the tree without an effect on the next one.
void tst_ContactsTreeModel::init()
{
    ContactsFixture::load(Base);
    m_model = ContactsFixture::freshModel();
    // The tester checks the consistency of the model on its signals and reports a violation as a
    // failure of the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Later tests derive their expected text from BaseTree by replacement, so a wrong starting
    // tree is better noticed here.
    QCOMPARE(ContactsTreeText::dump(m_model), BaseTree);
}

void tst_ContactsTreeModel::cleanup()
{
    // The tester goes first, while the model it watches is still there.
    m_tester.reset();
    ContactsFixture::reset();
}

QModelIndex tst_ContactsTreeModel::find(const QString &tagPath) const
{
    return ContactsTreeText::find(m_model, tagPath);
}

// Reads the roles from one friend row, then those that need a department or a staff row.
void tst_ContactsTreeModel::roles()
{
    const QModelIndex ann = find(QStringLiteral("friends/friend:Ann"));
    QVERIFY(ann.isValid());
    QCOMPARE(ann.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QCOMPARE(ann.data(ContactsTreeModel::ClusterIdRole).value<ClusterID>(), ClusterID(301, 1));
    QCOMPARE(ann.data(ContactsTreeModel::ItemTypeRole), QVariant(int(Item::FriendItem)));
    QCOMPARE(ann.data(ContactsTreeModel::NameRole), QVariant(QStringLiteral("Ann")));
    QCOMPARE(ann.data(ContactsTreeModel::EnabledRole), QVariant(true));
    QCOMPARE(ann.data(ContactsTreeModel::PermissionRole), QVariant(0));
    QCOMPARE(ann.data(ContactsTreeModel::ProcessPressEventRole), QVariant(true));
    QCOMPARE(ann.data(ContactsTreeModel::ForceDisableRole), QVariant(false));
    // A role that does not apply yields an invalid variant instead of an empty value: a friend has
    // no school name, and the refresh role is there for setData.
    QVERIFY(!ann.data(ContactsTreeModel::SchoolNameRole).isValid());
    QVERIFY(!ann.data(ContactsTreeModel::RefreshRole).isValid());
    QVERIFY(!ann.data(Qt::DisplayRole).isValid());
    QVERIFY(!m_model->data(QModelIndex(), ContactsTreeModel::NameRole).isValid());

    const QModelIndex maths = find(QStringLiteral("school:North/dept:Maths"));
    // Counts the direct children, here Dan and Fay.
    QCOMPARE(maths.data(ContactsTreeModel::ChildCountRole), QVariant(2));
    // The department answers with the id of its school, 500, and not with its own id 600.
    QCOMPARE(maths.data(ContactsTreeModel::SchoolIdRole).toULongLong(), quint64(500));

    const QModelIndex me = find(QStringLiteral("school:North/staff:Ann"));
    QCOMPARE(me.data(ContactsTreeModel::SchoolIdRole).toULongLong(), quint64(500));
}

void tst_ContactsTreeModel::schoolNameRole_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("schoolName");
    // School 500 has serviceType 1 in the fixture and school 510 has 2; the name is given for the
    // first and held back for the second.
    QTest::newRow("class of a school whose name is shown")
            << "groups/cluster:Class 1" << QVariant(QStringLiteral("North"));
    QTest::newRow("course of a school whose name is hidden")
            << "groups/cluster:Algebra" << QVariant();
    QTest::newRow("group without school") << "groups/cluster:A group" << QVariant();
    QTest::newRow("not a cluster row") << "school:North" << QVariant();
}

void tst_ContactsTreeModel::schoolNameRole()
{
    QFETCH(QString, path);
    QFETCH(QVariant, schoolName);
    const QModelIndex index = find(path);
    QVERIFY(index.isValid());
    QCOMPARE(index.data(ContactsTreeModel::SchoolNameRole), schoolName);

    if (path.endsWith(QLatin1String("Algebra"))) {
        // Registers new data for school 510 that leaves out the service type. The index obtained
        // before then returns the name, so the role looks the school up when asked and does not
        // keep a copy in the row.
        auto school = OrvEngine::SchoolInfoPtr::create();
        school->schoolId = 510;
        school->name = QStringLiteral("South");
        OrvEngine::CourseEngine::instance()->setSchoolInfo(school);
        QCOMPARE(index.data(ContactsTreeModel::SchoolNameRole), QVariant(QStringLiteral("South")));
    }
}

// A staff row has no picture of its own. It finds the employee record by uid and school when it is
// asked.
void tst_ContactsTreeModel::employeeAvatarRole()
{
    const QModelIndex dan = find(QStringLiteral("school:North/dept:Maths/staff:Dan"));
    QVERIFY(!dan.data(ContactsTreeModel::EmployeeAvatarRole).isValid());
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    // Changes the record of uid 205 in school 500 directly. No signal is needed for the next
    // data() call to see it, but a view would not repaint by itself.
    SchoolChartManager::instance()->findEmployeeInfo(205, 500)->avatar = picture;
    QCOMPARE(dan.data(ContactsTreeModel::EmployeeAvatarRole).value<QPixmap>().size(), QSize(4, 4));
    // Other rows of uid 205 would look in their own school.
    QVERIFY(!find(QStringLiteral("school:South/staff:Ann"))
                     .data(ContactsTreeModel::EmployeeAvatarRole)
                     .isValid());
}

// Horizontal headers show the section number as it is, vertical ones count from 1: section 2 gives
// "Column 2" and 3.
void tst_ContactsTreeModel::headerAndFlags()
{
    QCOMPARE(m_model->headerData(2, Qt::Horizontal, Qt::DisplayRole),
             QVariant(QStringLiteral("Column 2")));
    QCOMPARE(m_model->headerData(2, Qt::Vertical, Qt::DisplayRole), QVariant(3));
    QVERIFY(!m_model->headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(m_model->columnCount(), 1);
    // There is no ItemIsUserCheckable flag, although the rows have a check state; checks are made
    // by calling setData.
    QCOMPARE(m_model->flags(find(QStringLiteral("friends"))),
             Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(m_model->flags(QModelIndex()), Qt::ItemFlags());
}

// Cases in which setData has to refuse. Press handling and name can be read through data() but not
// written here, and the root has no check state to set.
void tst_ContactsTreeModel::rejectedRoles_data()
{
    QTest::addColumn<bool>("validIndex");
    QTest::addColumn<int>("role");
    QTest::newRow("check state of the root") << false << int(Qt::CheckStateRole);
    QTest::newRow("role 11") << true << 11;
    QTest::newRow("role 255") << true << 255;
    QTest::newRow("process press event") << true << int(ContactsTreeModel::ProcessPressEventRole);
    QTest::newRow("name") << true << int(ContactsTreeModel::NameRole);
}

// A refusal must leave no trace: false is returned, no signal goes out and the tree text stays the
// same.
void tst_ContactsTreeModel::rejectedRoles()
{
    QFETCH(bool, validIndex);
    QFETCH(int, role);
    const QModelIndex index
            = validIndex ? find(QStringLiteral("friends/friend:Ann")) : QModelIndex();
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    QVERIFY(!m_model->setData(index, int(Qt::Checked), role));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(ContactsTreeText::dump(m_model), BaseTree);
}

// The value passed along is ignored by what is checked here; writing the role is itself the
// request. A friend row is announced by dataChanged, whereas a group row or the invalid index
// leads to a model reset.
void tst_ContactsTreeModel::refreshRole()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    const QModelIndex bob = find(QStringLiteral("friends/friend:Bob"));
    QVERIFY(m_model->setData(bob, 0, ContactsTreeModel::RefreshRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), bob);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), checkRoles());
    QCOMPARE(reset.count(), 0);

    QVERIFY(m_model->setData(find(QStringLiteral("friends")), 0, ContactsTreeModel::RefreshRole));
    QCOMPARE(reset.count(), 1);
    QVERIFY(m_model->setData(QModelIndex(), 0, ContactsTreeModel::RefreshRole));
    QCOMPARE(reset.count(), 2);
    // Still the one signal from Bob's row, so the two resets were not accompanied by dataChanged.
    QCOMPARE(changed.count(), 1);
}

// Setting a permission announces the same roles as a check, but does not check the row.
void tst_ContactsTreeModel::permissionRole()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    const QModelIndex bob = find(QStringLiteral("friends/friend:Bob"));
    QVERIFY(m_model->setData(bob, 4, ContactsTreeModel::PermissionRole));
    QCOMPARE(bob.data(ContactsTreeModel::PermissionRole), QVariant(4));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), checkRoles());
    QCOMPARE(bob.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
}

void tst_ContactsTreeModel::checkGroupRow()
{
    // A row takes over the default permission at the moment it is checked.
    ContactsTreeItem::setDefaultPermission(2);
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    const QModelIndex group = find(QStringLiteral("groups/cluster:Class 1"));
    QVERIFY(m_model->setData(group, int(Qt::Checked), Qt::CheckStateRole));
    // Put back right away, as the value is shared by the whole process. The row still reports 2
    // further down, so it has stored the permission.
    ContactsTreeItem::setDefaultPermission(0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), group);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), checkRoles());
    QCOMPARE(group.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(group.data(ContactsTreeModel::PermissionRole), QVariant(2));
}

// Ann's chat 301 leads to uid 201, and with it to her staff rows in both schools.
void tst_ContactsTreeModel::checkFriendFollowsStaffRows()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    const QModelIndex ann = find(QStringLiteral("friends/friend:Ann"));
    QVERIFY(m_model->setData(ann, int(Qt::Checked), Qt::CheckStateRole));
    // Three signals: the row that was clicked comes first, then the staff rows in tree order.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), ann);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), find(QStringLiteral("school:North/staff:Ann")));
    QCOMPARE(changed.at(2).at(0).toModelIndex(), find(QStringLiteral("school:South/staff:Ann")));
    // The blank or bracket after the name tells the rows apart: "staff:Ann " is the one in North
    // and "staff:Ann]" the one in South. The QString copy is needed because replace() changes the
    // string it is called on.
    QCOMPARE(ContactsTreeText::dump(m_model),
             QString(BaseTree)
                     .replace(QStringLiteral("friend:Ann "), QStringLiteral("friend:Ann* "))
                     .replace(QStringLiteral("staff:Ann "), QStringLiteral("staff:Ann* "))
                     .replace(QStringLiteral("staff:Ann]"), QStringLiteral("staff:Ann*]")));

    // Clearing the check follows the same rows, so the tree is back where it began.
    QVERIFY(m_model->setData(ann, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(ContactsTreeText::dump(m_model), BaseTree);
}

// Starts from a staff row this time, and adds the organisation, whose rows take part in one
// direction but not in the other.
void tst_ContactsTreeModel::checkStaffFollowsFriendAndSchools()
{
    // Called by name through the meta object, as a signal would reach the slot. This is what
    // brings the organisation rows into the tree.
    QVERIFY(QMetaObject::invokeMethod(m_model, "onAllOrgSyncComplete"));
    const QModelIndex office = find(QStringLiteral("org:Office/oemp:Ann"));
    QVERIFY(office.isValid());

    const QModelIndex south = find(QStringLiteral("school:South/staff:Ann"));
    QVERIFY(m_model->setData(south, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(find(QStringLiteral("friends/friend:Ann")).data(Qt::CheckStateRole),
             QVariant(int(Qt::Checked)));
    QCOMPARE(find(QStringLiteral("school:North/staff:Ann")).data(Qt::CheckStateRole),
             QVariant(int(Qt::Checked)));
    QCOMPARE(south.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    // Organisation rows of the same person are not followed...
    QCOMPARE(office.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    // ...but checking one follows her friend and staff rows.
    QVERIFY(m_model->setData(south, int(Qt::Unchecked), Qt::CheckStateRole));
    QVERIFY(m_model->setData(office, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(south.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(find(QStringLiteral("friends/friend:Ann")).data(Qt::CheckStateRole),
             QVariant(int(Qt::Checked)));

    // Dan has no single chat: only his staff row.
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(find(QStringLiteral("school:North/dept:Maths/staff:Dan")),
                             int(Qt::Checked), Qt::CheckStateRole));
    // Both signals name Dan's row. A listener must therefore expect the same row twice for one
    // click.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), changed.at(1).at(0).toModelIndex());
}

void tst_ContactsTreeModel::checkFriendWithoutFriendlyChat_data()
{
    QTest::addColumn<QString>("friendRow");
    QTest::addColumn<QString>("checkedStaff");
    // Fay's chat has the id 206, Eve's uid: without a friendly chat the
    // row's own uid decides, never the chat's id.
    QTest::newRow("chat no longer friendly: the row's uid") << "friend:Fay"
                                                            << "dept:Maths[staff:Dan staff:Fay*]";
    QTest::newRow("peer unknown: no staff rows") << "friend:303"
                                                 << "dept:Maths[staff:Dan staff:Fay]";
}

// Checks the friend row, then looks for the marks in the dump, including the one on the friend row
// itself.
void tst_ContactsTreeModel::checkFriendWithoutFriendlyChat()
{
    QFETCH(QString, friendRow);
    QFETCH(QString, checkedStaff);
    const QModelIndex row = find(QStringLiteral("friends/") + friendRow);
    QVERIFY(row.isValid());
    QVERIFY(m_model->setData(row, int(Qt::Checked), Qt::CheckStateRole));
    const QString dump = ContactsTreeText::dump(m_model);
    // An unchecked Eve is directly followed by " dept"; with a check the text would read
    // "staff:Eve* dept".
    QVERIFY2(dump.contains(QStringLiteral("staff:Eve dept")), qPrintable(dump));
    QVERIFY2(dump.contains(checkedStaff), qPrintable(dump));
    QVERIFY(dump.contains(friendRow + QLatin1Char('*')));
}

// Two clusters share the id 5, one of type 0 and one of type 2. Rows keep them apart, but the
// lookup by kind and value does not, so its caller may get the other one.
void tst_ContactsTreeModel::indexByValueComparesIdsOnly()
{
    const QModelIndex groups = find(QStringLiteral("groups"));
    // Full equality kept both clusters of id 5 apart when they were added.
    QCOMPARE(find(QStringLiteral("groups/cluster:A group"))
                     .data(ContactsTreeModel::ClusterIdRole)
                     .value<ClusterID>(),
             ClusterID(5, 2));
    QCOMPARE(find(QStringLiteral("groups/cluster:B class"))
                     .data(ContactsTreeModel::ClusterIdRole)
                     .value<ClusterID>(),
             ClusterID(5, 0));
    // A lookup by kind and value compares the ids: the first in tree order.
    QCOMPARE(m_model->indexByValue(QModelIndex(), Item::ClusterItem, ClusterID(5, 0)),
             find(QStringLiteral("groups/cluster:A group")));
    QCOMPARE(m_model->indexByValue(groups, Item::ClusterItem, ClusterID(5, 7)),
             find(QStringLiteral("groups/cluster:A group")));
    // The kind still has to match, and the search stays below the given parent: a lesson with id 5
    // is not found, nor is a cluster under friends.
    QVERIFY(!m_model->indexByValue(groups, Item::LessonItem, ClusterID(5, 0)).isValid());
    QVERIFY(!m_model->indexByValue(find(QStringLiteral("friends")), Item::ClusterItem,
                                   ClusterID(5, 0))
                     .isValid());

    std::vector<QModelIndex> all;
    // This form collects the matching rows in tree order instead of stopping at the first. The
    // type is left out of account here too: the staff rows hold type 98 and are asked for with 0.
    m_model->indexByValue(QModelIndex(), Item::SchoolEmployeeItem, ClusterID(201, 0), all);
    QCOMPARE(all,
             (std::vector<QModelIndex> { find(QStringLiteral("school:North/staff:Ann")),
                                         find(QStringLiteral("school:South/staff:Ann")) }));
    // Emptied so that the next comparison sees the rows of one lookup.
    all.clear();
    m_model->indexByValue(find(QStringLiteral("school:South")), Item::SchoolEmployeeItem,
                          ClusterID(201, 0), all);
    QCOMPARE(all, std::vector<QModelIndex> { find(QStringLiteral("school:South/staff:Ann")) });
}

// Finds people by uid. A staff row matches by its own id, a friend row by the member of its single
// chat.
void tst_ContactsTreeModel::indexByValueOfUids()
{
    std::vector<QModelIndex> rows;
    // The uids are out of order and 201 is given twice. The result still follows the tree and
    // lists a row once.
    m_model->indexByValue(QModelIndex(), std::vector<quint64> { 205, 201, 201 }, rows);
    QCOMPARE(rows,
             (std::vector<QModelIndex> { find(QStringLiteral("friends/friend:Ann")),
                                         find(QStringLiteral("school:North/staff:Ann")),
                                         find(QStringLiteral("school:North/dept:Maths/staff:Dan")),
                                         find(QStringLiteral("school:South/staff:Ann")) }));
    rows.clear();
    m_model->indexByValue(find(QStringLiteral("school:North")), std::vector<quint64> { 201 }, rows);
    QCOMPARE(rows, std::vector<QModelIndex> { find(QStringLiteral("school:North/staff:Ann")) });
    rows.clear();
    // 206 is Eve's uid and Fay's chat: only Eve's row, Fay's friend row is
    // found by her own single chat.
    m_model->indexByValue(QModelIndex(), std::vector<quint64> { 206 }, rows);
    QCOMPARE(rows, std::vector<QModelIndex> { find(QStringLiteral("school:North/staff:Eve")) });
}

void tst_ContactsTreeModel::indexByValueOfValues_data()
{
    QTest::addColumn<QList<ClusterID>>("values");
    QTest::addColumn<bool>("matchMembers");
    QTest::addColumn<QStringList>("rows");

    // The values are given in an order that differs from the tree, while the rows come back in
    // tree order. The class with (5, 0) is found exactly here, not the group with (5, 2).
    QTest::newRow("equal values only")
            << QList<ClusterID> { ClusterID(301, 1), ClusterID(205, 98), ClusterID(5, 0) } << false
            << QStringList { "groups/cluster:B class", "friends/friend:Ann",
                             "school:North/dept:Maths/staff:Dan" };
    // Chat 301 belongs to uid 201, so with matchMembers her staff rows in both schools are added
    // to the friend row.
    QTest::newRow("a single chat also matches its member's staff rows")
            << QList<ClusterID> { ClusterID(301, 1) } << true
            << QStringList { "friends/friend:Ann", "school:North/staff:Ann",
                             "school:South/staff:Ann" };
    // 205 is Dan's uid, but no chat has that id. The number of a chat must not be taken for a uid,
    // so nothing is found.
    QTest::newRow("not through a chat without a record")
            << QList<ClusterID> { ClusterID(205, 1) } << true << QStringList {};
    // A chat can have two rows with the same value, one under the recent chats and one under the
    // friends.
    QTest::newRow("recent chat row of a chat")
            << QList<ClusterID> { ClusterID(302, 1) } << true
            << QStringList { "recent/chat:Bob", "friends/friend:Bob" };
}

void tst_ContactsTreeModel::indexByValueOfValues()
{
    QFETCH(QList<ClusterID>, values);
    QFETCH(bool, matchMembers);
    QFETCH(QStringList, rows);
    std::vector<QModelIndex> expected;
    // Turns the paths into indexes. The vectors are compared element by element, so the order of
    // the paths in the data is part of the expectation.
    for (const QString &path : rows)
        expected.push_back(find(path));
    std::vector<QModelIndex> found;
    m_model->indexByValue(QModelIndex(), std::vector<ClusterID>(values.begin(), values.end()),
                          found, matchMembers);
    QCOMPARE(found, expected);
}

void tst_ContactsTreeModel::rowsWithValues_data()
{
    QTest::addColumn<QList<ClusterID>>("values");
    QTest::newRow("values in order")
            << QList<ClusterID> { ClusterID(5, 0), ClusterID(205, 98), ClusterID(301, 1) };
    QTest::newRow("values out of order")
            << QList<ClusterID> { ClusterID(301, 1), ClusterID(205, 98), ClusterID(5, 0) };
    // A repeated value must not bring its row in twice.
    QTest::newRow("a value given twice")
            << QList<ClusterID> { ClusterID(205, 98), ClusterID(205, 98), ClusterID(302, 1) };
    // 205 exists with type 98 and not with type 1, so neither lookup may find a row.
    QTest::newRow("an id under another kind of value")
            << QList<ClusterID> { ClusterID(205, 1), ClusterID(999, 1) };
}

// Compares two lookups with each other instead of with a fixed list. Member matching is off in the
// first one, because rowsWithValues takes equal values only.
void tst_ContactsTreeModel::rowsWithValues()
{
    // The rows the lookup in tree order finds, each once, in any order.
    QFETCH(QList<ClusterID>, values);
    const std::vector<ClusterID> asked(values.begin(), values.end());
    std::vector<QModelIndex> inOrder;
    m_model->indexByValue(QModelIndex(), asked, inOrder, false);
    std::vector<const void *> expected;
    // The internal pointer of an index is the row item, which makes indexes comparable with the
    // items that rowsWithValues returns.
    for (const QModelIndex &index : inOrder)
        expected.push_back(index.internalPointer());
    std::vector<ContactsTreeItem *> rows;
    m_model->rowsWithValues(asked, rows);
    std::vector<const void *> found(rows.begin(), rows.end());
    // Both lists are sorted by address, since rowsWithValues does not promise tree order.
    // Duplicates would survive the sorting and make the comparison fail.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

// Here a value is used up by the row it matches, and what no row has taken is left in the list.
// Compare indexByValue, where one value may match several rows.
void tst_ContactsTreeModel::remainsByValue_data()
{
    QTest::addColumn<QList<ClusterID>>("values");
    QTest::addColumn<bool>("matchMembers");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<ClusterID>>("remaining");

    // One friend row takes one of the two equal values; the second one finds no further row and
    // remains.
    QTest::newRow("two equal values, one row")
            << QList<ClusterID> { ClusterID(301, 1), ClusterID(301, 1) } << false
            << QStringList { "friends/friend:Ann" } << QList<ClusterID> { ClusterID(301, 1) };
    // 302 is taken by Bob's recent chat row, so his friend row goes without, and 201 is taken in
    // North before South is reached. 999 matches nothing and remains. The rows come in tree order,
    // not in the order of the values.
    QTest::newRow("each value once, first row in tree order")
            << QList<ClusterID> { ClusterID(201, 98), ClusterID(999, 1), ClusterID(302, 1) }
            << false << QStringList { "recent/chat:Bob", "school:North/staff:Ann" }
            << QList<ClusterID> { ClusterID(999, 1) };
    // The first 301 goes to the friend row, the second one to Ann's staff row in North through her
    // membership. Nothing is left for her row in South.
    QTest::newRow("a chat is used up by the first row of its member")
            << QList<ClusterID> { ClusterID(301, 1), ClusterID(301, 1) } << true
            << QStringList { "friends/friend:Ann", "school:North/staff:Ann" }
            << QList<ClusterID> {};
    QTest::newRow("the earliest matching value is taken")
            << QList<ClusterID> { ClusterID(201, 98), ClusterID(301, 1) } << true
            << QStringList { "friends/friend:Ann", "school:North/staff:Ann" }
            << QList<ClusterID> {};
}

// The list is both input and output, hence the copy that is not const.
void tst_ContactsTreeModel::remainsByValue()
{
    QFETCH(QList<ClusterID>, values);
    QFETCH(bool, matchMembers);
    QFETCH(QStringList, rows);
    QFETCH(QList<ClusterID>, remaining);
    std::vector<QModelIndex> expected;
    for (const QString &path : rows)
        expected.push_back(find(path));
    std::vector<ClusterID> list(values.begin(), values.end());
    std::vector<QModelIndex> found;
    // After the call, list holds the values without a row and found the rows that took one.
    m_model->remainsByValue(QModelIndex(), list, found, matchMembers);
    QCOMPARE(found, expected);
    QCOMPARE(QList<ClusterID>(list.begin(), list.end()), remaining);
}

void tst_ContactsTreeModel::indexByZoomType()
{
    std::vector<QModelIndex> rows;
    // The root is reported as an invalid index, and that even when the search starts at another
    // row.
    m_model->indexByZoomType(find(QStringLiteral("friends")), Item::RootItem, rows);
    QCOMPARE(rows, std::vector<QModelIndex> { QModelIndex() });
    rows.clear();
    // A friend is not a group kind, so the result is empty although such rows exist.
    m_model->indexByZoomType(QModelIndex(), Item::FriendItem, rows);
    QVERIFY(rows.empty());
    m_model->indexByZoomType(QModelIndex(), Item::SchoolZoom, rows);
    QCOMPARE(rows,
             (std::vector<QModelIndex> { find(QStringLiteral("school:North")),
                                         find(QStringLiteral("school:South")) }));
    rows.clear();
    const QModelIndex maths = find(QStringLiteral("school:North/dept:Maths"));
    // The row where the search starts is itself a candidate.
    m_model->indexByZoomType(maths, Item::SchoolDeptZoom, rows);
    QCOMPARE(rows, std::vector<QModelIndex> { maths });
}

// Returns rows that are checked, enabled and among the given values, all three at once.
void tst_ContactsTreeModel::enumChecked()
{
    const QModelIndex dan = find(QStringLiteral("school:North/dept:Maths/staff:Dan"));
    const QModelIndex bob = find(QStringLiteral("friends/friend:Bob"));
    m_model->setData(dan, int(Qt::Checked), Qt::CheckStateRole);
    m_model->setData(bob, int(Qt::Checked), Qt::CheckStateRole);
    // Checking the friend row also checks Fay's staff row, which the next call then disables by
    // its value (207, 98).
    m_model->setData(find(QStringLiteral("friends/friend:Fay")), int(Qt::Checked),
                     Qt::CheckStateRole);
    m_model->setDisableItems({ ClusterID(207, 98) });

    std::vector<QModelIndex> rows;
    // Dan is asked for first but Bob is returned first, as the rows follow the tree. Bob's recent
    // chat row has the value (302, 1) too and is not in the result.
    m_model->enumCheckedByValue(
            QModelIndex(), { ClusterID(205, 98), ClusterID(302, 1), ClusterID(207, 98) }, rows);
    // Fay's staff row is checked too, but no longer enabled.
    QCOMPARE(rows, (std::vector<QModelIndex> { bob, dan }));
    rows.clear();
    // Bob's row is checked but does not lie below North.
    m_model->enumCheckedByValue(find(QStringLiteral("school:North")), { ClusterID(302, 1) }, rows);
    QVERIFY(rows.empty());
}

// Checks a list of values below one parent and reports it with a single reset. Unlike a check
// through setData, it does not spread to other rows of a person: Ann is checked in North and stays
// unchecked in South.
void tst_ContactsTreeModel::setCheckedItems()
{
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    m_model->setData(find(QStringLiteral("friends/friend:Bob")), int(Qt::Checked),
                     Qt::CheckStateRole);
    m_model->setCheckedItems(find(QStringLiteral("school:North")),
                             { ClusterID(201, 98), ClusterID(205, 98), ClusterID(302, 1) });
    QCOMPARE(reset.count(), 1);
    QCOMPARE(ContactsTreeText::dump(m_model, find(QStringLiteral("school:North"))),
             QStringLiteral("[staff:Ann* staff:Eve dept:Maths[staff:Dan* staff:Fay]]"));
    QCOMPARE(ContactsTreeText::dump(m_model, find(QStringLiteral("school:South"))),
             QStringLiteral("[staff:Ann]"));
    // Bob lies outside the given parent, so his earlier check is left alone.
    QCOMPARE(find(QStringLiteral("friends/friend:Bob")).data(Qt::CheckStateRole),
             QVariant(int(Qt::Checked)));
}

void tst_ContactsTreeModel::setDisableItems_data()
{
    QTest::addColumn<QList<ClusterID>>("values");
    QTest::addColumn<QString>("tree");
    // No value is disabled, yet the row for new friends is, since a group without an enabled row
    // below it is disabled itself.
    QTest::newRow("empty list: groups without rows")
            << QList<ClusterID> {}
            << QString(BaseTree).replace(QStringLiteral("[new "), QStringLiteral("[new~ "));
    // (302, 1) disables both rows of Bob, and with them the recent chats, which have no other row.
    // Maths loses Dan and Fay and is disabled, while North stays enabled because of Eve. South has
    // just Ann. Her friend row is untouched, its value being (301, 1) and not (201, 98).
    QTest::newRow("all of a group, and one row of another")
            << QList<ClusterID> { ClusterID(205, 98), ClusterID(207, 98), ClusterID(302, 1),
                                  ClusterID(201, 98) }
            << QStringLiteral(
                       "[new~ recent~[chat:Bob~] groups[cluster:\"A group\" cluster:Algebra "
                       "cluster:\"B class\" cluster:\"Class 1\"] friends[friend:303 friend:Ann "
                       "friend:Bob~ friend:Fay] school:North[staff:Ann~ staff:Eve "
                       "dept:Maths~[staff:Dan~ "
                       "staff:Fay~]] school:South~[staff:Ann~] public[pubA pubB pubC]]");
}

void tst_ContactsTreeModel::setDisableItems()
{
    QFETCH(QList<ClusterID>, values);
    QFETCH(QString, tree);
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    m_model->setDisableItems(values);
    QCOMPARE(ContactsTreeText::dump(m_model), tree);
    // No signal goes out, so an attached view does not learn of the change from this call; a
    // caller can ask for a repaint through RefreshRole.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(reset.count(), 0);
}

// Sets a check, a disabled value and two marks, then takes them back one reset at a time.
void tst_ContactsTreeModel::resets()
{
    m_model->setData(find(QStringLiteral("friends/friend:Bob")), int(Qt::Checked),
                     Qt::CheckStateRole);
    m_model->setDisableItems({ ClusterID(302, 1) });
    // The marks are set on the item itself, which the index carries as its internal pointer.
    ContactsTreeItem *chat = static_cast<ContactsTreeItem *>(
            find(QStringLiteral("recent/chat:Bob")).internalPointer());
    chat->setLatestChat(true);
    chat->setIsRepeat(true);

    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    // Clears the repeat mark along with the checks.
    m_model->resetCheckState();
    QVERIFY(!chat->isReapet());
    QCOMPARE(find(QStringLiteral("friends/friend:Bob")).data(Qt::CheckStateRole),
             QVariant(int(Qt::Unchecked)));
    m_model->resetLatestChats();
    QVERIFY(!chat->isLatestChat());
    m_model->resetEnableState();
    QCOMPARE(changed.count(), 0);
    // The enabled state of the groups is restored as well; disabling (302, 1) had also turned off
    // the recent chats and the row for new friends.
    QCOMPARE(ContactsTreeText::dump(m_model), BaseTree);

    // Force-disabled rows stay disabled.
    ContactsFixture::load(
            QByteArray(Base).replace("\"uid\": 202, \"nickname\": \"Bob\"",
                                     "\"uid\": 202, \"nickname\": \"Bob\", \"cancelled\": true"));
    // The old tester has to go before freshModel(), because it watches the model that is about to
    // be replaced. No new one is made for the rest of this test.
    m_tester.reset();
    m_model = ContactsFixture::freshModel();
    m_model->resetEnableState();
    // Bob's account is cancelled in the changed fixture. His row is disabled by force, which
    // resetEnableState does not undo.
    QCOMPARE(find(QStringLiteral("friends/friend:Bob")).data(ContactsTreeModel::EnabledRole),
             QVariant(false));
}

// Course id 0 means that no course is set. With 401 the nickname kept in the class replaces the
// person's name, where there is one.
void tst_ContactsTreeModel::singleUsers_data()
{
    QTest::addColumn<quint64>("courseId");
    QTest::addColumn<QString>("users");
    QTest::newRow("names of the people") << quint64(0) << "[user:Ann user:Dan user:Gus!]";
    QTest::newRow("nicknames in the course, else the names")
            << quint64(401) << "[user:Ann user:Danny user:Gus!]";
}

void tst_ContactsTreeModel::singleUsers()
{
    QFETCH(quint64, courseId);
    QFETCH(QString, users);
    auto *contacts = OrvEngine::ContactsEngine::instance();
    auto course = contacts->clusterInfoById(ClusterID(401, 0));
    // Just Dan has a nickname in the class, so Ann and Gus show the fallback to their own names.
    course->setMembers(
            { std::make_shared<OrvEngine::ClusterMemberInfo>(205, QStringLiteral("Danny")) });

    ContactsSortFilterModel proxy(m_model, 0);
    // The model keeps a pointer to the proxy and hands it the uids and the course id. The proxy is
    // a local object, so the pointer is taken back at the end of the test.
    m_model->setSortFilterModel(&proxy);
    m_model->setCustomCourseId(courseId);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    // The message is logged just when a course is set. Qt Test fails a test whose announced
    // message does not arrive, so it must not be announced for course id 0.
    if (courseId)
        QTest::ignoreMessage(
                QtInfoMsg,
                QRegularExpression(QStringLiteral("^get cluster member nickname, gid 401 users:")));
    // The rows are sorted by name, giving Ann, Dan or Danny, and Gus, while the proxy keeps the
    // uids in the order in which they were passed.
    m_model->setSingleUsers({ 208, 205, 201 });
    QCOMPARE(reset.count(), 1);
    const QModelIndex group = find(QStringLiteral("users"));
    QVERIFY(group.isValid());
    // New friends, recent chats, my groups and my friends take the rows 0 to 3.
    QCOMPARE(group.row(), 4); // after my friends
    QCOMPARE(ContactsTreeText::dump(m_model, group), users);
    QCOMPARE(proxy.courseIdFilter(), courseId);
    QCOMPARE(proxy.uidFilter(), (std::vector<quint64> { 208, 205, 201 }));

    // An empty list empties the group but leaves its row in place, and clears the filter of the
    // proxy.
    m_model->setSingleUsers({});
    QCOMPARE(ContactsTreeText::dump(m_model, find(QStringLiteral("users"))), QStringLiteral("[]"));
    QVERIFY(proxy.uidFilter().empty());
    m_model->setSortFilterModel(nullptr);
}

void tst_ContactsTreeModel::singleUsersOfCluster()
{
    auto course = OrvEngine::ContactsEngine::instance()->clusterInfoById(ClusterID(401, 0));
    // Three cases come from two members: 205 has a nickname, 208 an empty one, and 201 is not a
    // member at all.
    course->setMembers(
            { std::make_shared<OrvEngine::ClusterMemberInfo>(205, QStringLiteral("Danny")),
              std::make_shared<OrvEngine::ClusterMemberInfo>(208, QStringLiteral("")) });
    ClusterID cluster(401, 0);
    // A custom course is set as well, but the cluster passed along takes precedence: the expected
    // message names "401_0" and not 801.
    m_model->setCustomCourseId(801);
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QStringLiteral(
                                 "^get cluster member nickname, gid \"401_0\" users:")));
    m_model->setSingleUsers({ 205, 201, 208 }, cluster);
    // Only the cluster names them; a cancelled account is disabled.
    QCOMPARE(ContactsTreeText::dump(m_model, find(QStringLiteral("users"))),
             QStringLiteral("[user user:Danny user:Gus!]"));
}

void tst_ContactsTreeModel::clearSingleUsers()
{
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    // There is no group of single users yet, so nothing changes and no reset is sent.
    m_model->clearSingleUsers();
    QCOMPARE(reset.count(), 0);
    m_model->setSingleUsers({ 205 });
    m_model->clearSingleUsers();
    // One reset from setSingleUsers and one from clearing. The group row remains, without
    // children.
    QCOMPARE(reset.count(), 2);
    QCOMPARE(ContactsTreeText::dump(m_model, find(QStringLiteral("users"))), QStringLiteral("[]"));
}

// With values, a tag is followed by # and its id and type: "friend:Ann#301.1" is the chat 301 of
// type 1. The marks come after that.
void tst_ContactsTreeModel::treeTextRoundTrip()
{
    // The fixture text the proxy and picker tests fill the shared tree with
    // reads back the same, values and marks included.
    const QString text = QStringLiteral(
            "[new#7.100 groups#1.100[cluster:\"Class 1\"#401.0* lesson:Alg#801.0~] "
            "friends#2.100[friend:Ann#301.1 friend:Cid#304.1!] "
            "school:North#500.100[staff:Ann#201.98 dept:Maths#600.100[staff:Dan#205.98]]]");
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    ContactsTreeText::fill(m_model, text);
    // The previous rows are replaced and the new ones added within one reset, so a view does not
    // see a half-filled tree.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(ContactsTreeText::dump(m_model, QModelIndex(), ContactsTreeText::WithValues), text);
    // The filled rows are found like built ones.
    QCOMPARE(m_model->indexByValue(QModelIndex(), Item::SchoolEmployeeItem, ClusterID(205, 98)),
             find(QStringLiteral("school:North/dept:Maths/staff:Dan")));
}

ORV_TEST_MAIN(tst_ContactsTreeModel)
#include "tst_contactstreemodel.moc"
