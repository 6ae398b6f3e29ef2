/*
 * Calls the cloud-disk bridge from JavaScript in a live web view and checks what comes out on the
 * C++ side: return values, signals, and the calls two recorders note. One page, one class and two
 * bridges are built once and shared by the whole run; before a test or data row just the recorders
 * and the page's lists are emptied. State set on a bridge or on the class member therefore lasts
 * into later tests, which run in the order the slots are declared. Page calls go through a helper
 * that waits for the answer, so the recorders can be checked right after it.
 */
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/clouddiskbridge.h"

#include "hub/imsignalobject.h"

#include "clusterinfo.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "extension.h"
#include "localhttpserver.h"
#include "orvwebview.h"
#include "pluginrecorders.h"

// One page with the cloud-disk bridge of the messaging window ("cloudDisk")
// and of a classroom ("roomDisk"), and the courseware and presentation
// managers recording what they are handed. The signed-in user (uid 1)
// teaches class 123 of school 7.
class tst_CloudDiskBridge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void productEnv();
    void teacher();
    void openFiles_data();
    void openFiles();
    void subWidgetSize_data();
    void subWidgetSize();
    void jumpToClass();
    void schoolNotices();
    void schoolInfoAbnormalPopup_data();
    void schoolInfoAbnormalPopup();
    void loginAndLocalFile();
    void webShowType();

private:
    // Evaluates a page expression and returns what its promise resolves to, or an invalid QVariant
    // when nothing arrives within ten seconds.
    QVariant call(const QString &script);

    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    // Both bridges are tied to m_view and not deleted by this class, so neither pointer may be
    // used once cleanupTestCase has reset the view.
    CloudDiskBridge *m_im = nullptr;
    CloudDiskBridge *m_room = nullptr;
    // Extension is given the addresses of both recorders, so they have to be taken out again
    // before this object goes.
    PptMgrRecorder m_ppt;
    CoursewareMgrRecorder m_courseware;
};

void tst_CloudDiskBridge::initTestCase()
{
    QVERIFY(m_server.start());
    OrvEngine::CoreEngine::instance()->setCurrentUser(1, "Tess");
    // Homework and exam links open under this address, which subWidgetSize() looks for at the
    // start of the opened link.
    OrvEngine::CoreEngine::instance()->setWebBaseUrl("http://web.test");
    auto *contacts = OrvEngine::ContactsEngine::instance();
    contacts->clear();
    // teacher() finds this cluster by the same id and type, and schoolNotices() depends on its
    // belonging to school 7.
    auto cls = std::make_shared<OrvEngine::ClusterInfo>(
            OrvEngine::ClusterID(123, OrvEngine::ClusterTypeClass), "Maths");
    cls->setSchoolId(7);
    cls->setAlive(true);
    auto me = std::make_shared<OrvEngine::ClusterMemberInfo>(1, "Tess");
    me->setLessonIdentity(3);
    cls->setMembers({ me });
    contacts->setCluster(cls);
    Extension::instance()->addObject(&m_ppt);
    Extension::instance()->addObject(&m_courseware);

    m_view = std::make_unique<OrvWebView>();
    m_im = new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromIm, m_view.get());
    m_room = new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromClassroom, m_view.get());
    m_view->registerObject(m_im, "cloudDisk");
    m_view->registerObject(m_room, "roomDisk");
    m_view->show();
    // The page's commonNotice is replaced by one that stores the kind and the data joined by a
    // space, which is the form schoolNotices() compares.
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(
                    m_server, "/client/cloud",
                    WebPageTest::recorderPage("window.notices = [];"
                                              "window.orvClientAPI.commonNotice = function (t, d) {"
                                              "  window.notices.push(t + ' ' + d); };"))));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

void tst_CloudDiskBridge::cleanupTestCase()
{
    Extension::instance()->removeObject(&m_ppt);
    Extension::instance()->removeObject(&m_courseware);
    m_view.reset();
    OrvEngine::ContactsEngine::instance()->clear();
}

void tst_CloudDiskBridge::init()
{
    // Data rows pass through here too, which is why openFiles() can expect exactly one recorded
    // call for a row that opens something.
    m_ppt.calls.clear();
    m_courseware.calls.clear();
    WebPageTest::evaluate(m_view.get(), "window.answers = []; window.notices = [];");
}

QVariant tst_CloudDiskBridge::call(const QString &script)
{
    // The flag is lowered first so that the result of an earlier call is not taken for this one.
    // Promise.resolve accepts a plain value as well as a promise. The script is pasted in as an
    // argument, so it has to be an expression, not a statement.
    WebPageTest::evaluate(
            m_view.get(),
            QString("window.resultSet = false; Promise.resolve(%1).then(function (r) {"
                    " window.result = r; window.resultSet = true; });")
                    .arg(script));
    // A script that throws or a promise that is rejected leaves the flag down, so such a call
    // takes the full ten seconds.
    if (!QTest::qWaitFor(
                [&] { return WebPageTest::evaluate(m_view.get(), "window.resultSet").toBool(); },
                10000))
        return QVariant();
    return WebPageTest::evaluate(m_view.get(), "window.result");
}

void tst_CloudDiskBridge::productEnv()
{
    // The answer is JSON text compared character by character, so key order counts, and isPopWeb
    // is the text "0" or "1" rather than a boolean.
    QCOMPARE(call("cloudDisk.getAppProductEnv()").toString(),
             QString(R"({"env":"im","isPopWeb":"0"})"));
    QCOMPARE(call("roomDisk.getAppProductEnv()").toString(),
             QString(R"({"env":"classroom","isPopWeb":"0"})"));
    call("cloudDisk.setIsPopWeb(true)");
    QCOMPARE(call("cloudDisk.getAppProductEnv()").toString(),
             QString(R"({"env":"im","isPopWeb":"1"})"));
    // Without an argument the setter switches the flag off again, which also leaves the shared
    // bridge as the test found it.
    m_im->setIsPopWeb();
    QCOMPARE(call("cloudDisk.getAppProductEnv()").toString(),
             QString(R"({"env":"im","isPopWeb":"0"})"));
}

void tst_CloudDiskBridge::teacher()
{
    QCOMPARE(call("cloudDisk.isTeacherInAllCluster()").toBool(), true);
    auto *contacts = OrvEngine::ContactsEngine::instance();
    auto cls = contacts->clusterInfoById({ 123, OrvEngine::ClusterTypeClass });
    // The member is changed in place, and isTeacher() sees it on its next call: a teacher's
    // identity alone is not enough once the status is 1.
    cls->members().front()->setMemberStatus(1);
    QCOMPARE(CloudDiskBridge::isTeacher(), false);
    // The class is built once for the whole run, so the status is put back for later tests.
    cls->members().front()->setMemberStatus(0);
}

void tst_CloudDiskBridge::openFiles_data()
{
    // The last two columns hold the leading arguments expected at each manager; an empty list
    // means that manager must not be called.
    QTest::addColumn<QString>("bridge");
    QTest::addColumn<QString>("files");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("courseware");
    QTest::addColumn<QVariantList>("ppt");
    // Two entries make index 1 the last valid one and index 2 the first past the end.
    const QString doc = R"([{"fileType":0,"userFileName":"a.pdf"},{"fileType":9}])";
    // The manager receives the whole list as the page wrote it plus the index, not just the chosen
    // entry.
    QTest::newRow("file to courseware")
            << "cloudDisk" << doc << 1 << QVariantList { "viewFileList", doc, 1, false, 0 }
            << QVariantList {};
    QTest::newRow("index past the end")
            << "cloudDisk" << doc << 2 << QVariantList {} << QVariantList {};
    QTest::newRow("negative index")
            << "cloudDisk" << doc << -1 << QVariantList {} << QVariantList {};
    QTest::newRow("not json") << "cloudDisk"
                              << "[" << 0 << QVariantList {} << QVariantList {};
    QTest::newRow("file in classroom") << "roomDisk" << doc << 0 << QVariantList {}
                                       << QVariantList { "openCloudFiles", doc, 0 };
    // The kind is given as text here and still counts as a paper. With no size in the entry the
    // window falls back to 740*600, and the link is passed on relative, without the web base
    // address.
    QTest::newRow("paper in classroom")
            << "roomDisk"
            << R"([{"fileType":"1","url":"/exam/p?id=1","userFileName":"Quiz"}])" << 0
            << QVariantList {}
            << QVariantList {
                   "syncLink", 1,
                   R"({"fileId":"paper","link":"/exam/p?id=1","title":"Quiz","windowSize":"740*600"})"
               };
}

void tst_CloudDiskBridge::openFiles()
{
    QFETCH(QString, bridge);
    QFETCH(QString, files);
    QFETCH(int, index);
    QFETCH(QVariantList, courseware);
    QFETCH(QVariantList, ppt);
    QSignalSpy hidden(bridge == "roomDisk" ? m_room : m_im, &CloudDiskBridge::hideCloudDisk);
    call(QString("%1.openFiles(%2, %3)").arg(bridge, WebPageTest::jsString(files)).arg(index));
    QCOMPARE(m_courseware.calls.size(), courseware.isEmpty() ? 0 : 1);
    // Only as many leading arguments are compared as the row lists, so a recorder may note more of
    // them.
    if (!courseware.isEmpty())
        QCOMPARE(m_courseware.calls.first().mid(0, courseware.size()), courseware);
    QCOMPARE(m_ppt.calls.size(), ppt.isEmpty() ? 0 : 1);
    if (!ppt.isEmpty())
        QCOMPARE(m_ppt.calls.first().mid(0, ppt.size()), ppt);
    // Opening a paper hides the disk at once, while opening files leaves that to the presentation
    // manager's own signal.
    QCOMPARE(hidden.size(), ppt.value(0) == "syncLink" ? 1 : 0);
    if (ppt.value(0) == "openCloudFiles") {
        // The classroom's own hide request reaches the window once, however
        // often files were opened.
        call(QString("roomDisk.openFiles(%1, 0)").arg(WebPageTest::jsString(files)));
        emit m_ppt.hideCloudDisk();
        // Two opens and one emit: a connection added on every open would make this 2.
        QCOMPARE(hidden.size(), 1);
    }
}

void tst_CloudDiskBridge::subWidgetSize_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("homework");
    QTest::addColumn<QSize>("size");
    QTest::newRow("homework, no size")
            << R"([{"fileType":2,"url":"hw/1"}])" << true << QSize(740, 600);
    QTest::newRow("paper sized") << R"([{"fileType":1,"url":"/ex/1","size":"800*500"}])" << false
                                 << QSize(800, 500);
    // Without a '*' the text is dropped as a whole and the default 740 by 600 applies.
    QTest::newRow("no height part")
            << R"([{"fileType":2,"url":"hw/1","size":"800"}])" << true << QSize(740, 600);
    // With a '*' both halves are converted separately, so "800*x" gives 800 by 0 and no default
    // steps in.
    QTest::newRow("height not a number")
            << R"([{"fileType":2,"url":"hw/1","size":"800*x"}])" << true << QSize(800, 0);
}

void tst_CloudDiskBridge::subWidgetSize()
{
    QFETCH(QString, files);
    QFETCH(bool, homework);
    QFETCH(QSize, size);
    // The signal is overloaded, so the wanted signature has to be picked explicitly.
    QSignalSpy hw(ImSignalObject::instance(),
                  QOverload<QWidget *, const QString &, const QSize &, qulonglong, bool, bool>::of(
                          &ImSignalObject::openHomeworkSubWidget));
    QSignalSpy exam(
            ImSignalObject::instance(),
            QOverload<QWidget *, const QString &, const QSize &, qulonglong, bool, bool>::of(
                    &ImSignalObject::openExamSubWidget));
    call(QString("cloudDisk.openFiles(%1, 0)").arg(WebPageTest::jsString(files)));
    QSignalSpy &spy = homework ? hw : exam;
    QCOMPARE(spy.size(), 1);
    // A sum of 1 shows that the other signal stayed silent.
    QCOMPARE(hw.size() + exam.size(), 1);
    QCOMPARE(spy.first().at(0).value<QWidget *>(), m_view.get());
    // The rows give links with and without a leading slash, and both must end up under the base
    // address.
    QVERIFY(spy.first().at(1).toString().startsWith("http://web.test/"));
    QCOMPARE(spy.first().at(2).toSize(), size);
}

void tst_CloudDiskBridge::jumpToClass()
{
    QSignalSpy chats(ImSignalObject::instance(), &ImSignalObject::chatWith);
    QSignalSpy active(ImSignalObject::instance(), &ImSignalObject::chatWithAndActive);
    // Id 0 stands for no class and must not open a chat.
    call("cloudDisk.jumpToClass(0)");
    QCOMPARE(chats.size(), 0);
    call("cloudDisk.jumpToClass(123)");
    QCOMPARE(chats.size(), 1);
    // The page passes a bare number; the bridge adds the class type to it.
    QCOMPARE(chats.first().at(0).value<OrvEngine::ClusterID>(),
             OrvEngine::ClusterID(123, OrvEngine::ClusterTypeClass));
    QCOMPARE(active.size(), 1);
    QCOMPARE(active.first().at(1).toInt(), 4);
}

void tst_CloudDiskBridge::schoolNotices()
{
    // Setting a course of school 7 is enough to send the page a first notice. It arrives
    // asynchronously, hence the retrying compare.
    m_im->resetCourseId(123);
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.notices").toStringList(),
                              (QStringList { R"(schoolInfoChanged {"sid":"7"})" }), 10000);
    // Class 123 belongs to school 7, so the signal for school 8 is filtered out and two signals
    // add one notice: 1 + 1 = 2.
    emit OrvEngine::CourseEngine::instance()->signalSchoolInfoChanged(8);
    emit OrvEngine::CourseEngine::instance()->signalSchoolInfoChanged(7);
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.notices.length").toInt(),
                              2, 10000);
}

void tst_CloudDiskBridge::schoolInfoAbnormalPopup_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<qulonglong>("school");
    QTest::addColumn<qulonglong>("course");
    QTest::newRow("texts") << R"({"schoolId":"7","courseId":"123"})" << 7ULL << 123ULL;
    // The missing course comes out as 0, although schoolNotices() has already set the same bridge
    // to course 123: the request is not filled up from the bridge.
    QTest::newRow("numbers") << R"({"schoolId":7})" << 7ULL << 0ULL;
    QTest::newRow("not json") << "x" << 0ULL << 0ULL;
}

void tst_CloudDiskBridge::schoolInfoAbnormalPopup()
{
    QFETCH(QString, request);
    QFETCH(qulonglong, school);
    QFETCH(qulonglong, course);
    QSignalSpy spy(ImSignalObject::instance(), &ImSignalObject::signalSchoolInfoAbnormalPopup);
    call(QString("cloudDisk.schoolInfoAbnormalPopup(%1)").arg(WebPageTest::jsString(request)));
    QCOMPARE(spy.size(), 1);
    // The signal goes out for an unreadable request too, with both ids 0; the last two arguments
    // do not depend on the request.
    QCOMPARE(spy.first(), (QVariantList { school, course, 3, true }));
}

void tst_CloudDiskBridge::loginAndLocalFile()
{
    QSignalSpy login(m_im, &CloudDiskBridge::signalLogin);
    QSignalSpy local(m_im, &CloudDiskBridge::signalOpenLocalFile);
    call("cloudDisk.login()");
    call("cloudDisk.openLocalFile()");
    QCOMPARE(login.size(), 1);
    QCOMPARE(local.size(), 1);
}

void tst_CloudDiskBridge::webShowType()
{
    m_ppt.webShowType = 5;
    QCOMPARE(call("roomDisk.getWebShowType()").toInt(), 5);
    // The messaging bridge answers 0 while the manager holds 5, so the value is asked for only on
    // the classroom's side.
    QCOMPARE(call("cloudDisk.getWebShowType()").toInt(), 0);
    Extension::instance()->removeObject(&m_ppt);
    // An announced message that does not appear fails the test, so this also checks that the
    // missing manager is logged.
    QTest::ignoreMessage(QtInfoMsg, "IPptMgr is nullptr");
    QCOMPARE(call("roomDisk.getWebShowType()").toInt(), 0);
    // Registered again, because cleanupTestCase expects to remove it.
    Extension::instance()->addObject(&m_ppt);
}

ORV_TEST_MAIN(tst_CloudDiskBridge)
#include "tst_clouddiskbridge.moc"
