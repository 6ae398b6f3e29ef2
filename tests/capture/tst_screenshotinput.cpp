/*
 * Sends mouse, leave and two-finger touch events to an overlay and checks the selection, its
 * stage, the cursor and the reported codes. A case calls open(), which puts a plain grey picture
 * in place of the desktop, then often select() for a known rectangle, and then makes the gesture
 * under test. The selection and stage are read through static RubberBand calls, so cleanup() has
 * to close the overlay before the next case. Positions and limits are worked out for an 800 x 600
 * screen, which open() verifies.
 */
#include "capture/rubberband.h"
#include "capture/screenshotwidget.h"

#include "capturetestsupport.h"
#include "orvtest.h"

#include <QClipboard>
#include <QTouchDevice>

using ScreenShot::RubberBand;
using ScreenShot::ScreenshotWidget;

// Lets a hit test result be a column of the resize table. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(RubberBand::HitTestResult)

namespace {

// A flat grey cannot be taken for the coloured button that balloonButtons() searches for in the
// painted overlay.
QPixmap grey(const QSize &size)
{
    QPixmap p(size);
    p.fill(QColor(128, 128, 128));
    return p;
}

} // namespace

// The mouse and two fingers on the overlay, which covers the platform's one
// 800 x 600 screen. Selections are dragged out with the mouse.
class tst_ScreenshotInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void dragOut_data();
    void dragOut();
    void rightButton();
    void resize_data();
    void resize();
    void moveInside();
    void pressOutsideASelectionDoesNothing();
    void cursorShapes_data();
    void cursorShapes();
    void doubleClick();
    void leavingClearsAThinLeftover();
    void maximumAfterAThinLeftover();
    void balloonButtons_data();
    void balloonButtons();
    void pan_data();
    void pan();
    void pinch_data();
    void pinch();
    void gesturesWithoutASelection();

private:
    // An invalid size, the default, means that the selection has no maximum.
    void open(bool autoCapture = false, bool hideButton = false, const QSize &max = QSize());
    // Needs an overlay from open() with nothing selected yet, and a rectangle no smaller than the
    // minimum of 32 x 32, or the size found would differ from the one asked for.
    void select(const QRect &r);

    // Set by open() and reset by cleanup() once the overlay is closed, so a case must call open()
    // before using it.
    ScreenshotWidget *m_overlay = nullptr;
    QList<int> m_codes;
    // Made once and used for all touch events, so the parts of one gesture come from the same
    // device.
    QTouchDevice *m_touch = nullptr;
};

void tst_ScreenshotInput::initTestCase()
{
    m_touch = QTest::createTouchDevice();
}

void tst_ScreenshotInput::init()
{
    m_codes.clear();
    // A fixed starting point, so what is drawn near the pointer does not depend on where the last
    // case left it.
    QCursor::setPos(700, 500);
}

void tst_ScreenshotInput::cleanup()
{
    CaptureTest::closeOverlays();
    m_overlay = nullptr;
}

void tst_ScreenshotInput::open(bool autoCapture, bool hideButton, const QSize &max)
{
    // Created before start(), so that it is already listening when the overlay's grab is made.
    CaptureTest::GrabRecorder grabs;
    ScreenshotWidget::start(max, autoCapture, false, hideButton,
                            [this](int code) { m_codes.append(code); });
    m_overlay = CaptureTest::openOverlay();
    QVERIFY(m_overlay);
    // The numbers in the tables, such as the limits for pan and pinch, hold for this geometry
    // alone.
    QCOMPARE(m_overlay->geometry(), QRect(0, 0, 800, 600));
    QVERIFY(CaptureTest::giveDesktop(m_overlay, grabs, grey(m_overlay->size())));
}

void tst_ScreenshotInput::select(const QRect &r)
{
    // bottomRight() is the last pixel inside, so a 200 x 100 rectangle at (100, 100) is dragged
    // out from (100, 100) to (299, 199).
    CaptureTest::drag(m_overlay, r.topLeft(), r.bottomRight());
    QCOMPARE(RubberBand::rect(), r);
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selected));
}

void tst_ScreenshotInput::dragOut_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QSize>("max");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<int>("stage");

    const QSize none;
    // Both end pixels count: 299 - 100 + 1 = 200 wide and 199 - 100 + 1 = 100 high.
    QTest::newRow("down and right") << QPoint(100, 100) << QPoint(299, 199) << none
                                    << QRect(100, 100, 200, 100) << int(RubberBand::Selected);
    // The same two points the other way round must give the same rectangle, with its corners in
    // normal order.
    QTest::newRow("up and left") << QPoint(299, 199) << QPoint(100, 100) << none
                                 << QRect(100, 100, 200, 100) << int(RubberBand::Selected);
    // The minimum is taken from the pointer's side: the press point stays
    // a corner of a 33 x 33 rectangle.
    QTest::newRow("small, up and left") << QPoint(200, 200) << QPoint(195, 190) << none
                                        << QRect(168, 168, 33, 33) << int(RubberBand::Selected);
    // Down and right the size is 32, from 200 to 231. Up and left the far corner is put at 200 -
    // 32 = 168, and 168 to 200 with both ends counted makes 33.
    QTest::newRow("small, down and right") << QPoint(200, 200) << QPoint(205, 210) << none
                                           << QRect(200, 200, 32, 32) << int(RubberBand::Selected);
    // The drag spans 501 x 401 and is cut to 300 x 200 from the press point, ending at (399, 299).
    QTest::newRow("beyond the maximum") << QPoint(100, 100) << QPoint(600, 500) << QSize(300, 200)
                                        << QRect(100, 100, 300, 200) << int(RubberBand::Selected);
    // In one move from the press point, with no selection before it: the
    // maximum is taken from the pointer's side too.
    QTest::newRow("beyond the maximum, left")
            << QPoint(500, 300) << QPoint(100, 380) << QSize(300, 200) << QRect(201, 300, 300, 81)
            << int(RubberBand::Selected);
    // Height alone is over the limit: 100 to 400 is 301 px. The bottom stays at 400, so the top
    // becomes 400 - 200 + 1 = 201, while the width of 51 is kept.
    QTest::newRow("beyond the maximum, up")
            << QPoint(500, 400) << QPoint(550, 100) << QSize(300, 200) << QRect(500, 201, 51, 200)
            << int(RubberBand::Selected);
    // Both sides are cut and the press point stays the bottom-right corner: 500 - 300 + 1 = 201
    // across and 400 - 200 + 1 = 201 down.
    QTest::newRow("beyond the maximum, up and left")
            << QPoint(500, 400) << QPoint(100, 100) << QSize(300, 200) << QRect(201, 201, 300, 200)
            << int(RubberBand::Selected);
}

void tst_ScreenshotInput::dragOut()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QSize, max);
    QFETCH(QRect, selection);
    QFETCH(int, stage);

    open(false, false, max);
    CaptureTest::press(m_overlay, from);
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selecting));
    // A single move takes the pointer to its end, so limits have to be right on the first move,
    // without an earlier rectangle to go by.
    CaptureTest::move(m_overlay, to);
    CaptureTest::release(m_overlay, to);
    QCOMPARE(RubberBand::rect(), selection);
    QCOMPARE(RubberBand::stage(), stage);
}

void tst_ScreenshotInput::rightButton()
{
    open();
    // A right click in stage 0 is a click: nothing selected.
    CaptureTest::press(m_overlay, QPoint(100, 100), Qt::RightButton);
    CaptureTest::release(m_overlay, QPoint(100, 100), Qt::RightButton);
    QCOMPARE(RubberBand::stage(), int(RubberBand::Idle));
    QVERIFY(RubberBand::rect().isNull());
    // A right-button drag selects nothing either.
    CaptureTest::press(m_overlay, QPoint(100, 100), Qt::RightButton);
    CaptureTest::move(m_overlay, QPoint(300, 300), Qt::RightButton);
    CaptureTest::release(m_overlay, QPoint(300, 300), Qt::RightButton);
    QCOMPARE(RubberBand::stage(), int(RubberBand::Idle));
    QVERIFY(RubberBand::rect().isNull());
    // The right button does not cancel the capture either.
    QVERIFY(m_codes.isEmpty());
}

void tst_ScreenshotInput::resize_data()
{
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("result");
    // The handle the drag ends up with, which differs from the one grabbed when an edge crosses
    // the opposite one.
    QTest::addColumn<RubberBand::HitTestResult>("dragging");

    // The selection is (100, 100) to (299, 199).
    QTest::newRow("left edge out") << QPoint(100, 150) << QPoint(50, 150)
                                   << QRect(QPoint(50, 100), QPoint(299, 199)) << RubberBand::Left;
    // The right edge at 299 does not move. With the pointer at 400 it becomes the left side of 299
    // to 400, and the drag goes on as one of the right edge.
    QTest::newRow("left edge past the right: flips")
            << QPoint(100, 150) << QPoint(400, 150) << QRect(QPoint(299, 100), QPoint(400, 199))
            << RubberBand::Right;
    QTest::newRow("top edge past the bottom: flips")
            << QPoint(200, 100) << QPoint(200, 300) << QRect(QPoint(100, 199), QPoint(299, 300))
            << RubberBand::Bottom;
    // An edge that stays on its own side changes the size and keeps its handle: 100 to 250 is 151
    // px wide.
    QTest::newRow("right edge in")
            << QPoint(299, 150) << QPoint(250, 150) << QRect(QPoint(100, 100), QPoint(250, 199))
            << RubberBand::Right;
    QTest::newRow("right edge past the left: flips")
            << QPoint(299, 150) << QPoint(20, 150) << QRect(QPoint(20, 100), QPoint(100, 199))
            << RubberBand::Left;
    QTest::newRow("bottom edge past the top: flips")
            << QPoint(200, 199) << QPoint(200, 40) << QRect(QPoint(100, 40), QPoint(299, 100))
            << RubberBand::Top;
    QTest::newRow("top-left corner")
            << QPoint(100, 100) << QPoint(80, 60) << QRect(QPoint(80, 60), QPoint(299, 199))
            << RubberBand::TopLeft;
    QTest::newRow("top-left past both")
            << QPoint(100, 100) << QPoint(400, 300) << QRect(QPoint(299, 199), QPoint(400, 300))
            << RubberBand::BottomRight;
    // The two directions flip on their own. Here x = 150 is still left of 299, but y = 300 is
    // below 199, so top turns into bottom and left stays left.
    QTest::newRow("top-left past the bottom only")
            << QPoint(100, 100) << QPoint(150, 300) << QRect(QPoint(150, 199), QPoint(299, 300))
            << RubberBand::BottomLeft;
    QTest::newRow("top-left past the right only")
            << QPoint(100, 100) << QPoint(400, 150) << QRect(QPoint(299, 150), QPoint(400, 199))
            << RubberBand::TopRight;
    QTest::newRow("bottom-right past both")
            << QPoint(299, 199) << QPoint(50, 50) << QRect(QPoint(50, 50), QPoint(100, 100))
            << RubberBand::TopLeft;
    // x = 50 passes the left edge at 100, which becomes the right side; y = 150 is still above the
    // bottom. The right handle turns into a left one and top stays top.
    QTest::newRow("top-right past the left only")
            << QPoint(299, 100) << QPoint(50, 150) << QRect(QPoint(50, 150), QPoint(100, 199))
            << RubberBand::TopLeft;
    QTest::newRow("bottom-left past the top only")
            << QPoint(100, 199) << QPoint(150, 50) << QRect(QPoint(150, 50), QPoint(299, 100))
            << RubberBand::TopLeft;
    // The minimum keeps a dragged left edge where it was.
    QTest::newRow("left edge within 10 px of the right")
            << QPoint(100, 150) << QPoint(290, 150) << QRect(QPoint(100, 100), QPoint(299, 199))
            << RubberBand::Left;
    // 100 to 109 would be 10 px, so the width grows to 32 from the fixed left edge and the right
    // edge lands on 131, away from the pointer.
    QTest::newRow("right edge within 10 px of the left")
            << QPoint(299, 150) << QPoint(109, 150) << QRect(100, 100, 32, 100)
            << RubberBand::Right;
}

void tst_ScreenshotInput::resize()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, to);
    QFETCH(QRect, result);
    QFETCH(RubberBand::HitTestResult, dragging);

    open();
    select(QRect(100, 100, 200, 100));
    CaptureTest::press(m_overlay, grab);
    CaptureTest::move(m_overlay, to);
    // Checked before the release as well, since the rectangle has to follow the pointer during the
    // drag.
    QCOMPARE(RubberBand::rect(), result);
    // While dragging the confirm box waits.
    const QList<QWidget *> children
            = m_overlay->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // isHidden() looks at the child's own state, so the check does not depend on whether the
    // overlay is visible.
    for (QWidget *child : children)
        QVERIFY(child->isHidden());
    CaptureTest::release(m_overlay, to);
    QCOMPARE(RubberBand::rect(), result);
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selected));
    // The handle under the pointer is the one the drag turned into.
    const QHash<int, Qt::CursorShape> shapes {
        { RubberBand::Left, Qt::SizeHorCursor },
        { RubberBand::Right, Qt::SizeHorCursor },
        { RubberBand::Top, Qt::SizeVerCursor },
        { RubberBand::Bottom, Qt::SizeVerCursor },
        { RubberBand::TopLeft, Qt::SizeFDiagCursor },
        { RubberBand::BottomRight, Qt::SizeFDiagCursor },
        { RubberBand::TopRight, Qt::SizeBDiagCursor },
        { RubberBand::BottomLeft, Qt::SizeBDiagCursor },
    };
    // Where the minimum held the edge back, the pointer is not on a handle: with x = 290 the edges
    // are still 100 and 299. Those two rows skip the cursor check.
    const bool onItsEdge = to.x() == result.left() || to.x() == result.right()
            || to.y() == result.top() || to.y() == result.bottom();
    if (onItsEdge) {
        // Moved without a button, so the overlay looks up what is under the pointer instead of
        // dragging on.
        CaptureTest::move(m_overlay, to, Qt::NoButton);
        // Opposite handles share a shape, so this tells a side from a corner and one diagonal from
        // the other, but not left from right.
        QCOMPARE(m_overlay->cursor().shape(), shapes.value(dragging));
    }
}

void tst_ScreenshotInput::moveInside()
{
    open();
    select(QRect(100, 100, 200, 100));
    CaptureTest::drag(m_overlay, QPoint(150, 150), QPoint(250, 180));
    // The selection moves by the pointer's way, 100 right and 30 down, and keeps its size.
    QCOMPARE(RubberBand::rect(), QRect(200, 130, 200, 100));
    // Not kept on the desktop.
    CaptureTest::drag(m_overlay, QPoint(250, 180), QPoint(1250, 180));
    // The press at (250, 180) is inside the moved selection, and 1000 px to the right takes its
    // left edge from 200 to 1200, past the 800 px screen.
    QCOMPARE(RubberBand::rect(), QRect(1200, 130, 200, 100));
}

void tst_ScreenshotInput::pressOutsideASelectionDoesNothing()
{
    open();
    select(QRect(100, 100, 200, 100));
    // Once something is selected, a drag from outside neither moves it nor starts a new one.
    CaptureTest::drag(m_overlay, QPoint(500, 400), QPoint(700, 550));
    QCOMPARE(RubberBand::rect(), QRect(100, 100, 200, 100));
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selected));
}

void tst_ScreenshotInput::cursorShapes_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("shape");

    QTest::newRow("left") << QPoint(100, 150) << int(Qt::SizeHorCursor);
    // The selection covers (100, 100) to (299, 199), so its bottom row is 199 and its right column
    // 299.
    QTest::newRow("bottom") << QPoint(200, 199) << int(Qt::SizeVerCursor);
    QTest::newRow("top-left") << QPoint(100, 100) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right") << QPoint(299, 100) << int(Qt::SizeBDiagCursor);
    QTest::newRow("inside") << QPoint(180, 160) << int(Qt::SizeAllCursor);
    QTest::newRow("outside") << QPoint(500, 500) << int(Qt::ArrowCursor);
}

void tst_ScreenshotInput::cursorShapes()
{
    QFETCH(QPoint, at);
    QFETCH(int, shape);
    open();
    select(QRect(100, 100, 200, 100));
    // The shape is chosen while the pointer moves without a button; no press is needed.
    CaptureTest::move(m_overlay, at, Qt::NoButton);
    QCOMPARE(int(m_overlay->cursor().shape()), shape);
}

void tst_ScreenshotInput::doubleClick()
{
    open();
    CaptureTest::doubleClick(m_overlay, QPoint(300, 300));
    // With nothing selected there is nothing to accept, so the capture goes on. The select() below
    // also shows that the double click left no selection behind.
    QVERIFY(m_codes.isEmpty());
    QVERIFY(ScreenshotWidget::isCapturing());
    select(QRect(100, 100, 200, 100));
    // Outside the selection still accepts it.
    CaptureTest::doubleClick(m_overlay, QPoint(600, 500));
    QCOMPARE(m_codes, QList<int>({ 0, 1 }));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(200, 100));
}

void tst_ScreenshotInput::leavingClearsAThinLeftover()
{
    open();
    // Without a minimum, a drag ending 1 px wide goes back to stage 0 but
    // stays drawn.
    m_overlay->setMinSize(QSize());
    // Starts and ends at x = 100, which gives a width of 1.
    CaptureTest::drag(m_overlay, QPoint(100, 100), QPoint(100, 300));
    QCOMPARE(RubberBand::stage(), int(RubberBand::Idle));
    QCOMPARE(RubberBand::rect().width(), 1);
    QEvent leave(QEvent::Leave);
    // Delivered at once and not taken over by Qt, so the event can live on the stack.
    QCoreApplication::sendEvent(m_overlay, &leave);
    QVERIFY(RubberBand::rect().isNull());
}

void tst_ScreenshotInput::maximumAfterAThinLeftover()
{
    open(false, false, QSize(300, 200));
    m_overlay->setMinSize(QSize());
    CaptureTest::drag(m_overlay, QPoint(600, 100), QPoint(600, 300));
    QCOMPARE(RubberBand::stage(), int(RubberBand::Idle));
    // From 100 to 300 is 201 px, one more than the maximum height, so 200 are left.
    QCOMPARE(RubberBand::rect(), QRect(600, 100, 1, 200));
    // The line to the right of the press point has nothing to do with the
    // new selection, which keeps the press point as its corner.
    CaptureTest::press(m_overlay, QPoint(500, 300));
    CaptureTest::move(m_overlay, QPoint(100, 380));
    // The press point (500, 300) is the top-right corner: 500 - 300 + 1 = 201, and 300 to 380 is
    // 81 px. These are the numbers dragOut() expects for the same drag with no line before it.
    QCOMPARE(RubberBand::rect(), QRect(201, 300, 300, 81));
    CaptureTest::release(m_overlay, QPoint(100, 380));
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selected));
}

void tst_ScreenshotInput::balloonButtons_data()
{
    QTest::addColumn<bool>("hideButton");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("cancel") << false << "cancel" << QList<int>({ 1 });
    QTest::newRow("cancel, hide offered") << true << "cancel" << QList<int>({ 1 });
    QTest::newRow("hide the classroom") << true << "hide" << QList<int>({ 1, 5 });
    // An empty list: the click reports nothing.
    QTest::newRow("beside the buttons") << true << "tip" << QList<int>();
}

void tst_ScreenshotInput::balloonButtons()
{
    QFETCH(bool, hideButton);
    QFETCH(QString, click);
    QFETCH(QList<int>, codes);

    // Set before open(), because the balloon has to be on the rows that the search below goes
    // through.
    QCursor::setPos(20, 100);
    open(true, hideButton);
    // The buttons are where the balloon was painted last.
    const QImage image = m_overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb button = qRgb(0x00, 0x92, 0x65);
    // -1 stands for not found, in all three.
    int cancelLeft = -1;
    int cancelRight = -1;
    int row = -1;
    // Goes down from row 100 and stops after the first row with the button's colour. That row is
    // read to its end, so cancelLeft and cancelRight are its first and last matching pixels.
    for (int y = 100; y < 200 && row < 0; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == button) {
                if (cancelLeft < 0) {
                    cancelLeft = x;
                    row = y;
                }
                cancelRight = x;
            }
        }
    }
    // Without a match the positions worked out below would start from -1 and mean nothing.
    QVERIFY(row >= 0);
    QPoint at;
    if (click == QLatin1String("cancel")) {
        // The middle of the button, 3 px below its first row: with edges at 200 and 259 the click
        // is at x = 229.
        at = QPoint((cancelLeft + cancelRight) / 2, row + 3);
    } else {
        // Left of the cancel button: a gap of the balloon's own colour,
        // then the hide button, lighter.
        // Row 7 of the balloon runs through the hide button above its text.
        const int y = row + 7;
        // Taken 4 px left of the cancel button, in the gap, so the balloon's colour does not have
        // to be written down here.
        const QRgb ground = image.pixel(cancelLeft - 4, y);
        // Walks left until the colour changes, which is at the right edge of the hide button. From
        // there 4 px further is inside it, and 400 px further is clear of both buttons.
        int x = cancelLeft - 4;
        while (x > 0 && image.pixel(x, y) == ground)
            --x;
        at = click == QLatin1String("hide") ? QPoint(x - 4, y) : QPoint(x - 400, y);
    }
    CaptureTest::press(m_overlay, at);
    CaptureTest::release(m_overlay, at);
    QCOMPARE(m_codes, codes);
}

void tst_ScreenshotInput::pan_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QRect>("result");

    QTest::newRow("within the screen") << QPoint(50, 20) << QRect(150, 120, 100, 100);
    // x would be 100 - 500 = -400 and is held at 0; y = 80 is allowed and stays. Dragging with the
    // mouse has no such limit, as moveInside() shows.
    QTest::newRow("kept on the screen") << QPoint(-500, -20) << QRect(0, 80, 100, 100);
    // The furthest position for a 100 x 100 selection is 800 - 100 = 700 across and 600 - 100 =
    // 500 down.
    QTest::newRow("kept on the screen, bottom right")
            << QPoint(900, 700) << QRect(700, 500, 100, 100);
}

void tst_ScreenshotInput::pan()
{
    QFETCH(QPoint, by);
    QFETCH(QRect, result);
    open();
    select(QRect(100, 100, 100, 100));
    // The sequence is sent when the temporary object goes away at the end of the statement, so one
    // statement is one touch event with both fingers in it.
    QTest::touchEvent(m_overlay, m_touch)
            .press(0, QPoint(300, 300), m_overlay)
            .press(1, QPoint(400, 300), m_overlay);
    // Both fingers move by the same amount and stay 100 px apart, so the gesture is a pan and does
    // not change the size. Going by way of the halfway point shows that the steps are not added up
    // twice.
    QTest::touchEvent(m_overlay, m_touch)
            .move(0, QPoint(300, 300) + by / 2, m_overlay)
            .move(1, QPoint(400, 300) + by / 2, m_overlay);
    QTest::touchEvent(m_overlay, m_touch)
            .move(0, QPoint(300, 300) + by, m_overlay)
            .move(1, QPoint(400, 300) + by, m_overlay);
    QTest::touchEvent(m_overlay, m_touch)
            .release(0, QPoint(300, 300) + by, m_overlay)
            .release(1, QPoint(400, 300) + by, m_overlay);
    QCOMPARE(RubberBand::rect(), result);
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selected));
}

void tst_ScreenshotInput::pinch_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<int>("spread");
    QTest::addColumn<QRect>("result");

    // 100 x 100 about (349, 249): twice the size about the same centre.
    QTest::newRow("twice") << QRect(300, 200, 100, 100) << 200 << QRect(250, 150, 200, 200);
    // 25 / 2 is 12 in whole numbers, so the fingers end 24 px apart and the scale is 0.24. 24 px
    // is under the minimum, which gives 32 x 32, with 334 to 365 still centred about 349.
    QTest::newRow("half, down to the minimum")
            << QRect(300, 200, 100, 100) << 25 << QRect(334, 234, 32, 32);
    // Near the left edge the side beyond it is cut off; so is a pinch past
    // the screen's size, about the same centre.
    QTest::newRow("cut at the left edge")
            << QRect(10, 200, 100, 100) << 200 << QRect(QPoint(0, 150), QPoint(159, 349));
    // Ten times the size is capped at 800 x 600. About (349, 249) that runs from -50 to 749 and
    // from -50 to 549, and cutting it at 0 leaves 750 x 550.
    QTest::newRow("capped at the screen")
            << QRect(300, 200, 100, 100) << 1000 << QRect(0, 0, 750, 550);
}

void tst_ScreenshotInput::pinch()
{
    QFETCH(QRect, selection);
    QFETCH(int, spread);
    QFETCH(QRect, result);
    open();
    select(selection);
    // The fingers start 100 px apart, so the spread column reads as a percentage of the old size.
    QTest::touchEvent(m_overlay, m_touch)
            .press(0, QPoint(350, 400), m_overlay)
            .press(1, QPoint(450, 400), m_overlay);
    // The fingers move evenly about x = 400. Their middle stays put, so no pan is mixed into the
    // pinch.
    QTest::touchEvent(m_overlay, m_touch)
            .move(0, QPoint(400 - spread / 2, 400), m_overlay)
            .move(1, QPoint(400 + spread / 2, 400), m_overlay);
    QTest::touchEvent(m_overlay, m_touch)
            .release(0, QPoint(400 - spread / 2, 400), m_overlay)
            .release(1, QPoint(400 + spread / 2, 400), m_overlay);
    QCOMPARE(RubberBand::rect(), result);
}

void tst_ScreenshotInput::gesturesWithoutASelection()
{
    open();
    QTest::touchEvent(m_overlay, m_touch)
            .press(0, QPoint(350, 400), m_overlay)
            .press(1, QPoint(450, 400), m_overlay);
    // The distance grows from 100 to 200 and the middle goes down by 20, so this one move is a
    // pinch and a pan together.
    QTest::touchEvent(m_overlay, m_touch)
            .move(0, QPoint(300, 420), m_overlay)
            .move(1, QPoint(500, 420), m_overlay);
    QTest::touchEvent(m_overlay, m_touch)
            .release(0, QPoint(300, 420), m_overlay)
            .release(1, QPoint(500, 420), m_overlay);
    // Neither a pinch nor a pan makes a stray selection at the origin.
    QVERIFY(RubberBand::rect().isNull());
    // The stage has to stay Idle as well: in Selected, a press outside the rectangle would not
    // start a new selection.
    QCOMPARE(RubberBand::stage(), int(RubberBand::Idle));
}

ORV_TEST_MAIN(tst_ScreenshotInput)
#include "tst_screenshotinput.moc"
