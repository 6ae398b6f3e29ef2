/*
 * Runs the cloud file pickers against pages served from the local machine and checks which page
 * each picker opens, with which query, and what it reports when the page announces a selection.
 * One server serves the whole test class; its request log is emptied before each test. A test
 * shows a picker, waits in opened() until the page has its script objects, and only then evaluates
 * script in it, since an earlier call would find no object to answer it.
 */
#include "orvtest.h"
#include "webpagetest.h"

#include "cloudpicker/cloudfileselectwidget.h"
#include "cloudpicker/cloudtaskrcselectwidget.h"
#include "cloudpicker/cloudtaskselectfileswidget.h"
#include "hub/textbyid.h"

#include "coreengine.h"
#include "localhttpserver.h"
#include "orvwebview.h"
#include "qcefwebpage.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>

// The file pickers over the loopback server: each page path answers with a
// page that records its answers, and the test plays the user's selection by
// calling the page object as the real page does.
class tst_CloudFileSelectWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void coursewarePicker_data();
    void coursewarePicker();
    void taskResourcePicker();
    void taskFilesPicker();
    void selections();

private:
    // The view once its page has its objects.
    static bool opened(OrvWebView *view);

    LocalHttpServer m_server;
};

void tst_CloudFileSelectWidget::initTestCase()
{
    // The base address is handed to the engine after the server has started and before any picker
    // is built, because the pickers' addresses are checked against it. Both paths answer with the
    // same page, so the tests differ only in the address asked for and the object called.
    QVERIFY(m_server.start());
    for (const char *path : { "/client/cloud/file/im", "/client/clouddisk/selectfile_im.html" })
        WebPageTest::serve(m_server, path, WebPageTest::recorderPage());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());
}

void tst_CloudFileSelectWidget::init()
{
    // coursewarePicker expects exactly one request for its page; without this, its second data row
    // would count the load of the first one too.
    m_server.clearRequests();
}

bool tst_CloudFileSelectWidget::opened(OrvWebView *view)
{
    if (!view)
        return false;
    // Where two pages load side by side, the second may have its objects before the test turns to
    // it. A spy made then would wait for a signal that has already passed, so the flag in the page
    // is asked first.
    if (WebPageTest::evaluate(view, "window.orvBridgesReady === true").toBool())
        return true;
    QSignalSpy ready(view->page(), &QCefWebPage::objectsReady);
    return ready.wait(20000);
}

void tst_CloudFileSelectWidget::coursewarePicker_data()
{
    QTest::addColumn<QString>("customQuery");
    QTest::addColumn<QString>("query");
    QTest::newRow("no query") << ""
                              << "";
    // QUrl::query() gives the query without its question mark, so ?type=courseware&... is expected
    // back as type=courseware&..., with the order of its parts kept.
    QTest::newRow("query follows unchanged") << "?type=courseware&imgMax=1&onlyImg=1"
                                             << "type=courseware&imgMax=1&onlyImg=1";
}

void tst_CloudFileSelectWidget::coursewarePicker()
{
    QFETCH(QString, customQuery);
    QFETCH(QString, query);
    CloudFileSelectWidget picker(nullptr, customQuery);
    QCOMPARE(picker.size(), QSize(668, 500));
    QCOMPARE(picker.count(), 1);
    QCOMPARE(picker.tabText(0), textById("ID_Courseware"));
    QCOMPARE(picker.sizePolicy().verticalStretch(), 2);
    auto *view = qobject_cast<OrvWebView *>(picker.widget(0));
    QVERIFY(view);
    // No address is set at this point. The custom query is already held as a property of the view
    // and appears in the address only after show() and the wait in opened().
    QVERIFY(view->url().isEmpty());
    QCOMPARE(view->property("customQuery").toString(), customQuery);
    picker.show();
    QVERIFY(picker.tabBar()->isHidden());
    QVERIFY(opened(view));
    QCOMPARE(view->url().path(), QString("/client/cloud/file/im"));
    QCOMPARE(view->url().query(), query);
    QCOMPARE(WebPageTest::evaluate(view, "typeof window.cloudDisk").toString(), QString("object"));
    QCOMPARE(m_server.requestsFor("/client/cloud/file/im").size(), 1);
}

// Its path has no leading slash and still lands below the web base.
void tst_CloudFileSelectWidget::taskResourcePicker()
{
    CloudTaskRcSelectWidget picker;
    QCOMPARE(picker.size(), QSize(820, 540));
    auto *title = picker.findChild<QLabel *>("label");
    QVERIFY(title);
    QCOMPARE(title->text(), textById("ID_SelectFiles"));
    QVERIFY(picker.findChild<QWidget *>("navigationWidget"));
    auto *stack = picker.findChild<QStackedWidget *>("stackedWidget");
    QVERIFY(stack);
    QCOMPARE(stack->count(), 1);
    auto *tabs = qobject_cast<CloudFileSelectBaseWidget *>(stack->widget(0));
    QVERIFY(tabs);
    QCOMPARE(tabs->tabText(0), textById("ID_TaskResource"));
    picker.show();
    auto *view = qobject_cast<OrvWebView *>(tabs->widget(0));
    QVERIFY(opened(view));
    QCOMPARE(view->url().toString(),
             m_server.baseUrl().toString()
                     + "/client/cloud/file/im?type=homework&otherMax=1&sid=0");
}

// Both pages load at once and ask for 10 of each kind; only the school's
// page carries the school. Showing it places no page buttons: none exist.
void tst_CloudFileSelectWidget::taskFilesPicker()
{
    CloudTaskSelectFilesWidget picker;
    auto *stack = picker.findChild<QStackedWidget *>("stackedWidget");
    QVERIFY(stack);
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->currentIndex(), 0);
    const QString queries[] = { "imgMax=10&videoMax=10&otherMax=10&from=homework&schoolId=0",
                                "imgMax=10&videoMax=10&otherMax=10&from=homework" };
    picker.show();
    for (int index = 0; index < 2; ++index) {
        auto *tabs = qobject_cast<CloudFileSelectBaseWidget *>(stack->widget(index));
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(0), textById("ID_Courseware"));
        auto *view = qobject_cast<OrvWebView *>(tabs->widget(0));
        QVERIFY(opened(view));
        QCOMPARE(view->url().path(), QString("/client/clouddisk/selectfile_im.html"));
        QCOMPARE(view->url().query(), queries[index]);
        QCOMPARE(WebPageTest::evaluate(view, "typeof window.nativeBridge").toString(),
                 QString("object"));
    }
    picker.hide();
    picker.show();
    // The four arguments come back in the query as school 42, imgMax 1, videoMax 2 and otherMax 3,
    // in place of the 0 and the three tens seen above when none are given.
    CloudTaskSelectFilesWidget limited(42, 1, 2, 3);
    limited.show();
    auto *tabs = qobject_cast<CloudFileSelectBaseWidget *>(
            limited.findChild<QStackedWidget *>("stackedWidget")->widget(0));
    auto *view = qobject_cast<OrvWebView *>(tabs->widget(0));
    QVERIFY(opened(view));
    QCOMPARE(view->url().query(),
             QString("imgMax=1&videoMax=2&otherMax=3&from=homework&schoolId=42"));
}

// Every selection replaces the last and is reported again; in a tab picker
// the page that reported last decides.
void tst_CloudFileSelectWidget::selections()
{
    CloudFileSelectWidget picker;
    QSignalSpy oks(&picker, &CloudFileSelectBaseWidget::clickBtnOk);
    picker.show();
    auto *view = qobject_cast<OrvWebView *>(picker.widget(0));
    QVERIFY(opened(view));
    QCOMPARE(picker.params(), QString());
    WebPageTest::evaluate(view, R"(cloudDisk.selectFile('[{"id":"1"}]'))");
    QTRY_COMPARE_WITH_TIMEOUT(oks.size(), 1, 10000);
    QCOMPARE(picker.params(), QString(R"([{"id":"1"}])"));
    WebPageTest::evaluate(view, "cloudDisk.selectFile('any text \\' \\\\ \\u2028')");
    QTRY_COMPARE_WITH_TIMEOUT(oks.size(), 2, 10000);
    QCOMPARE(picker.params(), QString("any text ' \\ \u2028"));

    CloudTaskSelectFilesWidget files(7);
    QSignalSpy fileOks(&files, &CloudFileSelectTabBaseWidget::clickBtnOk);
    files.show();
    auto *stack = files.findChild<QStackedWidget *>("stackedWidget");
    OrvWebView *views[2];
    for (int index = 0; index < 2; ++index) {
        views[index] = qobject_cast<OrvWebView *>(
                qobject_cast<CloudFileSelectBaseWidget *>(stack->widget(index))->widget(0));
        QVERIFY(opened(views[index]));
    }
    // The second page reports before the first, the reverse of their order in the stack, so the
    // result is seen to follow the time of the report and not the index.
    WebPageTest::evaluate(views[1], "nativeBridge.selectFile('own')");
    QTRY_COMPARE_WITH_TIMEOUT(fileOks.size(), 1, 10000);
    QCOMPARE(files.params(), QString("own"));
    WebPageTest::evaluate(views[0], "nativeBridge.selectFile('school')");
    QTRY_COMPARE_WITH_TIMEOUT(fileOks.size(), 2, 10000);
    QCOMPARE(files.params(), QString("school"));
}

ORV_TEST_MAIN(tst_CloudFileSelectWidget)
#include "tst_cloudfileselectwidget.moc"
