/*
 * Renders the screenshot overlay into an image and checks pixels at known points: the dimming, the
 * border and handles, the size label, the magnifier and the balloon. A test places the pointer,
 * calls open() to start an overlay over a made-up desktop picture, in some cases drags out a
 * selection with select(), then takes one render(). at() turns desktop coordinates into image
 * ones. m_overlay carries the overlay between these steps, so open() has to come first; cleanup()
 * closes it after the test. The flat pictures let a single pixel value tell the parts of the
 * overlay apart.
 */
#include "capture/rubberband.h"
#include "capture/screenshotwidget.h"

#include "capturetestsupport.h"
#include "displaymonitors.h"
#include "orvtest.h"

#include <QPainter>

using ScreenShot::RubberBand;
using ScreenShot::ScreenshotWidget;

namespace {

const QRgb kGreen = qRgb(26, 173, 25);
const QRgb kButton = qRgb(0x00, 0x92, 0x65);
const QColor kGrey(128, 128, 128);
// 128 under black at alpha 100.
const int kDimmedGrey = 78;

// Compares channel by channel and ignores alpha. The slack absorbs rounding in blending: with the
// default of 2, a channel of 120 matches 122 but not 123.
bool near(QRgb a, QRgb b, int slack = 2)
{
    return qAbs(qRed(a) - qRed(b)) <= slack && qAbs(qGreen(a) - qGreen(b)) <= slack
            && qAbs(qBlue(a) - qBlue(b)) <= slack;
}

QPixmap flatDesktop(const QSize &size, const QColor &colour)
{
    QPixmap p(size);
    p.fill(colour);
    return p;
}

} // namespace

// What the overlay paints, read from the overlay rendered into an image.
// The overlay is given a desktop of its own: one 1920 x 1080 monitor, or
// one with a second monitor left of it at negative coordinates, painted
// grey or with a pattern whose pixels tell where they are.
class tst_ScreenshotPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dimmedOutsideTheSelection();
    void borderAndHandles();
    void sizeLabel_data();
    void sizeLabel();
    void magnifierPlacement_data();
    void magnifierPlacement();
    void magnifierShowsThePixelUnderThePointer();
    void nothingWhileThePointerIsOff();
    void balloonPlacement_data();
    void balloonPlacement();

private:
    ScreenshotWidget *open(const QRect &desktop, const QPixmap &picture, bool autoCapture,
                           bool hideButton = false);
    // Drags the selection out with the mouse.
    void select(const QRect &selection);
    QImage render() const;
    QRgb at(const QImage &image, const QPoint &desktop) const;

    ScreenshotWidget *m_overlay = nullptr;
    QList<int> m_codes;
};

void tst_ScreenshotPaint::init()
{
    // Both monitors are in the table even for tests whose desktop covers the primary one alone;
    // open() sets the overlay's geometry itself.
    DisplayMonitors::setTable({ CaptureTest::monitor(QRect(0, 0, 1920, 1080), 1.0, true),
                                CaptureTest::monitor(QRect(-1920, 0, 1920, 1080)) });
    m_codes.clear();
}

void tst_ScreenshotPaint::cleanup()
{
    // The overlay is closed while the monitor table is still in place. The pointer is then dropped
    // so that no test can reach the overlay of the one before.
    CaptureTest::closeOverlays();
    m_overlay = nullptr;
    DisplayMonitors::clearTable();
}

// Gives null when no overlay appears or the picture cannot be handed over. QVERIFY returns without
// a value and so cannot be used in here; the callers wrap the whole call in it instead.
ScreenshotWidget *tst_ScreenshotPaint::open(const QRect &desktop, const QPixmap &picture,
                                            bool autoCapture, bool hideButton)
{
    // Created before start() and handed to giveDesktop() further down, so it has to live through
    // the whole method.
    CaptureTest::GrabRecorder grabs;
    ScreenshotWidget::start(QSize(), autoCapture, false, hideButton,
                            [this](int code) { m_codes.append(code); });
    m_overlay = CaptureTest::openOverlay();
    if (!m_overlay)
        return nullptr;
    // Replaces the geometry the overlay came up with by the test's desktop, before the picture is
    // given to it. at() later reads this geometry back.
    m_overlay->setGeometry(desktop);
    if (!CaptureTest::giveDesktop(m_overlay, grabs, picture))
        return nullptr;
    return m_overlay;
}

void tst_ScreenshotPaint::select(const QRect &selection)
{
    // QRect::bottomRight() is the last pixel inside, so a drag from (400, 300) to (800, 500) has
    // to give a rectangle of 401 x 201. A failed check below returns from this helper only; the
    // calling test goes on, already marked as failed.
    CaptureTest::drag(m_overlay, selection.topLeft(), selection.bottomRight());
    QCOMPARE(RubberBand::rect(), selection);
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selected));
}

QImage tst_ScreenshotPaint::render() const
{
    // Pending events are handled first so that the image shows the latest state. RGB32 pixels are
    // opaque, which lets them compare equal to qRgb() values.
    QCoreApplication::processEvents();
    return m_overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb tst_ScreenshotPaint::at(const QImage &image, const QPoint &desktop) const
{
    // With a desktop starting at (-1920, 0), the point (-400, 400) is image pixel (1520, 400). The
    // point has to lie on the overlay.
    return image.pixel(desktop - m_overlay->geometry().topLeft());
}

void tst_ScreenshotPaint::dimmedOutsideTheSelection()
{
    const QRect desktop(-1920, 0, 3840, 1080);
    QCursor::setPos(100, 100);
    QVERIFY(open(desktop, QPixmap::fromImage(CaptureTest::coordinatePattern(desktop.size())),
                 false));
    // Covers x from -500 to 299 and y from 300 to 699, so it crosses the seam between the two
    // monitors at x 0, and points on both sides of it are read.
    const QRect selection(-500, 300, 800, 400);
    select(selection);
    const QImage image = render();

    // Inside: the desktop as it was. Outside: darker by 100 / 255.
    for (const QPoint &p : { QPoint(-400, 400), QPoint(0, 500), QPoint(250, 650) }) {
        const QPoint local = p - desktop.topLeft();
        QCOMPARE(at(image, p), CaptureTest::patternAt(local.x(), local.y()));
    }
    for (const QPoint &p : { QPoint(-1800, 50), QPoint(600, 500), QPoint(0, 900) }) {
        const QPoint local = p - desktop.topLeft();
        const QRgb original = CaptureTest::patternAt(local.x(), local.y());
        // Black at alpha 100 leaves 155 / 255 of each channel: 200 becomes 121 after the integer
        // division. near() takes up any difference from the painter's own rounding.
        const QRgb dimmed = qRgb(qRed(original) * 155 / 255, qGreen(original) * 155 / 255,
                                 qBlue(original) * 155 / 255);
        QVERIFY2(near(at(image, p), dimmed), qPrintable(QString::number(at(image, p), 16)));
    }
}

void tst_ScreenshotPaint::borderAndHandles()
{
    const QRect desktop(0, 0, 1920, 1080);
    QCursor::setPos(10, 10);
    QVERIFY(open(desktop, flatDesktop(desktop.size(), kGrey), false));
    // The odd width and height put the middle handles on whole pixels: x 600 between 400 and 800,
    // y 400 between 300 and 500.
    const QRect selection(400, 300, 401, 201); // right 800, bottom 500
    select(selection);
    const QImage image = render();

    // The border, away from the handles.
    QCOMPARE(at(image, QPoint(400, 350)), kGreen);
    QCOMPARE(at(image, QPoint(500, 300)), kGreen);
    // Handles: filled squares of side 5 about their points.
    for (const QPoint &p : { QPoint(400, 400), QPoint(600, 300), QPoint(800, 400), QPoint(600, 500),
                             QPoint(400, 300), QPoint(800, 500) }) {
        QCOMPARE(at(image, p + QPoint(-2, -2)), kGreen);
        QCOMPARE(at(image, p + QPoint(2, 2)), kGreen);
    }
    // Both points are 4 px from the left edge and just below its middle handle, which ends at y
    // 402. The inner one keeps the desktop's 128, the outer one is dimmed.
    QCOMPARE(qRed(at(image, QPoint(404, 404))), 128);
    QCOMPARE(qRed(at(image, QPoint(396, 404))), kDimmedGrey);
}

void tst_ScreenshotPaint::sizeLabel_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<bool>("above");

    // The label goes above when the selection's top leaves it 28 px. With a top of 28 it fills
    // rows 0 to 27; with 10 or 0 it does not fit and moves inside.
    const QRect one(0, 0, 1920, 1080);
    QTest::newRow("room above") << one << QRect(300, 300, 200, 100) << true;
    QTest::newRow("exactly the label's height") << one << QRect(300, 28, 200, 100) << true;
    QTest::newRow("at the top: inside") << one << QRect(300, 0, 200, 100) << false;
    QTest::newRow("negative desktop, top")
            << QRect(-1920, 0, 3840, 1080) << QRect(-1500, 10, 200, 100) << false;
}

void tst_ScreenshotPaint::sizeLabel()
{
    QFETCH(QRect, desktop);
    QFETCH(QRect, selection);
    QFETCH(bool, above);

    QCursor::setPos(1000, 900);
    QVERIFY(open(desktop, flatDesktop(desktop.size(), QColor(40, 40, 40)), false));
    select(selection);
    const QImage image = render();

    // Counts near-white pixels, which stand for the label's text. The background of 40 and the
    // green border, whose red is 26, stay under the limit of 200.
    auto whiteIn = [&](const QRect &area) {
        int white = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = at(image, QPoint(x, y));
                if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
                    ++white;
            }
        }
        return white;
    };
    // The label's box, 28 px high, starting 2 px right of the left edge;
    // kept clear of the border and the handles.
    const QRect over(selection.left() + 4, selection.top() - 27, 150, 24);
    // For a selection whose top is 300, the area above covers rows 273 to 296 and this one rows
    // 304 to 325.
    const QRect inside(selection.left() + 4, selection.top() + 4, 150, 22);
    if (above) {
        QVERIFY(whiteIn(over) > 10);
        QCOMPARE(whiteIn(inside), 0);
    } else {
        // The area above is not read in this case: with a top of 0 its rows would be -27 to -4,
        // outside the image.
        QVERIFY(whiteIn(inside) > 10);
    }
}

void tst_ScreenshotPaint::magnifierPlacement_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("below");

    // To the right the magnifier needs a gap of 20 px and its side of 165 px. From 1735 it ends at
    // 1919, the last column; from 1736 it would end at 1920, so it flips to the left.
    const QRect one(0, 0, 1920, 1080);
    QTest::newRow("middle") << one << QPoint(960, 300) << true << true;
    QTest::newRow("185 px from the right edge") << one << QPoint(1735, 300) << true << true;
    QTest::newRow("184 px from the right edge") << one << QPoint(1736, 300) << false << true;
    QTest::newRow("near the bottom") << one << QPoint(960, 1000) << true << false;
    QTest::newRow("bottom-right corner") << one << QPoint(1900, 1070) << false << false;
    QTest::newRow("top-left corner") << one << QPoint(0, 0) << true << true;
    // A monitor left of the primary one: the desktop's right edge is 1919,
    // not its width.
    const QRect left(-1920, 0, 3840, 1080);
    QTest::newRow("negative desktop, left monitor") << left << QPoint(-1900, 300) << true << true;
    // 1800 + 185 passes the right edge at 1919 although it is far below the desktop's width of
    // 3840, so a comparison with the width would fail this row.
    QTest::newRow("negative desktop, right edge") << left << QPoint(1800, 300) << false << true;
    QTest::newRow("negative desktop, right monitor's middle")
            << left << QPoint(900, 300) << true << true;
    // A monitor above: the bottom edge is 539.
    const QRect above(0, -1080, 1920, 1620);
    QTest::newRow("monitor above, bottom edge") << above << QPoint(900, 500) << true << false;
    QTest::newRow("monitor above, its top") << above << QPoint(900, -1000) << true << true;
}

void tst_ScreenshotPaint::magnifierPlacement()
{
    QFETCH(QRect, desktop);
    QFETCH(QPoint, pointer);
    QFETCH(bool, right);
    QFETCH(bool, below);

    QCursor::setPos(pointer);
    QVERIFY(open(desktop, flatDesktop(desktop.size(), kGrey), false));
    // Set again now that the overlay has the test's geometry, so that the image is taken for this
    // position.
    QCursor::setPos(pointer);
    const QImage image = render();

    // The text box under the magnified square is the only black there is.
    const int side = 165;
    // Left edge of the magnifier: 980 for a pointer at 960, 1551 for a pointer at 1736, where it
    // flips.
    const int x = right ? pointer.x() + 20 : pointer.x() - 20 - side;
    const QPoint textBox
            = below ? QPoint(x + 2, pointer.y() + 20 + side + 3) : QPoint(x + 2, pointer.y() - 24);
    // The box stays under the square on either side of the pointer: for a pointer at y 300 it is
    // read at y 488, for one at y 1000, with the magnifier above, at y 976.
    QCOMPARE(at(image, textBox), qRgb(0, 0, 0));
    const int otherX = right ? pointer.x() - 20 - side : pointer.x() + 20;
    const QPoint otherBox(otherX + 2, textBox.y());
    // The mirrored spot can fall off the desktop, where there is no pixel to read: for a pointer
    // at (0, 0) its x is -183.
    if (desktop.contains(otherBox))
        QVERIFY(at(image, otherBox) != qRgb(0, 0, 0));
}

void tst_ScreenshotPaint::magnifierShowsThePixelUnderThePointer()
{
    const QRect desktop(-1920, 0, 3840, 1080);
    QPixmap picture = flatDesktop(desktop.size(), kGrey);
    {
        // The block ends the painter before the picture is handed on. The red square covers x
        // -1800 to -1790 and y 195 to 205, so the pointer is at its centre.
        QPainter p(&picture);
        p.fillRect(QRect(QPoint(-1800, 195) - desktop.topLeft(), QSize(11, 11)), Qt::red);
    }
    const QPoint pointer(-1795, 200);
    QCursor::setPos(pointer);
    QVERIFY(open(desktop, picture, false));
    QCursor::setPos(pointer);
    const QImage image = render();

    // Four times enlarged: the red block spans about 45 px about the centre.
    const QPoint centre(pointer.x() + 20 + 82, pointer.y() + 20 + 82);
    // At four times, 12 px from the centre is three desktop pixels, within the five of red on each
    // side; 40 px is ten, back in the grey. That grey is expected undimmed.
    QCOMPARE(at(image, centre + QPoint(-12, -12)), qRgb(255, 0, 0));
    QCOMPARE(at(image, centre + QPoint(12, 12)), qRgb(255, 0, 0));
    QCOMPARE(at(image, centre + QPoint(-40, -40)), kGrey.rgb());
}

void tst_ScreenshotPaint::nothingWhileThePointerIsOff()
{
    const QRect desktop(0, 0, 800, 600);
    QCursor::setPos(400, 300);
    QVERIFY(open(desktop, flatDesktop(desktop.size(), kGrey), false));
    // The overlay now starts at (100, 100), which leaves the pointer at (20, 20) outside it.
    m_overlay->setGeometry(100, 100, 700, 500);
    QCursor::setPos(20, 20);
    const QImage image = render();
    // Steps of 7 px keep the number of checks down and still hit anything at least 7 px wide and
    // high.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            QCOMPARE(qRed(image.pixel(x, y)), kDimmedGrey);
    }
}

void tst_ScreenshotPaint::balloonPlacement_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<bool>("hideButton");
    QTest::addColumn<bool>("right");

    // The start screen is the platform's own, 800 px wide.
    QTest::newRow("room on the right") << QPoint(100, 100) << false << true;
    QTest::newRow("room on the right, hide button") << QPoint(60, 100) << true << true;
    QTest::newRow("start screen's right edge") << QPoint(700, 100) << false << false;
    QTest::newRow("start screen's right edge, hide button") << QPoint(700, 100) << true << false;
}

void tst_ScreenshotPaint::balloonPlacement()
{
    QFETCH(QPoint, start);
    QFETCH(bool, hideButton);
    QFETCH(bool, right);

    const QRect desktop(0, 0, 800, 600);
    QCursor::setPos(start);
    // The balloon is looked for with autoCapture on; the other tests pass false.
    QVERIFY(open(desktop, flatDesktop(desktop.size(), kGrey), true, hideButton));
    const QImage image = render();

    // Finds the first and last columns that hold the button's colour within 60 rows from the
    // pointer down. The desktop starts at (0, 0), so image columns are desktop x values.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = start.y(); y < start.y() + 60; ++y) {
            if (near(image.pixel(x, y), kButton, 3)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    // Without this check a missing balloon would pass the rows that expect it on the left, because
    // last would still be -1.
    QVERIFY(first >= 0);
    if (right) {
        QVERIFY(first > start.x() + 30);
        QVERIFY(last < 800);
    } else {
        QVERIFY(last < start.x());
    }
}

ORV_TEST_MAIN(tst_ScreenshotPaint)
#include "tst_screenshotpaint.moc"
