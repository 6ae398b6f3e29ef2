/*
 * Drives the print window through its slots, child widgets and signals, and reads its inner state
 * through PrintProbe. Pages come either straight from a test or from a PDF that the window's
 * worker renders. A function installed with setDialogSeam answers in place of the print dialog: it
 * receives the printer, can point it at a PDF file and chooses the outcome. The printed file is
 * then loaded again and judged by the colour of small patches on its pages. That installed
 * function outlives a test unless it is cleared, and the files of the tests share one temporary
 * directory.
 */
#include "orvtest.h"

#include "printfixture.h"

#include "hub/textbyid.h"
#include "print/orvprintwidget.h"
#include "print/printpages_p.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <new>

using namespace PrintFixture;

// The print window: its paced progress, the hand-over of the pages, the
// failure page and the outcome signals; and the pages it paints, drawn
// into a PDF file through the same painting and read back.
class tst_OrvPrintWidget : public QObject
{
    Q_OBJECT

private:
    // One directory serves every test and data row of this object, so a file name used twice meets
    // the earlier file unless it is removed first.
    QTemporaryDir m_dir;

    // Three pictures in three colours, the first one wide.
    static QList<QImage> pictures()
    {
        // Each picture has its own colour, so a printed page can be traced back to the picture it
        // came from. Only the first is wide, which lets a test tell whether the orientation was
        // taken from it or from a later one.
        QList<QImage> images;
        const QList<QColor> colours { Qt::red, Qt::green, Qt::blue };
        for (int i = 0; i < colours.size(); ++i) {
            QImage image(i == 0 ? QSize(300, 200) : QSize(200, 300), QImage::Format_RGB32);
            image.fill(colours.at(i));
            images << image;
        }
        return images;
    }

private Q_SLOTS:
    // Runs after each test and data row, also when a check has returned early. The installed
    // functions may hold references to locals of the finished test, so none may stay behind for
    // the next one.
    void cleanup() { PrintPages::setDialogSeam(nullptr); }

    // Pins the schedule at its start and at three later points, counted from 0: entries 29, 49 and
    // the last, 68. The quint64 casts give both sides of a comparison the same type.
    void pacedSchedule()
    {
        OrvPrintWidget window;
        window.startPrintTimer();
        const QList<quint64> delays = PrintProbe::delays(window);
        QCOMPARE(delays.size(), 69);
        QCOMPARE(delays.mid(0, 10), (QList<quint64> { 0, 0, 3, 9, 23, 48, 88, 151, 243, 370 }));
        QCOMPARE(delays.at(29), quint64(30017));
        QCOMPARE(delays.at(49), quint64(231613));
        QCOMPARE(delays.last(), quint64(840000));
        window.stopPrintTimer();
    }

    // 37 of 100 has to show alike in the label and on the slider, which is why both are read after
    // one call.
    void progressText()
    {
        OrvPrintWidget window;
        window.setCurrentProgress(37.0, 100.0);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("label_5"))->text(),
                 QStringLiteral("37%"));
        QCOMPARE(window.findChild<QSlider *>()->value(), 37);
        QCOMPARE(window.size(), QSize(352, 132));
        QCOMPARE(window.findChild<QPushButton *>()->text(), textById("ID_Cancel_Printing"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("label"))->text(), QString());
    }

    // The pages arrive while the bar is partly filled: the rest of the bar runs first, and the
    // print is tried only at 100.
    void pagesFinishTheBarThenPrint()
    {
        PrintPages::setDialogSeam([](QPrinter &) { return PrintPages::DialogAnswer::NoPrinter; });
        OrvPrintWidget window;
        QSignalSpy error(&window, &OrvPrintWidget::signalErrorPrint);
        // 14 steps done, as at the image's hand-over.
        for (int i = 0; i < 14; ++i)
            window.onUpdateProgress();
        // 14 of 100 steps are done, so 86 are left to share 2000, and the integer division makes
        // the interval 23.
        window.onPrint({ QImage(10, 10, QImage::Format_RGB32) });
        QCOMPARE(PrintProbe::completionTimer(window)->interval(), 2000 / 86);
        // Without a printer the print is impossible.
        QVERIFY(error.wait(10000));
        // The error was raised only by the print attempt, so a full bar at this point shows that
        // the attempt waited for it.
        QCOMPARE(PrintProbe::progress(window), 100.0);
        QCOMPARE(error.count(), 1);
    }

    // A stop holds even if the timer was never started: neither pages nor progress steps that
    // arrive later have an effect. 120 steps are more than the 100 that would fill the bar, so a
    // window that still counted would reach its print.
    void stoppedNeverPrints()
    {
        OrvPrintWidget window;
        QSignalSpy error(&window, &OrvPrintWidget::signalErrorPrint);
        QSignalSpy cancelled(&window, &OrvPrintWidget::signalCancelPrint);
        window.stopPrintTimer();
        window.onPrint({ QImage(10, 10, QImage::Format_RGB32) });
        for (int i = 0; i < 120; ++i)
            window.onUpdateProgress();
        QCOMPARE(PrintProbe::progress(window), 0.0);
        QCOMPARE(error.count() + cancelled.count(), 0);
    }

    // One button serves both pages. The pointer taken before the failure is still used after it,
    // so the new object name and text prove that the same button changed its role, while a click
    // emits signalCancelPrint in either role.
    void failurePageAndItsButton()
    {
        OrvPrintWidget window;
        QSignalSpy cancelled(&window, &OrvPrintWidget::signalCancelPrint);
        QSignalSpy succeeded(&window, &OrvPrintWidget::signalSucessPrint);
        auto *button = window.findChild<QPushButton *>();
        button->click();
        QCOMPARE(cancelled.count(), 1);
        window.onPrintStatus(false, QStringLiteral("4broken"));
        QCOMPARE(window.findChild<QStackedWidget *>()->currentWidget()->objectName(),
                 QStringLiteral("printFailedWidget"));
        QCOMPARE(button->objectName(), QStringLiteral("btn_iKnow"));
        QCOMPARE(button->text(), textById("ID_Iknow"));
        QCOMPARE(succeeded.count(), 0);
        button->click();
        QCOMPARE(cancelled.count(), 2);
        // A good status after a failed one still reports success, so the failure leaves no lasting
        // block on the signal.
        window.onPrintStatus(true, QString());
        QCOMPARE(succeeded.count(), 1);
    }

    // Takes the whole path: the worker reads the file, its pages complete the bar, and the print
    // follows without a further call from the test.
    void documentPagesArriveFromTheWorker()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("doc.pdf")),
                                     { QSizeF(100, 100), QSizeF(100, 100) }, { Qt::red, Qt::blue });
        const QString out = m_dir.filePath(QStringLiteral("doc-printed.pdf"));
        // The path is captured by value, because the function stays installed until cleanup(),
        // when the locals of this test are gone.
        PrintPages::setDialogSeam([out](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return PrintPages::DialogAnswer::Accepted;
        });
        OrvPrintWidget window;
        QSignalSpy succeeded(&window, &OrvPrintWidget::signalSucessPrint);
        window.startPrint(QUrl::fromLocalFile(pdf));
        window.startPrintTimer();
        // The worker's pages finish the bar, then they are printed.
        QVERIFY(succeeded.wait(10000));
        QCOMPARE(PrintProbe::progress(window), 100.0);
        QPdfDocument printed;
        printed.load(out);
        QCOMPARE(printed.pageCount(), 2);
        // Page indexes start at 0, so 1 is the blue page. The patch lies at the page's centre,
        // which a centred picture covers whatever the paper size.
        const QImage second = printed.render(1, (printed.pageSize(1) * 0.25).toSize());
        QVERIFY(share(second, Qt::blue, QRect(second.width() / 2, second.height() / 2, 2, 2))
                > 900);
    }

    // Destroys the window right after the start of a 40-page document, so that the worker can
    // still be busy with its pages.
    void windowGoesWhileItsWorkerRenders()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("long.pdf")),
                                     QVector<QSizeF>(40, QSizeF(600, 800)).toList(), {});
        // Held by pointer so that the window can be destroyed in the middle of the test while the
        // spy and the guarded worker pointer live on.
        auto window = std::make_unique<OrvPrintWidget>();
        // QPointer turns null when its object is deleted, so the worker's end can be checked
        // without touching freed memory.
        const QPointer<OrvPrint> worker = PrintProbe::worker(*window);
        QSignalSpy error(window.get(), &OrvPrintWidget::signalErrorPrint);
        window->startPrint(QUrl::fromLocalFile(pdf));
        window->startPrintTimer();
        // The stop request ends the page loop; the worker goes with its
        // thread before the window is gone.
        window.reset();
        QVERIFY(!worker);
        // Lets events that are still queued run, so that a late error report would be counted
        // below.
        QCoreApplication::processEvents();
        QCOMPARE(error.count(), 0);
    }

    // Windows closed one after another once their worker has answered. The
    // memory a window stood in is used again at once (the next window on
    // the stack, the caller's own data), so the window must wait for all
    // that its worker does on going, in the worker's thread. Here the test
    // writes over that memory itself, so that the thread sanitizer sees
    // any read of the window by a going worker that was not waited for.
    void windowsWaitForTheirWorkersToGo()
    {
        const QUrl missing = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.pdf")));
        // Raw storage with the size and alignment of the window lets all 20 windows stand at the
        // same address, one after another.
        alignas(OrvPrintWidget) unsigned char place[sizeof(OrvPrintWidget)];
        for (int i = 0; i < 20; ++i) {
            {
                auto *window = new (place) OrvPrintWidget;
                // Placement new has no matching delete, so the destructor must be called by hand.
                // The guard also does it when the check below fails and returns from the test, and
                // the inner block ends the window before its memory is overwritten.
                const auto close = qScopeGuard([window] { window->~OrvPrintWidget(); });
                // The worker's answer is the failure page.
                window->startPrint(missing);
                // The answer comes from the worker's thread and needs a running event loop, so
                // this check is repeated while events are processed.
                QTRY_COMPARE(window->findChild<QStackedWidget *>()->currentWidget()->objectName(),
                             QStringLiteral("printFailedWidget"));
            }
            std::fill(std::begin(place), std::end(place), 0);
        }
    }

    // The expected numbers are Qt's values for the orientations: 0 is portrait, 1 is landscape.
    void orientationFollowsTheFirstImage_data()
    {
        QTest::addColumn<QList<QImage>>("images");
        QTest::addColumn<int>("orientation");

        // With no image there is nothing to measure, and portrait is the fallback.
        QTest::newRow("none") << QList<QImage>() << 0;
        QTest::newRow("wide first") << QList<QImage> { QImage(30, 10, QImage::Format_RGB32) } << 1;
        // The wide second image must not count: the tall first one alone decides.
        QTest::newRow("tall first") << QList<QImage> { QImage(10, 30, QImage::Format_RGB32),
                                                       QImage(30, 10, QImage::Format_RGB32) }
                                    << 0;
    }

    void orientationFollowsTheFirstImage()
    {
        QFETCH(QList<QImage>, images);
        QFETCH(int, orientation);
        OrvPrintWidget window;
        QCOMPARE(window.getPrinterOrientation(images), orientation);
    }

    // Pages count from 1 and both ends belong to the range. QPrinter gives 0 and 0 when no range
    // was set, which stands for all pages.
    void pageRanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");

        // The end is cut to the page count: 2 to 9 of 3 pages becomes 2 to 3.
        QTest::newRow("2 to 9 of 3") << 2 << 9 << 3 << 2 << 3;
        // A range wholly behind the last page shrinks to that page, so 5 to 5 of 3 pages becomes 3
        // to 3 and something is still printed.
        QTest::newRow("5 to 5 of 3") << 5 << 5 << 3 << 3 << 3;
        QTest::newRow("all pages") << 0 << 0 << 4 << 1 << 4;
        QTest::newRow("0 to 2") << 0 << 2 << 4 << 1 << 2;
        // When the start lies after the end, the start gives way: 3 to 1 becomes 1 to 1, not 1 to
        // 3.
        QTest::newRow("backwards") << 3 << 1 << 5 << 1 << 1;
    }

    void pageRanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, last);
        QCOMPARE(PrintPages::pageRange(from, to, count), qMakePair(first, last));
    }

    // Each row is one dialog answer with the page range chosen in it, the signal that has to
    // follow and the colours of the pages that must be in the file, in order. The answer travels
    // as an int and is cast back in the test.
    void dialogOutcomes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QList<QColor>>("printed");

        const int accepted = int(PrintPages::DialogAnswer::Accepted);
        QTest::newRow("all pages") << accepted << 0 << 0 << true << "success"
                                   << QList<QColor> { Qt::red, Qt::green, Qt::blue };
        // The range is cut to the three pictures, so pages 2 and 3 remain: green and blue.
        QTest::newRow("2 to 9") << accepted << 2 << 9 << true << "success"
                                << QList<QColor> { Qt::green, Qt::blue };
        QTest::newRow("5 to 5") << accepted << 5 << 5 << true << "success"
                                << QList<QColor> { Qt::blue };
        QTest::newRow("printer refuses the painting")
                << accepted << 0 << 0 << false << "error" << QList<QColor>();
        QTest::newRow("dialog rejected") << int(PrintPages::DialogAnswer::Rejected) << 0 << 0
                                         << true << "cancel" << QList<QColor>();
        QTest::newRow("no printer") << int(PrintPages::DialogAnswer::NoPrinter) << 0 << 0 << true
                                    << "error" << QList<QColor>();
    }

    void dialogOutcomes()
    {
        QFETCH(int, answer);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, writable);
        QFETCH(QString, outcome);
        QFETCH(QList<QColor>, printed);

        // The directory "missing" is not created by any test, so the printer cannot open a file
        // there and the painting fails to begin.
        const QString out = m_dir.filePath(writable ? QStringLiteral("dialog.pdf")
                                                    : QStringLiteral("missing/dialog.pdf"));
        // The rows share this file. Without the removal, "dialog rejected" would find the output
        // of "5 to 5" and fail its check that nothing was written.
        QFile::remove(out);
        // Starts as the opposite of the expected value, so a dialog function that was never called
        // fails the check as well.
        QPageLayout::Orientation seen = QPageLayout::Portrait;
        // Plays the user in the dialog: notes the orientation it was handed, chooses the output
        // file and, where the row has one, the page range. Capturing by reference works because
        // print() calls it while this test is still running.
        PrintPages::setDialogSeam([&](QPrinter &printer) {
            seen = printer.pageLayout().orientation();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            // A row with 0 and 0 leaves the range untouched, as a user does who prints everything.
            if (from || to)
                printer.setFromTo(from, to);
            return PrintPages::DialogAnswer(answer);
        });
        // Qt warns of the painting the printer refused.
        if (!writable)
            OrvTest::expectInvalidCallWarning(
                    QRegularExpression(QStringLiteral("^QPainter::begin\\(\\): Returned false")));
        OrvPrintWidget window;
        QSignalSpy succeeded(&window, &OrvPrintWidget::signalSucessPrint);
        QSignalSpy cancelled(&window, &OrvPrintWidget::signalCancelPrint);
        QSignalSpy failed(&window, &OrvPrintWidget::signalErrorPrint);
        // print() skips the bar and the worker, and its outcome signal is out by the time it
        // returns, so the counts are read without waiting.
        window.print(pictures());
        // The wide first picture turned the printer before the dialog.
        QCOMPARE(seen, QPageLayout::Landscape);
        // The three counts together demand exactly one outcome: the expected signal once and the
        // other two not at all.
        QCOMPARE(succeeded.count(), outcome == "success" ? 1 : 0);
        QCOMPARE(cancelled.count(), outcome == "cancel" ? 1 : 0);
        QCOMPARE(failed.count(), outcome == "error" ? 1 : 0);

        QPdfDocument document;
        if (printed.isEmpty()) {
            // A cancelled or failed print must not leave even an empty file. The output name was
            // already set in these rows, so only the lack of painting keeps the file away.
            QVERIFY(!QFile::exists(out));
            return;
        }
        document.load(out);
        QCOMPARE(document.pageCount(), printed.size());
        for (int page = 0; page < printed.size(); ++page) {
            const QImage image = document.render(page, (document.pageSize(page) * 0.25).toSize());
            // A 4 by 4 patch around the centre is covered by the picture however much blank paper
            // surrounds it, so the check does not depend on margins or page shape.
            const QRect middle(image.width() / 2 - 2, image.height() / 2 - 2, 4, 4);
            QVERIFY2(share(image, printed.at(page), middle) > 900,
                     qPrintable(QString::number(page)));
        }
    }

    // Each picture has sides of 1 to 4, far from the shape of A4, so a fitted one leaves wide
    // blank strips. On 210 by 297 mm the tall one becomes about 74 mm wide with 68 mm free on
    // either side, the wide one about 52 mm high with 122 mm free above and below.
    void paintedPagesFitTheirImages()
    {
        // A tall and a wide picture on A4 portrait pages, one null left out.
        QImage tall(100, 400, QImage::Format_RGB32);
        tall.fill(Qt::red);
        QImage wide(400, 100, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString out = m_dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(out);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins and with full page painting the whole sheet is the target, so a fitted
        // picture reaches the very edges where the patches are taken.
        printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
        printer.setFullPage(true);
        int started = 0;
        QVERIFY(PrintPages::paint(printer, { tall, QImage(), wide }, 1, 3, [&] { ++started; }));
        // The callback belongs to the print as a whole, not to a page: two pages were painted and
        // it ran once.
        QCOMPARE(started, 1);

        QPdfDocument document;
        document.load(out);
        QCOMPARE(document.status(), QPdfDocument::Ready);
        // Three entries were asked for and two pages came out, so the null image does not leave a
        // blank page either.
        QCOMPARE(document.pageCount(), 2);
        // Half the size in points gives about 298 by 421 pixels for A4. The tall picture then
        // spans roughly columns 96 to 201, well away from the patches at the side edges.
        const QSize size = (document.pageSize(0) * 0.5).toSize();
        const QImage first = document.render(0, size);
        const QImage second = document.render(1, size);
        const int w = first.width();
        const int h = first.height();
        // The tall one whole: from top to bottom, centred across.
        QVERIFY(share(first, Qt::red, QRect(w / 2 - 2, 2, 4, 4)) > 900);
        QVERIFY(share(first, Qt::red, QRect(w / 2 - 2, h - 6, 4, 4)) > 900);
        // No red at all near the sides shows that the picture kept its proportions and was not
        // stretched over the page.
        QCOMPARE(share(first, Qt::red, QRect(2, h / 2, 4, 4)), 0);
        QCOMPARE(share(first, Qt::red, QRect(w - 6, h / 2, 4, 4)), 0);
        // The wide one across the whole width, centred down the page.
        QVERIFY(share(second, Qt::blue, QRect(2, h / 2, 4, 4)) > 900);
        QVERIFY(share(second, Qt::blue, QRect(w - 6, h / 2, 4, 4)) > 900);
        QCOMPARE(share(second, Qt::blue, QRect(w / 2, 2, 4, 4)), 0);
    }

    // When the painter cannot begin, paint() returns false and leaves the start callback alone, so
    // a caller may take the callback as proof that painting is under way.
    void paintingThatCannotBeginPaintsNothing()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("missing/out.pdf")));
        // The expected warning has to be announced before the call that triggers it.
        OrvTest::expectInvalidCallWarning(
                QRegularExpression(QStringLiteral("^QPainter::begin\\(\\): Returned false")));
        bool started = false;
        QVERIFY(!PrintPages::paint(printer, { QImage(10, 10, QImage::Format_RGB32) }, 1, 1,
                                   [&] { started = true; }));
        QVERIFY(!started);
    }
};

// The class is declared in a source file, so the moc output is included below; without it the
// Q_OBJECT members have no definitions.
ORV_TEST_MAIN(tst_OrvPrintWidget)

#include "tst_orvprintwidget.moc"
