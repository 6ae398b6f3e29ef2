/*
 * Drives ImagePreview windows through constructor flags, file rights, loads and engine signals,
 * then reads the result from their child widgets and, through Probe, from their inner state. The
 * usual path is to prepare a pixmap, file or message, load it, send an event or emit a signal, and
 * compare. Files and message states have to be in place before the load or signal that makes the
 * window read them. The engines and the QR decode counter are shared by the whole process, so a
 * case sets the user it depends on and measures the counter as a difference.
 */
#include "orvtest.h"

#include "previewfixture.h"

#include "hub/textbyid.h"
#include "imageview/imagepreview.h"
#include "imageview/previewwindow_p.h"
#include "menuwatcher.h"
#include "messageboxwatcher.h"

#include "chatinclassengine.h"
#include "coreengine.h"
#include "filetransferstatus.h"
#include "orvutilsqrcode.h"
#include "waitingspinnerwidget.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace OrvEngine;
using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

namespace {

// Which of the bars' optional widgets are visible, by short names.
QStringList visibleParts(ImagePreview &window)
{
    // The order of this table is the order of the result, with separator and progress added after
    // it. List comparison is order-sensitive, so an expected string has to name its parts in the
    // same order: "save edit minimize original" matches, "edit save minimize original" would not.
    const QList<QPair<QString, const char *>> parts {
        { "share", "m_shareBtn" },
        { "download", "m_downloadBtn" },
        { "print", "m_pBtnPrint" },
        { "save", "btnSave" },
        { "edit", "m_pBtnEdit" },
        { "cloud", "btnSaveToCloud" },
        { "minimize", "btnMinimize" },
        { "dropdown", "m_dropdownBtn" },
        { "original", "btnViewOriginalImage" },
    };
    QStringList visible;
    for (const auto &part : parts) {
        if (shown(button(&window, part.second)))
            visible << part.first;
    }
    if (shown(window.findChild<QLabel *>(QStringLiteral("separateLineTitle"))))
        visible << QStringLiteral("separator");
    if (shown(window.findChild<QProgressBar *>(QStringLiteral("m_progressBar"))))
        visible << QStringLiteral("progress");
    return visible;
}

QStringList names(const char *list)
{
    // Empty parts are dropped, so an empty string gives an empty list rather than a list holding
    // one empty name.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// The classroom and cloud image window: its bars and their rules, how it
// is filled, how it follows the classroom chat's downloads and recalls,
// and which actions its menu offers. The offscreen screen is 800 x 600.
class tst_ImagePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsByConstructorFlags_data()
    {
        QTest::addColumn<bool>("cloudActions");
        QTest::addColumn<bool>("hideSaveEdit");
        QTest::addColumn<bool>("hideMinimize");
        QTest::addColumn<QString>("visible");

        QTest::newRow("plain") << false << false << false << "save edit minimize original";
        QTest::newRow("no save and edit") << false << true << false << "minimize original";
        // The cloud actions outrank one of the hiding flags but not the other: with all three set,
        // save and edit stay while minimize goes.
        QTest::newRow("cloud file") << true << true << true
                                    << "share download print save edit cloud original separator";
    }

    void barsByConstructorFlags()
    {
        QFETCH(bool, cloudActions);
        QFETCH(bool, hideSaveEdit);
        QFETCH(bool, hideMinimize);
        QFETCH(QString, visible);

        // The constructor takes hideMinimize before hideSaveEdit, the reverse of the columns. Both
        // are plain bools, so a swap would compile unnoticed; the second row, which sets just
        // hideSaveEdit, tells them apart.
        ImagePreview window(nullptr, true, QString(), 0, QString(), cloudActions, hideMinimize,
                            hideSaveEdit);
        QCOMPARE(visibleParts(window), names(visible.toLatin1()));
        QCOMPARE(button(&window, "m_pBtnEdit")->text(), textById("ID_ImagePreview_Edit"));
        // The gap next to the print button exists just for that button: 20 wide when the cloud
        // actions bring it in, otherwise 0.
        QCOMPARE(Probe::printSpacerWidth(window), cloudActions ? 20 : 0);
    }

    void windowKinds()
    {
        ImagePreview tool;
        // The mask strips hints such as the frameless one and leaves the window type. The types
        // have to be compared as whole values because Qt::Tool contains the bit of Qt::Window, so
        // a plain bit test for Qt::Window would pass for a tool window too.
        QCOMPARE(tool.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(tool.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(tool.size(), QSize(708, 508));
        // The last argument asks for modality, and with it the type changes from a tool to an
        // ordinary window.
        ImagePreview modal(nullptr, true, QString(), 0, QString(), false, false, false, true);
        QCOMPARE(modal.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QCOMPARE(modal.windowModality(), Qt::ApplicationModal);
    }

    void viewOriginalButtonSizesItself()
    {
        // Made with no size of its own, it is given none: Qt would warn of
        // a negative size (and the test main fail the case on it).
        ImagePreview window;
        QPushButton *original = button(&window, "btnViewOriginalImage");
        // These are Qt's defaults for a widget whose limits were never set, so any fixed, minimum
        // or maximum size given to the button would show up here. The hint must then exceed the
        // bare text width, which leaves room for the button's own margins.
        QCOMPARE(original->minimumSize(), QSize(0, 0));
        QCOMPARE(original->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(original->sizeHint().width()
                > original->fontMetrics().horizontalAdvance(textById("ID_ViewOriginnalImage")));
    }

    // Hiding the button has to shrink its spacer as well, or its neighbours would keep a hole of
    // 20 between them. Going there and back also proves that the width is restored and not merely
    // taken away.
    void printButtonTakesItsGapAlong()
    {
        ImagePreview window(nullptr, true, QString(), 0, QString(), true);
        window.setPrintBtnIsVisible(false);
        QVERIFY(!shown(button(&window, "m_pBtnPrint")));
        QCOMPARE(Probe::printSpacerWidth(window), 0);
        window.setPrintBtnIsVisible(true);
        QVERIFY(shown(button(&window, "m_pBtnPrint")));
        QCOMPARE(Probe::printSpacerWidth(window), 20);
    }

    // In these rows bit 4 brings share and cloud, and the full set 4 | 8 | 16 = 28 adds download
    // and print. Edit needs the creator besides: the second row has the full set but another
    // creator and lacks it. Save, minimize and original stay even with permission 0. The last row
    // has permission 0 and another creator too, yet keeps everything, because the rights are not
    // applied to source 5, even with sub source 8.
    void organizationRights_data()
    {
        QTest::addColumn<int>("fileSource");
        QTest::addColumn<int>("subFileSource");
        QTest::addColumn<int>("permission");
        QTest::addColumn<bool>("creator");
        QTest::addColumn<QString>("visible");

        QTest::newRow("share only")
                << 8 << 1 << 4 << true << "share save cloud minimize original separator";
        QTest::newRow("everything, not the creator")
                << 8 << 1 << (4 | 8 | 16) << false
                << "share download print save cloud minimize original separator";
        QTest::newRow("everything, the creator")
                << 6 << 8 << (4 | 8 | 16) << true
                << "share download print save edit cloud minimize original separator";
        QTest::newRow("nothing") << 8 << 1 << 0 << true << "save minimize original separator";
        QTest::newRow("not an organisation file")
                << 5 << 8 << 0 << false
                << "share download print save edit cloud minimize original separator";
    }

    void organizationRights()
    {
        QFETCH(int, fileSource);
        QFETCH(int, subFileSource);
        QFETCH(int, permission);
        QFETCH(bool, creator);
        QFETCH(QString, visible);

        CoreEngine::instance()->setCurrentUser(500, QStringLiteral("Ann"));
        ImagePreview window(nullptr, true, QString(), 0, QString(), true);
        // The last argument is weighed against the current user, so 500 makes the user the creator
        // and 501 does not. The user is set first so that the comparison has the right id whenever
        // the window makes it.
        window.setFileKeyInfo(fileSource, subFileSource, false, 0, 0, 9, 0, 3, 0, 0,
                              quint64(permission), creator ? 500 : 501);
        QCOMPARE(visibleParts(window), names(visible.toLatin1()));
    }

    // The menu must agree with the bars about the rights. The user is the creator both times, so
    // the permission alone makes the difference: 8 | 16 = 24 lacks bit 4 and leaves just copy and
    // save as, while 4 | 8 = 12 brings transmit and edit back.
    void refusedActionsLeaveTheMenu()
    {
        CoreEngine::instance()->setCurrentUser(500, QStringLiteral("Ann"));
        ImagePreview window(nullptr, true, QString(), 0, QString(), true);
        window.setFileKeyInfo(8, 1, false, 0, 0, 9, 0, 3, 0, 0, 8 | 16, 500);
        window.load(QPixmap::fromImage(picture(QSize(200, 200))), true, QStringLiteral("/f/9"), 9,
                    QStringLiteral("nine.png"), 1);
        MenuWatcher menus;
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 250));
        // sendEvent delivers the click before it returns, so the menu can be read on the next line
        // without waiting.
        QApplication::sendEvent(&window, &click);
        QCOMPARE(menus.lastMenu(),
                 QStringList({ textById("ID_Copy"), textById("ID_SAVE_SaveAs") }));

        // The same window gets new rights without another load. The second click has to build its
        // menu from them, which a menu kept from the first click would fail.
        window.setFileKeyInfo(8, 1, false, 0, 0, 9, 0, 3, 0, 0, 4 | 8, 500);
        QApplication::sendEvent(&window, &click);
        QCOMPARE(menus.lastMenu(),
                 QStringList({ textById("ID_Copy"), textById("ID_SAVE_SaveAs"),
                               textById("ID_imagepreviewmenu_Transmit"), textById("ID_Edit") }));
    }

    // With neither cloud actions nor a menu type there is nothing to offer, and no menu may open,
    // not even an empty one. The count runs on over both clicks, so the final 1 belongs to the
    // second click alone.
    void noMenuForACloudFileWithoutActions()
    {
        ImagePreview window(nullptr, true);
        window.load(QPixmap::fromImage(picture(QSize(200, 200))));
        MenuWatcher menus;
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 250));
        QApplication::sendEvent(&window, &click);
        QCOMPARE(menus.count(), 0);
        window.setMenuType(ImagePreviewMenu::CANVAS_LOCAL);
        QApplication::sendEvent(&window, &click);
        QCOMPARE(menus.count(), 1);
    }

    // Searching 24 million pixels is slow, so the result has to be kept between menus. The code
    // sits at (5500, 3600), close to the lower right corner, and each of the three menus must
    // still offer to identify it.
    void largePictureIsSearchedOnceForItsCode()
    {
        const QPixmap photo = QPixmap::fromImage(pictureWithCode(
                QSize(6000, 4000), QStringLiteral("https://school.example/join?sn=X1"),
                QPoint(5500, 3600)));
        // The counter covers the whole process and is never reset here, hence the difference. It
        // is read before the window is made, so a search done during the load would count as well.
        const quint64 before = OrvUtils::qrDecodeCount();
        ImagePreview window(nullptr, true, QString(), 0, QString(), true);
        window.load(photo, true, QStringLiteral("/f/1"), 1, QStringLiteral("poster.jpg"), 2);
        MenuWatcher menus;
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 250));
        for (int i = 0; i < 3; ++i) {
            QApplication::sendEvent(&window, &click);
            QVERIFY(menus.lastMenu().contains(textById("ID_imagepreviewmenu_IdentifyQRCode")));
        }
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(1));
    }

    // The constructor is not asked for cloud actions here; this load, with a path, id and name,
    // turns the full set of buttons on by itself. The long name must be cut at its end, so the
    // title keeps its start and closes with the ellipsis character U+2026.
    void cloudFileLoad()
    {
        ImagePreview window(nullptr, true);
        const QString name = QStringLiteral("A rather long name of a picture from the school "
                                            "trip to the mountains, second day.png");
        window.load(QPixmap::fromImage(picture(QSize(300, 200))), true, QStringLiteral("/f/7"), 7,
                    name, 3);
        const QLabel *title = window.findChild<QLabel *>();
        QVERIFY(Probe::titleText(window).endsWith(QChar(0x2026)));
        QVERIFY(Probe::titleText(window).startsWith(QStringLiteral("A rather long")));
        Q_UNUSED(title)
        QCOMPARE(visibleParts(window),
                 names("share download print save edit cloud minimize original separator"));
        QVERIFY(Probe::operable(window));
        // A picture load does not size the window.
        QCOMPARE(window.size(), QSize(708, 508));
        // A picture of 300 x 200 fits into the window as it is, so it is not scaled up to fill it.
        QCOMPARE(Probe::fitScale(window), 1.0);
    }

    // The index counts from 0 and the title from 1, so index 4 of 10 reads "5/10". The bool before
    // it decides about the edit button, and the second load on the same window shows that a hidden
    // button comes back.
    void numberedPictureLoad()
    {
        ImagePreview window(nullptr, true);
        window.load(QPixmap::fromImage(picture(QSize(300, 200))), QStringLiteral("/f/7"), false, 4,
                    10);
        QCOMPARE(Probe::titleText(window), QStringLiteral("5/10"));
        QVERIFY(!shown(button(&window, "m_pBtnEdit")));
        QVERIFY(!shown(button(&window, "btnViewOriginalImage")));
        window.load(QPixmap::fromImage(picture(QSize(300, 200))), QStringLiteral("/f/7"), true, 0,
                    1);
        QVERIFY(shown(button(&window, "m_pBtnEdit")));
    }

    // The expected windows agree with fitting the picture into the 800 x 600 screen and then
    // keeping at least 708 x 508. For instance 1500 x 1500 fits as 600 x 600, which gives 708 x
    // 600, and 4000 x 1000 fits as 800 x 200, which gives 800 x 508. The last column shows that
    // the pixmap itself keeps its full size.
    void pathListSizesTheWindowUncapped_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("shown");

        QTest::newRow("small") << QSize(100, 100) << QSize(708, 508) << QSize(100, 100);
        QTest::newRow("large square") << QSize(1500, 1500) << QSize(708, 600) << QSize(1500, 1500);
        QTest::newRow("huge wide") << QSize(4000, 1000) << QSize(800, 508) << QSize(4000, 1000);
    }

    void pathListSizesTheWindowUncapped()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, window);
        QFETCH(QSize, shown);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.png"));
        // The fetched variable named picture hides the fixture's function of that name, so the
        // call has to be qualified.
        QVERIFY(PreviewFixture::picture(picture).save(path));
        ImagePreview preview(nullptr, true);
        preview.load(0, QList<QString> { path });
        QCOMPARE(preview.size(), window);
        QCOMPARE(Probe::pixmap(preview).size(), shown);
    }

    // With two entries the valid indexes are 0 and 1, so the rows test both ends and the first
    // value beyond each.
    void listLoadsNeedAValidIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("loaded");

        QTest::newRow("first") << 0 << true;
        QTest::newRow("last") << 1 << true;
        QTest::newRow("before the list") << -1 << false;
        QTest::newRow("past the list") << 2 << false;
    }

    // A refused index must leave the window as if nothing had been loaded: empty list, index -1
    // and no pixmap. The same rows run through the message list and the path list, since each
    // overload has to check for itself.
    void listLoadsNeedAValidIndex()
    {
        QFETCH(int, index);
        QFETCH(bool, loaded);

        ChatFiles files;
        files.writeOriginal(QStringLiteral("a"), picture(QSize(30, 30)));
        files.writeOriginal(QStringLiteral("b"), picture(QSize(40, 40)));
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 0, 7, "a"),
                                            files.classroomImage(1, 11, 0, 7, "b") };
        ImagePreview byMessage;
        byMessage.load(index, msgs);
        QCOMPARE(Probe::messages(byMessage).size(), loaded ? 2 : 0);
        QCOMPARE(Probe::currentIndex(byMessage), loaded ? index : -1);

        const QList<QString> paths { ChatInClassEngine::instance()->getFilePath("a"),
                                     ChatInClassEngine::instance()->getFilePath("b") };
        ImagePreview byPath;
        byPath.load(index, paths);
        QCOMPARE(Probe::paths(byPath).size(), loaded ? 2 : 0);
        QCOMPARE(Probe::currentIndex(byPath), loaded ? index : -1);
        QCOMPARE(Probe::pixmap(byPath).isNull(), !loaded);
    }

    void pairsAndFolder()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.png"));
        const QString b = dir.filePath(QStringLiteral("b.png"));
        QVERIFY(picture(QSize(30, 30)).save(a));
        QVERIFY(picture(QSize(60, 30)).save(b));
        ImagePreview pairs(nullptr, true);
        // Index 1 picks the second pair, so its text, not that of the first, must be in the
        // description.
        pairs.load({ { a, QStringLiteral("first page") }, { b, QStringLiteral("second") } }, 1);
        QCOMPARE(Probe::loadType(pairs), 1);
        QCOMPARE(Probe::currentIndex(pairs), 1);
        QCOMPARE(Probe::description(pairs)->toPlainText(), QStringLiteral("second"));
        QVERIFY(!shown(button(&pairs, "btnViewOriginalImage")));

        ImagePreview folder(nullptr, true);
        // The folder is searched for the base name without its suffix. Width 60 proves that b.png
        // was picked, as a.png is just 30 wide. A folder has no texts to show, and the description
        // is folded to height 0.
        folder.load(dir.path(), QStringLiteral("b"));
        QCOMPARE(Probe::paths(folder).size(), 2);
        QCOMPARE(Probe::pixmap(folder).width(), 60);
        QCOMPARE(Probe::description(folder)->maximumHeight(), 0);
    }

    // With the same receiver the main id alone decides; with another receiver the sub id and the
    // sender must both match and the main id is ignored. So 1/11/5/7 is a different message
    // although sub id and sender agree, and 2/77/5/7 is the same one although the main id differs.
    void messageIdentity_data()
    {
        QTest::addColumn<quint64>("receiver");
        QTest::addColumn<uint>("mainId");
        QTest::addColumn<uint>("subId");
        QTest::addColumn<quint64>("sender");
        QTest::addColumn<bool>("same");

        // The shown message: receiver 1, main id 10, sub id 5, sender 7.
        QTest::newRow("same receiver and main id") << 1ULL << 10u << 99u << 8ULL << true;
        QTest::newRow("same receiver, other main id, same sub and sender")
                << 1ULL << 11u << 5u << 7ULL << false;
        QTest::newRow("other receiver, same sub id and sender")
                << 2ULL << 77u << 5u << 7ULL << true;
        QTest::newRow("other receiver, other sender") << 2ULL << 10u << 5u << 8ULL << false;
    }

    void messageIdentity()
    {
        QFETCH(quint64, receiver);
        QFETCH(uint, mainId);
        QFETCH(uint, subId);
        QFETCH(quint64, sender);
        QFETCH(bool, same);

        ChatFiles files;
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 5, 7, "pic", true) };
        ImagePreview window;
        window.load(0, msgs);
        QVERIFY(!Probe::operable(window));
        // The picture shown while waiting serves as the baseline. Progress of the shown message
        // redraws it, and progress of a different message must leave every pixel alone.
        const QImage waiting = Probe::pixmap(window).toImage();
        ChatInClassMessagePtr signalled
                = files.classroomImage(receiver, mainId, subId, sender, "pic", true);
        Q_EMIT ChatInClassEngine::instance()->updateTransferProcess(signalled, {}, {}, 1, 2);
        // There is no wait between the signal and this check, so the window has to react within
        // the emit itself.
        QCOMPARE(Probe::pixmap(window).toImage() != waiting, same);
    }

    // With just the thumbnail on disk the load shows that and requests the original once. When the
    // download ends, the window must swap in the full picture and grow to 708 x 600, the same size
    // a path list gives for 1500 x 1500.
    void downloadOfAClassroomImage()
    {
        ChatFiles files;
        files.writeThumbnail(QStringLiteral("pic"), picture(QSize(80, 60), Qt::darkRed));
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 5, 7, "pic") };
        ImagePreview window(nullptr, true);
        window.load(0, msgs);
        QCOMPARE(ChatInClassEngine::instance()->fileStore()->requests(), QStringList { "pic" });
        QCOMPARE(Probe::pixmap(window).size(), QSize(80, 60));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The file and the finished state come before the signal, because the window reads both
        // while handling it.
        files.writeOriginal(QStringLiteral("pic"), picture(QSize(1500, 1500)));
        ChatFiles::setTransferState(msgs.first(), FileTransferStatusDownloadFinished);
        Q_EMIT ChatInClassEngine::instance()->updateTransferStatus(msgs.first(), 0);
        QVERIFY(Probe::operable(window));
        QCOMPARE(Probe::pixmap(window).size(), QSize(1500, 1500));
        QCOMPARE(window.size(), QSize(708, 600));
    }

    // The transfer reports success but the bytes do not decode. The window shows the failure mask,
    // drawn on a null pixmap as there is no thumbnail, and stays inoperable. The count of 1 proves
    // that it does not request the file again, which could otherwise repeat without end.
    void downloadThatGivesNoPicture()
    {
        ChatFiles files;
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 5, 7, "pic") };
        ImagePreview window(nullptr, true);
        window.load(0, msgs);
        files.writeOriginalBytes(QStringLiteral("pic"), "no picture");
        ChatFiles::setTransferState(msgs.first(), FileTransferStatusDownloadFinished);
        Q_EMIT ChatInClassEngine::instance()->updateTransferStatus(msgs.first(), 0);
        QVERIFY(!Probe::operable(window));
        QCOMPARE(Probe::pixmap(window).toImage(),
                 PreviewWindow::makeMask(QPixmap(), textById("ID_downloadfailed")).toImage());
        QCOMPARE(ChatInClassEngine::instance()->fileStore()->requests().size(), 1);
    }

    // An undecodable file under a plain id is removed and requested anew. An id that leads out of
    // the folder gets neither, since the removal would hit a file that does not belong to the
    // chat's downloads.
    void undecodableCloudImage_data()
    {
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("plain id") << "c0ffee" << true;
        QTest::newRow("id that leaves the folder") << "../victim" << false;
    }

    void undecodableCloudImage()
    {
        QFETCH(QString, fileId);
        QFETCH(bool, replaced);

        ChatFiles files;
        const QString path = ChatInClassEngine::instance()->getFilePath(fileId);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        // Closing writes the buffered bytes out and releases the file, so the load sees the full
        // content and can remove it on platforms that lock open files.
        file.close();
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 5, 7, fileId, true) };
        ImagePreview window;
        window.load(0, msgs);
        QCOMPARE(QFile::exists(path), !replaced);
        QCOMPARE(ChatInClassEngine::instance()->fileStore()->requests().size(), replaced ? 1 : 0);
        QVERIFY(!Probe::operable(window));
    }

    void recalls()
    {
        ChatFiles files;
        for (const char *id : { "a", "b", "c" })
            files.writeOriginal(QString::fromLatin1(id), picture(QSize(30, 30)));
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 0, 7, "a"),
                                            files.classroomImage(1, 11, 0, 7, "b"),
                                            files.classroomImage(1, 12, 0, 7, "c") };
        msgs[0]->msgId = QStringLiteral("m-a");
        ImagePreview window(nullptr, true);
        // The middle image is shown, so removing the one before it must move the index from 1 to 0
        // while b stays the current image.
        window.load(1, msgs);
        ChatInClassEngine *engine = ChatInClassEngine::instance();

        // The first, by its server id (no main id given): the index follows.
        auto byId = std::make_shared<ChatInClassMessage>();
        byId->msgId = QStringLiteral("m-a");
        Q_EMIT engine->recallChatMsg(byId, 0, 0, 0);
        QCOMPARE(Probe::messages(window).size(), 2);
        QCOMPARE(Probe::currentIndex(window), 0);

        // The shown one while the window is hidden: it closes, no box.
        MessageBoxWatcher boxes;
        // The test's own list still holds three messages, so msgs[1] is b, the shown one. Its
        // removal empties the window's whole list, although c was not deleted.
        Q_EMIT engine->deleteChatMsg(msgs[1], 11, 0, 7);
        QCOMPARE(Probe::messages(window).size(), 0);
        QCOMPARE(boxes.texts(), QStringList());
    }

    void recallOfTheShownImageWhileVisible()
    {
        ChatFiles files;
        files.writeOriginal(QStringLiteral("a"), picture(QSize(30, 30)));
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 0, 7, "a") };
        ImagePreview window(nullptr, true);
        window.load(0, msgs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The box tells a user who is looking at the image why it goes away; the hidden window in
        // the case above closes silently. The sender passed below is 4294967303, whose low 32 bits
        // are 7, the sender of the message.
        MessageBoxWatcher boxes;
        // The engine's user id is 64 bits; the window compares its low half.
        Q_EMIT ChatInClassEngine::instance()->recallChatMsg(msgs.first(), 10, 0,
                                                            7 + (quint64(1) << 32));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(boxes.texts(), QStringList { textById("ID_MessageBeenRecalled") });
    }

    void spinner()
    {
        ImagePreview window(nullptr, true);
        auto *spinner = window.findChild<WaitingSpinnerWidget *>();
        QVERIFY(spinner);
        window.startLoading(QStringLiteral("Fetching"));
        QVERIFY(spinner->isSpinning());
        QCOMPARE(spinner->text(), QStringLiteral("Fetching"));
        // Closing has to end the loading state, or the spinner would still be turning when the
        // window is next opened.
        window.close();
        QVERIFY(!spinner->isSpinning());
        QVERIFY(!shown(spinner));
    }
};

ORV_TEST_MAIN(tst_ImagePreview)

#include "tst_imagepreview.moc"
