/*
 * Drives the classroom's web bridges the way a page does: a script calls a registered bridge
 * object, and the tests check what comes back, which signals fire, what the recorders were handed
 * and which requests reached a local HTTP server. One view, one page and one set of bridges are
 * built once and shared by the tests, so init() empties the recordings and closes the Model before
 * each run. Scripts go through call(), which waits for the page's promise; effects that depend on
 * a server reply are then awaited separately with the QTRY macros. The last test opens a real sub
 * window and follows its result back to the opener's page.
 */
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/classroomclouddiskbridge.h"
#include "webbridge/examcloudwebbride.h"
#include "webbridge/homeworkcloudwebbride.h"

#include "classroommgrrecorder.h"
#include "coreengine.h"
#include "extension.h"
#include "localhttpserver.h"
#include "model.h"
#include "orvhttpmanager.h"
#include "orvwebview.h"
#include "pluginrecorders.h"
#include "websubwindow.h"
#include "websubwindowmanger.h"

#include "webbridge/pageanswer.h"

// One page next to a classroom with the classroom cloud-disk bridge
// ("cloudDisk", and "imDisk" of a page outside the classroom), the exam and
// homework bridges of the classroom ("exam", "homework") and of its
// extended screen ("extendExam", "extendHomework"); the classroom's
// managers record what they are handed.
class tst_ClassroomBridges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void showOwnImage();
    void showImageReplies_data();
    void showImageReplies();
    void showOrganisationImage();
    void showImagesIgnored_data();
    void showImagesIgnored();
    void showImagesWithBadNumbers_data();
    void showImagesWithBadNumbers();
    void lessonInfo();
    void classroomInfo();
    void handOversToClassroom_data();
    void handOversToClassroom();
    void subWidgets_data();
    void subWidgets();
    void reloadKeys();
    void subWindow_data();
    void subWindow();

private:
    // Gives the script's result, or an invalid QVariant when the page has not answered within 20
    // seconds.
    QVariant call(const QString &script);

    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    // These three point at bridges made in initTestCase() and serve to spy on their signals. They
    // are of no use once cleanupTestCase() has reset the view.
    ClassroomCloudDiskBridge *m_disk = nullptr;
    ExamCloudWebBride *m_exam = nullptr;
    HomeworkCloudWebBride *m_homework = nullptr;
    // The recorders are members, not heap objects, so they have to be taken out of Extension again
    // before this test object goes away.
    PptMgrRecorder m_ppt;
    CoursewareMgrRecorder m_courseware;
    ClassRoomMgrRecorder m_classroom;
};

void tst_ClassroomBridges::initTestCase()
{
    // The server has to run first: both the HTTP manager and the core engine are given its base
    // address right below.
    QVERIFY(m_server.start());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    OrvEngine::CoreEngine::instance()->setApiBaseUrl(m_server.baseUrl().toString());
    // User 42 is the id the image tests expect back as ownerUid and UID.
    OrvEngine::CoreEngine::instance()->setCurrentUser(42, "Tess");
    for (QObject *o : std::initializer_list<QObject *> { &m_ppt, &m_courseware, &m_classroom })
        Extension::instance()->addObject(o);
    m_view = std::make_unique<OrvWebView>();
    QWidget *v = m_view.get();
    // Bridges of the same class differ here only in the origin they are given. That origin decides
    // whether a call is handed to the classroom, refused for the extended screen or ignored.
    m_disk = new ClassroomCloudDiskBridge(m_view.get(), WebSubWindowBridge::FromClassroom, v);
    m_exam = new ExamCloudWebBride(m_view.get(), WebSubWindowBridge::FromClassroom, v);
    m_homework = new HomeworkCloudWebBride(m_view.get(), WebSubWindowBridge::FromClassroom, v);
    m_view->registerObject(m_disk, "cloudDisk");
    m_view->registerObject(
            new ClassroomCloudDiskBridge(m_view.get(), WebSubWindowBridge::FromIm, v), "imDisk");
    m_view->registerObject(m_exam, "exam");
    m_view->registerObject(m_homework, "homework");
    m_view->registerObject(
            new ExamCloudWebBride(m_view.get(), WebSubWindowBridge::FromClassroomExtendScreen, v),
            "extendExam");
    m_view->registerObject(new HomeworkCloudWebBride(
                                   m_view.get(), WebSubWindowBridge::FromClassroomExtendScreen, v),
                           "extendHomework");
    m_view->show();
    // The page is loaded after all the bridges are registered, and the tests start only once
    // waitBridges() has seen them, because the scripts name the bridge objects directly.
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(m_server, "/client/cloud/cs/room", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

void tst_ClassroomBridges::cleanupTestCase()
{
    for (QObject *o : std::initializer_list<QObject *> { &m_ppt, &m_courseware, &m_classroom })
        Extension::instance()->removeObject(o);
    // The view goes while the recorders still exist, though they are already unregistered, and the
    // Model is closed last.
    m_view.reset();
    Model::close();
}

// QtTest runs this before each test function and again before each data row, so the counts in the
// tests start from zero. Closing the Model gives lessonInfo() and classroomInfo() their state
// without a lesson.
void tst_ClassroomBridges::init()
{
    m_ppt.calls.clear();
    m_courseware.calls.clear();
    m_classroom.subWidgets.clear();
    m_server.clearRequests();
    Model::close();
}

QVariant tst_ClassroomBridges::call(const QString &script)
{
    // Promise.resolve takes a plain value as well as a promise, so the script may be either. The
    // result is parked in window and fetched by a second evaluate, since the first one returns
    // before the promise is settled. A separate flag marks completion because the result itself
    // may be undefined.
    WebPageTest::evaluate(m_view.get(),
                          QString("window.resultSet = false; Promise.resolve(%1).then("
                                  "function (r) { window.result = r; window.resultSet = true; });")
                                  .arg(script));
    // qWaitFor keeps the event loop running, which the page needs to reach the bridge and get its
    // answer.
    if (!QTest::qWaitFor(
                [&] { return WebPageTest::evaluate(m_view.get(), "window.resultSet").toBool(); },
                20000))
        return QVariant();
    return WebPageTest::evaluate(m_view.get(), "window.result");
}

void tst_ClassroomBridges::showOwnImage()
{
    m_server.setReply("/cloudspace/api/user/file/sourcePath",
                      LocalHttpServer::okReply({ { "filePath", "/img/a.png" } }));
    QSignalSpy shown(m_disk, &ClassroomCloudDiskBridge::imageShowRequested);
    QSignalSpy hidden(m_disk, &CloudDiskBridge::hideCloudDisk);
    // Index 1 picks the second entry. It has no ownerUid and no fileSource, so the request goes to
    // the user's own space with the current user as owner.
    call(R"(cloudDisk.showImages('[{"userFileId":1},{"userFileId":"7","userFileName":"a.png"}]', 1))");
    // The page call may return before the server's reply has been handled, hence the wait for the
    // signal.
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    // The id is handed on as text and viewSrc is the filePath of the reply. The comparison is on
    // the exact text, so compact form and alphabetical key order matter.
    QCOMPARE(shown.first().first().toString(),
             QString(R"({"fileId":"7","fileName":"a.png","viewSrc":"/img/a.png"})"));
    QCOMPARE(hidden.size(), 1);
    const QJsonObject sent
            = m_server.requestsFor("/cloudspace/api/user/file/sourcePath").first().json();
    QCOMPARE(sent.value("fileId").toString(), QString("7"));
    QCOMPARE(sent.value("ownerUid").toString(), QString("42"));
}

// A failed reply shows its box; so does one that tells neither the outcome
// nor the file's path.
void tst_ClassroomBridges::showImageReplies_data()
{
    // The body is sent as it stands, and shown tells whether the image is requested; where it is
    // false a message box is expected instead.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("shown");
    QTest::newRow("failed") << QByteArray(R"({"error_info":{"errno":5,"error":"x"}})") << false;
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("not json") << QByteArray("oops") << false;
    QTest::newRow("path without errno") << QByteArray(R"({"data":{"filePath":"/p"}})") << true;
    // An errno of 1 counts as success by itself, so the image is still requested though no path
    // came with it.
    QTest::newRow("errno without path") << QByteArray(R"({"error_info":{"errno":1}})") << true;
    // errno is a number: a text, a boolean or a number past an int is no 1.
    QTest::newRow("errno as a whole double")
            << QByteArray(R"({"error_info":{"errno":1.0},"data":{"filePath":"/p"}})") << true;
    QTest::newRow("errno as a text")
            << QByteArray(R"({"error_info":{"errno":"1"},"data":{"filePath":"/p"}})") << false;
    QTest::newRow("errno true") << QByteArray(
            R"({"error_info":{"errno":true},"data":{"filePath":"/p"}})")
                                << false;
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and pass for success, which
    // this row rules out.
    QTest::newRow("errno past an int")
            << QByteArray(R"({"error_info":{"errno":4294967297},"data":{"filePath":"/p"}})")
            << false;
}

void tst_ClassroomBridges::showImageReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, shown);
    CannedReply reply;
    reply.body = body;
    m_server.setReply("/cloudspace/api/user/file/sourcePath", reply);
    MessageBoxWatcher boxes;
    QSignalSpy images(m_disk, &ClassroomCloudDiskBridge::imageShowRequested);
    call(R"(cloudDisk.showImages('[{"userFileId":1,"ownerUid":3}]', 0))");
    // Exactly one of the two outcomes is due, so the wait is on their sum: it ends as soon as
    // either an image or a box turns up, and the next check tells which it was.
    QTRY_COMPARE_WITH_TIMEOUT(images.size() + boxes.texts().size(), 1, 10000);
    QCOMPARE(images.size(), shown ? 1 : 0);
}

void tst_ClassroomBridges::showOrganisationImage()
{
    m_server.setReply("/cloudspace/api/organization/image/preview",
                      LocalHttpServer::okReply({ { "filePath", "/org/b.png" } }));
    QSignalSpy shown(m_disk, &ClassroomCloudDiskBridge::imageShowRequested);
    // A fileSource of 8 together with a sid sends the entry to the organisation's preview address
    // instead of the user's own space.
    call(R"(cloudDisk.showImages('[{"userFileId":9,"userFileName":"b.png","fileSource":8,"sid":"12"}]', 0))");
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    QCOMPARE(shown.first().first().toString(),
             QString(R"({"fileId":"9","fileName":"b.png","viewSrc":"/org/b.png"})"));
    // This request carries its values as a form, unlike the JSON body of the own-space request, so
    // it is read through form().
    const QUrlQuery form
            = m_server.requestsFor("/cloudspace/api/organization/image/preview").first().form();
    QCOMPARE(form.queryItemValue("UID"), QString("42"));
    QCOMPARE(form.queryItemValue("orgFileId"), QString("9"));
    QCOMPARE(form.queryItemValue("sid"), QString("12"));
}

void tst_ClassroomBridges::showImagesIgnored_data()
{
    // The list in these rows has a single entry, so 0 is its one valid index; -1 and 1 lie just
    // outside on either side. The last row uses a valid index but the bridge made with FromIm.
    QTest::addColumn<QString>("call");
    QTest::newRow("index -1") << R"(cloudDisk.showImages('[{"userFileId":1}]', -1))";
    QTest::newRow("index past the end") << R"(cloudDisk.showImages('[{"userFileId":1}]', 1))";
    QTest::newRow("not json") << R"(cloudDisk.showImages('[', 0))";
    QTest::newRow("outside a classroom") << R"(imDisk.showImages('[{"userFileId":1}]', 0))";
}

void tst_ClassroomBridges::showImagesIgnored()
{
    QFETCH(QString, call);
    // The fetched column is named call and hides the method of that name, so the method needs
    // this-> here.
    this->call(call);
    // Another call's request shows that none was made before it.
    this->call("cloudDisk.lessonInfo()");
    // The total must be zero after both calls, so lessonInfo() has to answer without asking the
    // server as well.
    QCOMPARE(m_server.requests().size(), 0);
}

void tst_ClassroomBridges::showImagesWithBadNumbers_data()
{
    // Each row spoils one number: 1e30 and 99999999999999999999 are beyond any 64-bit integer,
    // "x7" is not a number, -3 is below zero for an owner and 8.5 is not a whole number.
    QTest::addColumn<QString>("call");
    QTest::newRow("id past 64 bits") << R"(cloudDisk.showImages('[{"userFileId":1e30}]', 0))";
    QTest::newRow("id no number") << R"(cloudDisk.showImages('[{"userFileId":"x7"}]', 0))";
    QTest::newRow("negative owner")
            << R"(cloudDisk.showImages('[{"userFileId":1,"ownerUid":-3}]', 0))";
    QTest::newRow("fraction of a source")
            << R"(cloudDisk.showImages('[{"userFileId":1,"fileSource":8.5}]', 0))";
    QTest::newRow("school past 64 bits")
            << R"(cloudDisk.showImages('[{"userFileId":1,"fileSource":8,"sid":"99999999999999999999"}]', 0))";
}

// Numbers the entry cannot hold make it a bad request: nothing is asked.
void tst_ClassroomBridges::showImagesWithBadNumbers()
{
    QFETCH(QString, call);
    // The own-space address gets a good reply, so a bad entry that was sent after all would
    // produce an image of its own and not just a failure.
    m_server.setReply("/cloudspace/api/user/file/sourcePath",
                      LocalHttpServer::okReply({ { "filePath", "/img/a.png" } }));
    QSignalSpy shown(m_disk, &ClassroomCloudDiskBridge::imageShowRequested);
    MessageBoxWatcher boxes;
    this->call(call);
    // A good entry after it shows that the bad one asked for nothing.
    this->call(R"(cloudDisk.showImages('[{"userFileId":7}]', 0))");
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    // Waits for requests still under way, so that a late one caused by the bad entry would be in
    // the list read below.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
    QCOMPARE(boxes.texts(), QStringList());
    QStringList asked;
    // Path and id are joined to one text per request. A single "sourcePath 7" then proves both
    // that the bad entry sent nothing and that no other address was asked.
    for (const RecordedRequest &request : m_server.requests())
        asked << request.path + " " + request.json().value("fileId").toString();
    QCOMPARE(asked, QStringList { "/cloudspace/api/user/file/sourcePath 7" });
}

void tst_ClassroomBridges::lessonInfo()
{
    // With no Model open the answer is an empty text, not an object with zeros.
    QCOMPARE(call("cloudDisk.lessonInfo()").toString(), QString());
    Model *model = Model::open();
    // The three ids come back as sid 7, lessonId 300 and courseId 123. Until a classroom state
    // exists, lesson and course are still reported as "0" and only the sid is filled in.
    model->setIds(7, 300, 123);
    QCOMPARE(
            call("cloudDisk.lessonInfo()").toString(),
            QString(R"({"courseId":"0","identity":"1","isFriendsTempClassroom":false,"lessonId":"0","sid":"7"})"));
    // Making the classroom state is what lets 300 and 123 through. Being a student changes
    // identity from "1" to "2".
    CommandClassroomState *state = model->makeClassroomState();
    model->setStudent(true);
    QCOMPARE(
            call("cloudDisk.lessonInfo()").toString(),
            QString(R"({"courseId":"123","identity":"2","isFriendsTempClassroom":false,"lessonId":"300","sid":"7"})"));
    // In a temporary classroom lesson and course fall back to "0" although the Model still has its
    // ids; the private chat flag is what turns isFriendsTempClassroom on.
    state->setType(CommandClassroomState::ClassroomTemporary);
    state->setPrivateChatTempClass(true);
    QCOMPARE(
            call("cloudDisk.lessonInfo()").toString(),
            QString(R"({"courseId":"0","identity":"2","isFriendsTempClassroom":true,"lessonId":"0","sid":"7"})"));
}

void tst_ClassroomBridges::classroomInfo()
{
    // The answer grows in steps: an empty object without a Model or without an organisation, the
    // key with an empty text once there is an organisation, and the tab's name once the
    // configuration holds one.
    QCOMPARE(call("cloudDisk.classroomInfo()").toString(), QString("{}"));
    Model *model = Model::open();
    QCOMPARE(call("cloudDisk.classroomInfo()").toString(), QString("{}"));
    Organization *org = model->makeOrganization();
    QCOMPARE(call("cloudDisk.classroomInfo()").toString(),
             QString(R"({"clouddiskDefaultPage":""})"));
    org->setConfig(
            { { "clouddisk", QJsonObject { { "teacherDefaultTab", "AuthorizedResources" } } } });
    QCOMPARE(call("cloudDisk.classroomInfo()").toString(),
             QString(R"({"clouddiskDefaultPage":"AuthorizedResources"})"));
}

void tst_ClassroomBridges::handOversToClassroom_data()
{
    // handed is the first item the ppt manager should have recorded, empty if it should get
    // nothing; hides tells whether the cloud disk is to be hidden.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<bool>("hides");
    QTest::newRow("link") << "exam.linkSync('{\"u\":1}')"
                          << "syncLink" << true;
    QTest::newRow("homework") << "homework.openHomework('hw/1')"
                              << "openHomework" << true;
    QTest::newRow("link on extended screen") << "extendExam.linkSync('{}')"
                                             << "" << false;
    QTest::newRow("homework on extended screen") << "extendHomework.openHomework('hw')"
                                                 << "" << false;
    QTest::newRow("image preview") << "exam.imgsView('[]')"
                                   << "" << false;
}

void tst_ClassroomBridges::handOversToClassroom()
{
    QFETCH(QString, call);
    QFETCH(QString, handed);
    QFETCH(bool, hides);
    QSignalSpy refused(&m_ppt, &IPptMgr::extendFileNoSupport);
    QSignalSpy hiddenExam(m_exam, &CloudDiskBridge::hideCloudDisk);
    QSignalSpy hiddenHomework(m_homework, &CloudDiskBridge::hideCloudDisk);
    this->call(call);
    // At most one call is due per row, and an empty handed means none at all.
    QCOMPARE(m_ppt.calls.size(), handed.isEmpty() ? 0 : 1);
    if (!handed.isEmpty())
        QCOMPARE(m_ppt.calls.first().first().toString(), handed);
    // The page's JSON must arrive unchanged, as the same text it passed in.
    if (handed == "syncLink")
        QCOMPARE(m_ppt.calls.first(), (QVariantList { "syncLink", 0, "{\"u\":1}" }));
    if (handed == "openHomework") {
        // The fourth recorded item has to be a shared pointer that is not null; its content is not
        // looked at.
        const auto pod = m_ppt.calls.first().at(3).value<QSharedPointer<OpaqueCommonPod>>();
        QVERIFY(pod);
    }
    // A row calls only one bridge, so the two spies can be added up without hiding which of them
    // fired wrongly in number.
    QCOMPARE(hiddenExam.size() + hiddenHomework.size(), hides ? 1 : 0);
    // The extended-screen bridges do not hand anything over; instead the ppt manager's
    // extendFileNoSupport signal must fire once.
    QCOMPARE(refused.size(), call.startsWith("extend") ? 1 : 0);
    // The image preview goes to the courseware manager, not the ppt manager, and leaves the cloud
    // disk showing.
    if (call.startsWith("exam.imgs"))
        QCOMPARE(m_courseware.calls.first(), (QVariantList { "imgsView", "[]", false, 0 }));
}

void tst_ClassroomBridges::subWidgets_data()
{
    // An empty opened list means that no widget may be opened.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariantList>("opened");
    // The size text is read as width*height. Without a '*', as in '' or '800', the default 480 by
    // 360 is used.
    QTest::newRow("exam, no size")
            << "exam.openSubWidget('ex/1', '')" << QVariantList { "exam", "ex/1", QSize(480, 360) };
    QTest::newRow("homework sized") << "homework.openSubWidget('hw/1', '800*600')"
                                    << QVariantList { "homework", "hw/1", QSize(800, 600) };
    // Here both parts are present, so the default does not step in: 800 is kept and the unreadable
    // height becomes 0.
    QTest::newRow("height not a number")
            << "exam.openSubWidget('ex', '800*x')" << QVariantList { "exam", "ex", QSize(800, 0) };
    QTest::newRow("no height part")
            << "exam.openSubWidget('ex', '800')" << QVariantList { "exam", "ex", QSize(480, 360) };
    QTest::newRow("extended screen") << "extendExam.openSubWidget('ex', '')" << QVariantList {};
}

void tst_ClassroomBridges::subWidgets()
{
    QFETCH(QString, call);
    QFETCH(QVariantList, opened);
    this->call(call);
    QCOMPARE(m_classroom.subWidgets.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(m_classroom.subWidgets.first(), opened);
}

void tst_ClassroomBridges::reloadKeys()
{
    // The key a page sets is passed on as a signal of that same bridge, so each spy must see only
    // its own letter first.
    QSignalSpy exam(m_exam, &ExamCloudWebBride::signalSetReloadMainWidgetCbKey);
    QSignalSpy homework(m_homework, &HomeworkCloudWebBride::signalSetReloadMainWidgetCbKey);
    call("exam.setReloadMainWidgetCbKey('e')");
    call("homework.setReloadMainWidgetCbKey('h')");
    QCOMPARE(exam.first(), QVariantList { "e" });
    QCOMPARE(homework.first(), QVariantList { "h" });
    // With the manager gone, openSubWidget() must warn and return.
    Extension::instance()->removeObject(&m_classroom);
    // The expected message has to be announced before the call that logs it. QtTest also fails the
    // test if the message never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         "pClassRoomMgr is null, maybe classroom plugin is not loaded");
    call("exam.openSubWidget('ex', '')");
    // Put back for the tests that follow: subWindow() needs this recorder to supply the
    // classroom's window.
    Extension::instance()->addObject(&m_classroom);
}

void tst_ClassroomBridges::subWindow_data()
{
    // insideOtherPage puts the classroom's window in a second view, elsewhere serves the sub page
    // from the second server, and bridge tells whether the sub page should get its cloudDisk
    // object.
    QTest::addColumn<bool>("insideOtherPage");
    QTest::addColumn<bool>("elsewhere");
    QTest::addColumn<bool>("bridge");
    QTest::newRow("the classroom's window") << false << false << true;
    QTest::newRow("the classroom's window, address elsewhere") << false << true << false;
    // The classroom's window sits in a view of another page, which trusts
    // the address the sub window shows; the opener does not.
    QTest::newRow("inside another page's view") << true << true << false;
}

// The sub window of a classroom page is a child of the classroom's window,
// not of the opener's view; it gets its bridge where the opener trusts the
// address, and its result reaches the opener's page.
void tst_ClassroomBridges::subWindow()
{
    QFETCH(bool, insideOtherPage);
    QFETCH(bool, elsewhere);
    QFETCH(bool, bridge);
    // A second server gives an address that is not the one the opener's page came from.
    LocalHttpServer other;
    QVERIFY(other.start());
    std::unique_ptr<OrvWebView> otherView;
    std::unique_ptr<QWidget> ownWindow;
    // Not an owner: the widget belongs either to otherView, as its child, or to ownWindow, and
    // goes with it at the end of the test.
    QWidget *classroom = nullptr;
    if (insideOtherPage) {
        otherView = std::make_unique<OrvWebView>();
        QVERIFY(WebPageTest::load(otherView.get(),
                                  WebPageTest::serve(other, "/room", "<html>room</html>")));
        classroom = new QWidget(otherView.get());
    } else {
        ownWindow = std::make_unique<QWidget>();
        classroom = ownWindow.get();
    }
    // The bridge learns the parent for the sub window from the classroom manager, so this must be
    // set before openSubWindow().
    m_classroom.setClassroomWidget(classroom);
    const QUrl sub = WebPageTest::serve(elsewhere ? other : m_server, "/client/sub",
                                        WebPageTest::recorderPage());
    // The opener's page outlives the data rows, so answers left by an earlier row are dropped
    // first.
    WebPageTest::evaluate(m_view.get(), "window.answers = []");
    QSignalSpy hidden(m_disk, &CloudDiskBridge::hideCloudDisk);
    // 'ck' is the key under which the opener wants its answer; it comes back as the first item
    // further down.
    call(QString("cloudDisk.openSubWindow(%1, 'ck')")
                 .arg(WebPageTest::jsString(
                         PageAnswer::compact(QJsonObject { { "url", sub.toString() } }))));
    // The window is looked up by the same address text that the page passed in. QPointer turns
    // null if the window is deleted meanwhile.
    QPointer<WebSubWindow> window
            = WebSubWindowManger::instance()->getWebSubWindow(sub.toString(), false);
    QVERIFY(window);
    QCOMPARE(window->parentWidget(), classroom);
    QCOMPARE(hidden.size(), 1);
    // The sub page's own script sets window.answers. Waiting for it makes sure the page has run,
    // so a missing cloudDisk below means it was withheld and not merely late.
    QTRY_VERIFY_WITH_TIMEOUT(
            WebPageTest::evaluate(window->webView(), "window.answers !== undefined").toBool(),
            20000);
    if (bridge) {
        QVERIFY(WebPageTest::waitBridges(window->webView()));
        // The two JSON texts are merged into one object under result and expand, and 'any' does
        // not appear in the opener's answer.
        WebPageTest::evaluate(window->webView(), "cloudDisk.handBack('any', '{\"a\":1}', '{}')");
        QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);
        QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(),
                 (QVariantList { "ck", R"({"expand":{},"result":{"a":1}})", 2 }));
    } else {
        QCOMPARE(WebPageTest::evaluate(window->webView(), "typeof window.cloudDisk").toString(),
                 QString("undefined"));
    }
    // The recorder must let go of the widget before it is destroyed at the end of this function.
    // The sub window is deleted here while its parent still exists.
    m_classroom.setClassroomWidget(nullptr);
    delete window.data();
}

ORV_TEST_MAIN(tst_ClassroomBridges)
#include "tst_classroombridges.moc"
