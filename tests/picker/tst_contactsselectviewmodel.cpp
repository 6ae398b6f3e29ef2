/*
 * Runs the contact picker through the handle a calling dialog holds: the filters each mode sets,
 * what the getters return after clicks, and how settings on the handle reach the tree, chosen and
 * search proxies. init() builds the shared Model::instance() afresh for each case and cleanup()
 * resets it, so the ids and names below come from that fixture. Most cases use a Picker, whose
 * last argument can configure the handle. The cases on loading, ownership and the empty tree
 * create the tool directly, to look at it before the event loop runs or after its window is gone.
 */
#include "contactstreetext.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "picker/contactsselectview.h"
#include "picker/contactsselectviewmodel.h"
#include "picker/contactstreeview.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
using PickerFixture::Picker;

namespace {

// Cuts the dump at its spaces and keeps the parts with a star. The text after the last opening
// bracket is the row itself, so "[recent[chat:Ann#301.1*" becomes "chat:Ann#301.1*". The rows keep
// the order of the dump, which makes the expected strings fix the tree order too.
QString checkedRows(const QAbstractItemModel *model)
{
    // Only the marks matter here: the dump with its checked marks, cut to
    // the rows that carry one.
    QStringList rows;
    const QString dump = ContactsTreeText::dump(model, QModelIndex(), ContactsTreeText::WithValues);
    for (const QString &part : dump.split(QLatin1Char(' '))) {
        if (part.contains(QLatin1Char('*')))
            rows << part.section(QLatin1Char('['), -1).remove(QLatin1Char(']'));
    }
    return rows.join(QLatin1Char(' '));
}

// Gives the lists a type that QCOMPARE can compare with what the getters return. The parentheses
// of the call also keep the commas inside one macro argument; a bare braced list would be split by
// the preprocessor.
std::vector<quint64> uids(std::initializer_list<quint64> list)
{
    return std::vector<quint64>(list);
}

} // namespace

class tst_ContactsSelectViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void proxiesOfEachMode_data();
    void proxiesOfEachMode();
    void loadingWaitsForTheEventLoop();
    void ownership();
    void selectedContactsOncePerContact();
    void selectedUsersSortedWithoutDuplicates();
    void selectedCollaborators();
    void checkedUsers_data();
    void checkedUsers();
    void disabledUsers();
    void singleUsersOnlyInTheirModes();
    void singleUsersGoToTheSearchPopup();
    void unsetFilterMode();
    void schoolFilterOnAllThree();
    void okAndCancelReachTheCaller();
    void emptyTree();

private:
    // Lives for one case at a time. okAndCancelReachTheCaller() reads it to see that no message
    // box came up on the way.
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

// The watcher is in place before the tree is built, so it covers the build as well as the case.
void tst_ContactsSelectViewModel::init()
{
    m_boxes = std::make_unique<MessageBoxWatcher>();
    PickerFixture::buildTree();
}

void tst_ContactsSelectViewModel::cleanup()
{
    m_boxes.reset();
    ContactsFixture::reset();
}

// The masks are written as plain numbers on purpose of the comparison: they pin the bits
// themselves, so a flag that changes its value fails here even if its name stays. Modes 0 and 2
// share both masks, as do 1 and 7, while 4 and 5 differ in the tree mask alone (0x400 against
// 0x180400).
void tst_ContactsSelectViewModel::proxiesOfEachMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tree");
    QTest::addColumn<int>("search");

    QTest::newRow("invite to class") << 0 << 0x184101 << 0x304303;
    QTest::newRow("share to chat") << 1 << 0x184105 << 0x30430F;
    QTest::newRow("people") << 2 << 0x184101 << 0x304303;
    QTest::newRow("lesson-role classes") << 3 << 0x20000 << 0x60000;
    QTest::newRow("single users") << 4 << 0x400 << 0xC00;
    QTest::newRow("single users and school") << 5 << 0x180400 << 0xC00;
    QTest::newRow("document collaborators") << 6 << 0x4105 << 0x430F;
    QTest::newRow("forward messages") << 7 << 0x184105 << 0x30430F;
    QTest::newRow("lesson-role chats") << 8 << 0x1000000 << 0x3000000;
}

// Builds a picker per mode and compares its three proxies. The chosen list has the same mask in
// each mode, and so have the field types; tree and search fields differ by one bit, 0x787 against
// 0x783.
void tst_ContactsSelectViewModel::proxiesOfEachMode()
{
    QFETCH(int, mode);
    QFETCH(int, tree);
    QFETCH(int, search);
    Picker picker(SelectWidgetModel(mode), ClusterID(), {});
    QCOMPARE(picker.treeModel()->filterMode(), tree);
    QCOMPARE(picker.searchModel()->filterMode(), search);
    QCOMPARE(picker.chosenModel()->filterMode(), int(Proxy::CheckedOnly));
    QCOMPARE(picker.treeModel()->filterFieldType(), 0x787);
    QCOMPARE(picker.searchModel()->filterFieldType(), 0x783);
    for (Proxy *proxy : { picker.treeModel(), picker.chosenModel(), picker.searchModel() }) {
        QCOMPARE(proxy->sourceModel(), Model::instance());
        // The tester runs its checks as it is constructed and reports through QtTest, so a local
        // that dies with each turn of the loop is enough.
        QAbstractItemModelTester tester(proxy,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Recent chats show in the tree (at most five), except where the
    // lesson-role chats are all the tree shows.
    const QString dump = ContactsTreeText::dump(picker.treeModel());
    // More groups follow the recent chats in this mode, so just the start of the dump is compared.
    // In the lesson-role mode below the whole dump is.
    if (mode == ShareToChatModel)
        QVERIFY2(dump.startsWith(QStringLiteral("[recent[chat:Ann chat:\"Class One\" chat:Bobby "
                                                "chat:\"Chess group\" chat:Cid]")),
                 qPrintable(dump));
    if (mode == LessonRoleRecentChatsModel)
        QCOMPARE(dump, QStringLiteral("[recent[chat:\"Class One\" chat:\"Maths 2\"]]"));
}

// The handle and view exist as soon as createContactsSelectTool() returns, but the trees get their
// models later, from the event loop. Contacts checked in that gap have to be kept and applied once
// the models are there.
void tst_ContactsSelectViewModel::loadingWaitsForTheEventLoop()
{
    QWidget window;
    auto *handle = ContactsSelectViewModel::createContactsSelectTool(ShareToChatModel, ClusterID(),
                                                                     &window);
    auto *view = qobject_cast<ContactsSelectView *>(handle->getContactsSelectWidget());
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), &window);
    QVERIFY(!view->findChild<QPushButton *>(QStringLiteral("okBtn"))->isEnabled());
    // Set right away, before the trees have their models.
    handle->setCheckedContacts({ ClusterID(301, 1), ClusterID(61, 2) });
    // This has to come before anything that runs events. It proves that the checks above really
    // were made on trees without a model; the next line then spins the event loop until the model
    // arrives.
    QVERIFY(!view->getCommonTreeView()->model());
    QTRY_VERIFY(view->getCommonTreeView()->model());
    auto *chosen = view->findChild<ContactsTreeView *>(QStringLiteral("selectedTreeView"));
    QVERIFY(chosen->model());
    // Ann's recent chat comes first in the tree: that row is the one listed.
    QCOMPARE(handle->getSelectedContacts(),
             QList<ClusterID>({ ClusterID(301, 1), ClusterID(61, 2) }));
    // The button was disabled while nothing was chosen; the contacts set before loading are enough
    // to enable it, without a click.
    QVERIFY(view->findChild<QPushButton *>(QStringLiteral("okBtn"))->isEnabled());
    // The default groups are open.
    const QAbstractItemModel *tree = view->getCommonTreeView()->model();
    QVERIFY(view->getCommonTreeView()->isExpanded(
            ContactsTreeText::find(tree, QStringLiteral("recent"))));
}

// The window owns the view, and the handle and the inner model are children of the view. QPointer
// turns null when its object is destroyed, so leaving the block shows whether the whole chain went
// with the window.
void tst_ContactsSelectViewModel::ownership()
{
    QPointer<ContactsSelectViewModel> handle;
    QPointer<QObject> model;
    {
        QWidget window;
        handle = ContactsSelectViewModel::createContactsSelectTool(ShareToChatModel, ClusterID(),
                                                                   &window);
        QWidget *view = handle->getContactsSelectWidget();
        QCOMPARE(handle->parent(), view);
        for (QObject *child : view->children()) {
            // The class is matched by its name in the meta-object, which needs no header for it.
            if (child->inherits("ContactsSelectModel"))
                model = child;
        }
        // Without this check a model that was not found would leave the pointer null from the
        // start, and the last line would pass for the wrong reason.
        QVERIFY(model);
    }
    QVERIFY(handle.isNull());
    QVERIFY(model.isNull());
}

// One click on Dan under Maths also marks his row under Music, because both stand for 205.98. He
// is clicked first yet listed after Ann, and 301 comes before 205, so the result follows neither
// the clicks nor the ids.
void tst_ContactsSelectViewModel::selectedContactsOncePerContact()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    picker.click(picker.tree(), QStringLiteral("school:North/dept:Maths/staff:Dan"));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    // Dan is checked in both departments, listed once.
    QCOMPARE(checkedRows(picker.treeModel()).count(QStringLiteral("205.98")), 2);
    QCOMPARE(picker.chosenIds(), QStringLiteral("301_1 205_98"));
    QCOMPARE(picker.handle()->getSelectedContacts(),
             QList<ClusterID>({ ClusterID(301, 1), ClusterID(205, 98) }));
}

// Five clicks give three ids. Ann's friend row 301.1 resolves to user 201, the same as her staff
// row, and so counts once; Eve and Gus add 206 and 208, and Class One adds nothing. The ids come
// back ascending although Gus was clicked first.
void tst_ContactsSelectViewModel::selectedUsersSortedWithoutDuplicates()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    for (const QString &row :
         { QStringLiteral("org:Office/oemp:Gus"), QStringLiteral("school:North/staff:Eve"),
           QStringLiteral("friends/friend:Ann"),
           QStringLiteral("school:North/dept:Maths/staff:Ann"),
           QStringLiteral("groups/cluster:Class One") })
        picker.click(picker.tree(), row);
    // Friends by their user, staff and members by id; classes are no
    // users.
    QCOMPARE(picker.handle()->getSelectedUsers(), uids({ 201, 206, 208 }));
}

void tst_ContactsSelectViewModel::selectedCollaborators()
{
    Picker picker(DocCollaboratorModel, ClusterID(), {});
    picker.click(picker.tree(), QStringLiteral("groups/cluster:Chess group"));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    const QModelIndex chess = ContactsTreeText::find(picker.chosenModel(),
                                                     QStringLiteral("groups/cluster:Chess group"));
    // The row is looked up in the chosen proxy because an index belongs to the one model that made
    // it. It has to be valid before a permission can be written through it.
    QVERIFY(chess.isValid());
    picker.chosenModel()->setData(chess, 1, Model::PermissionRole);
    // The permission set on the chosen list comes back through the handle: 1 for the chess group,
    // and 0 for Ann, whose row was left alone. The order differs from getSelectedContacts(), which
    // lists 301 ahead of 61 in loadingWaitsForTheEventLoop().
    const QList<YDocContacts> contacts = picker.handle()->getSelectedYDocContacts();
    QCOMPARE(contacts.size(), 2);
    // Ordered by identity: 61 before 301.
    QCOMPARE(contacts.at(0).clusterId, ClusterID(61, 2));
    QCOMPARE(contacts.at(0).permission, 1);
    QCOMPARE(contacts.at(1).clusterId, ClusterID(301, 1));
    QCOMPARE(contacts.at(1).permission, 0);
}

void tst_ContactsSelectViewModel::checkedUsers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("checked");

    // Ann as her friend row, her recent chat and her staff row.
    QTest::newRow("share: not my own rows")
            << int(ShareToChatModel) << "chat:Ann#301.1* friend:Ann#301.1* staff:Ann#201.98*";
    // User 100 is asked for in both data rows, but only this mode shows a mark on my own row.
    QTest::newRow("single users: mine as well")
            << int(SingleUsersModel) << "user:Ann#201.99* user:Me#100.99*";
}

void tst_ContactsSelectViewModel::checkedUsers()
{
    QFETCH(int, mode);
    QFETCH(QString, checked);
    Picker picker(SelectWidgetModel(mode), ClusterID(), [](ContactsSelectViewModel *handle) {
        // 208 is listed as a single user but left out of the checked ones, so the row for Gus has
        // to come back without a mark.
        handle->setSingleUsers(uids({ 100, 201, 208 }));
        handle->setCheckedUsers(uids({ 100, 201 }));
    });
    QCOMPARE(checkedRows(picker.treeModel()), checked);
}

// User 205 is Dan. Disabling goes by user, so it reaches each of his rows, and it moves up to a
// department when no enabled person is left in it: Music follows him, Maths stays enabled through
// Ann.
void tst_ContactsSelectViewModel::disabledUsers()
{
    Picker picker(ShareToChatModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setDisableUsers(uids({ 100, 205 }));
    });
    // Dan's rows in both departments; Music, with nobody else, is disabled
    // with him.
    const auto enabled = [&](const QString &path) {
        // A path without a row reads as false as well, since data() of an invalid index gives an
        // empty QVariant.
        return ContactsTreeText::find(picker.treeModel(), path).data(Model::EnabledRole).toBool();
    };
    QVERIFY(!enabled(QStringLiteral("school:North/dept:Maths/staff:Dan")));
    QVERIFY(!enabled(QStringLiteral("school:North/dept:Music/staff:Dan")));
    QVERIFY(!enabled(QStringLiteral("school:North/dept:Music")));
    QVERIFY(enabled(QStringLiteral("school:North/dept:Maths")));
    QVERIFY(enabled(QStringLiteral("school:North/dept:Maths/staff:Ann")));
    // A click on a disabled row checks nothing.
    picker.click(picker.tree(), QStringLiteral("school:North/dept:Maths/staff:Dan"));
    QCOMPARE(picker.chosenIds(), QString());
}

// Looks at the shared source model and not at a proxy: in share mode the group is not built at
// all, which is more than being filtered out.
void tst_ContactsSelectViewModel::singleUsersOnlyInTheirModes()
{
    Picker share(ShareToChatModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setSingleUsers(uids({ 201, 208 }));
    });
    QCOMPARE(ContactsTreeText::dumpGroup(Model::instance(), Item::SingleUsersZoom),
             QStringLiteral("(none)"));
}

// The same ids serve twice, as rows of the tree and as a filter on the search proxy, together with
// the course id. The filters are compared at once, while the rows, Ann for 201 and Gus for 208,
// are waited for.
void tst_ContactsSelectViewModel::singleUsersGoToTheSearchPopup()
{
    Picker picker(SingleUsersModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setSingleCourseId(801);
        handle->setSingleUsers(uids({ 201, 208 }));
    });
    QCOMPARE(picker.searchModel()->uidFilter(), uids({ 201, 208 }));
    QCOMPARE(picker.searchModel()->courseIdFilter(), quint64(801));
    QTRY_COMPARE(ContactsTreeText::dump(picker.treeModel()),
                 QStringLiteral("[users[user:Ann user:Gus]]"));
}

void tst_ContactsSelectViewModel::unsetFilterMode()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    // Seeing the school first makes its absence after the call the work of the cleared flags.
    QVERIFY(ContactsTreeText::find(picker.treeModel(), QStringLiteral("school:North")).isValid());
    picker.handle()->unsetFilterMode(Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees);
    QVERIFY(!ContactsTreeText::find(picker.treeModel(), QStringLiteral("school:North")).isValid());
    // The two flags take 0x180000 out of 0x184105. The search mask 0x30430F has just the 0x100000
    // of them, so it drops to 0x20430F; a bit that was not set stays clear. The chosen list keeps
    // its mask.
    QCOMPARE(picker.treeModel()->filterMode(), 0x4105);
    QCOMPARE(picker.searchModel()->filterMode(), 0x20430F);
    QCOMPARE(picker.chosenModel()->filterMode(), int(Proxy::CheckedOnly));
}

// School 510 is South. The filter has to sit on all three proxies, or the search and the chosen
// list would go by other schools than the tree; clearing has to reach the same three.
void tst_ContactsSelectViewModel::schoolFilterOnAllThree()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    picker.handle()->setFilterSchool(uids({ 510 }));
    for (Proxy *proxy : { picker.treeModel(), picker.chosenModel(), picker.searchModel() })
        QCOMPARE(proxy->schoolFilter(), uids({ 510 }));
    QVERIFY(!ContactsTreeText::find(picker.treeModel(), QStringLiteral("school:North")).isValid());
    QVERIFY(ContactsTreeText::find(picker.treeModel(), QStringLiteral("school:South")).isValid());
    picker.handle()->clearFilterSchool();
    for (Proxy *proxy : { picker.treeModel(), picker.chosenModel(), picker.searchModel() })
        QVERIFY(proxy->schoolFilter().empty());
}

void tst_ContactsSelectViewModel::okAndCancelReachTheCaller()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    QSignalSpy ok(picker.handle(), &ContactsSelectViewModel::okBtnClicked);
    QSignalSpy cancel(picker.handle(), &ContactsSelectViewModel::cancelBtnClicked);
    QList<ClusterID> readAtOk;
    // Reads the selection while the signal is being delivered, as a caller's slot would. Both
    // objects live in one thread, so the lambda runs inside the click and the selection must still
    // be there at that moment.
    connect(picker.handle(), &ContactsSelectViewModel::okBtnClicked, this,
            [&] { readAtOk = picker.handle()->getSelectedContacts(); });
    picker.click(picker.tree(), QStringLiteral("friends/friend:Cid"));
    QTest::mouseClick(picker.view()->findChild<QPushButton *>(QStringLiteral("okBtn")),
                      Qt::LeftButton);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(readAtOk, QList<ClusterID>({ ClusterID(303, 1) }));
    // OK leaves the view in place, so Cancel can be clicked on the same picker.
    QTest::mouseClick(picker.view()->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                      Qt::LeftButton);
    QCOMPARE(cancel.count(), 1);
    QVERIFY(m_boxes->texts().isEmpty());
}

// Replaces the tree from init() by one that holds nobody but the current user, so the picker has
// no rows to show.
void tst_ContactsSelectViewModel::emptyTree()
{
    PickerFixture::buildTree(R"({"currentUser": {"uid": 100, "nickname": "Me"}})");
    QWidget window;
    auto *handle = ContactsSelectViewModel::createContactsSelectTool(InviteToClassModel,
                                                                     ClusterID(), &window);
    // Attached before the event loop runs, so that the signal sent on loading is not missed.
    QSignalSpy empty(handle, &ContactsSelectViewModel::emptyChagned);
    QTRY_COMPARE(empty.count(), 1);
    QCOMPARE(empty.first().at(0).toBool(), true);
    QVERIFY(handle->isEmpty());
    // One more round of events gives a second signal the chance to show up; the count has to stay
    // at one.
    QCoreApplication::processEvents();
    QCOMPARE(empty.count(), 1);
}

ORV_TEST_MAIN(tst_ContactsSelectViewModel)
#include "tst_contactsselectviewmodel.moc"
