/*
 * Drives ChatImagePreview through its ways of loading (a folder, path and text pairs, one message,
 * a message list) and then through engine signals, keys, mouse and context menu events. Tests emit
 * the signals of the ChatEngine singleton themselves and read the result through
 * ImagePreviewProbe, so no real transfer takes place. The engine, its file store and the message
 * database are shared by the whole process; ChatFiles resets them and is declared before the
 * window, so that the window is destroyed first. A transfer's outcome is stored in the message
 * before its status signal is emitted.
 */
#include "orvtest.h"

#include "previewfixture.h"

#include "hub/textbyid.h"
#include "imageview/chatimagepreview.h"
#include "imageview/previewwindow_p.h"
#include "menuwatcher.h"
#include "messageboxwatcher.h"

#include "chatengine.h"
#include "databaseengine.h"
#include "filetransferstatus.h"
#include "orvutilsqrcode.h"

#include <QGraphicsView>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace OrvEngine;
using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

// The chat image window: its frame and size, how it is filled, and how it
// follows the chat engine's downloads, recalls and blocks of the image it
// shows. The offscreen screen is 800 x 600.
class tst_ChatImagePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Looks the widgets up by object name, so renaming one in the window breaks this test and the
    // others that use the same name. A missing widget fails with its name as the message.
    void barsHoldTheirButtons()
    {
        ChatImagePreview window;
        for (const char *name : { "titleBar", "footBar", "textDesc" })
            QVERIFY2(window.findChild<QWidget *>(QString::fromLatin1(name)), name);
        for (const char *name :
             { "btnPrint", "btnMinimize", "btnMaximize", "btnClose", "btnPrevious", "btnNext",
               "btnRestore", "btnZoomout", "btnZoomin", "btnRotate", "btnShare", "btnSave",
               "btnSaveToCloud", "m_pBtnEdit" })
            QVERIFY2(button(&window, name), name);
        QCOMPARE(button(&window, "m_pBtnEdit")->text(), textById("ID_Edit"));
        QCOMPARE(button(&window, "btnClose")->toolTip(), textById("ID_Close"));
        QCOMPARE(button(&window, "btnSave")->focusPolicy(), Qt::NoFocus);
        QVERIFY(button(&window, "btnSaveToCloud")->focusPolicy() != Qt::NoFocus);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.windowTitle(), textById("ID_ImagePreview"));
    }

    // The window is the scaled picture plus 96 in height, but never below 708 x 508. The large
    // square scales to 504 x 504: 504 + 96 gives the height 600, while the width rises to 708. The
    // huge one is decoded to 2000 x 500, where the width limits the scale: 800 / 2000 = 0.4. That
    // makes it 200 high, and 200 + 96 stays under 508. The small one is not enlarged.
    void windowFitsThePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<double>("fit");

        // Smaller than the image area: the least window, at 1:1.
        QTest::newRow("small") << QSize(100, 100) << QSize(708, 508) << QSize(100, 100) << 1.0;
        // Larger than the screen: shrunk into 800 x (600 - 96), kept square.
        QTest::newRow("large square")
                << QSize(1500, 1500) << QSize(708, 600) << QSize(1500, 1500) << 504.0 / 1500;
        // Decoded no larger than 2000 x 2000, then fitted into the screen.
        QTest::newRow("huge wide")
                << QSize(4000, 1000) << QSize(800, 508) << QSize(2000, 500) << 0.4;
    }

    void windowFitsThePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, window);
        QFETCH(QSize, shown);
        QFETCH(double, fit);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        // The fetched variable named picture hides the helper function of that name, hence the
        // qualified call.
        QVERIFY(PreviewFixture::picture(picture).save(path));
        ChatImagePreview preview;
        preview.load(dir.path(), QStringLiteral("photo"));

        QCOMPARE(preview.size(), window);
        QCOMPARE(Probe::pixmap(preview).size(), shown);
        // The expected scale is a quotient such as 504 / 1500, so it is compared with a tolerance.
        // The window must also open at exactly its own fit scale.
        QVERIFY(qAbs(Probe::fitScale(preview) - fit) < 1e-9);
        QCOMPARE(Probe::scale(preview), Probe::fitScale(preview));
    }

    // Index is the place of the opened message in the list the window builds: 0 without an older
    // neighbour, 1 with one.
    void singleMessageBringsItsNeighbours_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");

        QTest::newRow("alone") << false << false << 1 << 0;
        QTest::newRow("only a newer one") << false << true << 2 << 0;
        QTest::newRow("both") << true << true << 3 << 1;
    }

    // The window gets a single message and must find the one before and the one after it in the
    // database. Local ids and times rise together here, so the expected order is plain. The
    // buttons must be enabled only on a side where there is a neighbour.
    void singleMessageBringsItsNeighbours()
    {
        QFETCH(bool, older);
        QFETCH(bool, newer);
        QFETCH(int, count);
        QFETCH(int, index);

        ChatFiles files;
        if (older)
            files.chatImage(1, QStringLiteral("old"), 100);
        ChatMsgPtr shown = files.chatImage(2, QStringLiteral("shown"), 200);
        if (newer)
            files.chatImage(3, QStringLiteral("new"), 300);
        // Only the opened message has a file on disk, so a 50 x 40 pixmap can come from no other
        // message.
        files.writeOriginal(QStringLiteral("shown"), picture(QSize(50, 40)));
        ChatImagePreview preview;
        preview.load(shown);

        QCOMPARE(Probe::messages(preview).size(), count);
        QCOMPARE(Probe::currentIndex(preview), index);
        QCOMPARE(Probe::messages(preview).at(index)->localID, quint64(2));
        QCOMPARE(button(&preview, "btnPrevious")->isEnabled(), older);
        QCOMPARE(button(&preview, "btnNext")->isEnabled(), newer);
        QVERIFY(Probe::operable(preview));
        QCOMPARE(Probe::pixmap(preview).size(), QSize(50, 40));
    }

    // The list holds two messages, so 0 and 1 are valid, and the other rows lie just outside on
    // either side.
    void listLoadNeedsAValidIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("loaded");

        QTest::newRow("first") << 0 << true;
        QTest::newRow("last") << 1 << true;
        QTest::newRow("before the list") << -1 << false;
        QTest::newRow("past the list") << 2 << false;
    }

    // An index outside the list must leave the window as if nothing had been loaded: no messages,
    // index -1 and a null pixmap. Loading pairs behaves differently and falls back to the first
    // entry.
    void listLoadNeedsAValidIndex()
    {
        QFETCH(int, index);
        QFETCH(bool, loaded);

        ChatFiles files;
        QList<ChatMsgPtr> list { files.chatImage(1, QStringLiteral("a"), 1),
                                 files.chatImage(2, QStringLiteral("b"), 2) };
        files.writeOriginal(QStringLiteral("a"), picture(QSize(30, 30)));
        files.writeOriginal(QStringLiteral("b"), picture(QSize(40, 40)));
        ChatImagePreview preview;
        preview.load(list, index);

        QCOMPARE(Probe::messages(preview).size(), loaded ? 2 : 0);
        QCOMPARE(Probe::currentIndex(preview), loaded ? index : -1);
        QCOMPARE(Probe::pixmap(preview).isNull(), !loaded);
    }

    void folderLoadFindsTheFile()
    {
        QTemporaryDir dir;
        // Written oldest first; their times order the list.
        const QStringList names { "first.png", "second.png", "third.png" };
        for (int i = 0; i < names.size(); ++i) {
            const QString path = dir.filePath(names.at(i));
            QVERIFY(picture(QSize(20 + 10 * i, 20)).save(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Files written in quick succession could share a modification time, so the times are
            // set by hand, 10 seconds apart: 100, 90 and 80 seconds ago. The file has to be open
            // for this. The widths 20, 30 and 40 then tell which file is shown.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100 + 10 * i),
                                     QFileDevice::FileModificationTime));
        }
        ChatImagePreview preview;
        preview.load(dir.path(), QStringLiteral("second"));
        QCOMPARE(Probe::currentIndex(preview), 1);
        QCOMPARE(Probe::pixmap(preview).width(), 30);

        // A base name that matches nothing shows the oldest file.
        ChatImagePreview other;
        other.load(dir.path(), QStringLiteral("none"));
        QCOMPARE(Probe::currentIndex(other), 0);
        QCOMPARE(Probe::pixmap(other).width(), 20);
        QCOMPARE(Probe::paths(other).size(), 3);
    }

    // Without text the description may take no height at all. The 2000 letters need far more room
    // than is granted, so the row checks the upper limit of 76.
    void pairsShowTheirDescription_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");

        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("long text, capped") << QString(2000, QLatin1Char('w')) << 68 + 8;
    }

    void pairsShowTheirDescription()
    {
        QFETCH(QString, text);
        QFETCH(int, height);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.png"));
        QVERIFY(picture(QSize(300, 200)).save(path));
        ChatImagePreview preview;
        preview.load({ { path, text } }, 0);
        QCOMPARE(Probe::description(preview)->maximumHeight(), height);
        // The picture's area gives way to the text; the window keeps its least height.
        QCOMPARE(preview.height(), 508);
    }

    // Index 5 is past a list of two, and the window shows entry 0 instead of staying empty. The
    // widths 30 and 60 tell the two files apart.
    void pairsWithAnIndexOutsideShowTheFirst()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.png"));
        const QString b = dir.filePath(QStringLiteral("b.png"));
        QVERIFY(picture(QSize(30, 30)).save(a));
        QVERIFY(picture(QSize(60, 30)).save(b));
        ChatImagePreview preview;
        preview.load({ { a, "A" }, { b, "B" } }, 5);
        QCOMPARE(Probe::currentIndex(preview), 0);
        QCOMPARE(Probe::pixmap(preview).width(), 30);
    }

    // A cloud image with only a thumbnail on disk must cause exactly one request. Until the
    // original arrives, the window shows the thumbnail under a 0% mask and keeps its foot bar
    // disabled, because there is no real picture to work on.
    void missingOriginalIsDownloaded()
    {
        ChatFiles files;
        files.writeThumbnail(QStringLiteral("big"), picture(QSize(120, 90), Qt::darkGreen));
        ChatMsgPtr msg = files.chatImage(5, QStringLiteral("big"), 10, true, 77);
        ChatImagePreview preview;
        preview.load(msg);

        QVERIFY(!Probe::operable(preview));
        QCOMPARE(ChatEngine::instance()->fileStore()->requests(), QStringList { "big" });
        // PNG is lossless, so drawing the same picture again gives the pixels of the stored
        // thumbnail, and the two masks can be compared exactly.
        const QPixmap thumb = QPixmap::fromImage(picture(QSize(120, 90), Qt::darkGreen));
        QCOMPARE(Probe::pixmap(preview).toImage(),
                 PreviewWindow::makeMask(thumb, QStringLiteral("0%")).toImage());
        QVERIFY(!Probe::titleBar(preview)
                         ->parentWidget()
                         ->findChild<QWidget *>(QStringLiteral("footBar"))
                         ->isEnabled());
    }

    // The percentage is cut off, not rounded: 2 of 3 is 66.7 and shows as 66%. A total of 0 must
    // give 0% without a division by it.
    void progressOfTheShownImage_data()
    {
        QTest::addColumn<qlonglong>("done");
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<QString>("text");

        QTest::newRow("nothing known") << 0LL << 0LL << "0%";
        QTest::newRow("a third") << 1LL << 3LL << "33%";
        QTest::newRow("two thirds") << 2LL << 3LL << "66%";
    }

    void progressOfTheShownImage()
    {
        QFETCH(qlonglong, done);
        QFETCH(qlonglong, total);
        QFETCH(QString, text);

        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(5, QStringLiteral("big"), 10, true);
        ChatImagePreview preview;
        preview.load(msg);
        // The comparison follows the signal directly, with no event loop in between, so the window
        // has to update within the emit. No thumbnail was written, so the expected mask is built
        // on a null pixmap.
        Q_EMIT ChatEngine::instance()->updateTransferProcess(msg, QString(), QString(), done,
                                                             total);
        QCOMPARE(Probe::pixmap(preview).toImage(),
                 PreviewWindow::makeMask(QPixmap(), text).toImage());
    }

    // Progress counts only for the shown message and only while its picture is missing. Had the
    // window taken 1 of 2 from either foreign message, the mask would read 50% instead of 0%.
    void progressOfAnotherImageChangesNothing()
    {
        ChatFiles files;
        ChatMsgPtr shown = files.chatImage(5, QStringLiteral("big"), 10, true);
        ChatMsgPtr other = files.chatImage(6, QStringLiteral("other"), 20, true);
        ChatImagePreview preview;
        preview.load(shown);
        const QImage before = Probe::pixmap(preview).toImage();
        // Same file, another message: the window knows messages by localID.
        auto copy = std::make_shared<ChatMsg>(*shown);
        copy->localID = 99;
        Q_EMIT ChatEngine::instance()->updateTransferProcess(other, {}, {}, 1, 2);
        Q_EMIT ChatEngine::instance()->updateTransferProcess(copy, {}, {}, 1, 2);
        QCOMPARE(Probe::pixmap(preview).toImage(), before);

        // Once the real picture is there, late progress is ignored.
        files.writeOriginal(QStringLiteral("big"), picture(QSize(64, 64)));
        // The signal carries just the message and a code, so the finished state must already be in
        // the message when it is emitted.
        ChatFiles::setTransferState(shown, FileTransferStatusDownloadFinished);
        Q_EMIT ChatEngine::instance()->updateTransferStatus(shown, 0);
        QVERIFY(Probe::operable(preview));
        Q_EMIT ChatEngine::instance()->updateTransferProcess(shown, {}, {}, 1, 2);
        QCOMPARE(Probe::pixmap(preview).size(), QSize(64, 64));
    }

    // A picture that arrives while the window is open must size the window as a direct load would:
    // 1500 x 1500 gives 708 x 600, as in the large square row of windowFitsThePicture.
    void finishedDownloadFitsTheVisibleWindow()
    {
        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(5, QStringLiteral("big"), 10, true);
        ChatImagePreview preview;
        preview.load(msg);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Moved to the corner so that centring can be seen: at x = 0 a window 708 wide has its
        // centre at 353, while the screen's is at 399. The move may take effect later, so the
        // check below retries.
        preview.move(0, 0);

        files.writeOriginal(QStringLiteral("big"), picture(QSize(1500, 1500)), "JPG");
        ChatFiles::setTransferState(msg, FileTransferStatusDownloadFinished);
        Q_EMIT ChatEngine::instance()->updateTransferStatus(msg, 0);

        QVERIFY(Probe::operable(preview));
        QCOMPARE(Probe::pixmap(preview).size(), QSize(1500, 1500));
        QCOMPARE(preview.size(), QSize(708, 600));
        QTRY_COMPARE(preview.frameGeometry().center().x(), QRect(0, 0, 800, 600).center().x());
        QVERIFY(preview.findChild<QWidget *>(QStringLiteral("footBar"))->isEnabled());
    }

    // After a failure the mask shows the failure text in place of a percentage, and the picture
    // stays inoperable. The request count is still 1, the one made by load, so a failure does not
    // start another download.
    void failedDownloadShowsTheFailure()
    {
        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(5, QStringLiteral("big"), 10, true);
        ChatImagePreview preview;
        preview.load(msg);
        ChatFiles::setTransferState(msg, FileTransferStatusDownloadFailed);
        Q_EMIT ChatEngine::instance()->updateTransferStatus(msg, 0);
        QVERIFY(!Probe::operable(preview));
        QCOMPARE(Probe::pixmap(preview).toImage(),
                 PreviewWindow::makeMask(QPixmap(), textById("ID_downloadfailed")).toImage());
        QCOMPARE(ChatEngine::instance()->fileStore()->requests().size(), 1);
    }

    // The first row writes no file at all; the second writes bytes that are not an image. The
    // written column decides, not whether bytes is empty.
    void finishedDownloadWithoutAPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("written");

        QTest::newRow("file cannot be opened") << QByteArray() << false;
        QTest::newRow("file decodes to nothing") << QByteArray("<html>not found</html>") << true;
    }

    // The engine reports success, but the window must judge by the file. If no picture comes out
    // of it, the result is the same as for a failed download, again without a new request, which
    // could otherwise repeat forever.
    void finishedDownloadWithoutAPicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, written);

        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(5, QStringLiteral("big"), 10, true);
        ChatImagePreview preview;
        preview.load(msg);
        if (written)
            files.writeOriginalBytes(QStringLiteral("big"), bytes);
        ChatFiles::setTransferState(msg, FileTransferStatusDownloadFinished);
        Q_EMIT ChatEngine::instance()->updateTransferStatus(msg, 0);

        QVERIFY(!Probe::operable(preview));
        QCOMPARE(Probe::pixmap(preview).toImage(),
                 PreviewWindow::makeMask(QPixmap(), textById("ID_downloadfailed")).toImage());
        QVERIFY(!preview.findChild<QWidget *>(QStringLiteral("footBar"))->isEnabled());
        // No second attempt.
        QCOMPARE(ChatEngine::instance()->fileStore()->requests().size(), 1);
    }

    // A local file that cannot be decoded is deleted and requested again only if the id is a plain
    // name. With an id that leads elsewhere, the file must survive and no request may be made.
    void undecodableCloudImage_data()
    {
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("plain id: fetched again") << "c0ffee" << true;
        QTest::newRow("id that leaves the folder") << "../victim" << false;
        QTest::newRow("absolute id") << "/tmp/victim" << false;
    }

    void undecodableCloudImage()
    {
        QFETCH(QString, fileId);
        QFETCH(bool, replaced);

        ChatFiles files;
        // The file the id names, wherever that is, holds no picture.
        const QString path = ChatEngine::instance()->getFilePath(fileId);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QTemporaryDir outside;
        // For the absolute row the literal id only marks the case. The file is created in a
        // temporary folder, and its full path becomes the message's id, so nothing is written to
        // the literal path.
        const QString target
                = fileId.startsWith(QLatin1Char('/')) ? outside.filePath("victim") : path;
        const QString id = fileId.startsWith(QLatin1Char('/')) ? target : fileId;
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious, not a picture");
        // Closing puts the bytes on disk before the window tries to decode them.
        file.close();
        ChatMsgPtr msg = files.chatImage(5, id, 10, true);
        ChatImagePreview preview;
        preview.load(msg);

        QVERIFY(!Probe::operable(preview));
        // A replaced file is gone because the request is only recorded and nothing is downloaded
        // in its place. The mask tells the outcomes apart: 0% while waiting, the failure text when
        // the window gives up.
        QCOMPARE(QFile::exists(target), !replaced);
        QCOMPARE(ChatEngine::instance()->fileStore()->requests().size(), replaced ? 1 : 0);
        const QString mask = replaced ? QStringLiteral("0%") : textById("ID_downloadfailed");
        QCOMPARE(Probe::pixmap(preview).toImage(),
                 PreviewWindow::makeMask(QPixmap(), mask).toImage());
    }

    void recallOfAnotherImage()
    {
        // Four images in the chat; the window opens on the second and holds
        // the first three.
        ChatFiles files;
        ChatMsgPtr first = files.chatImage(1, QStringLiteral("1"), 100);
        ChatMsgPtr second = files.chatImage(2, QStringLiteral("2"), 200);
        ChatMsgPtr third = files.chatImage(3, QStringLiteral("3"), 300);
        files.chatImage(4, QStringLiteral("4"), 400);
        files.writeOriginal(QStringLiteral("2"), picture(QSize(30, 30)));
        ChatImagePreview preview;
        preview.load(second);
        QCOMPARE(Probe::messages(preview).size(), 3);

        // The third is recalled: the shown image is now the last, so the
        // next image of the chat is fetched.
        DataBaseEngine::instance()->removeMsg(third);
        Q_EMIT ChatEngine::instance()->undoChatMsg(third);
        QCOMPARE(Probe::currentIndex(preview), 1);
        QList<quint64> ids;
        for (const ChatMsgPtr &m : Probe::messages(preview))
            ids << m->localID;
        QCOMPARE(ids, (QList<quint64> { 1, 2, 4 }));
        QVERIFY(button(&preview, "btnNext")->isEnabled());

        // The first goes: the index follows the shown image.
        DataBaseEngine::instance()->removeMsg(first);
        // With message 1 gone, the shown image moves from index 1 to 0. The database has nothing
        // older either, so the previous button must be disabled.
        Q_EMIT ChatEngine::instance()->shieldingChatMsg(first);
        QCOMPARE(Probe::currentIndex(preview), 0);
        QVERIFY(!button(&preview, "btnPrevious")->isEnabled());
    }

    void recallOfTheShownImage_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("tip");

        QTest::newRow("recalled") << false << textById("ID_MessageBeenRecalled");
        QTest::newRow("blocked") << true << textById("ID_MessageBeenBlocked");
    }

    // Recall and block take the same path and differ only in the signal and the text of the box.
    // The window must empty its list and close once the box is answered.
    void recallOfTheShownImage()
    {
        QFETCH(bool, blocked);
        QFETCH(QString, tip);

        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(1, QStringLiteral("1"), 100);
        files.writeOriginal(QStringLiteral("1"), picture(QSize(30, 30)));
        ChatImagePreview preview;
        preview.load(msg);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Created before the signals, so that no box opens unobserved.
        MessageBoxWatcher boxes;

        // Another sent status is another message.
        auto resent = std::make_shared<ChatMsg>(*msg);
        resent->sentStatus = 3;
        Q_EMIT ChatEngine::instance()->undoChatMsg(resent);
        QVERIFY(preview.isVisible());

        if (blocked)
            Q_EMIT ChatEngine::instance()->shieldingChatMsg(msg);
        else
            Q_EMIT ChatEngine::instance()->undoChatMsg(msg);
        // The box stays until answered; its answer closes the window.
        QTRY_VERIFY(!preview.isVisible());
        // Exactly one text also proves that the signal for the resent copy opened no box.
        QCOMPARE(boxes.texts(), QStringList { tip });
        QCOMPARE(Probe::messages(preview).size(), 0);
    }

    void cloudErrorClosesAfterTheBox()
    {
        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(1, QStringLiteral("gone"), 100, true);
        ChatImagePreview preview;
        preview.load(msg);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        MessageBoxWatcher boxes;
        // The message has no transfer state set here, so the non-zero code alone must lead to the
        // box and the closing.
        Q_EMIT ChatEngine::instance()->updateTransferStatus(msg, 1023);
        QTRY_VERIFY(!preview.isVisible());
        QCOMPARE(boxes.texts().size(), 1);
    }

    void titleBarDragsTheWindow()
    {
        ChatFiles files;
        ChatImagePreview preview;
        QTemporaryDir dir;
        QVERIFY(picture(QSize(50, 50)).save(dir.filePath(QStringLiteral("p.png"))));
        preview.load(dir.path(), QStringLiteral("p"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.move(20, 20);
        QTRY_COMPARE(preview.pos(), QPoint(20, 20));
        // Events sent to the native window go through Qt's normal dispatch to the widget under the
        // pointer. The handle is fetched after show because there is none before the native window
        // exists.
        QWindow *handle = preview.windowHandle();

        // A drag on the image moves nothing.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(300, 250));
        QTest::mouseMove(handle, QPoint(340, 270));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(340, 270));
        QCOMPARE(preview.pos(), QPoint(20, 20));

        // At y = 20 the press lands in the title bar. Moving from (100, 20) to (140, 50) is a step
        // of (40, 30), which takes the window from (20, 20) to (60, 50).
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(100, 20));
        QTest::mouseMove(handle, QPoint(140, 50));
        // The window followed the pointer, which is back over the press point.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(100, 20));
        QTRY_COMPARE(preview.pos(), QPoint(60, 50));
    }

    // The left key must stop at index 0 and not wrap round. The right key still moves to index 1,
    // although the second message has no file on disk.
    void leftKeyAtTheFirstImageDoesNothing()
    {
        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(1, QStringLiteral("1"), 100);
        files.chatImage(2, QStringLiteral("2"), 200);
        files.writeOriginal(QStringLiteral("1"), picture(QSize(30, 30)));
        ChatImagePreview preview;
        preview.load(msg);
        QTest::keyClick(&preview, Qt::Key_Left);
        QCOMPARE(Probe::currentIndex(preview), 0);
        QTest::keyClick(&preview, Qt::Key_Right);
        QCOMPARE(Probe::currentIndex(preview), 1);
    }

    // Without a thumbnail the mask falls back to a black square of 100 x 100. Bright pixels may
    // lie only at x 30 to 69 and y 35 to 64.
    void maskWithoutThumbnail()
    {
        const QImage mask = PreviewWindow::makeMask(QPixmap(), QStringLiteral("0%")).toImage();
        QCOMPARE(mask.size(), QSize(100, 100));
        QCOMPARE(mask.pixelColor(2, 2), QColor(Qt::black));
        QCOMPARE(mask.pixelColor(97, 97), QColor(Qt::black));
        // White text in the middle, nowhere else.
        int bright = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (mask.pixelColor(x, y).lightness() > 128) {
                    QVERIFY(QRect(30, 35, 40, 30).contains(x, y));
                    ++bright;
                }
            }
        }
        // An all-black mask would pass the loop above, so this makes sure that text was drawn at
        // all.
        QVERIFY(bright > 10);
    }

    // Both windows show the same message; only the way of loading differs. The events go straight
    // to the window, so the position in them decides whether the click is on the image or on a
    // bar.
    void menuOnlyForASingleMessage()
    {
        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(1, QStringLiteral("1"), 100);
        files.writeOriginal(QStringLiteral("1"), picture(QSize(30, 30)));
        MenuWatcher menus;
        ChatImagePreview single;
        single.load(msg);
        QContextMenuEvent inImage(QContextMenuEvent::Mouse, QPoint(300, 250));
        QApplication::sendEvent(&single, &inImage);
        QCOMPARE(menus.count(), 1);
        // The bars are no image.
        QContextMenuEvent onTitle(QContextMenuEvent::Mouse, QPoint(300, 10));
        QApplication::sendEvent(&single, &onTitle);
        QCOMPARE(menus.count(), 1);

        QList<ChatMsgPtr> list { msg };
        ChatImagePreview fromList;
        fromList.load(list, 0);
        QApplication::sendEvent(&fromList, &inImage);
        QCOMPARE(menus.count(), 1);
    }

    // The bound is the 2000 x 2000 to which pictures are decoded for display. At 2100 x 600 only
    // the width exceeds it, and that is enough to put off the search.
    void codeSearchOfALargePictureWaitsForItsPaint_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("atLoad");

        // Decoded whole for the window anyway: searched from the start.
        QTest::newRow("within the bound") << QSize(400, 300) << true;
        // Its whole decode is larger than the shown picture.
        QTest::newRow("beyond the bound") << QSize(2100, 600) << false;
    }

    // Counts decodes to show that a picture is searched once and the result is kept. Within the
    // bound the count runs 1, 1, 2, 2 over first load, right-click, second load and show; beyond
    // it, 0, 1, 1, 2. Both messages are in one chat, so each window has the other as a neighbour,
    // yet the neighbour adds nothing to the count.
    void codeSearchOfALargePictureWaitsForItsPaint()
    {
        QFETCH(QSize, size);
        QFETCH(bool, atLoad);

        ChatFiles files;
        ChatMsgPtr hidden = files.chatImage(1, QStringLiteral("1"), 100);
        ChatMsgPtr shown = files.chatImage(2, QStringLiteral("2"), 200);
        for (const QString &fileId : { QStringLiteral("1"), QStringLiteral("2") }) {
            files.writeOriginal(fileId,
                                pictureWithCode(size,
                                                QStringLiteral("https://example.com/") + fileId,
                                                QPoint(20, 20)));
        }
        const QString identify = textById("ID_imagepreviewmenu_IdentifyQRCode");
        QContextMenuEvent inImage(QContextMenuEvent::Mouse, QPoint(300, 250));
        MenuWatcher menus;
        // The decode counter runs on through the whole process, so only differences from this
        // start value mean anything.
        const quint64 before = OrvUtils::qrDecodeCount();

        // Never painted: a large picture is searched at the right-click.
        ChatImagePreview unpainted;
        unpainted.load(hidden);
        // The search runs on the global thread pool. Waiting for it settles the count and, for the
        // large picture, shows that load really started none.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(atLoad ? 1 : 0));
        QApplication::sendEvent(&unpainted, &inImage);
        QVERIFY(menus.lastMenu().contains(identify));
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(1));

        // Shown: a large picture is searched once it is painted.
        ChatImagePreview window;
        window.load(shown);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(atLoad ? 2 : 1));
        window.show();
        // Painting happens in the event loop and may start the search, so the count is polled. For
        // the smaller picture it is 2 already and must not rise.
        QTRY_COMPARE(OrvUtils::qrDecodeCount() - before, quint64(2));
        // Two right-clicks in a row must both offer the code without decoding again.
        for (int click = 0; click < 2; ++click) {
            QApplication::sendEvent(&window, &inImage);
            QVERIFY(menus.lastMenu().contains(identify));
        }
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(2));
    }
};

// The moc output is included below because a Q_OBJECT class declared in a source file needs its
// generated code compiled after the class definition.
ORV_TEST_MAIN(tst_ChatImagePreview)

#include "tst_chatimagepreview.moc"
