/*
 * Drives ImagePreview and ChatImagePreview against a local HTTP server and a temporary folder, and
 * checks what leaves them: files, requests, chat messages, dialogs and usage events. chatWindow()
 * and cloudWindow() build a loaded window; a case then calls a slot or clicks a button, while a
 * WhenShown object answers the dialog that opens. The engines, the settings, the event log and the
 * image editor are process-wide, so init() resets the recorded state before a case and cleanup()
 * waits for outstanding requests after it. Work that finishes later is polled with the QTRY
 * macros, while a check that nothing happened runs the event loop first and then compares once.
 */
#include "orvtest.h"

#include "pickerfixture.h"
#include "previewfixture.h"

#include "cloudpicker/cloudfolderselectwidget.h"
#include "editor/imageeditor.h"
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"
#include "menuwatcher.h"
#include "messageboxwatcher.h"
#include "picker/contactsselectviewmodel.h"

#include "chatengine.h"
#include "chatinclassengine.h"
#include "coreengine.h"
#include "filetransferstate.h"
#include "localhttpserver.h"
#include "model.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "simplemessagepopup.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace OrvEngine;
using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

namespace {

// The same constant installs a canned reply and filters the server's request log, so a path must
// match what the client requests.
const QString kSaveShared = QStringLiteral("/cloudspace/api/user/saveSharedFile");
const QString kRecentOpen = QStringLiteral("/api/user/addRecentOpen");
const QString kUpload = QStringLiteral("/cloudspace/api/user/uploadFile");

// A file that can't be opened reads as empty, so a case can poll for a file that is still to be
// written.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so whatever stood at path before is replaced as a whole.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Recent-open records of fileId sent so far (windows of earlier cases may
// still be sending theirs).
QList<QJsonObject> recentOpens(LocalHttpServer &server, const QString &fileId)
{
    QList<QJsonObject> found;
    for (const RecordedRequest &request : server.requestsFor(kRecentOpen)) {
        // toString() gives an empty string for a JSON number, so a record matches only if its
        // referenceId was sent as a string.
        if (request.json().value(QStringLiteral("referenceId")).toString() == fileId)
            found << request.json();
    }
    return found;
}

// path lies in a folder of its own inside a folder of the temporary folder
// that only the user may read or enter.
bool privateToTheWindow(const QString &path)
{
    // For a path T/a/b/x.png, folder is T/a/b and root is T/a, whose own parent T must be the
    // temporary folder. The permissions are checked on root alone: with no group or other bits
    // there, other users can't reach what lies below it.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    const QFileInfo root(folder.absolutePath());
    const QFile::Permissions others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther | QFile::WriteGroup | QFile::WriteOther;
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and plain strings could then differ for the same folder.
    return QFileInfo(root.absolutePath()).canonicalFilePath()
            == QFileInfo(QDir::tempPath()).canonicalFilePath()
            && (root.permissions() & others) == QFile::Permissions();
}

int toasts(QWidget *window, const QString &text)
{
    // Counts by exact text among all descendants of window, so a message shown in another window
    // doesn't add to the result.
    int count = 0;
    for (SimpleMessagePopup *popup : window->findChildren<SimpleMessagePopup *>())
        count += popup->text() == text;
    return count;
}

// Picks a folder in the cloud folder picker as soon as its dialog opens,
// or gives up when folderId is 0.
std::unique_ptr<WhenShown> answerFolderPicker(qlonglong folderId)
{
    return std::make_unique<WhenShown>("OrvCustomNormalDialog", [folderId](QWidget *dialog) {
        // The contacts picker opens in a dialog of this same class. A dialog without a
        // CloudFolderSelectWidget is therefore left as it is.
        auto *picker = dialog->findChild<CloudFolderSelectWidget *>();
        if (!picker)
            return;
        if (folderId)
            picker->selectFolder(folderId);
        else
            picker->cancel();
    });
}

} // namespace

// What the preview windows do with the picture they show: save it, share
// it into chats, save it to the cloud disk and open it in the editor, with
// the records and usage events that go with each.
class tst_PreviewActions : public QObject
{
    Q_OBJECT

private:
    // Shared by all cases; init() empties its replies and its request log between them.
    LocalHttpServer m_server;
    QTemporaryDir m_dir;
    // The picture behind both kinds of window. Its 320 x 240 size is what a saved copy is checked
    // against.
    const QImage m_photo = picture(QSize(320, 240), QColor(200, 80, 40));

    // Loads a message whose original and thumbnail are both on disk before load() runs. The
    // default share id 808 and the share uid 909 are the values that
    // chatSaveToCloudCopiesTheShare() later expects in the request. The caller supplies files and
    // owns the returned window.
    std::unique_ptr<ChatImagePreview> chatWindow(ChatFiles &files, quint64 shareId = 808)
    {
        ChatMsgPtr msg = files.chatImage(7, QStringLiteral("f7"), 100, false, shareId);
        msg->encodeToContent(QStringLiteral("shareUid"), 909);
        files.writeOriginal(QStringLiteral("f7"), m_photo, "JPG");
        files.writeThumbnail(QStringLiteral("f7"), picture(QSize(32, 24)));
        auto window = std::make_unique<ChatImagePreview>();
        window->load(msg);
        return window;
    }

    // Gives a window that shows m_photo under the given name, with its key info set before the
    // picture is loaded. A case that needs other rights or another source calls setFileKeyInfo()
    // again afterwards. The classroom case passes normal as false together with a parent.
    std::unique_ptr<ImagePreview> cloudWindow(const QString &name = QStringLiteral("photo.png"),
                                              bool normal = true, QWidget *parent = nullptr)
    {
        auto window = std::make_unique<ImagePreview>(parent, normal, QString(), 55, name, true);
        window->setFileKeyInfo(1, 1, false, 0, 0, 55, 2, 3, 4, 0, 0, 0);
        window->load(QPixmap::fromImage(m_photo), true, QStringLiteral("/f/55"), 55, name, 33);
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server has to run first, since its base URL is handed to the HTTP manager and the
        // core engine below.
        QVERIFY(m_server.start());
        OrvHttpManager::setBaseUrl(m_server.baseUrl());
        auto *core = CoreEngine::instance();
        core->setApiBaseUrl(m_server.baseUrl().toString());
        core->setWebBaseUrl(m_server.baseUrl().toString());
        // The user id 100 comes back as the UID of the save request and is also the last key info
        // argument in organisationRightsGateTheSlots().
        core->setCurrentUser(100, QStringLiteral("Me"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
        // QDir::tempPath() follows TMPDIR on Unix. Pointing it into m_dir keeps the files the
        // windows write apart from the rest of the system, so a case can search the whole
        // temporary folder and count what it finds.
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
    }

    void init()
    {
        m_server.clearReplies();
        m_server.clearRequests();
        // Has to follow clearReplies(), which would drop it. It is set for all cases because
        // merely showing a chat image already sends such a record.
        m_server.setReply(kRecentOpen, LocalHttpServer::okReply());
        OrvTrack::instance()->clearRecentEvents();
        ChatEngine::instance()->clearSentMessages();
        OrvTest::resetSettings();
    }

    void cleanup()
    {
        // A closed window's records can still be on their way; had the
        // next case's server log taken them, it would count them as its own.
        QTRY_VERIFY(OrvTest::httpRequestsDone());
    }

    // Save as --------------------------------------------------------------

    void saveAsProposesATimeStampedName()
    {
        // The dialog should start in the remembered folder, so this path is the first part of the
        // name expected below.
        OrvSettings::instance()->setSaveAsFilesPath(m_dir.path());
        auto window = cloudWindow();
        QString proposed;
        QString caption;
        // The lambda writes to proposed and caption by reference, then rejects the dialog so that
        // nothing is saved.
        WhenShown dialogs("QFileDialog", [&](QWidget *w) {
            auto *dialog = static_cast<QFileDialog *>(w);
            proposed = dialog->selectedFiles().value(0);
            caption = dialog->windowTitle();
            dialog->reject();
        });
        window->onSave();
        QTRY_VERIFY(!proposed.isEmpty());
        // The path is escaped because a folder name may hold characters that mean something in a
        // pattern. The proposed name ends after 14 digits, without a suffix, as in
        // Veltra_20240102030405.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1/Veltra_\\d{14}$")
                                            .arg(QRegularExpression::escape(m_dir.path())))
                         .match(proposed)
                         .hasMatch(),
                 qPrintable(proposed));
        QCOMPARE(caption, textById("ID_SaveImageAs"));
        // The cloud window records the operation as the dialog opens.
        QCOMPARE(events("CloudFileOperation").size(), 1);
        const QVariantMap fields = events("CloudFileOperation").first().fields;
        QCOMPARE(fields.value("operation_type").toString(), QStringLiteral("编辑保存"));
        QCOMPARE(fields.value("channel_source").toString(), QStringLiteral("我的云盘"));
        QCOMPARE(fields.value("is_from_classroom").toBool(), false);
        // The parameters kept by the tracker must equal those of the event just recorded, so that
        // later steps of the operation can report the same fields.
        QCOMPARE(OrvTrack::instance()->cloudFileOpParams(), fields);
    }

    // Passes the target straight to onSaveImage(), past the file dialog. An existing file is
    // replaced, and the result equals the stored original byte for byte, so the picture isn't
    // encoded again.
    void chatSaveCopiesTheFile()
    {
        ChatFiles files;
        auto window = chatWindow(files);
        const QString target = m_dir.filePath(QStringLiteral("kept.jpg"));
        write(target, "an older picture");
        window->onSaveImage(target);
        // Written on the next turn, after the dialog has gone.
        QCOMPARE(read(target), QByteArray("an older picture"));
        QTRY_COMPARE(read(target), read(ChatEngine::instance()->getFilePath("f7")));
        // The folder of the target is remembered, not the file. init() has reset the settings, so
        // the value can only come from this save.
        QCOMPARE(OrvSettings::instance()->getSaveAsFilesPath(), m_dir.path());
    }

    void cloudSaveEncodesThePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");

        QTest::newRow("png") << "a.png" << QByteArray("png");
        QTest::newRow("jpeg") << "a.jpg" << QByteArray("jpeg");
        // The form of name that onSave() proposes: with no suffix to choose a format by, the
        // picture becomes a PNG.
        QTest::newRow("no suffix") << "Veltra_20240102030405" << QByteArray("png");
    }

    void cloudSaveEncodesThePicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);

        auto window = cloudWindow();
        const QString target = m_dir.filePath(name);
        // The rows share m_dir, so an older file is removed first; otherwise its mere existence
        // would end the wait below.
        QFile::remove(target);
        window->onSaveImage(target);
        QTRY_VERIFY(QFile::exists(target));
        QImageReader reader(target);
        // Only format and size are compared, since JPEG doesn't keep the exact pixels.
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), m_photo.size());
    }

    void failedSaveKeepsTheOldFile()
    {
        ChatFiles files;
        auto window = chatWindow(files);
        // The original is removed after the window has loaded it, so the picture is on show but
        // there is nothing left to copy. The file already at the target must survive that failure.
        QFile::remove(ChatEngine::instance()->getFilePath("f7"));
        const QString target = m_dir.filePath(QStringLiteral("precious.jpg"));
        write(target, "precious");
        MessageBoxWatcher boxes;
        window->onSaveImage(target);
        QTRY_COMPARE(boxes.texts(), QStringList { textById("ID_SaveImage_Failed") });
        QCOMPARE(read(target), QByteArray("precious"));
    }

    void unwritableFolderIsRefused()
    {
        auto window = cloudWindow();
        MessageBoxWatcher boxes;
        // The folder "missing" is never created, so no file can be written there. The message has
        // to name that folder.
        const QString target = m_dir.filePath(QStringLiteral("missing/a.png"));
        window->onSaveImage(target);
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().contains(QStringLiteral("missing")));
        QVERIFY(!QFile::exists(target));
        // A refused folder must not become the starting point of the next save; after the reset in
        // init() the setting is still unset.
        QVERIFY(OrvSettings::instance()->getSetting("saveAsFilesPath").isNull());
    }

    void saveIsDroppedWithTheWindow()
    {
        auto window = cloudWindow();
        const QString target = m_dir.filePath(QStringLiteral("never.png"));
        window->onSaveImage(target);
        // onSaveImage() only queues the write, so destroying the window before the event loop
        // turns must cancel it. The two calls below give a write that was still pending its chance
        // to run.
        window.reset();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(target));
    }

    // Share ----------------------------------------------------------------

    void cloudShareByMenuType_data()
    {
        // signal and picker exclude each other: either the window hands the share to the client
        // through signalShareFile, or it opens the contacts picker itself. tracked is separate, as
        // type 7 emits the signal without recording an event.
        QTest::addColumn<int>("menuType");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<bool>("picker");

        QTest::newRow("cloud file: the client shares it") << 1 << true << true << false;
        QTest::newRow("shared cloud file") << 7 << true << false << false;
        QTest::newRow("local picture: a PNG of it") << 6 << false << false << true;
    }

    void cloudShareByMenuType()
    {
        QFETCH(int, menuType);
        QFETCH(bool, signal);
        QFETCH(bool, tracked);
        QFETCH(bool, picker);

        auto window = cloudWindow();
        window->setMenuType(ImagePreviewMenu::PARENT_TYPE(menuType));
        QSignalSpy shared(window.get(), &ImagePreview::signalShareFile);
        QString title;
        // Takes the title before rejecting the dialog. The PNG is looked for after that, so it has
        // to be written whether or not contacts get chosen.
        WhenShown dialogs("OrvCustomNormalDialog", [&](QWidget *w) {
            title = static_cast<OrvCustomNormalDialog *>(w)->titleText();
            static_cast<QDialog *>(w)->reject();
        });
        button(window.get(), "m_shareBtn")->click();
        QTRY_COMPARE(dialogs.count(), picker ? 1 : 0);
        QCOMPARE(shared.count(), signal ? 1 : 0);
        QCOMPARE(events("CloudFileOperation").size(), tracked ? 1 : 0);
        if (tracked) {
            QCOMPARE(events("CloudFileOperation").first().fields.value("operation_type").toString(),
                     QStringLiteral("转发"));
        }
        if (picker) {
            QCOMPARE(title, textById("ID_ShareToChatTool_SelectedContacts"));
            QStringList written;
            // The search covers the whole temporary folder, and the 17-digit name passes over PNG
            // files made by other cases. There must be exactly one match.
            QDirIterator found(QDir::tempPath(), { QStringLiteral("*.png") }, QDir::Files,
                               QDirIterator::Subdirectories);
            while (found.hasNext()) {
                const QString path = found.next();
                if (QRegularExpression(QStringLiteral("^\\d{17}\\.png$"))
                            .match(QFileInfo(path).fileName())
                            .hasMatch())
                    written << path;
            }
            QCOMPARE(written.size(), 1);
            QVERIFY(privateToTheWindow(written.first()));
        }
    }

    void maskIsNotShared()
    {
        ChatFiles files;
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 0, 7, "wait", true) };
        ImagePreview window(nullptr, true);
        window.setMenuType(ImagePreviewMenu::CHAT_IMAGE);
        window.load(0, msgs);
        // While the picture is still awaited the window isn't operable, and each of the four slots
        // called below has to return without a dialog or an editor.
        QVERIFY(!Probe::operable(window));
        WhenShown dialogs("QDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        window.shareBtnSlot();
        window.onSave();
        window.onSaveToCloud();
        window.editBtnSlot();
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(!ImageEditor::instance()->isVisible());

        // The menu offers only what still makes sense.
        MenuWatcher menus;
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 250));
        // sendEvent() delivers the click before it returns, so the menu can be read on the next
        // line.
        QApplication::sendEvent(&window, &click);
        QCOMPARE(menus.lastMenu(), QStringList { textById("ID_Copy") });

        // Once the picture is there, it is shared from its file.
        files.writeOriginal(QStringLiteral("wait"), m_photo);
        // The file and the state have to be in place before the signal is emitted, because
        // operable() is checked right after it without polling.
        ChatFiles::setTransferState(msgs.first(), 0x800);
        Q_EMIT ChatInClassEngine::instance()->updateTransferStatus(msgs.first(), 0);
        QVERIFY(Probe::operable(window));
        // The same watcher now counts one dialog, which shows that the zero above came from the
        // window and not from a watcher that sees nothing.
        window.shareBtnSlot();
        QTRY_COMPARE(dialogs.count(), 1);
    }

    void classroomShareSendsTheShownFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("sent");

        // The window shows the file of the content's "fileId", or of the
        // content itself when it is a bare id; only a file is shared.
        QTest::newRow("file id") << R"({"fileId":"f1"})" << QString() << "f1";
        QTest::newRow("bare id") << "b1" << QString() << "b1";
        // Here a directory stands at the path that the content leads to. The path exists but is no
        // file, so nothing may be sent.
        QTest::newRow("bare id naming a folder") << "sub"
                                                 << "sub" << QString();
    }

    void classroomShareSendsTheShownFile()
    {
        QFETCH(QString, content);
        QFETCH(QString, folder);
        QFETCH(QString, sent);

        PickerFixture::buildTree();
        ChatFiles files;
        // Each row puts either a directory or a picture at the path before the window loads, so
        // that load() already finds it.
        if (!folder.isEmpty())
            QVERIFY(QDir().mkpath(ChatInClassEngine::instance()->getFilePath(folder)));
        if (!sent.isEmpty())
            files.writeOriginal(sent, m_photo);
        ChatInClassMessagePtr msg = files.classroomImage(1, 10, 0, 7, QString());
        // Replaces the content the fixture built with the row's own, which may be JSON or a bare
        // id.
        msg->content = content;
        QList<ChatInClassMessagePtr> msgs { msg };
        ImagePreview window(nullptr, true);
        window.setMenuType(ImagePreviewMenu::CHAT_IMAGE);
        window.load(0, msgs);
        // Holds for the folder row too, so the refusal there comes from the share itself and not
        // from an inoperable window.
        QVERIFY(Probe::operable(window));
        WhenShown dialogs("OrvCustomNormalDialog", [](QWidget *w) {
            // Answers as a user would: one contact is ticked, then OK is pressed. The selection
            // has to come first, since OK acts on what is checked.
            auto *picker = w->findChild<ContactsSelectViewModel *>();
            picker->setCheckedContacts({ ClusterID(301, ClusterTypeUser) });
            Q_EMIT picker->okBtnClicked();
        });
        window.shareBtnSlot();
        if (sent.isEmpty()) {
            QCoreApplication::processEvents();
            QCOMPARE(dialogs.count(), 0);
            QVERIFY(ChatEngine::instance()->sentMessages().isEmpty());
            return;
        }
        QTRY_COMPARE(ChatEngine::instance()->sentMessages().size(), 1);
        const SentChatMessage message = ChatEngine::instance()->sentMessages().first();
        // A classroom picture goes out as a new image message made from its file, unlike a chat
        // picture, which is sent on as the message it came in.
        QCOMPARE(message.operation, QStringLiteral("sendImageMsg"));
        QCOMPARE(message.path, ChatInClassEngine::instance()->getFilePath(sent));
    }

    // The message is sent on with the content and extra data of the one the window holds, and with
    // the bytes of its image file as the attachment. Only the target is new.
    void chatShareSendsTheMessageAgain()
    {
        PickerFixture::buildTree();
        ChatFiles files;
        auto window = chatWindow(files);
        WhenShown dialogs("OrvCustomNormalDialog", [](QWidget *w) {
            auto *picker = w->findChild<ContactsSelectViewModel *>();
            picker->setCheckedContacts({ ClusterID(301, ClusterTypeUser) });
            Q_EMIT picker->okBtnClicked();
        });
        window->onShare();
        QTRY_COMPARE(ChatEngine::instance()->sentMessages().size(), 1);
        const SentChatMessage sent = ChatEngine::instance()->sentMessages().first();
        QCOMPARE(sent.operation, QStringLiteral("sendAttachChatMsg"));
        QCOMPARE(sent.targets, std::vector<ClusterID> { ClusterID(301, ClusterTypeUser) });
        QCOMPARE(sent.type, int(ChatMsgTypeImage));
        QCOMPARE(sent.attachment, read(ChatEngine::instance()->getImageFilePath("f7")));
        QCOMPARE(sent.content, Probe::messages(*window).first()->content);
        QCOMPARE(sent.extra, Probe::messages(*window).first()->extra);
    }

    void chatShareOnlyForImages()
    {
        ChatFiles files;
        ChatMsgPtr card = files.chatImage(9, QStringLiteral("c9"), 100);
        // The card has both its original and its thumbnail on disk, so the message type is all
        // that can stop the share.
        card->type = ChatMsgTypeCard;
        files.writeOriginal(QStringLiteral("c9"), m_photo);
        files.writeThumbnail(QStringLiteral("c9"), m_photo);
        ChatImagePreview window;
        window.load(card);
        WhenShown dialogs("OrvCustomNormalDialog",
                          [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        window.onShare();
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.count(), 0);
    }

    // Save to the cloud disk ------------------------------------------------

    void chatSaveToCloudCopiesTheShare()
    {
        // 123 is the id the server gives the copy. It differs from the share id 808, so the two
        // records can be told apart: 808 is sent with isShared true, 123 with false.
        QJsonObject data { { QStringLiteral("fileId"), 123 } };
        m_server.setReply(kSaveShared, LocalHttpServer::okReply(data));
        ChatFiles files;
        auto window = chatWindow(files);
        // Every chat image shown is recorded by its share id.
        QTRY_COMPARE(recentOpens(m_server, QStringLiteral("808")).size(), 1);
        QCOMPARE(recentOpens(m_server, QStringLiteral("808")).first().value("isShared").toBool(),
                 true);
        QSignalSpy refreshed(ImSignalObject::instance(), &ImSignalObject::signalRefreshCloudDisk);
        auto picker = answerFolderPicker(42);
        window->onSaveToCloud();
        QTRY_COMPARE(m_server.requestsFor(kSaveShared).size(), 1);
        const QJsonObject sent = m_server.requestsFor(kSaveShared).first().json();
        // Going through QVariant accepts the ids as JSON numbers or as strings.
        QCOMPARE(sent.value("shareId").toVariant().toULongLong(), 808ULL);
        QCOMPARE(sent.value("shareUid").toVariant().toULongLong(), 909ULL);
        QCOMPARE(sent.value("folderId").toInt(), 42);
        QCOMPARE(sent.value("UID").toVariant().toULongLong(), 100ULL);
        QCOMPARE(sent.value("messageType").toInt(), 0);
        QTRY_COMPARE(toasts(window.get(), textById("ID_SaveSuccessfully")), 1);
        // The saved copy is recorded by its new id.
        QTRY_COMPARE(recentOpens(m_server, QStringLiteral("123")).size(), 1);
        QCOMPARE(recentOpens(m_server, QStringLiteral("123")).first().value("isShared").toBool(),
                 false);
        // The signal belongs to a process-wide object, so the case asks for at least one refresh
        // and not for an exact number.
        QTRY_VERIFY(refreshed.count() >= 1);
    }

    void chatSaveToCloudNeedsAMessage()
    {
        QTemporaryDir dir;
        QVERIFY(m_photo.save(dir.filePath(QStringLiteral("p.png"))));
        ChatImagePreview window;
        // Loaded from a folder and a base name, the window has a picture but no message, hence no
        // share to copy, and the folder picker must not even open.
        window.load(dir.path(), QStringLiteral("p"));
        auto picker = answerFolderPicker(42);
        window.onSaveToCloud();
        QCoreApplication::processEvents();
        QCOMPARE(picker->count(), 0);
        QCOMPARE(m_server.requestsFor(kSaveShared).size(), 0);
    }

    void cancelledPickerSendsNothing()
    {
        ChatFiles files;
        auto window = chatWindow(files);
        auto picker = answerFolderPicker(0);
        window->onSaveToCloud();
        // Compared without polling, so the dialog has to open and close within onSaveToCloud().
        QCOMPARE(picker->count(), 1);
        // A wrongly sent request would take a moment to arrive. Polling for zero would succeed at
        // once, so the case waits a fixed time first.
        QTest::qWait(20);
        QCOMPARE(m_server.requestsFor(kSaveShared).size(), 0);
    }

    void onlyTheNewestSaveToCloudCounts()
    {
        // The first window's reply comes last.
        int answered = 0;
        m_server.setHandler(kSaveShared, [&answered](const RecordedRequest &) {
            CannedReply reply;
            reply.body = QJsonDocument(LocalHttpServer::okReply(
                                               QJsonObject { { QStringLiteral("fileId"), 1 } }))
                                 .toJson();
            // The first request sees answered at 0 and is held for 400 ms; the second sees 1 and
            // is answered at once, so the replies arrive in reverse order.
            reply.delayMs = answered++ == 0 ? 400 : 0;
            return reply;
        });
        ChatFiles files;
        auto first = chatWindow(files);
        auto second = chatWindow(files);
        auto picker = answerFolderPicker(42);
        first->onSaveToCloud();
        // The first request must have reached the server before the second window starts, or the
        // delay could fall on the wrong one.
        QTRY_COMPARE(m_server.requestsFor(kSaveShared).size(), 1);
        second->onSaveToCloud();
        QTRY_COMPARE(toasts(second.get(), textById("ID_SaveSuccessfully")), 1);
        // Waits until the delayed reply has gone out, then a little longer for the client to
        // handle it. Only then does the missing message in the first window mean that the older
        // save was superseded, even though it belongs to another window.
        QTRY_COMPARE(m_server.inFlight(kSaveShared), 0);
        QTest::qWait(50);
        QCOMPARE(toasts(first.get(), textById("ID_SaveSuccessfully")), 0);
    }

    void cloudSaveToCloudUploadsThePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fileSource");
        QTest::addColumn<QString>("uploaded");
        QTest::addColumn<bool>("recorded");

        QTest::newRow("plain") << "photo.png" << 1 << "photo.png" << true;
        // Only the last part of the name may be used, both for the temporary file and for the
        // upload: ../../photo.png becomes photo.png.
        QTest::newRow("a name that leaves the folder")
                << "../../photo.png" << 1 << "photo.png" << true;
        // An empty name is replaced by the translated untitled text with .jpg added.
        QTest::newRow("no name") << "" << 1 << textById("ID_Untitledimage") + ".jpg" << true;
        QTest::newRow("source 3 keeps no record") << "photo.png" << 3 << "photo.png" << false;
    }

    void cloudSaveToCloudUploadsThePicture()
    {
        QFETCH(QString, name);
        QFETCH(int, fileSource);
        QFETCH(QString, uploaded);
        QFETCH(bool, recorded);

        m_server.setReply(
                kUpload,
                LocalHttpServer::okReply(QJsonObject { { QStringLiteral("fileId"), 900 } }));
        // A file of the user's that the server's name names, in the folder
        // every user shares.
        const QString users = QDir::tempPath() + QLatin1Char('/') + uploaded;
        write(users, "the user's own");
        auto window = cloudWindow(name);
        window->setFileKeyInfo(fileSource, 1, false, 0, 5, 55, 2, 3, 4, 0, 0, 0);
        auto picker = answerFolderPicker(77);
        window->onSaveToCloud();
        QTRY_COMPARE(toasts(window.get(), textById("ID_SaveSuccessfully")), 1);
        const RecordedRequest upload = m_server.requestsFor(kUpload).first();
        QCOMPARE(upload.query.queryItemValue("fileName"), uploaded);
        QCOMPARE(upload.query.queryItemValue("folderId"), QStringLiteral("77"));
        QCOMPARE(upload.query.queryItemValue("prefix"), QStringLiteral("00"));
        QCOMPARE(upload.query.queryItemValue("fromShared"), QStringLiteral("1"));
        // The upload used the same file name as this file, so its unchanged content shows that the
        // window didn't write its copy directly into the temporary folder.
        QCOMPARE(read(users), QByteArray("the user's own"));
        QFile::remove(users);
        // The picture went through a folder of the window's own.
        QVERIFY(privateToTheWindow(Probe::tempSavePath(*window)));
        QCOMPARE(events("CloudFileOperation").last().fields.value("operation_type").toString(),
                 QStringLiteral("保存至云盘"));
        if (recorded) {
            QTRY_COMPARE(recentOpens(m_server, QStringLiteral("900")).size(), 1);
            QCOMPARE(recentOpens(m_server, QStringLiteral("900")).first().value("fileType").toInt(),
                     1);
        } else {
            // No record is expected, so there is nothing to poll for; the fixed wait gives an
            // unwanted one time to arrive.
            QTest::qWait(50);
            QCOMPARE(recentOpens(m_server, QStringLiteral("900")).size(), 0);
        }
    }

    void windowDeletedWhileItsDialogIsOpen_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("button");
        QTest::newRow("folder picker") << "OrvCustomNormalDialog"
                                       << "btnSaveToCloud";
        QTest::newRow("download folder") << "QFileDialog"
                                         << "m_downloadBtn";
    }

    // The client deletes the window while one of its dialogs is open: the
    // dialog goes with it, and nothing is saved or downloaded.
    void windowDeletedWhileItsDialogIsOpen()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, button);

        m_server.setReply(
                kUpload,
                LocalHttpServer::okReply(QJsonObject { { QStringLiteral("fileId"), 900 } }));
        QSignalSpy downloads(FileTransferState::instance(),
                             &FileTransferState::signalAddDownloadFile);
        // release() gives up ownership because the callback below deletes the window; a unique_ptr
        // would delete it a second time. The QPointer turns null on deletion, which is checked
        // afterwards.
        QPointer<ImagePreview> window = cloudWindow().release();
        window->show();
        // The deletion happens inside the dialog that the window's own slot opened. Once the
        // dialog returns, that slot must not touch the window any more.
        WhenShown dialogs(dialogClass.toLatin1(), [&window](QWidget *) { delete window.data(); });
        // Qualified because the fetched string named button hides the fixture's function here.
        PreviewFixture::button(window, button.toLatin1())->click();
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(!window);
        QVERIFY(!QApplication::activeModalWidget());
        QCoreApplication::processEvents();
        QCOMPARE(m_server.requestsFor(kUpload).size(), 0);
        QCOMPARE(downloads.count(), 0);
    }

    void organisationRightsGateTheSlots()
    {
        CoreEngine::instance()->setCurrentUser(100, QStringLiteral("Me"));
        auto window = cloudWindow();
        // Replaces the key info that cloudWindow() set. With these values sharing, saving to the
        // cloud and editing are all refused.
        window->setFileKeyInfo(8, 1, false, 0, 0, 55, 0, 3, 0, 0, 8 | 16, 100);
        QSignalSpy shared(window.get(), &ImagePreview::signalShareFile);
        auto picker = answerFolderPicker(5);
        // The slots are called directly, so each has to check the right itself and can't rely on a
        // disabled button.
        window->shareBtnSlot();
        window->onSaveToCloud();
        window->editBtnSlot();
        QCoreApplication::processEvents();
        QCOMPARE(shared.count(), 0);
        QCOMPARE(picker->count(), 0);
        QVERIFY(!ImageEditor::instance()->isVisible());
        // Save as is not a right of the organisation's.
        WhenShown dialogs("QFileDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        window->onSave();
        QTRY_COMPARE(dialogs.count(), 1);
    }

    // Edit -------------------------------------------------------------------

    void chatEditOpensTheEditorOnItsOwn()
    {
        ChatFiles files;
        auto window = chatWindow(files);
        window->editBtnSlot();
        QPointer<ImageEditor> editor = ImageEditor::instance();
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->parentWidget());
        // The mask leaves only the window type, so other flags of the editor don't affect the
        // comparison.
        QCOMPARE(editor->windowFlags() & Qt::WindowType_Mask, Qt::Window);
        const QVariantMap fields = events("StartEditingPictures").first().fields;
        QCOMPARE(fields.value("entrance_page").toString(), QStringLiteral("聊天图片预览页面"));
        QCOMPARE(fields.value("is_from_classroom").toBool(), false);
        // The editor is a single shared instance; releasing it keeps this one from showing up in
        // later cases.
        ImageEditor::release();
    }

    void cloudEditInTheClassroom_data()
    {
        QTest::addColumn<int>("menuType");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("notes");

        QTest::newRow("cloud file") << 1 << "云盘图片预览页面" << false;
        QTest::newRow("note") << 4 << "笔记图片预览页面" << true;
        // For this type the event is still recorded, but without an entrance_page field.
        QTest::newRow("no page for a local picture") << 6 << "" << false;
    }

    void cloudEditInTheClassroom()
    {
        QFETCH(int, menuType);
        QFETCH(QString, page);
        QFETCH(bool, notes);

        // Declared before window, so it is destroyed after it; a parent that went first would
        // delete its child while the unique_ptr still owned it.
        QWidget classroom;
        Model *model = Model::open();
        // The event takes school_id as it is and user_type as class_role. lesson_id is left empty,
        // and the event must then have no class_id at all.
        model->setCommonTrackParams(
                { { "school_id", "500" }, { "lesson_id", "" }, { "user_type", "teacher" } });
        auto window = cloudWindow(QStringLiteral("board.png"), false, &classroom);
        window->setMenuType(ImagePreviewMenu::PARENT_TYPE(menuType));
        window->editBtnSlot();
        // Closed only after editBtnSlot(), which needs the open model for the lesson's parameters.
        Model::close();

        QPointer<ImageEditor> editor = ImageEditor::instance();
        QCOMPARE(editor->parentWidget(), &classroom);
        QCOMPARE(editor->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        bool named = false;
        // Looks through all labels, so the case depends on the file name being shown but not on
        // which label shows it.
        for (QLabel *label : editor->findChildren<QLabel *>())
            named = named || label->text() == QStringLiteral("board.png");
        QVERIFY(named);
        const QVariantMap fields = events("StartEditingPictures").first().fields;
        QCOMPARE(fields.value("entrance_page").toString(), page);
        QCOMPARE(fields.value("is_from_classroom").toBool(), true);
        QCOMPARE(fields.value("school_id").toString(), QStringLiteral("500"));
        QCOMPARE(fields.value("class_role").toString(), QStringLiteral("teacher"));
        QVERIFY(!fields.contains("class_id"));
        // value() gives an empty string for a missing field as well, so contains() is what tells
        // an absent page from an empty one.
        QCOMPARE(fields.contains("entrance_page"), !page.isEmpty());
        QCOMPARE(events("NotesToUse").size(), notes ? 1 : 0);
        if (notes)
            QCOMPARE(events("NotesToUse").first().fields.value("button_name").toString(),
                     QStringLiteral("编辑图片"));
        // The shared editor is let go while classroom, its parent, still exists.
        ImageEditor::release();
    }
};

// The test class is declared in a .cpp file, so the output of moc for it is included below, after
// the full class definition.
ORV_TEST_MAIN(tst_PreviewActions)

#include "tst_previewactions.moc"
