/*
 * Exercises an image viewer widget, the graphics view it holds and the drawing board laid over the
 * picture, checking how load, turn, zoom, pan, menu and save keep the three in step. Each test
 * builds its own Fixture, usually loads a plain 400 x 300 picture into a 1000 x 600 viewer, acts
 * on viewer, view or board, and compares the scales and geometry that come out. Most of the
 * expected numbers follow from those two sizes. Loading replaces the board, so tests ask the
 * fixture for the current one again after a load. Process-wide settings are put back before the
 * checks, because a failed check leaves the test method at once.
 */
#include "menuwatcher.h"
#include "orvtest.h"
#include "pointerinput.h"

#include "canvas/imagegraphicsview.h"
#include "canvas/imageviewerwidget.h"
#include "hub/textbyid.h"

#include "boardtoolpen.h"
#include "model.h"
#include "orvpainter.h"
#include "orvtouch.h"
#include "showscalewidget.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using OrvPainterBase::OrvPainter;

namespace {

QPixmap plain(const QSize &size, const QColor &color = Qt::white)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// A 1000 x 600 graphics-view canvas in a window.
struct Fixture
{
    // The viewer is a child of window, which deletes it, so the fixture has no destructor. The
    // geometry is set by hand since no layout is involved, and the expected scales in the tests
    // rest on this exact size.
    Fixture()
    {
        window.resize(1000, 600);
        viewer = new ImageViewerWidget(&window);
        viewer->setGeometry(0, 0, 1000, 600);
        viewer->setAuthority(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Null if the viewer's widget is of another type, so the tests rely on the cast to hold.
    ImageGraphicsView *view() const { return qobject_cast<ImageGraphicsView *>(viewer->widget()); }
    OrvPainter *board() const { return viewer->getPainter(); }
    QPoint scroll() const
    {
        return QPoint(viewer->horizontalScrollBar()->value(), viewer->verticalScrollBar()->value());
    }
    // Draws a red stroke between two points in board coordinates. After a 400 x 300 picture is
    // loaded these run over the picture's own pixels, and mapFromBoard turns them into viewport
    // positions, so callers need not know the current scale.
    void draw(const QPointF &from, const QPointF &to)
    {
        const BoardToolPen pen(LineShape, 6, Qt::red);
        board()->setBoardTool(&pen);
        PointerInput::drag(board()->viewport(),
                           { board()->mapFromBoard(from), board()->mapFromBoard(to) });
    }

    QWidget window;
    ImageViewerWidget *viewer = nullptr;
};

} // namespace

class tst_ImageViewerWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadFitsTheItemAndPlacesTheBoard();
    void rotations_data();
    void rotations();
    void newBoardSettings();
    void zoomSteps_data();
    void zoomSteps();
    void scaleLimits();
    void wheelZoomsOnlyWhereTheHostFilters();
    void placingTheView();
    void dragPans_data();
    void dragPans();
    void rightClickMenu();
    void badgeShowsEvenWithoutAPicture();
    void savedImageHasTheAnnotations();
    void nullPicture();
};

void tst_ImageViewerWidget::loadFitsTheItemAndPlacesTheBoard()
{
    Fixture f;
    // The spy has to be connected before the load, which is what emits the signal.
    QSignalSpy announced(f.viewer, &ImageViewerWidget::addWhiteBoardToManager);
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    // rw 2.5, rh 2.0: the view fits the item at 2.0.
    QCOMPARE(f.view()->getImageScale(), 2.0);
    QCOMPARE(f.viewer->getImageScale(), 2.0);
    // 400 x 300 at 2.0 gives 800 x 600. The view widget itself is one pixel larger each way.
    QCOMPARE(f.view()->getSceneRectSize(), QSize(800, 600));
    QCOMPARE(f.view()->size(), QSize(801, 601));
    QCOMPARE(announced.count(), 1);
    // The scene rectangle in the view's own pixels; board and container size are both measured
    // against it.
    const QRect onScreen = f.view()->mapFromScene(f.view()->sceneRect()).boundingRect();
    QCOMPARE(f.board()->geometry(), onScreen);
    QCOMPARE(f.view()->getImageContainerSize(), QSizeF(onScreen.size()));
    QCOMPARE(f.board()->boardSize(), QSizeF(400, 300));
    // The board is stretched over the item: its corners on the picture's.
    QVERIFY((f.board()->mapFromBoard(QPointF(400, 300))
             - QPoint(onScreen.width(), onScreen.height()))
                    .manhattanLength()
            <= 2);

    // Each load brings a new, empty board.
    f.draw({ 10, 10 }, { 200, 200 });
    QPointer<OrvPainter> before = f.board();
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    // QPointer turns null when its object is destroyed, so this shows that the old board is
    // already gone when loadPixmap returns, not just scheduled for deletion.
    QVERIFY(!before);
    QVERIFY(!f.board()->hasContent());
    QVERIFY(f.board()->currentBoardTool()->toPen());
    // deleteAllPainter leaves the board in place.
    f.viewer->deleteAllPainter();
    QVERIFY(f.board());
}

// newBoard tells whether the turn replaces the board. Only the plain left turn keeps it, along
// with what was drawn on it.
void tst_ImageViewerWidget::rotations_data()
{
    QTest::addColumn<QString>("turn");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("newBoard");
    QTest::newRow("right") << "right" << 90 << true;
    QTest::newRow("left keeps the board") << "left" << -90 << false;
    QTest::newRow("rotateImage(false)") << "image" << 90 << true;
    QTest::newRow("rotateImage(true) turns back") << "image reverse" << -90 << true;
    QTest::newRow("viewer rotateImage(true)") << "viewer reverse" << -90 << true;
}

void tst_ImageViewerWidget::rotations()
{
    QFETCH(QString, turn);
    QFETCH(int, rotation);
    QFETCH(bool, newBoard);
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    // The stroke tells a kept board from a new one: hasContent stays true only where the old board
    // survives.
    f.draw({ 10, 10 }, { 200, 200 });
    QPointer<OrvPainter> before = f.board();
    if (turn == QLatin1String("right"))
        f.view()->onRightRotate();
    else if (turn == QLatin1String("left"))
        f.view()->onLeftRotate();
    else if (turn == QLatin1String("image"))
        f.view()->rotateImage(false);
    else if (turn == QLatin1String("image reverse"))
        f.view()->rotateImage(true);
    else
        f.viewer->rotateImage(true);
    QCOMPARE(f.view()->getImageRotate(), rotation);
    // Turned, the 300 x 400 picture fits the 1000 x 600 parent at 1.5.
    QCOMPARE(f.view()->getPixmapSize(), QSize(300, 400));
    // 1000 / 300 is about 3.33 and 600 / 400 is 1.5; the smaller wins, and 300 x 400 becomes 450 x
    // 600.
    QCOMPARE(f.view()->getImageScale(), 1.5);
    QCOMPARE(f.view()->getSceneRectSize(), QSize(450, 600));
    QCOMPARE(bool(before), !newBoard);
    QCOMPARE(f.board()->hasContent(), !newBoard);
    if (newBoard) {
        QCOMPARE(f.board()->boardSize(), QSizeF(300, 400));
        QVERIFY(f.board()->currentBoardTool()->toPen());
    }
    // Holds for the kept board too: it has to follow the turned picture even though it is not
    // replaced.
    QCOMPARE(f.board()->geometry(), f.view()->mapFromScene(f.view()->sceneRect()).boundingRect());
    // The viewer's own scale is left to the caller.
    if (turn == QLatin1String("viewer reverse"))
        QCOMPARE(f.viewer->getImageRotate(), -90);
}

void tst_ImageViewerWidget::newBoardSettings()
{
    Fixture f;
    // Set before the load because the board takes the tablet setting from the model when it is
    // made. The second load below, with the model closed, gives a board without it.
    Model::open()->setTabletClass(true);
    f.viewer->setMoleName(QStringLiteral("note"));
    f.viewer->setIsOnline(false);
    f.viewer->setIsInClassroom(false);
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    // Closed ahead of the checks, so a failing one cannot leave the model open for the next test.
    Model::close();
    OrvPainter *board = f.board();
    QCOMPARE(board->parentWidget(), f.view());
    QCOMPARE(board->boardUsage(), BoardUseType(2));
    QVERIFY(board->boardTabletClass());
    // The board is expected online and in the classroom although the viewer was told false for
    // both.
    QVERIFY(board->boardOnline());
    QVERIFY(board->boardInClassroom());
    QVERIFY(board->boardAuthority());
    QCOMPARE(board->boardDataName(), QStringLiteral("note"));
    QCOMPARE(board->boardSceneInfo(),
             QVariantMap({ { QStringLiteral("bb_scene"), QStringLiteral("原图") } }));
    QCOMPARE(board->boardStyleSheet(), QStringLiteral("{background:transparent; border:none;}"));
    // Authority reaches the existing board without a new load.
    f.viewer->setAuthority(false);
    QVERIFY(!board->boardAuthority());
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    // The load has destroyed the board that the local pointer refers to, so the current one is
    // fetched again.
    QVERIFY(!f.board()->boardTabletClass());
}

// Steps land on tenths: 0.95 goes in to 1.0 and out to 0.9, not to 1.05 or 0.85. In the last row
// 3.95 goes to 4.0 and the second step stays there.
void tst_ImageViewerWidget::zoomSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<double>>("scales");
    QTest::newRow("in from 0.7, twice") << 0.7 << "ii" << QList<double> { 0.8, 0.9 };
    QTest::newRow("in from a fit scale") << 0.996 << "i" << QList<double> { 1.0 };
    QTest::newRow("in off the grid") << 0.95 << "i" << QList<double> { 1.0 };
    QTest::newRow("out off the grid") << 0.95 << "o" << QList<double> { 0.9 };
    QTest::newRow("to the limits") << 3.95 << "ii" << QList<double> { 4.0, 4.0 };
}

void tst_ImageViewerWidget::zoomSteps()
{
    QFETCH(double, start);
    QFETCH(QString, steps);
    QFETCH(QList<double>, scales);
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    f.viewer->setImageScale(start);
    QSignalSpy sized(f.viewer, &ImageViewerWidget::imageSizeChange);
    // Only the row starting at 3.95 makes the picture, 1580 x 1185, larger than the viewer, so
    // that row is the one where zooming about the pointer would show as a scroll change.
    const QPoint scroll = f.scroll();
    for (int i = 0; i < steps.size(); ++i) {
        // A point is given and ignored.
        const QPoint pointer = f.viewer->mapToGlobal(QPoint(900, 500));
        if (steps.at(i) == QLatin1Char('i'))
            f.viewer->zoominImage(pointer);
        else
            f.viewer->zoomoutImage(pointer);
        // The tolerance absorbs the rounding error of tenths held in a double.
        QVERIFY(qAbs(f.viewer->getImageScale() - scales.at(i)) <= 1e-12);
        QCOMPARE(f.view()->getImageScale(), f.viewer->getImageScale());
        const QSize expected(qRound(400 * scales.at(i)), qRound(300 * scales.at(i)));
        // One pixel of slack allows for the scene size being rounded or truncated.
        QVERIFY(qAbs(f.view()->getSceneRectSize().width() - expected.width()) <= 1);
        QVERIFY(qAbs(f.view()->getSceneRectSize().height() - expected.height()) <= 1);
    }
    QCOMPARE(f.scroll(), scroll);
    // The signal is not expected once per step, since a step at the limit leaves the size as it
    // was.
    QVERIFY(sized.count() >= 1);
}

void tst_ImageViewerWidget::scaleLimits()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    f.viewer->setImageScale(10.0);
    // The viewer refuses an out-of-range scale outright: it keeps the fitted 2.0 and does not
    // clamp to 4.0.
    QCOMPARE(f.viewer->getImageScale(), 2.0);
    // The view has no such limit and takes 10.0, but then reports that zooming in further is
    // disabled.
    f.view()->setImageScale(10.0);
    QCOMPARE(f.view()->getImageScale(), 10.0);
    QCOMPARE(f.view()->getSceneRectSize(), QSize(4000, 3000));
    QVERIFY(!f.view()->getZoominEnableState());
    f.view()->setImageScale(0.1);
    QVERIFY(!f.view()->getZoomoutEnableState());
}

void tst_ImageViewerWidget::wheelZoomsOnlyWhereTheHostFilters()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    f.viewer->setImageScale(1.0);
    // Without a filter installed, turning the wheel over board or view leaves the scale alone.
    PointerInput::wheel(f.board()->viewport(), QPoint(50, 50), 120);
    PointerInput::wheel(f.view()->viewport(), QPoint(50, 50), 120);
    QCOMPARE(f.viewer->getImageScale(), 1.0);
    // The host has the viewer filter the board's turns.
    f.board()->installEventFilter(f.viewer);
    PointerInput::wheel(f.board()->viewport(), QPoint(50, 50), 120);
    // The same turn is now one zoom step, 1.0 to 1.1. Disabling zoom stops it while the filter
    // stays installed.
    QCOMPARE(f.viewer->getImageScale(), 1.1);
    f.viewer->setEnableZoom(false);
    PointerInput::wheel(f.board()->viewport(), QPoint(50, 50), 120);
    QCOMPARE(f.viewer->getImageScale(), 1.1);
}

void tst_ImageViewerWidget::placingTheView()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    QSignalSpy scaled(f.viewer, &ImageViewerWidget::scaleChanged);
    // Unlimited here: 10 x 10 pixels per picture pixel.
    f.viewer->setImageContainerGeometry(QRectF(-200, -100, 4000, 3000));
    QCOMPARE(f.viewer->getImageScale(), 10.0);
    QCOMPARE(f.view()->getSceneRectSize(), QSize(4000, 3000));
    // The rectangle's negative origin becomes the scroll position: a left edge at -200 is a scroll
    // of 200.
    QCOMPARE(f.scroll(), QPoint(200, 100));
    // Placing the view changes the scale from 2.0 to 10.0 without announcing it.
    QCOMPARE(scaled.count(), 0);
    // The last two ratios are shares of the viewer's size: 0.4 of 1000 is 400 and 0.5 of 600 is
    // 300, the picture's own size, hence scale 1.0.
    f.viewer->setImageContainerGeometryWithRatio(0.5, 0.5, 0.4, 0.5);
    QCOMPARE(f.viewer->getImageScale(), 1.0);
    // A rectangle without height is ignored; the scale does not change.
    f.viewer->setImageContainerGeometry(QRectF(0, 0, 100, 0));
    QCOMPARE(f.viewer->getImageScale(), 1.0);
}

void tst_ImageViewerWidget::dragPans_data()
{
    QTest::addColumn<bool>("thinTouch");
    QTest::newRow("mouse") << false;
    QTest::newRow("thin touch panel") << true;
}

void tst_ImageViewerWidget::dragPans()
{
    QFETCH(bool, thinTouch);
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    // At 4.0 the picture is 1600 x 1200, so scroll positions of 300 leave room to pan in both
    // directions.
    f.viewer->setImageScale(4.0);
    f.viewer->horizontalScrollBar()->setValue(300);
    f.viewer->verticalScrollBar()->setValue(300);
    OrvTouch::instance()->setThinTouch(thinTouch);
    QSignalSpy moved(f.viewer, &ImageViewerWidget::imagePositionChange);
    QWidget *grabber = f.board()->viewport();
    // Converts at each call, because the board moves with the pan: the release must be mapped
    // after the move has scrolled to fall on the same viewer point. mapFrom needs the viewer's
    // viewport to be an ancestor of the grabber.
    const auto at = [&](const QPoint &p) { return grabber->mapFrom(f.viewer->viewport(), p); };
    PointerInput::press(grabber, at(QPoint(500, 300)));
    PointerInput::move(grabber, at(QPoint(450, 260)));
    PointerInput::release(grabber, at(QPoint(450, 260)));
    // The touch object is shared by the whole process, so it is reset before a check can leave the
    // method.
    OrvTouch::instance()->setThinTouch(false);
    // The pointer moves by (-50, -40) and the scroll goes the opposite way, from 300, 300 to 350,
    // 340. With thin touch on, the drag neither pans nor signals.
    QCOMPARE(f.scroll(), thinTouch ? QPoint(300, 300) : QPoint(350, 340));
    QCOMPARE(moved.count(), thinTouch ? 0 : 1);
}

void tst_ImageViewerWidget::rightClickMenu()
{
    Fixture f;
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    f.viewer->setEnableRightClick(true);
    QSignalSpy deleted(f.viewer, &ImageViewerWidget::doDelete);
    MenuWatcher menus;
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 200),
                            f.viewer->mapToGlobal(QPoint(300, 200)));
    QCoreApplication::sendEvent(f.viewer->viewport(), &click);
    QCOMPARE(menus.lastMenu(),
             QStringList({ textById("ID_Copy"), textById("ID_SAVE_SaveAs"),
                           textById("ID_imagepreviewmenu_Transmit") }));
    f.viewer->setEnableEdit(true);
    // The choice is set up before the click, since sendEvent returns only after the viewer has
    // handled the event.
    menus.choose(textById("ID_Delete"));
    QCoreApplication::sendEvent(f.viewer->viewport(), &click);
    QCOMPARE(menus.lastMenu().size(), 5);
    QCOMPARE(deleted.count(), 1);
}

void tst_ImageViewerWidget::badgeShowsEvenWithoutAPicture()
{
    Fixture f;
    ShowScaleWidget *badge = f.viewer->findChild<ShowScaleWidget *>();
    QVERIFY(!badge->isVisible());
    // With no picture loaded the badge still appears, reading 100%.
    f.viewer->adjustViewerToImageSize();
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("100%"));
}

void tst_ImageViewerWidget::savedImageHasTheAnnotations()
{
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("annotated.png"));
    // Saving fails while there is no picture.
    QVERIFY(!f.viewer->saveImage(path));
    f.viewer->loadPixmap(plain(QSize(400, 300)));
    f.draw({ 20, 150 }, { 380, 150 });
    QVERIFY(f.viewer->saveImage(path));
    const QImage saved(path);
    // The file has the picture's own size, not the 800 x 600 shown on screen.
    QCOMPARE(saved.size(), QSize(400, 300));
    // The sample spans x 100 to 299 and y 148 to 151, around the stroke at y 150 and well away
    // from its ends at 20 and 380. The white pixel checked next lies 100 rows above it.
    QCOMPARE(OrvTest::colorName(saved.copy(100, 148, 200, 4)), QStringLiteral("red"));
    QCOMPARE(saved.pixelColor(200, 50), QColor(Qt::white));
}

void tst_ImageViewerWidget::nullPicture()
{
    Fixture f;
    // A null picture has no size to fit, so the scale stays 1.0, also after an explicit
    // adaptImageSize, and a board is made all the same.
    f.viewer->loadPixmap(QPixmap());
    QCOMPARE(f.viewer->getImageScale(), 1.0);
    QVERIFY(f.board());
    f.view()->adaptImageSize();
    QCOMPARE(f.view()->getImageScale(), 1.0);
}

// The test class has Q_OBJECT in a .cpp file, so the moc output must be included here, after the
// class definition.
ORV_TEST_MAIN(tst_ImageViewerWidget)
#include "tst_imageviewerwidget.moc"
