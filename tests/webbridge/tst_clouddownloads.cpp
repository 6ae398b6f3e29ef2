/*
 * Drives cloud-disk downloads through one web view that is built once and shared by the tests,
 * while init gives each test a fresh folder, signal spy and request log. A test sets canned
 * replies and the dialog answers first, then runs a page script through call, since that script
 * sets off both the requests and the dialogs. Outcomes are read from the answers the page
 * recorded, the requests the server logged, and landed, which waits for finished transfers and
 * lists the folder. A few tests call CloudDownloads or a bridge of their own directly from C++.
 */
#include "filedialoganswerer.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/clouddiskbridge.h"
#include "webbridge/clouddownloads.h"

#include "coreengine.h"
#include "filetransfermanager.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvnetworkaccessmanager.h"
#include "orvsettings.h"
#include "orvutilsdownload.h"
#include "orvwebview.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

// Downloads of the cloud-disk page end to end: the page calls the bridge,
// the loopback server answers the address requests and serves the files,
// the dialogs are answered with a temporary folder, and the transfer
// manager writes what it fetched there.
class tst_CloudDownloads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void addressStaysOnHost_data();
    void addressStaysOnHost();

    void ownEntry();
    void sharedEntry();
    void referredOwnEntryNeverAnswers();
    void failedAddress();
    void entriesWithBadNumbers_data();
    void entriesWithBadNumbers();
    void byUrl();
    void byUrlCancelled();

    void folderFlowNames_data();
    void folderFlowNames();
    void batchClashes_data();
    void batchClashes();
    void emptyPathSkipped();
    void organisationWithoutKey();
    void parentGoneWhileAsking_data();
    void parentGoneWhileAsking();

    void suffixAddedNeverReplacesAFile_data();
    void suffixAddedNeverReplacesAFile();
    void topFolderOfADisk_data();
    void topFolderOfADisk();
    void refusedItemIsNoSuccess_data();
    void refusedItemIsNoSuccess();
    void bridgeGoneWhileADialogRuns_data();
    void bridgeGoneWhileADialogRuns();

private:
    // Runs script in the page as one expression and returns what it resolves to, or an invalid
    // QVariant if it has not resolved within 20 seconds.
    QVariant call(const QString &script);
    // Files under the temporary folder, by name, once count transfers ended.
    QStringList landed(int count);

    // Declared ahead of the view, so that on destruction it outlives it.
    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    // Replaced by init before each test; replacing it removes the previous folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records downloadFinished. The tests read argument 1 as the written path, 2 as success and 3
    // as the error text.
    std::unique_ptr<QSignalSpy> m_finished;
};

namespace {

// Wraps data in the reply envelope the tests use for success. Here errno 1 with an empty error
// means success, not 0; failedAddress gets its error reply from the server helper instead.
QJsonObject dataReply(const QJsonValue &data)
{
    return { { "error_info", QJsonObject { { "errno", 1 }, { "error", "" } } }, { "data", data } };
}

// Makes one entry per name, all with the same path, so entries of a list differ by name alone and
// a clash in the folder can only come from the names.
QJsonArray items(const QStringList &names, const QString &pathPrefix = "/files/")
{
    QJsonArray array;
    for (const QString &n : names)
        array.append(QJsonObject { { "path", pathPrefix + "doc" }, { "fileName", n } });
    return array;
}

} // namespace

void tst_CloudDownloads::initTestCase()
{
    // The server has to run first: the base addresses below are built from its address and port.
    QVERIFY(m_server.start());
    const QString base = m_server.baseUrl().toString();
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(base);
    OrvEngine::CoreEngine::instance()->setApiBaseUrl(base);
    OrvEngine::CoreEngine::instance()->setCurrentUser(42, "Tess");
    OrvUtils::setServerEnvironment("im");
    // Both hosts are the one loopback server, told apart by the /dl prefix: "cloud/x.pdf" is
    // fetched from /dl/cloud/x.pdf, while "download/x.pdf" is fetched from /download/x.pdf.
    OrvUtils::setEnvironmentDownloadHost("im", base + "/dl");
    CannedReply file;
    file.contentType = "application/octet-stream";
    // Differs from the "old" that the clash tests write into existing files, so a file written
    // over shows in its content.
    file.body = "content";
    for (const char *path : { "/files/doc", "/files/a.pdf", "/dl/cloud/x.pdf", "/download/x.pdf" })
        m_server.setReply(path, file);
    FileTransferManager::instance();

    m_view = std::make_unique<OrvWebView>();
    // The bridge is registered before the page loads, and the tests reach it from script under the
    // name cloudDisk.
    m_view->registerObject(
            new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromIm, m_view.get()),
            "cloudDisk");
    m_view->show();
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(m_server, "/client/cloud", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

void tst_CloudDownloads::cleanupTestCase()
{
    // Destroys the view while the server member still exists, rather than leaving it to the
    // destructor of the test object.
    m_view.reset();
}

void tst_CloudDownloads::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A new spy starts at zero, so landed counts from the start of the test. A transfer left
    // running by an earlier test would be counted here too, which is why tests that start one wait
    // for its end.
    m_finished = std::make_unique<QSignalSpy>(FileTransferManager::instance(),
                                              &FileTransferManager::downloadFinished);
    // The list is static and would carry over between tests, but byUrl compares it as a whole and
    // others expect it empty.
    OrvNetworkAccessManager::clearWhiteUrls();
    OrvTest::resetSettings();
    m_server.clearRequests();
    // The page is not reloaded between tests, so the answers of the previous one have to be
    // dropped by hand.
    WebPageTest::evaluate(m_view.get(), "window.answers = [];");
}

QVariant tst_CloudDownloads::call(const QString &script)
{
    // The script is pasted into the brackets of Promise.resolve, so it must be a single expression
    // without a semicolon. Plain values and promises both work. The flag is cleared first so that
    // the result of an earlier call is not taken for this one.
    WebPageTest::evaluate(
            m_view.get(),
            QString("window.resultSet = false; Promise.resolve(%1).then(function (r) {"
                    " window.result = r; window.resultSet = true; });")
                    .arg(script));
    // Waiting keeps the event loop running, which lets the bridge call, its requests and its
    // dialogs proceed. A rejected promise never sets the flag and so ends as a timeout.
    if (!QTest::qWaitFor(
                [&] { return WebPageTest::evaluate(m_view.get(), "window.resultSet").toBool(); },
                20000))
        return QVariant();
    return WebPageTest::evaluate(m_view.get(), "window.result");
}

QStringList tst_CloudDownloads::landed(int count)
{
    // Waits for at least count signals, so more may have come; a test that needs an exact number
    // checks the spy itself. Problems are returned as text in the list, which makes the caller's
    // comparison fail with the reason in its output.
    if (!QTest::qWaitFor([&] { return m_finished->size() >= count; }, 20000))
        return { "timed out" };
    for (const QList<QVariant> &f : *m_finished) {
        if (!f.at(2).toBool())
            return { "failed: " + f.at(3).toString() };
    }
    // Lists the whole folder, including files the test put there before the download. Sorting by
    // name puts "_CON" ahead of "b", as an underscore has a lower code than small letters.
    QStringList names = QDir(m_dir->path()).entryList(QDir::Files, QDir::Name);
    return names;
}

void tst_CloudDownloads::addressStaysOnHost_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");
    const QString base = m_server.baseUrl().toString();
    // A path that starts with "download/" belongs to the web base address; the other rows go to
    // the download host.
    QTest::newRow("web base") << "download/2024/x.pdf" << base + "/download/2024/x.pdf";
    QTest::newRow("download host") << "cloud/x.pdf" << base + "/dl/cloud/x.pdf";
    // Joined as it stands, a path with two leading slashes could name a host of its own; the
    // leading slashes are dropped and one separator is put in.
    QTest::newRow("two slashes") << "//evil.example/x" << base + "/dl/evil.example/x";
    QTest::newRow("scheme") << "http://evil.example/x" << base + "/dl/http://evil.example/x";
    // Straight after a host, an "@" would turn that host into user info and make evil.example the
    // real one. The slash in between keeps it within the path.
    QTest::newRow("user info") << "@evil.example/x" << base + "/dl/@evil.example/x";
}

void tst_CloudDownloads::addressStaysOnHost()
{
    QFETCH(QString, path);
    QFETCH(QString, address);
    const QString made = CloudDownloads::downloadAddress(path);
    QCOMPARE(made, address);
    // Checks how the address is parsed as well as how it is spelled, since the parsed host and
    // port decide where the request goes.
    QCOMPARE(QUrl(made).host(), m_server.baseUrl().host());
    QCOMPARE(QUrl(made).port(), m_server.baseUrl().port());
    // A host given with a path of its own keeps it too.
    QCOMPARE(CloudDownloads::joinOnHost("http://h.example", "//x.example/a"),
             QString("http://h.example/x.example/a"));
}

void tst_CloudDownloads::ownEntry()
{
    m_server.setReply("/cloudspace/api/user/file/downloadUrl",
                      dataReply(QJsonObject { { "url", "/files/a.pdf" } }));
    // The typed name has no suffix, so ".pdf" is added and the file lands as mine.pdf.
    FileDialogAnswerer dialogs({ m_dir->filePath("mine") });
    call(R"(cloudDisk.downloadFilesWithCbk('[{"userFileId":"77","userFileName":"a.pdf","fileSource":1}]', 'k1'))");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 20000);
    // A success answer holds the key the page passed in, an empty value and 1.
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(),
             (QVariantList { "k1", QVariant(), 1 }));
    QCOMPARE(landed(1), QStringList { "mine.pdf" });
    QCOMPARE(m_server.requestsFor("/cloudspace/api/user/file/downloadUrl")
                     .first()
                     .json()
                     .value("userFileId")
                     .toString(),
             QString("77"));
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(QFileInfo(dialogs.shown().first().proposedFile).fileName(), QString("a.pdf"));
    // No download permission for a file address.
    QVERIFY(OrvNetworkAccessManager::whiteUrls().isEmpty());
}

// With fileSource 6 and referenceType 6 the address comes from the share endpoint. It is sent
// referenceId as fileId next to shareUid, both as strings although the page gave numbers.
void tst_CloudDownloads::sharedEntry()
{
    m_server.setReply("/cloudspace/api/user/share/downloadUrl",
                      dataReply(QJsonObject { { "url", "/files/a.pdf" } }));
    FileDialogAnswerer dialogs({ m_dir->filePath("shared.pdf") });
    call(R"(cloudDisk.downloadFilesWithCbk('[{"fileSource":6,"referenceType":6,"referenceId":5,"shareUid":9,"userFileName":"../../a.pdf"}]', 'k2'))");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 20000);
    QCOMPARE(landed(1), QStringList { "shared.pdf" });
    const QJsonObject sent
            = m_server.requestsFor("/cloudspace/api/user/share/downloadUrl").first().json();
    QCOMPARE(sent.value("fileId").toString(), QString("5"));
    QCOMPARE(sent.value("shareUid").toString(), QString("9"));
    // The page's name is proposed as a bare name in the save-as folder.
    QCOMPARE(QFileInfo(dialogs.shown().first().proposedFile).fileName(), QString("a.pdf"));
}

// The same fileSource 6 with referenceType 3 goes to the endpoint for own files instead. The file
// is downloaded as usual, but the key k3 gets no answer.
void tst_CloudDownloads::referredOwnEntryNeverAnswers()
{
    m_server.setReply("/cloudspace/api/user/file/downloadUrl",
                      dataReply(QJsonObject { { "url", "/files/a.pdf" } }));
    FileDialogAnswerer dialogs({ m_dir->filePath("ref.pdf") });
    call(R"(cloudDisk.downloadFilesWithCbk('[{"fileSource":6,"referenceType":3,"userFileId":8,"userFileName":"a.pdf"}]', 'k3'))");
    QCOMPARE(landed(1), QStringList { "ref.pdf" });
    // Looked at only after the file has landed, so the address request and the dialog are already
    // over by then.
    QCOMPARE(WebPageTest::answers(m_view.get()).size(), 0);
}

void tst_CloudDownloads::failedAddress()
{
    m_server.setReply("/cloudspace/api/user/file/downloadUrl",
                      LocalHttpServer::errorReply(5, "gone"));
    // No file dialog answer is prepared: the failure is reported in one message box, and neither
    // an answer nor a transfer follows.
    MessageBoxWatcher boxes;
    call(R"(cloudDisk.downloadFilesWithCbk('[{"userFileId":1,"userFileName":"a.pdf"}]', 'k4'))");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts().size(), 1, 20000);
    QCOMPARE(WebPageTest::answers(m_view.get()).size(), 0);
    QCOMPARE(m_finished->size(), 0);
}

void tst_CloudDownloads::entriesWithBadNumbers_data()
{
    QTest::addColumn<QString>("entries");
    // 1e30 is a valid JSON number but far beyond the 64-bit range, which ends below 1.9e19 even
    // without a sign.
    QTest::newRow("id past 64 bits") << R"([{"userFileId":1e30,"userFileName":"a.pdf"}])";
    QTest::newRow("id no number") << R"([{"userFileId":"7x","userFileName":"a.pdf"}])";
    QTest::newRow("negative id") << R"([{"userFileId":-1,"userFileName":"a.pdf"}])";
    QTest::newRow("source a fraction") << R"([{"userFileId":1,"fileSource":8.5}])";
    // Twenty nines in a string: the digits are well formed, but the value is about five times the
    // largest unsigned 64-bit number.
    QTest::newRow("school past 64 bits")
            << R"([{"userFileId":1,"fileSource":8,"sid":"99999999999999999999"}])";
    // One bad entry refuses the whole call, so id 1 is not asked for either.
    QTest::newRow("one of several") << R"([{"userFileId":1},{"userFileId":true}])";
}

// An entry with a number it cannot hold is a bad request: nothing is asked
// of the server and the page hears nothing.
void tst_CloudDownloads::entriesWithBadNumbers()
{
    QFETCH(QString, entries);
    m_server.setReply("/cloudspace/api/user/file/downloadUrl",
                      dataReply(QJsonObject { { "url", "/files/a.pdf" } }));
    // This is also a check: Qt Test fails the test if the announced message does not appear.
    QTest::ignoreMessage(QtInfoMsg, "download entry with a bad number: nothing downloaded");
    call(QString("cloudDisk.downloadFilesWithCbk(%1, 'bad')").arg(WebPageTest::jsString(entries)));
    // A good download after it shows that the bad one asked for nothing.
    FileDialogAnswerer dialogs({ m_dir->filePath("good") });
    call(R"(cloudDisk.downloadFilesWithCbk('[{"userFileId":"77","userFileName":"a.pdf"}]', 'good'))");
    QCOMPARE(landed(1), QStringList { "good.pdf" });
    // The request log is read next, so requests still under way have to end first.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
    QStringList asked;
    for (const RecordedRequest &request : m_server.requests()) {
        // Leaves out the transfer of the file itself, so what remains are the requests for
        // addresses, each listed with its id.
        if (request.path != "/files/a.pdf")
            asked << request.path + " " + request.json().value("userFileId").toString();
    }
    QCOMPARE(asked, QStringList { "/cloudspace/api/user/file/downloadUrl 77" });
    QCOMPARE(WebPageTest::answers(m_view.get()).size(), 1);
    // The bad call ran first, so an answer to it would have raised the count or stood here in
    // place of "good".
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList().value(0), QVariant("good"));
}

void tst_CloudDownloads::byUrl()
{
    FileDialogAnswerer dialogs({ m_dir->filePath("x.txt") });
    // The n parameter of the address gives the proposed name, Report.pdf. Its suffix is added to
    // what the user typed and does not replace the typed one, so x.txt becomes x.txt.pdf.
    QCOMPARE(call("cloudDisk.downloadFileByUrls('download/x.pdf?n=Report.pdf')").toBool(), true);
    QCOMPARE(QFileInfo(dialogs.shown().first().proposedFile).fileName(), QString("Report.pdf"));
    QCOMPARE(landed(1), QStringList { "x.txt.pdf" });
    // Unlike the entry downloads, this route adds the address to the permitted ones, in full and
    // with its query.
    QCOMPARE(OrvNetworkAccessManager::whiteUrls(),
             (QSet<QString> { m_server.baseUrl().toString() + "/download/x.pdf?n=Report.pdf" }));
}

void tst_CloudDownloads::byUrlCancelled()
{
    FileDialogAnswerer dialogs({ QString() });
    // Without a chosen file the call resolves to false, and the address is not added to the
    // permitted ones.
    QCOMPARE(call("cloudDisk.downloadFileByUrls('cloud/x.pdf')").toBool(), false);
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY(OrvNetworkAccessManager::whiteUrls().isEmpty());
    // An empty path asks nothing at all.
    QCOMPARE(call("cloudDisk.downloadFileByUrls('')").toBool(), false);
    QCOMPARE(dialogs.shown().size(), 1);
}

// Every folder flow: names from the page or the server land as bare names
// inside the chosen folder.
void tst_CloudDownloads::folderFlowNames_data()
{
    QTest::addColumn<QString>("flow");
    // "page paths" hands the bridge a ready list of paths, while the other flows send ids and get
    // the list from the server.
    for (const char *flow : { "page paths", "batch with key", "batch", "organisation" })
        QTest::newRow(flow) << QString(flow);
}

void tst_CloudDownloads::folderFlowNames()
{
    QFETCH(QString, flow);
    // Each name is cut to its last part, with both kinds of slash as separators: "../x" gives x,
    // "C:\\w" gives w and "a/b" gives b. CON is a reserved device name on Windows and gets an
    // underscore in front.
    const QStringList hostile { "../x", "..\\y", "/z", "C:\\w", "CON", "a/b" };
    const QJsonArray list = items(hostile);
    // Both endpoints get the same list, so one setup serves every flow; the page paths flow asks
    // neither.
    m_server.setReply("/api/user/batch/download", dataReply(list));
    m_server.setReply("/cloudspace/api/organization/download", dataReply(list));
    FileDialogAnswerer dialogs({ m_dir->path() });
    // Two entries are needed to reach the batch request, since a single own entry asks for a file
    // name instead of a folder. The placeholder occurs twice and one arg call fills both: 1
    // selects the batch flow, 8 the organisation flow.
    const QString two
            = R"('[{"userFileId":1,"fileSource":%1,"sid":3},{"userFileId":2,"fileSource":%1,"sid":3}]')";
    if (flow == "page paths")
        call(QString("cloudDisk.batchDownloadFileByUrls(%1)")
                     .arg(WebPageTest::jsString(QJsonDocument(list).toJson())));
    else if (flow == "batch with key")
        call(QString("cloudDisk.downloadFilesWithCbk(%1, 'b')").arg(two.arg(1)));
    else if (flow == "batch")
        call(QString("cloudDisk.downloadFiles(%1)").arg(two.arg(1)));
    else
        call(QString("cloudDisk.downloadFiles(%1)").arg(two.arg(8)));
    QCOMPARE(landed(6), (QStringList { "_CON", "b", "w", "x", "y", "z" }));
    // Shows that "a/b" did not create a folder named a.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    if (flow == "organisation") {
        const QUrlQuery form
                = m_server.requestsFor("/cloudspace/api/organization/download").first().form();
        // The comma between the ids may be percent-encoded in the form, so the value is decoded
        // fully before it is compared.
        QCOMPARE(form.queryItemValue("fileIds", QUrl::FullyDecoded), QString("1,2"));
        QCOMPARE(form.queryItemValue("sid"), QString("3"));
        QCOMPARE(form.queryItemValue("UID"), QString("42"));
    }
}

void tst_CloudDownloads::batchClashes_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("result");
    for (const char *flow : { "page paths", "batch", "organisation" }) {
        QTest::addRow("%s: existing file", flow)
                << QString(flow) << QStringList { "a.pdf" } << QStringList { "a.pdf" }
                << QStringList { "a(1).pdf", "a.pdf" };
        // The number goes up until a name is free: a.pdf and a(1).pdf are taken, so the download
        // becomes a(2).pdf.
        QTest::addRow("%s: existing (1) too", flow)
                << QString(flow) << QStringList { "a.pdf", "a(1).pdf" } << QStringList { "a.pdf" }
                << QStringList { "a(1).pdf", "a(2).pdf", "a.pdf" };
        // A.pdf counts as a clash with a.pdf although the case differs, so three items need three
        // names that differ by more than case.
        QTest::addRow("%s: same names in one batch", flow)
                << QString(flow) << QStringList {} << QStringList { "a.pdf", "a.pdf", "A.pdf" }
                << QStringList { "a(1).pdf", "a(2).pdf", "a.pdf" };
        QTest::addRow("%s: no suffix", flow)
                << QString(flow) << QStringList { "README" } << QStringList { "README" }
                << QStringList { "README", "README(1)." };
    }
}

// Two items never share a target, and no existing file is written over;
// the files that were there keep their content.
void tst_CloudDownloads::batchClashes()
{
    QFETCH(QString, flow);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, names);
    QFETCH(QStringList, result);
    for (const QString &name : existing) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const QJsonArray list = items(names);
    m_server.setReply("/api/user/batch/download", dataReply(list));
    m_server.setReply("/cloudspace/api/organization/download", dataReply(list));
    FileDialogAnswerer dialogs({ m_dir->path() });
    const QString two = R"('[{"userFileId":1,"fileSource":%1},{"userFileId":2,"fileSource":%1}]')";
    if (flow == "page paths")
        call(QString("cloudDisk.batchDownloadFileByUrls(%1)")
                     .arg(WebPageTest::jsString(QJsonDocument(list).toJson())));
    else
        call(QString("cloudDisk.downloadFiles(%1)").arg(two.arg(flow == "batch" ? 1 : 8)));
    const QStringList files = landed(names.size());
    // Names differing only in case are one file on the client's disks.
    QStringList lower;
    // On a disk that tells case apart, a.pdf and A.pdf could both be there. Lowering the names and
    // removing duplicates would then shorten the list and fail the size check.
    for (const QString &f : files)
        lower << f.toLower();
    lower.removeDuplicates();
    QCOMPARE(lower.size(), files.size());
    // The count takes old and new files together: in the "existing (1) too" rows, two old files
    // and one download make three.
    QCOMPARE(files.size(), result.size());
    for (const QString &name : existing) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }
}

void tst_CloudDownloads::emptyPathSkipped()
{
    QJsonArray list = items({ "a.pdf" });
    // An item without a path is skipped with a log message and does not spoil the batch: the other
    // item downloads and the page still gets its answer.
    list.append(QJsonObject { { "path", "" }, { "fileName", "empty.pdf" } });
    m_server.setReply("/api/user/batch/download", dataReply(list));
    FileDialogAnswerer dialogs({ m_dir->path() });
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("download without a path skipped"));
    call(R"(cloudDisk.downloadFilesWithCbk('[{"userFileId":1},{"userFileId":2}]', 'b'))");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 20000);
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList().first().toString(), QString("b"));
    QCOMPARE(landed(1), QStringList { "a.pdf" });
    // landed is content with one signal or more, so the exact count is checked separately to show
    // that the skipped item started no transfer.
    QCOMPARE(m_finished->size(), 1);
    QCOMPARE(
            m_server.requestsFor("/api/user/batch/download").first().json().value("ids").toString(),
            QString("1,2"));
}

void tst_CloudDownloads::organisationWithoutKey()
{
    m_server.setReply("/cloudspace/api/organization/download", dataReply(items({ "o.pdf" })));
    FileDialogAnswerer dialogs({ m_dir->path() });
    // The literal is 2^53 + 1, which a JavaScript number cannot hold, so the page passes
    // 9007199254740992. Only the answer and the file are checked here, not the id.
    call("cloudDisk.requestOrganizationFilesDownload(9007199254740993, '5')");
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 20000);
    // This call takes no key, so the answer carries an empty one in its place.
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(),
             (QVariantList { "", QVariant(), 1 }));
    QCOMPARE(landed(1), QStringList { "o.pdf" });
}

void tst_CloudDownloads::parentGoneWhileAsking_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("file") << false;
    QTest::newRow("folder") << true;
}

// The window that asked goes while its dialog is open: the dialog goes
// with it, and the answer is no choice.
void tst_CloudDownloads::parentGoneWhileAsking()
{
    QFETCH(bool, folder);
    auto *window = new QWidget;
    window->show();
    const QPointer<QWidget> guard(window);
    bool asked = false;
    // The calls below block in the dialog's own event loop, and this timer fires inside that loop.
    // It first notes that a file dialog is really open, then deletes the window under it.
    QTimer::singleShot(0, this, [&] {
        asked = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr;
        delete guard.data();
    });
    // downloadToFolder reports false when no folder was chosen; saveFileDialog reports the same
    // case as an empty path.
    if (folder)
        QVERIFY(!CloudDownloads::downloadToFolder(
                { { QStringLiteral("download/a.pdf"), QStringLiteral("a.pdf") } }, window));
    else
        QVERIFY(CloudDownloads::saveFileDialog(QStringLiteral("a.pdf"), window).isEmpty());
    QVERIFY(asked);
    QVERIFY(!guard);
    // A dialog left behind would stay modal and block the tests that follow.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_CloudDownloads::suffixAddedNeverReplacesAFile_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    for (const char *entry : { "file address", "by address" }) {
        QTest::addRow("%s: b over b.pdf", entry) << QString(entry) << QStringList { "b.pdf" } << "b"
                                                 << "b(1).pdf";
        // The number goes in front of the added suffix and after everything the user typed: b.txt
        // would become b.txt.pdf, which is taken, so b.txt(1).pdf is used.
        QTest::addRow("%s: b.txt over b.txt.pdf", entry)
                << QString(entry) << QStringList { "b.txt.pdf" } << "b.txt"
                << "b.txt(1).pdf";
        QTest::addRow("%s: b over b.pdf and b(1).pdf", entry)
                << QString(entry) << QStringList { "b.pdf", "b(1).pdf" } << "b"
                << "b(2).pdf";
    }
}

// The dialog asks before it replaces the file the user typed, not the one
// the suffix added names: that one is never written over.
void tst_CloudDownloads::suffixAddedNeverReplacesAFile()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    for (const QString &name : existing) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Only the "file address" rows ask for this; the others hand the address over directly.
    m_server.setReply("/cloudspace/api/user/file/downloadUrl",
                      dataReply(QJsonObject { { "url", "/files/a.pdf" } }));
    FileDialogAnswerer dialogs({ m_dir->filePath(typed) });
    if (entry == "file address") {
        call(R"(cloudDisk.downloadFilesWithCbk('[{"userFileId":1,"userFileName":"a.pdf"}]', 'k'))");
        QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 20000);
    } else {
        QCOMPARE(call("cloudDisk.downloadFileByUrls('download/x.pdf')").toBool(), true);
    }
    // The files that were there before are listed too, so the new one is looked for among them.
    QVERIFY(landed(1).contains(saved));
    const QString written = m_finished->first().at(1).toString();
    QCOMPARE(written, m_dir->filePath(saved));
    for (const QString &name : existing) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }
}

void tst_CloudDownloads::topFolderOfADisk_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");

    QTest::newRow("a name") << "/"
                            << "a.pdf"
                            << "/a.pdf";
    QTest::newRow("a name that leaves") << "/"
                                        << "../../x"
                                        << "/x";
    // Once the parent steps are removed no name remains, so the fixed name "download" is used.
    QTest::newRow("nothing left") << "/"
                                  << ".."
                                  << "/download";
    QTest::newRow("a drive") << "D:/"
                             << "a.pdf"
                             << "D:/a.pdf";
    QTest::newRow("a folder") << "/home/u/"
                              << "a.pdf"
                              << "/home/u/a.pdf";
    // The folder is normalised as well: "/home/u/../v" is reduced to "/home/v" before the name is
    // appended.
    QTest::newRow("a folder with dots") << "/home/u/../v"
                                        << "a.pdf"
                                        << "/home/v/a.pdf";
}

// A folder at the top of a disk ends in its separator already.
void tst_CloudDownloads::topFolderOfADisk()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, target);
    QCOMPARE(CloudDownloads::targetInFolder(folder, name), target);
}

void tst_CloudDownloads::refusedItemIsNoSuccess_data()
{
    QTest::addColumn<QString>("flow");
    QTest::newRow("batch") << "batch";
    QTest::newRow("file address") << "file address";
}

// Until the client knows its web base address, a full address from the
// server lies on none of its hosts: it is refused, and the page, which
// waits for its answer to say the downloads went, hears no success.
void tst_CloudDownloads::refusedItemIsNoSuccess()
{
    QFETCH(QString, flow);
    // The address points at the same server and would be fetched if the web base were set, so the
    // refusal comes from the missing base alone.
    const QString full = m_server.baseUrl().toString() + "/files/doc";
    m_server.setReply(
            "/api/user/batch/download",
            dataReply(QJsonArray { QJsonObject { { "path", full }, { "fileName", "a.pdf" } } }));
    m_server.setReply("/cloudspace/api/user/file/downloadUrl",
                      dataReply(QJsonObject { { "url", full } }));
    const QString webBase = OrvEngine::CoreEngine::instance()->getWebBaseUrl();
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(QString());
    const QString chosen = flow == "batch" ? m_dir->path() : m_dir->filePath("a.pdf");
    FileDialogAnswerer dialogs({ chosen });
    if (flow == "batch")
        call(R"(cloudDisk.downloadFilesWithCbk('[{"userFileId":1},{"userFileId":2}]', 'b'))");
    else
        call(R"(cloudDisk.downloadFilesWithCbk('[{"userFileId":1,"userFileName":"a.pdf"}]', 'b'))");
    // The dialog's choice (its folder) is stored once it closed, before the
    // answer.
    QTRY_COMPARE_WITH_TIMEOUT(OrvSettings::instance()->getSaveAsFilesPath(), m_dir->path(), 20000);
    // Put back before the checks that follow, because a failed comparison leaves the function at
    // once and the engine is shared with later tests.
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(webBase);
    // Scripts run in order: the answer would have run before this one.
    WebPageTest::evaluate(m_view.get(), "1");
    QCOMPARE(WebPageTest::answers(m_view.get()).size(), 0);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(m_finished->size(), 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void tst_CloudDownloads::bridgeGoneWhileADialogRuns_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("chosen");
    // The flows named "entry" ask for a file name and get mine.pdf. An empty choice marks the
    // flows that ask for a folder, where the server's or the page's name b.pdf is kept.
    for (const char *flow : { "own entry", "exam entry", "batch", "organisation", "page paths" })
        QTest::newRow(flow) << QString(flow)
                            << QString(QByteArray(flow).contains("entry") ? "mine.pdf" : "");
}

// The dialogs run loops of their own, in which the page and its bridge
// may go; what the user chose still downloads, and nobody answers.
void tst_CloudDownloads::bridgeGoneWhileADialogRuns()
{
    QFETCH(QString, flow);
    QFETCH(QString, chosen);
    m_server.setReply("/cloudspace/api/user/file/downloadUrl",
                      dataReply(QJsonObject { { "url", "download/x.pdf" } }));
    m_server.setReply("/api/user/batch/download", dataReply(items({ "b.pdf" })));
    m_server.setReply("/cloudspace/api/organization/download", dataReply(items({ "b.pdf" })));
    // A separate bridge, used from C++ rather than from script, so that deleting it leaves the
    // page's cloudDisk in place for other tests.
    auto *bridge = new CloudDiskBridge(m_view.get(), WebSubWindowBridge::FromNone, nullptr);
    QPointer<CloudDiskBridge> watch(bridge);
    FileDialogAnswerer dialogs({ chosen.isEmpty() ? m_dir->path() : m_dir->filePath(chosen) });
    // Deletes the bridge from within the dialog's loop, while its own method may still be on the
    // call stack. After this the raw pointer must not be used, hence the QPointer.
    dialogs.setWhileOpen([bridge] { delete bridge; });
    if (flow == "own entry")
        bridge->downloadFilesWithCbk(R"([{"userFileId":1,"userFileName":"a.pdf"}])", "gone");
    else if (flow == "exam entry")
        bridge->downloadFilesWithCbk(R"([{"userFileId":1,"fileType":1}])", "gone");
    else if (flow == "batch")
        bridge->downloadFilesWithCbk(R"([{"userFileId":1},{"userFileId":2}])", "gone");
    else if (flow == "organisation")
        bridge->downloadFilesWithCbk(R"([{"userFileId":1,"fileSource":8,"sid":3}])", "gone");
    else
        bridge->batchDownloadFileByUrls(QJsonDocument(items({ "b.pdf" })).toJson());
    // Flows that first ask the server open their dialog only after the call has returned, so the
    // deletion is waited for. If no dialog opened, the bridge would live on and this would fail.
    QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 20000);
    QCOMPARE(landed(1), QStringList { chosen.isEmpty() ? "b.pdf" : chosen });
    WebPageTest::evaluate(m_view.get(), "1");
    QVERIFY(WebPageTest::answers(m_view.get()).isEmpty());
}

ORV_TEST_MAIN(tst_CloudDownloads)
#include "tst_clouddownloads.moc"
