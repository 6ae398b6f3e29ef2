/*
 * Drives the editor's save-to-cloud slot from end to end against a local HTTP server that serves
 * both the web page and the API replies. Each test queues a callback, then invokes the slot; the
 * callback runs inside the picker dialog's event loop and chooses a folder, cancels or releases
 * the editor. Results are read from the requests the server recorded, the refresh signal, the
 * tracking events and the popup text. The server and the singletons outlive a single test, so
 * init() resets their state before each one.
 */
#include "cloudpicker/cloudfolderselectwidget.h"
#include "editor/imageeditor.h"
#include "hub/imsignalobject.h"

#include "coreengine.h"
#include "editorfixture.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvtest.h"
#include "orvtrack.h"
#include "simplemessagepopup.h"
#include "webpagetest.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>

// Saving the edited picture into a cloud-disk folder: the folder picker in
// a dialog, the upload to the server played on the loopback, and the
// recent-open request after it.
class tst_ImageEditorCloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void uploadIntoTheChosenFolder();
    void pickerCancelled();
    void recentOpenFailureStillRefreshes();
    void editorReleasedWhilePicking();

private:
    // Opens the picker dialog and, once it runs, chooses folderId (0:
    // cancels it).
    void saveToCloud(qlonglong folderId);

    // Members are destroyed in reverse order, so the fixture goes first, then the server, then the
    // temporary directory.
    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    EditorFixture f;
};

void tst_ImageEditorCloud::initTestCase()
{
    // On Unix, Qt takes its temporary path from TMPDIR, so temporary files land in a directory
    // that is removed with this object.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    QVERIFY(m_server.start());
    WebPageTest::serve(m_server, QStringLiteral("/client/cloud/folder/im"),
                       WebPageTest::recorderPage());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString() + "/");
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
}

void tst_ImageEditorCloud::init()
{
    // The tests compare exact request counts, so requests from an earlier test must not remain.
    m_server.clearRequests();
    m_server.setReply(QStringLiteral("/cloudspace/api/user/uploadFile"),
                      QJsonObject { { "error_info", QJsonObject { { "errno", 1 } } },
                                    { "data", QJsonObject { { "fileId", "9001" } } } });
    // Set again for each test because recentOpenFailureStillRefreshes() replaces this reply with
    // errno 5; here errno 1 is the success value.
    m_server.setReply(QStringLiteral("/api/user/addRecentOpen"),
                      QJsonObject { { "error_info", QJsonObject { { "errno", 1 } } } });
    // pickerCancelled() asserts that an event is absent, which a leftover from an earlier save
    // would break.
    OrvTrack::instance()->clearRecentEvents();
    QVERIFY(f.open(QStringLiteral("photo.png")));
}

void tst_ImageEditorCloud::cleanup()
{
    // After editorReleasedWhilePicking() this is a second release, so release() has to accept
    // being called with the editor already released.
    ImageEditor::release();
}

void tst_ImageEditorCloud::saveToCloud(qlonglong folderId)
{
    // Queued before the slot is invoked, because the slot does not return until the dialog closes;
    // the zero timer then fires within the dialog's own event loop.
    QTimer::singleShot(0, f.editor(), [this, folderId] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *picker = dialog->findChild<CloudFolderSelectWidget *>();
        QVERIFY(picker);
        if (folderId)
            picker->selectFolder(folderId);
        else
            picker->cancel();
    });
    QMetaObject::invokeMethod(f.editor(), "onSaveToCloud");
}

void tst_ImageEditorCloud::uploadIntoTheChosenFolder()
{
    QSignalSpy refreshed(ImSignalObject::instance(), &ImSignalObject::signalRefreshCloudDisk);
    saveToCloud(77);
    QTRY_COMPARE(m_server.requestsFor(QStringLiteral("/cloudspace/api/user/uploadFile")).size(), 1);
    const RecordedRequest upload
            = m_server.requestsFor(QStringLiteral("/cloudspace/api/user/uploadFile")).first();
    QCOMPARE(upload.query.queryItemValue(QStringLiteral("folderId")), QStringLiteral("77"));
    QCOMPARE(upload.query.queryItemValue(QStringLiteral("fileName")), QStringLiteral("photo.png"));
    QCOMPARE(upload.query.queryItemValue(QStringLiteral("prefix")), QStringLiteral("00"));
    QCOMPARE(upload.query.queryItemValue(QStringLiteral("tokenFlag")), QStringLiteral("6"));
    // The request body must decode as an image by itself, without any form wrapping.
    QCOMPARE(QImage::fromData(upload.body).size(), QSize(640, 400));

    // The refresh is the last step awaited, so the recent-open request is expected to be recorded
    // by now and is read without another wait.
    QTRY_COMPARE(refreshed.count(), 1);
    const QList<RecordedRequest> recent
            = m_server.requestsFor(QStringLiteral("/api/user/addRecentOpen"));
    QCOMPARE(recent.size(), 1);
    // The fileId from the upload reply, 9001, must come back as the referenceId.
    QCOMPARE(recent.first().json().value(QStringLiteral("referenceId")).toString(),
             QStringLiteral("9001"));
    bool saved = false;
    for (const OrvTrackEvent &e : OrvTrack::instance()->recentEvents())
        saved |= e.name == QLatin1String("SaveEditedPicture");
    QVERIFY(saved);
    bool toast = false;
    for (QWidget *w : f.editor()->findChildren<SimpleMessagePopup *>())
        toast |= static_cast<SimpleMessagePopup *>(w)->text() == QLatin1String("Saved");
    QVERIFY(toast);
}

void tst_ImageEditorCloud::pickerCancelled()
{
    saveToCloud(0);
    QCoreApplication::processEvents();
    QVERIFY(m_server.requestsFor(QStringLiteral("/cloudspace/api/user/uploadFile")).isEmpty());
    for (const OrvTrackEvent &e : OrvTrack::instance()->recentEvents())
        QVERIFY(e.name != QLatin1String("SaveEditedPicture"));
}

void tst_ImageEditorCloud::recentOpenFailureStillRefreshes()
{
    m_server.setReply(
            QStringLiteral("/api/user/addRecentOpen"),
            QJsonObject { { "error_info", QJsonObject { { "errno", 5 }, { "error", "no" } } } });
    QSignalSpy refreshed(ImSignalObject::instance(), &ImSignalObject::signalRefreshCloudDisk);
    saveToCloud(12);
    QTRY_COMPARE(refreshed.count(), 1);
}

// The client releases the editor while its folder picker is open: the
// picker's dialog goes with the editor's window, and nothing is uploaded.
void tst_ImageEditorCloud::editorReleasedWhilePicking()
{
    bool picking = false;
    // The context is the test object, not the editor, since the callback releases the editor.
    // Capturing picking by reference works because the slot call below runs the callback before
    // this function returns.
    QTimer::singleShot(0, this, [&picking] {
        picking = qobject_cast<QDialog *>(QApplication::activeModalWidget()) != nullptr;
        ImageEditor::release();
    });
    // The editor is released while this slot is still on the stack, so whatever the slot does
    // after its dialog ends must cope with that.
    QMetaObject::invokeMethod(f.editor(), "onSaveToCloud");
    QVERIFY(picking);
    QVERIFY(!QApplication::activeModalWidget());
    QCoreApplication::processEvents();
    QVERIFY(m_server.requestsFor(QStringLiteral("/cloudspace/api/user/uploadFile")).isEmpty());
}

ORV_TEST_MAIN(tst_ImageEditorCloud)
#include "tst_imageeditorcloud.moc"
