/*
 * Drives a painter board with simulated pointer and key input and checks the resulting objects,
 * signals, tools and saved images. Each test builds its own Fixture, whose helpers take logical
 * board coordinates, map them to viewport pixels and send the input there. kinds() then sums up
 * the board's objects as one short string to compare. The capture tests work on a second top-level
 * window, which they have to wait for and find by its name.
 */
#include "orvtest.h"
#include "pointerinput.h"

#include "boardtooleraser.h"
#include "boardtoolpen.h"
#include "boardtooltext.h"
#include "orvpainter.h"
#include "orvxpainterbase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

using OrvPainterBase::OrvPainter;

namespace {

// Records the presses the board passes on.
class Host : public QWidget
{
public:
    int presses = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        // Accepting ends the event's way up the parent widgets, so a press passed on by the board
        // is counted once.
        event->accept();
    }
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

// A 200 x 100 board stretched over a 400 x 200 host, as a canvas lays it
// over a picture shown at twice its board size; the user may draw.
struct Fixture
{
    // The board has to fill the host for the factor of 2 that the tests count on: logical (50, 25)
    // lies at pixel (100, 50). The PassUnusedInput option is what lets the host's counters see
    // input the board does not use, and without authority the board would pass pen input on as
    // well.
    Fixture()
    {
        host.resize(400, 200);
        board = OrvXPainterBase::factoryNew(&host, 200, 100, 1, StretchToWidget, false, 0);
        board->setBoardOption(OrvPainter::PassUnusedInput);
        board->setBoardOption(OrvPainter::Antialiasing);
        board->setGeometry(host.rect());
        board->setBoardAuthority(true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }

    // The board copies the tool, so callers may pass a temporary that is gone after the statement.
    void use(const BoardToolBase &tool) { board->setBoardTool(&tool); }
    // The result is in whole pixels, which is why the tests compare mapped positions with a small
    // tolerance.
    QPoint at(const QPointF &logical) const { return board->mapFromBoard(logical); }
    void drag(const QVector<QPointF> &logical)
    {
        QVector<QPoint> path;
        for (const QPointF &point : logical)
            path.append(at(point));
        PointerInput::drag(board->viewport(), path);
    }
    void click(const QPointF &logical)
    {
        PointerInput::press(board->viewport(), at(logical));
        PointerInput::release(board->viewport(), at(logical));
    }
    // Lists the objects in the order boardObjects gives them, separated by spaces. Text follows a
    // colon and a star marks a selected object, so "picture:shot*" is a selected picture with the
    // text "shot".
    QString kinds() const
    {
        QStringList names;
        for (const BoardObject &object : board->boardObjects()) {
            // Indexed by the object's kind, so the order must match that enum, and a new kind
            // needs a name here.
            static const char *const kindNames[] = { "stroke", "shape", "text", "picture" };
            QString name = QString::fromLatin1(kindNames[object.kind]);
            if (!object.text.isEmpty())
                name += QLatin1Char(':') + object.text;
            if (object.selected)
                name += QLatin1Char('*');
            names.append(name);
        }
        return names.join(QLatin1Char(' '));
    }

    Host host;
    // Not deleted by the fixture: the board is a child widget of host and goes with it.
    OrvPainter *board = nullptr;
};

// The capture's window over the desktop, once it shows.
QWidget *captureOverlay()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // A hidden window with this name does not count. The result is null until the overlay
        // shows, so callers poll for it.
        if (window->isVisible() && window->objectName() == QLatin1String("OrvPainterCutPicture"))
            return window;
    }
    return nullptr;
}

QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y);
}

// The wide margins accept colours that JPEG compression has shifted a little from pure red, and
// isBlueish does the same for blue.
bool isRedish(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

bool isBlueish(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 90 && qGreen(pixel) < 90;
}

} // namespace

class tst_OrvPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stretchedOverTheWidget_data();
    void stretchedOverTheWidget();
    void pensDraw_data();
    void pensDraw();
    void eraserCutsLinesAndTakesObjects();
    void clearAllEraserEmptiesTheBoard();
    void textIsTypedAndEmptyTextDropped();
    void selectionPicksMovesAndRemoves_data();
    void selectionPicksMovesAndRemoves();
    void doubleClickOnTextTakesTheTextTool();
    void unusedInputGoesOn_data();
    void unusedInputGoesOn();
    void toolIsCopiedAndMayBeNull();
    void savedImageHasTheObjectsOverTheBackground_data();
    void savedImageHasTheObjectsOverTheBackground();
    void saveFailsWithoutAPlaceToWrite();
    void resizeKeepsObjectsOnThePicture();
    void insertedPictureKeepsItsPixelSize();
    void captureOfTheWholeDesktop();
    void captureByDraggingARectangle();
    void captureCanceled_data();
    void captureCanceled();
};

void tst_OrvPainter::stretchedOverTheWidget_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("logical");
    QTest::addColumn<QPoint>("widget");
    QTest::newRow("upright") << 0.0 << QPointF(50, 25) << QPoint(100, 50);
    QTest::newRow("corner") << 0.0 << QPointF(200, 100) << QPoint(400, 200);
    // A quarter turn lays the 100-high side along the 400-wide widget.
    QTest::newRow("quarter turn") << 90.0 << QPointF(0, 0) << QPoint(400, 0);
    // Turned by 90 degrees, logical x runs down the widget and logical y runs from right to left.
    // The origin is then at the top right and the far corner at the bottom left.
    QTest::newRow("quarter turn, far corner") << 90.0 << QPointF(200, 100) << QPoint(0, 200);
}

void tst_OrvPainter::stretchedOverTheWidget()
{
    QFETCH(double, rotation);
    QFETCH(QPointF, logical);
    QFETCH(QPoint, widget);
    Fixture b;
    b.board->setBoardRotation(rotation);
    const QPoint mapped = b.board->mapFromBoard(logical);
    QVERIFY2((mapped - widget).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(mapped.x()).arg(mapped.y())));
    // The way back starts from the expected pixel and not from the mapped one, so an error in one
    // direction cannot cancel out an error in the other.
    const QPointF back = b.board->mapToBoard(widget);
    QVERIFY((back - logical).manhattanLength() <= 2);
}

void tst_OrvPainter::pensDraw_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QVector<QPointF>>("path");
    QTest::addColumn<QString>("kinds");
    const QVector<QPointF> zigzag { { 20, 20 }, { 60, 70 }, { 100, 30 }, { 150, 80 } };
    QTest::newRow("free line") << int(FreeLineShape) << zigzag << "stroke";
    QTest::newRow("marker") << int(MarkerShape) << zigzag << "stroke";
    QTest::newRow("line") << int(LineShape) << zigzag << "shape";
    QTest::newRow("arrow") << int(ArrowShape) << zigzag << "shape";
    QTest::newRow("rectangle") << int(RectangleShape) << zigzag << "shape";
    QTest::newRow("ellipse") << int(EllipseShape) << zigzag << "shape";
    // A path of one point is a press and release without movement. A free line leaves a dot there,
    // while a rectangle has no extent and is not created.
    QTest::newRow("a click draws a dot")
            << int(FreeLineShape) << QVector<QPointF> { { 40, 40 } } << "stroke";
    QTest::newRow("a click draws no shape")
            << int(RectangleShape) << QVector<QPointF> { { 40, 40 } } << "";
}

void tst_OrvPainter::pensDraw()
{
    QFETCH(int, shape);
    QFETCH(QVector<QPointF>, path);
    QFETCH(QString, kinds);
    Fixture b;
    b.use(BoardToolPen(ShapeType(shape), 4, Qt::red));
    QSignalSpy modified(b.board, &OrvPainter::dataModified);
    b.drag(path);
    QCOMPARE(b.kinds(), kinds);
    if (kinds.isEmpty()) {
        // A click that leaves no object must not report a change either.
        QCOMPARE(modified.count(), 0);
        return;
    }
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toInt(), 1);
    // The object spans the pointer's way in logical units, whatever the
    // widget's size.
    const QRectF bounds = b.board->boardObjects().first().bounds;
    // A shape reaches from the first to the last point, here (20, 20) to (150, 80), and the
    // rectangle is shrunk by 1 to allow for rounding. The dot has no extent to test, so its path
    // is let through.
    QVERIFY(bounds.contains(QRectF(path.first(), path.last()).normalized().adjusted(1, 1, -1, -1))
            || path.size() == 1);
    // The path ends at (150, 80), so the limits leave some room for the pen's width. Bounds kept
    // in widget pixels would reach about (300, 160) and fail.
    QVERIFY(bounds.right() < 160 && bounds.bottom() < 90);
}

void tst_OrvPainter::eraserCutsLinesAndTakesObjects()
{
    Fixture b;
    b.use(BoardToolPen(FreeLineShape, 2, Qt::red));
    b.drag({ { 10, 50 }, { 190, 50 } });
    b.use(BoardToolPen(RectangleShape, 2, Qt::blue));
    b.drag({ { 20, 70 }, { 60, 95 } });
    QCOMPARE(b.kinds(), QStringLiteral("stroke shape"));

    QSignalSpy modified(b.board, &OrvPainter::dataModified);
    b.use(BoardToolEraser(SmallEraser));
    // The click hits the middle of the line and splits the stroke in two. That counts as one
    // modification, although one object became two.
    b.click({ 100, 50 });
    // The pieces keep the line's place under the rectangle.
    QCOMPARE(b.kinds(), QStringLiteral("stroke stroke shape"));
    QCOMPARE(modified.count(), 1);
    const BoardObjects objects = b.board->boardObjects();
    // The gap has to reach at least from 96 to 104, that is 4 units to each side of the click.
    QVERIFY(objects.at(0).bounds.right() < 96);
    QVERIFY(objects.at(1).bounds.left() > 104);

    // This diagonal crosses the rectangle, which is removed whole where a stroke would be cut. It
    // stays at y 70 or below, clear of the line at y 50, so both pieces survive.
    b.drag({ { 10, 95 }, { 70, 70 } });
    QCOMPARE(b.kinds(), QStringLiteral("stroke stroke"));
}

void tst_OrvPainter::clearAllEraserEmptiesTheBoard()
{
    Fixture b;
    b.use(BoardToolPen(FreeLineShape, 2, Qt::red));
    b.drag({ { 10, 50 }, { 190, 50 } });
    QSignalSpy modified(b.board, &OrvPainter::dataModified);
    // Choosing this tool empties the board at once, without any pointer input, and reports one
    // change. The board then stays in eraser mode.
    b.use(BoardToolEraser(ClearAllEraser));
    QVERIFY(!b.board->hasContent());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(b.board->currentBoardTool()->getPaintMode(), Board::EraserMode);
}

void tst_OrvPainter::textIsTypedAndEmptyTextDropped()
{
    Fixture b;
    b.use(BoardToolText(12, Qt::darkGreen));
    b.click({ 30, 30 });
    QTest::keyClicks(b.board->viewport(), QStringLiteral("Hi there"));
    b.click({ 120, 60 }); // ends the first text, starts a second
    b.use(BoardToolBase(Board::SelectMode)); // ends the second, still empty
    QCOMPARE(b.kinds(), QStringLiteral("text:Hi there"));
    const BoardObject text = b.board->boardObjects().first();
    QCOMPARE(text.color, QColor(Qt::darkGreen));
    // The text box starts at about the clicked point (30, 30), so a point slightly to the right
    // and below lies inside it.
    QVERIFY(text.bounds.contains(QPointF(32, 35)));
}

void tst_OrvPainter::selectionPicksMovesAndRemoves_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<QPointF>>("around");
    // The frame is given by two opposite corners and the lasso by its four corners. Both enclose
    // (5, 5) to (70, 45), which holds the first line drawn below and leaves out the second.
    QTest::newRow("frame") << int(Board::SelectMode) << QVector<QPointF> { { 5, 5 }, { 70, 45 } };
    QTest::newRow("lasso") << int(Board::LassoSelectMode)
                           << QVector<QPointF> { { 5, 5 }, { 70, 5 }, { 70, 45 }, { 5, 45 } };
}

void tst_OrvPainter::selectionPicksMovesAndRemoves()
{
    QFETCH(int, mode);
    QFETCH(QVector<QPointF>, around);
    Fixture b;
    b.use(BoardToolPen(LineShape, 2, Qt::red));
    b.drag({ { 20, 20 }, { 50, 30 } });
    b.drag({ { 120, 60 }, { 180, 90 } });
    b.use(BoardToolBase(Board::PaintMode(mode)));
    b.drag(around);
    QCOMPARE(b.kinds(), QStringLiteral("shape* shape"));

    QSignalSpy modified(b.board, &OrvPainter::dataModified);
    // The press at (35, 25) hits the middle of the selected line, so it moves the line instead of
    // starting a new selection. The way to (55, 55) shifts it down by 30, taking its centre from y
    // 25 to 55. Two movements still make one modification.
    b.drag({ { 35, 25 }, { 45, 40 }, { 55, 55 } });
    QCOMPARE(modified.count(), 1);
    QVERIFY(qAbs(b.board->boardObjects().first().bounds.center().y() - 55) < 3);

    b.board->removeSelected();
    QCOMPARE(b.kinds(), QStringLiteral("shape"));
    QCOMPARE(modified.last().first().toInt(), 1);
}

void tst_OrvPainter::doubleClickOnTextTakesTheTextTool()
{
    Fixture b;
    b.use(BoardToolText(20, Qt::blue));
    b.click({ 30, 30 });
    QTest::keyClicks(b.board->viewport(), QStringLiteral("note"));
    b.use(BoardToolBase(Board::SelectMode));
    // Created after the tools were set, so that the one change counted is the switch made by the
    // double click.
    QSignalSpy changed(b.board, &OrvPainter::boardToolNewChanged);
    PointerInput::doubleClick(b.board->viewport(), b.at({ 36, 38 }));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), true);
    const BoardToolText *text = b.board->currentBoardTool()->toText();
    QVERIFY(text);
    // The select tool in use before has neither text size nor colour, so 20 and blue must come
    // from the text that was clicked.
    QCOMPARE(text->getSize(), 20);
    QCOMPARE(text->getColor(), QColor(Qt::blue));
}

void tst_OrvPainter::unusedInputGoesOn_data()
{
    QTest::addColumn<bool>("authority");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("passes");
    QTest::newRow("pen") << true << int(Board::PenMode) << false;
    QTest::newRow("empty tool") << true << int(Board::NoneMode) << true;
    // With -1 neither branch of the test sets a tool, and a new board has none.
    QTest::newRow("no tool") << true << -1 << true;
    QTest::newRow("no authority") << false << int(Board::PenMode) << true;
}

void tst_OrvPainter::unusedInputGoesOn()
{
    QFETCH(bool, authority);
    QFETCH(int, mode);
    QFETCH(bool, passes);
    Fixture b;
    b.board->setBoardAuthority(authority);
    if (mode == int(Board::PenMode))
        b.use(BoardToolPen(FreeLineShape, 2, Qt::red));
    else if (mode >= 0)
        b.use(BoardToolBase(Board::PaintMode(mode)));
    QSignalSpy actived(b.board, &OrvPainter::signalActived);
    PointerInput::press(b.board->viewport(), QPoint(100, 100));
    PointerInput::release(b.board->viewport(), QPoint(100, 100));
    // The signal comes for each press, whether the board uses it or hands it on to the host.
    QCOMPARE(actived.count(), 1);
    QCOMPARE(b.host.presses, passes ? 1 : 0);
    // The board never scrolls on the wheel.
    PointerInput::wheel(b.board->viewport(), QPoint(100, 100), 120);
    QCOMPARE(b.host.wheels, 1);
}

void tst_OrvPainter::toolIsCopiedAndMayBeNull()
{
    Fixture b;
    QVERIFY(!b.board->currentBoardTool());
    {
        // The inner scope destroys the pen before the board's tool is read, so the values checked
        // below must come from a copy.
        const auto pen = std::make_unique<BoardToolPen>(ArrowShape, 7, Qt::green, DashLine);
        b.board->setCurrentTool(pen.get(), false, false);
    }
    const BoardToolPen *pen = b.board->currentTool()->toPen();
    QVERIFY(pen);
    QCOMPARE(pen->getShapeType(), ArrowShape);
    QCOMPARE(pen->getSize(), 7);
    QCOMPARE(pen->getLineStyle(), DashLine);
    // make_copy keeps the pen's own type and values. The copy does not depend on the board's tool:
    // it is set again further down, after the board has dropped its own.
    const std::shared_ptr<BoardToolBase> copy = b.board->currentBoardTool()->make_copy();
    QCOMPARE(copy->toPen()->getColor(), QColor(Qt::green));

    QSignalSpy changed(b.board, &OrvPainter::boardToolNewChanged);
    // A null tool is allowed and leaves the board without one. With false as the second argument
    // the change stays silent, while the later call with true emits once.
    b.board->setBoardTool(nullptr, false, false);
    QVERIFY(!b.board->currentBoardTool());
    QCOMPARE(changed.count(), 0);
    b.board->setBoardTool(copy.get(), true, false);
    QCOMPARE(changed.count(), 1);
}

void tst_OrvPainter::savedImageHasTheObjectsOverTheBackground_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("png") << "annotated.png";
    QTest::newRow("jpeg") << "annotated.jpg";
    QTest::newRow("no suffix, written as png") << "annotated";
}

void tst_OrvPainter::savedImageHasTheObjectsOverTheBackground()
{
    QFETCH(QString, fileName);
    Fixture b;
    b.use(BoardToolPen(LineShape, 6, Qt::red));
    b.drag({ { 20, 50 }, { 180, 50 } });
    b.use(BoardToolBase(Board::SelectMode));
    b.drag({ { 10, 40 }, { 190, 60 } }); // selected objects are saved unmarked
    // The picture is four times the logical size, and saving has to take its size from here and
    // not from the widget's 400 x 200.
    QPixmap background(800, 400);
    background.fill(Qt::blue);

    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QVERIFY(b.board->saveBoardImage(path, background));
    const QImage saved(path, fileName.endsWith(QLatin1String(".jpg")) ? "jpg" : "png");
    QCOMPARE(saved.size(), QSize(800, 400));
    // The logical line at y 50 lies at y 200 of the 800 x 400 picture.
    QVERIFY(isRedish(pixelAt(saved, 400, 200)));
    QVERIFY(isRedish(pixelAt(saved, 100, 200)));
    // The line runs from x 80 to x 720 in the picture. The point here lies 50 pixels above it and
    // the next one left of its start, so both must show the background.
    QVERIFY(isBlueish(pixelAt(saved, 400, 150)));
    QVERIFY(isBlueish(pixelAt(saved, 20, 200)));
    // Saving leaves out the selection marks but must not deselect the objects on the board.
    QVERIFY(b.board->boardObjects().first().selected);
}

void tst_OrvPainter::saveFailsWithoutAPlaceToWrite()
{
    Fixture b;
    QTemporaryDir dir;
    // Saving does not create missing folders; like an empty file name, they make it return false.
    QVERIFY(!b.board->saveBoardImage(dir.filePath(QStringLiteral("missing/folder/a.png")),
                                     QPixmap()));
    QVERIFY(!b.board->saveBoardImage(QString(), QPixmap()));
    // Without a background the logical area is written.
    const QString path = dir.filePath(QStringLiteral("plain.png"));
    QVERIFY(b.board->saveBoardImage(path, QPixmap()));
    QCOMPARE(QImage(path).size(), QSize(200, 100));
}

void tst_OrvPainter::resizeKeepsObjectsOnThePicture()
{
    Fixture b;
    b.use(BoardToolPen(FreeLineShape, 2, Qt::red));
    b.drag({ { 100, 20 }, { 100, 80 } });
    // The width doubles and the height triples. The line at x 100 from y 20 to 80 has to end up at
    // x 200 from y 60 to 240.
    b.board->resizeBoard(400, 300, true);
    QCOMPARE(b.board->boardSize(), QSizeF(400, 300));
    const QRectF bounds = b.board->boardObjects().first().bounds;
    QVERIFY(qAbs(bounds.center().x() - 200) < 2);
    QVERIFY(bounds.top() < 62 && bounds.bottom() > 238);
    // Still shown over the same part of the widget.
    QVERIFY((b.board->mapFromBoard(bounds.center()) - QPoint(200, 100)).manhattanLength() < 4);
}

void tst_OrvPainter::insertedPictureKeepsItsPixelSize()
{
    Fixture b;
    QPixmap picture(80, 40);
    picture.fill(Qt::green);
    QSignalSpy modified(b.board, &OrvPainter::dataModified);
    // The given name becomes the object's text, and the picture arrives selected. The insertion
    // counts as one modification.
    b.board->insertPicture(picture, 0, QStringLiteral("shot"), true);
    QCOMPARE(b.kinds(), QStringLiteral("picture:shot*"));
    QCOMPARE(modified.count(), 1);
    // 80 x 40 pixels on a widget showing the board at twice its size, in the
    // middle of what can be seen.
    const QRectF bounds = b.board->boardObjects().first().bounds;
    QVERIFY(qAbs(bounds.width() - 40) < 0.5 && qAbs(bounds.height() - 20) < 0.5);
    QVERIFY((bounds.center() - QPointF(100, 50)).manhattanLength() < 1);
    QVERIFY(b.board->hasContent());
}

void tst_OrvPainter::captureOfTheWholeDesktop()
{
    Fixture b;
    b.use(BoardToolPen(FreeLineShape, 2, Qt::red));
    QSignalSpy finished(b.board, &OrvPainter::cutPictureFinished);
    QSignalSpy canceled(b.board, &OrvPainter::cutPictureCanceled);
    QSignalSpy toolChanged(b.board, &OrvPainter::boardToolNewChanged);
    b.board->setCutPictureMode(true);
    // True takes the whole desktop, so the capture finishes without any pointer input.
    b.board->setCutPictureOption(true);
    QVERIFY(b.board->isCutPictureMode());
    // wait() counts signals that arrive while it runs, so the capture has to finish from the event
    // loop and not inside setCutPictureOption.
    QVERIFY(finished.wait(2000));
    QCOMPARE(canceled.count(), 0);
    QCOMPARE(b.kinds(), QStringLiteral("picture*"));
    // The picture arrives selected and the pen gives way to the select tool, announced once, so it
    // can be moved straight away. The capture mode also ends by itself.
    QCOMPARE(b.board->currentBoardTool()->getPaintMode(), Board::SelectMode);
    QCOMPARE(toolChanged.count(), 1);
    QVERIFY(!b.board->isCutPictureMode());
}

void tst_OrvPainter::captureByDraggingARectangle()
{
    Fixture b;
    QSignalSpy finished(b.board, &OrvPainter::cutPictureFinished);
    b.board->setCutPictureMode(true);
    b.board->setCutPictureOption(false);
    QWidget *overlay = nullptr;
    // The overlay appears some time after the mode is set, so it is polled for. The assignment in
    // the condition keeps the pointer for the drag.
    QTRY_VERIFY((overlay = captureOverlay()));
    PointerInput::drag(overlay, { QPoint(10, 10), QPoint(40, 30), QPoint(70, 50) });
    // Here the release ends the capture within the same call, so the signal is counted without
    // waiting, unlike in the whole desktop case.
    QCOMPARE(finished.count(), 1);
    const BoardObject picture = b.board->boardObjects().first();
    QCOMPARE(picture.kind, BoardObject::Picture);
    // 60 x 40 screen pixels, shown at their size on the doubled board.
    QVERIFY(qAbs(picture.bounds.width() - 30) < 0.5 && qAbs(picture.bounds.height() - 20) < 0.5);
    QTRY_VERIFY(!overlay->isVisible());
}

void tst_OrvPainter::captureCanceled_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("escape") << "escape";
    QTest::newRow("right click") << "right";
    QTest::newRow("switched off") << "off";
}

void tst_OrvPainter::captureCanceled()
{
    QFETCH(QString, how);
    Fixture b;
    QSignalSpy finished(b.board, &OrvPainter::cutPictureFinished);
    QSignalSpy canceled(b.board, &OrvPainter::cutPictureCanceled);
    // Setting the mode is enough to bring up the overlay; setCutPictureOption is not called here.
    b.board->setCutPictureMode(true);
    QWidget *overlay = nullptr;
    QTRY_VERIFY((overlay = captureOverlay()));
    // Switching the mode off from code counts as a cancel too and must emit the signal like the
    // two user actions. In each case it comes at once, and the right button needs no release.
    if (how == QLatin1String("escape"))
        QTest::keyClick(overlay, Qt::Key_Escape);
    else if (how == QLatin1String("right"))
        PointerInput::press(overlay, QPoint(20, 20), Qt::RightButton);
    else
        b.board->setCutPictureMode(false);
    QCOMPARE(canceled.count(), 1);
    QCOMPARE(finished.count(), 0);
    // A canceled capture must leave no empty picture behind on the board.
    QVERIFY(!b.board->hasContent());
    QVERIFY(!b.board->isCutPictureMode());
}

ORV_TEST_MAIN(tst_OrvPainter)
#include "tst_orvpainter.moc"
