/*
 * Runs the share tool's save to the cloud disk, and the capture's save and share signals, against
 * a local HTTP server. Each test first queues the answers for the dialogs it will cause, then
 * calls the tool or emits the signal, and afterwards reads the outcome from the server's recorded
 * requests, the upload widgets under the test window, the toasts and the chat engine's sent
 * messages. The answers must be queued before the call, since the call returns only with the
 * dialog's outcome. The share tool is a single shared instance, so its stay-on-top setting has to
 * be put back between tests.
 */
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"
#include "toastwatcher.h"
#include "webpagetest.h"

#include "capture/prscrnhelper.h"
#include "cloudpicker/cloudfolderselectbasewidget.h"
#include "share/sharetochattool.h"

#include "chatengine.h"
#include "coreengine.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "savetoclouddiskwidget.h"

#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QQueue>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

const QString UploadPath = QStringLiteral("/cloudspace/api/user/uploadFile");

// While it lives, answers the cloud folder dialogs the share tool opens:
// picks the folder queued (as the page does through its bridge) or gives
// up; keeps each dialog's title and window flags.
class FolderAnswers : public QObject
{
public:
    FolderAnswers() { qApp->installEventFilter(this); }
    ~FolderAnswers() override { qApp->removeEventFilter(this); }

    // 0 gives up.
    void pick(qlonglong folderId) { m_answers.enqueue(folderId); }
    // Answers still queued; above zero after a test, a dialog it expected never opened.
    int pending() const { return m_answers.size(); }
    struct Seen
    {
        QString title;
        Qt::WindowFlags flags;
    };
    // In the order the dialogs were shown, so a test's second dialog is at index 1.
    QList<Seen> seen() const { return m_seen; }

    // Installed on the application, this sees the events of other objects too. Only the Show of an
    // OrvCustomNormalDialog holding a folder picker is acted on, and even that is passed on, so
    // the dialog still appears as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return QObject::eventFilter(watched, event);
        auto *dialog = qobject_cast<OrvCustomNormalDialog *>(watched);
        auto *picker = dialog ? dialog->findChild<CloudFolderSelectBaseWidget *>() : nullptr;
        if (!picker)
            return QObject::eventFilter(watched, event);
        m_seen << Seen { dialog->windowTitle(), dialog->windowFlags() };
        // With nothing queued the answer is 0, so an unexpected dialog is given up instead of
        // staying open and blocking the test.
        const qlonglong folderId = m_answers.isEmpty() ? 0 : m_answers.dequeue();
        const QPointer<CloudFolderSelectBaseWidget> guard(picker);
        // The dialog is still handling its Show here, so the answer waits for the next turn of the
        // event loop. With the picker as context the timer is dropped if the picker dies first.
        QTimer::singleShot(0, picker, [guard, folderId] {
            if (!guard)
                return;
            if (folderId != 0)
                guard->selectFolder(folderId);
            else
                guard->cancel();
        });
        return QObject::eventFilter(watched, event);
    }

private:
    QQueue<qlonglong> m_answers;
    QList<Seen> m_seen;
};

// Builds the server's success reply, sent after delayMs; with hang set the fate becomes Hang,
// which keeps that upload unfinished until cleanup drops it.
CannedReply uploaded(int delayMs, bool hang = false)
{
    CannedReply reply;
    reply.body = QJsonDocument(LocalHttpServer::okReply({ { "fileId", "901" } })).toJson();
    reply.delayMs = delayMs;
    if (hang)
        reply.fate = CannedReply::Hang;
    return reply;
}

} // namespace

// The server and the file to upload last for the whole run; the window, the watchers and the
// queued answers are made anew for each test.
class tst_ShareToCloudDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cancelledFolder();
    void uploadToThePickedFolder();
    void folderDialogOnTop_data();
    void folderDialogOnTop();
    void overlappingUploadsEachReleaseTheirOwn();
    void captureSaves_data();
    void captureSaves();
    void captureShares_data();
    void captureShares();

private:
    // Finds the widgets by their place under the test window, at any depth. One that has been
    // deleted drops out of the list, which is how the tests notice that an upload is over.
    QList<SaveToCloudDiskWidget *> uploadWidgets() const
    {
        return m_window->findChildren<SaveToCloudDiskWidget *>();
    }

    LocalHttpServer m_server;
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<ToastWatcher> m_toasts;
    std::unique_ptr<FolderAnswers> m_folders;
    std::unique_ptr<SharePickerAnswers> m_pickers;
    ShareToChatTool *m_tool = nullptr;
};

void tst_ShareToCloudDisk::initTestCase()
{
    QVERIFY(m_server.start());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    WebPageTest::serve(m_server, QStringLiteral("/client/cloud/folder/im"),
                       WebPageTest::recorderPage());
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("prScrnImage.jpg"));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The uploaded body is compared with these eight bytes; they reach the disk when the QFile
    // closes at the end of this function.
    file.write("captured");
}

void tst_ShareToCloudDisk::init()
{
    PickerFixture::buildTree();
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());
    m_server.setReply(UploadPath, uploaded(0));
    m_server.clearRequests();
    m_window = std::make_unique<QWidget>();
    m_window->show();
    m_boxes = std::make_unique<MessageBoxWatcher>();
    m_toasts = std::make_unique<ToastWatcher>();
    m_folders = std::make_unique<FolderAnswers>();
    m_pickers = std::make_unique<SharePickerAnswers>();
    m_tool = ShareToChatTool::instance();
    m_tool->setTopMost(false);
    OrvEngine::ChatEngine::instance()->clearSentMessages();
}

void tst_ShareToCloudDisk::cleanup()
{
    // An answer left over means a dialog that the test counted on did not come up.
    QCOMPARE(m_folders->pending(), 0);
    QCOMPARE(m_pickers->pending(), 0);
    // The overlapping test leaves a request hanging; it is let go before the window and the widget
    // waiting on it are destroyed.
    m_server.dropHung();
    m_pickers.reset();
    m_folders.reset();
    m_toasts.reset();
    m_boxes.reset();
    m_window.reset();
}

void tst_ShareToCloudDisk::cancelledFolder()
{
    m_folders->pick(0);
    QVERIFY(!m_tool->saveToCloudDisk(m_file, m_window.get()));
    QCOMPARE(m_folders->seen().size(), 1);
    QCOMPARE(m_folders->seen().first().title, QStringLiteral("My cloud disk"));
    QVERIFY(uploadWidgets().isEmpty());
    // A turn of the event loop, so that an upload started despite the cancel has a chance to show.
    QCoreApplication::processEvents();
    QVERIFY(m_server.requestsFor(UploadPath).isEmpty());
}

void tst_ShareToCloudDisk::uploadToThePickedFolder()
{
    m_folders->pick(55);
    QVERIFY(m_tool->saveToCloudDisk(m_file, m_window.get()));
    QCOMPARE(uploadWidgets().size(), 1);
    // The request goes out through the event loop, so its arrival has to be waited for; the widget
    // was already there when the call returned.
    QTRY_COMPARE(m_server.requestsFor(UploadPath).size(), 1);
    const RecordedRequest upload = m_server.requestsFor(UploadPath).first();
    QCOMPARE(upload.query.queryItemValue("folderId"), QStringLiteral("55"));
    QCOMPARE(upload.query.queryItemValue("prefix"), QStringLiteral("00"));
    QCOMPARE(upload.query.queryItemValue("tokenFlag"), QStringLiteral("6"));
    QCOMPARE(upload.body, QByteArray("captured"));
    // Done uploading, the widget goes.
    QTRY_VERIFY(uploadWidgets().isEmpty());
}

void tst_ShareToCloudDisk::folderDialogOnTop_data()
{
    QTest::addColumn<bool>("topMost");
    QTest::newRow("ordinary window") << false;
    QTest::newRow("stay on top") << true;
}

void tst_ShareToCloudDisk::folderDialogOnTop()
{
    QFETCH(bool, topMost);
    m_tool->setTopMost(topMost);
    m_folders->pick(0);
    QVERIFY(!m_tool->saveToCloudDisk(m_file, m_window.get()));
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once.
    m_tool->setTopMost(false);
    QCOMPARE(bool(m_folders->seen().value(0).flags & Qt::WindowStaysOnTopHint), topMost);
}

void tst_ShareToCloudDisk::overlappingUploadsEachReleaseTheirOwn()
{
    // The first upload (into folder 1) ends while the second, saved after
    // it, still runs.
    m_server.setHandler(UploadPath, [](const RecordedRequest &request) {
        // Folder 1 is answered after 300 ms, which leaves time to start the second upload; any
        // other folder, here 2, gets the reply that hangs.
        return request.query.queryItemValue(QStringLiteral("folderId")) == QLatin1String("1")
                ? uploaded(300)
                : uploaded(0, true);
    });
    m_folders->pick(1);
    m_folders->pick(2);
    QVERIFY(m_tool->saveToCloudDisk(m_file, m_window.get()));
    // Taken while only one widget exists, so it is surely the first upload's. The QPointer turns
    // null when that widget is deleted.
    const QPointer<SaveToCloudDiskWidget> first = uploadWidgets().value(0);
    QVERIFY(m_tool->saveToCloudDisk(m_file, m_window.get()));
    QCOMPARE(uploadWidgets().size(), 2);
    QPointer<SaveToCloudDiskWidget> second;
    for (SaveToCloudDiskWidget *widget : uploadWidgets()) {
        if (widget != first)
            second = widget;
    }
    QTRY_VERIFY(!first);
    // One more turn, so that anything the first upload's end has queued can run before the second
    // widget is checked.
    QCoreApplication::processEvents();
    // The second upload keeps its widget, and still reports when done.
    QVERIFY(second);
    QCOMPARE(second->uploadCount(), 1);
}

void tst_ShareToCloudDisk::captureSaves_data()
{
    QTest::addColumn<qlonglong>("folderId");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("a folder picked") << qlonglong(7) << QStringList { QStringLiteral("Saved") };
    QTest::newRow("given up") << qlonglong(0) << QStringList();
}

void tst_ShareToCloudDisk::captureSaves()
{
    QFETCH(qlonglong, folderId);
    QFETCH(QStringList, toasts);

    m_folders->pick(folderId);
    // The toast, the flags and the widget count are read right after this, so the slots must have
    // done their work by the time emit returns.
    emit PrScrnHelper::instance().saveToCloud(m_file, m_window.get());
    // Above the capture while it runs.
    QVERIFY(m_folders->seen().value(0).flags & Qt::WindowStaysOnTopHint);
    QCOMPARE(m_toasts->texts(), toasts);
    // The confirmation shows on its own, the capture it would sit on gone.
    for (const ToastWatcher::Toast &toast : m_toasts->toasts())
        QVERIFY(!toast.hadParent);
    // The upload widget is still there although the toast has shown: the confirmation does not
    // wait for the upload to finish.
    QCOMPARE(uploadWidgets().size(), folderId != 0 ? 1 : 0);

    // The flag was for the capture alone.
    m_folders->pick(0);
    // Given up again, so only the dialog matters; it is the second one seen, hence index 1 below.
    m_tool->saveToCloudDisk(m_file, m_window.get());
    QVERIFY(!(m_folders->seen().value(1).flags & Qt::WindowStaysOnTopHint));
}

void tst_ShareToCloudDisk::captureShares_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("shared") << false;
    QTest::newRow("cancelled") << true;
}

void tst_ShareToCloudDisk::captureShares()
{
    QFETCH(bool, cancel);
    if (cancel)
        m_pickers->cancel();
    else
        m_pickers->pick({ QStringLiteral("friends/friend:Cid") });
    emit PrScrnHelper::instance().shareToChat(m_file, nullptr);
    // If no picker had opened, value(0) would give a default entry without the flag, and the check
    // would fail instead of reading past the list.
    QVERIFY(m_pickers->seen().value(0).flags & Qt::WindowStaysOnTopHint);
    if (cancel) {
        QVERIFY(m_toasts->texts().isEmpty());
        QVERIFY(OrvEngine::ChatEngine::instance()->sentMessages().isEmpty());
        return;
    }
    QCOMPARE(OrvEngine::ChatEngine::instance()->sentMessages().size(), 1);
    QCOMPARE(OrvEngine::ChatEngine::instance()->sentMessages().first().path, m_file);
    // The share's own toast, then the capture's.
    QCOMPARE(m_toasts->texts(),
             (QStringList { QStringLiteral("Shared"), QStringLiteral("Sent to chats") }));
    QVERIFY(!m_toasts->toasts().last().hadParent);
}

ORV_TEST_MAIN(tst_ShareToCloudDisk)
#include "tst_sharetoclouddisk.moc"
