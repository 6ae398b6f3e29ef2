/*
 * Shares cloud-disk entries from a page and follows each one to the server request, courseware
 * call or chat message it ends in. A page call returns before its share starts; the share then
 * opens the picker, asks the local server and, for the callback form, records an answer in the
 * page. Tests therefore queue the picker's answer in advance and wait with retrying compares.
 * Where nothing should happen, a second share is sent after the first, and its traces prove that
 * the first has been dealt with. Requests, replies, messages and picker answers are reset for
 * every data row, while the view and its bridges live for the whole run.
 */
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"
#include "webpagetest.h"

#include "share/sharetochattool.h"
#include "webbridge/clouddiskbridge.h"

#include "chatengine.h"
#include "coreengine.h"
#include "extension.h"
#include "filetransfermanager.h"
#include "orvhttpmanager.h"
#include "orvwebview.h"
#include "pluginrecorders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The cloud-disk page shares its entries: "cloudDisk" is the page of no
// host, showing course 77; "imDisk" the page of the messaging window. What
// each share asked the server for tells which way the entry went.
class tst_CloudDiskShare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void route_data();
    void route();
    void aliasFlag_data();
    void aliasFlag();
    void badNumbersShareNothing_data();
    void badNumbersShareNothing();
    void bridgeGoneWhilePicking();

private:
    // The share requests that reached the server, as "path query-or-form".
    QStringList shareRequests() const;

    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    // Made anew for each row. pick() and cancel() queue what the next picker gets as its answer,
    // and seen() tells how many pickers have opened.
    std::unique_ptr<SharePickerAnswers> m_answers;
    // Collects the texts of message boxes; cleanup() accepts none, so an unexpected box fails the
    // row.
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    CoursewareMgrRecorder m_courseware;
};

void tst_CloudDiskShare::initTestCase()
{
    QVERIFY(m_server.start());
    // Both base addresses have to lead to the local server, since its request log is what the
    // tests compare.
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    OrvEngine::CoreEngine::instance()->setApiBaseUrl(
            m_server.baseUrl().toString(QUrl::StripTrailingSlash));
    // Builds the contacts the picker shows; the path friends/friend:Cid that the tests pick comes
    // from here.
    PickerFixture::buildTree();
    ShareToChatTool::instance()->setTopMost(false);
    // Paired with releaseFileTransfer() in cleanupTestCase.
    ShareToChatTool::instance()->initFileTransfer();
    Extension::instance()->addObject(&m_courseware);
    m_view = std::make_unique<OrvWebView>();
    auto *disk = new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromNone, m_view.get());
    // This number comes back as courseId=77 in the requests. The messaging page below gets no
    // course, so its shares carry none.
    disk->resetCourseId(77);
    m_view->registerObject(disk, "cloudDisk");
    m_view->registerObject(
            new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromIm, m_view.get()), "imDisk");
    m_view->show();
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(m_server, "/client/cloud", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

void tst_CloudDiskShare::cleanupTestCase()
{
    ShareToChatTool::instance()->releaseFileTransfer();
    Extension::instance()->removeObject(&m_courseware);
    m_view.reset();
}

void tst_CloudDiskShare::init()
{
    m_server.clearRequests();
    // Also drops the reply aliasFlag() sets for its own rows, so the defaults below hold again for
    // the next one.
    m_server.clearReplies();
    // Every share goes through; what it then sends is the share tool's.
    const QJsonObject shared = LocalHttpServer::okReply(
            { { "shareId", 7 }, { "fileName", "a" }, { "fileExtension", "pdf" } });
    for (const char *path : { "/cloudspace/api/course/shareFile", "/cloudspace/api/user/shareFile",
                              "/cloudspace/api/im/shareFile", "/cloudspace/api/exam/shareExam" })
        m_server.setReply(path, shared);
    // The batch paths answer with an array as data, so only the success part of a plain reply is
    // kept and an empty array is put beside it.
    const QJsonObject none = LocalHttpServer::okReply();
    for (const char *path :
         { "/cloudspace/api/user/batch/shareFile", "/cloudspace/api/organization/batch/shareFile" })
        m_server.setReply(path,
                          QJsonObject { { "error_info", none.value("error_info") },
                                        { "data", QJsonArray() } });
    m_courseware.calls.clear();
    OrvEngine::ChatEngine::instance()->clearSentMessages();
    WebPageTest::evaluate(m_view.get(), "window.answers = []");
    m_answers = std::make_unique<SharePickerAnswers>();
    m_boxes = std::make_unique<MessageBoxWatcher>();
}

void tst_CloudDiskShare::cleanup()
{
    // An answer still queued means that a picker the test counted on did not open.
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    // A share can outlast the test body, so its end is awaited before the next row clears the
    // server's log and replies.
    QTRY_COMPARE(FileTransferManager::instance()->shareCount(), 0);
    // Delivers events still queued, so that a message box they raise is seen by the check below.
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes->texts(), QStringList());
    m_boxes.reset();
}

QStringList tst_CloudDiskShare::shareRequests() const
{
    // The prefix keeps out other traffic to the same server, such as loading the page itself.
    return WebPageTest::requestLines(m_server, QStringLiteral("/cloudspace/"));
}

void tst_CloudDiskShare::route_data()
{
    // "pick" chooses between picking the friend and cancelling. An empty "request" or "courseware"
    // means that nothing of the kind may happen, and "answered" tells whether the page's callback
    // must run.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QVariantList>("courseware");
    QTest::addColumn<bool>("answered");

    const QString own = "/cloudspace/api/course/shareFile userFileId=5&courseId=77";
    const QString org = "/cloudspace/api/organization/batch/shareFile ids=5&orgDiskId=12&sid=9";
    const QVariantList none;
    // The placeholder is left open here and survives in the bracketed copy, so a row fills in
    // isShare for the entry and for the list alike.
    const QString document = R"({"userFileId":5,"userFileName":"notes.ydoc","isShare":%1})";
    const QString ydoc = "[" + document + "]";

    QTest::newRow("own file") << "cloudDisk.shareFiles"
                              << R"([{"userFileId":5}])" << true << own << none << false;
    // The id is given as text and leads to the same request as the number 5 in the row above.
    QTest::newRow("own file, answered")
            << "cloudDisk.shareFilesWithCbk"
            << R"([{"userFileId":"5","fileSource":3}])" << true << own << none << true;
    QTest::newRow("own file of the messaging page")
            << "imDisk.shareFilesWithCbk"
            << R"([{"userFileId":5}])" << true << "/cloudspace/api/user/shareFile userFileId=5"
            << none << true;
    // The picker does open here, but cancelling it sends no request and leaves the callback
    // uncalled.
    QTest::newRow("cancelled: no answer")
            << "cloudDisk.shareFilesWithCbk"
            << R"([{"userFileId":5}])" << false << QString() << none << false;
    // The suffix .ydoc diverts the entry to the courseware manager together with course 77; no
    // picker opens and the server is not asked.
    QTest::newRow("online document")
            << "cloudDisk.shareFiles" << ydoc.arg("false") << false << QString()
            << QVariantList { "shareYdoc", document.arg("false"), true, 77ULL } << false;
    // This is 2^53 + 1, which a double cannot hold: passed through one, the id would turn into
    // 9007199254740992.
    const QString bigDocument
            = R"({"userFileId":9007199254740993,"userFileName":"notes.ydoc","isShare":false})";
    QTest::newRow("online document of an id past 2^53")
            << "cloudDisk.shareFiles"
            << "[" + bigDocument + "]" << false << QString()
            << QVariantList { "shareYdoc", bigDocument, true, 77ULL } << false;
    // The callback form heeds isShare: false sends the document through the picker like a plain
    // file, true hands it to the courseware manager.
    QTest::newRow("online document not to share: a file")
            << "cloudDisk.shareFilesWithCbk" << ydoc.arg("false") << true << own << none << true;
    QTest::newRow("online document to share: never answered")
            << "cloudDisk.shareFilesWithCbk" << ydoc.arg("true") << false << QString()
            << QVariantList { "shareYdoc", document.arg("true"), true, 77ULL } << false;
    // The suffix is matched with its case, so .YDOC is shared as a file.
    QTest::newRow("upper-case suffix: a file")
            << "cloudDisk.shareFiles"
            << R"([{"userFileId":5,"userFileName":"notes.YDOC"}])" << true << own << none << false;
    QTest::newRow("organisation homework")
            << "cloudDisk.shareFilesWithCbk"
            << R"([{"userFileId":5,"fileType":2,"fileSource":8,"sid":9,"orgDiskId":12}])" << true
            << org << none << true;
    // Homework takes the user path without a course, even on the page that shows course 77.
    QTest::newRow("homework, its kind as digits")
            << "cloudDisk.shareFilesWithCbk"
            << R"([{"userFileId":5,"fileType":"2"}])" << true
            << "/cloudspace/api/user/shareFile userFileId=5" << none << true;
    // The entry's userFileId is sent as the exam's id.
    QTest::newRow("exam") << "cloudDisk.shareFiles"
                          << R"([{"userFileId":5,"fileType":3}])" << true
                          << "/cloudspace/api/exam/shareExam examId=5&examKind=1" << none << false;
    // The kind outranks the source: source 8 alone would take the organisation path, as the row
    // "organisation file" shows.
    QTest::newRow("new exam") << "cloudDisk.shareFiles"
                              << R"([{"userFileId":5,"fileType":1,"fileSource":8}])" << true << own
                              << none << false;
    // Source 6 is routed by its referenceType. With 6 the share goes by fileId, here 44, and
    // userFileId is not sent; the next two rows give the other outcomes.
    QTest::newRow("shared to me")
            << "cloudDisk.shareFiles"
            << R"([{"userFileId":5,"fileId":44,"fileSource":6,"referenceType":6}])" << true
            << "/cloudspace/api/im/shareFile fileId=44" << none << false;
    QTest::newRow("referring to an organisation's")
            << "cloudDisk.shareFiles"
            << R"([{"userFileId":5,"fileSource":6,"referenceType":8,"sid":"9","orgDiskId":12}])"
            << true << org << none << false;
    QTest::newRow("referring to my own") << "cloudDisk.shareFiles"
                                         << R"([{"userFileId":5,"fileSource":6,"referenceType":3}])"
                                         << true << own << none << false;
    QTest::newRow("organisation file")
            << "cloudDisk.shareFiles"
            << R"([{"userFileId":5,"fileSource":8,"sid":9,"orgDiskId":12}])" << true << org << none
            << false;
    // One request covers all three ids in page order, whether written as text or number. The last
    // entry has no source 8, so the first one's school and disk are dropped.
    QTest::newRow("several: the last is no organisation's")
            << "cloudDisk.shareFilesWithCbk"
            << R"([{"userFileId":11,"fileSource":8,"sid":9,"orgDiskId":12},)"
               R"({"userFileId":"22"},{"userFileId":33}])"
            << true << "/cloudspace/api/user/batch/shareFile ids=11,22,33" << none << true;
    // Here the last entry is an organisation's, and its school 9 and disk 12 are sent for id 11
    // too, which has neither.
    QTest::newRow("several: the last decides")
            << "cloudDisk.shareFiles"
            << R"([{"userFileId":11},{"userFileId":22,"fileSource":8,"sid":9,"orgDiskId":12}])"
            << true << "/cloudspace/api/organization/batch/shareFile ids=11,22&orgDiskId=12&sid=9"
            << none << false;
    // An empty list is not refused: it opens the picker and sends a batch with no ids.
    QTest::newRow("none") << "cloudDisk.shareFiles"
                          << "[]" << true << "/cloudspace/api/user/batch/shareFile ids=" << none
                          << false;
    // A bare number and a single object are both refused like text that cannot be parsed, because
    // the entries have to come as an array.
    QTest::newRow("not json") << "cloudDisk.shareFilesWithCbk"
                              << "5" << false << QString() << none << false;
    QTest::newRow("not an array") << "cloudDisk.shareFilesWithCbk"
                                  << R"({"userFileId":5})" << false << QString() << none << false;
}

void tst_CloudDiskShare::route()
{
    QFETCH(QString, call);
    QFETCH(QString, entries);
    QFETCH(bool, pick);
    QFETCH(QString, request);
    QFETCH(QVariantList, courseware);
    QFETCH(bool, answered);

    // The picker opens only for a share; a cancelled one is a share too.
    const bool picker = !request.isEmpty() || (courseware.isEmpty() && entries.startsWith('['));
    // The cancelled row has neither request nor courseware call, so its leading '[' is what tells
    // it from the refused rows. The answer is queued now because the picker opens later, from the
    // deferred share.
    if (picker) {
        if (pick)
            m_answers->pick({ QStringLiteral("friends/friend:Cid") });
        else
            m_answers->cancel();
    }
    if (!entries.startsWith('['))
        QTest::ignoreMessage(QtInfoMsg, "parse json error!");
    // The page's call returns before the share starts.
    const QString key = call.endsWith("WithCbk") ? QStringLiteral(", 'k1'") : QString();
    // The flag is set by the statement after the call, so finding it true shows that the call came
    // back to the page.
    WebPageTest::evaluate(m_view.get(),
                          QString("%1(%2%3); window.called = true;")
                                  .arg(call, WebPageTest::jsString(entries), key));
    QVERIFY(WebPageTest::evaluate(m_view.get(), "window.called").toBool());
    if (picker) {
        QTRY_COMPARE_WITH_TIMEOUT(m_answers->seen().size(), 1, 10000);
    } else if (!courseware.isEmpty()) {
        QTRY_COMPARE(m_courseware.calls.size(), 1);
        // The entry is handed over as the page wrote it, compactly.
        QCOMPARE(QJsonDocument::fromJson(m_courseware.calls.first().value(1).toString().toUtf8()),
                 QJsonDocument::fromJson(courseware.value(1).toString().toUtf8()));
        // Both texts were just compared as JSON, so the recorded one replaces the expected one.
        // The list compare below then checks the remaining arguments and the number of calls
        // without depending on spacing or key order.
        courseware[1] = m_courseware.calls.first().value(1);
    }
    QStringList requests = request.isEmpty() ? QStringList() : QStringList { request };
    QVariantList expected;
    // An answer is recorded as the page's key, an empty value and 1.
    if (answered)
        expected.append(QVariant(QVariantList { "k1", QVariant(), 1 }));
    if (!picker && courseware.isEmpty()) {
        // Nothing to see of a refused request: a share asked for after it
        // shows that it has run.
        m_answers->pick({ QStringLiteral("friends/friend:Cid") });
        WebPageTest::evaluate(m_view.get(),
                              "imDisk.shareFilesWithCbk('[{\"userFileId\":6}]', 'after')");
        // Id 6 and the key 'after' differ from the row's 5 and 'k1', so a share that wrongly came
        // from the refused entry would stand out in both lists.
        requests << "/cloudspace/api/user/shareFile userFileId=6";
        expected.append(QVariant(QVariantList { "after", QVariant(), 1 }));
    }
    QTRY_COMPARE(shareRequests(), requests);
    QCOMPARE(m_courseware.calls,
             courseware.isEmpty() ? QList<QVariantList>() : QList<QVariantList> { courseware });
    QTRY_COMPARE(WebPageTest::answers(m_view.get()).size(), expected.size());
    QCOMPARE(WebPageTest::answers(m_view.get()), expected);
}

void tst_CloudDiskShare::aliasFlag_data()
{
    // The text is spliced into the entry as raw JSON: 1 is a number, "1" in quotes a string, and
    // an empty text leaves the key out.
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("microlecture");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("digits") << "\"1\"" << true;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("missing") << QString() << false;
}

// The alias flag travels with the share and marks its message a
// micro-lecture.
void tst_CloudDiskShare::aliasFlag()
{
    QFETCH(QString, alias);
    QFETCH(bool, microlecture);
    m_server.setReply(
            "/cloudspace/api/im/shareFile",
            LocalHttpServer::okReply(
                    { { "shareId", 7 }, { "fileName", "m" }, { "fileExtension", "mp4" } }));
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    // The object is left open so that the alias can be appended; the closing "}]" is added when
    // the call is put together.
    QString entry = R"({"fileId":44,"fileSource":6,"referenceType":6)";
    if (!alias.isEmpty())
        entry += ",\"alias\":" + alias;
    WebPageTest::evaluate(
            m_view.get(),
            QString("cloudDisk.shareFiles(%1)")
                    .arg(WebPageTest::jsString(QLatin1Char('[') + entry + QStringLiteral("}]"))));
    // The message exists only after the picker has answered and the server has replied, hence the
    // long wait.
    QTRY_COMPARE_WITH_TIMEOUT(OrvEngine::ChatEngine::instance()->sentMessages().size(), 1, 10000);
    const QJsonObject content
            = QJsonDocument::fromJson(
                      OrvEngine::ChatEngine::instance()->sentMessages().first().content.toUtf8())
                      .object();
    // A missing field reads as false as well, so the rows expecting false hold whether the flag is
    // sent as false or left out.
    QCOMPARE(content.value("isMicrolecture").toBool(), microlecture);
}

void tst_CloudDiskShare::badNumbersShareNothing_data()
{
    // Each row breaks one number in a different way: too large, not numeric, negative, fractional
    // or of the wrong type. The kind 4294967298 is 2^32 + 2, so cutting it to 32 bits would leave
    // 2, the homework kind.
    QTest::addColumn<QString>("entries");
    QTest::newRow("id past 64 bits") << R"([{"userFileId":1e30}])";
    QTest::newRow("id no number") << R"([{"userFileId":"5x"}])";
    QTest::newRow("negative id") << R"([{"userFileId":-5}])";
    QTest::newRow("school a fraction")
            << R"([{"userFileId":5,"fileSource":8,"sid":9.5,"orgDiskId":12}])";
    // Its low bits would make it a homework.
    QTest::newRow("kind past an int") << R"([{"userFileId":5,"fileType":4294967298}])";
    // One bad entry refuses the whole list; the valid id 11 is not shared on its own.
    QTest::newRow("one of several") << R"([{"userFileId":11},{"userFileId":true}])";
}

// A number the entry cannot hold makes the page's request a bad one: no
// picker, no share.
void tst_CloudDiskShare::badNumbersShareNothing()
{
    QFETCH(QString, entries);
    QTest::ignoreMessage(QtInfoMsg, "share entry with a bad number: nothing shared");
    WebPageTest::evaluate(
            m_view.get(),
            QString("cloudDisk.shareFilesWithCbk(%1, 'k1')").arg(WebPageTest::jsString(entries)));
    // This single answer is meant for the share of id 6 below. Had the bad request opened a picker
    // as well, the count of seen pickers would not stay at 1.
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    WebPageTest::evaluate(m_view.get(),
                          "imDisk.shareFilesWithCbk('[{\"userFileId\":6}]', 'after')");
    QTRY_COMPARE(shareRequests(), QStringList { "/cloudspace/api/user/shareFile userFileId=6" });
    // The first compare can succeed while another request is still under way, so all requests are
    // awaited and the log is compared once more.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
    QCOMPARE(shareRequests(), QStringList { "/cloudspace/api/user/shareFile userFileId=6" });
    QCOMPARE(m_answers->seen().size(), 1);
    QTRY_COMPARE(WebPageTest::answers(m_view.get()).size(), 1);
    QCOMPARE(WebPageTest::answers(m_view.get()),
             (QVariantList { QVariant(QVariantList { "after", QVariant(), 1 }) }));
}

// The picker runs inside the deferred share; the page may close meanwhile.
void tst_CloudDiskShare::bridgeGoneWhilePicking()
{
    // Created without a parent and not registered with the page, because the test deletes it
    // itself and calls it straight from C++.
    auto *bridge = new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromNone, nullptr);
    QPointer<CloudDiskBridge> watch(bridge);
    // The callback runs while the picker is open and deletes the bridge in the middle of its own
    // share.
    m_answers->pick({ QStringLiteral("friends/friend:Cid") }, [bridge] { delete bridge; });
    bridge->shareFilesWithCbk(R"([{"userFileId":5}])", "gone");
    QTRY_COMPARE_WITH_TIMEOUT(m_answers->seen().size(), 1, 10000);
    // The guarded pointer turns null when the object is destroyed, which proves that the deletion
    // took place.
    QTRY_VERIFY(watch.isNull());
    // The picked share still reaches the server without the bridge, but the page gets no answer
    // for the key "gone".
    QTRY_COMPARE(shareRequests().size(), 1);
    QVERIFY(WebPageTest::answers(m_view.get()).isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here at the end.
ORV_TEST_MAIN(tst_CloudDiskShare)
#include "tst_clouddiskshare.moc"
