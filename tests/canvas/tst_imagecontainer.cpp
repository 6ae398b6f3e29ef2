/*
 * Checks a widget that shows a picture with a drawing board on top of it. Fixture builds the
 * container in an exposed window; a test then changes settings, calls addPainter to get a board,
 * and sends pointer input to that board's viewport, from where wheel turns come back as the
 * container's zoom signals. Settings are made before addPainter where the new board has to start
 * with them. Without setMultiPainter a further addPainter replaces the board, with it boards are
 * kept by the name set through setMoleName, so the current board is asked for again after each
 * such call.
 */
#include "orvtest.h"
#include "pointerinput.h"

#include "canvas/imagecontainer.h"

#include "boardtoolpen.h"
#include "boardtooltext.h"
#include "orvpainter.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using OrvPainterBase::OrvPainter;

namespace {

// A container as its viewer shows it: 400 x 300 in a window, over a
// picture twice its board's size, with an author who may draw.
struct Fixture
{
    Fixture()
    {
        window.resize(500, 400);
        container = new ImageContainer(&window);
        // The offset inside the window keeps container and window coordinates apart, so a position
        // mapped from the wrong widget would show in the zoom test.
        container->setGeometry(20, 30, 400, 300);
        QPixmap picture(400, 300);
        picture.fill(Qt::blue);
        container->setPixmap(picture);
        container->setAuthority(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Asks the container anew on every call, because addPainter may have replaced the board; the
    // result is null when there is none.
    OrvPainter *board() const { return container->getPainter(); }
    void drawLine(const QPointF &from, const QPointF &to)
    {
        const BoardToolPen pen(LineShape, 4, Qt::red);
        board()->setBoardTool(&pen);
        // The ends are given in board units and mapped to viewport pixels. With a board of 200 x
        // 150 shown at 400 x 300, (20, 20) is pressed at (40, 40).
        PointerInput::drag(board()->viewport(),
                           { board()->mapFromBoard(from), board()->mapFromBoard(to) });
    }

    QWidget window;
    ImageContainer *container = nullptr;
};

} // namespace

class tst_ImageContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wheelTurnsAddUpToZoomSteps_data();
    void wheelTurnsAddUpToZoomSteps();
    void eachContainerCountsItsOwnWheel();
    void wheelIsSwallowedWithZoomOff();
    void wheelOverAHiddenTableBoardPasses();
    void newBoardGetsTheSettings_data();
    void newBoardGetsTheSettings();
    void firstBoardGetsNoTool();
    void replacementCarriesTheToolNotTheAnnotations();
    void boardsByName();
    void deleteAllTakesOnlyTableBoards();
    void boardFollowsTheContainer();
    void cursorFollowsZoomAndTool();
    void paintsThePictureStretched_data();
    void paintsThePictureStretched();
    void saveWritesTheAnnotations();
    void saveWithoutBoardFails();
};

void tst_ImageContainer::wheelTurnsAddUpToZoomSteps_data()
{
    QTest::addColumn<QList<int>>("deltas");
    // One character per turn: "-" for no zoom, "i" for in and "o" for out.
    QTest::addColumn<QString>("steps");
    // The sum goes 15, -15, -25: only the third turn zooms, and out.
    QTest::newRow("15 -30 -10") << QList<int> { 15, -30, -10 } << "--o";
    QTest::newRow("a notch in") << QList<int> { 120 } << "i";
    QTest::newRow("a notch out") << QList<int> { -120 } << "o";
    // 10 + 9 stays at 19 and does nothing, while 10 + 10 in the next row reaches 20 and zooms.
    QTest::newRow("below the threshold") << QList<int> { 10, 9 } << "--";
    QTest::newRow("reaching it") << QList<int> { 10, 10 } << "-i";
    // A zoom sets the sum back to nothing. If the 120 were kept, the first 10 after it would zoom
    // at once instead of the second.
    QTest::newRow("the sum restarts") << QList<int> { 120, 10, 10 } << "i-i";
    // The 25 zooms and is used up, leaving -5. Had it been kept, 25 - 5 = 20 would zoom in a
    // second time.
    QTest::newRow("a zero turn out") << QList<int> { 25, -5 } << "i-";
}

void tst_ImageContainer::wheelTurnsAddUpToZoomSteps()
{
    QFETCH(QList<int>, deltas);
    QFETCH(QString, steps);
    Fixture f;
    f.container->addPainter(QSize(200, 150));
    QString zooms;
    QPoint lastPos;
    // The lambdas hold references to locals of this function; the connections end with the
    // fixture's container, before the next row runs.
    connect(f.container, &ImageContainer::signalZoomin, this, [&](QPoint pos) {
        zooms += QLatin1Char('i');
        lastPos = pos;
    });
    connect(f.container, &ImageContainer::signalZoomout, this, [&](QPoint pos) {
        zooms += QLatin1Char('o');
        lastPos = pos;
    });
    QString seen;
    for (int delta : deltas) {
        // The length before the turn marks where its letters begin. A turn that zoomed twice would
        // add "ii" and fail the comparison.
        const int before = zooms.size();
        QVERIFY(PointerInput::wheel(f.board()->viewport(), QPoint(40, 50), delta));
        seen += zooms.size() == before ? QStringLiteral("-") : zooms.mid(before);
    }
    QCOMPARE(seen, steps);
    // The board fills the container from its corner, so the viewport's (40, 50) is the container's
    // too; the signal carries it in global coordinates.
    if (!zooms.isEmpty())
        QCOMPARE(lastPos, f.container->mapToGlobal(QPoint(40, 50)));
}

void tst_ImageContainer::eachContainerCountsItsOwnWheel()
{
    Fixture first;
    Fixture second;
    first.container->addPainter(QSize(200, 150));
    second.container->addPainter(QSize(200, 150));
    QSignalSpy firstIn(first.container, &ImageContainer::signalZoomin);
    QSignalSpy secondIn(second.container, &ImageContainer::signalZoomin);
    // 15 on each container stays below 20, but a sum shared by both would reach 30 and zoom.
    PointerInput::wheel(first.board()->viewport(), QPoint(10, 10), 15);
    PointerInput::wheel(second.board()->viewport(), QPoint(10, 10), 15);
    QCOMPARE(firstIn.count() + secondIn.count(), 0);
    // 15 + 5 reaches the threshold for the first container, and the second must not notice.
    PointerInput::wheel(first.board()->viewport(), QPoint(10, 10), 5);
    QCOMPARE(firstIn.count(), 1);
    QCOMPARE(secondIn.count(), 0);
}

void tst_ImageContainer::wheelIsSwallowedWithZoomOff()
{
    Fixture f;
    f.container->addPainter(QSize(200, 150));
    f.container->setEnableZoom(false);
    QSignalSpy in(f.container, &ImageContainer::signalZoomin);
    // With zoom off the turn must still be reported as handled, though no zoom signal comes of it.
    QVERIFY(PointerInput::wheel(f.board()->viewport(), QPoint(10, 10), 120));
    QCOMPARE(in.count(), 0);
    f.container->setEnableZoom(true);
    QVERIFY(PointerInput::wheel(f.board()->viewport(), QPoint(10, 10), 120));
    QCOMPARE(in.count(), 1);
}

void tst_ImageContainer::wheelOverAHiddenTableBoardPasses()
{
    Fixture f;
    f.container->setMultiPainter(true);
    f.container->setMoleName(QStringLiteral("a"));
    f.container->addPainter(QSize(200, 150));
    // With boards kept by name, adding "b" hides this board without deleting it, so the pointer
    // stays valid.
    OrvPainter *hidden = f.board();
    f.container->setMoleName(QStringLiteral("b"));
    f.container->addPainter(QSize(200, 150));
    QSignalSpy in(f.container, &ImageContainer::signalZoomin);
    QWheelEvent turn(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // A new event starts out accepted. Cleared beforehand, the flag shows at the end whether
    // somebody took the turn.
    turn.ignore();
    QCoreApplication::sendEvent(hidden, &turn);
    QCOMPARE(in.count(), 0);
    QVERIFY(!turn.isAccepted());
}

void tst_ImageContainer::newBoardGetsTheSettings_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("transparent") << ""
                                 << "{background:transparent; border:none;}";
    QTest::newRow("coloured") << "#FAFAFA"
                              << "{background:#FAFAFA; border:none;}";
}

void tst_ImageContainer::newBoardGetsTheSettings()
{
    QFETCH(QString, color);
    QFETCH(QString, styleSheet);
    Fixture f;
    // All of these are set before addPainter, because the checks below ask whether a new board
    // starts out with them.
    f.container->setPainterBackgroundColor(color);
    f.container->setIsOnline(false);
    f.container->setEnableDeleteHomeworkGrade(false);
    f.container->setHomeworkIsTeacher(true);
    f.container->setMoleName(QStringLiteral("lesson-7"));
    QSignalSpy announced(f.container, &ImageContainer::addWhiteBoardToManager);
    f.container->addPainter(QSize(200, 150));
    OrvPainter *board = f.board();
    QVERIFY(board);
    QCOMPARE(board->parentWidget(), f.container);
    QCOMPARE(board->boardSize(), QSizeF(200, 150));
    QCOMPARE(board->boardStyleSheet(), styleSheet);
    // Usage 2, like the classroom flag below, was not set in this test: these are the values a
    // container starts with.
    QCOMPARE(board->boardUsage(), BoardUseType(2));
    QVERIFY(board->boardAuthority());
    QVERIFY(!board->boardOnline());
    QVERIFY(board->boardInClassroom());
    QVERIFY(!board->boardDeleteHomeworkGrade());
    QVERIFY(board->boardHomeworkIsTeacher());
    QCOMPARE(board->boardDataName(), QStringLiteral("lesson-7"));
    QCOMPARE(board->boardDataKind(), 3);
    QVERIFY(board->testBoardOption(OrvPainter::PassUnusedInput));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().value<QGraphicsView *>(), board);

    // Authority reaches the board at once; out of a classroom no
    // announcement.
    f.container->setAuthority(false);
    QVERIFY(!board->boardAuthority());
    f.container->setIsInClassroom(false);
    f.container->setBoardUseType(BoardUseType(0));
    // This replaces the board, so the pointer taken above must not be used from here on; the lines
    // below ask for the current one.
    f.container->addPainter(QSize(200, 150));
    QCOMPARE(announced.count(), 1);
    QVERIFY(!f.board()->boardInClassroom());
    QCOMPARE(f.board()->boardUsage(), BoardUseType(0));
}

void tst_ImageContainer::firstBoardGetsNoTool()
{
    Fixture f;
    f.container->addPainter(QSize(200, 150));
    // A board has no tool until one is set, so code reading the current tool must be ready for
    // null here.
    QVERIFY(!f.board()->currentBoardTool());
    // Saving nothing keeps nothing: the next board has no tool either.
    f.container->addPainter(QSize(200, 150));
    QVERIFY(!f.board()->currentBoardTool());
}

void tst_ImageContainer::replacementCarriesTheToolNotTheAnnotations()
{
    Fixture f;
    f.container->addPainter(QSize(200, 150));
    // A QPointer turns null when its object is deleted. As no event loop runs before the check, it
    // shows that addPainter deletes the old board directly.
    QPointer<OrvPainter> first = f.board();
    f.drawLine({ 20, 20 }, { 150, 100 });
    QVERIFY(first->hasContent());
    // Attached after the line is drawn, so that only signals sent during the replacement are
    // counted.
    QSignalSpy modified(f.container, &ImageContainer::signalDataModified);

    f.container->addPainter(QSize(300, 150));
    QVERIFY(!first);
    QCOMPARE(modified.count(), 1); // the old board, cleared
    QCOMPARE(modified.first().first().toInt(), 0);
    QVERIFY(!f.board()->hasContent());
    QCOMPARE(f.board()->boardSize(), QSizeF(300, 150));
    // drawLine set the pen on the old board; finding a line pen on the new one shows that the tool
    // was carried over.
    const BoardToolPen *pen = f.board()->currentBoardTool()->toPen();
    QVERIFY(pen);
    QCOMPARE(pen->getShapeType(), LineShape);
    QVERIFY(f.board()->isVisible());

    // The Space hold of the viewer: the empty tool, then the pen again.
    f.container->savePainterTool();
    f.container->resetPainterTool();
    QCOMPARE(f.board()->currentBoardTool()->getPaintMode(), Board::PaintMode(0));
    // The order matters: the tool has to be saved before the reset puts the empty tool in its
    // place, or there would be no pen to bring back.
    f.container->restorePainterTool();
    QVERIFY(f.board()->currentBoardTool()->toPen());
}

void tst_ImageContainer::boardsByName()
{
    Fixture f;
    f.container->setMultiPainter(true);
    f.container->setMoleName(QStringLiteral("a"));
    f.container->addPainter(QSize(200, 150));
    OrvPainter *a = f.board();
    f.drawLine({ 20, 20 }, { 150, 100 });
    f.container->setMoleName(QStringLiteral("b"));
    f.container->addPainter(QSize(200, 150));
    OrvPainter *b = f.board();
    QVERIFY(b != a);
    QVERIFY(!a->isVisible());
    QVERIFY(a->hasContent());

    f.container->setMoleName(QStringLiteral("a"));
    // A known name brings its old board back: the same object with its line still on it, now at
    // the new logical size, while "b" is hidden in turn.
    f.container->addPainter(QSize(400, 300));
    QCOMPARE(f.board(), a);
    QCOMPARE(a->boardSize(), QSizeF(400, 300));
    QVERIFY(a->hasContent());
    QVERIFY(a->isVisible());
    QVERIFY(!b->isVisible());
    QCOMPARE(a->geometry(), f.container->rect());
}

void tst_ImageContainer::deleteAllTakesOnlyTableBoards()
{
    Fixture single;
    single.container->addPainter(QSize(200, 150));
    single.container->deleteAllPainter();
    // A board added without setMultiPainter is not in the table of named boards, so
    // deleteAllPainter leaves it alone.
    QVERIFY(single.board());

    Fixture multi;
    multi.container->setMultiPainter(true);
    multi.container->setMoleName(QStringLiteral("a"));
    multi.container->addPainter(QSize(200, 150));
    QPointer<OrvPainter> a = multi.board();
    multi.container->setMoleName(QStringLiteral("b"));
    multi.container->addPainter(QSize(200, 150));
    multi.container->deleteAllPainter();
    QVERIFY(!a);
    QVERIFY(!multi.board());
    multi.container->clearOrvPainter(); // no board: nothing happens
    QVERIFY(!multi.container->saveImage(QStringLiteral("/tmp/none.png"), QPixmap()));
}

void tst_ImageContainer::boardFollowsTheContainer()
{
    Fixture f;
    f.container->addPainter(QSize(200, 150));
    f.container->resize(300, 200);
    QCOMPARE(f.board()->geometry(), QRect(0, 0, 300, 200));
    QCOMPARE(f.board()->boardVisibleRect(), QRectF(f.container->visibleRegion().boundingRect()));
    // The logical board is stretched over the new size.
    QCOMPARE(f.board()->mapFromBoard(QPointF(200, 150)), QPoint(300, 200));
}

void tst_ImageContainer::cursorFollowsZoomAndTool()
{
    Fixture f;
    QCOMPARE(f.container->cursor().shape(), Qt::OpenHandCursor);
    f.container->setEnableZoom(false);
    QCOMPARE(f.container->cursor().shape(), Qt::ArrowCursor);
    f.container->setEnableZoom(true);
    f.container->addPainter(QSize(200, 150));
    QCOMPARE(f.container->cursor().shape(), Qt::OpenHandCursor);

    // The board takes the text tool (paint mode 4) by itself when a text
    // is double-clicked.
    const BoardToolText text(16, Qt::red);
    f.board()->setBoardTool(&text);
    // The press places a text at (40, 40) and the typing fills it. The later double click at (48,
    // 50) lies a little right of and below that point, so that it lands on the text.
    PointerInput::press(f.board()->viewport(), QPoint(40, 40));
    PointerInput::release(f.board()->viewport(), QPoint(40, 40));
    QTest::keyClicks(f.board()->viewport(), QStringLiteral("abc"));
    const BoardToolBase select(Board::SelectMode);
    f.board()->setBoardTool(&select);
    PointerInput::doubleClick(f.board()->viewport(), QPoint(48, 50));
    QCOMPARE(f.board()->currentBoardTool()->getPaintMode(), Board::PaintMode(4));
    // Zoom is still on, yet the text tool turns the open hand into an arrow, even when the board
    // itself changed the tool.
    QCOMPARE(f.container->cursor().shape(), Qt::ArrowCursor);
}

void tst_ImageContainer::paintsThePictureStretched_data()
{
    QTest::addColumn<bool>("paintPixmap");
    QTest::newRow("painted") << true;
    QTest::newRow("not painted") << false;
}

void tst_ImageContainer::paintsThePictureStretched()
{
    QFETCH(bool, paintPixmap);
    Fixture f;
    // 4 x 2 has another shape than the container's 400 x 300, so green near two opposite corners
    // proves that the picture is stretched and not fitted with borders.
    QPixmap picture(4, 2);
    picture.fill(Qt::green);
    f.container->setPixmap(picture);
    f.container->setEnablePaintPixmap(paintPixmap);
    f.container->addPainter(QSize(200, 150));
    // grab() renders the children too, so the picture has to show through the board lying over it.
    const QImage shown = f.container->grab().toImage();
    for (const QPoint &at : { QPoint(5, 5), QPoint(200, 150), QPoint(394, 294) }) {
        const QColor color = shown.pixelColor(at);
        QCOMPARE(color == QColor(Qt::green), paintPixmap);
    }
}

void tst_ImageContainer::saveWritesTheAnnotations()
{
    Fixture f;
    f.container->addPainter(QSize(200, 150));
    // The background is four times the board in both directions, so the line at y 75 belongs at y
    // 300 in the saved file, in the middle of the strip from 290 to 309 read below.
    f.drawLine({ 10, 75 }, { 190, 75 });
    QPixmap background(800, 600);
    background.fill(Qt::white);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("annotated.png"));
    QVERIFY(f.container->saveImage(path, background));
    // Saving leaves the board with the empty tool instead of the pen, so a caller that wants to go
    // on drawing has to set a tool again.
    QCOMPARE(f.board()->currentBoardTool()->getPaintMode(), Board::PaintMode(0));
    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(800, 600));
    QCOMPARE(OrvTest::colorName(saved.copy(100, 290, 600, 20)), QStringLiteral("red"));
    // Away from the line the given background must come through unchanged.
    QCOMPARE(saved.pixelColor(400, 100), QColor(Qt::white));
}

void tst_ImageContainer::saveWithoutBoardFails()
{
    Fixture f;
    QTemporaryDir dir;
    QVERIFY(!f.container->saveImage(dir.filePath(QStringLiteral("a.png")), QPixmap(10, 10)));
    // The refusal must come before anything is written: not even an empty file may be left.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.png"))));
}

ORV_TEST_MAIN(tst_ImageContainer)
#include "tst_imagecontainer.moc"
