/*
 * Calls the cloud-disk objects from script and follows each call to its end: a signal for the
 * window around the page, a recorded call of the courseware manager, a new sub window, or a file
 * saved through a dialog. Requests, pages and downloads are all answered by one local server, to
 * which every base address is pointed first. Sub windows get objects of their own, so several
 * functions run script in the sub window's page and check whether the effect lands there or on the
 * main page. Windows left open are deleted after each row.
 */
#include "filedialoganswerer.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/imcloudsubwindowbridge.h"
#include "webbridge/imcloudwebbridge.h"
#include "webbridge/imexamcloudwebbride.h"
#include "webbridge/imhomeworkcloudwebbride.h"

#include "clusterinfo.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "extension.h"
#include "filetransfermanager.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvutilsdownload.h"
#include "orvwebview.h"
#include "pluginrecorders.h"
#include "websubwindow.h"
#include "websubwindowmanger.h"

#include <QTemporaryDir>

// The messaging cloud-disk page with its three IM objects, a launcher
// page's exam object ("launcherExam"), and the courseware manager
// recording what it is handed.
class tst_ImCloudWebBridge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void actionsToWindow_data();
    void actionsToWindow();
    void handOvers_data();
    void handOvers();
    void subWidgets();
    void teacher();
    void subWindowKinds_data();
    void subWindowKinds();
    void subWindowAnswerIsText();
    void subWindowHandOvers();
    void exportFromExamWindow_data();
    void exportFromExamWindow();
    void exportFailure();
    void exportAfterWindowClosed();

private:
    // The view is a parameter because sub windows have pages of their own; the overload below is
    // for the main page.
    QVariant call(OrvWebView *view, const QString &script);
    QVariant call(const QString &script) { return call(m_view.get(), script); }
    // The exam sub window opened by the page, once its page has its objects.
    QPointer<WebSubWindow> openExamWindow(const QString &key);

    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    // Kept to spy on signals and to pick the sender; this class does not delete them.
    ImCloudWebBridge *m_cloud = nullptr;
    ImHomeworkCloudWebBride *m_homework = nullptr;
    ImExamCloudWebBride *m_exam = nullptr;
    ImExamCloudWebBride *m_launcherExam = nullptr;
    CoursewareMgrRecorder m_courseware;
    // The full address of the page the sub windows show, and so the key for finding an open window
    // at the manager.
    QUrl m_subPage;
};

// The addresses, the signed-in user and the recorder are set before the bridges are made, and the
// bridges are registered before the page loads, so that the page finds them from the start.
void tst_ImCloudWebBridge::initTestCase()
{
    QVERIFY(m_server.start());
    const QString base = m_server.baseUrl().toString();
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(base);
    OrvEngine::CoreEngine::instance()->setCurrentUser(1, "Tess");
    // The export replies name the file by a relative path; with this host it is fetched from the
    // local server.
    OrvUtils::setEnvironmentDownloadHost(OrvUtils::getServerEnvironment(), base);
    // Called just to create the instance before the first export; the result is not used.
    FileTransferManager::instance();
    Extension::instance()->addObject(&m_courseware);
    m_subPage = WebPageTest::serve(m_server, "/client/sub", WebPageTest::recorderPage());
    CannedReply file;
    file.body = "paper";
    m_server.setReply("/download/files/paper.docx", file);

    m_view = std::make_unique<OrvWebView>();
    m_cloud = new ImCloudWebBridge(m_view.get(), m_view.get());
    m_homework
            = new ImHomeworkCloudWebBride(m_view.get(), m_view.get(), WebSubWindowBridge::FromIm);
    m_exam = new ImExamCloudWebBride(m_view.get(), m_view.get(), WebSubWindowBridge::FromIm);
    // The same class as myExam with another source, which changes where openSubWidget goes.
    m_launcherExam
            = new ImExamCloudWebBride(m_view.get(), m_view.get(), WebSubWindowBridge::FromLauncher);
    m_view->registerObject(m_cloud, "myCloudDiskWindow");
    m_view->registerObject(m_homework, "myHomework");
    m_view->registerObject(m_exam, "myExam");
    m_view->registerObject(m_launcherExam, "launcherExam");
    m_view->show();
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(m_server, "/client/cloud/cs/im", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

// The recorder is a member of this object, so its registration has to end before it does.
void tst_ImCloudWebBridge::cleanupTestCase()
{
    Extension::instance()->removeObject(&m_courseware);
    m_view.reset();
}

void tst_ImCloudWebBridge::init()
{
    m_courseware.calls.clear();
    WebPageTest::evaluate(m_view.get(), "window.answers = [];");
}

// The manager raises a window that is already open for an address. Without this the next row would
// get the old window with the old kind of object. An entry whose window is gone holds null, and
// deleting null does nothing.
void tst_ImCloudWebBridge::cleanup()
{
    for (const QPointer<WebSubWindow> &w : WebSubWindowManger::instance()->windows())
        delete w.data();
}

// Works on any view. The flag is cleared first and set by the callback, so a result left by an
// earlier call is not taken for the new one; after twenty seconds the result is an invalid
// QVariant.
QVariant tst_ImCloudWebBridge::call(OrvWebView *view, const QString &script)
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

// Signals are given by name so that one function can serve all rows, whichever of the three
// objects the script addresses.
void tst_ImCloudWebBridge::actionsToWindow_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("download")
            << "myCloudDiskWindow.downloadFile('1', 'http://x/a', 'a.pdf', 'icon')"
            << "signalDownloadFile" << QVariantList { "1", "http://x/a", "a.pdf", "icon" };
    QTest::newRow("share") << "myHomework.shareFile('{\"type\":1}')"
                           << "signalShareFile" << QVariantList { "{\"type\":1}" };
    QTest::newRow("web share") << "myExam.webShare('{}')"
                               << "signalWebShare" << QVariantList { "{}" };
    QTest::newRow("resource folder") << "myCloudDiskWindow.openResourceCenterFolder('x')"
                                     << "signalOpenResourceCenterFolder" << QVariantList { "x" };
    QTest::newRow("data download") << "myExam.dataDownload('download/a')"
                                   << "signalDataDownload" << QVariantList { "download/a" };
    QTest::newRow("export") << "myExam.exportFiles('[]')"
                            << "signalExportFiles" << QVariantList { "[]" };
    QTest::newRow("sub widget") << "myHomework.openSubWidget('hw/1', '800*600')"
                                << "signalOpenSubWidget" << QVariantList { "hw/1", "800*600" };
    QTest::newRow("reload key") << "myExam.setReloadMainWidgetCbKey('r')"
                                << "signalSetReloadMainWidgetCbKey" << QVariantList { "r" };
}

void tst_ImCloudWebBridge::actionsToWindow()
{
    QFETCH(QString, call);
    QFETCH(QString, signal);
    QFETCH(QVariantList, args);
    // The row's script starts with the object's name in the page, and that decides whose signal is
    // watched; any other start means the cloud-disk object.
    QObject *bridge = call.startsWith("myHomework") ? static_cast<QObject *>(m_homework)
            : call.startsWith("myExam")             ? static_cast<QObject *>(m_exam)
                                                    : static_cast<QObject *>(m_cloud);
    const QMetaObject *meta = bridge->metaObject();
    // The row has just the bare name, so the full signature is looked up in the meta-object, which
    // also lists inherited signals. The first match is taken.
    int index = -1;
    for (int i = 0; i < meta->methodCount() && index < 0; ++i) {
        if (meta->method(i).name() == signal.toLatin1())
            index = i;
    }
    QVERIFY(index >= 0);
    // The "2" is what the SIGNAL macro puts in front of a signature, and QSignalSpy expects it
    // when given text.
    QSignalSpy spy(bridge, QByteArray("2") + meta->method(index).methodSignature());
    // The local variable call hides the method of that name, hence this->.
    this->call(call);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first(), args);
}

// A row lists the method's name and as many leading arguments as matter; what follows them is not
// compared.
void tst_ImCloudWebBridge::handOvers_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariantList>("handed");
    // The ids come as text from the page and are handed over as numbers.
    QTest::newRow("preview") << "myCloudDiskWindow.previewFile('12', '7', 'a.pdf')"
                             << QVariantList {
                                    "previewFile", 12ULL, 7ULL, "a.pdf", false, 0LL, 1, 0
                                };
    // "1x" becomes 0 and not 1: text that is no number as a whole gives no id, but the preview is
    // still handed over.
    QTest::newRow("preview, id not a number") << "myCloudDiskWindow.previewFile('1x', 'u', 'a')"
                                              << QVariantList { "previewFile", 0ULL, 0ULL, "a" };
    QTest::newRow("file list") << "myCloudDiskWindow.viewFileList('[1]', 2)"
                               << QVariantList { "viewFileList", "[1]", 2, false, 0ULL };
    QTest::newRow("images") << "myCloudDiskWindow.imgsView('[\"a\"]')"
                            << QVariantList { "imgsView", "[\"a\"]", false, 0 };
    QTest::newRow("exam images") << "myExam.imgsView('d')"
                                 << QVariantList { "imgsView", "d", false, 0 };
    QTest::newRow("board") << "myCloudDiskWindow.buildKsb()"
                           << QVariantList { "buildKsb", 0, 0, 0, 0 };
    QTest::newRow("document") << "myCloudDiskWindow.shareYdoc('doc-1')"
                              << QVariantList { "shareYdoc", "doc-1", false };
}

void tst_ImCloudWebBridge::handOvers()
{
    QFETCH(QString, call);
    QFETCH(QVariantList, handed);
    this->call(call);
    QCOMPARE(m_courseware.calls.size(), 1);
    // Cut to the length of the row, since the recorder keeps all arguments of the call.
    QCOMPARE(m_courseware.calls.first().mid(0, handed.size()), handed);
    if (handed.first() == "previewFile") {
        // The 26 entries include the method's name. The entry at index 8 is an object pointer,
        // which is null here because the call comes from the main page.
        QCOMPARE(m_courseware.calls.first().size(), 26);
        QCOMPARE(m_courseware.calls.first().at(8).value<QObject *>(), nullptr);
    }
    // The second call finds no courseware manager and must pass without effect. The recorder is
    // put back before the comparison, because a failed QCOMPARE leaves the function and later
    // functions would then miss it.
    Extension::instance()->removeObject(&m_courseware);
    this->call(call);
    Extension::instance()->addObject(&m_courseware);
    QCOMPARE(m_courseware.calls.size(), 1);
}

// On a launcher's page openSubWidget takes another way: the launcher signal goes out with the
// address alone, the size is dropped, and the usual signal stays silent.
void tst_ImCloudWebBridge::subWidgets()
{
    QSignalSpy launcher(m_launcherExam, &ImExamCloudWebBride::sigOpenExamByLauncher);
    QSignalSpy widget(m_launcherExam, &ImExamCloudWebBride::signalOpenSubWidget);
    call("launcherExam.openSubWidget('ex/1', '800*600')");
    QCOMPARE(launcher.size(), 1);
    QCOMPARE(launcher.first(), QVariantList { "ex/1" });
    QCOMPARE(widget.size(), 0);
}

void tst_ImCloudWebBridge::teacher()
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // Starts from no classes, so that the answer depends on the one class made here.
    contacts->clear();
    auto cls = std::make_shared<OrvEngine::ClusterInfo>(
            OrvEngine::ClusterID(5, OrvEngine::ClusterTypeClass), "Maths");
    cls->setAlive(true);
    auto me = std::make_shared<OrvEngine::ClusterMemberInfo>(1, "Tess");
    // Lesson identity 1 is no teacher, while 4 further down is one.
    me->setLessonIdentity(1);
    cls->setMembers({ me });
    contacts->setCluster(cls);
    QCOMPARE(call("myExam.userIdentityHasTeacher()").toBool(), false);
    // The member is shared by pointer with the cluster, so the change is expected to count without
    // handing the cluster over again.
    me->setLessonIdentity(4);
    QCOMPARE(call("myExam.userIdentityHasTeacher()").toBool(), true);
    contacts->clear();
}

// The value 2 for source, as a number or as text, gives the new page the exam object; another
// value or none gives the cloud-disk object.
void tst_ImCloudWebBridge::subWindowKinds_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("object");
    QTest::newRow("exam by number") << "2"
                                    << "myExam";
    QTest::newRow("exam by text") << "\"2\""
                                  << "myExam";
    QTest::newRow("other") << "1"
                           << "myCloudDiskWindow";
    QTest::newRow("none") << ""
                          << "myCloudDiskWindow";
}

void tst_ImCloudWebBridge::subWindowKinds()
{
    QFETCH(QString, source);
    QFETCH(QString, object);
    // Without a source the key is left out of the request, which is not the same as sending an
    // empty value.
    const QString request = source.isEmpty()
            ? QString(R"({"url":"/client/sub"})")
            : QString(R"({"url":"/client/sub","source":%1})").arg(source);
    call(QString("myCloudDiskWindow.openSubWindow(%1, 'k')").arg(WebPageTest::jsString(request)));
    QPointer<WebSubWindow> window
            = WebSubWindowManger::instance()->getWebSubWindow(m_subPage.toString(), false);
    QVERIFY(window);
    QVERIFY(WebPageTest::waitBridges(window->webView()));
    // Both names are checked, so a page that got both objects would fail. The typeof operator
    // gives "undefined" for a missing name instead of raising an error.
    QCOMPARE(WebPageTest::evaluate(window->webView(), "typeof window.myExam").toString(),
             QString(object == "myExam" ? "object" : "undefined"));
    QCOMPARE(WebPageTest::evaluate(window->webView(), "typeof window.myCloudDiskWindow").toString(),
             QString(object == "myCloudDiskWindow" ? "object" : "undefined"));
}

// Text handed back by a cloud-disk window stays text even when it looks like JSON: result is a
// string with escaped quotes, not an object.
void tst_ImCloudWebBridge::subWindowAnswerIsText()
{
    call(R"(myCloudDiskWindow.openSubWindow('{"url":"/client/sub"}', 'im'))");
    QPointer<WebSubWindow> window
            = WebSubWindowManger::instance()->getWebSubWindow(m_subPage.toString(), false);
    QVERIFY(window);
    QVERIFY(WebPageTest::waitBridges(window->webView()));
    // The key x of the page is ignored; the answer comes under im, with which the window was
    // opened.
    call(window->webView(), R"(myCloudDiskWindow.handBack('x', '{"a":1}', 'plain'))");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(),
             (QVariantList { "im", "{\"expand\":{},\"result\":\"{\\\"a\\\":1}\"}", 2 }));
}

// The sub window's own object previews in its window, and opens windows
// whose answers go to the sub window's page.
void tst_ImCloudWebBridge::subWindowHandOvers()
{
    call(R"(myCloudDiskWindow.openSubWindow('{"url":"/client/sub"}', 's'))");
    QPointer<WebSubWindow> window
            = WebSubWindowManger::instance()->getWebSubWindow(m_subPage.toString(), false);
    QVERIFY(window);
    QVERIFY(WebPageTest::waitBridges(window->webView()));
    call(window->webView(), "myCloudDiskWindow.imgsView('d')");
    call(window->webView(), "myCloudDiskWindow.viewFileList('[]', 0)");
    QCOMPARE(m_courseware.calls.size(), 2);
    // The third entry is true here and false when the main page makes the same call.
    QCOMPARE(m_courseware.calls.at(0), (QVariantList { "imgsView", "d", true, 0 }));
    // The last argument carries the window the list belongs to, so the manager knows where the
    // request came from.
    QCOMPARE(m_courseware.calls.at(1).last().value<QObject *>(), window.data());

    const QUrl nested = WebPageTest::serve(m_server, "/client/nested", WebPageTest::recorderPage());
    // This window is opened from inside the first one, so its opener is the sub window's page.
    call(window->webView(), R"(myCloudDiskWindow.openSubWindow('{"url":"/client/nested"}', 'n'))");
    QPointer<WebSubWindow> inner
            = WebSubWindowManger::instance()->getWebSubWindow(nested.toString(), false);
    QVERIFY(inner);
    QVERIFY(WebPageTest::waitBridges(inner->webView()));
    call(inner->webView(), "myCloudDiskWindow.handBack('', 'r', '')");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(window->webView()).size(), 1, 10000);
    // Needs no polling, because the answer has already arrived at the sub window's page.
    QCOMPARE(WebPageTest::answers(m_view.get()).size(), 0);
}

// The key is put between quotes in the script as it is, so it must hold no quote itself. The
// result is null if no window opened or its objects did not appear, so callers check it first.
QPointer<WebSubWindow> tst_ImCloudWebBridge::openExamWindow(const QString &key)
{
    call(QString(R"(myCloudDiskWindow.openSubWindow('{"url":"/client/sub","source":2}', '%1'))")
                 .arg(key));
    QPointer<WebSubWindow> window
            = WebSubWindowManger::instance()->getWebSubWindow(m_subPage.toString(), false);
    if (window && !WebPageTest::waitBridges(window->webView()))
        return nullptr;
    return window;
}

// The fileSource of the entry picks the request: 0 asks for the file's download address, 3 for an
// export of the paper.
void tst_ImCloudWebBridge::exportFromExamWindow_data()
{
    QTest::addColumn<int>("fileSource");
    QTest::addColumn<QString>("path");
    QTest::newRow("source file") << 0 << "/cloudspace/api/user/file/downloadUrl";
    QTest::newRow("paper export") << 3 << "/exam/api/paper/exportWord";
}

void tst_ImCloudWebBridge::exportFromExamWindow()
{
    QFETCH(int, fileSource);
    QFETCH(QString, path);
    QTemporaryDir dir;
    // The requests are counted below and the server is shared by all rows, so those of earlier
    // rows have to go.
    m_server.clearRequests();
    // With errno 1 the export goes on to the download. The address in it is relative and is
    // completed with the download host.
    const QJsonObject ok { { "error_info", QJsonObject { { "errno", 1 } } },
                           { "data", QJsonObject { { "url", "download/files/paper.docx" } } } };
    // Both paths give a good reply, so a wrong choice would not stall the export but show in the
    // request counts.
    m_server.setReply("/cloudspace/api/user/file/downloadUrl", ok);
    m_server.setReply("/exam/api/paper/exportWord", ok);
    QPointer<WebSubWindow> window = openExamWindow("ex");
    QVERIFY(window);
    // Created before the export starts, so that a quick download is not missed.
    QSignalSpy done(FileTransferManager::instance(), &FileTransferManager::downloadFinished);
    // Answers the save dialog with this path, as nobody is there to do it.
    FileDialogAnswerer dialogs({ dir.filePath("paper.docx") });
    // Two entries are sent but one file is expected. In the second row the extra entry has
    // fileSource 0, so handling it would show as a request for a download address.
    call(window->webView(),
         QString(R"(myExam.exportFiles('[{"fileSource":%1,"veltra":4,"userFileid":"9"},{"fileSource":0}]'))")
                 .arg(fileSource));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown().size(), 1, 20000);
    // The dialog comes before the download: the file is fetched once a place to save it is known.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(m_server.requestsFor("/cloudspace/api/user/file/downloadUrl").size(),
             fileSource == 0 ? 1 : 0);
    QCOMPARE(m_server.requestsFor("/exam/api/paper/exportWord").size(), fileSource == 0 ? 0 : 1);
    // The page spells the key userFileid, the request to the server has userFileId, and the value
    // stays text.
    QCOMPARE(m_server.requestsFor(path).first().json().value("userFileId").toString(),
             QString("9"));
}

// A refused export must end in one message box that carries the server's error number, here 6.
void tst_ImCloudWebBridge::exportFailure()
{
    m_server.setReply("/exam/api/paper/exportWord", LocalHttpServer::errorReply(6, "no"));
    QPointer<WebSubWindow> window = openExamWindow("ex");
    QVERIFY(window);
    // Set up before the call so that it is there when the box opens.
    MessageBoxWatcher boxes;
    // A fileSource of 2 goes to the paper export as well, and the file id may also be a number.
    call(window->webView(), R"(myExam.exportFiles('[{"fileSource":2,"userFileid":1}]'))");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts().size(), 1, 20000);
    QCOMPARE(boxes.texts().first(), qtTrId("ID_WebProxyError_ExportPaperWord").arg(6));
}

// The reply comes after the user closed the exam window: the save dialog
// then sits over the cloud-disk page.
void tst_ImCloudWebBridge::exportAfterWindowClosed()
{
    QTemporaryDir dir;
    // The reply is held back for 300 ms, which leaves time to delete the window before it arrives.
    m_server.setReply(
            "/exam/api/paper/exportWord",
            LocalHttpServer::delayed(
                    { { "error_info", QJsonObject { { "errno", 1 } } },
                      { "data", QJsonObject { { "url", "download/files/paper.docx" } } } },
                    300));
    QPointer<WebSubWindow> window = openExamWindow("ex");
    QVERIFY(window);
    FileDialogAnswerer dialogs({ dir.filePath("late.docx") });
    QSignalSpy done(FileTransferManager::instance(), &FileTransferManager::downloadFinished);
    // The page's call returns without waiting for the export, otherwise the window could not be
    // closed in between.
    call(window->webView(), R"(myExam.exportFiles('[{"fileSource":2,"userFileid":1}]'))");
    // Deletes the window together with its page while the request is still under way. The dialog,
    // the download and the saved file must not depend on it.
    delete window.data();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown().size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    // The finished signal alone does not show where the file went, so the chosen path is checked
    // on disk.
    QVERIFY(QFileInfo::exists(dir.filePath("late.docx")));
}

// The generated moc code is included below, since the class with Q_OBJECT is declared in this
// source file.
ORV_TEST_MAIN(tst_ImCloudWebBridge)
#include "tst_imcloudwebbridge.moc"
