/*
 * Drives the overlay from start to accept or cancel over a window whose pixel colours are computed
 * from their position, so a copied picture can be checked pixel by pixel. The pattern window and
 * the grab recorder are set up once. Before a case, the codes and the result file are cleared and
 * the pattern must be back on the screen. startOverlay() then starts a capture whose callback
 * fills m_codes, and the cases drag, accept or cancel and look at the clipboard, the file and the
 * codes. The selection is read through static RubberBand calls, so it is shared state and one
 * overlay has to be closed before the next is opened.
 */
#include "capture/capturefiles_p.h"
#include "capture/capturehelper.h"
#include "capture/rubberband.h"
#include "capture/screenshotstart_p.h"
#include "capture/screenshotwidget.h"

#include "capturetestsupport.h"
#include "linktrap.h"
#include "orvtest.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

using ScreenShot::RubberBand;
using ScreenShot::ScreenshotWidget;

namespace {

// Covers the screen with the coordinate pattern, one pattern pixel per
// device pixel.
class PatternWindow : public QWidget
{
public:
    PatternWindow()
    {
        // Without a frame the painted area begins at the corner of the screen, so a window
        // position is also a desktop position.
        setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The pattern is built in device pixels: at a ratio of 2 an 800 x 600 window gets a 1600 x
        // 1200 image. Drawn into rect() it is not rescaled, which would blend neighbouring colours
        // and spoil the exact comparisons.
        const qreal ratio = devicePixelRatioF();
        QPainter(this).drawImage(
                rect(), CaptureTest::coordinatePattern((QSizeF(size()) * ratio).toSize(), ratio));
    }
};

// Colour distance within slack in every channel.
bool near(QRgb a, QRgb b, int slack)
{
    // The slack is inclusive: with 12, channel values 100 and 112 match and 100 and 113 do not.
    // Alpha is not compared.
    return qAbs(qRed(a) - qRed(b)) <= slack && qAbs(qGreen(a) - qGreen(b)) <= slack
            && qAbs(qBlue(a) - qBlue(b)) <= slack;
}

} // namespace

// The overlay over a real X display: it grabs the desktop (a window that
// paints where each pixel is), copies the accepted selection out and
// reports how it ended. The whole case list also runs at scale factor 2,
// where the grab has twice the pixels of the desktop coordinates.
class tst_ScreenshotCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void acceptCopiesTheSelectedPixels_data();
    void acceptCopiesTheSelectedPixels();
    void resultFileReplacesALinkOwnerOnly();
    void selectionOffTheDesktopIsNotAccepted();
    void selectionPartlyOffGivesThePartOnIt();
    void magnifierShowsTheAreaUnderThePointer();
    void escapeInAnyWindowEndsIt();
    void hideClassroomReportsOneThenFive();
    void secondStartIsDropped();
    void lateGrabDoesNotReachTheNextOverlay();
    void grabDoneBeforeItsSignalIsInTheFirstFrame();
    void noScreenReportsClosed();

private:
    // Returns null if no grab arrives, no overlay is open or its window is not exposed in time, so
    // callers verify the pointer before using it.
    ScreenshotWidget *startOverlay(bool hideButton = false);
    void waitForPattern();
    QImage expected(const QRect &selection) const;

    QTemporaryDir m_temp;
    std::unique_ptr<PatternWindow> m_pattern;
    // Lives through the whole run, so its count goes on from case to case and has to be compared
    // with an earlier count, not with zero.
    std::unique_ptr<CaptureTest::GrabRecorder> m_grabs;
    // Device pixels per desktop coordinate. Positions are multiplied by it before they are looked
    // up in the pattern or in a grabbed image.
    qreal m_ratio = 1.0;
    // Codes in the order they were reported: 0 then 1 for an accepted selection, 1 for a cancelled
    // one, 1 then 5 for hiding the classroom.
    QList<int> m_codes;
};

void tst_ScreenshotCapture::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // Has to come before the result path is first asked for. The comparison below proves that the
    // path now lies in this run's own directory.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    QCOMPARE(ScreenShot::resultFilePath(), m_temp.filePath(QStringLiteral("prScrnImage.jpg")));
    m_ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    m_pattern = std::make_unique<PatternWindow>();
    m_pattern->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pattern.get()));
    m_grabs = std::make_unique<CaptureTest::GrabRecorder>();
}

void tst_ScreenshotCapture::init()
{
    m_codes.clear();
    // A file left by an earlier case would break the check that a refused selection writes
    // nothing.
    QFile::remove(ScreenShot::resultFilePath());
    // When this wait fails inside init(), QTest does not run the case, so no test starts over a
    // desktop that shows something else.
    waitForPattern();
}

void tst_ScreenshotCapture::cleanup()
{
    // Runs after a failed case too, where an early return may have left the overlay open.
    CaptureTest::closeOverlays();
}

void tst_ScreenshotCapture::waitForPattern()
{
    // An overlay that just closed leaves its area to be painted again.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    // Compares one desktop pixel with the pattern. At a ratio of 2, point (10, 10) has to show
    // pattern pixel (20, 20). The null check comes first because a null image has no pixel to
    // read.
    auto shows = [&](const QPoint &p) {
        const QImage one = screen->grabWindow(0, p.x(), p.y(), 1, 1).toImage();
        const QPoint device = (QPointF(p) * m_ratio).toPoint();
        return !one.isNull() && one.pixel(0, 0) == CaptureTest::patternAt(device.x(), device.y());
    };
    // Three points on the diagonal stand for the whole screen; on an 800 x 600 screen the last is
    // (790, 590). The macro keeps running the event loop between tries, which lets the pattern
    // window repaint.
    QTRY_VERIFY(shows(QPoint(10, 10)) && shows(g.center())
                && shows(g.bottomRight() - QPoint(9, 9)));
}

ScreenshotWidget *tst_ScreenshotCapture::startOverlay(bool hideButton)
{
    ScreenshotWidget::start(QSize(), false, false, hideButton,
                            [this](int code) { m_codes.append(code); });
    // Waits for the grab before looking for the overlay, so the cases do not begin while the
    // picture is still being taken.
    if (!m_grabs->waitForNext())
        return nullptr;
    ScreenshotWidget *overlay = CaptureTest::openOverlay();
    if (overlay && !QTest::qWaitForWindowExposed(overlay))
        return nullptr;
    return overlay;
}

QImage tst_ScreenshotCapture::expected(const QRect &selection) const
{
    // Scales the selection to device pixels: (100, 80) 200 x 150 becomes (200, 160) 400 x 300 at a
    // ratio of 2. With a fractional ratio toAlignedRect() rounds outwards, so partly covered
    // pixels count.
    const QRect device
            = QRectF(QPointF(selection.topLeft()) * m_ratio, QSizeF(selection.size()) * m_ratio)
                      .toAlignedRect();
    // The callers convert the clipboard image to this same format, since images of different
    // formats do not compare equal.
    QImage image(device.size(), QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x)
            image.setPixel(x, y, CaptureTest::patternAt(device.x() + x, device.y() + y));
    }
    return image;
}

void tst_ScreenshotCapture::acceptCopiesTheSelectedPixels_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QString>("how");

    const QRect g = QGuiApplication::primaryScreen()->geometry();
    QTest::newRow("middle, OK button") << QRect(100, 80, 200, 150) << "ok button";
    QTest::newRow("top-left corner, double click") << QRect(0, 0, 50, 40) << "double click";
    // right() and bottom() are the last pixels inside. On an 800 x 600 screen this is (740, 550)
    // 60 x 50, ending exactly at (799, 599).
    QTest::newRow("bottom-right corner, OK button")
            << QRect(g.right() - 59, g.bottom() - 49, 60, 50) << "ok button";
}

void tst_ScreenshotCapture::acceptCopiesTheSelectedPixels()
{
    QFETCH(QRect, selection);
    QFETCH(QString, how);

    ScreenshotWidget *overlay = startOverlay();
    QVERIFY(overlay);
    // Both ends of the drag belong to the selection: (100, 80) to (299, 229) gives 200 x 150.
    CaptureTest::drag(overlay, selection.topLeft(), selection.bottomRight());
    QCOMPARE(RubberBand::rect(), selection);
    if (how == QLatin1String("ok button")) {
        // The confirm box is found through the last push button below the overlay. Its own last
        // button should be OK, and the tooltip check fails the case before a wrong button is
        // clicked.
        auto *box = overlay->findChildren<QPushButton *>().last()->parentWidget();
        QVERIFY(box->isVisible());
        QPushButton *ok = box->findChildren<QPushButton *>().last();
        QCOMPARE(ok->toolTip(), QStringLiteral("OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
    } else {
        CaptureTest::doubleClick(overlay, selection.center());
    }

    // Compared without waiting: both codes have to be in by the time the click helper returns.
    QCOMPARE(m_codes, QList<int>({ 0, 1 }));
    QVERIFY(!ScreenshotWidget::isCapturing());
    const QImage copied
            = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage want = expected(selection);
    QCOMPARE(copied.size(), want.size());
    QCOMPARE(copied, want);
    // At a scale factor of 2 the 200 x 150 selection arrives as 400 x 300 plain pixels, without a
    // ratio that would make programs show it at half size.
    QCOMPARE(copied.devicePixelRatio(), 1.0);

    const QString path = ScreenShot::resultFilePath();
    QImage saved(path);
    QCOMPARE(saved.size(), want.size());
    // By its name the file is a JPEG, which does not keep colours exactly, so one pixel in the
    // middle is compared with some slack instead of the whole image.
    const QPoint probe(want.width() / 2, want.height() / 2);
    QVERIFY(near(saved.pixel(probe), want.pixel(probe), 12));
}

void tst_ScreenshotCapture::resultFileReplacesALinkOwnerOnly()
{
    // Someone left a link where the result file goes, aiming at a file of
    // the user's.
    const QString path = ScreenShot::resultFilePath();
    // init() has just removed the result file, so the path is free for the link.
    const LinkTrap trap(path, m_temp.filePath(QStringLiteral("victim.txt")));
    QVERIFY(trap.armed());

    ScreenshotWidget *overlay = startOverlay();
    QVERIFY(overlay);
    CaptureTest::drag(overlay, QPoint(20, 20), QPoint(120, 90));
    overlay->ok();
    QCOMPARE(m_codes, QList<int>({ 0, 1 }));

    // Accepting must leave the link's target as it was and put a readable image at the path
    // itself.
    QVERIFY(trap.victimKept());
    QVERIFY(LinkTrap::ownerOnlyFile(path));
    QVERIFY(!QImage(path).isNull());
}

void tst_ScreenshotCapture::selectionOffTheDesktopIsNotAccepted()
{
    // Known text on the clipboard shows later that the refused accept did not touch it.
    QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    ScreenshotWidget *overlay = startOverlay();
    QVERIFY(overlay);
    const QRect g = overlay->geometry();
    CaptureTest::drag(overlay, QPoint(100, 100), QPoint(200, 200));
    // Moving by dragging inside is not kept on the desktop.
    CaptureTest::drag(overlay, QPoint(150, 150), QPoint(150 + g.width(), 150));
    // The selection is 101 px wide from x = 100. Moved by a desktop width of 800 it starts at 900,
    // past the last column, 799.
    QVERIFY(!g.intersects(RubberBand::rect()));

    overlay->ok();
    QVERIFY(m_codes.isEmpty());
    QCOMPARE(CaptureTest::openOverlay(), overlay);
    QVERIFY(ScreenshotWidget::isCapturing());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
    QVERIFY(!QFile::exists(ScreenShot::resultFilePath()));

    // The overlay can still be cancelled after the refusal, and the single 1 shows that no 0 was
    // reported before it.
    overlay->cancel();
    QCOMPARE(m_codes, QList<int>({ 1 }));
}

void tst_ScreenshotCapture::selectionPartlyOffGivesThePartOnIt()
{
    ScreenshotWidget *overlay = startOverlay();
    QVERIFY(overlay);
    CaptureTest::drag(overlay, QPoint(100, 100), QPoint(199, 149));
    CaptureTest::drag(overlay, QPoint(150, 120), QPoint(100, 70)); // 50 up and left
    // The second press has to be inside the selection where the first move left it, (50, 50) to
    // (149, 99), or it would not move it.
    CaptureTest::drag(overlay, QPoint(100, 70), QPoint(10, -20)); // 90 more: 40 px off the left
    QCOMPARE(RubberBand::rect(), QRect(-40, -40, 100, 50));
    overlay->ok();
    QCOMPARE(m_codes, QList<int>({ 0, 1 }));
    const QImage copied
            = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // From -40 the 100 x 50 selection reaches column 59 and row 9, so 60 x 10 of it lies on the
    // desktop.
    QCOMPARE(copied, expected(QRect(0, 0, 60, 10)));
}

void tst_ScreenshotCapture::magnifierShowsTheAreaUnderThePointer()
{
    const QPoint pointer(300, 200);
    QCursor::setPos(pointer);
    ScreenshotWidget *overlay = startOverlay();
    QVERIFY(overlay);
    QCursor::setPos(pointer);
    // The pointer is moved by the X server, so the test waits until the new position is reported
    // and then handles pending events before it grabs the overlay.
    QTRY_COMPARE(QCursor::pos(), pointer);
    QCoreApplication::processEvents();
    const QImage image = overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The middle of the magnified square, a little off the cross-hair.
    const QPoint centre
            = (QPointF(pointer + QPoint(20 + 82, 20 + 82) - QPoint(3, 3)) * m_ratio).toPoint();
    // The probe is at 300 + 102 - 3 = 399 and 200 + 102 - 3 = 299, doubled at a ratio of 2. It
    // should show the colour of the pattern under the pointer itself.
    const QPoint device = (QPointF(pointer) * m_ratio).toPoint();
    const QRgb shown = image.pixel(centre);
    const QRgb under = CaptureTest::patternAt(device.x(), device.y());
    QVERIFY2(near(shown, under, 3),
             qPrintable(QStringLiteral("%1 against %2").arg(shown, 0, 16).arg(under, 0, 16)));
}

void tst_ScreenshotCapture::escapeInAnyWindowEndsIt()
{
    QLineEdit other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    int escapes = 0;
    struct Counter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress
                && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                ++*count;
            // False passes the key on to the line edit; the filter counts without taking part.
            return false;
        }
    } counter;
    // Has to be set before the filter is installed, because eventFilter() writes through the
    // pointer.
    counter.count = &escapes;
    other.installEventFilter(&counter);

    QVERIFY(startOverlay());
    QTest::keyClick(&other, Qt::Key_Escape);
    QCOMPARE(m_codes, QList<int>({ 1 }));
    // The key goes to the other window, not to the overlay. It ends the capture and still arrives
    // at its own window once.
    QCOMPARE(escapes, 1);
    QVERIFY(!ScreenshotWidget::isCapturing());
    QCOMPARE(RubberBand::rect(), QRect());
}

void tst_ScreenshotCapture::hideClassroomReportsOneThenFive()
{
    ScreenshotWidget *overlay = startOverlay(true);
    QVERIFY(overlay);
    overlay->hideScreenshot();
    // The order counts: the end of the capture is reported before the request to hide.
    QCOMPARE(m_codes, QList<int>({ 1, 5 }));
}

void tst_ScreenshotCapture::secondStartIsDropped()
{
    QVERIFY(startOverlay());
    QList<int> second;
    ScreenshotWidget::start(QSize(), false, false, false, [&](int code) { second.append(code); });
    int overlays = 0;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    // Adds 1 for a visible overlay. A hidden one still waiting for deletion would not be counted.
    for (QWidget *w : windows)
        overlays += qobject_cast<ScreenshotWidget *>(w) && w->isVisible();
    QCOMPARE(overlays, 1);
    CaptureTest::openOverlay()->cancel();
    QCOMPARE(m_codes, QList<int>({ 1 }));
    // The dropped start does not call its callback at all, not even with the 1 that a cancelled
    // capture reports.
    QVERIFY(second.isEmpty());
}

void tst_ScreenshotCapture::lateGrabDoesNotReachTheNextOverlay()
{
    ScreenshotWidget *first = startOverlay();
    QVERIFY(first);
    // Copied now, because the recorder's last grab is a different one once the second overlay has
    // started.
    const CaptureTest::GrabRecorder::Grab firstGrab = m_grabs->last();
    first->cancel();
    CaptureTest::closeOverlays();
    waitForPattern();

    ScreenshotWidget *second = startOverlay();
    QVERIFY(second);
    const CaptureTest::GrabRecorder::Grab secondGrab = m_grabs->last();
    QVERIFY(secondGrab.id != firstGrab.id);
    // Inside a selection, where the desktop shows undimmed.
    CaptureTest::drag(second, QPoint(450, 350), QPoint(550, 450));
    const QPoint probe(500, 400);
    auto shownAt
            = [&] { return second->grab().toImage().pixel((QPointF(probe) * m_ratio).toPoint()); };
    // Its own grab may still be on its way; until it is painted the
    // selection shows through to nothing.
    QTRY_COMPARE(qAlpha(shownAt()), 255);
    // Read after the pixel has become opaque. Taken earlier, the second overlay's own picture
    // could arrive in between and look like the late one.
    const QRgb before = shownAt();

    // Size and ratio match the first grab, so the picture itself gives no ground for turning it
    // down.
    QPixmap red(firstGrab.picture.size());
    red.fill(Qt::red);
    red.setDevicePixelRatio(firstGrab.picture.devicePixelRatio());
    // The first overlay's grab, arriving late.
    Q_EMIT ScreenShot::CaptureHelper::instance()->grabWindowFinished(red, firstGrab.screen,
                                                                     firstGrab.id);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(shownAt(), before);

    // The same picture under the second overlay's own number is taken.
    Q_EMIT ScreenShot::CaptureHelper::instance()->grabWindowFinished(red, secondGrab.screen,
                                                                     secondGrab.id);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Shows that a signal sent this way does reach the overlay; without it the check above would
    // also pass if such signals had no effect.
    QCOMPARE(shownAt(), qRgb(255, 0, 0));
}

void tst_ScreenshotCapture::grabDoneBeforeItsSignalIsInTheFirstFrame()
{
    // The magnifier's middle is about 100 px right of and below the pointer, so from here it stays
    // clear of the probe at (500, 400).
    QCursor::setPos(QPoint(100, 100));
    QTRY_COMPARE(QCursor::pos(), QPoint(100, 100));
    const int seen = m_grabs->count();
    // Not through startOverlay(), which waits for the grab's signal and so would pass the moment
    // this case is about.
    ScreenshotWidget::start(QSize(), false, false, false,
                            [this](int code) { m_codes.append(code); });
    ScreenshotWidget *overlay = CaptureTest::openOverlay();
    QVERIFY(overlay);
    // The grab has its picture; its signal has not been handled yet.
    QVERIFY(ScreenShot::CaptureHelper::instance()->waitForGrabs(5000));
    QCOMPARE(m_grabs->count(), seen);

    const QPoint probe(500, 400);
    const QPoint device = (QPointF(probe) * m_ratio).toPoint();
    const QRgb shown = overlay->grab().toImage().pixel(device);
    // The desktop under the overlay's dimming, not the placeholder.
    const QRgb under = CaptureTest::patternAt(device.x(), device.y());
    // Takes 255 to 155 and 100 to 60. The integer division rounds down, which the slack of 3 below
    // allows for.
    const auto dimmed = [](int c) { return c * 155 / 255; };
    const QRgb expected = qRgb(dimmed(qRed(under)), dimmed(qGreen(under)), dimmed(qBlue(under)));
    QVERIFY2(near(shown, expected, 3),
             qPrintable(QStringLiteral("%1 against %2").arg(shown, 0, 16).arg(expected, 0, 16)));

    // Once the signal is handled the picture is the overlay's alone.
    QVERIFY(m_grabs->waitForNext());
    // The helper hands out a finished picture until its signal is handled, then lets go of it. The
    // overlay must go on showing the same pixel from its own copy.
    QVERIFY(ScreenShot::CaptureHelper::instance()->finishedGrab(m_grabs->last().id).isNull());
    QCOMPARE(overlay->grab().toImage().pixel(device), shown);
}

void tst_ScreenshotCapture::noScreenReportsClosed()
{
    ScreenShot::startOnScreen(nullptr, QSize(), false, false, false,
                              [this](int code) { m_codes.append(code); });
    QCOMPARE(m_codes, QList<int>({ 1 }));
    // A capture still counted as running would make the next start be dropped.
    QVERIFY(!ScreenshotWidget::isCapturing());
    QVERIFY(!CaptureTest::openOverlay());
}

ORV_TEST_MAIN(tst_ScreenshotCapture)
#include "tst_screenshotcapture.moc"
