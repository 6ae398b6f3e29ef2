/*
 * Opens cloud-disk windows for the different places they are used in and checks which page each
 * loads, which script objects the page gets, and how reloads, storage notices, sub widgets and
 * downloads pass between page and window. Most tests get their own view from open(), which waits
 * for the page's objects, and then run script through call(), which waits for the result. All
 * served paths give the same page, so tests tell pages apart by URL. Engine, settings and model
 * are shared by the whole process, so requests and settings are reset before each test and the
 * model is closed after it.
 */
#include "filedialoganswerer.h"
#include "orvtest.h"
#include "webpagetest.h"

#include "clouddisk/clouddiskwebview.h"
#include "clouddisk/orvreloadbutton.h"
#include "hub/imsignalobject.h"

#include "coreengine.h"
#include "filetransferstate.h"
#include "localhttpserver.h"
#include "model.h"
#include "orvsettings.h"
#include "orvutilsdownload.h"
#include "qcefwebpage.h"

#include <QFrame>
#include <QStandardPaths>
#include <QTemporaryDir>

// The cloud-disk window over the web server played on the loopback: every
// page path answers with a page that records its answers and notices.
class tst_CloudDiskWebView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pageByPlace_data();
    void pageByPlace();
    void organisationTab();
    void nothingForNoPlace();
    void launcherPackage_data();
    void launcherPackage();
    void launcherLoginPage_data();
    void launcherLoginPage();
    void reloadKey();
    void reloadButton();
    void storageNotices();
    void subWidgets_data();
    void subWidgets();
    void downloadFileAsGiven();
    void mainWindowOnly();

private:
    // A window of that place, shown, once its page has its objects.
    std::unique_ptr<CloudDiskWebView> open(WebSubWindowBridge::FromType type, bool wait = true);
    QVariant call(OrvWebView *view, const QString &script);

    LocalHttpServer m_server;
    QByteArray m_page;
};

void tst_CloudDiskWebView::initTestCase()
{
    // Test mode moves AppDataLocation away from the user's real data. The tests write there and
    // cleanupTestCase() deletes the whole folder, so this must come first.
    QStandardPaths::setTestModeEnabled(true);
    // The package folder is this run's own: other builds run this test at
    // the same time under the same test-mode data folder.
    QCoreApplication::setApplicationName(
            QStringLiteral("tst_clouddiskwebview_%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(m_server.start());
    // Replaces the page's storage callback with one that collects each notice in window.notices,
    // where storageNotices() reads them.
    m_page = WebPageTest::recorderPage("window.notices = [];"
                                       "window.orvClientAPI.updateStorageState = function (d) {"
                                       "  window.notices.push(d); };");
    // The last path is the one mainWindowOnly() expects the messaging window to end on.
    for (const char *path : { "/client/cloud/cs/im", "/client/cloud/cs/room",
                              "/client/cloud/cs/room/org", "/client/cloud/cs/room/home/",
                              "/client/cloud/launcher/login", "/client/cloud/cs/im/doc" })
        WebPageTest::serve(m_server, path, m_page);
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());
    // User id 42 comes back as "sid" in the notices that storageNotices() checks.
    OrvEngine::CoreEngine::instance()->setCurrentUser(42, "Tess");
    OrvUtils::setServerEnvironment("im2");
    OrvUtils::setEnvironmentWebHost("im2", m_server.baseUrl().toString());
}

void tst_CloudDiskWebView::cleanupTestCase()
{
    // The path contains the application name set in initTestCase(), so only this process's folder
    // is removed.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

void tst_CloudDiskWebView::init()
{
    m_server.clearRequests();
    OrvTest::resetSettings();
}

void tst_CloudDiskWebView::cleanup()
{
    // Runs after failed tests too. A model left open by organisationTab() could change the page
    // that the extended screen starts on in other tests.
    Model::close();
}

// Returns null when the page's objects do not appear, so callers check the view before using it.
// Pass false for wait when no page is expected, since its objects would never come.
std::unique_ptr<CloudDiskWebView> tst_CloudDiskWebView::open(WebSubWindowBridge::FromType type,
                                                             bool wait)
{
    auto view = std::make_unique<CloudDiskWebView>(type, nullptr);
    view->resize(600, 400);
    view->show();
    if (wait && !WebPageTest::waitBridges(view.get()))
        return nullptr;
    return view;
}

// Promise.resolve() lets the script give either a plain value or a promise. The separate resultSet
// flag marks the end, because a result may itself be undefined. A promise that is rejected never
// sets the flag, so it ends like a timeout: an invalid QVariant after 20 seconds.
QVariant tst_CloudDiskWebView::call(OrvWebView *view, const QString &script)
{
    WebPageTest::evaluate(view,
                          QString("window.resultSet = false; Promise.resolve(%1).then("
                                  "function (r) { window.result = r; window.resultSet = true; });")
                                  .arg(script));
    if (!QTest::qWaitFor([&] { return WebPageTest::evaluate(view, "window.resultSet").toBool(); },
                         20000))
        return QVariant();
    return WebPageTest::evaluate(view, "window.result");
}

// The type column holds FromType values as plain numbers, which pageByPlace() casts back. Only the
// messaging window gets all four objects; the classroom places must lack the window and homework
// objects.
void tst_CloudDiskWebView::pageByPlace_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<QStringList>("absent");
    const QStringList im { "cloudDisk", "myCloudDiskWindow", "myHomework", "myExam" };
    QTest::newRow("messaging window") << 1 << "/client/cloud/cs/im" << im << QStringList {};
    QTest::newRow("classroom") << 2 << "/client/cloud/cs/room"
                               << QStringList { "cloudDisk", "myExam" }
                               << QStringList { "myCloudDiskWindow", "myHomework" };
    QTest::newRow("extended screen")
            << 4 << "/client/cloud/cs/room/home/" << QStringList { "cloudDisk", "myExam" }
            << QStringList { "myCloudDiskWindow", "myHomework" };
}

void tst_CloudDiskWebView::pageByPlace()
{
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(QStringList, objects);
    QFETCH(QStringList, absent);
    auto view = open(WebSubWindowBridge::FromType(type));
    QVERIFY(view);
    // path() leaves out the query, so the rows hold the bare path even where the page address has
    // parameters.
    QCOMPARE(view->url().path(), path);
    // Type 1, the messaging window, is light with a 60 pixel top area; the other places are dark
    // with 24.
    QCOMPARE(view->theme(), type == 1 ? OrvWebView::Light : OrvWebView::Dark);
    QCOMPARE(view->nonClientAreaHeight(), type == 1 ? 60 : 24);
    for (const QString &name : objects)
        QCOMPARE(
                WebPageTest::evaluate(view.get(), QString("typeof window.%1").arg(name)).toString(),
                QString("object"));
    for (const QString &name : absent)
        QCOMPARE(
                WebPageTest::evaluate(view.get(), QString("typeof window.%1").arg(name)).toString(),
                QString("undefined"));
    // The quotes are part of the text searched for, so the value has to be exactly im or classroom
    // and not a longer word containing it.
    QCOMPARE(call(view.get(), "cloudDisk.getAppProductEnv()")
                     .toString()
                     .contains(type == 1 ? "\"im\"" : "\"classroom\""),
             true);
}

void tst_CloudDiskWebView::organisationTab()
{
    // The model has to be set up before the view opens, because the organisation's default tab
    // decides which page is loaded. School 7 and course 123 are read back from the view below.
    Model *model = Model::open();
    model->setIds(7, 300, 123);
    model->makeOrganization()->setConfig(
            { { "clouddisk", QJsonObject { { "teacherDefaultTab", "AuthorizedResources" } } } });
    auto view = open(WebSubWindowBridge::FromClassroomExtendScreen);
    QVERIFY(view);
    QCOMPARE(view->url().path(), QString("/client/cloud/cs/room/org"));
    // Only the loaded address moves to the organisation tab; pagePath() still names the home page
    // with its query.
    QCOMPARE(view->pagePath(), QString("/client/cloud/cs/room/home/?extendscreen=true"));
    QCOMPARE(view->courseId(), QString("123"));
    QCOMPARE(view->schoolId(), QString("7"));
}

void tst_CloudDiskWebView::nothingForNoPlace()
{
    // This place has no page, so there are no page objects to wait for; the toolbar is built all
    // the same.
    auto view = open(WebSubWindowBridge::FromNone, false);
    QVERIFY(view->url().isEmpty());
    QVERIFY(view->toolbar()->findChild<QFrame *>("line"));
    // Reconnecting while shown tries again, and still has no page.
    emit OrvEngine::CoreEngine::instance()->signalBasicReconnected();
    QVERIFY(view->url().isEmpty());
}

void tst_CloudDiskWebView::launcherPackage_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("package, logged out") << "index.html" << false;
    QTest::newRow("package, logged in") << "index.html" << true;
    // Pasted unescaped into an address, this name would break: "#2%20x.html" would be taken as the
    // fragment and "%20" as a space. It has to come back unchanged from toLocalFile() in
    // launcherPackage().
    QTest::newRow("name with # and %") << "v1#2%20x.html" << false;
    QTest::newRow("in a folder") << "app/index.html" << true;
}

void tst_CloudDiskWebView::launcherPackage()
{
    QFETCH(QString, entry);
    QFETCH(bool, loggedIn);
    const QString folder
            = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/CloudSpacePkg";
    const QString file = folder + "/" + entry;
    // Creates the folder of the entry itself, so that "app/index.html" gets its app folder as
    // well.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile page(file);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(m_page);
    page.close();
    // The entry is relative to the CloudSpacePkg folder and must be stored before the launcher
    // chooses its page.
    OrvSettings::instance()->setSetting("cloudspaceOfflinePkgEntry", entry);
    auto view = std::make_unique<CloudDiskWebView>(WebSubWindowBridge::FromNone, nullptr);
    view.reset();
    // The logged-in flag is read when the page is chosen.
    auto launcher = std::make_unique<CloudDiskWebView>(WebSubWindowBridge::FromLauncher, nullptr);
    launcher->setLoginSuccess(loggedIn);
    launcher->initUrl();
    launcher->show();
    // Logged out, the package page opens at #/login; logged in, it opens without a fragment.
    QTRY_COMPARE_WITH_TIMEOUT(launcher->url().fragment(), loggedIn ? QString() : QString("/login"),
                              20000);
    QVERIFY(WebPageTest::waitBridges(launcher.get()));
    // toLocalFile() leaves the fragment out, so one comparison serves both login states.
    QCOMPARE(launcher->url().toLocalFile(), QDir::cleanPath(file));
    // Later rows and launcherLoginPage() must not find this package.
    QDir(folder).removeRecursively();
}

void tst_CloudDiskWebView::launcherLoginPage_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("none") << "";
    QTest::newRow("missing file") << "gone.html";
    // From the package folder this leads to outside.html one level up, which launcherLoginPage()
    // really creates. The row therefore shows that leaving the folder is refused, not just that a
    // file is missing.
    QTest::newRow("parent folder") << "../outside.html";
    QTest::newRow("absolute") << "/etc/hostname";
}

// Without a package of ours (and no installed launcher page) the launcher
// shows the online login page.
void tst_CloudDiskWebView::launcherLoginPage()
{
    QFETCH(QString, entry);
    const QString outside
            = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/outside.html";
    QDir().mkpath(QFileInfo(outside).path());
    QFile page(outside);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(m_page);
    page.close();
    // Each entry has to be turned down, and the launcher must then fall back to the online page
    // that open() waits for.
    OrvSettings::instance()->setSetting("cloudspaceOfflinePkgEntry", entry);
    auto view = open(WebSubWindowBridge::FromLauncher);
    QVERIFY(view);
    QCOMPARE(view->url().path(), QString("/client/cloud/launcher/login"));
    QFile::remove(outside);
}

void tst_CloudDiskWebView::reloadKey()
{
    auto view = open(WebSubWindowBridge::FromIm);
    QVERIFY(view);
    // No key is set yet, so this refresh must not reach the page. If it did, there would be three
    // answers below instead of two.
    emit ImSignalObject::instance()->refreshExam();
    call(view.get(), "myHomework.setReloadMainWidgetCbKey('rk')");
    QCOMPARE(view->reloadKey(), QString("rk"));
    emit ImSignalObject::instance()->refreshExam();
    emit ImSignalObject::instance()->refreshHomework();
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(view.get()).size(), 2, 10000);
    // The page is called back with the key it registered, an empty value and 1.
    QCOMPARE(WebPageTest::answers(view.get()).first().toList(),
             (QVariantList { "rk", QVariant(), 1 }));
}

void tst_CloudDiskWebView::reloadButton()
{
    auto view = open(WebSubWindowBridge::FromIm);
    QVERIFY(view);
    auto *button = view->findChild<OrvReloadButton *>("reloadBtn");
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(18, 18));
    // Both spies must listen before the clicks, or the reload signal and a quick load could be
    // missed.
    QSignalSpy reloads(view.get(), &CloudDiskWebView::signalReloadPage);
    QSignalSpy loads(view.get(), &QCefWebView::loadFinished);
    button->click();
    // The first click disables the button, and click() does nothing on a disabled button, so two
    // clicks make a single reload.
    button->click();
    QCOMPARE(reloads.size(), 1);
    QVERIFY(!button->isEnabled());
    QVERIFY(loads.wait(20000));
    // The button may come back slightly after loadFinished, so this is waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 5000);
    // Toolbar in the top right corner, 114 pixels from the edge.
    QCOMPARE(view->toolbar()->x(), view->width() - 1 - (view->toolbar()->width() + 114));
    QCOMPARE(view->toolbar()->y(), 15);
}

void tst_CloudDiskWebView::storageNotices()
{
    auto view = open(WebSubWindowBridge::FromIm);
    QVERIFY(view);
    // Data that does not parse must be logged, and the exact compare at the end would catch any
    // odd notice it caused.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^signalWebDataChanged"));
    emit OrvEngine::CoreEngine::instance()->signalWebDataChanged("not json");
    // The page subscribes to the window's notices through the channel,
    // which takes a while after its objects are there: the notice is sent
    // until one arrives.
    const auto notices = [&view] {
        return WebPageTest::evaluate(view.get(), "window.notices").toStringList();
    };
    QVERIFY(QTest::qWaitFor(
            [&] {
                emit OrvEngine::CoreEngine::instance()->signalWebDataChanged(
                        R"({"storage_info":{"used":3,"sid":"x"}})");
                return !notices().isEmpty();
            },
            20000));
    // Several notices may have arrived by now, and each must match. The sid "x" that was sent is
    // replaced by the current user's 42, and "used" is passed on as it was.
    for (const QString &notice : notices())
        QCOMPARE(notice, QString(R"({"sid":"42","used":3})"));
}

void tst_CloudDiskWebView::subWidgets_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("exam");
    QTest::addColumn<QSize>("size");
    QTest::newRow("exam, no size") << "myExam.openSubWidget('ex/1', '')" << true << QSize(740, 600);
    QTest::newRow("homework sized")
            << "myHomework.openSubWidget('hw/1', '800*500')" << false << QSize(800, 500);
    // A size without a height part is dropped as a whole: the result is the default 740 by 600,
    // not 800 by 600.
    QTest::newRow("no height part")
            << "myExam.openSubWidget('ex/1', '800')" << true << QSize(740, 600);
}

void tst_CloudDiskWebView::subWidgets()
{
    QFETCH(QString, call);
    QFETCH(bool, exam);
    QFETCH(QSize, size);
    auto view = open(WebSubWindowBridge::FromIm);
    QVERIFY(view);
    using Sig = void (ImSignalObject::*)(QWidget *, const QString &, const QSize &, qulonglong,
                                         bool, bool);
    // Sig spells out the full signature, so both branches of the conditional have the same type
    // whichever signal is chosen.
    QSignalSpy spy(ImSignalObject::instance(),
                   exam ? Sig(&ImSignalObject::openExamSubWidget)
                        : Sig(&ImSignalObject::openHomeworkSubWidget));
    // The fetched column is also named call and hides the member function, hence this->.
    this->call(view.get(), call);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(0).value<QWidget *>(), view.get());
    QCOMPARE(spy.first().at(2).toSize(), size);
    // The three arguments after the size are the same for exam and homework.
    QCOMPARE(spy.first().mid(3), (QVariantList { 0ULL, false, true }));
}

void tst_CloudDiskWebView::downloadFileAsGiven()
{
    QTemporaryDir dir;
    auto view = open(WebSubWindowBridge::FromIm);
    QVERIFY(view);
    QSignalSpy queued(FileTransferState::instance(), &FileTransferState::signalAddDownloadFile);
    // Stands in for the user, choosing mine.pdf in the save dialog; it must exist before the
    // script call opens that dialog.
    FileDialogAnswerer dialogs({ dir.filePath("mine.pdf") });
    call(view.get(),
         "myCloudDiskWindow.downloadFile('1', 'http://files.test/a.pdf', '../a.pdf', 'x')");
    QTRY_COMPARE_WITH_TIMEOUT(queued.size(), 1, 10000);
    // The address is queued as the page gave it, but the target is the path chosen in the dialog.
    QCOMPARE(queued.first().mid(0, 2),
             (QVariantList { "http://files.test/a.pdf", dir.filePath("mine.pdf") }));
    // The page suggested "../a.pdf"; the dialog must be offered the file name a.pdf.
    QCOMPARE(QFileInfo(dialogs.shown().first().proposedFile).fileName(), QString("a.pdf"));
}

// Both calls must leave a classroom view on its page, while in the messaging window an empty
// address leads to the document page.
void tst_CloudDiskWebView::mainWindowOnly()
{
    auto view = open(WebSubWindowBridge::FromClassroom);
    QVERIFY(view);
    const QUrl before = view->url();
    view->showTestBank();
    view->showCloudDiskUrl(QString());
    QCOMPARE(view->url(), before);
    auto im = open(WebSubWindowBridge::FromIm);
    QVERIFY(im);
    im->showCloudDiskUrl(QString());
    // A late end of the first page's load may come first; what counts is the
    // page the view ends on.
    QTRY_COMPARE_WITH_TIMEOUT(im->url().path(), QString("/client/cloud/cs/im/doc"), 20000);
}

// As with any Q_OBJECT class defined in a .cpp, the generated meta-object code is included below.
ORV_TEST_MAIN(tst_CloudDiskWebView)
#include "tst_clouddiskwebview.moc"
