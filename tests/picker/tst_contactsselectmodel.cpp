/*
 * Checks which rows a contacts picker lets the user choose, and how it explains a refusal. A test
 * sets the server's replies first, then builds a Picker, whose setup function configures the view
 * model and may start a request. It waits for the reply, clicks rows named by their path in the
 * tree, and compares the chosen ids with the texts of the message boxes that appeared. The local
 * server, the box watcher and the reply spy are made anew for each test, while the contacts tree
 * is shared and is rebuilt in init() and reset in cleanup(). Limits come from several sources,
 * namely a course cap, a school cap, a configured maximum and 100 at a time, and the tests pin
 * down which one applies in which mode.
 */
#include "contactstreetext.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "hub/textbyid.h"
#include "picker/contactsselectview.h"
#include "picker/contactsselectviewmodel.h"
#include "picker/contactstreeview.h"
#include "picker/searchblankwidget.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvtrack.h"
#include "qcustomtooltip.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
using PickerFixture::Picker;

namespace {

const QString CoursePath = QStringLiteral("/course/api/course/getStudentNum");
const QString SchoolPath = QStringLiteral("/school/api/v2/getSchoolSetting");
const ClusterID ClassOne(40123, OrvEngine::ClusterTypeClass);
// A group row's check box, in the modes that have one.
const QPoint GroupBox(14, 18);

// Gives the message with its number filled in, as the user reads it. The expected texts thus
// follow the loaded language instead of being spelt out here.
QString text(const char *id, int number)
{
    return textById(id).arg(number);
}

QString capped()
{
    return textById("ID_ContactsSelect_ClassMembershipHasBeenCapped");
}

// The school with a department of many staff besides.
QByteArray schoolWithBigDepartment(int staff)
{
    // QJson objects and arrays are values: value() gives a copy. Each changed level therefore has
    // to be inserted again into the one above it, from south to schools to chart to data, or the
    // change would be lost.
    QJsonObject data = QJsonDocument::fromJson(PickerFixture::School).object();
    QJsonArray employees;
    QJsonArray users = data.value(QStringLiteral("users")).toArray();
    for (int i = 0; i < staff; ++i) {
        // Every staff member is entered twice with the same uid, as an employee of the department
        // and in the list of users.
        const int uid = 5000 + i;
        employees.append(
                QJsonObject { { QStringLiteral("uid"), uid },
                              { QStringLiteral("name"), QStringLiteral("Staff %1").arg(i) } });
        users.append(QJsonObject { { QStringLiteral("uid"), uid } });
    }
    data.insert(QStringLiteral("users"), users);
    QJsonObject chart = data.value(QStringLiteral("schoolChart")).toObject();
    QJsonArray schools = chart.value(QStringLiteral("schools")).toArray();
    QJsonObject south = schools.at(1).toObject();
    // insert() replaces a value that is already there, so these two are the only departments the
    // second school has. The one called Empty has no employees entry at all.
    south.insert(
            QStringLiteral("departments"),
            QJsonArray { QJsonObject { { QStringLiteral("id"), 700 },
                                       { QStringLiteral("name"), QStringLiteral("Big") },
                                       { QStringLiteral("employees"), employees } },
                         QJsonObject { { QStringLiteral("id"), 701 },
                                       { QStringLiteral("name"), QStringLiteral("Empty") } } });
    schools.replace(1, south);
    chart.insert(QStringLiteral("schools"), schools);
    data.insert(QStringLiteral("schoolChart"), chart);
    return QJsonDocument(data).toJson(QJsonDocument::Compact);
}

// Finds the model among the view's children by class name, which needs no declaration of the class
// here. The caller can then reach its slots through the meta-object. Gives null when there is
// none.
QObject *selectModelOf(const Picker &picker)
{
    for (QObject *child : picker.view()->children()) {
        if (child->inherits("ContactsSelectModel"))
            return child;
    }
    return nullptr;
}

// The ids are joined by single spaces. Empty text needs its own case, because splitting it gives
// one empty part and would count as 1.
int checkedCount(const Picker &picker)
{
    const QString ids = picker.chosenIds();
    return ids.isEmpty() ? 0 : ids.split(QLatin1Char(' ')).size();
}

} // namespace

class tst_ContactsSelectModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void checkAndUncheckFromBothLists();
    void uncheckAChosenRowTheTreeHides();
    void courseCapCutsAGroup();
    void courseCapRequestFails();
    void atMostAHundredAtOnce();
    void groupPastTheMaximumIsRefused();
    void invitationCheck_data();
    void invitationCheck();
    void schoolSettingCap_data();
    void schoolSettingCap();
    void schoolSettingOfAnotherSchool();
    void openPickerMaximum_data();
    void openPickerMaximum();
    void selectAll_data();
    void selectAll();
    void selectAllWithAUsedUpCap();
    void okWithMoreThanTheMaximum();
    void singleSelection_data();
    void singleSelection();
    void tooltipMode();
    void searchPopup();
    void okWithNothingChosen();
    void collaboratorPermissions();
    void okReportsTheForwardPage();

private:
    void reply(const QString &path, const QJsonObject &json);
    void waitForReplies(int count);

    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<QSignalSpy> m_replies;
};

void tst_ContactsSelectModel::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    OrvHttpManager::setBaseUrl(m_server->baseUrl());
    // The spy stores the arguments of finished, and it can do so only for a type known to the
    // meta-type system.
    qRegisterMetaType<QNetworkReply *>();
    // The network manager is shared, so a new spy for each test makes the count start at 0.
    m_replies = std::make_unique<QSignalSpy>(OrvHttpManager::networkManager(),
                                             &QNetworkAccessManager::finished);
    m_boxes = std::make_unique<MessageBoxWatcher>();
    PickerFixture::buildTree();
}

// The tooltip is a single shared object and would otherwise stay on the screen into the next test.
void tst_ContactsSelectModel::cleanup()
{
    m_boxes.reset();
    m_replies.reset();
    m_server.reset();
    QCustomToolTip::instance()->hideText();
    ContactsFixture::reset();
}

void tst_ContactsSelectModel::reply(const QString &path, const QJsonObject &json)
{
    m_server->setReply(path, json);
}

// The count is the total since init(), not the number still to come, and it has to match exactly:
// a request too many fails the test as well.
void tst_ContactsSelectModel::waitForReplies(int count)
{
    // The request's own callback runs before the manager says it finished.
    QTRY_COMPARE(m_replies->count(), count);
}

void tst_ContactsSelectModel::checkAndUncheckFromBothLists()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    picker.click(picker.tree(), QStringLiteral("groups/cluster:Chess group"));
    // Each id is the number and the type of a contact joined by an underscore. The group comes
    // first although Ann was clicked first, so the order is that of the list and not of the
    // clicks.
    QCOMPARE(picker.chosenIds(), QStringLiteral("61_2 301_1"));
    // Ann's recent chat follows as a repeat: she is listed once.
    QCOMPARE(ContactsTreeText::find(picker.treeModel(), QStringLiteral("recent/chat:Ann"))
                     .data(Qt::CheckStateRole)
                     .toInt(),
             int(Qt::Checked));
    // The delete button of Ann's row in the chosen list.
    picker.click(picker.chosen(), QStringLiteral("friends/friend:Ann"), QPoint(-17, 21));
    QCOMPARE(picker.chosenIds(), QStringLiteral("61_2"));
    QCOMPARE(ContactsTreeText::find(picker.treeModel(), QStringLiteral("friends/friend:Ann"))
                     .data(Qt::CheckStateRole)
                     .toInt(),
             int(Qt::Unchecked));
    // A second click in the tree takes the other off.
    picker.click(picker.tree(), QStringLiteral("groups/cluster:Chess group"));
    QCOMPARE(picker.chosenIds(), QString());
}

void tst_ContactsSelectModel::uncheckAChosenRowTheTreeHides()
{
    // Sharing hides the school staff from the tree; a staff row checked
    // anyway (by the caller, through the shared tree) is still listed.
    Picker picker(ShareToChatModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->unsetFilterMode(Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees);
    });
    picker.click(picker.tree(), QStringLiteral("friends/friend:Cid"));
    // Works on the shared tree model directly, because a hidden row cannot be clicked. The chosen
    // list has to take it up all the same.
    Model::instance()->setCheckedItems(QModelIndex(), { ClusterID(206, 98) });
    QCOMPARE(picker.chosenIds(), QStringLiteral("303_1 206_98"));
    // Removing it takes only that one away, not everything the tree
    // shows.
    picker.click(picker.chosen(), QStringLiteral("school:North/staff:Eve"), QPoint(-17, 21));
    QCOMPARE(picker.chosenIds(), QStringLiteral("303_1"));
}

// The cap is 3 and two friends are chosen, so 3 - 2 = 1 place is left when the group of five is
// checked. The group is cut to fit instead of being refused, and one message says why. After that
// even a single person is refused, with a second message.
void tst_ContactsSelectModel::courseCapCutsAGroup()
{
    // The reply has to be in place before the Picker is built, since building it for a class sends
    // the request.
    reply(CoursePath, LocalHttpServer::okReply({ { QStringLiteral("studentNum"), 3 } }));
    Picker picker(InviteToClassModel, ClassOne, {});
    waitForReplies(1);
    const QList<RecordedRequest> requests = m_server->requestsFor(CoursePath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().json().value(QStringLiteral("schoolId")).toString(),
             QStringLiteral("500"));
    // The number of the class is sent as the course id, and both ids travel as text, not as JSON
    // numbers.
    QCOMPARE(requests.first().json().value(QStringLiteral("courseId")).toString(),
             QStringLiteral("40123"));

    picker.click(picker.tree(), QStringLiteral("friends/friend:Bobby"));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Cid"));
    QCOMPARE(checkedCount(picker), 2);
    // Three may join: of the group's unchecked friends only the first is
    // taken, then the cap is explained.
    picker.click(picker.tree(), QStringLiteral("friends"), GroupBox);
    QCOMPARE(picker.chosenIds(), QStringLiteral("309_1 302_1 303_1"));
    QCOMPARE(m_boxes->texts(), QStringList { capped() });
    // Full now.
    picker.click(picker.tree(), QStringLiteral("org:Office/oemp:Gus"));
    QCOMPARE(checkedCount(picker), 3);
    QCOMPARE(m_boxes->texts().size(), 2);
}

// The failure is shown once with its code and leaves no cap behind, so people can still be chosen
// without a further message.
void tst_ContactsSelectModel::courseCapRequestFails()
{
    reply(CoursePath, LocalHttpServer::errorReply(20001, QStringLiteral("denied")));
    Picker picker(InviteToClassModel, ClassOne, {});
    waitForReplies(1);
    QCOMPARE(m_boxes->texts(),
             QStringList { textById("ID_WebProxyError_CourseStudentNum").arg(20001) });
    // No count came back: no cap, the whole group is checked.
    picker.click(picker.tree(), QStringLiteral("friends"), GroupBox);
    QCOMPARE(checkedCount(picker), 5);
    QCOMPARE(m_boxes->texts().size(), 1);
}

// The course has room for 500, so the limit that applies here is the one of 100 people at a time:
// of 120 staff, 100 are checked. It covers the whole choice and not one click, which is why Ann is
// refused afterwards.
void tst_ContactsSelectModel::atMostAHundredAtOnce()
{
    // init() has already built the usual tree. This replaces it, and has to happen before the
    // Picker is made.
    PickerFixture::buildTree(schoolWithBigDepartment(120));
    reply(CoursePath, LocalHttpServer::okReply({ { QStringLiteral("studentNum"), 500 } }));
    Picker picker(InviteToClassModel, ClassOne, {});
    waitForReplies(1);
    picker.click(picker.tree(), QStringLiteral("school:South/dept:Big"), GroupBox);
    QCOMPARE(checkedCount(picker), 100);
    QCOMPARE(m_boxes->texts(),
             QStringList { text("ID_ContactsSelect_SelectedMostAtOneTime", 100) });
    // One more person is refused; an empty group still checks.
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    QCOMPARE(checkedCount(picker), 100);
    QCOMPARE(m_boxes->texts().size(), 2);
    picker.click(picker.tree(), QStringLiteral("school:South/dept:Empty"), GroupBox);
    QCOMPARE(ContactsTreeText::find(picker.treeModel(), QStringLiteral("school:South/dept:Empty"))
                     .data(Qt::CheckStateRole)
                     .toInt(),
             int(Qt::Checked));
    // Checking a group without people adds nobody, so it is accepted at the limit and brings no
    // message.
    QCOMPARE(m_boxes->texts().size(), 2);
}

void tst_ContactsSelectModel::groupPastTheMaximumIsRefused()
{
    // A cap of 50 and at most 2 chosen, 2 chosen already: what is left of
    // the allowance is nothing, which must not read as "no limit".
    reply(CoursePath, LocalHttpServer::okReply({ { QStringLiteral("studentNum"), 50 } }));
    Picker picker(InviteToClassModel, ClassOne,
                  [](ContactsSelectViewModel *handle) { handle->setMaxChecked(2); });
    waitForReplies(1);
    picker.click(picker.tree(), QStringLiteral("school:North/staff:Eve"));
    picker.click(picker.tree(), QStringLiteral("org:Office/oemp:Gus"));
    QCOMPARE(checkedCount(picker), 2);
    picker.click(picker.tree(), QStringLiteral("friends"), GroupBox);
    QCOMPARE(checkedCount(picker), 2);
    QCOMPARE(m_boxes->texts(), QStringList { text("ID_ContactsSelect_SelectedMost", 2) });
    // An empty group is still no refusal.
    m_boxes->clear();
    // A click on one person is still accepted past the maximum of 2 in this mode and makes it 3;
    // only the group was refused. The check switched on in invitationCheck is what stops single
    // clicks too.
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    QCOMPARE(checkedCount(picker), 3);
}

// Three people are clicked in each row. A maximum of -1 means none is set, so all three stay; with
// 2 the third click is refused and explained.
void tst_ContactsSelectModel::invitationCheck_data()
{
    QTest::addColumn<int>("maxChecked");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("no maximum: never refuses") << -1 << 3 << QStringList();
    QTest::newRow("maximum 2") << 2 << 2
                               << QStringList { text("ID_ContactsSelect_SelectedMost", 2) };
}

void tst_ContactsSelectModel::invitationCheck()
{
    QFETCH(int, maxChecked);
    QFETCH(int, checked);
    QFETCH(QStringList, messages);
    // The empty cluster id means that no class is named, so the limit in play here is the
    // configured maximum.
    Picker picker(InviteToClassModel, ClusterID(), [maxChecked](ContactsSelectViewModel *handle) {
        handle->setInvitationModelSelectingCheck(true);
        handle->setMaxChecked(maxChecked);
    });
    for (const QString &row :
         { QStringLiteral("friends/friend:Ann"), QStringLiteral("friends/friend:Cid"),
           QStringLiteral("org:Office/oemp:Gus") })
        picker.click(picker.tree(), row);
    QCOMPARE(checkedCount(picker), checked);
    QCOMPARE(m_boxes->texts(), messages);
}

// requestSchoolSetting() is told that 12 places are taken, so the room left is the server's number
// less 12: 13 leaves 1, and of three clicks one is accepted and two are refused. 100 leaves 88,
// more than enough.
void tst_ContactsSelectModel::schoolSettingCap_data()
{
    QTest::addColumn<int>("maxMeetingNum");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("refusals");

    QTest::newRow("room for one") << 13 << 1 << 2;
    QTest::newRow("full") << 12 << 0 << 3;
    // 11 - 12 is -1, which would read as no cap at all.
    QTest::newRow("one past full") << 11 << 0 << 3;
    QTest::newRow("far past full") << 5 << 0 << 3;
    QTest::newRow("room for all") << 100 << 3 << 0;
}

void tst_ContactsSelectModel::schoolSettingCap()
{
    QFETCH(int, maxMeetingNum);
    QFETCH(int, checked);
    QFETCH(int, refusals);
    reply(SchoolPath,
          LocalHttpServer::okReply({ { QStringLiteral("maxMeetingNum"), maxMeetingNum } }));
    // The request is started from the setup function, so the reply is set beforehand here too.
    Picker picker(ShareToChatModel, ClusterID(),
                  [](ContactsSelectViewModel *handle) { handle->requestSchoolSetting(500, 12); });
    waitForReplies(1);
    QCOMPARE(m_server->requestsFor(SchoolPath)
                     .first()
                     .json()
                     .value(QStringLiteral("schoolId"))
                     .toString(),
             QStringLiteral("500"));
    for (const QString &row :
         { QStringLiteral("friends/friend:Ann"), QStringLiteral("friends/friend:Cid"),
           QStringLiteral("org:Office/oemp:Gus") })
        picker.click(picker.tree(), row);
    QCOMPARE(checkedCount(picker), checked);
    QStringList expected;
    for (int i = 0; i < refusals; ++i)
        expected << capped();
    // Comparing the whole list checks both the text and the number of messages: one for each
    // refused click.
    QCOMPARE(m_boxes->texts(), expected);
}

// The first part checks that a failed request sets no cap and shows nothing. The second delivers a
// reply for another school and checks that it is ignored.
void tst_ContactsSelectModel::schoolSettingOfAnotherSchool()
{
    reply(SchoolPath, LocalHttpServer::errorReply(30001, QStringLiteral("busy")));
    Picker picker(ShareToChatModel, ClusterID(),
                  [](ContactsSelectViewModel *handle) { handle->requestSchoolSetting(500, 12); });
    waitForReplies(1);
    // A failure is logged, never shown.
    QVERIFY(m_boxes->texts().isEmpty());
    QObject *model = selectModelOf(picker);
    QVERIFY(model);
    // A limit of 0 would refuse everybody if it were applied. Ann can be chosen below, so the
    // reply for 510 was dropped: the picker had asked about 500.
    const QJsonObject full { { QStringLiteral("maxMeetingNum"), 0 } };
    // The slot is found by name and argument types, so the school id has to be passed as
    // qulonglong. A mismatch makes invokeMethod() return false.
    QVERIFY(QMetaObject::invokeMethod(model, "onGetSchoolSettingFinished", Q_ARG(qulonglong, 510),
                                      Q_ARG(QJsonObject, full), Q_ARG(int, 0), Q_ARG(int, 1)));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    QCOMPARE(checkedCount(picker), 1);
    QVERIFY(m_boxes->texts().isEmpty());
}

// In these modes the maximum is checked at each click, without any cap from the server. Forwarding
// has a message of its own; the other two share one.
void tst_ContactsSelectModel::openPickerMaximum_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");

    const QStringList friends { QStringLiteral("friends/friend:Ann"),
                                QStringLiteral("friends/friend:Cid"),
                                QStringLiteral("friends/friend:Bobby") };
    QTest::newRow("share") << int(ShareToChatModel) << friends
                           << text("ID_ContactsSelect_SelectedMost", 2);
    QTest::newRow("forward") << int(ForwardMessagesModel) << friends
                             << text("ID_MsgSelect_ContactsSelectMaxTip", 2);
    QTest::newRow("collaborators")
            << int(DocCollaboratorModel) << friends << text("ID_ContactsSelect_SelectedMost", 2);
}

void tst_ContactsSelectModel::openPickerMaximum()
{
    QFETCH(int, mode);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    // The mode travels through the data table as an int and is turned back into the enum here.
    Picker picker(SelectWidgetModel(mode), ClusterID(),
                  [](ContactsSelectViewModel *handle) { handle->setMaxChecked(2); });
    for (const QString &row : rows)
        picker.click(picker.tree(), row);
    QCOMPARE(checkedCount(picker), 2);
    QCOMPARE(m_boxes->texts(), QStringList { message });
}

void tst_ContactsSelectModel::selectAll_data()
{
    QTest::addColumn<int>("studentNum");
    QTest::addColumn<int>("maxChecked");
    QTest::addColumn<int>("checked");
    QTest::addColumn<bool>("boxStays");

    // Four recent chats, five friends, three organisation and five staff
    // rows; the friends behind the chats and Dan's second department are
    // repeats, so 13 are listed.
    QTest::newRow("no cap, no maximum: up to 100") << -1 << -1 << 13 << true;
    // Some are left unchecked: the box clears itself at the recount.
    QTest::newRow("cap of 3") << 3 << -1 << 3 << false;
    // Once a maximum is set, select all is held back neither by it nor by the course cap of 3: all
    // 13 are checked.
    QTest::newRow("a maximum does not limit it") << 3 << 2 << 13 << true;
}

void tst_ContactsSelectModel::selectAll()
{
    QFETCH(int, studentNum);
    QFETCH(int, maxChecked);
    QFETCH(int, checked);
    QFETCH(bool, boxStays);
    reply(CoursePath, LocalHttpServer::okReply({ { QStringLiteral("studentNum"), studentNum } }));
    Picker picker(InviteToClassModel, ClassOne, [maxChecked](ContactsSelectViewModel *handle) {
        handle->setAllowSelectAll(true);
        handle->setMaxChecked(maxChecked);
    });
    waitForReplies(1);
    QCheckBox *box = picker.view()->getSelectAllCheckBox();
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(checkedCount(picker), checked);
    QCOMPARE(box->isChecked(), boxStays);
    // Select all cuts the choice down without a message, unlike a click on a group, which explains
    // the cap.
    QVERIFY(m_boxes->texts().isEmpty());
    if (!boxStays)
        return;
    // Only a box that stayed checked can be clicked again to clear the choice. After a cut choice
    // the box is already clear, and a click would select once more.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QCOMPARE(checkedCount(picker), 0);
}

// The server allows 12 and 12 are taken, so nothing is left. Where a cap with some room trims
// silently, a used-up one is explained, and the box does not stay checked.
void tst_ContactsSelectModel::selectAllWithAUsedUpCap()
{
    reply(SchoolPath, LocalHttpServer::okReply({ { QStringLiteral("maxMeetingNum"), 12 } }));
    Picker picker(InviteToClassModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setAllowSelectAll(true);
        handle->requestSchoolSetting(500, 12);
    });
    waitForReplies(1);
    QCheckBox *box = picker.view()->getSelectAllCheckBox();
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(checkedCount(picker), 0);
    QVERIFY(!box->isChecked());
    QCOMPARE(m_boxes->texts(), QStringList { capped() });
}

// The group brings 5 people against a maximum of 2. They stay checked, and the limit is applied
// only when OK is pressed.
void tst_ContactsSelectModel::okWithMoreThanTheMaximum()
{
    // Without a cap a group check takes the whole group, whatever the
    // maximum; OK then refuses, unless everyone was chosen on purpose.
    Picker picker(InviteToClassModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setMaxChecked(2);
        handle->setAllowSelectAll(true);
    });
    QSignalSpy ok(picker.handle(), &ContactsSelectViewModel::okBtnClicked);
    picker.click(picker.tree(), QStringLiteral("friends"), GroupBox);
    QCOMPARE(checkedCount(picker), 5);
    auto *okButton = picker.view()->findChild<QPushButton *>(QStringLiteral("okBtn"));
    QTest::mouseClick(okButton, Qt::LeftButton);
    QCOMPARE(ok.count(), 0);
    QCOMPARE(m_boxes->texts(), QStringList { text("ID_ContactsSelect_SelectedMost", 2) });
    // Marks the choice as everyone, which lifts the maximum for OK. The same five people now go
    // through without another message.
    picker.handle()->setCheckedSelectAll(true);
    QTest::mouseClick(okButton, Qt::LeftButton);
    QCOMPARE(ok.count(), 1);
}

// Each row clicks its paths in order and gives what is chosen at the end. In single mode a click
// on another row replaces the choice and a click on the chosen row clears it. For sharing, the
// mode takes effect only when a school is set; otherwise both friends stay.
void tst_ContactsSelectModel::singleSelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("schoolId");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("chosen");

    const QStringList users { QStringLiteral("users/user:Ann"), QStringLiteral("users/user:Gus") };
    QTest::newRow("single users: the last one")
            << int(SingleUsersModel) << false << users << "208_99";
    QTest::newRow("single users: clicked again, none")
            << int(SingleUsersModel) << false
            << QStringList { users.at(0), users.at(1), users.at(1) } << "";
    const QStringList friends { QStringLiteral("friends/friend:Ann"),
                                QStringLiteral("friends/friend:Cid") };
    QTest::newRow("share without a school: no effect")
            << int(ShareToChatModel) << false << friends << "301_1 303_1";
    QTest::newRow("share with a school: one at a time")
            << int(ShareToChatModel) << true << friends << "303_1";
}

void tst_ContactsSelectModel::singleSelection()
{
    QFETCH(int, mode);
    QFETCH(bool, schoolId);
    QFETCH(QStringList, rows);
    QFETCH(QString, chosen);
    Picker picker(SelectWidgetModel(mode), ClusterID(),
                  [schoolId](ContactsSelectViewModel *handle) {
                      handle->setCustomSelectMode(SingleSelect);
                      handle->setSingleUsers({ 201, 208 });
                      if (schoolId)
                          handle->setSchoolId(500);
                  });
    // The users rows may be filled in after the picker is built, so they are waited for. The other
    // modes have no such rows and satisfy the condition at once through its second half.
    QTRY_VERIFY(ContactsTreeText::find(picker.treeModel(), QStringLiteral("users")).isValid()
                || mode != SingleUsersModel);
    for (const QString &row : rows)
        picker.click(picker.tree(), row);
    QCOMPARE(picker.chosenIds(), chosen);
    QVERIFY(m_boxes->texts().isEmpty());
}

// With a tooltip set, reaching the maximum greys out the unchecked rows, and a refused click shows
// the tooltip where other pickers open a message box. Chosen rows stay enabled, as the user could
// otherwise not take one off again.
void tst_ContactsSelectModel::tooltipMode()
{
    const QString tip = QStringLiteral("Two at most");
    Picker picker(ShareToChatModel, ClusterID(), [tip](ContactsSelectViewModel *handle) {
        handle->setMaxChecked(2);
        handle->setToolTip(true, tip);
    });
    // Looks the row up afresh on each call, so the answer reflects its present state after the
    // clicks.
    const auto enabled = [&](const QString &path) {
        return ContactsTreeText::find(picker.treeModel(), path).data(Model::EnabledRole).toBool();
    };
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    QVERIFY(enabled(QStringLiteral("friends/friend:Bobby")));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Cid"));
    // The second reaches the maximum: every unchecked row is disabled, but
    // still answers a click.
    QVERIFY(!enabled(QStringLiteral("friends/friend:Bobby")));
    QVERIFY(!enabled(QStringLiteral("school:North/staff:Eve")));
    QVERIFY(enabled(QStringLiteral("friends/friend:Cid")));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Bobby"));
    QCOMPARE(checkedCount(picker), 2);
    QCustomToolTip *floating = QCustomToolTip::instance();
    QTRY_VERIFY(floating->isVisible());
    QCOMPARE(floating->text(), tip);
    QCOMPARE(floating->msecs(), 3000);
    QVERIFY(m_boxes->texts().isEmpty());
    // Taking one off enables them again.
    picker.click(picker.tree(), QStringLiteral("friends/friend:Cid"));
    QVERIFY(enabled(QStringLiteral("friends/friend:Bobby")));
    QCOMPARE(checkedCount(picker), 1);
}

// The popup shows while there is search text, and the banner only when nothing matches. Closing
// the popup by clearing the text must leave the choice as it was.
void tst_ContactsSelectModel::searchPopup()
{
    Picker picker(ShareToChatModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setNoSearchResultsText(QStringLiteral("Nobody by that name"));
    });
    auto *popup = picker.view()->findChild<QWidget *>(QStringLiteral("searchPopupWidget"));
    auto *banner = picker.view()->findChild<SearchBlankWidget *>();
    QVERIFY(popup && banner);
    QVERIFY(!popup->isVisible());

    picker.type(QStringLiteral("Cid"));
    QVERIFY(popup->isVisible());
    QVERIFY(!banner->isVisible());
    // The search lists Cid once, as a friend, although he also has a row among the recent chats in
    // the tree.
    QCOMPARE(ContactsTreeText::dump(picker.searchModel()), QStringLiteral("[friends[friend:Cid]]"));
    // Checked from the popup: listed once, and the tree's recent chat
    // follows as a repeat.
    picker.click(picker.search(), QStringLiteral("friends/friend:Cid"));
    QCOMPARE(picker.chosenIds(), QStringLiteral("303_1"));
    QCOMPARE(ContactsTreeText::find(picker.treeModel(), QStringLiteral("recent/chat:Cid"))
                     .data(Qt::CheckStateRole)
                     .toInt(),
             int(Qt::Checked));

    picker.type(QStringLiteral("zzzz"));
    QVERIFY(popup->isVisible());
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text(), QStringLiteral("Nobody by that name"));

    picker.type(QString());
    QVERIFY(!popup->isVisible());
    QVERIFY(!banner->isVisible());
    QCOMPARE(picker.chosenIds(), QStringLiteral("303_1"));
}

void tst_ContactsSelectModel::okWithNothingChosen()
{
    // Runs the same steps with and without leave to choose nobody. A disabled button ignores the
    // click, so OK is reported only in the second round. Taking the last person off has to bring
    // back the starting state.
    for (bool allowNone : { false, true }) {
        Picker picker(ShareToChatModel, ClusterID(), [allowNone](ContactsSelectViewModel *handle) {
            if (allowNone)
                handle->enabledOkBtnSelectNone();
        });
        auto *ok = picker.view()->findChild<QPushButton *>(QStringLiteral("okBtn"));
        QCOMPARE(ok->isEnabled(), allowNone);
        QSignalSpy clicked(picker.handle(), &ContactsSelectViewModel::okBtnClicked);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(clicked.count(), allowNone ? 1 : 0);
        picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
        QVERIFY(ok->isEnabled());
        picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
        QCOMPARE(ok->isEnabled(), allowNone);
    }
}

void tst_ContactsSelectModel::collaboratorPermissions()
{
    // The default permission is static and outlives the picker, so it is set here for a known
    // start and put back at the end.
    ContactsTreeItem::setDefaultPermission(0);
    Picker picker(DocCollaboratorModel, ClusterID(), {});
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    auto *label = picker.view()->findChild<QLabel *>(QStringLiteral("selectDescLabel"));
    QVERIFY(label->text().contains(textById("ID_Edit_CanEdit")));
    QVERIFY(label->text().contains(QStringLiteral("href='orv'")));

    // The label's menu makes reading the default for what is checked next.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->actions().value(1)->trigger();
        menu->close();
    });
    // Emits the label's signal by name, as a click on the link in its text would.
    QMetaObject::invokeMethod(label, "linkActivated", Q_ARG(QString, QStringLiteral("orv")));
    QCOMPARE(ContactsTreeItem::defaultPermission(), 1);
    QVERIFY(label->text().contains(textById("ID_Read_CanRead")));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Cid"));
    QList<int> permissions;
    for (const YDocContacts &contact : picker.handle()->getSelectedYDocContacts())
        permissions << contact.permission;
    // A permission is fixed when a person is checked: Ann keeps 0 from before the change, and Cid
    // gets the new default of 1.
    QCOMPARE(permissions, QList<int>({ 0, 1 }));
    ContactsTreeItem::setDefaultPermission(0);
}

// The page is used up by the first OK: one event is recorded and the page is emptied. With no page
// set, the second OK adds nothing, so the count stays at 1.
void tst_ContactsSelectModel::okReportsTheForwardPage()
{
    Picker picker(InviteToClassModel, ClusterID(), {});
    OrvTrack *track = OrvTrack::instance();
    // The track object is shared, so earlier events have to be cleared for the counts below to
    // hold.
    track->clearRecentEvents();
    track->setClassContactsForwardPage(QStringLiteral("classInfo"));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    QTest::mouseClick(picker.view()->findChild<QPushButton *>(QStringLiteral("okBtn")),
                      Qt::LeftButton);
    QCOMPARE(track->recentEvents().size(), 1);
    QCOMPARE(track->recentEvents().first().name, QStringLiteral("AddVeltraContacts"));
    QCOMPARE(track->classContactsForwardPage(), QString());
    QTest::mouseClick(picker.view()->findChild<QPushButton *>(QStringLiteral("okBtn")),
                      Qt::LeftButton);
    QCOMPARE(track->recentEvents().size(), 1);
}

ORV_TEST_MAIN(tst_ContactsSelectModel)
#include "tst_contactsselectmodel.moc"
