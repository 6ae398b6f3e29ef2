/*
 * Checks the cloud-disk page's actions by calling them from a real page and looking at what
 * reaches the managers, the signal hub, the desktop and the updater, all of which are recorded.
 * Two bridges on the same page, one without a host and one of a classroom, show where the origin
 * changes the outcome. The recordings are cleared before each run, but the bridges live through
 * the whole case, so the upgrade package a bridge has heard of carries over between tests.
 * updateStarted() builds on that and needs updatePrompt() to have run before it.
 */
#include "desktoplinks.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/clouddiskbridge.h"

#include "hub/imsignalobject.h"
#include "hub/textbyid.h"

#include "coreengine.h"
#include "extension.h"
#include "localhttpserver.h"
#include "orvmessagebox.h"
#include "orvutilsupdate.h"
#include "orvwebview.h"
#include "pluginrecorders.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QTimer>

// Reads how many connections a signal has, through a member pointer named
// from here, so no object is taken for what it is not.
class ConnectionCount : public QObject
{
public:
    static int of(QObject *object, const char *signal)
    {
        // QObject::receivers is protected, and a derived class may form the pointer only through
        // its own name. The resulting pointer still has QObject's type, so it can be applied to
        // any QObject. The signal must be given in the text form that SIGNAL() makes.
        int (QObject::*receivers)(const char *) const = &ConnectionCount::receivers;
        return (object->*receivers)(signal);
    }
};

// The cloud-disk page's creating and classroom actions: "cloudDisk" is the
// page of no host (course 77), "roomDisk" the page of a classroom.
class tst_CloudDiskActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void createKsb_data();
    void createKsb();
    void createMicrolecture_data();
    void createMicrolecture();
    void urlShareInClassroom();
    void linkView_data();
    void linkView();
    void updatePrompt();
    void updatePromptInClassroom();
    // Last: a started update quits the application's event loops.
    void updateStarted();

private:
    void call(const QString &script);

    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    CloudDiskBridge *m_disk = nullptr;
    // Never told a course, so what it builds carries course 0, against 77 for m_disk.
    CloudDiskBridge *m_room = nullptr;
    PptMgrRecorder m_ppt;
    // The list takes in schemes the bridge must refuse, so that a file or script link let through
    // would show up in opened.
    DesktopLinks m_urls { { "http", "https", "file", "ftp", "javascript" } };
    CoursewareMgrRecorder m_courseware;
};

void tst_CloudDiskActions::initTestCase()
{
    QVERIFY(m_server.start());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());
    // This account and the version below are what updatePrompt() expects the updater to be given.
    OrvEngine::CoreEngine::instance()->setCurrentAccount("teacher@school");
    QCoreApplication::setApplicationVersion("5.2.1");
    Extension::instance()->addObject(&m_ppt);
    Extension::instance()->addObject(&m_courseware);
    m_view = std::make_unique<OrvWebView>();
    m_disk = new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromNone, m_view.get());
    m_disk->resetCourseId(77);
    m_room = new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromClassroom, m_view.get());
    m_view->registerObject(m_disk, "cloudDisk");
    m_view->registerObject(m_room, "roomDisk");
    m_view->show();
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(m_server, "/client/cloud", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

// The plug-in recorders are members of this object and have to leave Extension before it is
// destroyed.
void tst_CloudDiskActions::cleanupTestCase()
{
    Extension::instance()->removeObject(&m_ppt);
    Extension::instance()->removeObject(&m_courseware);
    m_view.reset();
}

// Runs before each test function and each data row. It resets the updater's records, but not the
// package that a bridge has remembered.
void tst_CloudDiskActions::init()
{
    m_ppt.calls.clear();
    m_courseware.calls.clear();
    m_urls.opened.clear();
    OrvUtilsUpdate::reset();
}

// Runs a page call and waits until it has returned.
void tst_CloudDiskActions::call(const QString &script)
{
    // The value a call returns is dropped; only its completion is noted, in a flag that is cleared
    // first so that an earlier call cannot end the wait.
    WebPageTest::evaluate(m_view.get(),
                          QString("window.done = false; Promise.resolve(%1).then(function () {"
                                  " window.done = true; });")
                                  .arg(script));
    QTRY_VERIFY_WITH_TIMEOUT(WebPageTest::evaluate(m_view.get(), "window.done").toBool(), 20000);
}

void tst_CloudDiskActions::createKsb_data()
{
    QTest::addColumn<QString>("bridge");
    QTest::addColumn<QString>("json");
    // After the name come the flag, true for the page of no host and false for the classroom's,
    // then course, folder, source, organisation disk and sid. An empty list means that nothing may
    // be built.
    QTest::addColumn<QVariantList>("built");
    // 4294967301 is 2^32 + 5, so a disk id cut to 32 bits would arrive as 5 and fail the row.
    QTest::newRow("organisation, 64-bit disk")
            << "cloudDisk"
            << R"({"folderId":5,"fileSource":8,"orgDiskId":4294967301,"sid":9})"
            << QVariantList { "buildKsb", true, 77ULL, 5LL, 8, 4294967301LL, 9 };
    // Only source 8 keeps the organisation's values: with source 3 the given disk 4 and sid 9 both
    // become 0.
    QTest::newRow("own space ignores the organisation")
            << "cloudDisk"
            << R"({"folderId":"6","fileSource":3,"orgDiskId":4,"sid":9})"
            << QVariantList { "buildKsb", true, 77ULL, 6LL, 3, 0LL, 0 };
    QTest::newRow("texts of digits, in a classroom")
            << "roomDisk"
            << R"({"folderId":"8","fileSource":"8","orgDiskId":"12","sid":"3"})"
            << QVariantList { "buildKsb", false, 0ULL, 8LL, 8, 12LL, 3 };
    // An array is valid JSON, so the call still goes through, with each number read from it as 0.
    // Text that is no JSON, as in the next row, builds nothing.
    QTest::newRow("not an object")
            << "cloudDisk"
            << "[1]" << QVariantList { "buildKsb", true, 77ULL, 0LL, 0, 0LL, 0 };
    QTest::newRow("not json") << "cloudDisk"
                              << "folder 5" << QVariantList();
}

void tst_CloudDiskActions::createKsb()
{
    QFETCH(QString, bridge);
    QFETCH(QString, json);
    QFETCH(QVariantList, built);
    call(QString("%1.createKsb(%2)").arg(bridge, WebPageTest::jsString(json)));
    QCOMPARE(m_courseware.calls,
             built.isEmpty() ? QList<QVariantList>() : QList<QVariantList> { built });
    // Building is a one-way action: the page must not be sent an answer.
    QVERIFY(WebPageTest::answers(m_view.get()).isEmpty());

    // Without the courseware plug-in nothing happens.
    Extension::instance()->removeObject(&m_courseware);
    call(QString("%1.createKsb(%2)").arg(bridge, WebPageTest::jsString(json)));
    Extension::instance()->addObject(&m_courseware);
    // The count is still that of the first call, since the second one found no manager to hand its
    // data to.
    QCOMPARE(m_courseware.calls.size(), built.isEmpty() ? 0 : 1);
}

void tst_CloudDiskActions::createMicrolecture_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("path");
    // The folder id is taken only as text. Given as the number 42 it is ignored, and the address
    // ends at doc as if there were no folder.
    QTest::newRow("folder as text") << R"({"folderId":"42"})"
                                    << "/client/cloud/cs/im/doc/42";
    QTest::newRow("folder as number") << R"({"folderId":42})"
                                      << "/client/cloud/cs/im/doc";
    QTest::newRow("no folder") << R"({})"
                               << "/client/cloud/cs/im/doc";
    // An empty path stands for an address that must be empty altogether, while the classroom is
    // started even so.
    QTest::newRow("not json: recorded all the same") << "42"
                                                     << "";
}

void tst_CloudDiskActions::createMicrolecture()
{
    QFETCH(QString, info);
    QFETCH(QString, path);
    ImSignalObject *hub = ImSignalObject::instance();
    QSignalSpy starts(hub, &ImSignalObject::signalStartupLocalClassroom);
    QSignalSpy shows(hub, &ImSignalObject::showMicrolectureUi);
    // Planted beforehand, so that an empty address afterwards proves the call overwrote the old
    // one.
    hub->setMicrolectureInfoData(QUrl("http://left.over/"));
    call(QString("cloudDisk.createMicrolecture(%1)").arg(WebPageTest::jsString(info)));
    const QUrl address = hub->getMicrolectureInfoData();
    if (path.isEmpty()) {
        QVERIFY(address.isEmpty());
    } else {
        // Host and port must be those of the web base set in initTestCase(); only the path depends
        // on the folder.
        QCOMPARE(address.host(), m_server.baseUrl().host());
        QCOMPARE(address.port(), m_server.baseUrl().port());
        QCOMPARE(address.path(), path);
    }
    QCOMPARE(starts.size(), 1);
    const QList<QVariant> start = starts.first();
    // A microlecture belongs to no existing lesson, so the three leading ids are 0 and the shared
    // pointer at the end is null.
    QCOMPARE(start.at(0).toULongLong(), 0ULL);
    QCOMPARE(start.at(1).toULongLong(), 0ULL);
    QCOMPARE(start.at(2).toULongLong(), 0ULL);
    QCOMPARE(start.at(3).toString(), textById("ID_ChatMessageMicrolectureInvite_Microlecture"));
    QCOMPARE(start.at(4).value<RoomType>(), RoomTypeMicrolecture);
    QVERIFY(start.at(5).value<QSharedPointer<OpaqueCommonPod>>().isNull());
    QCOMPARE(shows.size(), 1);
}

void tst_CloudDiskActions::urlShareInClassroom()
{
    QSignalSpy hides(m_disk, &CloudDiskBridge::hideCloudDisk);
    call(R"(cloudDisk.openUrlShareInClassroom('{"url":"https://x"}', 'k1'))");
    call("cloudDisk.openUrlShareInClassroom('again', 'k2')");
    call("cloudDisk.closeUrlShareInClassroom('k3')");
    // The first argument is passed on as plain text and need not be JSON, as "again" shows. The
    // page's key comes last in each record.
    QCOMPARE(m_ppt.calls,
             (QList<QVariantList> { { "openUrlShare", R"({"url":"https://x"})", 1, "k1" },
                                    { "openUrlShare", "again", 1, "k2" },
                                    { "closeUrlShare", "k3" } }));
    // Closing hides the cloud disk just as opening does, which makes three.
    QCOMPARE(hides.size(), 3);
    // The classroom hides the cloud disk through one connection, however
    // often it was made.
    emit m_ppt.hideCloudDisk();
    // Two opens came before. Had each of them added a connection, this one signal would be passed
    // on twice and the count would be 5.
    QCOMPARE(hides.size(), 4);
    QVERIFY(WebPageTest::answers(m_view.get()).isEmpty());

    // Without the ppt manager neither a record nor a hide may be added, so both counts below stay
    // where they were.
    Extension::instance()->removeObject(&m_ppt);
    call("cloudDisk.openUrlShareInClassroom('x', 'k4')");
    call("cloudDisk.closeUrlShareInClassroom('k5')");
    Extension::instance()->addObject(&m_ppt);
    QCOMPARE(m_ppt.calls.size(), 3);
    QCOMPARE(hides.size(), 4);
}

void tst_CloudDiskActions::linkView_data()
{
    QTest::addColumn<QString>("bridge");
    QTest::addColumn<QString>("link");
    // opened is the address the desktop should get and toClassroom the one the classroom should
    // get; both empty means the link is dropped.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("toClassroom");
    QTest::newRow("bare host") << "cloudDisk"
                               << "www.x.org"
                               << "http://www.x.org"
                               << "";
    QTest::newRow("file refused") << "cloudDisk"
                                  << "file:///etc/passwd"
                                  << ""
                                  << "";
    QTest::newRow("local path refused") << "cloudDisk"
                                        << "/usr/bin/xterm"
                                        << ""
                                        << "";
    QTest::newRow("script refused") << "cloudDisk"
                                    << "javascript:alert(1)"
                                    << ""
                                    << "";
    // The scheme is added on this way too, and the space stays as it is because the link is handed
    // over as text.
    QTest::newRow("classroom: to the classroom") << "roomDisk"
                                                 << "x.org/a b"
                                                 << ""
                                                 << "http://x.org/a b";
}

// Only web addresses reach the desktop; a classroom page hands its link to
// the classroom and hides the cloud disk.
void tst_CloudDiskActions::linkView()
{
    QFETCH(QString, bridge);
    QFETCH(QString, link);
    QFETCH(QString, opened);
    QFETCH(QString, toClassroom);
    // The spy has to sit on the bridge the row calls, as each bridge sends its own signal.
    QSignalSpy hides(bridge == "roomDisk" ? m_room : m_disk, &CloudDiskBridge::hideCloudDisk);
    call(QString("%1.linkView(%2)").arg(bridge, WebPageTest::jsString(link)));
    QCOMPARE(m_urls.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(m_urls.opened.first().toString(), opened);
    const QList<QVariantList> handed = toClassroom.isEmpty()
            ? QList<QVariantList>()
            : QList<QVariantList> { QVariantList { "linkView", toClassroom } };
    QCOMPARE(m_ppt.calls, handed);
    QCOMPARE(hides.size(), toClassroom.isEmpty() ? 0 : 1);
}

// Ok before the package is known starts nothing; the package is taken
// from the web base whatever host the upgrade information named; Cancel
// does nothing; prompts share one connection.
void tst_CloudDiskActions::updatePrompt()
{
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    MessageBoxWatcher boxes;
    QList<QStringList> labels;
    // Starts as the other theme, so FreshTheme below can only have come from the box itself.
    OrvMessageBox::Theme theme = OrvMessageBox::ClassicTheme;
    bool answerCancel = false;
    QString packageDuringPrompt;
    // Runs while a prompt is open and reads the variables above by reference, so the steps below
    // steer it by changing them between calls. It clicks only for Cancel; otherwise the watcher's
    // own answer stands, which the checks treat as Ok.
    boxes.setWhileOpen([&](OrvMessageBox *box) {
        labels << QStringList { box->button(OrvMessageBox::Ok)->text(),
                                box->button(OrvMessageBox::Cancel)->text() };
        theme = box->theme();
        // Plays the upgrade information arriving while the user still looks at the prompt, so the
        // package is known by the time Ok is handled.
        if (!packageDuringPrompt.isEmpty())
            emit core->finishGetUpgradeInfo(9, "5.3", packageDuringPrompt, "new", "sum");
        if (answerCancel)
            box->button(OrvMessageBox::Cancel)->click();
    });
    // Taken before the first prompt, so the checks compare with what was there already and not
    // with fixed totals.
    const int requests = core->upgradeInfoRequests();
    const char *signal = SIGNAL(finishGetUpgradeInfo(quint64, QString, QString, QString, QString));
    const int connections = ConnectionCount::of(core, signal);

    // packageDuringPrompt is still empty, so Ok finds no package: the information is asked for,
    // but no update starts.
    call("cloudDisk.openYdpx('{\"id\":1}')");
    QCOMPARE(boxes.titles(), QStringList { textById("ID_Upgrade") });
    QCOMPARE(boxes.texts(), QStringList { textById("ID_NeedUpdate_For_PreLessonPkg_Old") });
    QCOMPARE(labels.first(),
             (QStringList { textById("ID_Upgradenow_immediately"), textById("ID_UpgradeLater") }));
    QCOMPARE(theme, OrvMessageBox::FreshTheme);
    QCOMPARE(core->upgradeInfoRequests(), requests + 1);
    QVERIFY(OrvUtilsUpdate::updateCalls().isEmpty());

    // Only the path of this address is used, and %20 in it is decoded: the updater gets the web
    // base followed by "/pkg/client 1.exe".
    packageDuringPrompt = "https://other.example/pkg/client%201.exe";
    call("cloudDisk.openYdpx('')");
    QCOMPARE(OrvUtilsUpdate::updateCalls(),
             (QList<QStringList> { { "5.2.1", m_server.baseUrl().toString() + "/pkg/client 1.exe",
                                     "teacher@school", "" } }));
    // The updater did not report a start here, so the client must not be told to end;
    // updateStarted() covers the other case.
    QCOMPARE(OrvUtilsUpdate::killCalls(), 0);
    // Two prompts so far and one more connection than before; a connection per prompt would give
    // two.
    QCOMPARE(ConnectionCount::of(core, signal), connections + 1);

    // Cancel: nothing starts, and the package stays the last one told.
    packageDuringPrompt.clear();
    answerCancel = true;
    call("cloudDisk.openYdpx('x')");
    QCOMPARE(OrvUtilsUpdate::updateCalls().size(), 1);
    answerCancel = false;
    call("cloudDisk.openYdpx('x')");
    QCOMPARE(OrvUtilsUpdate::updateCalls().size(), 2);
    QCOMPARE(OrvUtilsUpdate::updateCalls().last().at(1),
             m_server.baseUrl().toString() + "/pkg/client 1.exe");
    QCOMPARE(ConnectionCount::of(core, signal), connections + 1);
    QVERIFY(WebPageTest::answers(m_view.get()).isEmpty());
}

void tst_CloudDiskActions::updatePromptInClassroom()
{
    MessageBoxWatcher boxes;
    // Starts as the other theme again, so ClassicTheme must have been read from the classroom's
    // box.
    OrvMessageBox::Theme theme = OrvMessageBox::FreshTheme;
    boxes.setWhileOpen([&](OrvMessageBox *box) { theme = box->theme(); });
    call("roomDisk.openYdpx('x')");
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(theme, OrvMessageBox::ClassicTheme);
    // This bridge has heard of no package yet.
    QVERIFY(OrvUtilsUpdate::updateCalls().isEmpty());
}

void tst_CloudDiskActions::updateStarted()
{
    // Makes the updater report that it started, which is what leads on to the kill call and the
    // quit.
    OrvUtilsUpdate::setUpdateStarts(true);
    MessageBoxWatcher boxes;
    // Called straight, as the page's call would not come back.
    QVERIFY(QMetaObject::invokeMethod(m_disk, "openYdpx", Q_ARG(QString, "x")));
    // No upgrade information is sent in this test, so the update can start only because m_disk
    // still knows the package from updatePrompt(); run alone, the count would stay 0.
    QCOMPARE(OrvUtilsUpdate::updateCalls().size(), 1);
    QCOMPARE(OrvUtilsUpdate::killCalls(), 1);
    // The client was asked to quit: no event loop runs any more.
    QEventLoop loop;
    // A loop that did run would leave with 5 instead of hanging. After the application was asked
    // to quit, exec() returns -1 at once.
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(5); });
    QCOMPARE(loop.exec(), -1);
}

ORV_TEST_MAIN(tst_CloudDiskActions)
#include "tst_clouddiskactions.moc"
