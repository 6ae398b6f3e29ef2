/*
 * Works the download and print controls of the preview windows and checks what comes out: the
 * queued transfer, the URLs opened, the tracking events, the message boxes and the PDF. Cloud
 * cases build their window with cloudWindow() and mostly go through download(), which answers the
 * file dialog while the click is still running. Before each case or data row init() resets
 * settings, events and opened links, so counts start from nothing. The temporary folder is shared
 * throughout and keeps its files. printOutcomes() puts a function in place of the print dialog,
 * and cleanup() takes it out again.
 */
#include "desktoplinks.h"
#include "orvtest.h"

#include "previewfixture.h"

#include "hub/textbyid.h"
#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"
#include "messageboxwatcher.h"
#include "print/orvprintwidget.h"
#include "print/printpages_p.h"

#include "chatengine.h"
#include "coreengine.h"
#include "filetransferstate.h"
#include "orvcustomnormaldialog.h"
#include "orvmenu.h"
#include "orvsettings.h"
#include "orvtrack.h"

#include <QAction>
#include <QFileDialog>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>

using namespace OrvEngine;
using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

// Downloading a cloud file from ImagePreview and printing the picture of
// either window; the system's printers and print dialog are played by a
// PDF file and a given answer.
class tst_PreviewPrint : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a file one row leaves is there for the next. A leftover
    // photo.png, for instance, would turn a later proposal of photo.png into photo(1).png.
    QTemporaryDir m_dir;
    // Gathers the file URLs that get opened; they add up until cleared, so a case can compare the
    // whole list.
    DesktopLinks m_opened { { "file" } };

    // The URL and the id 55 come back in the checks: the URL as the first argument of
    // signalAddDownloadFile, 55 as file_id in the Print event. With the default menu type 1 a
    // download is tracked as a CloudFileOperation; with type 6 it is not.
    std::unique_ptr<ImagePreview> cloudWindow(const QString &name, int menuType = 1)
    {
        auto window = std::make_unique<ImagePreview>(nullptr, true, QString(), 55, name, true);
        window->setMenuType(ImagePreviewMenu::PARENT_TYPE(menuType));
        window->load(QPixmap::fromImage(picture(QSize(300, 200))), true,
                     QStringLiteral("https://files.example/55"), 55, name, 33);
        return window;
    }

    // Runs the download button's dialog, choosing chosen (a cancel when
    // empty); gives the path the dialog proposed and its filters.
    QPair<QString, QStringList> download(ImagePreview &window, const QString &chosen)
    {
        QPair<QString, QStringList> seen;
        // The watcher has to exist before the click: the dialog is answered inside click(), and
        // seen is filled by the time that returns. The lambda holds seen and chosen by reference,
        // so it must not outlive this call.
        WhenShown dialogs("QFileDialog", [&](QWidget *w) {
            auto *dialog = static_cast<QFileDialog *>(w);
            seen = { dialog->selectedFiles().value(0), dialog->nameFilters() };
            if (chosen.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(chosen);
                // QFileDialog makes accept() protected while QDialog has it public. The call is
                // virtual, so the file dialog's own accept() still runs.
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        button(&window, "m_downloadBtn")->click();
        return seen;
    }

private Q_SLOTS:
    void initTestCase() { CoreEngine::instance()->setCurrentUser(100, QStringLiteral("Me")); }

    // The lambda that printOutcomes() installs refers to that method's local variables. Taking it
    // out here, which also happens after a failed check, keeps a later print from calling into a
    // finished row.
    void cleanup() { PrintPages::setDialogSeam(nullptr); }

    void init()
    {
        OrvTest::resetSettings();
        // Set after the reset, which would wipe it: cancelledDownloadDoesNothing() relies on a
        // reset leaving this setting null.
        OrvSettings::instance()->setSaveAsFilesPath(m_dir.path());
        OrvTrack::instance()->clearRecentEvents();
        m_opened.opened.clear();
    }

    // Each row pairs the cloud file's name with the proposal and filter expected from it, then the
    // name typed in the dialog with the path the transfer should get.
    void downloadAsksWhere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("menuType");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");

        const QString png = textById("ID_XFiles").arg("png") + " (*.png)";
        QTest::newRow("dashes become underscores")
                << "a-b-c.png" << 1 << "a_b_c.png" << png << "photo"
                << "photo.png";
        // Ignoring case, photo.PNG already ends in the file's type, so it stays as typed instead
        // of becoming photo.PNG.png.
        QTest::newRow("a suffix in capitals is the same type")
                << "photo.png" << 1 << "photo.png" << png << "photo.PNG"
                << "photo.PNG";
        // 2024 is not taken for a file type: the filter is (*) with an empty type in its text, and
        // a typed n is saved as n, not n.2024.
        QTest::newRow("a number is no suffix")
                << "notes.2024" << 1 << "notes.2024" << textById("ID_XFiles").arg("") + " (*)"
                << "n"
                << "n";
        // Menu type 6 gets one filter for several image types, although the file is a png.
        QTest::newRow("a local picture's filter")
                << "x.png" << 6 << "x.png" << textById("ID_ImageFiles_JpgPngJpegBmp") << "x.png"
                << "x.png";
        // Only the last part of the name is proposed. With ../../ kept, the path would lie two
        // levels above the save folder.
        QTest::newRow("a name that would leave the folder")
                << "../../x.png" << 1 << "x.png" << png << "x.png"
                << "x.png";
    }

    void downloadAsksWhere()
    {
        QFETCH(QString, name);
        QFETCH(int, menuType);
        QFETCH(QString, proposed);
        QFETCH(QString, filter);
        QFETCH(QString, chosen);
        QFETCH(QString, saved);

        auto window = cloudWindow(name, menuType);
        QSignalSpy added(FileTransferState::instance(), &FileTransferState::signalAddDownloadFile);
        const auto seen = download(*window, m_dir.filePath(chosen));
        QCOMPARE(seen.first, m_dir.filePath(proposed));
        // Trimmed because an empty type, as in the row with a number, can leave a blank at the
        // edge of the expected text.
        QCOMPARE(seen.second.value(0), filter.trimmed());
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first().at(0).toString(), QStringLiteral("https://files.example/55"));
        QCOMPARE(added.first().at(1).toString(), m_dir.filePath(saved));
        // This uuid ties the transfer to its window; later cases send it back in
        // signalUpdateTransferState to reach the same window.
        QCOMPARE(added.first().at(2).toString(), Probe::uuid(*window));
        QCOMPARE(events("CloudFileOperation").size(), menuType == 1 ? 1 : 0);
        QVERIFY(shown(window->findChild<QWidget *>(QStringLiteral("m_progressBar"))));
    }

    void suffixAddedNeverReplacesAFile_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");

        QTest::newRow("photo over photo.png") << "photo.png"
                                              << "photo"
                                              << "photo(1).png";
        // The file is a png, so .txt does not count as its type and photo.txt becomes
        // photo.txt.png. That name is taken, and the number goes before the last suffix:
        // photo.txt(1).png.
        QTest::newRow("photo.txt over photo.txt.png") << "photo.txt.png"
                                                      << "photo.txt"
                                                      << "photo.txt(1).png";
    }

    // The dialog asked before replacing the name typed, not the one the
    // suffix added: a file of that name stays.
    void suffixAddedNeverReplacesAFile()
    {
        QFETCH(QString, existing);
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QFile taken(m_dir.filePath(existing));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        auto window = cloudWindow(QStringLiteral("a.png"));
        QSignalSpy added(FileTransferState::instance(), &FileTransferState::signalAddDownloadFile);
        download(*window, m_dir.filePath(chosen));
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first().at(1).toString(), m_dir.filePath(saved));
        QFile::remove(m_dir.filePath(existing));
    }

    // Here the clash is found before the dialog opens, so the proposal itself moves on to
    // taken(1).png. The empty choice cancels the dialog, as only the proposal matters.
    void existingFileIsNotProposed()
    {
        QFile taken(m_dir.filePath(QStringLiteral("taken.png")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        auto window = cloudWindow(QStringLiteral("taken.png"));
        const auto seen = download(*window, QString());
        QCOMPARE(seen.first, m_dir.filePath(QStringLiteral("taken(1).png")));
    }

    void cancelledDownloadDoesNothing()
    {
        // init() has just set a save folder. This second reset removes it, so the null setting at
        // the end shows that the cancelled dialog stored none.
        OrvTest::resetSettings();
        auto window = cloudWindow(QStringLiteral("a.png"));
        QSignalSpy added(FileTransferState::instance(), &FileTransferState::signalAddDownloadFile);
        download(*window, QString());
        QCOMPARE(added.count(), 0);
        QVERIFY(OrvSettings::instance()->getSetting("saveAsFilesPath").isNull());
    }

    void downloadedFileOpens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opensTheFile");

        QTest::newRow("a picture opens") << "a.png" << true;
        QTest::newRow("a program only shows its folder") << "setup.exe" << false;
        QTest::newRow("a script only shows its folder") << "run.sh" << false;
    }

    void downloadedFileOpens()
    {
        QFETCH(QString, name);
        QFETCH(bool, opensTheFile);

        auto window = cloudWindow(name);
        download(*window, m_dir.filePath(name));
        // download() only queued the transfer; the test plays its end by sending Completed under
        // the window's uuid.
        Q_EMIT FileTransferState::instance()->signalUpdateTransferState(
                Probe::uuid(*window), FileTransferState::Completed);
        // Created after the first download, whose signal it would otherwise count, so zero means
        // that the second click queued nothing.
        QSignalSpy added(FileTransferState::instance(), &FileTransferState::signalAddDownloadFile);
        // Now the button opens what was downloaded.
        button(window.get(), "m_downloadBtn")->click();
        QCOMPARE(added.count(), 0);
        const QUrl expected = opensTheFile ? QUrl::fromLocalFile(m_dir.filePath(name))
                                           : QUrl::fromLocalFile(m_dir.path());
        QCOMPARE(m_opened.opened, QList<QUrl> { expected });
    }

    void dropDownOffersOpenAndFolder()
    {
        auto window = cloudWindow(QStringLiteral("a.png"));
        // The menu's place is compared in global coordinates, so the window must be on the screen
        // before anything is measured.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A subfolder tells the file's own folder from the save folder; with the file directly in
        // m_dir both would give the same URL.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
        download(*window, m_dir.filePath(QStringLiteral("sub/a.png")));
        Q_EMIT FileTransferState::instance()->signalUpdateTransferState(
                Probe::uuid(*window), FileTransferState::Completed);
        QVERIFY(shown(button(window.get(), "m_dropdownBtn")));
        QStringList entries;
        QPoint at;
        // Entries and position are read while the menu is open. Triggering the last entry then
        // makes the same click test the folder action too.
        WhenShown menus("OrvMenu", [&](QWidget *w) {
            auto *menu = static_cast<OrvMenu *>(w);
            at = menu->window()->pos();
            for (QAction *action : menu->menuActions())
                entries << action->text();
            menu->menuActions().last()->trigger();
        });
        button(window.get(), "m_dropdownBtn")->click();
        QCOMPARE(entries, QStringList({ textById("ID_Open"), textById("ID_OpenFolder") }));
        // The menu opens 28 to the left of the download button's corner and 19 below it: a button
        // at (400, 500) gives (372, 519), which is then mapped to the screen.
        QCOMPARE(at,
                 window->mapToGlobal(button(window.get(), "m_downloadBtn")->pos())
                         + QPoint(-28, 19));
        QCOMPARE(m_opened.opened, QList<QUrl> { QUrl::fromLocalFile(m_dir.path() + "/sub") });

        // A path with doubled separators shows the folder it names.
        m_opened.opened.clear();
        Probe::setDownloadPath(*window, m_dir.path() + QStringLiteral("//sub//a.png"));
        window->onMenuOpenFolder();
        QCOMPARE(m_opened.opened, QList<QUrl> { QUrl::fromLocalFile(m_dir.path() + "/sub") });
    }

    void printOutcomes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QStringList>("boxes");

        const QStringList noPrinter { textById("ID_PrintDevice_Error") };
        QTest::newRow("accepted") << int(PrintPages::DialogAnswer::Accepted) << true << true
                                  << QStringList();
        QTest::newRow("dialog rejected")
                << int(PrintPages::DialogAnswer::Rejected) << true << false << QStringList();
        QTest::newRow("no printer")
                << int(PrintPages::DialogAnswer::NoPrinter) << true << false << noPrinter;
        // The dialog is accepted here and the failure comes only when painting starts, yet the
        // user gets the same message as with no printer.
        QTest::newRow("printer refuses the painting")
                << int(PrintPages::DialogAnswer::Accepted) << false << false << noPrinter;
    }

    // One click runs the whole print, from the progress bar through the seam to the events, so
    // those can be read as soon as click() returns. Only the removal of the print window and the
    // message box may come later and are waited for.
    void printOutcomes()
    {
        QFETCH(int, answer);
        QFETCH(bool, writable);
        QFETCH(bool, success);
        QFETCH(QStringList, boxes);

        // Nothing creates the folder "missing", so the PDF cannot be opened for writing and
        // QPainter::begin() fails, as with a printer that refuses.
        const QString out = m_dir.filePath(writable ? QStringLiteral("printed.pdf")
                                                    : QStringLiteral("missing/printed.pdf"));
        // Rows share printed.pdf. Without this the page count at the end could come from an older
        // print.
        QFile::remove(out);
        PrintPages::setDialogSeam([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return PrintPages::DialogAnswer(answer);
        });
        // Qt warns of the painting the printer refused.
        if (!writable)
            OrvTest::expectInvalidCallWarning(
                    QRegularExpression(QStringLiteral("^QPainter::begin\\(\\): Returned false")));
        auto window = cloudWindow(QStringLiteral("a.png"));
        MessageBoxWatcher watcher;
        button(window.get(), "m_pBtnPrint")->click();
        // Pressing print is tracked whatever comes of it, so a rejected or failed row expects this
        // event as well.
        QCOMPARE(events("CloudFileOperation").size(), 1);
        QCOMPARE(events("CloudFileOperation").first().fields.value("operation_type").toString(),
                 QStringLiteral("打印"));
        QCOMPARE(events("CloudFileOperation").first().fields.value("file_name").toString(),
                 QStringLiteral("a.png"));
        const QList<OrvTrackEvent> prints = events("Print");
        QCOMPARE(prints.size(), 1);
        // The key is spelled as the event carries it. Changed here alone, it would find nothing
        // and read as false.
        QCOMPARE(prints.first().fields.value("print_sucess").toBool(), success);
        QCOMPARE(prints.first().fields.value("print_turn_type").toString(),
                 success ? QStringLiteral("进入打印") : QStringLiteral("打印关闭"));
        QCOMPARE(prints.first().fields.value("file_id").toULongLong(), quint64(55));
        // The bar took its 3.4 seconds before the dialog was due.
        QVERIFY(prints.first().fields.value("print_conversion_duration").toLongLong() >= 3);
        // A box only for a print that could not be made, once the print
        // window has gone.
        QTRY_VERIFY(window->findChildren<OrvPrintWidget *>().isEmpty());
        // A box that should not come cannot be waited for, so pending events are run once to give
        // it a chance; an expected one is polled for.
        if (boxes.isEmpty())
            QCoreApplication::processEvents();
        else
            QTRY_VERIFY(!watcher.texts().isEmpty());
        QCOMPARE(watcher.texts(), boxes);
        if (success) {
            QPdfDocument printed;
            printed.load(out);
            QCOMPARE(printed.pageCount(), 1);
        }
    }

    // stopPrint() and the close button both end the same print, which must still be reported once
    // and without a message box. The second round shows that the first left nothing behind that
    // blocks another print.
    void chatPrintClosedTwice()
    {
        QTemporaryDir dir;
        QVERIFY(picture(QSize(40, 30)).save(dir.filePath(QStringLiteral("p.png"))));
        ChatImagePreview window;
        window.load(dir.path(), QStringLiteral("p"));
        MessageBoxWatcher boxes;
        for (int round = 1; round <= 2; ++round) {
            WhenShown frames("OrvCustomNormalDialog", [&window](QWidget *w) {
                // A recall of the image stops the progress first.
                window.stopPrint();
                w->findChild<QPushButton *>(QStringLiteral("orvDialogClose"))->click();
            });
            window.onPrint();
            // Events are not cleared between rounds, so the total has to be 1 and then 2; a print
            // reported twice would already give 2 in the first round.
            QCOMPARE(events("Print").size(), round);
            QCOMPARE(events("Print").last().fields.value("print_turn_type").toString(),
                     QStringLiteral("打印关闭"));
            // Each print's window is let go as soon as it is over.
            QTRY_VERIFY(window.findChildren<OrvPrintWidget *>().isEmpty());
            QTRY_VERIFY(window.findChildren<OrvCustomNormalDialog *>().isEmpty());
            // A recall now finds no print to stop.
            window.stopPrint();
        }
        QCOMPARE(boxes.texts(), QStringList());
    }

    // The slots are called directly because click() does nothing on a disabled button, and here
    // the slot itself has to refuse.
    void refusedPrintsAndDownloads()
    {
        // A mask is no picture to print.
        ChatFiles files;
        QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 0, 7, "far", true) };
        ImagePreview waiting(nullptr, true);
        waiting.load(0, msgs);
        // Should a frame open after all, it is rejected at once and the case fails on the count
        // instead of hanging. This one watcher covers all three windows below.
        WhenShown frames("OrvCustomNormalDialog",
                         [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        waiting.onPrint();
        QCOMPARE(frames.count(), 0);
        ChatMsgPtr far = files.chatImage(2, QStringLiteral("far2"), 10, true);
        ChatImagePreview chat;
        chat.load(far);
        chat.onPrint();
        QCOMPARE(frames.count(), 0);
        QCOMPARE(events("Print").size(), 0);

        // An organisation file without the rights to print or download.
        auto window = cloudWindow(QStringLiteral("a.png"));
        // Applied after cloudWindow() has loaded the file, so the refusals below come from these
        // values; without them the same window prints and downloads in the cases above.
        window->setFileKeyInfo(8, 1, false, 0, 0, 55, 0, 3, 0, 0, 4, 100);
        window->onPrint();
        QCOMPARE(frames.count(), 0);
        QSignalSpy added(FileTransferState::instance(), &FileTransferState::signalAddDownloadFile);
        WhenShown dialogs("QFileDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        window->downloadBtnSlot();
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(added.count(), 0);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included below, after its
// definition.
ORV_TEST_MAIN(tst_PreviewPrint)

#include "tst_previewprint.moc"
