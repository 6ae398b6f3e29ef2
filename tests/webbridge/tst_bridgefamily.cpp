/*
 * Checks, first in the meta-objects and then from a live page, that a call from script reaches the
 * method meant for the bridge it names. One view with its registered bridges is set up for the
 * whole run, and the bridges work against a local server and recorders in place of the real
 * managers. Each page test makes a call and compares trace(), a text summary of what those
 * recorders, the server, the windows and the page have seen. Because all of them outlive a single
 * test, init and cleanup must reset whatever trace() reads.
 */
#include "desktoplinks.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/classroomclouddiskbridge.h"
#include "webbridge/clouddiskbridge.h"
#include "webbridge/examcloudwebbride.h"
#include "webbridge/groupbridge.h"
#include "webbridge/homeworkcloudwebbride.h"
#include "webbridge/imcloudsubwindowbridge.h"
#include "webbridge/imcloudwebbridge.h"
#include "webbridge/imexamcloudwebbride.h"
#include "webbridge/imhomeworkcloudwebbride.h"
#include "webbridge/pageanswer.h"

#include "cloudpicker/cloudfileselectwebbridge.h"
#include "cloudpicker/cloudfolderselectwebbridge.h"

#include "hub/imsignalobject.h"

#include "coreengine.h"
#include "extension.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvwebview.h"
#include "pluginrecorders.h"
#include "qcefwebpage.h"
#include "waitingspinnerwidget.h"
#include "websubwindow.h"
#include "websubwindowmanger.h"

// Lets a test table have a column of this pointer type, which addColumn and QFETCH below rely on.
Q_DECLARE_METATYPE(const QMetaObject *)

// The page bridges one class builds on another's: a page calls a method by
// its name and the number of its arguments, and gets what the bridge it
// talks to does under that name, never a base's operation that a class
// declared again. One page holds a bridge of each class.
class tst_BridgeFamily : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void oneMethodPerNameAndArity_data();
    void oneMethodPerNameAndArity();
    void pageReachesTheBridgesOwn_data();
    void pageReachesTheBridgesOwn();
    void examTimeOutStillItsOwn();

private:
    // What the page's call did, in the order of its kinds: the hub, the
    // managers, the desktop, the server, boxes, sub windows (with the
    // classes of the objects their page gets), visible spinners, answers.
    QStringList trace() const;

    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    // Kept so that tests can start and stop its spinner directly, without going through the page.
    CloudDiskBridge *m_disk = nullptr;
    ExamBaseBridge *m_exam = nullptr;
    PptMgrRecorder m_ppt;
    CoursewareMgrRecorder m_courseware;
    DesktopLinks m_links { { "http", "https" } };
    QStringList m_chats;
    // What the last page call resolved to, as text. Empty stands for null, undefined or an empty
    // string, and trace() then leaves the line out.
    QString m_returned;
    // Made anew for each test, so the boxes counted are that test's own.
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void tst_BridgeFamily::initTestCase()
{
    // The server has to run before its address is handed out. Both base addresses point to it, so
    // the bridges' requests end up in the list trace() reads.
    QVERIFY(m_server.start());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());
    OrvEngine::CoreEngine::instance()->setCurrentUser(1, "Tess");
    Extension::instance()->addObject(&m_ppt);
    Extension::instance()->addObject(&m_courseware);
    connect(ImSignalObject::instance(), &ImSignalObject::chatWith, this,
            [this](const OrvEngine::ClusterID &id) { m_chats << QString::number(id.id); });

    m_view = std::make_unique<OrvWebView>();
    m_view->resize(600, 400);
    OrvWebView *v = m_view.get();
    m_exam = new ExamBaseBridge(v, v, WebSubWindowBridge::FromIm);
    m_disk = new CloudDiskBridge(v, WebSubWindowBridge::FromIm, v);
    // The names given here are the objects the page's scripts call, so the rows of
    // pageReachesTheBridgesOwn depend on them.
    v->registerObject(m_exam, "exam");
    v->registerObject(m_disk, "cloudDisk");
    v->registerObject(new ClassroomCloudDiskBridge(v, WebSubWindowBridge::FromClassroom, v),
                      "roomDisk");
    v->registerObject(new ImCloudWebBridge(v, v), "myCloudDiskWindow");
    v->registerObject(new ImExamCloudWebBride(v, v, WebSubWindowBridge::FromIm), "myExam");
    v->registerObject(new ImCloudSubWindowBridge(v, v), "imSub");
    // The view has to be shown: a child's isVisible() is false while its window is hidden, and
    // trace() would then never count a spinner.
    v->show();
    QVERIFY(WebPageTest::load(
            v, WebPageTest::serve(m_server, "/client/family", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(v));
    // The page that the openSubWindow rows open; its path must match the url in those rows.
    WebPageTest::serve(m_server, "/client/sub", WebPageTest::recorderPage());
}

void tst_BridgeFamily::cleanupTestCase()
{
    // The recorders are members of this object while Extension is a singleton, so they are taken
    // out before they are destroyed.
    Extension::instance()->removeObject(&m_ppt);
    Extension::instance()->removeObject(&m_courseware);
    m_view.reset();
}

void tst_BridgeFamily::init()
{
    m_ppt.calls.clear();
    m_courseware.calls.clear();
    m_links.opened.clear();
    m_chats.clear();
    m_returned.clear();
    m_server.clearRequests();
    m_boxes = std::make_unique<MessageBoxWatcher>();
    // The page isn't reloaded between tests, so its recorded answers have to be emptied in the
    // page itself.
    WebPageTest::evaluate(m_view.get(), "window.answers = []");
}

void tst_BridgeFamily::cleanup()
{
    m_boxes.reset();
    // A spinner left running would add a "spinners" line to the next test's trace.
    m_disk->stopLoading();
    // Windows left open would be listed in the next trace. A pointer whose window has already gone
    // is null, and deleting null does nothing.
    for (const QPointer<WebSubWindow> &w : WebSubWindowManger::instance()->windows())
        delete w.data();
}

QStringList tst_BridgeFamily::trace() const
{
    // Lines are grouped by kind, not by time: "request ... | box" says that both happened, not
    // which came first. Kinds with nothing to report add no line, so an idle state gives an empty
    // list, and anything unexpected adds a line that makes the comparison fail.
    QStringList done;
    for (const QString &chat : m_chats)
        done << "chatWith " + chat;
    for (const QVariantList &call : m_ppt.calls)
        done << "classroom " + call.value(0).toString() + ' ' + call.value(1).toString();
    for (const QVariantList &call : m_courseware.calls)
        done << "courseware " + call.value(0).toString();
    for (const QUrl &link : m_links.opened)
        done << "desktop " + link.toString();
    for (const RecordedRequest &request : m_server.requests()) {
        // The browser engine may ask for the icon on its own account, which has nothing to do with
        // the call under test.
        if (request.path != "/favicon.ico")
            done << "request " + request.path;
    }
    // Boxes are only counted, so the expected rows don't depend on their wording.
    for (int i = 0; i < m_boxes->texts().size(); ++i)
        done << "box";
    for (const QPointer<WebSubWindow> &window : WebSubWindowManger::instance()->windows()) {
        if (!window)
            continue;
        QStringList classes;
        // All objects registered on the window's page are listed, so "window CloudDiskBridge" also
        // says that this is the only one.
        for (QObject *object : window->webView()->page()->registeredObjects())
            classes << object->metaObject()->className();
        done << "window " + classes.join(',');
    }
    int spinners = 0;
    // Hidden spinners are passed over, because a stopped one may still exist as a child of the
    // view.
    for (const WaitingSpinnerWidget *spinner : m_view->findChildren<WaitingSpinnerWidget *>())
        spinners += spinner->isVisible() ? 1 : 0;
    if (spinners)
        done << QString("spinners %1").arg(spinners);
    // Only the key is kept, the first element of [key, data, count]. The openSubWindow rows pass
    // the key 'k' and expect no "answer" line, so they also check that no callback came.
    for (const QVariant &answer : WebPageTest::answers(m_view.get()))
        done << "answer " + answer.toList().value(0).toString();
    if (!m_returned.isEmpty())
        done << "returned " + m_returned;
    return done;
}

void tst_BridgeFamily::oneMethodPerNameAndArity_data()
{
    QTest::addColumn<const QMetaObject *>("meta");
    for (const QMetaObject *meta :
         { &OrvWebBridge::staticMetaObject, &GlobalWebBridge::staticMetaObject,
           &WebSubWindowBridge::staticMetaObject, &ExamBaseBridge::staticMetaObject,
           &CloudDiskBridge::staticMetaObject, &ClassroomCloudDiskBridge::staticMetaObject,
           &ExamCloudWebBride::staticMetaObject, &HomeworkCloudWebBride::staticMetaObject,
           &ImCloudWebBridge::staticMetaObject, &ImHomeworkCloudWebBride::staticMetaObject,
           &ImExamCloudWebBride::staticMetaObject, &ImCloudSubWindowBridge::staticMetaObject,
           &GroupBridge::staticMetaObject, &CloudFileSelectWebBridge::staticMetaObject,
           &CloudFolderSelectWebBridge::staticMetaObject })
        QTest::newRow(meta->className()) << meta;
}

// The channel picks among the public slots and invokables of a name that
// take as many arguments as the page gave: with one there is no choice to
// get wrong, and calling it runs the bridge's own override.
void tst_BridgeFamily::oneMethodPerNameAndArity()
{
    QFETCH(const QMetaObject *, meta);
    QMultiMap<QPair<QByteArray, int>, QByteArray> callable;
    // Starting at 0 takes in the inherited methods as well. A slot that a base and a derived class
    // both declare with the same parameters therefore appears twice under one key and fails the
    // test. An override passes if it is declared as a plain virtual function, outside the slots
    // and without Q_INVOKABLE.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Signals and methods that aren't public are left out of the count.
        if (method.access() != QMetaMethod::Public
            || (method.methodType() != QMetaMethod::Slot
                && method.methodType() != QMetaMethod::Method))
            continue;
        // A slot with a default argument is listed once per possible count, so setIsPopWeb with
        // and without its argument gets the keys (setIsPopWeb, 1) and (setIsPopWeb, 0), which
        // don't clash.
        callable.insert({ method.name(), method.parameterCount() },
                        method.methodSignature() + " of "
                                + method.enclosingMetaObject()->className());
    }
    QStringList twice;
    for (const auto &key : callable.uniqueKeys()) {
        const QList<QByteArray> methods = callable.values(key);
        // The message names each signature with the class that declares it, which shows which of
        // the declarations to look at.
        if (methods.size() > 1)
            twice << QString::fromLatin1(methods.join(" and "));
    }
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join("; ")));
}

void tst_BridgeFamily::pageReachesTheBridgesOwn_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("done");
    // The slot takes its options as JSON text, so the object is written as JSON first and then
    // quoted again as a script string.
    const QString sub
            = WebPageTest::jsString(PageAnswer::compact(QJsonObject { { "url", "/client/sub" } }));
    // Differs from sub in its source field alone; the myExam row needs it to get a window with an
    // ImExamCloudWebBride.
    const QString examSub = WebPageTest::jsString(
            PageAnswer::compact(QJsonObject { { "url", "/client/sub" }, { "source", 2 } }));

    // Overrides of the bases' slots.
    QTest::newRow("cloudDisk.downloadFilesWithCbk")
            << "cloudDisk.downloadFilesWithCbk('[{\"userFileId\":5}]', 'k')"
            << QStringList { "request /cloudspace/api/user/file/downloadUrl", "box" };
    QTest::newRow("cloudDisk.downloadFiles")
            << "cloudDisk.downloadFiles('[{\"userFileId\":5}]')"
            << QStringList { "request /cloudspace/api/user/file/downloadUrl", "box" };
    QTest::newRow("cloudDisk.jumpToClass")
            << "cloudDisk.jumpToClass(12)" << QStringList { "chatWith 12" };
    QTest::newRow("cloudDisk.linkView")
            << "cloudDisk.linkView('x.org')" << QStringList { "desktop http://x.org" };
    QTest::newRow("roomDisk.linkView") << "roomDisk.linkView('x.org/a b')"
                                       << QStringList { "classroom linkView http://x.org/a b" };
    QTest::newRow("cloudDisk.openSubWindow")
            << QString("cloudDisk.openSubWindow(%1, 'k')").arg(sub)
            << QStringList { "request /client/sub", "window CloudDiskBridge" };
    // The same call and argument as in the cloudDisk row, but the new window must hold another
    // class, so falling back to a shared base operation would show.
    QTest::newRow("myCloudDiskWindow.openSubWindow")
            << QString("myCloudDiskWindow.openSubWindow(%1, 'k')").arg(sub)
            << QStringList { "request /client/sub", "window ImCloudSubWindowBridge" };
    QTest::newRow("myExam.openSubWindow, exam source")
            << QString("myExam.openSubWindow(%1, 'k')").arg(examSub)
            << QStringList { "request /client/sub", "window ImExamCloudWebBride" };
    QTest::newRow("exam.openSubWindow")
            << QString("exam.openSubWindow(%1, 'k')").arg(sub)
            << QStringList { "request /client/sub", "window WebSubWindowBridge" };
    QTest::newRow("imSub.openSubWindow")
            << QString("imSub.openSubWindow(%1, 'k')").arg(sub)
            << QStringList { "request /client/sub", "window ImCloudSubWindowBridge" };
    QTest::newRow("myExam.imgsView")
            << "myExam.imgsView('[]')" << QStringList { "courseware imgsView" };
    // Overloads told apart by their number of arguments.
    QTest::newRow("cloudDisk.setIsPopWeb(true)")
            << "cloudDisk.setIsPopWeb(true).then(function () {"
               " return cloudDisk.getAppProductEnv(); })"
            << QStringList { R"(returned {"env":"im","isPopWeb":"1"})" };
    // The flag is set to true first, so the 0 at the end can only come from the call without an
    // argument and not from a value that was there before.
    QTest::newRow("cloudDisk.setIsPopWeb()")
            << "cloudDisk.setIsPopWeb(true).then(function () { return cloudDisk.setIsPopWeb(); })"
               ".then(function () { return cloudDisk.getAppProductEnv(); })"
            << QStringList { R"(returned {"env":"im","isPopWeb":"0"})" };
}

void tst_BridgeFamily::pageReachesTheBridgesOwn()
{
    QFETCH(QString, call);
    QFETCH(QStringList, done);
    // The page lives on between rows, so an earlier row's result has to be cleared.
    WebPageTest::evaluate(m_view.get(), "window.returned = ''");
    // The inner promise waits for the bridge's reply and stores it as text; the outer wait in
    // WebPageTest::call ends once that is done. Null and undefined become an empty text, because
    // String(null) would give "null" and add a "returned" line.
    QVERIFY(WebPageTest::call(
            m_view.get(),
            QString("Promise.resolve(%1).then(function (r) {"
                    " window.returned = r === undefined || r === null ? '' : String(r); })")
                    .arg(call)));
    m_returned = WebPageTest::evaluate(m_view.get(), "window.returned").toString();
    // The call returning doesn't mean its effects are complete: requests, boxes and windows may
    // follow later, so the trace is taken again until it matches or ten seconds pass. The lists
    // are joined so that a failure prints both in full.
    QTRY_COMPARE_WITH_TIMEOUT(trace().join(" | "), done.join(" | "), 10000);
}

// The exam page's own time-out still tells the user and stops its spinner,
// while the cloud-disk page's stops the cloud-disk spinner without a word.
void tst_BridgeFamily::examTimeOutStillItsOwn()
{
    m_disk->startLoading("Loading");
    QCOMPARE(trace().join(" | "), QString("spinners 1"));
    // Takes the trace from "spinners 1" to empty: the spinner is gone and no box came up.
    QVERIFY(WebPageTest::call(m_view.get(), "cloudDisk.loadingTimeOutSlot()"));
    QTRY_COMPARE_WITH_TIMEOUT(trace().join(" | "), QString(), 10000);
    // Started again so that the exam bridge's time-out has a foreign spinner to leave alone. The
    // expected "box | spinners 1" is its message plus the cloud-disk spinner still turning, which
    // cleanup() then stops.
    m_disk->startLoading("Loading");
    QVERIFY(WebPageTest::call(m_view.get(), "exam.loadingTimeOutSlot()"));
    QTRY_COMPARE_WITH_TIMEOUT(trace().join(" | "), QString("box | spinners 1"), 10000);
}

ORV_TEST_MAIN(tst_BridgeFamily)
#include "tst_bridgefamily.moc"
