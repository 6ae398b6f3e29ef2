/*
 * Runs the search for a cloud file's original against a local HTTP server with canned replies. A
 * lookup request, chosen by source and sub source, answers with a path; the window downloads that
 * path into the save folder, decodes the file and remembers it under its file id. The failure
 * cases break this chain at one step each and expect a warning box, a stopped spinner and the
 * preview left in place. The server lives for the whole run, while replies, recorded requests and
 * the save folder are renewed for each case. The transfer case needs no server and emits the
 * progress signals itself.
 */
#include "orvtest.h"

#include "previewfixture.h"

#include "hub/textbyid.h"
#include "imageview/imagepreview.h"
#include "messageboxwatcher.h"

#include "coreengine.h"
#include "filetransferstate.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QBuffer>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

namespace {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing. The buffer writes straight
    // into bytes, which is therefore complete once save returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

CannedReply file(const QByteArray &body)
{
    // The content type says PNG whatever the body holds, so a body of HTML can be found out by
    // decoding alone and not by its header.
    CannedReply reply;
    reply.contentType = "image/png";
    reply.body = body;
    return reply;
}

QJsonObject filePath(const QString &path)
{
    return LocalHttpServer::okReply(QJsonObject { { QStringLiteral("filePath"), path } });
}

// Compared as a whole with the path of the recorded request. The first two also serve as keys for
// the canned replies.
const QString kSourcePath = QStringLiteral("/cloudspace/api/user/file/sourcePath");
const QString kSharedUrl = QStringLiteral("/cloudspace/api/user/share/downloadUrl");
const QString kOrgPreview = QStringLiteral("/cloudspace/api/organization/image/preview");
const QString kTeacherIn = QStringLiteral("/clouddisk/api/teacherin/download");

} // namespace

// The original of a cloud file in ImagePreview: which request finds it,
// its download, its decoding off the GUI thread, the window's own cache,
// and the download button's progress and completion.
class tst_ImagePreviewOriginals : public QObject
{
    Q_OBJECT

private:
    LocalHttpServer m_server;
    std::unique_ptr<QTemporaryDir> m_saved;
    // The two differ in size, 120 x 90 against 1200 x 900, so the size of the shown pixmap is
    // enough to tell which one the window holds.
    const QImage m_preview = picture(QSize(120, 90), Qt::gray);
    const QImage m_original = picture(QSize(1200, 900), Qt::darkMagenta);

    // A cloud-file preview of file 55, its original served at
    // "/store/55.png".
    std::unique_ptr<ImagePreview> cloudWindow(int source, int subSource = 1,
                                              const QString &name = QStringLiteral("poster.png"))
    {
        auto window = std::make_unique<ImagePreview>(nullptr, true, QString(), 55, name, true);
        // The numbers come back in the lookup requests: 9 as version, 55 as file id, 701 as sid,
        // and the 33 given to load as ownerUid. Permission 28 and creator 1, the current user,
        // grant the full set of actions, so no right stands in the way of the original.
        window->setFileKeyInfo(source, subSource, false, 9, 0, 55, 0, 701, 0, 0, 4 | 8 | 16, 1);
        window->load(QPixmap::fromImage(m_preview), true, QStringLiteral("/preview/55"), 55, name,
                     33);
        return window;
    }

    bool spinning(ImagePreview &window)
    {
        return window.findChild<WaitingSpinnerWidget *>()->isSpinning();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server starts first because its base URL is handed on to the HTTP manager and the
        // core engine. User 1 is also the creator in cloudWindow() and the UID expected in the
        // organisation request.
        QVERIFY(m_server.start());
        OrvHttpManager::setBaseUrl(m_server.baseUrl());
        auto *core = OrvEngine::CoreEngine::instance();
        core->setApiBaseUrl(m_server.baseUrl().toString());
        core->setWebBaseUrl(m_server.baseUrl().toString());
        core->setCurrentUser(1, QStringLiteral("Ann"));
    }

    void init()
    {
        m_server.clearReplies();
        m_server.clearRequests();
        // Qt Test calls init() before each data row too, so every row gets an empty folder.
        // Replacing the pointer deletes the previous folder, which is why the setting has to be
        // pointed at the new one straight away.
        m_saved = std::make_unique<QTemporaryDir>();
        OrvSettings::instance()->setSetting(QStringLiteral("defaultSaveFilePath"), m_saved->path());
        m_server.setReply(QStringLiteral("/store/55.png"), file(png(m_original)));
    }

    // The sub source matters for source 6 only in these rows: 6 leads to the shared URL, 8 to the
    // organisation preview and 2 to the general lookup. Sources 5 and 8 have requests of their
    // own, and 7 falls through to the general one.
    void requestBySource_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("subSource");
        QTest::addColumn<QString>("path");

        QTest::newRow("shared file") << 6 << 6 << kSharedUrl;
        QTest::newRow("shared organisation file") << 6 << 8 << kOrgPreview;
        QTest::newRow("other shared kind") << 6 << 2 << kSourcePath;
        QTest::newRow("teacher-in") << 5 << 1 << kTeacherIn;
        QTest::newRow("organisation") << 8 << 1 << kOrgPreview;
        QTest::newRow("any other") << 7 << 1 << kSourcePath;
    }

    void requestBySource()
    {
        QFETCH(int, source);
        QFETCH(int, subSource);
        QFETCH(QString, path);

        auto window = cloudWindow(source, subSource);
        // No answer is set: each request fails with a box.
        MessageBoxWatcher boxes;
        window->onViewOriginalImage();
        QTRY_COMPARE(m_server.requests().size(), 1);
        // The box marks the end of the failed request. Waiting for it keeps the window from being
        // destroyed while the reply is still on its way.
        QTRY_COMPARE(boxes.texts().size(), 1);
        const RecordedRequest request = m_server.requests().first();
        QCOMPARE(request.path, path);
        if (path == kOrgPreview) {
            QCOMPARE(request.form().queryItemValue("sid"), QStringLiteral("701"));
            QCOMPARE(request.form().queryItemValue("orgFileId"), QStringLiteral("55"));
            QCOMPARE(request.form().queryItemValue("UID"), QStringLiteral("1"));
        } else if (path == kTeacherIn) {
            QCOMPARE(request.form().queryItemValue("fileId"), QStringLiteral("55"));
        } else if (path == kSourcePath) {
            // toString() gives an empty string for a JSON number, so these checks also demand that
            // the ids are sent as strings.
            QCOMPARE(request.json().value("fileId").toString(), QStringLiteral("55"));
            QCOMPARE(request.json().value("ownerUid").toString(), QStringLiteral("33"));
            QCOMPARE(request.json().value("version").toString(), QStringLiteral("9"));
        }
    }

    void originalIsFetchedCachedAndShown()
    {
        m_server.setReply(kSourcePath, filePath(QStringLiteral("/store/55.png")));
        auto window = cloudWindow(1);
        QVERIFY(shown(button(window.get(), "btnViewOriginalImage")));
        button(window.get(), "btnViewOriginalImage")->click();
        // Checked without waiting: the spinner has to start within the click, before any reply can
        // arrive.
        QVERIFY(spinning(*window));
        QTRY_COMPARE(Probe::pixmap(*window).size(), QSize(1200, 900));
        QVERIFY(!spinning(*window));
        QVERIFY(!shown(button(window.get(), "btnViewOriginalImage")));
        const QString saved = m_saved->filePath(QStringLiteral("poster.png"));
        QCOMPARE(Probe::originals(*window), (QList<QPair<quint64, QString>> { { 55, saved } }));
        QVERIFY(QFile::exists(saved));

        // The same file again: the original comes from the window's cache.
        m_server.clearRequests();
        // The button must be gone as soon as load returns, while the picture may follow later
        // because it is decoded on another thread. The request count is read after the picture is
        // there, when a request needed to get it would have been recorded.
        window->load(QPixmap::fromImage(m_preview), true, QStringLiteral("/preview/55"), 55,
                     QStringLiteral("poster.png"), 33);
        QVERIFY(!shown(button(window.get(), "btnViewOriginalImage")));
        QTRY_COMPARE(Probe::pixmap(*window).size(), QSize(1200, 900));
        QCOMPARE(m_server.requests().size(), 0);
    }

    // The first two rows report success but name no file. The third carries a usable path next to
    // errno 5, and the error must win: its own text is shown and the path is not requested.
    void replyWithoutAFile_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("text");

        QTest::newRow("no file path")
                << LocalHttpServer::okReply() << textById("ID_TheFileEncounteredProblem");
        QTest::newRow("empty file path")
                << filePath(QString()) << textById("ID_TheFileEncounteredProblem");
        QTest::newRow("refused, with a path")
                << QJsonObject { { "error_info", QJsonObject { { "errno", 5 } } },
                                 { "data", QJsonObject { { "filePath", "/store/55.png" } } } }
                << WebProxyError::convertGeneralError(0, 5);
    }

    void replyWithoutAFile()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, text);

        m_server.setReply(kSourcePath, reply);
        auto window = cloudWindow(1);
        MessageBoxWatcher boxes;
        window->onViewOriginalImage();
        QTRY_COMPARE(boxes.texts(), QStringList { text });
        QVERIFY(!spinning(*window));
        QCOMPARE(m_server.requestsFor(QStringLiteral("/store/55.png")).size(), 0);
        QCOMPARE(Probe::pixmap(*window).size(), m_preview.size());
    }

    // Source 6 with sub source 6 takes the shared URL, whose failure has to end like the others,
    // with a single box and a stopped spinner.
    void sharedFileFailure()
    {
        // errno 1, but the connection broke: no download.
        CannedReply dropped = file(QByteArray());
        dropped.fate = CannedReply::Drop;
        m_server.setReply(kSharedUrl, dropped);
        auto window = cloudWindow(6, 6);
        MessageBoxWatcher boxes;
        window->onViewOriginalImage();
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY(!spinning(*window));
        QCOMPARE(m_server.requestsFor(QStringLiteral("/store/55.png")).size(), 0);
    }

    void undecodableOriginalKeepsThePreview()
    {
        m_server.setReply(kSourcePath, filePath(QStringLiteral("/store/55.png")));
        // Replaces the good reply that init() had set for the same path.
        m_server.setReply(QStringLiteral("/store/55.png"), file("<html>gone</html>"));
        auto window = cloudWindow(1);
        MessageBoxWatcher boxes;
        window->onViewOriginalImage();
        QTRY_COMPARE(boxes.texts(), QStringList { textById("ID_TheFileEncounteredProblem") });
        QCOMPARE(Probe::pixmap(*window).size(), m_preview.size());
        QVERIFY(Probe::operable(*window));
        QVERIFY(!spinning(*window));
        // Remembering the file would make the next load of file 55 take the unreadable copy
        // instead of asking the server. The button stays so that the user can try again.
        QVERIFY(Probe::originals(*window).isEmpty());
        QVERIFY(shown(button(window.get(), "btnViewOriginalImage")));
    }

    // Here the lookup succeeds and the second request, for the file itself, gets a 404. The user
    // sees the same text as for a lookup without a path.
    void downloadFailureWarns()
    {
        m_server.setReply(kSourcePath, filePath(QStringLiteral("/store/none.png")));
        m_server.setReply(QStringLiteral("/store/none.png"), QJsonObject(), 404);
        auto window = cloudWindow(1);
        MessageBoxWatcher boxes;
        window->onViewOriginalImage();
        QTRY_COMPARE(boxes.texts(), QStringList { textById("ID_TheFileEncounteredProblem") });
        QVERIFY(!spinning(*window));
        QCOMPARE(Probe::pixmap(*window).size(), m_preview.size());
    }

    // Only the last part of the name is used, with backslashes counting as separators on every
    // platform, so both evil.png rows end up inside the folder. Names that leave nothing usable
    // get the untitled name; its .jpg suffix must not stop the PNG content from being decoded. A
    // name already in use gets a number: taken.png becomes taken(1).png.
    void serverNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");

        const QString untitled = textById("ID_Untitledimage") + QStringLiteral(".jpg");
        QTest::newRow("empty") << QString() << untitled;
        QTest::newRow("dot") << "." << untitled;
        QTest::newRow("dot dot") << ".." << untitled;
        QTest::newRow("leaves the folder") << "../evil.png"
                                           << "evil.png";
        QTest::newRow("backslashes") << "..\\..\\evil.png"
                                     << "evil.png";
        QTest::newRow("already there") << "taken.png"
                                       << "taken(1).png";
    }

    void serverNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);

        // The existing file is made for each row, though just the last row collides with it, and
        // its content must survive every one of them.
        QFile taken(m_saved->filePath(QStringLiteral("taken.png")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("someone's file");
        taken.close();
        m_server.setReply(kSourcePath, filePath(QStringLiteral("/store/55.png")));
        auto window = cloudWindow(1, 1, name);
        window->onViewOriginalImage();
        QTRY_COMPARE(Probe::pixmap(*window).size(), QSize(1200, 900));
        QCOMPARE(Probe::originals(*window).size(), 1);
        QCOMPARE(Probe::originals(*window).first().second, m_saved->filePath(saved));
        QFile kept(m_saved->filePath(QStringLiteral("taken.png")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("someone's file"));
        // This is where "../evil.png" would have landed had it been joined to the folder
        // unchanged.
        QVERIFY(!QFile::exists(QFileInfo(m_saved->path()).absolutePath()
                               + QStringLiteral("/evil.png")));
    }

    void downloadButtonFollowsTheTransfer()
    {
        auto window = cloudWindow(1);
        FileTransferState *transfers = FileTransferState::instance();
        auto *bar = window->findChild<QProgressBar *>(QStringLiteral("m_progressBar"));
        // The bar is shown by hand so that the later check proves that completion hides it, not
        // that it was hidden all along.
        bar->show();
        // Transfers of the whole program arrive through this one object, so the window has to pick
        // out its own by uuid. The foreign 50 must leave the bar at 0, while its own 40 moves it.
        Q_EMIT transfers->signalUpdateTransferProgress(QStringLiteral("someone else"), 50);
        Q_EMIT transfers->signalUpdateTransferProgress(Probe::uuid(*window), 0);
        QCOMPARE(bar->value(), 0);
        Q_EMIT transfers->signalUpdateTransferProgress(Probe::uuid(*window), 40);
        QCOMPARE(bar->value(), 40);
        Q_EMIT transfers->signalUpdateTransferState(Probe::uuid(*window),
                                                    FileTransferState::Transferring);
        QVERIFY(!Probe::downloaded(*window));
        // Only the completed state flips the button: it now opens the file, and the dropdown
        // appears. The next load has to undo both, as file 56 has not been downloaded.
        Q_EMIT transfers->signalUpdateTransferState(Probe::uuid(*window),
                                                    FileTransferState::Completed);
        QVERIFY(Probe::downloaded(*window));
        QVERIFY(!shown(bar));
        QVERIFY(shown(button(window.get(), "m_dropdownBtn")));
        QVERIFY(button(window.get(), "m_downloadBtn")->styleSheet().contains("open.svg"));
        // A new cloud file starts with the download look again.
        window->load(QPixmap::fromImage(m_preview), true, QStringLiteral("/p/56"), 56,
                     QStringLiteral("next.png"), 33);
        QVERIFY(!Probe::downloaded(*window));
        QVERIFY(!shown(button(window.get(), "m_dropdownBtn")));
    }
};

ORV_TEST_MAIN(tst_ImagePreviewOriginals)

#include "tst_imageprevieworiginals.moc"
