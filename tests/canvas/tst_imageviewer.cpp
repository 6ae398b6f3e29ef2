/*
 * Checks the ImageViewer scroll area through real pointer, wheel and key events: zooming, fitting,
 * turning, panning, the context menu, the scale badge and saving with annotations. Test functions
 * build a Fixture of their own, load a generated picture and then read the result from the
 * container, the scroll bars, the drawing board or signal spies. Loading fits the picture to the
 * 600 x 400 viewer, so a test that needs a known scale sets it after loading. The board sits over
 * the container and receives the pointer first; with an empty tool, drags reach the viewer and pan
 * it.
 */
#include "menuwatcher.h"
#include "orvtest.h"
#include "pointerinput.h"

#include "canvas/imagecontainer.h"
#include "canvas/imageviewer.h"
#include "hub/textbyid.h"

#include "boardtoolpen.h"
#include "orvpainter.h"
#include "showscalewidget.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using OrvPainterBase::OrvPainter;

namespace {

// A picture whose left half is red and right half blue, so a turn shows
// which way it went.
QPixmap halves(int width, int height)
{
    // A new QPixmap holds undefined pixels, so the whole area is filled blue before the red half
    // goes on top. With an odd width the integer division gives the extra column to blue.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::blue);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return pixmap;
}

QPixmap plain(const QSize &size, const QColor &color = Qt::white)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// A 600 x 400 viewer in a window, as the picture editor sets it up.
struct Fixture
{
    // The name and the mode flags are set before a test loads a picture, and relaysTheBoard()
    // checks that the board present after loading carries them.
    Fixture()
    {
        window.resize(600, 400);
        // The window is the parent and deletes the viewer, so the fixture's pointer must not be
        // deleted by hand.
        viewer = new ImageViewer(&window);
        viewer->setGeometry(0, 0, 600, 400);
        viewer->setMoleName(QStringLiteral("ImageEditor"));
        viewer->setIsOnline(false);
        viewer->setAuthority(true);
        viewer->setEnableEdit(true);
        viewer->setIsInClassroom(false);
        viewer->setHomeworkIsTeacher(true);
        viewer->setBoardUseType(BoardUseType(2));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    ImageContainer *container() const { return qobject_cast<ImageContainer *>(viewer->widget()); }
    // Ask for the board on every use instead of keeping the pointer: rotateImage() deletes the old
    // board and puts a new one in its place.
    OrvPainter *board() const { return viewer->getPainter(); }
    QPoint scroll() const
    {
        return QPoint(viewer->horizontalScrollBar()->value(), viewer->verticalScrollBar()->value());
    }
    // A drag on the board along points of the viewer's viewport: the board
    // moves under the pointer as the viewer pans, and the press's widget
    // keeps getting the pointer at its new place.
    void dragOnBoard(const QVector<QPoint> &path)
    {
        // The mapping runs afresh for each point, because every pan shifts the board beneath the
        // pointer. Points mapped once at the start would be off by the distance already panned.
        QWidget *grabber = board()->viewport();
        const auto at = [&](const QPoint &p) { return grabber->mapFrom(viewer->viewport(), p); };
        PointerInput::press(grabber, at(path.first()));
        for (int i = 1; i < path.size(); ++i)
            PointerInput::move(grabber, at(path.at(i)));
        PointerInput::release(grabber, at(path.last()));
    }
    // Takes the ends in the board's logical coordinates and maps them to pixels, so callers need
    // not know the scale or scroll position. The pen stays on the board afterwards, which
    // rotation() relies on.
    void draw(const QPointF &from, const QPointF &to, const QColor &color = Qt::red)
    {
        const BoardToolPen pen(LineShape, 6, color);
        board()->setBoardTool(&pen);
        PointerInput::drag(board()->viewport(),
                           { board()->mapFromBoard(from), board()->mapFromBoard(to) });
    }

    QWidget window;
    ImageViewer *viewer = nullptr;
};

} // namespace

// Qt Test calls each private slot as a test, but runs a slot ending in _data only to fill the
// table for the slot of the same name. The two names must therefore stay in step, and a new test
// needs its declaration here to run at all.
class tst_ImageViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoomSteps_data();
    void zoomSteps();
    void zoomLimits();
    void buttonZoomKeepsTheScrollBars();
    void wheelZoomKeepsThePointUnderThePointer();
    void eachViewerCountsItsOwnWheel();
    void zoomDisabled();
    void fitAndNaturalSize();
    void nullPictureFitted();
    void boardSize_data();
    void boardSize();
    void rotation_data();
    void rotation();
    void dragPans();
    void spaceHoldEmptiesTheTool();
    void rightClickMenu_data();
    void rightClickMenu();
    void placingTheContainer();
    void badgeShowsAndGoes();
    void savedImageHasTheAnnotations_data();
    void savedImageHasTheAnnotations();
    void relaysTheBoard();
};

// Each letter in steps is one click, i for in and o for out, and scales holds the scale expected
// after it. Both need the same length, since zoomSteps() indexes scales by the click number.
void tst_ImageViewer::zoomSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<double>>("scales");
    QTest::newRow("in from 1.0") << 1.0 << "i" << QList<double> { 1.1 };
    // A step goes to the next multiple of 0.1 and does not add 0.1: 0.95 leads to 1.0, not 1.05.
    QTest::newRow("in off the grid") << 0.95 << "i" << QList<double> { 1.0 };
    // 0.7 + 0.1 is 0.7999999999999999: it shows as 80 % and the next
    // click must reach 0.9, not fall back to 0.8.
    QTest::newRow("in from 0.7, twice") << 0.7 << "ii" << QList<double> { 0.8, 0.9 };
    // 0.996 already shows as 100 %, but the gap of 0.004 is real, so the click lands on 1.0 and
    // not on 1.1. Only rounding noise, as in the row above, may count as being on a step.
    QTest::newRow("in from a fit scale") << 0.996 << "i" << QList<double> { 1.0 };
    // The first click is cut short at the upper limit, 4.0 instead of 4.1, and the second leaves
    // it there.
    QTest::newRow("in to the top") << 3.97 << "ii" << QList<double> { 4.0, 4.0 };
    QTest::newRow("in through the grid")
            << 0.3 << "iiiiii" << QList<double> { 0.4, 0.5, 0.6, 0.7, 0.8, 0.9 };
    QTest::newRow("out from 1.0") << 1.0 << "o" << QList<double> { 0.9 };
    QTest::newRow("out off the grid") << 0.95 << "o" << QList<double> { 0.9 };
    QTest::newRow("out from 0.9, twice") << 0.9 << "oo" << QList<double> { 0.8, 0.7 };
    // The lower limit works the same way: 0.12 goes down to 0.1 and stays.
    QTest::newRow("out to the bottom") << 0.12 << "oo" << QList<double> { 0.1, 0.1 };
    QTest::newRow("out through the grid")
            << 0.7 << "oooooo" << QList<double> { 0.6, 0.5, 0.4, 0.3, 0.2, 0.1 };
    QTest::newRow("in and out") << 0.7 << "ioi" << QList<double> { 0.8, 0.7, 0.8 };
}

void tst_ImageViewer::zoomSteps()
{
    QFETCH(double, start);
    QFETCH(QString, steps);
    QFETCH(QList<double>, scales);
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    // Must follow loadPixmap(), which would replace the start value with the fit scale, here 400 /
    // 300 = 1.33.
    f.viewer->setImageScale(start);
    ShowScaleWidget *badge = f.viewer->findChild<ShowScaleWidget *>();
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i) == QLatin1Char('i'))
            f.viewer->zoominImage();
        else
            f.viewer->zoomoutImage();
        const double scale = f.viewer->getImageScale();
        // Steps may carry binary rounding error, so the scale is compared within 1e-12, and the
        // message prints 17 digits to make such an error visible.
        QVERIFY2(qAbs(scale - scales.at(i)) <= 1e-12,
                 qPrintable(QStringLiteral("step %1: %2").arg(i).arg(scale, 0, 'g', 17)));
        // The container follows the actual scale, rounded to whole pixels: 1.1 gives 440 x 330.
        // The badge is held to the expected step, so 0.7999999999999999 has to read 80%.
        QCOMPARE(f.container()->size(), QSize(qRound(400 * scale), qRound(300 * scale)));
        QCOMPARE(badge->text(), QStringLiteral("%1%").arg(qRound(scales.at(i) * 100)));
    }
}

void tst_ImageViewer::zoomLimits()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    QSignalSpy sized(f.viewer, &ImageViewer::imageSizeChange);
    f.viewer->setImageScale(4.0);
    QVERIFY(!f.viewer->getZoominEnableState());
    QVERIFY(f.viewer->getZoomoutEnableState());
    // A scale short of the limit by mere rounding error counts as the limit; otherwise zooming in
    // would stay enabled with nowhere to go.
    f.viewer->setImageScale(4.0 - 1e-13);
    QVERIFY(!f.viewer->getZoominEnableState());
    // Drops the signals of the setup calls, so the count below belongs to zoominImage() alone. A
    // click at the limit must not announce a size change.
    sized.clear();
    f.viewer->zoominImage();
    QCOMPARE(sized.count(), 0);
    f.viewer->setImageScale(0.1);
    QVERIFY(!f.viewer->getZoomoutEnableState());
    sized.clear();
    f.viewer->zoomoutImage();
    QCOMPARE(sized.count(), 0);
    QCOMPARE(f.viewer->getImageScale(), 0.1);
    // Out of range: ignored.
    f.viewer->setImageScale(4.5);
    // Values outside 0.1 to 4.0 are dropped, not clamped: 4.5 does not turn into 4.0, and the
    // scale set before remains.
    f.viewer->setImageScale(0.05);
    QCOMPARE(f.viewer->getImageScale(), 0.1);
}

void tst_ImageViewer::buttonZoomKeepsTheScrollBars()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(1200, 900)));
    f.viewer->setImageScale(2.0);
    f.viewer->horizontalScrollBar()->setValue(300);
    f.viewer->verticalScrollBar()->setValue(200);
    f.viewer->zoominImage();
    // 2.0 steps to 2.1, and 1200 x 900 times 2.1 is 2520 x 1890. The scroll values stay as they
    // were, so the picture point at the top left corner moves from x = 300 / 2.0 = 150 to 300 /
    // 2.1 = 143. Wheel zoom differs: it holds the point under the pointer.
    QCOMPARE(f.container()->size(), QSize(2520, 1890));
    QCOMPARE(f.scroll(), QPoint(300, 200));
}

void tst_ImageViewer::wheelZoomKeepsThePointUnderThePointer()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(1200, 900)));
    f.viewer->setImageScale(1.0);
    f.viewer->horizontalScrollBar()->setValue(250);
    f.viewer->verticalScrollBar()->setValue(150);
    const QPoint pointer(420, 130); // in the viewer
    // The container's position is minus the scroll, (-250, -150), so the pointer is over picture
    // point (670, 280). At 1.1 that point lies at (737, 308) in the container, and the scroll has
    // to become about (317, 178) to keep it under the pointer.
    const QPointF pictureBefore = QPointF(pointer - f.container()->pos()) / 1.0;
    // The turn lands on the board, which covers the container.
    const QPoint onBoard = f.board()->mapFrom(f.viewer, pointer);
    // 120 is one notch of an ordinary mouse wheel and makes one zoom step.
    QVERIFY(PointerInput::wheel(f.board()->viewport(), onBoard, 120));
    QCOMPARE(f.viewer->getImageScale(), 1.1);
    const QPointF pictureAfter = QPointF(pointer - f.container()->pos()) / 1.1;
    // Scroll bars hold whole pixels. One pixel off on each axis is 2 / 1.1 = 1.8 picture units,
    // hence the limit of 2.
    QVERIFY2((pictureAfter - pictureBefore).manhattanLength() < 2,
             qPrintable(QStringLiteral("%1,%2").arg(pictureAfter.x()).arg(pictureAfter.y())));
}

// Small wheel turns add up until they are enough for a step: 15 is too little, 15 + 5 = 20
// suffices. With a count shared by the viewers, the second one's 15 would make 30 and zoom it by
// mistake.
void tst_ImageViewer::eachViewerCountsItsOwnWheel()
{
    Fixture first;
    Fixture second;
    first.viewer->loadPixmap(plain(QSize(400, 300)));
    second.viewer->loadPixmap(plain(QSize(400, 300)));
    const double firstScale = first.viewer->getImageScale();
    const double secondScale = second.viewer->getImageScale();
    // Each host has its viewer filter one widget's turns.
    QWidget firstTarget;
    QWidget secondTarget;
    firstTarget.installEventFilter(first.viewer);
    secondTarget.installEventFilter(second.viewer);
    PointerInput::wheel(&firstTarget, QPoint(1, 1), 15);
    PointerInput::wheel(&secondTarget, QPoint(1, 1), 15);
    QCOMPARE(first.viewer->getImageScale(), firstScale);
    QCOMPARE(second.viewer->getImageScale(), secondScale);
    PointerInput::wheel(&firstTarget, QPoint(1, 1), 5);
    QVERIFY(first.viewer->getImageScale() > firstScale);
    QCOMPARE(second.viewer->getImageScale(), secondScale);
}

void tst_ImageViewer::zoomDisabled()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(1200, 900)));
    f.viewer->setImageScale(1.0);
    // This switch stops panning as well as wheel zoom, as the drag below shows. At 1.0 the picture
    // exceeds the viewer by 600 x 500, so there is somewhere to pan.
    f.viewer->setEnableZoom(false);
    const QPoint before = f.scroll();
    PointerInput::wheel(f.board()->viewport(), QPoint(100, 100), 120);
    QCOMPARE(f.viewer->getImageScale(), 1.0);
    PointerInput::drag(f.board()->viewport(), { QPoint(300, 200), QPoint(200, 100) });
    QCOMPARE(f.scroll(), before);
}

void tst_ImageViewer::fitAndNaturalSize()
{
    Fixture f;
    QSignalSpy scaled(f.viewer, &ImageViewer::scaleChanged);
    f.viewer->loadPixmap(plain(QSize(1200, 900)));
    // 600 / 1200 = 0.5 and 400 / 900 = 0.444...: the smaller fits.
    QCOMPARE(f.viewer->getImageScale(), 400.0 / 900.0);
    // 1200 x 0.444... is 533.3, rounded to 533; the height fills the viewer's 400 exactly.
    QCOMPARE(f.container()->size(), QSize(533, 400));
    QCOMPARE(scaled.last().first().toDouble(), 400.0 / 900.0);

    f.viewer->adjustViewerToImageSize();
    QCOMPARE(f.viewer->getImageScale(), 1.0);
    QCOMPARE(f.container()->size(), QSize(1200, 900));
    // Natural size also centres the picture: (1200 - 600) / 2 = 300 and (900 - 400) / 2 = 250.
    QCOMPARE(f.scroll(), QPoint(300, 250));

    // After a quarter turn the sides count as swapped. Fitting 900 x 1200 compares 600 / 900 =
    // 0.67 with 400 / 1200 = 0.33 and takes the smaller.
    f.viewer->rotateImage();
    f.viewer->adjustViewerToImageSize();
    QCOMPARE(f.container()->size(), QSize(900, 1200));
    f.viewer->adjustImageToViewerSize();
    QCOMPARE(f.viewer->getImageScale(), 400.0 / 1200.0);

    // A tiny picture stops at 4.0.
    f.viewer->loadPixmap(plain(QSize(50, 40)));
    // Fitting alone would give the smaller of 600 / 50 = 12 and 400 / 40 = 10, so the upper zoom
    // limit applies to fitting too.
    QCOMPARE(f.viewer->getImageScale(), 4.0);
    QCOMPARE(f.container()->size(), QSize(200, 160));
}

// With no picture there is no size to fit, so loading and fitting must leave the scale alone. A
// board exists all the same, and the zoom steps still count, but the badge stays hidden.
void tst_ImageViewer::nullPictureFitted()
{
    Fixture f;
    QVERIFY(!f.viewer->saveImage(QStringLiteral("/tmp/never.png")));
    f.viewer->setImageScale(2.0);
    f.viewer->loadPixmap(QPixmap());
    QCOMPARE(f.viewer->getImageScale(), 2.0);
    QVERIFY(f.board());
    f.viewer->adjustImageToViewerSizeByPainter(true);
    QCOMPARE(f.viewer->getImageScale(), 2.0);
    f.viewer->zoominImage();
    QCOMPARE(f.viewer->getImageScale(), 2.1);
    QVERIFY(!f.viewer->findChild<ShowScaleWidget *>()->isVisible());
}

// The rows agree with one rule: shrink the picture, keeping its proportions, to the smallest size
// that still covers 600 x 360, and never enlarge it. For 2000 x 500 the factors are 600 / 2000 =
// 0.3 and 360 / 500 = 0.72; the larger gives 1440 x 360. 500 x 400 is already too narrow, so it
// stays.
void tst_ImageViewer::boardSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("board");
    QTest::newRow("1200 x 900") << QSize(1200, 900) << 0 << QSize(600, 450);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 0 << QSize(640, 360);
    QTest::newRow("2000 x 500") << QSize(2000, 500) << 0 << QSize(1440, 360);
    QTest::newRow("500 x 400 stays") << QSize(500, 400) << 0 << QSize(500, 400);
    QTest::newRow("wide but low stays") << QSize(1000, 300) << 0 << QSize(1000, 300);
    QTest::newRow("1200 x 900 turned") << QSize(1200, 900) << 90 << QSize(600, 800);
    // -270 ends in the same position as 90, so the board has the same size.
    QTest::newRow("1200 x 900 turned back") << QSize(1200, 900) << -270 << QSize(600, 800);
}

void tst_ImageViewer::boardSize()
{
    QFETCH(QSize, picture);
    QFETCH(int, rotation);
    QFETCH(QSize, board);
    Fixture f;
    f.viewer->loadPixmap(plain(picture));
    f.viewer->setupImageAndPainter(rotation);
    QCOMPARE(f.board()->boardSize(), QSizeF(board));

    // In screenshot mode the board takes the viewer's 600 x 400 whatever the picture's size. The
    // flag is set before loading, as the board is already sized when loadPixmap() returns.
    Fixture screenshot;
    screenshot.viewer->setUsedByScreenShot(true);
    screenshot.viewer->loadPixmap(plain(picture));
    QCOMPARE(screenshot.board()->boardSize(), QSizeF(600, 400));
}

void tst_ImageViewer::rotation_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("top");
    // Clockwise the left (red) half comes to the top; counter-clockwise
    // the right (blue) half does.
    QTest::newRow("clockwise") << false << 90 << "red";
    QTest::newRow("counter-clockwise") << true << -90 << "blue";
}

void tst_ImageViewer::rotation()
{
    QFETCH(bool, reverse);
    QFETCH(int, rotation);
    QFETCH(QString, top);
    Fixture f;
    f.viewer->loadPixmap(halves(400, 200));
    f.draw({ 20, 20 }, { 300, 150 });
    // A QPointer turns null when its object is deleted, so the check below proves that the old
    // board is gone and not merely hidden.
    QPointer<OrvPainter> before = f.board();
    const QSize size = f.container()->size();

    f.viewer->rotateImage(reverse);
    QCOMPARE(f.viewer->getImageRotate(), rotation);
    const QImage shown = f.container()->getPixmap().toImage();
    QCOMPARE(shown.size(), QSize(200, 400));
    // The picture is now 200 x 400, so its top 200 x 200 is exactly one of the two coloured
    // halves.
    QCOMPARE(OrvTest::colorName(shown.copy(0, 0, 200, 200)), top);
    // A new, empty board with the pen of the old one; the container keeps
    // its size until the caller fits again.
    QVERIFY(!before);
    QVERIFY(!f.board()->hasContent());
    QVERIFY(f.board()->currentBoardTool()->toPen());
    QCOMPARE(f.container()->size(), size);

    // Rotation stays within a full turn, keeping the sign.
    for (int i = 0; i < 3; ++i)
        f.viewer->rotateValue(reverse);
    // With the turn above, three more make 360 or -360, and both read as 0.
    QCOMPARE(f.viewer->getImageRotate(), 0);
    f.viewer->rotateValue(true);
    f.viewer->rotateValue(true);
    QCOMPARE(f.viewer->getImageRotate(), -180);
}

void tst_ImageViewer::dragPans()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(1200, 900)));
    f.viewer->setImageScale(1.0);
    f.viewer->horizontalScrollBar()->setValue(100);
    f.viewer->verticalScrollBar()->setValue(100);
    QSignalSpy moved(f.viewer, &ImageViewer::imagePositionChange);
    QSignalSpy actived(f.viewer, &ImageViewer::signalActived);
    // No tool on the board: the drag goes through it to the viewer.
    f.dragOnBoard({ QPoint(300, 200), QPoint(280, 190), QPoint(230, 160) });
    // The pointer moves by (-70, -40) in all, and the content follows it, so the scroll grows from
    // (100, 100) by (70, 40). The position signal comes once for the whole drag, not once per
    // move.
    QCOMPARE(f.scroll(), QPoint(170, 140));
    QCOMPARE(moved.count(), 1);
    QVERIFY(actived.count() >= 1);

    // The offset is the pointer's movement and is subtracted from the scroll: 170 - 20 = 150 and
    // 140 + 10 = 150.
    f.viewer->onPanned(QPoint(20, -10));
    QCOMPARE(f.scroll(), QPoint(150, 150));

    // With a pen the board draws instead.
    f.draw({ 10, 10 }, { 100, 100 });
    QCOMPARE(f.scroll(), QPoint(150, 150));
    QVERIFY(f.board()->hasContent());
}

void tst_ImageViewer::spaceHoldEmptiesTheTool()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(1200, 900)));
    const BoardToolPen pen(FreeLineShape, 3, Qt::red);
    f.board()->setBoardTool(&pen);
    QTest::keyPress(f.viewer, Qt::Key_Space);
    // Paint mode 0 is the empty tool, with which drags pass through the board to the viewer.
    QCOMPARE(f.board()->currentBoardTool()->getPaintMode(), Board::PaintMode(0));
    // Auto-repeats change nothing; the drag pans while Space is held.
    QTest::keyPress(f.viewer, Qt::Key_Space, Qt::NoModifier);
    f.viewer->setImageScale(1.0);
    const QPoint before = f.scroll();
    f.dragOnBoard({ QPoint(300, 200), QPoint(250, 150) });
    QCOMPARE(f.scroll(), before + QPoint(50, 50));
    QTest::keyRelease(f.viewer, Qt::Key_Space);
    QVERIFY(f.board()->currentBoardTool()->toPen());

    // Without authority Space is a plain key.
    f.viewer->setAuthority(false);
    // The pen must survive the press itself; checking only after the release would also pass if
    // the tool had been swapped and restored.
    QTest::keyPress(f.viewer, Qt::Key_Space);
    QVERIFY(f.board()->currentBoardTool()->toPen());
    QTest::keyRelease(f.viewer, Qt::Key_Space);
}

void tst_ImageViewer::rightClickMenu_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QStringList>("entries");
    // The test compares whole lists, so the order of the entries matters as well as their
    // presence.
    const QStringList three { textById("ID_Copy"), textById("ID_SAVE_SaveAs"),
                              textById("ID_imagepreviewmenu_Transmit") };
    QTest::newRow("disabled") << false << false << 0 << QStringList();
    QTest::newRow("plain") << true << false << 0 << three;
    QTest::newRow("edit") << true << true << 0
                          << (three + QStringList { textById("ID_Edit"), textById("ID_Delete") });
    // Scenario 1 leaves out Edit and Delete even though editing is enabled.
    QTest::newRow("local picture") << true << true << 1 << three;
}

void tst_ImageViewer::rightClickMenu()
{
    QFETCH(bool, enabled);
    QFETCH(bool, edit);
    QFETCH(int, scenario);
    QFETCH(QStringList, entries);
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    f.viewer->setEnableRightClick(enabled);
    f.viewer->setEnableEdit(edit);
    f.viewer->setUsageScenario(scenario);
    QSignalSpy copied(f.viewer, &ImageViewer::doCopy);
    MenuWatcher menus;
    // The choice is made ahead of the click, because sendEvent() delivers the event and returns
    // only after it has been handled.
    menus.choose(textById("ID_Copy"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 200),
                            f.viewer->mapToGlobal(QPoint(300, 200)));
    QCoreApplication::sendEvent(f.viewer->viewport(), &click);
    QCOMPARE(menus.count(), entries.isEmpty() ? 0 : 1);
    if (entries.isEmpty())
        return;
    QCOMPARE(menus.lastMenu(), entries);
    QCOMPARE(copied.count(), 1);
    // Outside the viewer nothing shows.
    QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(700, 200),
                              f.viewer->mapToGlobal(QPoint(700, 200)));
    QCoreApplication::sendEvent(f.viewer->viewport(), &outside);
    QCOMPARE(menus.count(), 1);
}

void tst_ImageViewer::placingTheContainer()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    QSignalSpy scaled(f.viewer, &ImageViewer::scaleChanged);
    // Fractions are cut off, not rounded: 800.9 x 600.5 becomes 800 x 600. The negative corner
    // turns into a scroll of (50, 20), and the scale follows from the size, 800 / 400 = 2.0.
    f.viewer->setImageContainerGeometry(QRectF(-50.7, -20.2, 800.9, 600.5));
    QCOMPARE(f.container()->size(), QSize(800, 600));
    QCOMPARE(f.scroll(), QPoint(50, 20));
    QCOMPARE(f.viewer->getImageScale(), 2.0);
    QCOMPARE(scaled.count(), 1);
    QCOMPARE(f.viewer->getImageContainerSize(), QSizeF(800, 600));

    // A width of 0.5 is cut to 0, and an empty size is ignored: neither the container nor the
    // signal count changes.
    f.viewer->setImageContainerGeometry(QRectF(0, 0, 0.5, 100));
    QCOMPARE(f.container()->size(), QSize(800, 600));
    QCOMPARE(scaled.count(), 1);

    // Half the viewer wide and high, centred: 300 x 200 at (150, 100).
    f.viewer->setImageContainerGeometryWithRatio(0.5, 0.5, 0.5, 0.5);
    QCOMPARE(f.container()->size(), QSize(300, 200));
    // 300 x 200 does not have the picture's proportions, so the sides give 300 / 400 = 0.75 and
    // 200 / 300 = 0.67; the smaller is the scale.
    QCOMPARE(f.viewer->getImageScale(), 200.0 / 300.0);
    QCOMPARE(f.viewer->getImageContainerCenterPoint(), QRectF(f.container()->geometry()).center());
}

void tst_ImageViewer::badgeShowsAndGoes()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    ShowScaleWidget *badge = f.viewer->findChild<ShowScaleWidget *>();
    // Waits out a badge that loading may have brought up, so the check for visibility below cannot
    // pass on a leftover.
    QTRY_VERIFY_WITH_TIMEOUT(!badge->isVisible(), 3000);
    f.viewer->setImageScale(1.0);
    f.viewer->zoominImage();
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("110%"));
    QCOMPARE(badge->pos(), QPoint((600 - badge->width()) / 2, (400 - badge->height()) / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!badge->isVisible(), 3000);
}

// The file has the picture's own size, with its sides swapped after a quarter turn. Neither the
// size on screen, 600 x 300 when upright, nor the board's size counts.
void tst_ImageViewer::savedImageHasTheAnnotations_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<QSize>("savedSize");
    QTest::newRow("upright") << 0 << QSize(800, 400);
    QTest::newRow("turned") << 1 << QSize(400, 800);
}

void tst_ImageViewer::savedImageHasTheAnnotations()
{
    QFETCH(int, turns);
    QFETCH(QSize, savedSize);
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(800, 400), Qt::white));
    for (int i = 0; i < turns; ++i) {
        f.viewer->rotateImage();
        // rotateImage() leaves the container at its old size, so the caller has to fit the picture
        // again after each turn.
        f.viewer->adjustImageToViewerSize();
    }
    // A line across the middle of the board, whatever its logical size.
    const QSizeF board = f.board()->boardSize();
    f.draw({ board.width() * 0.1, board.height() / 2 },
           { board.width() * 0.9, board.height() / 2 });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("annotated.png"));
    QVERIFY(f.viewer->saveImage(path));
    const QImage saved(path);
    QCOMPARE(saved.size(), savedSize);
    const int middle = saved.height() / 2;
    // Samples the middle half of the width, well inside the line that runs from 10 % to 90 %, in
    // four rows around its centre. The pixel a fifth of the way down is clear of the line and must
    // still be white.
    QCOMPARE(OrvTest::colorName(saved.copy(saved.width() / 4, middle - 2, saved.width() / 2, 4)),
             QStringLiteral("red"));
    QCOMPARE(saved.pixelColor(saved.width() / 2, saved.height() / 5), QColor(Qt::white));
    // Saving leaves the board with the empty tool in place of the pen, so drawing on needs a tool
    // set again.
    QCOMPARE(f.board()->currentBoardTool()->getPaintMode(), Board::PaintMode(0));
}

void tst_ImageViewer::relaysTheBoard()
{
    Fixture f;
    // The spies are connected before loading, so the count of 1 after the drawing also shows that
    // loading a picture does not count as a modification. Clearing the board does.
    QSignalSpy modified(f.viewer, &ImageViewer::signalDataModified);
    QSignalSpy canceled(f.viewer, &ImageViewer::signalShotCanceled);
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    QCOMPARE(f.board()->boardDataName(), QStringLiteral("ImageEditor"));
    QVERIFY(!f.board()->boardOnline());
    QVERIFY(!f.board()->boardInClassroom());
    f.draw({ 10, 10 }, { 100, 100 });
    QCOMPARE(modified.count(), 1);
    f.viewer->clearOrvPainter();
    QCOMPARE(modified.count(), 2);
    QVERIFY(!f.board()->hasContent());
    f.board()->setCutPictureMode(true);
    f.board()->setCutPictureMode(false);
    QCOMPARE(canceled.count(), 1);

    // Passes the new name on to the board that already exists, with no picture loaded again.
    f.viewer->setMoleNameAndSetupData(QStringLiteral("page-2"));
    QCOMPARE(f.viewer->getMoleName(), QStringLiteral("page-2"));
    QCOMPARE(f.board()->boardDataName(), QStringLiteral("page-2"));
}

// The class uses Q_OBJECT inside a .cpp file, so the moc file has to be included below it; without
// that the class's meta-object code would be missing when linking.
ORV_TEST_MAIN(tst_ImageViewer)
#include "tst_imageviewer.moc"
