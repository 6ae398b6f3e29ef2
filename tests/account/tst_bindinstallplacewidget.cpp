/*
 * Drives the install-place dialog as a user would, against a local HTTP server that plays the
 * school, registration, tree and search services. init() loads default replies, open() builds the
 * dialog and waits for its start-up replies, and the tests then work its widgets by object name
 * and check both what they show and the JSON that reached the server. Waiting goes by the number
 * of finished replies in m_replies, so a test clears that spy before the action whose replies it
 * counts. Replies held back by 400 or 800 ms produce answers in the wrong order.
 */
#include "orvtest.h"

#include "account/bindinstallplacewidget.h"
#include "account/textlistitemdelegate.h"

#include "messageboxwatcher.h"
#include "painttest.h"

#include "coreengine.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "orvutilsmachine.h"
#include "qcustomcombobox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// Lets a CannedReply be a column of test data: QTest keeps the values in QVariant form, and
// registerReplies() fetches them from there.
Q_DECLARE_METATYPE(CannedReply)

namespace {

// The paths serve twice: a reply or handler is set for a path, and requestsFor() finds the
// recorded requests by the same one.
const QString kSchools = QStringLiteral("/api/veltra.api.php");
const QString kRegisterInfo = QStringLiteral("/mix/app/getRegisterInfo");
const QString kTree = QStringLiteral("/coreapi/app/courseDepartList");
const QString kSearch = QStringLiteral("/coreapi/app/getByName");
const QString kRegister = QStringLiteral("/mix/app/register");

// Teacher 7001 belongs to North School (101) and South School (102).
// North has two campuses, listed east (12) before west (11): the west
// campus has the primary stage (21) with grade 1 (31, classes 41 and 42)
// and an empty grade 2 (32); the east campus has no stages. South has no
// campus level: its stages are junior (23) and primary (22), grade 7 (33)
// with class 43 under junior.
QJsonArray northTree()
{
    // East comes first though its id is the larger one. A list in reply order would be [East,
    // West]; the tests expect [West, East], by id.
    const QByteArray json = R"([
        {"campusId": 12, "name": "East", "children": []},
        {"campusId": 11, "name": "West", "children": [
            {"stageId": 21, "name": "Primary", "children": [
                {"gradeId": 31, "name": "Grade 1", "children": [
                    {"courseId": 41, "name": "Class 1"}, {"courseId": 42, "name": "Class 2"}]},
                {"gradeId": 32, "name": "Grade 2", "children": []}]}]}])";
    return QJsonDocument::fromJson(json).array();
}

QJsonArray southTree()
{
    // Junior (23) stands ahead of Primary (22), and the tests expect [Primary, Junior]. Index 0 is
    // therefore Primary and index 1 Junior wherever a test picks a stage of this school.
    const QByteArray json = R"([
        {"stageId": 23, "name": "Junior", "children": [
            {"gradeId": 33, "name": "Grade 7", "children": [{"courseId": 43, "name": "Class 3"}]}]},
        {"stageId": 22, "name": "Primary", "children": []}])";
    return QJsonDocument::fromJson(json).array();
}

// Hill School (301) and Lake School (302) have no campus level: Hill's
// senior stage (51) has grade 10 (61) with class A (71), Lake's junior
// stage (52) grade 8 (62) with class B (72). Hill's tree comes 400 ms
// after it was asked for, unless a test slows down another school's.
QJsonArray hillTree()
{
    const QByteArray json = R"([
        {"stageId": 51, "name": "Senior", "children": [
            {"gradeId": 61, "name": "Grade 10", "children": [{"courseId": 71, "name": "Class A"}]}]}])";
    return QJsonDocument::fromJson(json).array();
}

QJsonArray lakeTree()
{
    const QByteArray json = R"([
        {"stageId": 52, "name": "Junior", "children": [
            {"gradeId": 62, "name": "Grade 8", "children": [{"courseId": 72, "name": "Class B"}]}]}])";
    return QJsonDocument::fromJson(json).array();
}

// More than the search field holds (40 characters).
const QString kLongName = QStringLiteral("Saint Bartholomew Preparatory and Grammar School");

// A tree reply has an array directly under "data", so it is inserted here; the school lists and
// registrations hand okReply() an object instead.
QJsonObject treeReply(const QJsonArray &tree)
{
    QJsonObject reply = LocalHttpServer::okReply();
    reply.insert(QStringLiteral("data"), tree);
    return reply;
}

QJsonObject schoolsReply()
{
    QJsonArray list;
    // The id is a text under "SID" here, while searchReply() gives a number under "schoolUid".
    // Both have to end up as the text SID of a tree request.
    list.append(QJsonObject { { QStringLiteral("SID"), QStringLiteral("101") },
                              { QStringLiteral("schoolName"), QStringLiteral("North School") } });
    list.append(QJsonObject { { QStringLiteral("SID"), QStringLiteral("102") },
                              { QStringLiteral("schoolName"), QStringLiteral("South School") } });
    return LocalHttpServer::okReply(QJsonObject { { QStringLiteral("schoolList"), list } });
}

QJsonObject hillAndLakeReply()
{
    QJsonArray list;
    list.append(QJsonObject { { QStringLiteral("SID"), QStringLiteral("301") },
                              { QStringLiteral("schoolName"), QStringLiteral("Hill School") } });
    list.append(QJsonObject { { QStringLiteral("SID"), QStringLiteral("302") },
                              { QStringLiteral("schoolName"), QStringLiteral("Lake School") } });
    return LocalHttpServer::okReply(QJsonObject { { QStringLiteral("schoolList"), list } });
}

// A search that finds the given schools, whatever the name.
QJsonObject searchReply(const QList<QPair<int, QString>> &schools)
{
    QJsonArray list;
    for (const auto &school : schools) {
        list.append(QJsonObject { { QStringLiteral("schoolUid"), school.first },
                                  { QStringLiteral("schoolName"), school.second } });
    }
    return LocalHttpServer::okReply(QJsonObject { { QStringLiteral("schoolList"), list } });
}

// Builds the reply that tells what is stored for this machine. The levels travel as JSON text
// inside the JSON reply, so they are serialised on their own first. With type 1, a schoolId of 0
// means a place entered by hand, for which the dialog asks no tree.
QJsonObject registration(int type, qint64 schoolId, const QString &name, const QString &station,
                         const QJsonObject &levels)
{
    QJsonObject data;
    data.insert(QStringLiteral("schoolType"), type);
    data.insert(QStringLiteral("schoolUid"), QString::number(schoolId));
    data.insert(QStringLiteral("schoolName"), name);
    data.insert(QStringLiteral("installStation"), station);
    data.insert(QStringLiteral("installStationJson"),
                QString::fromUtf8(QJsonDocument(levels).toJson(QJsonDocument::Compact)));
    return LocalHttpServer::okReply(data);
}

// Class 2 of grade 1 in the west campus of North School, as stored for
// this machine, with or without the ids of its levels, under the school's
// name or another.
QJsonObject storedNorthClass(bool withIds,
                             const QString &schoolName = QStringLiteral("North School"))
{
    QJsonObject levels { { QStringLiteral("area_name"), QStringLiteral("West") },
                         { QStringLiteral("stage_name"), QStringLiteral("Primary") },
                         { QStringLiteral("grade_name"), QStringLiteral("Grade 1") },
                         { QStringLiteral("class_name"), QStringLiteral("Class 2") } };
    // The ids are those of northTree(), so the stored place and the one restored from the tree
    // agree in names and ids. The tests that expect a restored dialog to close without a question
    // use this form.
    if (withIds) {
        levels.insert(QStringLiteral("area_id"), 11);
        levels.insert(QStringLiteral("stage_id"), 21);
        levels.insert(QStringLiteral("grade_id"), 31);
        levels.insert(QStringLiteral("class_id"), 42);
    }
    // The station text is the level names joined with nothing between them: West, Primary, Grade 1
    // and Class 2.
    return registration(1, 101, schoolName, QStringLiteral("WestPrimaryGrade 1Class 2"), levels);
}

// "[East, *West]": a list's items, the current one marked.
QString listText(const QComboBox *list)
{
    // Without a star the current index is -1: items are offered but none is chosen. "[None]" and
    // "[*None]" are therefore different states, and Finish depends on the difference.
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << (i == list->currentIndex() ? QStringLiteral("*") : QString()) + list->itemText(i);
    return QStringLiteral("[%1]").arg(items.join(QStringLiteral(", ")));
}

} // namespace

// The server and its tree handler are set up once for the whole run. The data home, the reply spy
// and the box watcher are made anew by init() for every test and every data row, and cleanup()
// waits until no request is out, so one test's replies are not counted by the next.
class tst_BindInstallPlaceWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void schoolsThenStoredRegistrationThenItsTree();
    void schoolsUnavailable();
    void userWithoutSchools();
    void cascadingListsWithCampuses();
    void listsWithoutCampusLevel();
    void restoreSelectsTheStoredNames();
    void failedTreeDuringRestoreEndsTheRestore();
    void restoreOfAPlaceEnteredByHand_data();
    void restoreOfAPlaceEnteredByHand();

    void submitParameters_data();
    void submitParameters();
    void registerReplies_data();
    void registerReplies();
    void stationIdsKeepEveryDigit();
    void skipClosesWithoutSending();
    void closeRule_data();
    void closeRule();

    void searchByName();
    void searchResultsLimitTheList();

    void lateTreeOfAnEarlierChoice_data();
    void lateTreeOfAnEarlierChoice();
    void schoolPickedDuringARestore();
    void lateSearchForAnEarlierName();
    void searchAnsweredAfterASchoolWasChosen();
    void storedRegistrationAnsweredAfterASchoolWasChosen();
    void restoredSchoolNameLongerThanTheField();
    void chosenSchoolNameLongerThanTheField_data();
    void chosenSchoolNameLongerThanTheField();
    void manualClassListFollowsTheLanguage_data();
    void manualClassListFollowsTheLanguage();
    void delegatePaintsTheHoveredRow();

private:
    // A dialog of the given kind whose start-up requests have been answered.
    BindInstallPlaceWidget *open(BindInstallPlaceWidget::InitType type, int replies = 2);
    // Waits until at least count replies have finished since m_replies was last cleared, whichever
    // requests they belong to.
    void waitForReplies(int count);
    // Finds a widget of the dialog by object name and type, or null when there is none or the
    // dialog is gone. The tests use the result directly, so the object names in the dialog are
    // part of what they rely on.
    template<typename T = QCustomComboBox>
    T *child(const char *name) const
    {
        return m_dialog ? m_dialog->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
    // Chooses these items of the stage, grade and class lists and presses
    // Finish; lastRegistration() then tells what was sent.
    void registerLevels(int stage, int grade, int klass);
    // The JSON body of the latest registration sent, or an empty object when none was.
    QJsonObject lastRegistration() const;
    // The timer that starts a search after the field's text changed.
    QTimer *searchTimer() const;
    // Where the dialog leaves the place when the registration could not reach the server.
    QString recordPath() const;

    // Lives through all tests, so init() clears the requests it has recorded.
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dataHome;
    std::unique_ptr<QSignalSpy> m_replies;
    // Turns null when the dialog deletes itself on closing, so a test can watch for that and
    // cleanup() can delete what is left.
    QPointer<BindInstallPlaceWidget> m_dialog;
    // Answers the message boxes the dialog opens and keeps their texts. Without it a modal box
    // would wait for a user.
    MessageBoxWatcher *m_boxes = nullptr;
    // Tree requests still to be refused, read on the server's thread (this
    // one).
    int m_treeFailures = 0;
    // Schools whose trees come 400 ms late, by SID (read there too).
    QStringList m_slowTrees;
};

void tst_BindInstallPlaceWidget::initTestCase()
{
    // The spy stores the arguments of finished(), which takes a registered metatype for the reply
    // pointer.
    qRegisterMetaType<QNetworkReply *>();
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    // Both base addresses have to name the local server before the first dialog is made, or its
    // requests would go elsewhere.
    OrvHttpManager::setBaseUrl(m_server->baseUrl());
    // The trailing slash is dropped here; the service paths begin with one of their own.
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(
            m_server->baseUrl().toString(QUrl::StripTrailingSlash));
    // A handler and not a fixed reply, because the answer depends on the school in the request and
    // on two members that a test sets for itself.
    m_server->setHandler(kTree, [this](const RecordedRequest &request) {
        CannedReply reply;
        // Failures are used up in order of arrival, whatever the school. With m_treeFailures at 1
        // the first tree request gets the error and the second a normal tree.
        if (m_treeFailures > 0) {
            --m_treeFailures;
            reply.body = QJsonDocument(LocalHttpServer::errorReply(9, QStringLiteral("busy")))
                                 .toJson();
            return reply;
        }
        // A school without a tree here, such as 902 from the search or 0 for "None", gets an empty
        // tree and not an error.
        const QString sid = request.json().value(QStringLiteral("SID")).toString();
        const QJsonObject body = sid == QLatin1String("101") ? treeReply(northTree())
                : sid == QLatin1String("102")                ? treeReply(southTree())
                : sid == QLatin1String("301")                ? treeReply(hillTree())
                : sid == QLatin1String("302")                ? treeReply(lakeTree())
                                                             : treeReply(QJsonArray());
        reply.body = QJsonDocument(body).toJson();
        // Only the answer is late. Tests watch requestsFor(kTree) to learn that the request is in,
        // and act before its reply comes.
        if (m_slowTrees.contains(sid))
            reply.delayMs = 400;
        return reply;
    });
}

void tst_BindInstallPlaceWidget::init()
{
    // A new directory for every test and data row, so a place record found at recordPath() was
    // written by the test that looks for it.
    m_dataHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_dataHome->path().toUtf8());
    OrvTest::resetSettings();
    // Set again each time, because submitParameters() changes the user and one of its rows logs
    // everyone out.
    OrvEngine::CoreEngine::instance()->setCurrentUser(7001, QStringLiteral("Ann"));
    m_server->clearRequests();
    // Set again each time as well: schoolPickedDuringARestore() makes another school the slow one.
    m_slowTrees = QStringList { QStringLiteral("301") };
    m_server->setReply(kSchools, schoolsReply());
    // Type 0, school 0 and empty names mean that nothing is stored: no tree is asked for, and the
    // dialog starts with its place pages hidden.
    m_server->setReply(kRegisterInfo, registration(0, 0, QString(), QString(), QJsonObject()));
    m_server->setReply(kRegister, LocalHttpServer::okReply());
    // The spy listens to the network manager the dialog's requests go through, so it counts
    // replies of all paths alike.
    m_replies = std::make_unique<QSignalSpy>(OrvHttpManager::networkManager(),
                                             &QNetworkAccessManager::finished);
    m_boxes = new MessageBoxWatcher;
}

void tst_BindInstallPlaceWidget::cleanup()
{
    // Deleting a null pointer does nothing, which covers the tests whose dialog has already closed
    // itself.
    delete m_dialog;
    delete m_boxes;
    m_boxes = nullptr;
    // A request still out belongs to this test: its reply must not count
    // as one of the next test's.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
}

void tst_BindInstallPlaceWidget::waitForReplies(int count)
{
    // A single wait() may end after one reply, so the loop goes on until there are enough. Every
    // wait has its own limit of 5 seconds.
    while (m_replies->count() < count) {
        // A failed check leaves this function alone. The test is marked as failed, but the caller
        // carries on with its next line.
        QVERIFY2(m_replies->wait(5000),
                 qPrintable(QStringLiteral("%1 of %2 replies").arg(m_replies->count()).arg(count)));
    }
    // Each reply is handed on within the emission the spy saw.
    QCoreApplication::processEvents();
}

BindInstallPlaceWidget *tst_BindInstallPlaceWidget::open(BindInstallPlaceWidget::InitType type,
                                                         int replies)
{
    // Counting starts from zero for the new dialog. Its start-up brings one reply when the school
    // list fails, two with the stored registration, and three when that names a school whose tree
    // is asked for.
    m_replies->clear();
    // It has no parent, so it is deleted either by its own closing or by the test.
    m_dialog = new BindInstallPlaceWidget(type);
    m_dialog->show();
    waitForReplies(replies);
    return m_dialog;
}

void tst_BindInstallPlaceWidget::registerLevels(int stage, int grade, int klass)
{
    // The order is from the top down: choosing a level refills the lists below it and leaves them
    // unchosen, so a class picked first would be lost.
    child("stageComboBox")->setCurrentIndex(stage);
    child("gradeComboBox")->setCurrentIndex(grade);
    child("classComboBox")->setCurrentIndex(klass);
    QVERIFY(child<QPushButton>("m_finishBtn")->isEnabled());
    // Cleared right before the click, so that the one reply waited for is the registration's and
    // not that of an earlier tree.
    m_replies->clear();
    child<QPushButton>("m_finishBtn")->click();
    waitForReplies(1);
}

QJsonObject tst_BindInstallPlaceWidget::lastRegistration() const
{
    const QList<RecordedRequest> requests = m_server->requestsFor(kRegister);
    // With no request the values of the empty object read as empty texts, so a comparison in the
    // test fails plainly.
    return requests.isEmpty() ? QJsonObject() : requests.last().json();
}

QTimer *tst_BindInstallPlaceWidget::searchTimer() const
{
    // The search timer is told apart by its interval of 300 ms, among the dialog's direct children
    // so that timers inside its widgets do not come into it. If the dialog's search delay changes,
    // this number has to follow.
    for (QTimer *timer : m_dialog->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (timer->interval() == 300)
            return timer;
    }
    return nullptr;
}

QString tst_BindInstallPlaceWidget::recordPath() const
{
    // The location follows XDG_DATA_HOME, which init() points at a temporary directory. The file
    // name has to match the one the dialog writes.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/placeInfo");
}

void tst_BindInstallPlaceWidget::schoolsThenStoredRegistrationThenItsTree()
{
    m_server->setReply(kRegisterInfo, storedNorthClass(false));
    // Three replies: the school list, the stored registration and the tree of school 101, which
    // the registration names.
    open(BindInstallPlaceWidget::InitFromSettings, 3);
    QList<QString> paths;
    for (const RecordedRequest &request : m_server->requests())
        paths << request.path;
    // Comparing the whole list checks the order and also that nothing else was sent, such as a
    // search for the school name that the restore puts into the box.
    QCOMPARE(paths, QList<QString>({ kSchools, kRegisterInfo, kTree }));
    const RecordedRequest schools = m_server->requestsFor(kSchools).first();
    QCOMPARE(schools.query.queryItemValue(QStringLiteral("action")),
             QStringLiteral("getMySchoolList"));
    // This request carries its user id as a form field, while the two that follow send JSON
    // bodies.
    QCOMPARE(schools.form().queryItemValue(QStringLiteral("UID")), QStringLiteral("7001"));
    QCOMPARE(m_server->requestsFor(kRegisterInfo)
                     .first()
                     .json()
                     .value(QStringLiteral("uniqueCode"))
                     .toString(),
             OrvUtils::getMachineUniqueFlag());
    QCOMPARE(m_server->requestsFor(kTree).first().json().value(QStringLiteral("SID")).toString(),
             QStringLiteral("101"));
    // The school box offers the user's schools in the reply's order and
    // shows the stored school's name without choosing an item.
    QCustomComboBox *schools2 = child("schoolComboBox");
    QCOMPARE(listText(schools2), QStringLiteral("[North School, South School]"));
    QCOMPARE(schools2->currentText(), QStringLiteral("North School"));
}

void tst_BindInstallPlaceWidget::schoolsUnavailable()
{
    m_server->setReply(kSchools, LocalHttpServer::errorReply(7, QStringLiteral("no schools here")));
    // One reply is all there is: without a school list the dialog does not go on to the stored
    // registration, as the last check of this part confirms.
    open(BindInstallPlaceWidget::InitAtFirstStart, 1);
    QTRY_COMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(m_boxes->texts().first(), QStringLiteral("no schools here"));
    QCOMPARE(child("schoolComboBox")->count(), 0);
    QCOMPARE(m_server->requestsFor(kRegisterInfo).size(), 0);

    // The box without a text of the server's own shows the dialog's.
    m_boxes->clear();
    delete m_dialog;
    CannedReply drop;
    // A dropped connection still finishes the request, with an error, so open() can count it as a
    // reply. There is no server text to compare, hence the looser check that the box says
    // something.
    drop.fate = CannedReply::Drop;
    m_server->setReply(kSchools, drop);
    open(BindInstallPlaceWidget::InitAtFirstStart, 1);
    QTRY_COMPARE(m_boxes->texts().size(), 1);
    QVERIFY(!m_boxes->texts().first().isEmpty());
}

void tst_BindInstallPlaceWidget::userWithoutSchools()
{
    m_server->setReply(kSchools,
                       LocalHttpServer::okReply(
                               QJsonObject { { QStringLiteral("schoolList"), QJsonArray() } }));
    open(BindInstallPlaceWidget::InitAtFirstStart);
    QCustomComboBox *schools = child("schoolComboBox");
    // An empty school list is shown as the single item "None", which is not chosen until the user
    // picks it.
    QCOMPARE(listText(schools), QStringLiteral("[None]"));
    m_replies->clear();
    // Picking "None" is a choice like any other and asks for a tree, with 0 as the school.
    schools->setCurrentIndex(0);
    waitForReplies(1);
    QCOMPARE(m_server->requestsFor(kTree).last().json().value(QStringLiteral("SID")).toString(),
             QStringLiteral("0"));
}

void tst_BindInstallPlaceWidget::cascadingListsWithCampuses()
{
    open(BindInstallPlaceWidget::InitAtFirstStart);
    QCustomComboBox *campus = child("campusComboBox");
    QCustomComboBox *stage = child("stageComboBox");
    QCustomComboBox *grade = child("gradeComboBox");
    QCustomComboBox *klass = child("classComboBox");
    auto *finish = child<QPushButton>("m_finishBtn");
    // Nothing is stored and no school is chosen yet, so neither page has anything to show.
    QVERIFY(!child<QStackedWidget>("placePages")->isVisible());

    m_replies->clear();
    child("schoolComboBox")->setCurrentIndex(0);
    waitForReplies(1);
    QVERIFY(child<QStackedWidget>("placePages")->isVisible());
    // Page 0 holds the lists filled from a school's tree, page 1 the place entered by hand.
    QCOMPARE(child<QStackedWidget>("placePages")->currentIndex(), 0);
    QVERIFY(child<QWidget>("campusRow")->isVisible());
    // Campuses by id, whatever the reply's order; nothing chosen below.
    QCOMPARE(listText(campus), QStringLiteral("[West, East]"));
    // Before a campus is chosen the lists below it are not empty: they hold an unchosen "None",
    // which is why Finish stays disabled.
    QCOMPARE(listText(stage), QStringLiteral("[None]"));
    QCOMPARE(listText(grade), QStringLiteral("[None]"));
    QCOMPARE(listText(klass), QStringLiteral("[None]"));
    QVERIFY(!finish->isEnabled());

    // Index 0 is West by the sorted order, although East came first in the reply.
    campus->setCurrentIndex(0);
    QCOMPARE(listText(stage), QStringLiteral("[Primary]"));
    stage->setCurrentIndex(0);
    QCOMPARE(listText(grade), QStringLiteral("[Grade 1, Grade 2]"));
    grade->setCurrentIndex(1);
    // A level without children offers only "None".
    QCOMPARE(listText(klass), QStringLiteral("[None]"));
    grade->setCurrentIndex(0);
    QCOMPARE(listText(klass), QStringLiteral("[Class 1, Class 2]"));
    // A filled class list is not enough: Finish waits until a class is chosen.
    QVERIFY(!finish->isEnabled());
    klass->setCurrentIndex(1);
    QVERIFY(finish->isEnabled());

    // Choosing a level again refills everything below it, unchosen.
    campus->setCurrentIndex(1);
    // East has no stages, so the Primary and Grade 1 chosen under West must be gone and not
    // carried over.
    QCOMPARE(listText(stage), QStringLiteral("[None]"));
    QCOMPARE(listText(grade), QStringLiteral("[None]"));
    QVERIFY(!finish->isEnabled());
    // "None" chosen: id 0, its text as the name; the register says so.
    stage->setCurrentIndex(0);
    grade->setCurrentIndex(0);
    klass->setCurrentIndex(0);
    QVERIFY(finish->isEnabled());
    m_replies->clear();
    finish->click();
    waitForReplies(1);
    const QJsonObject sent = lastRegistration();
    QCOMPARE(sent.value(QStringLiteral("SID")).toString(), QStringLiteral("101"));
    QCOMPARE(sent.value(QStringLiteral("schoolName")).toString(), QStringLiteral("North School"));
    // "East" followed by "None" three times: a level without a real item still adds its text to
    // the station.
    QCOMPARE(sent.value(QStringLiteral("installStation")).toString(),
             QStringLiteral("EastNoneNoneNone"));
    // Compared as text, so the format counts too. For a school's lists it is compact JSON with the
    // keys in alphabetical order and the ids as numbers, 12 for East and 0 for the three "None"
    // levels.
    QCOMPARE(sent.value(QStringLiteral("installStationJson")).toString(),
             QStringLiteral("{\"area_id\":12,\"area_name\":\"East\",\"class_id\":0,\"class_name\":"
                            "\"None\",\"grade_id\":0,\"grade_name\":\"None\",\"stage_id\":0,"
                            "\"stage_name\":\"None\"}"));
}

void tst_BindInstallPlaceWidget::listsWithoutCampusLevel()
{
    open(BindInstallPlaceWidget::InitAtFirstStart);
    m_replies->clear();
    // Index 1 is South School, in the order of schoolsReply().
    child("schoolComboBox")->setCurrentIndex(1);
    waitForReplies(1);
    QVERIFY(!child<QWidget>("campusRow")->isVisible());
    QCOMPARE(listText(child("stageComboBox")), QStringLiteral("[Primary, Junior]"));
    // Stage 1 is Junior, since Primary has the smaller id. Grade 7 and Class 3 are the only items
    // of their lists.
    registerLevels(1, 0, 0);
    // With no campus level the station begins at the stage; neither an empty part nor "None"
    // stands in front.
    QCOMPARE(lastRegistration().value(QStringLiteral("installStation")).toString(),
             QStringLiteral("JuniorGrade 7Class 3"));
}

void tst_BindInstallPlaceWidget::restoreSelectsTheStoredNames()
{
    m_server->setReply(kRegisterInfo, storedNorthClass(true));
    open(BindInstallPlaceWidget::InitFromSettings, 3);
    // The restore goes from the top down. West fills the stages, Primary the grades and Grade 1
    // the classes, and in each list the item with the stored name becomes the current one.
    QCOMPARE(listText(child("campusComboBox")), QStringLiteral("[*West, East]"));
    QCOMPARE(listText(child("stageComboBox")), QStringLiteral("[*Primary]"));
    QCOMPARE(listText(child("gradeComboBox")), QStringLiteral("[*Grade 1, Grade 2]"));
    QCOMPARE(listText(child("classComboBox")), QStringLiteral("[Class 1, *Class 2]"));

    // Unchanged since it was loaded: the close button asks nothing.
    QPointer<BindInstallPlaceWidget> dialog = m_dialog;
    child<QPushButton>("closeButton")->click();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_boxes->texts().size(), 0);
    QCOMPARE(m_server->requestsFor(kRegister).size(), 0);
}

void tst_BindInstallPlaceWidget::failedTreeDuringRestoreEndsTheRestore()
{
    m_server->setReply(kRegisterInfo, storedNorthClass(false));
    // The stored school's tree fails this once.
    m_treeFailures = 1;
    // The failed tree is the third reply; it is counted like a good one.
    open(BindInstallPlaceWidget::InitFromSettings, 3);
    // After the failure the list is really empty, without even the "None" that a tree with no
    // entries would give.
    QCOMPARE(child("campusComboBox")->count(), 0);

    // The user picks the school again: its tree is the user's, with
    // nothing chosen, and the choices are the user's own.
    m_replies->clear();
    // This counts as a new choice although the box shows the name already: the restore set only
    // the text, so the index goes from -1 to 0.
    child("schoolComboBox")->setCurrentIndex(0);
    waitForReplies(1);
    QCOMPARE(listText(child("campusComboBox")), QStringLiteral("[West, East]"));
    QCOMPARE(listText(child("stageComboBox")), QStringLiteral("[None]"));
    // The user now picks the campus, stage and grade of the stored place but another class, which
    // tells the two apart in what is sent.
    child("campusComboBox")->setCurrentIndex(0);
    child("stageComboBox")->setCurrentIndex(0);
    child("gradeComboBox")->setCurrentIndex(0);
    child("classComboBox")->setCurrentIndex(0);
    QVERIFY(child<QPushButton>("m_finishBtn")->isEnabled());
    m_replies->clear();
    child<QPushButton>("m_finishBtn")->click();
    waitForReplies(1);
    const QJsonObject stored
            = QJsonDocument::fromJson(lastRegistration()
                                              .value(QStringLiteral("installStationJson"))
                                              .toString()
                                              .toUtf8())
                      .object();
    // Class 1 with id 41 is the user's choice. The stored place had Class 2, which a restore still
    // under way could have put back.
    QCOMPARE(stored.value(QStringLiteral("class_name")).toString(), QStringLiteral("Class 1"));
    QCOMPARE(stored.value(QStringLiteral("class_id")).toInt(), 41);
    QCOMPARE(stored.value(QStringLiteral("area_id")).toInt(), 11);
}

void tst_BindInstallPlaceWidget::restoreOfAPlaceEnteredByHand_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("schoolId");
    QTest::addColumn<QString>("orgType");
    QTest::addColumn<bool>("addressShown");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("gradeText");
    QTest::addColumn<QString>("classText");

    // The school id of 555 changes nothing here: a training organisation is a place entered by
    // hand, so no tree is asked for and its station text is shown as the address.
    QTest::newRow("a training organisation with a school id")
            << 3 << qint64(555) << "Training organisation" << true << "Room 3, second floor"
            << ""
            << "";
    // For type 1 it is the id of 0 that makes the place one entered by hand. Its grade and class
    // come back as texts, and the address field stays hidden.
    QTest::newRow("a K12 class entered by hand") << 1 << qint64(0) << "K12" << false << ""
                                                 << "Grade 5"
                                                 << "Class 12";
    // The list knows the types 1 to 5. Type 7 leaves its box without a text, and the address field
    // and Finish stay off as well.
    QTest::newRow("an organisation type the lists do not know")
            << 7 << qint64(0) << "" << false << ""
            << ""
            << "";
}

void tst_BindInstallPlaceWidget::restoreOfAPlaceEnteredByHand()
{
    QFETCH(int, type);
    QFETCH(qint64, schoolId);
    QFETCH(QString, orgType);
    QFETCH(bool, addressShown);
    QFETCH(QString, address);
    QFETCH(QString, gradeText);
    QFETCH(QString, classText);
    // Only names are stored, without ids or a campus and stage, as a place entered by hand has
    // none.
    QJsonObject levels { { QStringLiteral("grade_name"), gradeText },
                         { QStringLiteral("class_name"), classText } };
    m_server->setReply(
            kRegisterInfo,
            registration(type, schoolId, QStringLiteral("Lakeside Learning"), address, levels));
    open(BindInstallPlaceWidget::InitAtFirstStart);
    // Two replies were waited for and neither is a tree.
    QCOMPARE(m_server->requestsFor(kTree).size(), 0);
    QCOMPARE(child<QStackedWidget>("placePages")->currentIndex(), 1);
    QVERIFY(child<QStackedWidget>("placePages")->isVisible());
    QCOMPARE(child("schoolComboBox")->currentText(), QStringLiteral("Lakeside Learning"));
    QCOMPARE(child("orgTypeComboBox")->currentText(), orgType);
    QCOMPARE(child<QLineEdit>("addressLineEdit")->isVisible(), addressShown);
    QCOMPARE(child<QLineEdit>("addressLineEdit")->text(), address);
    QCOMPARE(child("manualGradeComboBox")->currentText(), gradeText);
    QCOMPARE(child("manualClassComboBox")->currentText(), classText);
    // The column serves for both checks. Finish is enabled in the one row that has an address; the
    // restored grade and class texts of the K12 row do not enable it until they are chosen from
    // their lists.
    QCOMPARE(child<QPushButton>("m_finishBtn")->isEnabled(), addressShown);
}

void tst_BindInstallPlaceWidget::submitParameters_data()
{
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("schoolType");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("stationJson");
    QTest::addColumn<bool>("distinctIsUniqueCode");

    // A K12 class chosen by hand (grade item 6 is "Grade 2", index 5 ...).
    QTest::newRow("K12 by hand") << quint64(7001) << 1 << QString() << "1"
                                 << "Grade 2Class 4"
                                 << "{\"area_name\":\"\",\"class_name\":\"Class 4\","
                                    "\"grade_name\":\"Grade 2\",\"stage_name\":\"\"}"
                                 << false;
    // The address is sent without the spaces around it. The ids of grade and class are the indices
    // chosen in their boxes, 6 and 3, so Class 4 has the id 3. With no user logged in, the
    // machine's code is sent as the distinctId.
    QTest::newRow("a company, no one logged in")
            << quint64(0) << 4 << QStringLiteral("  Hall B  ") << "4"
            << "Hall B"
            << "{\n    \"area_id\": 0,\n    \"area_name\": \"\",\n    \"class_id\": 3,\n"
               "    \"class_name\": \"Class 4\",\n    \"grade_id\": 6,\n"
               "    \"grade_name\": \"Grade 2\",\n    \"stage_id\": 0,\n"
               "    \"stage_name\": \"\"\n}\n"
            << true;
}

void tst_BindInstallPlaceWidget::submitParameters()
{
    QFETCH(quint64, uid);
    QFETCH(int, type);
    QFETCH(QString, address);
    QFETCH(QString, schoolType);
    QFETCH(QString, station);
    QFETCH(QString, stationJson);
    QFETCH(bool, distinctIsUniqueCode);
    // Replaces the user that init() has set; 0 stands for no one logged in.
    OrvEngine::CoreEngine::instance()->setCurrentUser(uid, QString());
    QJsonObject levels { { QStringLiteral("grade_name"), QStringLiteral("Grade 2") },
                         { QStringLiteral("class_name"), QStringLiteral("Class 4") } };
    // A school name with the id 0 brings up the manual page with the name filled in, so the test
    // need not go through a search.
    m_server->setReply(kRegisterInfo,
                       registration(1, 0, QStringLiteral("Lakeside"), QString(), levels));
    open(BindInstallPlaceWidget::InitAtFirstStart);
    // Choose the grade and class, then the type, as a user would.
    child("manualGradeComboBox")->setCurrentIndex(6);
    child("manualClassComboBox")->setCurrentIndex(3);
    // The types are numbered from 1 in the order of the list: type 4, a company, is index 3.
    child("orgTypeComboBox")->setCurrentIndex(type - 1);
    // A K12 place has no address field; its station text is made from the grade and class.
    if (type != 1)
        child<QLineEdit>("addressLineEdit")->setText(address);
    QVERIFY(child<QPushButton>("m_finishBtn")->isEnabled());
    m_replies->clear();
    child<QPushButton>("m_finishBtn")->click();
    waitForReplies(1);
    const QJsonObject sent = lastRegistration();
    // A place entered by hand is registered with the school id 0, sent as a text.
    QCOMPARE(sent.value(QStringLiteral("SID")).toString(), QStringLiteral("0"));
    QCOMPARE(sent.value(QStringLiteral("uniqueCode")).toString(), OrvUtils::getMachineUniqueFlag());
    QCOMPARE(sent.value(QStringLiteral("schoolType")).toString(), schoolType);
    QCOMPARE(sent.value(QStringLiteral("distinctId")).toString(),
             distinctIsUniqueCode ? OrvUtils::getMachineUniqueFlag() : QString::number(uid));
    QCOMPARE(sent.value(QStringLiteral("schoolName")).toString(), QStringLiteral("Lakeside"));
    QCOMPARE(sent.value(QStringLiteral("installStation")).toString(), station);
    // The two kinds of place differ in format. A K12 class goes out compact and without ids, a
    // company with four-space indents, ids and a final line break.
    QCOMPARE(sent.value(QStringLiteral("installStationJson")).toString(), stationJson);
}

// The failures fall into two kinds. When the server answered with an error of its own, its text is
// shown and nothing is kept; when the connection dropped or the status was an error, the place is
// written to the record file. In both cases the dialog stays open. A boxText of "*" accepts any
// text that is not empty.
void tst_BindInstallPlaceWidget::registerReplies_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("recordWritten");
    QTest::addColumn<QString>("boxText");

    CannedReply ok;
    ok.body = QJsonDocument(LocalHttpServer::okReply()).toJson();
    CannedReply refused;
    refused.body
            = QJsonDocument(LocalHttpServer::errorReply(3, QStringLiteral("place taken"))).toJson();
    CannedReply dropped;
    dropped.fate = CannedReply::Drop;
    CannedReply serverError;
    serverError.status = 500;
    serverError.body = "{}";
    QTest::newRow("registered") << ok << true << false << QString();
    QTest::newRow("refused by the server") << refused << false << false << "place taken";
    QTest::newRow("connection dropped") << dropped << false << true << "*";
    QTest::newRow("server error status") << serverError << false << true << "*";
    // The outcome is a number: the text "1" is no success.
    CannedReply textOutcome;
    // Written out by hand, because errorReply() takes the outcome as a number and this row needs
    // it as a text.
    textOutcome.body = R"({"error_info":{"errno":"1","error":"odd reply"}})";
    QTest::newRow("outcome as a text") << textOutcome << false << false << "odd reply";
}

void tst_BindInstallPlaceWidget::registerReplies()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, closes);
    QFETCH(bool, recordWritten);
    QFETCH(QString, boxText);
    m_server->setReply(kRegister, reply);
    open(BindInstallPlaceWidget::InitAtFirstStart);
    m_replies->clear();
    // South School, then Junior, Grade 7 and Class 3: the record checked at the end must hold this
    // place.
    child("schoolComboBox")->setCurrentIndex(1);
    waitForReplies(1);
    child("stageComboBox")->setCurrentIndex(1);
    child("gradeComboBox")->setCurrentIndex(0);
    child("classComboBox")->setCurrentIndex(0);
    // The count carries over from dialogs that were open earlier, so only its growth from here on
    // is compared.
    const int updatesBefore = OrvUtils::registedInstallInfoUpdateCount();
    QPointer<BindInstallPlaceWidget> dialog = m_dialog;
    m_replies->clear();
    child<QPushButton>("m_finishBtn")->click();
    waitForReplies(1);
    if (closes) {
        // The dialog is not deleted within the click or the reply, so its end has to be waited
        // for.
        QTRY_VERIFY(dialog.isNull());
        // Once for the reply and once more as the dialog goes.
        QCOMPARE(OrvUtils::registedInstallInfoUpdateCount(), updatesBefore + 2);
    } else {
        QVERIFY(dialog);
        QTRY_COMPARE(m_boxes->texts().size(), 1);
        if (boxText != QLatin1String("*"))
            QCOMPARE(m_boxes->texts().first(), boxText);
        QVERIFY(!m_boxes->texts().first().isEmpty());
        // A failed registration must not announce new install data. The dialog is still open here,
        // so its closing has not counted either.
        QCOMPARE(OrvUtils::registedInstallInfoUpdateCount(), updatesBefore);
    }
    QCOMPARE(QFile::exists(recordPath()), recordWritten);
    if (recordWritten) {
        QSettings record(recordPath(), QSettings::IniFormat);
        // The keys are compared as a whole, so a missing, renamed or additional one fails. Their
        // spelling, with the odd capitals of "_installStationJSon", is part of the file's format.
        QCOMPARE(record.childKeys(),
                 QStringList({ QStringLiteral("_installStation"),
                               QStringLiteral("_installStationJSon"),
                               QStringLiteral("_selectedSchoolId"),
                               QStringLiteral("_selectedSchoolName"), QStringLiteral("_type") }));
        // A school chosen from the list is stored as type 1, K12, without the user having picked a
        // type.
        QCOMPARE(record.value(QStringLiteral("_type")).toInt(), 1);
        QCOMPARE(record.value(QStringLiteral("_selectedSchoolId")).toLongLong(), 102);
        QCOMPARE(record.value(QStringLiteral("_selectedSchoolName")).toString(),
                 QStringLiteral("South School"));
        QCOMPARE(record.value(QStringLiteral("_installStation")).toString(),
                 QStringLiteral("JuniorGrade 7Class 3"));
        // 43 is the id of Class 3 in southTree(). A search within the text is enough here; the
        // exact format is checked by other tests.
        QVERIFY(record.value(QStringLiteral("_installStationJSon"))
                        .toString()
                        .contains(QStringLiteral("\"class_id\":43")));
    }
}

// The levels' ids of a place entered by hand go back to the server as JSON
// numbers with every digit.
void tst_BindInstallPlaceWidget::stationIdsKeepEveryDigit()
{
    // The values lie at the edges of what can be kept. 9007199254740993 is 2 to the power of 53
    // plus 1, which a double would turn into ...992, and two others are the smallest and largest
    // signed 64-bit numbers. They are given as texts so that the test does not round them itself;
    // class_id is a plain number, so both forms are read.
    const QJsonObject levels {
        { QStringLiteral("area_id"), QStringLiteral("9007199254740993") },
        { QStringLiteral("stage_id"), QStringLiteral("-9223372036854775808") },
        { QStringLiteral("grade_id"), QStringLiteral("9223372036854775807") },
        { QStringLiteral("class_id"), 12 }
    };
    m_server->setReply(
            kRegisterInfo,
            registration(4, 0, QStringLiteral("Works"), QStringLiteral("Hall B"), levels));
    open(BindInstallPlaceWidget::InitAtFirstStart);
    // A company's station text comes back in the address field, so Finish can be pressed without
    // entering anything.
    QCOMPARE(child<QLineEdit>("addressLineEdit")->text(), QStringLiteral("Hall B"));
    m_replies->clear();
    child<QPushButton>("m_finishBtn")->click();
    waitForReplies(1);
    // The ids appear without quotes although three of them arrived as texts, and the level names
    // that were not stored are empty.
    QCOMPARE(lastRegistration().value(QStringLiteral("installStationJson")).toString(),
             QStringLiteral(
                     "{\n    \"area_id\": 9007199254740993,\n    \"area_name\": \"\",\n"
                     "    \"class_id\": 12,\n    \"class_name\": \"\",\n"
                     "    \"grade_id\": 9223372036854775807,\n    \"grade_name\": \"\",\n"
                     "    \"stage_id\": -9223372036854775808,\n    \"stage_name\": \"\"\n}\n"));
}

void tst_BindInstallPlaceWidget::skipClosesWithoutSending()
{
    open(BindInstallPlaceWidget::InitAtFirstStart);
    QPointer<BindInstallPlaceWidget> dialog = m_dialog;
    QCOMPARE(child<QPushButton>("m_skipBtn")->text(), QStringLiteral("Skip"));
    // A first start that is skipped asks nothing, while the close button in the same state does;
    // see closeRule().
    child<QPushButton>("m_skipBtn")->click();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_boxes->texts().size(), 0);
    QCOMPARE(m_server->requestsFor(kRegister).size(), 0);

    // Opened over a window of the client's: Cancel in place of Skip, no
    // minimise button and no hint.
    QWidget window;
    m_replies->clear();
    // Made here and not by open(), which gives the dialog no parent and also shows it.
    m_dialog = new BindInstallPlaceWidget(BindInstallPlaceWidget::InitAtFirstStart, &window);
    QCOMPARE(child<QPushButton>("m_skipBtn")->text(), QStringLiteral("Cancel"));
    // isHidden() and not isVisible(): this dialog was never shown, so none of its children is
    // visible, and only an explicit hide tells them apart.
    QVERIFY(child<QPushButton>("miniButton")->isHidden());
    QVERIFY(child<QWidget>("hint_label")->isHidden());
    // The start-up requests are sent for this dialog too; their replies are taken in before it is
    // deleted.
    waitForReplies(2);
    delete m_dialog;
}

void tst_BindInstallPlaceWidget::closeRule_data()
{
    // The number is cast to an InitType in closeRule(), with 0 for the first start and 1 for the
    // settings, so the rows depend on the order of that enum.
    QTest::addColumn<int>("initType");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<bool>("asks");
    QTest::newRow("first start, unchanged") << 0 << QStringLiteral("Lakeside") << true;
    QTest::newRow("from settings, unchanged") << 1 << QStringLiteral("Lakeside") << false;
    // Nothing was changed in this row either, but without a school name there is no place to keep,
    // so the dialog asks.
    QTest::newRow("from settings, no school name") << 1 << QString() << true;
}

void tst_BindInstallPlaceWidget::closeRule()
{
    QFETCH(int, initType);
    QFETCH(QString, storedName);
    QFETCH(bool, asks);
    QJsonObject levels { { QStringLiteral("grade_name"), QStringLiteral("Grade 2") },
                         { QStringLiteral("class_name"), QStringLiteral("Class 4") } };
    // The place is one entered by hand, so no tree follows and open() can wait for its usual two
    // replies.
    m_server->setReply(kRegisterInfo,
                       registration(1, 0, storedName, QStringLiteral("Grade 2Class 4"), levels));
    open(static_cast<BindInstallPlaceWidget::InitType>(initType));
    QPointer<BindInstallPlaceWidget> dialog = m_dialog;
    child<QPushButton>("closeButton")->click();
    // The watcher answers Ok: the dialog goes either way.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_boxes->texts().size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(m_boxes->texts().first(),
                 QStringLiteral("The install place is not registered yet. Leave anyway?"));
    }
}

void tst_BindInstallPlaceWidget::searchByName()
{
    // Finds two schools for a name that begins with "Ri" in any letter case and none otherwise.
    // River (902) is sent before Ridge (901), so the order on screen, Ridge first, is the dialog's
    // own.
    m_server->setHandler(kSearch, [](const RecordedRequest &request) {
        const QString name = request.json().value(QStringLiteral("schoolName")).toString();
        QJsonArray list;
        if (name.startsWith(QStringLiteral("Ri"), Qt::CaseInsensitive)) {
            list.append(QJsonObject {
                    { QStringLiteral("schoolUid"), 902 },
                    { QStringLiteral("schoolName"), QStringLiteral("River School") } });
            list.append(QJsonObject {
                    { QStringLiteral("schoolUid"), 901 },
                    { QStringLiteral("schoolName"), QStringLiteral("Ridge School") } });
        }
        CannedReply reply;
        reply.body = QJsonDocument(LocalHttpServer::okReply(
                                           QJsonObject { { QStringLiteral("schoolList"), list } }))
                             .toJson();
        return reply;
    });
    open(BindInstallPlaceWidget::InitAtFirstStart);
    auto *field = child<QLineEdit>("lineEdit");
    // The field starts hidden. Setting its text from code still runs the search, which is how the
    // tests type.
    QVERIFY(field && field->isHidden());

    // One character: the pages go, the search still runs.
    m_replies->clear();
    field->setText(QStringLiteral("R"));
    QVERIFY(!child<QStackedWidget>("placePages")->isVisible());
    // Nothing is sent at once: a change of the text only starts the 300 ms timer, and the request
    // follows when that runs out.
    QCOMPARE(m_server->requestsFor(kSearch).size(), 0);
    waitForReplies(1);
    QCOMPARE(m_server->requestsFor(kSearch).size(), 1);

    m_replies->clear();
    field->setText(QStringLiteral("ri"));
    waitForReplies(1);
    auto *results = child<QListWidget>("searchResultList");
    QTRY_VERIFY(child<QWidget>("searchResultPanel")->isVisible());
    QCOMPARE(results->count(), 2);
    QCOMPARE(results->item(0)->text(), QStringLiteral("Ridge School"));
    // Two rows of 30 pixels make 60; the panel around the list adds 25.
    QCOMPARE(results->height(), 60);
    QCOMPARE(child<QWidget>("searchResultPanel")->height(), 85);

    // Only the letter case differs from the name searched: no new search.
    field->setText(QStringLiteral("RI"));
    // The null check comes first, as the next line uses the pointer and searchTimer() returns null
    // when no timer fits.
    QVERIFY(searchTimer());
    QVERIFY(!searchTimer()->isActive());

    // A name that matches a result ignoring case chooses that school.
    field->setText(QStringLiteral("river school"));
    m_replies->clear();
    // A click on the dialog itself, away from the result panel, ends the typing. The text is then
    // compared with the results found.
    QTest::mouseClick(m_dialog, Qt::LeftButton, {}, QPoint(300, 300));
    QVERIFY(!child<QWidget>("searchResultPanel")->isVisible());
    // The field takes over the spelling of the result in place of what was typed.
    QCOMPARE(field->text(), QStringLiteral("River School"));
    QTRY_VERIFY(!m_server->requestsFor(kTree).isEmpty());
    // The id comes from the search result: 902 is not among the user's own schools in the box.
    QCOMPARE(m_server->requestsFor(kTree).last().json().value(QStringLiteral("SID")).toString(),
             QStringLiteral("902"));
}

void tst_BindInstallPlaceWidget::searchResultsLimitTheList()
{
    QJsonArray list;
    // Nine results are more than the list shows at once.
    for (int i = 0; i < 9; ++i) {
        list.append(
                QJsonObject { { QStringLiteral("schoolUid"), 800 + i },
                              { QStringLiteral("schoolName"), QStringLiteral("Oak %1").arg(i) } });
    }
    m_server->setReply(
            kSearch,
            LocalHttpServer::okReply(QJsonObject { { QStringLiteral("schoolList"), list } }));
    open(BindInstallPlaceWidget::InitAtFirstStart);
    m_replies->clear();
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("Oak"));
    waitForReplies(1);
    QTRY_VERIFY(child<QWidget>("searchResultPanel")->isVisible());
    QCOMPARE(child<QListWidget>("searchResultList")->count(), 9);
    // The list stops growing at seven rows, 7 times 30 being 210, and the other two are reached by
    // scrolling. The panel again adds 25.
    QCOMPARE(child<QListWidget>("searchResultList")->height(), 210);
    QCOMPARE(child<QWidget>("searchResultPanel")->height(), 235);

    // A name no result has: the manual page for that name.
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("Oakwood Academy"));
    // "Oakwood Academy" begins like the results "Oak 0" to "Oak 8" but equals none of them, and a
    // shared beginning is not enough to choose a school.
    QTest::mouseClick(m_dialog, Qt::LeftButton, {}, QPoint(300, 300));
    QVERIFY(!child<QWidget>("searchResultPanel")->isVisible());
    QCOMPARE(child<QStackedWidget>("placePages")->currentIndex(), 1);
    QVERIFY(child<QStackedWidget>("placePages")->isVisible());
}

void tst_BindInstallPlaceWidget::lateTreeOfAnEarlierChoice_data()
{
    QTest::addColumn<bool>("hillStored");
    QTest::newRow("Hill picked, then Lake") << false;
    QTest::newRow("Lake picked while the stored Hill is restored") << true;
}

// Hill's tree is still on its way when Lake is chosen: the lists and the
// registration are Lake's alone.
void tst_BindInstallPlaceWidget::lateTreeOfAnEarlierChoice()
{
    QFETCH(bool, hillStored);
    m_server->setReply(kSchools, hillAndLakeReply());
    if (hillStored) {
        QJsonObject levels { { QStringLiteral("stage_name"), QStringLiteral("Senior") },
                             { QStringLiteral("grade_name"), QStringLiteral("Grade 10") },
                             { QStringLiteral("class_name"), QStringLiteral("Class A") } };
        m_server->setReply(kRegisterInfo,
                           registration(1, 301, QStringLiteral("Hill School"),
                                        QStringLiteral("SeniorGrade 10Class A"), levels));
    }
    // Two replies, even when Hill is stored: its tree is 400 ms late and must still be out when
    // the test goes on.
    open(BindInstallPlaceWidget::InitFromSettings);
    m_replies->clear();
    if (!hillStored)
        child("schoolComboBox")->setCurrentIndex(0);
    // This waits for Hill's request to reach the server, not for its answer. Without it Lake could
    // be chosen before Hill was ever asked for.
    QTRY_COMPARE(m_server->requestsFor(kTree).size(), 1);
    child("schoolComboBox")->setCurrentIndex(1);
    // Both trees are waited for, Lake's at once and Hill's as the last. The checks below mean
    // something only after the late one has come.
    waitForReplies(2);
    QCOMPARE(m_server->requestsFor(kTree).first().json().value(QStringLiteral("SID")).toString(),
             QStringLiteral("301"));
    // Hill's tree would give Senior here. Junior without a star means Lake's list is up and
    // nothing in it is chosen.
    QCOMPARE(listText(child("stageComboBox")), QStringLiteral("[Junior]"));
    QCOMPARE(listText(child("gradeComboBox")), QStringLiteral("[None]"));

    registerLevels(0, 0, 0);
    const QJsonObject sent = lastRegistration();
    QCOMPARE(sent.value(QStringLiteral("SID")).toString(), QStringLiteral("302"));
    QCOMPARE(sent.value(QStringLiteral("schoolName")).toString(), QStringLiteral("Lake School"));
    QCOMPARE(sent.value(QStringLiteral("installStation")).toString(),
             QStringLiteral("JuniorGrade 8Class B"));
    // Without a campus level the area keeps the id 0 and an empty name; it does not become "None"
    // as a level with an empty list does.
    QCOMPARE(sent.value(QStringLiteral("installStationJson")).toString(),
             QStringLiteral("{\"area_id\":0,\"area_name\":\"\",\"class_id\":72,\"class_name\":"
                            "\"Class B\",\"grade_id\":62,\"grade_name\":\"Grade 8\",\"stage_id\":"
                            "52,\"stage_name\":\"Junior\"}"));
}

// The stored North class is still being restored when South is picked:
// South's lists come with nothing chosen, the stored names are not looked
// for in them.
void tst_BindInstallPlaceWidget::schoolPickedDuringARestore()
{
    // North's tree is the slow one in this test, so that its restore is still waiting when South
    // is picked.
    m_slowTrees = QStringList { QStringLiteral("101") };
    m_server->setReply(kRegisterInfo, storedNorthClass(true));
    open(BindInstallPlaceWidget::InitFromSettings);
    m_replies->clear();
    // North's tree has been asked for but not answered, which is the state this test is about.
    QTRY_COMPARE(m_server->requestsFor(kTree).size(), 1);
    child("schoolComboBox")->setCurrentIndex(1);
    // South's tree and then North's late one, which must change nothing.
    waitForReplies(2);
    QCOMPARE(listText(child("stageComboBox")), QStringLiteral("[Primary, Junior]"));
    // A choice by hand still fills the next list as usual, and Grade 7 stays unchosen.
    child("stageComboBox")->setCurrentIndex(1);
    QCOMPARE(listText(child("gradeComboBox")), QStringLiteral("[Grade 7]"));
}

// The answer for "Ri" comes after the one for "Ridge": the list is
// Ridge's.
void tst_BindInstallPlaceWidget::lateSearchForAnEarlierName()
{
    m_server->setHandler(kSearch, [](const RecordedRequest &request) {
        CannedReply reply;
        if (request.json().value(QStringLiteral("schoolName")).toString() == QLatin1String("Ri")) {
            reply.body = QJsonDocument(searchReply({ { 902, QStringLiteral("River School") } }))
                                 .toJson();
            // The second search starts about 300 ms after its text was set and is answered at
            // once, so 800 ms puts the first answer well behind it.
            reply.delayMs = 800;
        } else {
            reply.body = QJsonDocument(searchReply({ { 901, QStringLiteral("Ridge School") } }))
                                 .toJson();
        }
        return reply;
    });
    open(BindInstallPlaceWidget::InitAtFirstStart);
    auto *field = child<QLineEdit>("lineEdit");
    m_replies->clear();
    field->setText(QStringLiteral("Ri"));
    // The first search has to be out before the text changes. Otherwise the timer would simply
    // start again and a single search, for "Ridge", would be sent.
    QTRY_COMPARE(m_server->requestsFor(kSearch).size(), 1);
    field->setText(QStringLiteral("Ridge"));
    waitForReplies(2);
    auto *results = child<QListWidget>("searchResultList");
    QVERIFY(child<QWidget>("searchResultPanel")->isVisible());
    // One item: River School from the late answer neither replaces Ridge School nor joins it.
    QCOMPARE(results->count(), 1);
    QCOMPARE(results->item(0)->text(), QStringLiteral("Ridge School"));
}

// A school chosen in the box while a search is out: the search's failure
// does not send the dialog to the manual page.
void tst_BindInstallPlaceWidget::searchAnsweredAfterASchoolWasChosen()
{
    // The failure is held back for 400 ms, which leaves time to choose a school in between.
    m_server->setReply(
            kSearch,
            LocalHttpServer::delayed(LocalHttpServer::errorReply(9, QStringLiteral("busy")), 400));
    open(BindInstallPlaceWidget::InitAtFirstStart);
    m_replies->clear();
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("South"));
    // The search must be under way first; choosing the school earlier would test something else.
    QTRY_COMPARE(m_server->requestsFor(kSearch).size(), 1);
    child("schoolComboBox")->setCurrentIndex(1);
    // The tree of South School and then the failed search.
    waitForReplies(2);
    QVERIFY(child<QStackedWidget>("placePages")->isVisible());
    QCOMPARE(child<QStackedWidget>("placePages")->currentIndex(), 0);
    // The lists can still be used after the failure, and the registration carries the id of the
    // school chosen.
    registerLevels(1, 0, 0);
    QCOMPARE(lastRegistration().value(QStringLiteral("SID")).toString(), QStringLiteral("102"));
}

// The user takes a school before the stored registration has come: the
// user's choice stands.
void tst_BindInstallPlaceWidget::storedRegistrationAnsweredAfterASchoolWasChosen()
{
    m_server->setReply(kRegisterInfo, LocalHttpServer::delayed(storedNorthClass(true), 400));
    // Only the school list is waited for; the stored registration is still on its way.
    open(BindInstallPlaceWidget::InitFromSettings, 1);
    QTRY_COMPARE(m_server->requestsFor(kRegisterInfo).size(), 1);
    m_replies->clear();
    child("schoolComboBox")->setCurrentIndex(1);
    // The tree of South School and the late registration, in which North School is stored.
    waitForReplies(2);
    QCOMPARE(child("schoolComboBox")->currentText(), QStringLiteral("South School"));
    QCOMPARE(listText(child("stageComboBox")), QStringLiteral("[Primary, Junior]"));
    // The one tree request is the user's. The late registration did not lead to another for North
    // School.
    QCOMPARE(m_server->requestsFor(kTree).size(), 1);

    // What the server holds was not shown: closing asks.
    QPointer<BindInstallPlaceWidget> dialog = m_dialog;
    child<QPushButton>("closeButton")->click();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_boxes->texts().size(), 1);
}

// The field holds 40 characters of the stored name; that is still the
// stored school, so nothing is searched and the restore stands.
void tst_BindInstallPlaceWidget::restoredSchoolNameLongerThanTheField()
{
    // Should a search be sent after all, it fails, and a failed search leads to the manual page,
    // which the check for page 0 below would notice.
    m_server->setReply(kSearch, LocalHttpServer::errorReply(9, QStringLiteral("busy")));
    m_server->setReply(kRegisterInfo, storedNorthClass(true, kLongName));
    open(BindInstallPlaceWidget::InitFromSettings, 3);
    // The name has 48 characters; the 40 that fit end in "and Gramma".
    QCOMPARE(child<QLineEdit>("lineEdit")->text(), kLongName.left(40));
    // Showing the stored name changes the field's text, and that must not count as typing.
    QVERIFY(!searchTimer()->isActive());
    QCOMPARE(m_server->requestsFor(kSearch).size(), 0);
    QCOMPARE(child<QStackedWidget>("placePages")->currentIndex(), 0);
    QCOMPARE(listText(child("classComboBox")), QStringLiteral("[Class 1, *Class 2]"));

    QPointer<BindInstallPlaceWidget> dialog = m_dialog;
    child<QPushButton>("closeButton")->click();
    QTRY_VERIFY(dialog.isNull());
    // The shortened text is no change by the user either, so the dialog closes without a question.
    QCOMPARE(m_boxes->texts().size(), 0);
}

void tst_BindInstallPlaceWidget::chosenSchoolNameLongerThanTheField_data()
{
    // A found school can be chosen by clicking its row or by typing its name and clicking
    // elsewhere. Both ways must keep the whole name.
    QTest::addColumn<bool>("byRow");
    QTest::newRow("result row") << true;
    QTest::newRow("name match") << false;
}

// A found school whose name the field cannot hold whole is chosen and
// registered under its whole name.
void tst_BindInstallPlaceWidget::chosenSchoolNameLongerThanTheField()
{
    QFETCH(bool, byRow);
    // The result has the id of South School, so the server has a tree for it and the place can be
    // registered to the end.
    m_server->setReply(kSearch, searchReply({ { 102, kLongName } }));
    open(BindInstallPlaceWidget::InitAtFirstStart);
    auto *field = child<QLineEdit>("lineEdit");
    m_replies->clear();
    field->setText(QStringLiteral("Saint"));
    waitForReplies(1);
    QVERIFY(child<QWidget>("searchResultPanel")->isVisible());
    m_replies->clear();
    if (byRow) {
        auto *results = child<QListWidget>("searchResultList");
        // The click goes to the viewport, because visualItemRect() gives its position in the
        // viewport's coordinates.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                          results->visualItemRect(results->item(0)).center());
    } else {
        // The field cuts this text to 40 characters as well, so the comparison with the result has
        // to allow for a name that was cut.
        field->setText(kLongName);
        QTest::mouseClick(m_dialog, Qt::LeftButton, {}, QPoint(300, 300));
    }
    waitForReplies(1);
    QCOMPARE(m_server->requestsFor(kTree).size(), 1);
    QCOMPARE(m_server->requestsFor(kTree).first().json().value(QStringLiteral("SID")).toString(),
             QStringLiteral("102"));
    QCOMPARE(field->text(), kLongName.left(40));
    QVERIFY(!searchTimer()->isActive());
    // The one search is that for "Saint"; writing the chosen name into the field started no other.
    QCOMPARE(m_server->requestsFor(kSearch).size(), 1);
    QCOMPARE(child<QStackedWidget>("placePages")->currentIndex(), 0);

    registerLevels(1, 0, 0);
    QCOMPARE(lastRegistration().value(QStringLiteral("SID")).toString(), QStringLiteral("102"));
    // The whole 48 characters are sent, so the name comes from the search result and not from the
    // field.
    QCOMPARE(lastRegistration().value(QStringLiteral("schoolName")).toString(), kLongName);
}

void tst_BindInstallPlaceWidget::manualClassListFollowsTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // Just the place of the number differs: it stands before the word in Chinese and after it in
    // English. The word keeps its trailing space, hence "1Class " with a space at the end.
    QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::Taiwan) << "1Class "
                             << "99Class ";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "Class 1"
                             << "Class 99";
}

void tst_BindInstallPlaceWidget::manualClassListFollowsTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // Set before open(), so that the dialog is built under the language of the row.
    OrvSettings::instance(QString())->setUiLocaleLang(locale);
    open(BindInstallPlaceWidget::InitAtFirstStart);
    QCustomComboBox *classes = child("manualClassComboBox");
    QCOMPARE(classes->count(), 99);
    QCOMPARE(classes->itemText(0), first);
    // The classes are numbered from 1, so index 98 is Class 99.
    QCOMPARE(classes->itemText(98), last);
    QCustomComboBox *grades = child("manualGradeComboBox");
    QCOMPARE(grades->count(), 17);
    // Five items come before Grade 1. This is why submitParameters() chooses index 6 to get Grade
    // 2.
    QCOMPARE(grades->itemText(5), QStringLiteral("Grade 1"));
    QCOMPARE(grades->currentIndex(), -1);
    // The order matters beyond the display: an item's index plus 1 is the type sent to the server.
    QCOMPARE(listText(child("orgTypeComboBox")),
             QStringLiteral("[K12, College or university, Training organisation, Company, Other]"));
}

void tst_BindInstallPlaceWidget::delegatePaintsTheHoveredRow()
{
    TextListItemDelegate delegate;
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("North School")));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 30);
    // The hint is 400 wide although the row's rectangle is 200, so it does not depend on the
    // option. Its height of 30 is the row height behind the list heights of the search tests.
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(400, 30));
    for (bool hovered : { false, true }) {
        QImage image(200, 30, QImage::Format_RGB32);
        // Black is neither of the two expected colours, so a pixel the delegate leaves unpainted
        // fails the check.
        image.fill(Qt::black);
        QPainter painter(&image);
        // The state is set outright and not added to, so selection and focus play no part in
        // either pass.
        option.state = hovered ? QStyle::State_MouseOver : QStyle::State_None;
        delegate.paint(&painter, option, model.index(0, 0));
        // Painting is finished before the image is read.
        painter.end();
        // Far right of the row: background only.
        QCOMPARE(QColor(image.pixel(195, 15)), hovered ? QColor(232, 234, 237) : QColor(Qt::white));
    }
}

ORV_TEST_MAIN(tst_BindInstallPlaceWidget)
#include "tst_bindinstallplacewidget.moc"
