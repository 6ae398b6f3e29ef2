/*
 * Tests the selection's geometry and states without starting a capture: a bare overlay gets a
 * geometry, the band gets a rectangle, and the case reads handles, hit results, confirm box and
 * stage back. Rectangle and stage are shared by the RubberBand objects, so cleanup() has to clear
 * both after each case and each data row. Sizes follow the scale of the monitor, which comes from
 * a replaced monitor table. The limits cases need no band and call limitSelection() directly.
 */
#include "capture/monitorscale.h"
#include "capture/rubberband.h"
#include "capture/screenshotwidget.h"
#include "capture/selectionlimits_p.h"

#include "capturetestsupport.h"
#include "displaymonitors.h"
#include "orvtest.h"

#include <QPushButton>

using ScreenShot::RubberBand;

Q_DECLARE_METATYPE(RubberBand::HitTestResult)

// The selection model of the capture overlay: handles and their zones, the
// confirm box, the stage and the size limits. The overlay covers a desktop
// of one 1920 x 1080 monitor unless a case says otherwise.
class tst_RubberBand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hitTest_data();
    void hitTest();
    void handlesFollowTheRectangle();
    void scaleAndSizes_data();
    void scaleAndSizes();
    void scaleIsOneWhenQtScales();
    void scaleIsKeptPerMonitor();
    void confirmBoxPlacement_data();
    void confirmBoxPlacement();
    void confirmBoxOnlyWhenSelectedAndIdle();
    void stages();
    void limits_data();
    void limits();

private:
    ScreenShot::ScreenshotWidget *m_overlay = nullptr;
    RubberBand *m_band = nullptr;
};

void tst_RubberBand::init()
{
    DisplayMonitors::setTable({ CaptureTest::monitor(QRect(0, 0, 1920, 1080), 1.0, true) });
    RubberBand::resetStage();
    m_overlay = new ScreenShot::ScreenshotWidget;
    // At the origin, so overlay and desktop coordinates are the same unless a case moves the
    // overlay.
    m_overlay->setGeometry(0, 0, 1920, 1080);
    m_band = new RubberBand(m_overlay);
}

void tst_RubberBand::cleanup()
{
    // The rectangle outlives the band that set it, so it is cleared while there is still a band to
    // do it; otherwise the next case would start with an old selection.
    m_band->setRect(QRect());
    delete m_band;
    delete m_overlay;
    RubberBand::resetStage();
    DisplayMonitors::clearTable();
}

void tst_RubberBand::hitTest_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<RubberBand::HitTestResult>("result");

    // Radius 2.5: a zone reaches 7.5 px from its handle point.
    const QRect r(100, 100, 200, 100); // right 299, bottom 199
    QTest::newRow("left handle") << r << QPoint(100, 150) << RubberBand::Left;
    QTest::newRow("top handle") << r << QPoint(200, 100) << RubberBand::Top;
    QTest::newRow("right handle") << r << QPoint(299, 150) << RubberBand::Right;
    QTest::newRow("bottom handle") << r << QPoint(200, 199) << RubberBand::Bottom;
    QTest::newRow("top-left") << r << QPoint(100, 100) << RubberBand::TopLeft;
    QTest::newRow("top-right") << r << QPoint(299, 100) << RubberBand::TopRight;
    QTest::newRow("bottom-left") << r << QPoint(100, 199) << RubberBand::BottomLeft;
    QTest::newRow("bottom-right") << r << QPoint(299, 199) << RubberBand::BottomRight;
    // 93 is 7 px from the handle point at 100 and inside the 7.5 px reach; 92 in the next row is 8
    // px away and outside.
    QTest::newRow("zone edge, outside the rectangle") << r << QPoint(93, 150) << RubberBand::Left;
    QTest::newRow("just beyond the zone") << r << QPoint(92, 150) << RubberBand::None;
    // 7 px out in both directions, about 9.9 px in a straight line: the zone is a square, not a
    // circle.
    QTest::newRow("corner zone outside") << r << QPoint(306, 206) << RubberBand::BottomRight;
    QTest::newRow("inside") << r << QPoint(150, 130) << RubberBand::Inside;
    // An edge between the handle zones belongs to the inside: here the corner's zone ends at 107.5
    // and the top handle's begins at 192.5.
    QTest::newRow("inside on the edge") << r << QPoint(150, 100) << RubberBand::Inside;
    QTest::newRow("outside") << r << QPoint(50, 50) << RubberBand::None;
    // 10 x 10: the left edge's zone and the corners' overlap.
    const QRect small(500, 500, 10, 10);
    // y 502 lies in the left handle's zone and in the top-left corner's, which ends at 507.5; the
    // corner wins.
    QTest::newRow("small: corner beats edge") << small << QPoint(500, 502) << RubberBand::TopLeft;
    // 508 is past the top-left zone, while the bottom-left one, around 509, begins at 501.5.
    QTest::newRow("small: bottom corner") << small << QPoint(500, 508) << RubberBand::BottomLeft;
    // All four corner zones cover this point, and top-left wins.
    QTest::newRow("small: middle is a handle") << small << QPoint(505, 505) << RubberBand::TopLeft;
}

void tst_RubberBand::hitTest()
{
    QFETCH(QRect, rect);
    QFETCH(QPoint, point);
    QFETCH(RubberBand::HitTestResult, result);
    m_band->setRect(rect);
    QCOMPARE(m_band->hitTest(point), result);
}

void tst_RubberBand::handlesFollowTheRectangle()
{
    // Odd sizes put the middle handles on whole pixels: (10 + 110) / 2 = 60 and (20 + 70) / 2 =
    // 45.
    m_band->setRect(QRect(10, 20, 101, 51)); // right 110, bottom 70
    // The index order is left, top, right, bottom, then top-left, top-right, bottom-left,
    // bottom-right.
    const QPointF centres[8] = { { 10, 45 }, { 60, 20 },  { 110, 45 }, { 60, 70 },
                                 { 10, 20 }, { 110, 20 }, { 10, 70 },  { 110, 70 } };
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(m_band->handle(i).boundingRect().center(), centres[i]);
        QCOMPARE(m_band->handle(i).boundingRect().size(), QSizeF(5, 5));
    }
    m_band->setRect(QRect(400, 400, 50, 50));
    QCOMPARE(m_band->handle(4).boundingRect().center(), QPointF(400, 400));
}

// The scale is the mode width over 1920, held between 1.0 and 1.5: 3840 gives 2.0 and is cut to
// 1.5, 1366 gives 0.71 and is raised to 1.0. Box and buttons are 87 x 36 and 32 times that, with
// fractions dropped: 32 x 2560 / 1920 = 42.67 becomes 42, and 87 x 1.5 = 130.5 becomes 130.
void tst_RubberBand::scaleAndSizes_data()
{
    QTest::addColumn<int>("modeWidth");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("button");

    QTest::newRow("1920") << 1920 << 1.0 << QSize(87, 36) << 32;
    QTest::newRow("2560") << 2560 << 2560 / 1920.0 << QSize(116, 48) << 42;
    QTest::newRow("3840: the cap") << 3840 << 1.5 << QSize(130, 54) << 48;
    QTest::newRow("1366: the floor") << 1366 << 1.0 << QSize(87, 36) << 32;
}

void tst_RubberBand::scaleAndSizes()
{
    QFETCH(int, modeWidth);
    QFETCH(double, scale);
    QFETCH(QSize, box);
    QFETCH(int, button);

    DisplayMonitor m = CaptureTest::monitor(QRect(0, 0, 1920, 1080), 1.0, true);
    // Only the mode changes while the geometry stays 1920 x 1080, so the scale is seen to come
    // from the mode.
    m.modeSize = QSize(modeWidth, modeWidth * 9 / 16);
    DisplayMonitors::setTable({ m });

    QCOMPARE(ScreenShot::getMonitorScale(QPoint(10, 10)), scale);
    RubberBand::advanceStage(RubberBand::Selected);
    m_band->setRect(QRect(200, 200, 300, 200));
    QCOMPARE(m_band->handle(0).boundingRect().width(), 5.0 * scale);
    QCOMPARE(m_band->confirmBox()->size(), box);
    const QList<QPushButton *> buttons = m_band->confirmBox()->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    for (QPushButton *b : buttons)
        QCOMPARE(b->size(), QSize(button, button));
}

void tst_RubberBand::scaleIsOneWhenQtScales()
{
    DisplayMonitor m = CaptureTest::monitor(QRect(0, 0, 1920, 1080), 2.0, true);
    DisplayMonitors::setTable({ m });
    const int queries = DisplayMonitors::modeQueries();
    // Set late on purpose: only the attribute's value is read.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AA_EnableHighDpiScaling must be set"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AA_EnableHighDpiScaling must be set"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    const double scale = ScreenShot::getMonitorScale(QPoint(5, 5));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QCOMPARE(scale, 1.0);
    // No mode was asked for, so the attribute is checked before the monitor.
    QCOMPARE(DisplayMonitors::modeQueries(), queries);
}

void tst_RubberBand::scaleIsKeptPerMonitor()
{
    // A monitor left of the primary one, at negative coordinates, and one
    // that is scaled.
    DisplayMonitors::setTable({ CaptureTest::monitor(QRect(0, 0, 1920, 1080), 1.0, true),
                                CaptureTest::monitor(QRect(-1280, 0, 1280, 720), 2.0) });
    const int before = DisplayMonitors::modeQueries();
    // The left one's mode is 2560 wide.
    QCOMPARE(ScreenShot::getMonitorScale(QPoint(-100, 100)), 2560 / 1920.0);
    // Outside both monitors; the left one, from -1280 to -1, is nearer.
    QCOMPARE(ScreenShot::getMonitorScale(QPoint(-5000, 100)), 2560 / 1920.0); // the nearest
    QCOMPARE(ScreenShot::getMonitorScale(QPoint(100, 100)), 1.0);
    QCOMPARE(ScreenShot::getMonitorScale(QPoint(900, 900)), 1.0);
    // Four lookups cost two queries, one per monitor, because the scale is remembered after the
    // first.
    QCOMPARE(DisplayMonitors::modeQueries(), before + 2);
}

void tst_RubberBand::confirmBoxPlacement_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QPoint>("boxAt"); // overlay coordinates

    const QRect one(0, 0, 1920, 1080);
    // The right edges align and the box starts 5 px below bottom(): 200 + 300 - 87 = 413, 399 + 5
    // = 404.
    QTest::newRow("below, right-aligned") << one << QRect(200, 200, 300, 200) << QPoint(413, 404);
    // Below would leave the desktop, so the box moves up inside, 5 px above bottom(): 1079 - 5 -
    // 36 = 1038.
    QTest::newRow("touching the bottom: inside")
            << one << QRect(200, 880, 300, 200) << QPoint(413, 1038);
    // Right-aligned it would start at 40 - 87 = -47, off the desktop.
    QTest::newRow("narrow at the left edge: its own left")
            << one << QRect(0, 100, 40, 40) << QPoint(0, 144);
    // The desktop starts left of the primary monitor.
    const QRect two(-1920, 0, 3840, 1080);
    // The selection is in desktop coordinates and the box in the overlay's, which starts at -1920:
    // -800 - 87 = -887 becomes 1033.
    QTest::newRow("negative desktop")
            << two << QRect(-1000, 300, 200, 100) << QPoint(-887 + 1920, 404);
    QTest::newRow("negative desktop, left edge")
            << two << QRect(-1920, 300, 50, 50) << QPoint(0, 354);
}

void tst_RubberBand::confirmBoxPlacement()
{
    QFETCH(QRect, desktop);
    QFETCH(QRect, selection);
    QFETCH(QPoint, boxAt);
    m_overlay->setGeometry(desktop);
    RubberBand::advanceStage(RubberBand::Selected);
    m_band->setRect(selection);
    // isHidden() reads the box's own state; isVisible() would be false as long as the overlay is
    // not shown.
    QVERIFY(!m_band->confirmBox()->isHidden());
    QCOMPARE(m_band->confirmBox()->pos(), boxAt);
}

void tst_RubberBand::confirmBoxOnlyWhenSelectedAndIdle()
{
    QWidget *box = m_band->confirmBox();
    QVERIFY(box->isHidden());
    RubberBand::advanceStage(RubberBand::Selecting);
    m_band->setRect(QRect(100, 100, 200, 200));
    QVERIFY(box->isHidden());
    RubberBand::advanceStage(RubberBand::Selected);
    m_band->setHitResult(RubberBand::None);
    QVERIFY(!box->isHidden());
    // A drag hides it; its end shows it again, re-placed.
    m_band->setHitResult(RubberBand::Inside);
    QVERIFY(box->isHidden());
    m_band->setRect(QRect(300, 300, 200, 200));
    QVERIFY(box->isHidden());
    m_band->setHitResult(RubberBand::None);
    QVERIFY(!box->isHidden());
    QCOMPARE(box->pos(), QPoint(413, 504));
}

void tst_RubberBand::stages()
{
    QCOMPARE(RubberBand::stage(), int(RubberBand::Idle));
    QVERIFY(m_band->acceptsPress());
    QVERIFY(RubberBand::advanceStage(RubberBand::Selecting));
    // Stages only move forward: advanceStage() returns false for the current or an earlier stage
    // and leaves it as it is. resetStage() is the way back.
    QVERIFY(!RubberBand::advanceStage(RubberBand::Selecting));
    // Above Idle, only a valid rectangle takes presses.
    QVERIFY(!m_band->acceptsPress());
    m_band->setRect(QRect(1, 1, 5, 5));
    QVERIFY(m_band->acceptsPress());
    QVERIFY(RubberBand::advanceStage(RubberBand::Selected));
    QVERIFY(!RubberBand::advanceStage(RubberBand::Selecting));
    QCOMPARE(RubberBand::stage(), int(RubberBand::Selected));
    // Shared by every band.
    RubberBand other(m_overlay);
    QCOMPARE(other.rect(), QRect(1, 1, 5, 5));
    RubberBand::resetStage();
    QCOMPARE(RubberBand::stage(), int(RubberBand::Idle));
}

void tst_RubberBand::limits_data()
{
    QTest::addColumn<QRect>("proposed");
    QTest::addColumn<QRect>("old");
    QTest::addColumn<int>("hit");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<QRect>("limited");

    // An invalid size, (-1, -1), means no maximum.
    const QSize none;
    const QRect old(100, 100, 200, 100); // right 299, bottom 199
    QTest::newRow("within the limits") << QRect(50, 100, 250, 100) << old << int(RubberBand::Left)
                                       << none << QRect(50, 100, 250, 100);
    // 299 - 290 + 1 = 10 wide, below the minimum of 32 that limits() passes. A dragged left or top
    // edge goes back to its old place instead of stopping at the limit.
    QTest::newRow("left edge to 10 px of the right: stays")
            << QRect(QPoint(290, 100), old.bottomRight()) << old << int(RubberBand::Left) << none
            << old;
    // A dragged right or bottom edge is set to the limit instead: 100 to 131 is 32 wide.
    QTest::newRow("right edge to 10 px of the left: 32 wide")
            << QRect(old.topLeft(), QPoint(109, 199)) << old << int(RubberBand::Right) << none
            << QRect(100, 100, 32, 100);
    QTest::newRow("top edge too close: stays") << QRect(QPoint(100, 190), old.bottomRight()) << old
                                               << int(RubberBand::Top) << none << old;
    // Each direction follows its own edge: height 5 puts the top back to 100, width 11 grows to
    // 32.
    QTest::newRow("top-right too small both ways: height back, width grown")
            << QRect(QPoint(100, 195), QPoint(110, 199)) << old << int(RubberBand::TopRight) << none
            << QRect(100, 100, 32, 100);
    // With no edge grabbed, the top-left stays fixed and both sizes are treated as for right and
    // bottom edges.
    QTest::newRow("new selection grows from its top-left")
            << QRect(500, 500, 5, 5) << QRect(500, 500, 5, 5) << int(RubberBand::None) << none
            << QRect(500, 500, 32, 32);

    const QSize max(300, 150);
    QTest::newRow("right edge past the maximum: cut to it")
            << QRect(100, 100, 400, 100) << old << int(RubberBand::Right) << max
            << QRect(100, 100, 300, 100);
    QTest::newRow("bottom-right past both")
            << QRect(100, 100, 500, 500) << old << int(RubberBand::BottomRight) << max
            << QRect(100, 100, 300, 150);
    // The left edge goes back and nothing else moves: the right edge
    // nobody dragged stays at 299.
    QTest::newRow("left edge past the maximum: the selection stays")
            << QRect(QPoint(-100, 100), old.bottomRight()) << old << int(RubberBand::Left) << max
            << old;
    QTest::newRow("top edge past the maximum: the selection stays")
            << QRect(QPoint(100, -100), old.bottomRight()) << old << int(RubberBand::Top) << max
            << old;
    QTest::newRow("top-left past both: the selection stays")
            << QRect(QPoint(-500, -500), old.bottomRight()) << old << int(RubberBand::TopLeft)
            << max << old;
    QTest::newRow("new selection over the maximum")
            << QRect(0, 0, 900, 900) << QRect(0, 0, 900, 900) << int(RubberBand::None) << max
            << QRect(0, 0, 300, 150);
}

void tst_RubberBand::limits()
{
    QFETCH(QRect, proposed);
    QFETCH(QRect, old);
    QFETCH(int, hit);
    QFETCH(QSize, maxSize);
    QFETCH(QRect, limited);
    // Changes its first argument in place, so proposed holds the result afterwards.
    ScreenShot::limitSelection(proposed, old, hit, QSize(32, 32), maxSize);
    QCOMPARE(proposed, limited);
}

ORV_TEST_MAIN(tst_RubberBand)
#include "tst_rubberband.moc"
