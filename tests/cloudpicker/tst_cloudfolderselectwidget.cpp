/*
 * Runs the cloud folder pickers against pages served from the local machine and checks the address
 * each folder type opens and how a choice made in the page comes back as a signal and a value. The
 * page calls an object the picker has placed in it; the picker keeps the folder id or the category
 * ids and emits signalOk, or signalCancel. Tests show the picker and go straight to openedView(),
 * which has to be listening before the page gets its objects. The request log is emptied before
 * each test so that loads can be counted.
 */
#include "orvtest.h"
#include "webpagetest.h"

#include "cloudpicker/cloudfolderselectwidget.h"
#include "cloudpicker/cloudtaskselectfolderwidget.h"
#include "hub/textbyid.h"

#include "coreengine.h"
#include "localhttpserver.h"
#include "orvwebview.h"
#include "qcefwebpage.h"

#include <QJsonArray>
#include <QJsonDocument>

// The pickers over the web server played on the loopback: each page path
// answers with a page that records its answers, and the test plays the
// user's choice by calling the page object as the real page does.
class tst_CloudFolderSelectWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void pageByType_data();
    void pageByType();
    void choiceFromPage_data();
    void choiceFromPage();
    void categories_data();
    void categories();
    void categoriesInTaskPicker();
    void loadedTabNotReloaded();

private:
    // The picker's view once its page has its objects.
    OrvWebView *openedView(QTabWidget *picker, int index = 0);

    LocalHttpServer m_server;
};

void tst_CloudFolderSelectWidget::initTestCase()
{
    QVERIFY(m_server.start());
    // The last path belongs to none of the folder types tested here; loadedTabNotReloaded opens it
    // as a second tab of its own.
    for (const char *path : { "/client/cloud/folder/im", "/client/clouddisk/selectfolder_im.html",
                              "/client/lmsbleach/exam-pc/", "/client/other" })
        WebPageTest::serve(m_server, path, WebPageTest::recorderPage());
    // The web base may end in a slash; the picker's paths begin with one.
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString() + "/");
}

void tst_CloudFolderSelectWidget::init()
{
    m_server.clearRequests();
}

OrvWebView *tst_CloudFolderSelectWidget::openedView(QTabWidget *picker, int index)
{
    auto *view = qobject_cast<OrvWebView *>(picker->widget(index));
    if (!view)
        return nullptr;
    // Only a signal that comes after this line ends the wait, so the function has to be called
    // before the event loop runs again after show() or a change of tab. Called for a page that is
    // already loaded, it would wait its 20 seconds and return null.
    QSignalSpy ready(view->page(), &QCefWebPage::objectsReady);
    if (!ready.wait(20000))
        return nullptr;
    return view;
}

void tst_CloudFolderSelectWidget::pageByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("save to cloud") << 0 << "/client/cloud/folder/im"
                                   << ""
                                   << "cloudDisk";
    QTest::newRow("1 is a folder too") << 1 << "/client/cloud/folder/im"
                                       << ""
                                       << "cloudDisk";
    QTest::newRow("3 is a folder too") << 3 << "/client/cloud/folder/im"
                                       << ""
                                       << "cloudDisk";
    QTest::newRow("exam folder") << 2 << "/client/clouddisk/selectfolder_im.html"
                                 << "from=exam"
                                 << "nativeBridge";
    // The 123 in these two rows is the third argument pageByType gives the picker. It appears as
    // shareId for types 4 and 5 and is absent from the addresses expected for types 0 to 3.
    QTest::newRow("topic to bank") << 4 << "/client/lmsbleach/exam-pc/"
                                   << "/topic/save?shareId=123&from=im"
                                   << "widget";
    QTest::newRow("paper to bank") << 5 << "/client/lmsbleach/exam-pc/"
                                   << "/paper/save?shareId=123&from=im"
                                   << "widget";
}

void tst_CloudFolderSelectWidget::pageByType()
{
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(QString, rest);
    QFETCH(QString, objectName);
    CloudFolderSelectWidget picker(CloudFolderSelectWidget::FolderType(type), nullptr, 123);
    QCOMPARE(picker.size(), QSize(668, 500));
    QCOMPARE(picker.count(), 1);
    QCOMPARE(picker.tabText(0), textById("ID_Courseware"));
    auto *view = qobject_cast<OrvWebView *>(picker.widget(0));
    QVERIFY(view);
    // Nothing loads before control returns to the event loop.
    QVERIFY(view->url().isEmpty());
    QCOMPARE(view->property("currentUrl").toString().startsWith(path), true);
    QCOMPARE(view->theme(), OrvWebView::Light);

    picker.show();
    QVERIFY(openedView(&picker));
    QCOMPARE(m_server.requestsFor(path).size(), 1);
    const QUrl url = view->url();
    QCOMPARE(url.path(), path);
    // Query and fragment are joined into one text, so a data row gives everything after the path
    // without saying which of the two parts holds it. For the folder page both must be empty.
    QCOMPARE(url.query() + url.fragment(), rest);
    QCOMPARE(WebPageTest::evaluate(view, QString("typeof window['%1']").arg(objectName)).toString(),
             QString("object"));
}

void tst_CloudFolderSelectWidget::choiceFromPage_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("folderId");
    QTest::newRow("folder") << "cloudDisk.selectFolder(42)" << true << 42LL;
    QTest::newRow("negative folder kept") << "cloudDisk.selectFolder(-7)" << true << -7LL;
    // 9007199254740991 is 2^53 - 1, up to which a script number holds every whole number exactly,
    // so the id must arrive with each digit in place.
    QTest::newRow("large folder") << "cloudDisk.selectFolder(9007199254740991)" << true
                                  << 9007199254740991LL;
    QTest::newRow("cancel") << "cloudDisk.cancel()" << false << 0LL;
}

void tst_CloudFolderSelectWidget::choiceFromPage()
{
    QFETCH(QString, call);
    QFETCH(bool, ok);
    QFETCH(qlonglong, folderId);
    CloudFolderSelectWidget picker(CloudFolderSelectWidget::CloudDiskFolder, nullptr, 0);
    QSignalSpy oks(&picker, &CloudFolderSelectBaseWidget::signalOk);
    QSignalSpy cancels(&picker, &CloudFolderSelectBaseWidget::signalCancel);
    picker.show();
    OrvWebView *view = openedView(&picker);
    QVERIFY(view);
    WebPageTest::evaluate(view, call);
    // Waiting for the sum lets either signal end the wait, so a wrong signal fails at the next
    // comparison at once and not after ten seconds. After a cancel the folder id is still 0.
    QTRY_COMPARE_WITH_TIMEOUT(oks.size() + cancels.size(), 1, 10000);
    QCOMPARE(oks.size(), ok ? 1 : 0);
    QCOMPARE(picker.folderId(), folderId);
    // A repeated choice is reported again.
    if (ok) {
        WebPageTest::evaluate(view, call);
        QTRY_COMPARE_WITH_TIMEOUT(oks.size(), 2, 10000);
    }
}

void tst_CloudFolderSelectWidget::categories_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("ids");
    QTest::newRow("two ids") << R"({"type":"selectCategory","data":{"categoryIds":["12","34"]}})"
                             << true << "[12,34]";
    QTest::newRow("none") << R"({"type":"selectCategory","data":{"categoryIds":[]}})" << true
                          << "[]";
    QTest::newRow("numbers") << R"({"type":"selectCategory","data":{"categoryIds":[12,34]}})"
                             << true << "[12,34]";
    QTest::newRow("beyond 32 bits")
            << R"({"type":"selectCategory","data":{"categoryIds":[4294967296,2.5]}})" << true
            << "[4294967296,2.5]";
    // Text and numbers follow different rules. A text counts only if it is all digits, so "1.5"
    // here and "-4" in the next case are left out, while the bare numbers 2.5 and
    // -9223372036854775808 are kept in other cases.
    QTest::newRow("mixed") << R"({"type":"selectCategory","data":{"categoryIds":["7",8,"1.5"]}})"
                           << true << "[7,8]";
    QTest::newRow("others left out")
            << R"({"type":"selectCategory","data":{"categoryIds":["12","a,b]","1 2","",true,)"
               R"(null,{"id":1},[3],"-4","34"]}})"
            << true << "[12,34]";
    // Each id as the number it is, with every digit: leading zeros would
    // make the text invalid JSON.
    QTest::newRow("leading zeros")
            << R"({"type":"selectCategory","data":{"categoryIds":["007","12"]}})" << true
            << "[7,12]";
    QTest::newRow("zeros only") << R"({"type":"selectCategory","data":{"categoryIds":["00"]}})"
                                << true << "[0]";
    QTest::newRow("past 2^53")
            << R"({"type":"selectCategory","data":{"categoryIds":["9007199254740993",)"
               R"(9007199254740993,"18446744073709551615",-9223372036854775808]}})"
            << true
            << "[9007199254740993,9007199254740993,18446744073709551615,-9223372036854775808]";
    // The first text is 2^64, one more than an unsigned 64-bit number can hold.
    // 18446744073709551615 still fits as text, as the case before shows, but is left out here as a
    // bare number, where the limit is that of a signed one. Only "5" remains.
    QTest::newRow("past 64 bits left out")
            << R"({"type":"selectCategory","data":{"categoryIds":["18446744073709551616",)"
               R"(18446744073709551615,1e30,"5"]}})"
            << true << "[5]";
    QTest::newRow("no data") << R"({"type":"selectCategory"})" << true << "[]";
    QTest::newRow("other type") << R"({"type":"selectFolder","data":{"categoryIds":["1"]}})"
                                << false << "";
    QTest::newRow("not json") << "selectCategory" << false << "";
}

void tst_CloudFolderSelectWidget::categories()
{
    QFETCH(QString, message);
    QFETCH(bool, handled);
    QFETCH(QString, ids);
    CloudFolderSelectWidget picker(CloudFolderSelectWidget::SaveTopicToBank, nullptr, 9);
    QSignalSpy oks(&picker, &CloudFolderSelectBaseWidget::signalOk);
    picker.show();
    OrvWebView *view = openedView(&picker);
    QVERIFY(view);
    // The message has to become a quoted script literal with its own quotes escaped. It is written
    // as a JSON array of one text, and the first and last characters, the brackets, are cut off:
    // ["selectCategory"] becomes "selectCategory". The answer arrives later through then(), so it
    // is stored in the window for the test to read.
    WebPageTest::evaluate(view,
                          QString("widget.postMessage(%1).then(function (r) {"
                                  "  window.handled = r; })")
                                  .arg(QString::fromUtf8(QJsonDocument(QJsonArray { message })
                                                                 .toJson(QJsonDocument::Compact))
                                               .mid(1)
                                               .chopped(1)));
    // evaluate() cannot hand back the answer of a promise that is still open, so the page is asked
    // again until handled holds a boolean; undefined would otherwise read as false.
    QTRY_VERIFY_WITH_TIMEOUT(
            WebPageTest::evaluate(view, "typeof window.handled === 'boolean'").toBool(), 10000);
    QCOMPARE(WebPageTest::evaluate(view, "window.handled").toBool(), handled);
    QCOMPARE(oks.size(), handled ? 1 : 0);
    QCOMPARE(picker.getSelectedCategoryIds(), ids);
    if (handled)
        QVERIFY(!QJsonDocument::fromJson(ids.toUtf8()).isNull());
}

// Only the question-bank picker keeps categories; the task picker refuses
// the message rather than report a choice it cannot hold.
void tst_CloudFolderSelectWidget::categoriesInTaskPicker()
{
    CloudTaskSelectFolderWidget picker;
    QCOMPARE(picker.tabText(0), textById("ID_TaskResource"));
    QSignalSpy oks(&picker, &CloudFolderSelectBaseWidget::signalOk);
    picker.show();
    OrvWebView *view = openedView(&picker);
    QVERIFY(view);
    QCOMPARE(view->url().path(), QString("/client/cloud/folder/im"));
    WebPageTest::evaluate(view,
                          "cloudDisk.postMessage('{\"type\":\"selectCategory\",\"data\":"
                          "{\"categoryIds\":[\"1\"]}}').then(function (r) {"
                          "  window.handled = r; })");
    QTRY_VERIFY_WITH_TIMEOUT(
            WebPageTest::evaluate(view, "typeof window.handled === 'boolean'").toBool(), 10000);
    QCOMPARE(WebPageTest::evaluate(view, "window.handled").toBool(), false);
    QCOMPARE(oks.size(), 0);
    // The refused message must leave the picker usable: a folder chosen afterwards is reported as
    // the first and only signalOk.
    WebPageTest::evaluate(view, "cloudDisk.selectFolder(5)");
    QTRY_COMPARE_WITH_TIMEOUT(oks.size(), 1, 10000);
    QCOMPARE(picker.folderId(), 5LL);
}

void tst_CloudFolderSelectWidget::loadedTabNotReloaded()
{
    CloudFolderSelectWidget picker(CloudFolderSelectWidget::CloudDiskFolder, nullptr, 0);
    picker.addTab(picker.createWebView(&picker, "/client/other", "cloudDisk"), "other");
    picker.show();
    QVERIFY(openedView(&picker, 0));
    // Waiting for objects only after the second tab is selected shows that its page gets them from
    // then on. The two changes of tab that follow each let the event loop run, so that a reload
    // would have started before the requests are counted.
    picker.setCurrentIndex(1);
    QVERIFY(openedView(&picker, 1));
    picker.setCurrentIndex(0);
    QCoreApplication::processEvents();
    picker.setCurrentIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(m_server.requestsFor("/client/cloud/folder/im").size(), 1);
    QCOMPARE(m_server.requestsFor("/client/other").size(), 1);
}

ORV_TEST_MAIN(tst_CloudFolderSelectWidget)
#include "tst_cloudfolderselectwidget.moc"
