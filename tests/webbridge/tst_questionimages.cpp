/*
 * Drives the exam bridge's question image requests from a loaded page and checks what comes back
 * to that page. One view, two bridges and one loopback server are set up once and shared by the
 * cases; init() clears the records between them and cleanup() ends whatever capture, spinner,
 * panel or dialog a case left. A case calls ask(), plays the user or the phone, then waits until
 * answers() shows what the page recorded. Since uploads are numbered from 1 in each case, an
 * expected address such as /img/5.jpg tells which request produced it. Expected failures are
 * arranged by request number before the request is made.
 */
#include "capturetestsupport.h"
#include "filedialoganswerer.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "phonepanel.h"
#include "phoneuploadserver.h"
#include "requester.h"
#include "webpagetest.h"

#include "webbridge/exambasebridge.h"

#include "capture/prscrnhelper.h"
#include "capture/screenshotwidget.h"
#include "cloudpicker/cloudfileselectbasewidget.h"
#include "exam/uploadimagebyqrcodewidget.h"
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"

#include "commanduploadphoto.h"
#include "commonpods.h"
#include "coreengine.h"
#include "model.h"
#include "orvcustomnormaldialog.h"
#include "orvsettings.h"
#include "orvtitlebar.h"
#include "orvtrack.h"
#include "orvwebview.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrlQuery>

#include <memory>

// The exam bridge with what the tests look into.
class QuestionBridge : public ExamBaseBridge
{
    Q_OBJECT
public:
    using ExamBaseBridge::adjustExamImage;
    using ExamBaseBridge::ExamBaseBridge;
    using ExamBaseBridge::isImageMatch;
    using ExamBaseBridge::uploadImageByLocal;
    // Tests keep the result in a QPointer when they wait for a panel to go, because the bridge may
    // put another panel in its place or have none.
    UploadImageByQRCodeWidget *panel() const { return m_qrCodeWidget; }
    WaitingSpinnerWidget *spinner() const { return m_loadingWidget; }
};

// Question images asked for by a real page ("exam" of the messaging window,
// "roomExam" of a classroom), uploaded to the loopback server's object
// storage, which names each stored image after its request number and can
// be told which requests fail.
class tst_QuestionImages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void requestsThatDoNothing_data();
    void requestsThatDoNothing();
    void sizeRule_data();
    void sizeRule();
    void localBatches();
    void localLimits_data();
    void localLimits();
    void cloudPick();
    void cloudPickFailures();
    void phonePhotos();
    void phonePanelChoices();
    void closedPhonePanelHandsNothingOn();
    void bridgeGoneWhileChoosingLocalFiles();
    void screenshot_data();
    void screenshot();
    void screenshotWhileCapturing();
    void screenshotInClassroom();

private:
    // Returns once the page's script has been run, not when the images are in, so callers wait on
    // answers(), a box or a widget afterwards.
    void ask(const QString &bridge, const QJsonObject &request, const QString &key);
    // The answers the page got so far, as [key, parsed data].
    QList<QPair<QString, QJsonArray>> answers();
    // Gives the path of a one-colour picture in m_dir, or an empty string when it could not be
    // saved.
    QString picture(const QString &name, const QSize &size, const char *format = "PNG");
    // The capture overlay, ready to be dragged on, or nullptr when none opened in time or it did
    // not take the desktop picture.
    ScreenShot::ScreenshotWidget *overlayWithDesktop();

    // Holds the test pictures as well as the data and temporary directories that initTestCase()
    // points the environment to.
    QTemporaryDir m_dir;
    std::unique_ptr<PhoneUploadServer> m_phone;
    std::unique_ptr<OrvWebView> m_view;
    // Both bridges are made once and used by all cases, so a spinner or panel left on one would be
    // seen by the next case if cleanup() did not end it.
    QuestionBridge *m_exam = nullptr;
    QuestionBridge *m_room = nullptr;
    std::unique_ptr<CaptureTest::GrabRecorder> m_grabs;
    // Object-storage requests (from 1) that fail, and the sizes of the
    // pictures stored so far.
    QSet<int> m_failing;
    // Request numbers whose reply also says isCosPath. Such an image reaches the page with "from"
    // 3 where a plain upload has 0.
    QSet<int> m_cosPaths;
    // Counts failed requests too, so the names of stored images skip the numbers that failed.
    int m_uploads = 0;
    QList<QSize> m_stored;
};

namespace {

// The reply body is compact JSON; everything else about the reply keeps CannedReply's defaults.
CannedReply jsonReply(const QJsonObject &json)
{
    CannedReply reply;
    reply.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return reply;
}

// The answer expected by the page. In these cases "from" is 0 for an image uploaded by this side,
// 3 for one with an object-storage path, 1 for a cloud file and 2 for a photo the phone had
// already uploaded. Arrays compare in order, so the order of the entries is checked as well.
QJsonArray results(std::initializer_list<std::pair<int, QString>> list)
{
    QJsonArray array;
    for (const auto &entry : list)
        array.append(QJsonObject { { "from", entry.first }, { "imageUrl", entry.second } });
    return array;
}

// The modes the cases use: 0 and 5 open the phone panel, 1 the local file dialog, 2 the cloud
// picker, 3 a screenshot, 4 a screenshot with the window out of the way. A null role leaves the
// key out of the request altogether.
QJsonObject request(int mode, const QString &role = QString())
{
    QJsonObject object { { "uploadMode", mode }, { "supportImage", 1 } };
    if (!role.isNull())
        object.insert("role", role);
    return object;
}

// Quoted file paths as a file dialog takes several files.
QString several(const QStringList &paths)
{
    // Two files become "/dir/a.png" "/dir/b.jpg", each in its own quotes with a space between;
    // without the quotes the dialog would take the whole text as one name.
    QStringList quoted;
    for (const QString &path : paths)
        quoted << '"' + path + '"';
    return quoted.join(' ');
}

// Filters the shared tracker's recent events by name. Because init() clears that log, the counts
// are those of the current case.
QList<QVariantMap> uploadEvents()
{
    QList<QVariantMap> events;
    for (const OrvTrackEvent &event : OrvTrack::instance()->recentEvents()) {
        if (event.name == "ExerciseFileUploadType")
            events << event.fields;
    }
    return events;
}

} // namespace

void tst_QuestionImages::initTestCase()
{
    // The environment has to be set before the engine and the view are first used here: on Unix,
    // QStandardPaths reads XDG_DATA_HOME and QDir::tempPath() reads TMPDIR, and files written
    // under either then land in m_dir.
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    m_grabs = std::make_unique<CaptureTest::GrabRecorder>();
    m_phone = std::make_unique<PhoneUploadServer>();
    LocalHttpServer &server = m_phone->server();
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(server.baseUrl().toString());
    // Stands for the object storage. The number is taken on arrival, before the failure check, so
    // with m_failing = { 4 } requests 3, 4 and 5 give /img/3.jpg, error 77 and /img/5.jpg.
    server.setHandler("/cos/upload", [this](const RecordedRequest &request) {
        const int number = ++m_uploads;
        // The body is the encoded picture itself, so decoding it gives the size that was really
        // sent. This runs before the failure check, so a refused picture leaves its size here too.
        m_stored << QImage::fromData(request.body).size();
        if (m_failing.contains(number))
            return jsonReply(LocalHttpServer::errorReply(77, "full"));
        QJsonObject data { { "imageUrl", QString("/img/%1.jpg").arg(number) } };
        if (m_cosPaths.contains(number))
            data.insert("isCosPath", true);
        return jsonReply(LocalHttpServer::okReply(data));
    });
    // The cloud picker loads this address. Serving the recorder page there lets the tests call
    // cloudDisk from inside the picker's own view.
    WebPageTest::serve(server, "/client/cloud/file/im", WebPageTest::recorderPage());

    m_view = std::make_unique<OrvWebView>();
    m_view->resize(800, 600);
    // Two bridges on one view differ only in where they say they belong; that choice decides
    // whether a hidden screenshot sends the hide signal or minimizes the classroom window, and
    // what is_from_classroom reports.
    m_exam = new QuestionBridge(m_view.get(), m_view.get(), WebSubWindowBridge::FromIm);
    m_room = new QuestionBridge(m_view.get(), m_view.get(), WebSubWindowBridge::FromClassroom);
    m_view->registerObject(m_exam, "exam");
    m_view->registerObject(m_room, "roomExam");
    m_view->show();
    // The objects are registered before the page is loaded, and scripts may name them only after
    // waitBridges() has succeeded.
    QVERIFY(WebPageTest::load(
            m_view.get(), WebPageTest::serve(server, "/client/exam", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

void tst_QuestionImages::cleanupTestCase()
{
    // The view goes first, while the server its page came from still exists. The bridges must not
    // be used after this point.
    m_view.reset();
    m_phone.reset();
}

void tst_QuestionImages::init()
{
    // The page is not loaded again between cases, so its own list of answers has to be emptied
    // along with the records on this side. With m_uploads back at 0, the next upload is number 1.
    m_failing.clear();
    m_cosPaths.clear();
    m_stored.clear();
    m_uploads = 0;
    m_phone->server().clearRequests();
    OrvTrack::instance()->clearRecentEvents();
    WebPageTest::evaluate(m_view.get(), "window.answers = [];");
}

void tst_QuestionImages::cleanup()
{
    // A capture still running would make the next screenshot case find the helper busy, so it is
    // cancelled before its overlays are closed.
    PrScrnHelper::instance().cancelCapture();
    CaptureTest::closeOverlays();
    for (QuestionBridge *bridge : { m_exam, m_room }) {
        if (bridge->spinner()->isSpinning())
            bridge->spinner()->stop();
        // Deleting a null panel does nothing, so a bridge without one needs no check.
        delete bridge->panel();
    }
    // topLevelWidgets() returns a list of its own, so closing dialogs does not disturb the loop.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<OrvCustomNormalDialog *>(top))
            top->close();
    }
    // A closed dialog can stay among the view's children for a while. The next case looks for its
    // picker with findChild() and would otherwise pick up this one.
    QTRY_VERIFY(!m_view->findChild<OrvCustomNormalDialog *>());
    // A panel's page requests still on their way would reach the server's
    // log after the next case cleared it, and count as that case's own.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
}

void tst_QuestionImages::ask(const QString &bridge, const QJsonObject &request, const QString &key)
{
    // The request travels as text, so it is turned into JSON and then into a script string
    // literal. The three-argument form of arg() fills all places in one pass, so a "%1" inside the
    // JSON or the key is not taken for a place to fill.
    WebPageTest::evaluate(m_view.get(),
                          QString("%1.questionImageUpload(%2, %3)")
                                  .arg(bridge,
                                       WebPageTest::jsString(QJsonDocument(request).toJson(
                                               QJsonDocument::Compact)),
                                       WebPageTest::jsString(key)));
}

QList<QPair<QString, QJsonArray>> tst_QuestionImages::answers()
{
    // Each recorded answer is a list with the key first and the JSON text second. A missing field
    // gives an empty key, and text that is no JSON array gives an empty array, so a malformed
    // answer fails the comparison instead of stopping the test.
    QList<QPair<QString, QJsonArray>> list;
    for (const QVariant &answer : WebPageTest::answers(m_view.get())) {
        const QVariantList fields = answer.toList();
        list.append({ fields.value(0).toString(),
                      QJsonDocument::fromJson(fields.value(1).toString().toUtf8()).array() });
    }
    return list;
}

QString tst_QuestionImages::picture(const QString &name, const QSize &size, const char *format)
{
    // One flat colour keeps even a 4000x3000 PNG far below the 25 MiB limit. The format is given
    // separately from the name, so a file called .png can hold a BMP.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(name);
    return image.save(path, format) ? path : QString();
}

ScreenShot::ScreenshotWidget *tst_QuestionImages::overlayWithDesktop()
{
    ScreenShot::ScreenshotWidget *overlay = nullptr;
    // The assignment inside the condition keeps the overlay found by the last poll; it is still
    // nullptr if five seconds pass without one.
    if (!QTest::qWaitFor([&] { return (overlay = CaptureTest::openOverlay()) != nullptr; }, 5000))
        return nullptr;
    // The picture has the overlay's own size, so positions in a later drag match pixels of the
    // captured image one to one.
    QPixmap desktop(overlay->size());
    desktop.fill(Qt::darkCyan);
    return CaptureTest::giveDesktop(overlay, *m_grabs, desktop) ? overlay : nullptr;
}

void tst_QuestionImages::requestsThatDoNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("not json") << "uploadMode=1";
    QTest::newRow("mode 6") << R"({"uploadMode":6})";
    QTest::newRow("mode -1") << R"({"uploadMode":-1})";
}

void tst_QuestionImages::requestsThatDoNothing()
{
    QFETCH(QString, text);
    FileDialogAnswerer dialogs;
    // Opening a phone panel sends this signal, as phonePhotos() shows, so a count of zero below
    // means that not even the start of one was made.
    QSignalSpy closeOthers(ImSignalObject::instance(),
                           &ImSignalObject::signalCloseOtherQrCodeWidget);
    WebPageTest::evaluate(
            m_view.get(),
            QString("exam.questionImageUpload(%1, 'k')").arg(WebPageTest::jsString(text)));
    // The page's call has returned once a later call has.
    WebPageTest::evaluate(m_view.get(), "exam.refreshExamList('sync')");
    // Exactly one answer, and that one from the second call, proves the first call gave none; the
    // checks after it would mean little if they ran earlier.
    QTRY_COMPARE(answers().size(), 1);
    QCOMPARE(answers().first().first, QString("sync"));
    QVERIFY(dialogs.shown().isEmpty());
    QVERIFY(!m_exam->panel());
    QCOMPARE(closeOthers.size(), 0);
    QVERIFY(!PrScrnHelper::instance().isCapturing());
}

void tst_QuestionImages::sizeRule_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("uploaded");
    // Ordinary shapes are scaled until the longer side is 1920: 4000x3000 times 0.48 gives
    // 1920x1440. Tall strips are held by the shorter side instead: 2500x8000 times 0.768 gives
    // 1920x6144, and 1000x4000 stays because 1000 is within the limit. Among these rows a ratio of
    // 2 still counts as ordinary and 3.2 as a strip.
    QTest::newRow("landscape photo") << QSize(4000, 3000) << QSize(1920, 1440);
    QTest::newRow("portrait photo") << QSize(3000, 4000) << QSize(1440, 1920);
    QTest::newRow("full HD unchanged") << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("tall strip: shorter side limited") << QSize(2500, 8000) << QSize(1920, 6144);
    QTest::newRow("one side over, tall strip kept") << QSize(1000, 4000) << QSize(1000, 4000);
    QTest::newRow("one side over, ordinary shape") << QSize(2000, 1000) << QSize(1920, 960);
    QTest::newRow("small") << QSize(30, 20) << QSize(30, 20);
}

void tst_QuestionImages::sizeRule()
{
    QFETCH(QSize, source);
    QFETCH(QSize, uploaded);
    // JPEG decodes straight at the smaller size; PNG is read whole first.
    for (const char *format : { "JPEG", "PNG" }) {
        const QString path = picture(QString("rule.%1").arg(format), source, format);
        QVERIFY(!path.isEmpty());
        // A new reader for each file, since reading an image moves the reader on.
        QImageReader reader(path);
        QCOMPARE(QuestionBridge::adjustExamImage(reader, QString()).size(), uploaded);
    }
    // A file that is no picture has to give a null image, not one of some default size.
    QFile notImage(m_dir.filePath("broken.png"));
    QVERIFY(notImage.open(QIODevice::WriteOnly));
    notImage.write("not a picture");
    notImage.close();
    QImageReader reader(notImage.fileName());
    QVERIFY(QuestionBridge::adjustExamImage(reader, QString()).isNull());
}

// One file after the other, each at its upload size; a failure stops the
// batch with the spinner up until the user closes it. Results are kept for
// a retry under the same key and dropped for a request under another.
void tst_QuestionImages::localBatches()
{
    // The numbering runs through the whole case: q1 takes requests 1 and 2, q2 takes 3 and 4 and
    // its retry 5, q3 takes 6 and 7, q4 takes 8. The expected image names depend on this order.
    MessageBoxWatcher boxes;
    FileDialogAnswerer dialogs;
    const QString a = picture("a.png", QSize(4000, 3000));
    const QString b = picture("b.jpg", QSize(300, 200), "JPEG");
    const QString c = picture("c.png", QSize(100, 100));
    const QString d = picture("d.bmp", QSize(50, 60), "BMP");

    // The first two succeed, the second with an object-storage path.
    m_cosPaths = { 2 };
    dialogs.setAnswers({ several({ a, b }) });
    ask("exam", request(1, "teacher"), "q1");
    QTRY_COMPARE(answers().size(), 1);
    QCOMPARE(answers().at(0).first, QString("q1"));
    QCOMPARE(answers().at(0).second, results({ { 0, "/img/1.jpg" }, { 3, "/img/2.jpg" } }));
    QCOMPARE(m_stored, (QList<QSize> { QSize(1920, 1440), QSize(300, 200) }));
    // Never more than one upload at a time, which is what keeps the results in the order the files
    // were chosen.
    QCOMPARE(m_phone->server().peakInFlight("/cos/upload"), 1);
    QCOMPARE(dialogs.shown().first().caption, textById("ID_SelectImages"));
    QCOMPARE(dialogs.shown().first().nameFilters,
             QStringList { textById("ID_ImageFiles") + "(*.png *.jpg *.jpeg *.bmp)" });
    // The folder of the chosen files is remembered in the settings.
    QCOMPARE(OrvSettings::instance()->getUploadFilesPath(), m_dir.path());
    QVERIFY(!m_exam->spinner()->isSpinning());
    QVERIFY(boxes.texts().isEmpty());
    const QList<QVariantMap> events = uploadEvents();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.first().value("result").toString(), QString("上传成功"));
    QCOMPARE(events.first().value("business_scenario").toString(), QString("测验_添加试题"));
    QCOMPARE(events.first().value("operation_type").toString(), QString("本地上传"));
    QCOMPARE(events.first().value("file_type").toString(), QString("图片"));
    QCOMPARE(events.first().value("is_from_classroom").toBool(), false);

    // The second of three fails: no answer, the box, the spinner stays and
    // shows how much of the batch went out.
    m_failing = { 4 };
    dialogs.setAnswers({ several({ a, b, c }) });
    // The role is compared with its case: "Teacher" is not "teacher", so the event below reports
    // the scenario of a student's answer.
    ask("exam", request(1, "Teacher"), "q2");
    QTRY_COMPARE(boxes.texts().size(), 1);
    QCOMPARE(boxes.texts().first(), WebProxyError::convertUploadExamFileError(0, 77));
    QCOMPARE(m_uploads, 4);
    QCOMPARE(answers().size(), 1);
    QVERIFY(m_exam->spinner()->isSpinning());
    QVERIFY(m_exam->spinner()->text().startsWith(textById("ID_Uploading")));
    // The text is the label, a number and one closing character. Cutting both ends off leaves the
    // number, and anything that is no number becomes 0, which the next check refuses.
    const int percent
            = m_exam->spinner()->text().mid(textById("ID_Uploading").size()).chopped(1).toInt();
    QVERIFY2(percent > 0 && percent <= 100, qPrintable(m_exam->spinner()->text()));
    QCOMPARE(uploadEvents().last().value("result").toString(), QString("上传失败"));
    QCOMPARE(uploadEvents().last().value("business_scenario").toString(), QString("测验_学生作答"));
    // The user's way out of a failed batch. The click adds a second box, saying the operation was
    // cancelled, so the next failure's box is the third.
    auto *close = m_exam->spinner()->findChild<QToolButton *>("closeBtn");
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(boxes.texts().last(), textById("ID_timeoutoccurred_OperationCanceled"));
    QVERIFY(!m_exam->spinner()->isSpinning());

    // Retried under the same key: the result before the failure comes first.
    dialogs.setAnswers({ d });
    ask("exam", request(1), "q2");
    QTRY_COMPARE(answers().size(), 2);
    QCOMPARE(answers().at(1).first, QString("q2"));
    QCOMPARE(answers().at(1).second, results({ { 0, "/img/3.jpg" }, { 0, "/img/5.jpg" } }));

    // A failure left results behind; another key does not get them.
    m_failing = { 7 };
    dialogs.setAnswers({ several({ c, b }), c });
    ask("exam", request(1), "q3");
    QTRY_COMPARE(boxes.texts().size(), 3);
    // The spinner stays up after a failure, so it is stopped here before the next batch starts.
    m_exam->spinner()->stop();
    ask("exam", request(1), "q4");
    QTRY_COMPARE(answers().size(), 3);
    QCOMPARE(answers().at(2).first, QString("q4"));
    QCOMPARE(answers().at(2).second, results({ { 0, "/img/8.jpg" } }));
    QCOMPARE(m_uploads, 8);

    // A cancelled dialog starts nothing.
    dialogs.setAnswers({});
    ask("exam", request(1), "q5");
    // The sixth dialog of the case: one each for q1, q3, q4 and q5, and two for q2. Waiting for it
    // makes sure the dialog really opened before the absence of uploads is checked.
    QTRY_COMPARE(dialogs.shown().size(), 6);
    QCOMPARE(m_uploads, 8);
    QVERIFY(!m_exam->spinner()->isSpinning());
}

void tst_QuestionImages::localLimits_data()
{
    // Each entry reads name:length:width x height, and a length of 0 leaves the file as long as it
    // was written. An empty message means the files are accepted.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");
    QTest::newRow("two over 25 MiB")
            << QStringList { "a.png:30000000:10x10", "b.png:31457280:10x10" }
            << textById("ID_Homework_ImageCanNotExceed25M").arg(R"("a.png","b.png")");
    // The largest values that pass: 26214400 bytes is exactly 25 * 1024 * 1024, and 9999 is one
    // below the refused 10000.
    QTest::newRow("at both limits") << QStringList { "edge.bmp:26214400:9999x9999" } << QString();
    // Only the offending file is named in the message; ok.png is within both limits and is left
    // out, yet the whole choice is refused.
    QTest::newRow("10000 wide") << QStringList {
        "ok.png:100:10x10", "wide.bmp:0:10000x5"
    } << textById("ID_Homework_HeightWidthCanNotExceed10000px").arg(R"("wide.bmp")");
    // This file breaks both limits but gets a single box, the one about its length.
    QTest::newRow("large and high: the size wins")
            << QStringList { "both.bmp:30000000:20x12000" }
            << textById("ID_Homework_ImageCanNotExceed25M").arg(R"("both.bmp")");
}

// Sizes come from the files' headers: a BMP whose header is made to tell
// a size, then grown to a length.
void tst_QuestionImages::localLimits()
{
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    QStringList paths;
    for (const QString &spec : files) {
        const QStringList parts = spec.split(':');
        const QStringList sides = parts.at(2).split('x');
        // The content is a BMP whatever the name says, because the header is patched below at
        // places that belong to that format.
        const QString path = picture(parts.at(0), QSize(2, 2), "BMP");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // In the BMP header the width is a 32-bit number at byte 18 and the height one at byte 22.
        // For 20x12000, 20 goes to 18 and 12000 to 22, without making a picture of that size.
        for (int offset : { 18, 22 }) {
            file.seek(offset);
            const qint32 side = sides.at(offset == 18 ? 0 : 1).toInt();
            file.write(reinterpret_cast<const char *>(&side), 4);
        }
        if (parts.at(1).toLongLong() > 0)
            QVERIFY(file.resize(parts.at(1).toLongLong()));
        file.close();
        // Checks that the changed header is really what a reader reports; otherwise a wrong result
        // below could come from the test file and not from the limits.
        QCOMPARE(QImageReader(path).size(), QSize(sides.at(0).toInt(), sides.at(1).toInt()));
        paths << path;
    }
    MessageBoxWatcher boxes;
    QCOMPARE(m_exam->isImageMatch(paths), message.isEmpty());
    QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList { message });
    // The rest applies to refused files only, since accepted ones would go on to be uploaded.
    if (message.isEmpty())
        return;
    QCOMPARE(boxes.titles(), QStringList { textById("ID_Information") });
    // The same from the page: nothing is uploaded.
    boxes.clear();
    FileDialogAnswerer dialogs({ several(paths) });
    ask("exam", request(1), "limits");
    QTRY_COMPARE(boxes.texts(), QStringList { message });
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY(!m_exam->spinner()->isSpinning());
    QCOMPARE(m_uploads, 0);
}

// The picker opens over the page; every picked file that is no folder is
// asked for its transcode detail, and each reply answers on its own.
void tst_QuestionImages::cloudPick()
{
    LocalHttpServer &server = m_phone->server();
    // Three kinds of detail: 11 has a midsize path to be joined to "path", 33 is marked foul and
    // has a replacement address, and any other file has an output without an image.
    server.setHandler("/cloudspace/api/user/file/transDetail", [](const RecordedRequest &request) {
        const QString id
                = QJsonDocument::fromJson(request.body).object().value("fileId").toString();
        QJsonObject data { { "fileId", id }, { "path", "https://cdn.example" } };
        if (id == "11")
            data.insert(
                    "detail",
                    QJsonObject {
                            { "output",
                              QJsonObject { { "IMAGE",
                                              QJsonObject { { "midsize", "/mid/11.png" } } } } } });
        else if (id == "33") {
            data.insert("foul", true);
            data.insert("replaceUrl", "img/x.png");
        } else
            data.insert("detail", QJsonObject { { "output", QJsonObject() } });
        CannedReply reply = jsonReply(LocalHttpServer::okReply(data));
        // One after the other, as the replies of a real server may come.
        reply.delayMs = id == "11" ? 0 : 300;
        return reply;
    });
    ask("exam", request(2), "cloud");
    OrvCustomNormalDialog *dialog = nullptr;
    // The picker's dialog is a child of the view, which is how the tests find it.
    QTRY_VERIFY((dialog = m_view->findChild<OrvCustomNormalDialog *>()) != nullptr);
    QCOMPARE(dialog->titleText(), textById("ID_CloudDisk_My"));
    QVERIFY(dialog->testAttribute(Qt::WA_ShowModal));
    auto *picker = qobject_cast<CloudFileSelectBaseWidget *>(dialog->centerWidget());
    QVERIFY(picker);
    QCOMPARE(picker->size(), QSize(668, 500));
    QCOMPARE(picker->tabText(0), textById("ID_Courseware"));
    auto *pickerView = qobject_cast<OrvWebView *>(picker->widget(0));
    QVERIFY(pickerView);
    QVERIFY(WebPageTest::waitBridges(pickerView));
    QCOMPARE(pickerView->url().path(), QString("/client/cloud/file/im"));
    QCOMPARE(pickerView->url().query(),
             QString("type=courseware&forbidTransFailed=1&forbidEppt=1&forbidYdoc=1&imgMax=1"
                     "&onlyImg=1"));
    // The dialog is deleted after the choice, so its end is watched through a guard; the raw
    // pointer must not be used after that.
    const QPointer<OrvCustomNormalDialog> dialogGuard(dialog);
    // Of the four entries 22 is a folder and is skipped, which leaves three detail requests. Ids
    // come both as text and as numbers, and the numeric 33 must reach the server as the text "33"
    // for the handler above to know it.
    WebPageTest::evaluate(pickerView,
                          R"(cloudDisk.selectFile('[{"id":"11"},{"id":22,"isFolder":true},)"
                          R"({"id":33},{"id":"44"}]'))");
    QTRY_VERIFY(!dialogGuard);
    // Three files give two answers: 44 has no image in its detail, so nothing is told to the page
    // for it. The replacement "img/x.png" comes out with a slash in front.
    QTRY_COMPARE(answers().size(), 2);
    QCOMPARE(server.requestsFor("/cloudspace/api/user/file/transDetail").size(), 3);
    QCOMPARE(answers().at(0).first, QString("cloud"));
    QCOMPARE(answers().at(0).second, results({ { 1, "https://cdn.example/mid/11.png" } }));
    QCOMPARE(answers().at(1).second, results({ { 1, "/img/x.png" } }));
    QCOMPARE(uploadEvents().size(), 3);
    QCOMPARE(uploadEvents().first().value("operation_type").toString(), QString("从云盘选择"));

    // Only folders: nothing asked, the picker closes.
    server.clearRequests();
    // With this setting off the picker is no longer modal. It is stored in the shared settings, so
    // it is removed at the end of the case.
    OrvSettings::instance()->setSetting("webSubWidgetModal", false);
    ask("exam", request(2), "folders");
    QTRY_VERIFY((dialog = m_view->findChild<OrvCustomNormalDialog *>()) != nullptr);
    QVERIFY(!dialog->testAttribute(Qt::WA_ShowModal));
    const QPointer<OrvCustomNormalDialog> second(dialog);
    pickerView = qobject_cast<OrvWebView *>(
            qobject_cast<CloudFileSelectBaseWidget *>(dialog->centerWidget())->widget(0));
    QVERIFY(WebPageTest::waitBridges(pickerView));
    WebPageTest::evaluate(pickerView, R"(cloudDisk.selectFile('[{"id":5,"isFolder":true}]'))");
    // With no detail request to wait for, the dialog's end is the sign that the choice was
    // handled.
    QTRY_VERIFY(!second);
    QVERIFY(server.requestsFor("/cloudspace/api/user/file/transDetail").isEmpty());
    OrvSettings::instance()->removeSetting("webSubWidgetModal");
}

void tst_QuestionImages::cloudPickFailures()
{
    LocalHttpServer &server = m_phone->server();
    server.setHandler("/cloudspace/api/user/file/transDetail", [](const RecordedRequest &) {
        return jsonReply(LocalHttpServer::errorReply(12, "gone"));
    });
    MessageBoxWatcher boxes;
    ask("exam", request(2), "cloud");
    OrvCustomNormalDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = m_view->findChild<OrvCustomNormalDialog *>()) != nullptr);
    auto *pickerView = qobject_cast<OrvWebView *>(
            qobject_cast<CloudFileSelectBaseWidget *>(dialog->centerWidget())->widget(0));
    QVERIFY(WebPageTest::waitBridges(pickerView));
    WebPageTest::evaluate(pickerView, R"(cloudDisk.selectFile('[{"id":"9"}]'))");
    // A refused detail request gives the user one box and the tracker one failed event, while the
    // page hears nothing.
    QTRY_COMPARE(boxes.texts(),
                 QStringList { WebProxyError::convertUploadHomeworkFileError(0, 12, QString()) });
    QCOMPARE(uploadEvents().size(), 1);
    QCOMPARE(uploadEvents().first().value("result").toString(), QString("上传失败"));
    QVERIFY(answers().isEmpty());
}

// A teacher's panel is modal; photos the phone uploaded answer at once in
// their order; a photo sent to a student's panel is uploaded first. The
// panel goes once its photos are in.
void tst_QuestionImages::phonePhotos()
{
    QSignalSpy closeOthers(ImSignalObject::instance(),
                           &ImSignalObject::signalCloseOtherQrCodeWidget);
    ask("exam", request(0, "teacher"), "phone");
    QTRY_VERIFY(m_exam->panel());
    QPointer<UploadImageByQRCodeWidget> panel = m_exam->panel();
    QCOMPARE(closeOthers.size(), 1);
    QVERIFY(panel->testAttribute(Qt::WA_ShowModal));
    QVERIFY(panel->isVisible());
    // The photo pushed below is addressed by the id in the panel's own page request, so that
    // request has to have reached the server first.
    QTRY_COMPARE(m_phone->pageRequests().size(), 1);
    // These photos already have addresses, so they are passed on with "from" 2 and without an
    // upload. Naming b before a shows that the order is kept and not sorted.
    const QByteArray uploaded = R"([{"url":"https://p/b.jpg","width":"1","height":"2"},)"
                                R"({"url":"https://p/a.jpg","width":"3","height":"4"}])";
    QVERIFY(PhonePanel::push(panel, PhonePanel::appendixFor(m_phone->requestUUid(0)),
                             CommonPodsNs::UploadExamPhotos, uploaded));
    QTRY_COMPARE(answers().size(), 1);
    QCOMPARE(answers().at(0).first, QString("phone"));
    QCOMPARE(answers().at(0).second,
             results({ { 2, "https://p/b.jpg" }, { 2, "https://p/a.jpg" } }));
    QCOMPARE(uploadEvents().size(), 1);
    QCOMPARE(uploadEvents().first().value("operation_type").toString(), QString("扫码上传"));
    // The guard clears when the panel is deleted, and the bridge has to have forgotten it by then
    // too.
    QTRY_VERIFY(!panel);
    QVERIFY(!m_exam->panel());

    ask("exam", request(5), "student");
    QTRY_VERIFY(m_exam->panel());
    panel = m_exam->panel();
    QVERIFY(!panel->testAttribute(Qt::WA_ShowModal));
    // The page requests of this case add up, so the second panel's id is found at index 1.
    QTRY_COMPARE(m_phone->pageRequests().size(), 2);
    QVERIFY(PhonePanel::push(panel, PhonePanel::appendixFor(m_phone->requestUUid(1)),
                             CommonPodsNs::UploadSinglePhoto,
                             "[\"" + PhonePanel::base64Png(Qt::red, QSize(40, 30)).toLatin1()
                                     + "\"]"));
    // This photo came as picture data, so it goes through the storage like a local file: "from" is
    // 0, and it is upload number 1 because the first panel's photos were never uploaded here.
    QTRY_COMPARE(answers().size(), 2);
    QCOMPARE(answers().at(1).first, QString("student"));
    QCOMPARE(answers().at(1).second, results({ { 0, "/img/1.jpg" } }));
    QCOMPARE(m_stored, QList<QSize> { QSize(40, 30) });
    QTRY_VERIFY(!panel);
}

// A new panel replaces the old one, whose end leaves the new one in place;
// a choice made inside a panel releases it only after its own signal.
void tst_QuestionImages::phonePanelChoices()
{
    ask("exam", request(0), "first");
    QTRY_VERIFY(m_exam->panel());
    const QPointer<UploadImageByQRCodeWidget> first = m_exam->panel();
    ask("exam", request(0), "second");
    // Any panel would not do: the old one may still be there, so the wait is for a different one.
    QTRY_VERIFY(m_exam->panel() && m_exam->panel() != first);
    const QPointer<UploadImageByQRCodeWidget> second = m_exam->panel();
    QTRY_VERIFY(!first);
    // Gives whatever follows from the old panel's end a chance to run. If that cleared the
    // bridge's pointer without checking whose end it was, the new panel would be lost.
    QCoreApplication::processEvents();
    QCOMPARE(m_exam->panel(), second.data());

    // Local files from inside the panel: the panel lives through its own
    // signal and goes once the batch has started.
    FileDialogAnswerer dialogs({ picture("p.png", QSize(20, 20)) });
    // The file dialog runs inside this emit, so it has been counted when the call returns. The
    // panel must still exist then, because its own signal is only just ending.
    emit second->signalUploadLocalImage();
    QVERIFY(second);
    QCOMPARE(dialogs.shown().size(), 1);
    QTRY_VERIFY(!second);
    QTRY_COMPARE(answers().size(), 1);
    QCOMPARE(answers().at(0).first, QString("second"));

    // A cancelled dialog keeps the panel; its cloud choice opens the picker.
    ask("exam", request(0), "third");
    QTRY_VERIFY(m_exam->panel());
    const QPointer<UploadImageByQRCodeWidget> third = m_exam->panel();
    // With no answer set the dialog is cancelled, and the user can still choose another way in the
    // same panel.
    dialogs.setAnswers({});
    emit third->signalUploadLocalImage();
    QCoreApplication::processEvents();
    QVERIFY(third);
    emit third->signalUploadCloudImage();
    QTRY_VERIFY(m_view->findChild<OrvCustomNormalDialog *>());
    // The panel stays while the picker is open; cleanup() removes both.
    QVERIFY(third);
}

// The teacher closes the phone panel, which only hides: the bridge lets it
// go, and a photo the phone sends for its request on the way reaches no
// answer. The next panel's photo is the one that comes through.
void tst_QuestionImages::closedPhonePanelHandsNothingOn()
{
    ask("exam", request(0, "teacher"), "closed");
    QTRY_VERIFY(m_exam->panel());
    const QPointer<UploadImageByQRCodeWidget> closed = m_exam->panel();
    QTRY_COMPARE(m_phone->pageRequests().size(), 1);
    // Plays the click on the panel's close button.
    Q_EMIT closed->findChild<OrvTitleBar *>()->signalCloseBtnClick();
    QVERIFY(!closed->isVisible());
    // The two photos differ in size, 20x10 and 40x30, so m_stored alone tells which of them was
    // uploaded.
    const auto photo = [](const QColor &colour, const QSize &size) {
        return "[\"" + PhonePanel::base64Png(colour, size).toLatin1() + "\"]";
    };
    // Pushed straight to the command rather than through the panel helper, as a late photo for a
    // request whose panel has been closed.
    CommandUploadPhoto::push(PhonePanel::appendixFor(m_phone->requestUUid(0)),
                             CommonPodsNs::UploadSinglePhoto, photo(Qt::blue, QSize(20, 10)));
    QTRY_VERIFY(!closed);
    QVERIFY(!m_exam->panel());

    ask("exam", request(5), "next");
    QTRY_VERIFY(m_exam->panel());
    const QPointer<UploadImageByQRCodeWidget> next = m_exam->panel();
    QTRY_COMPARE(m_phone->pageRequests().size(), 2);
    QVERIFY(PhonePanel::push(next, PhonePanel::appendixFor(m_phone->requestUUid(1)),
                             CommonPodsNs::UploadSinglePhoto, photo(Qt::red, QSize(40, 30))));
    QTRY_COMPARE(answers().size(), 1);
    QCOMPARE(answers().at(0).first, QString("next"));
    // One stored picture, the second: the late photo was neither answered nor uploaded.
    QCOMPARE(m_stored, QList<QSize> { QSize(40, 30) });
}

// The page's window goes while the user picks local files: the dialog,
// which has no parent, still ends, and nothing is uploaded for the bridge.
void tst_QuestionImages::bridgeGoneWhileChoosingLocalFiles()
{
    const QString file = picture(QStringLiteral("gone.png"), QSize(20, 20));
    // A bridge of its own, because it is deleted on the way and the shared ones are needed by
    // other cases.
    const QPointer<QuestionBridge> bridge
            = new QuestionBridge(m_view.get(), m_view.get(), WebSubWindowBridge::FromIm);
    bool asked = false;
    // The timer fires inside the dialog's own event loop, while uploadImageByLocal() below is
    // still waiting. That is also why the lambda can use the locals by reference.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        asked = dialog != nullptr;
        // The bridge is deleted before the dialog is accepted, so uploadImageByLocal() gets a
        // chosen file back when its own object is gone and must not touch a member any more.
        delete bridge.data();
        if (dialog) {
            dialog->selectFile(file);
            // QFileDialog makes accept() protected, while QDialog has it public; the call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    bridge->uploadImageByLocal(QStringLiteral("gone"));
    QVERIFY(asked);
    QVERIFY(!bridge);
    // An upload started by mistake would get its chance to go out here, before the server's log is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(m_phone->server().requestsFor(QStringLiteral("/cos/upload")).size(), 0);
}

void tst_QuestionImages::screenshot_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << 3 << true;
    QTest::newRow("cancelled") << 3 << false;
    QTest::newRow("hidden, accepted") << 4 << true;
    QTest::newRow("hidden, cancelled") << 4 << false;
}

// The window comes back after every capture, hidden or not; an accepted
// one is uploaded and answered.
void tst_QuestionImages::screenshot()
{
    QFETCH(int, mode);
    QFETCH(bool, accept);
    // Mode 4 sends this signal twice, true before the capture and false after it. Mode 3 sends it
    // once, with false, when the capture has ended.
    QSignalSpy hides(ImSignalObject::instance(), &ImSignalObject::hideImOnScreenshot);
    ask("exam", request(mode), "shot");
    ScreenShot::ScreenshotWidget *overlay = overlayWithDesktop();
    QVERIFY(overlay);
    QCOMPARE(hides.size(), mode == 4 ? 1 : 0);
    if (accept) {
        // Both corners belong to the selection: x from 10 to 109 and y from 20 to 69 make 100x50.
        CaptureTest::drag(overlay, QPoint(10, 20), QPoint(109, 69));
        overlay->ok();
        QTRY_COMPARE(answers().size(), 1);
        QCOMPARE(answers().at(0).first, QString("shot"));
        QCOMPARE(answers().at(0).second, results({ { 0, "/img/1.jpg" } }));
        QCOMPARE(m_stored, QList<QSize> { QSize(100, 50) });
        QCOMPARE(uploadEvents().last().value("operation_type").toString(), QString("截图上传"));
    } else {
        PrScrnHelper::instance().cancelCapture();
        QTRY_COMPARE(hides.size(), mode == 4 ? 2 : 1);
        // Lets a late answer or upload show itself before their absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(answers().isEmpty());
        QVERIFY(!m_exam->spinner()->isSpinning());
    }
    QTRY_COMPARE(hides.size(), mode == 4 ? 2 : 1);
    QCOMPARE(hides.last().first().toBool(), false);
}

// Another capture is running: nothing starts, and the window this request
// hid comes back at once; one it did not hide is left alone.
void tst_QuestionImages::screenshotWhileCapturing()
{
    Requester other;
    // Someone else's capture, started directly on the shared helper, keeps it busy for both
    // requests below.
    PrScrnHelper::instance().start(QSize(), false, false, &other, Requester::member);
    QVERIFY(PrScrnHelper::instance().isCapturing());
    QSignalSpy hides(ImSignalObject::instance(), &ImSignalObject::hideImOnScreenshot);
    // Both wait as long; the first is past its wait when the second is.
    ask("exam", request(3), "busy");
    ask("exam", request(4), "busy hidden");
    // Both signals come from "busy hidden", true and then false. Had "busy" sent one too, there
    // would be a third or the values would not match.
    QTRY_COMPARE(hides.size(), 2);
    QCOMPARE(hides.at(0).first().toBool(), true);
    QCOMPARE(hides.at(1).first().toBool(), false);
    // The refused requests must not disturb the running capture: it is still on, and its owner has
    // been handed no picture yet.
    QVERIFY(PrScrnHelper::instance().isCapturing());
    QVERIFY(other.pictures.isEmpty());
    QVERIFY(answers().isEmpty());
}

void tst_QuestionImages::screenshotInClassroom()
{
    // The classroom's window. In a classroom it is minimized for a hidden capture, and the
    // messaging window's hide signal is not sent.
    Model *model = Model::open();
    QSignalSpy hides(ImSignalObject::instance(), &ImSignalObject::hideImOnScreenshot);
    ask("roomExam", request(4), "room");
    // Waits until the window is down before the overlay is looked for.
    QTRY_VERIFY(model->isShownMinimized());
    ScreenShot::ScreenshotWidget *overlay = overlayWithDesktop();
    QVERIFY(overlay);
    CaptureTest::drag(overlay, QPoint(0, 0), QPoint(19, 9));
    overlay->ok();
    QTRY_COMPARE(answers().size(), 1);
    // Once the answer is there, the classroom window has to be back from its minimized state.
    QVERIFY(!model->isShownMinimized());
    QCOMPARE(hides.size(), 0);
    QCOMPARE(uploadEvents().last().value("is_from_classroom").toBool(), true);
    // Closes the window opened for this case, so that no other case runs with a classroom open.
    Model::close();
}

ORV_TEST_MAIN(tst_QuestionImages)
#include "tst_questionimages.moc"
