/*
 * Shows two picture canvases with drawing tools, both loaded with the same painted sample photo.
 * An entry creates a window, shows it and then calls its start(), which loads the photo and draws
 * marks by sending mouse and key events to the board's viewport, the way real input arrives. Tool
 * buttons hand a tool to the viewer's current board, and outcomes go to the host's log. Marks are
 * given in the photo's pixels and scaled to the board's logical size before they are sent.
 */
#include "demohost.h"

#include "canvas/erasermenu.h"
#include "canvas/imagegraphicsview.h"
#include "canvas/imageviewer.h"
#include "canvas/imageviewerwidget.h"

#include "boardtooleraser.h"
#include "boardtoolpen.h"
#include "boardtooltext.h"
#include "orvpainter.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <functional>

using OrvPainterBase::OrvPainter;

namespace {

// A sample photograph: sky, sun, hills and a blackboard with a sum on it.
QPixmap samplePhoto()
{
    // A new QImage has undefined pixels, so the sky fill has to cover the whole rectangle before
    // anything else is drawn.
    QImage photo(1200, 800, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient ends at y = 520; below that the fill keeps the last colour, which shows
    // wherever the hills leave a gap.
    QLinearGradient sky(0, 0, 0, 520);
    sky.setColorAt(0, QColor("#6FA8DC"));
    sky.setColorAt(1, QColor("#CFE2F3"));
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor("#FFD966"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(980, 150), 70, 70);
    painter.setBrush(QColor("#6AA84F"));
    painter.drawEllipse(QRectF(-200, 480, 900, 600));
    painter.setBrush(QColor("#38761D"));
    painter.drawEllipse(QRectF(450, 520, 1000, 600));
    painter.setBrush(QColor("#274E13"));
    // The blackboard covers x 150 to 670 and y 170 to 470. The marks made in
    // AnnotateWindow::start() are placed by these numbers, so moving the board means moving them
    // too.
    painter.drawRoundedRect(QRectF(150, 170, 520, 300), 12, 12);
    painter.setPen(QColor("#F3F3F3"));
    QFont chalk = painter.font();
    chalk.setPixelSize(64);
    painter.setFont(chalk);
    // The sum is wrong on purpose (12 + 7 is 19), which gives the teacher's marks something to
    // correct.
    painter.drawText(QRectF(150, 170, 520, 300), Qt::AlignCenter, QStringLiteral("12 + 7 = 21"));
    return QPixmap::fromImage(photo);
}

// What a user's drag on the board would send.
void dragOnBoard(OrvPainter *board, const QVector<QPointF> &logical)
{
    // Events go to the viewport, since in a scroll area that is the widget which receives mouse
    // input.
    QWidget *surface = board->viewport();
    const auto send = [surface](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        // Follows Qt's rules for mouse events: a move names no button of its own and lists the
        // held one in buttons, while a release names the button but no longer lists it as held.
        QMouseEvent event(type, at, surface->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    };
    // The list must not be empty. With one point the loop sends no move, so the result is a plain
    // click; with three points it is a press, two moves and a release at the last point.
    send(QEvent::MouseButtonPress, board->mapFromBoard(logical.first()), Qt::LeftButton);
    for (int i = 1; i < logical.size(); ++i)
        send(QEvent::MouseMove, board->mapFromBoard(logical.at(i)), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, board->mapFromBoard(logical.last()), Qt::NoButton);
}

// The picture editor's way of using the canvas: tools from buttons,
// zoom, fit and turn, and the annotated picture written to a file.
class AnnotateWindow : public QWidget
{
public:
    // Member order matters for stacking and ownership: viewer, menu and label are children of this
    // window and are deleted with it.
    explicit AnnotateWindow(DemoHost &host)
        : m_host(&host)
        , m_viewer(new ImageViewer(this))
        , m_eraserMenu(new EraserMenu(this, Qt::DownArrow))
        , m_status(new QLabel(this))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Annotation canvas"));
        resize(900, 680);
        m_viewer->setMoleName(QStringLiteral("ImageEditor"));
        m_viewer->setIsOnline(false);
        m_viewer->setAuthority(true);
        m_viewer->setEnableEdit(true);
        m_viewer->setIsInClassroom(false);
        m_viewer->setHomeworkIsTeacher(true);
        m_viewer->setBoardUseType(BoardUseType(2));
        m_viewer->setEnableRightClick(true);
        m_viewer->setStyleSheet(QStringLiteral("QScrollArea{background:#3C3C3C;}"));
        m_eraserMenu->setEraserType(EraserType(1));
        m_eraserMenu->hide();

        auto *tools = new QHBoxLayout;
        addButton(tools, QStringLiteral("Pen"),
                  [this] { use(BoardToolPen(FreeLineShape, 5, QColor("#E53935"))); });
        addButton(tools, QStringLiteral("Marker"),
                  [this] { use(BoardToolPen(MarkerShape, 18, QColor("#FFEB3B"))); });
        addButton(tools, QStringLiteral("Arrow"),
                  [this] { use(BoardToolPen(ArrowShape, 4, QColor("#1E88E5"))); });
        addButton(tools, QStringLiteral("Box"),
                  [this] { use(BoardToolPen(RectangleShape, 4, QColor("#43A047"), DashLine)); });
        addButton(tools, QStringLiteral("Text"), [this] { use(BoardToolText(28, Qt::white)); });
        // The type is read from the menu at each click, so the button goes on using the size
        // chosen last.
        QPushButton *eraser = addButton(tools, QStringLiteral("Eraser"), [this] {
            use(BoardToolEraser(m_eraserMenu->getEraserType()));
        });
        addButton(tools, QStringLiteral("Sizes"), [this, eraser] {
            m_eraserMenu->move(eraser->mapTo(this, QPoint(-20, -m_eraserMenu->height())));
            m_eraserMenu->show();
            m_eraserMenu->raise();
        });
        addButton(tools, QStringLiteral("Select"),
                  [this] { use(BoardToolBase(Board::SelectMode)); });
        tools->addSpacing(12);
        addButton(tools, QStringLiteral("-"), [this] { m_viewer->zoomoutImage(); });
        addButton(tools, QStringLiteral("+"), [this] { m_viewer->zoominImage(); });
        addButton(tools, QStringLiteral("Fit"), [this] { m_viewer->adjustImageToViewerSize(); });
        addButton(tools, QStringLiteral("1:1"), [this] { m_viewer->adjustViewerToImageSize(); });
        addButton(tools, QStringLiteral("Turn"), [this] {
            // The fit has to follow the turn: a quarter turn swaps the sides, 1200 x 800 to 800 x
            // 1200, and a scale worked out before it would be for the wrong shape.
            m_viewer->rotateImage();
            m_viewer->adjustImageToViewerSize();
            say(QStringLiteral("turned to %1 degrees; the annotations went with the old board")
                        .arg(m_viewer->getImageRotate()));
        });
        addButton(tools, QStringLiteral("Save"), [this] { save(); });
        tools->addStretch();

        auto *layout = new QVBoxLayout(this);
        layout->addLayout(tools);
        layout->addWidget(m_viewer, 1);
        layout->addWidget(m_status);

        // Choosing a size in the menu also makes the eraser the current tool, so no second click
        // on the Eraser button is needed.
        connect(m_eraserMenu, &EraserMenu::eraserChanged, this, [this](EraserType type) {
            use(BoardToolEraser(type));
            say(type == EraserType(3) ? QStringLiteral("cleared the board")
                                      : QStringLiteral("eraser size %1").arg(int(type)));
        });
        // Shares the status label with say(), so the next change on the board replaces a message
        // shown there. A scale of 0.5 reads as "zoom 50 %"; the last percent sign has no digit
        // after it and is left alone by arg().
        connect(m_viewer, &ImageViewer::signalDataModified, this, [this](int count) {
            m_status->setText(QStringLiteral("%1 annotation(s), zoom %2 %")
                                      .arg(count)
                                      .arg(qRound(m_viewer->getImageScale() * 100)));
        });
        connect(m_viewer, &ImageViewer::doCopy, this, [this] { say(QStringLiteral("copy")); });
        connect(m_viewer, &ImageViewer::doDelete, this, [this] { say(QStringLiteral("delete")); });
    }

    // Call this once the window is visible: the drags are mapped to viewport positions, which
    // depend on the size the layout has given the viewer.
    void start()
    {
        m_viewer->loadPixmap(samplePhoto());
        // The teacher's marks, made as a user's drags would make them, in
        // the photo's pixels: a ring round the wrong sum and a cross.
        OrvPainter *board = m_viewer->getPainter();
        // Board units for one photo pixel. On a board 600 units wide the factor is 0.5, and the
        // photo's point (505, 250) becomes (252.5, 125). The width's factor serves both axes,
        // which holds as long as the board has the photo's proportions.
        const double toBoard = board->boardSize().width() / 1200.0;
        const auto onBoard = [toBoard](QVector<QPointF> points) {
            for (QPointF &point : points)
                point *= toBoard;
            return points;
        };
        use(BoardToolPen(EllipseShape, 5, QColor("#E53935")));
        // Opposite corners of the ellipse's box, 120 x 120 pixels around (565, 310), where the
        // result stands at the right end of the sum.
        dragOnBoard(board, onBoard({ { 505, 250 }, { 625, 370 } }));
        use(BoardToolPen(FreeLineShape, 6, QColor("#E53935")));
        // The two strokes of the cross share their middle point (760, 260), right of the
        // blackboard.
        dragOnBoard(board, onBoard({ { 700, 200 }, { 760, 260 }, { 820, 320 } }));
        dragOnBoard(board, onBoard({ { 820, 200 }, { 760, 260 }, { 700, 320 } }));
        use(BoardToolText(22, QColor("#E53935")));
        // One point makes a click, which places the text; the characters have to come after it.
        dragOnBoard(board, onBoard({ { 690, 400 } }));
        // One event for each character, with key code 0 and the character as text. They are sent
        // straight to the viewport, so they arrive even when the window does not have the keyboard
        // focus.
        for (const QChar c : QStringLiteral("19!")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(board->viewport(), &key);
        }
        // Leaves a pen selected, so that the user's first drag draws instead of placing more text.
        use(BoardToolPen(FreeLineShape, 5, QColor("#E53935")));
    }

private:
    QPushButton *addButton(QHBoxLayout *row, const QString &text, std::function<void()> action)
    {
        auto *button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, std::move(action));
        row->addWidget(button);
        return button;
    }

    // Takes the base class by reference, so a pen, text or eraser tool keeps its derived part.
    // Callers pass temporaries that end with the calling statement, so setBoardTool() has to be
    // done with the pointer when it returns. Without a board the choice is dropped.
    void use(const BoardToolBase &tool)
    {
        if (OrvPainter *board = m_viewer->getPainter())
            board->setBoardTool(&tool);
    }

    // The name is fixed, so saving again goes to the same file in the temporary folder. On failure
    // the message names the path and no preview opens.
    void save()
    {
        const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                     .filePath(QStringLiteral("annotated-sample.png"));
        if (!m_viewer->saveImage(path)) {
            say(QStringLiteral("could not save to %1").arg(path));
            return;
        }
        say(QStringLiteral("saved the annotated picture to %1").arg(path));
        // Has no parent, so it stays open after the canvas window is closed and deletes itself
        // when closed.
        auto *preview = new QLabel;
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowTitle(QStringLiteral("Saved picture"));
        // Reads the picture back from the file, so the preview shows what was really written, not
        // what the canvas holds.
        preview->setPixmap(QPixmap(path).scaledToWidth(600, Qt::SmoothTransformation));
        preview->show();
    }

    void say(const QString &line)
    {
        m_status->setText(line);
        if (m_host)
            m_host->log(QStringLiteral("canvas: %1").arg(line));
    }

    // The window has no parent and can outlive the host; say() then writes to the status label
    // alone.
    QPointer<DemoHost> m_host;
    ImageViewer *m_viewer;
    EraserMenu *m_eraserMenu;
    QLabel *m_status;
};

// The graphics-view canvas: the picture as an item, turned either way.
class GraphicsCanvasWindow : public QWidget
{
public:
    // m_view is taken out of m_viewer, and members are initialised in the order of their
    // declaration, so m_viewer has to stay declared before m_view.
    explicit GraphicsCanvasWindow(DemoHost &host)
        : m_host(&host)
        , m_viewer(new ImageViewerWidget(this))
        , m_view(qobject_cast<ImageGraphicsView *>(m_viewer->widget()))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Graphics-view canvas"));
        resize(900, 640);
        m_viewer->setAuthority(true);
        m_viewer->setStyleSheet(QStringLiteral("QScrollArea{background:#3C3C3C;}"));
        auto *row = new QHBoxLayout;
        // Captures row by value because the row's pointer is a local; the action is moved on into
        // the connection, which owns it from then on.
        const auto button = [this, row](const QString &text, std::function<void()> action) {
            auto *pushButton = new QPushButton(text, this);
            connect(pushButton, &QPushButton::clicked, this, std::move(action));
            row->addWidget(pushButton);
        };
        button(QStringLiteral("Pen"), [this] {
            const BoardToolPen pen(FreeLineShape, 5, QColor("#E53935"));
            if (OrvPainter *board = m_viewer->getPainter())
                board->setBoardTool(&pen);
        });
        button(QStringLiteral("Turn left (keeps marks)"), [this] {
            // The two turn buttons differ in what happens to the marks, and say() logs the count
            // after each turn so that the difference can be seen.
            m_view->onLeftRotate();
            say();
        });
        button(QStringLiteral("Turn right (new board)"), [this] {
            m_view->onRightRotate();
            say();
        });
        button(QStringLiteral("-"), [this] { m_viewer->zoomoutImage(); });
        button(QStringLiteral("+"), [this] { m_viewer->zoominImage(); });
        row->addStretch();
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(row);
        layout->addWidget(m_viewer, 1);
    }

    void start()
    {
        m_viewer->loadPixmap(samplePhoto());
        const BoardToolPen pen(ArrowShape, 5, QColor("#1E88E5"));
        m_viewer->getPainter()->setBoardTool(&pen);
        OrvPainter *board = m_viewer->getPainter();
        const double toBoard = board->boardSize().width() / 1200.0;
        // Two points give a press, one move and a release. The arrow runs from (980, 620) up to
        // (700, 380) in photo pixels and ends 30 pixels right of the blackboard's edge at 670.
        dragOnBoard(board, { QPointF(980, 620) * toBoard, QPointF(700, 380) * toBoard });
    }

private:
    // Asks the viewer for its board afresh each time, because a turn can put a new board in place
    // and a kept pointer would then be stale.
    void say()
    {
        if (m_host)
            m_host->log(QStringLiteral("graphics canvas: turned to %1, %2 mark(s) on the board")
                                .arg(m_view->getImageRotate())
                                .arg(m_viewer->getPainter()->boardObjects().size()));
    }

    QPointer<DemoHost> m_host;
    ImageViewerWidget *m_viewer;
    ImageGraphicsView *m_view;
};

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Annotate a picture"),
               [](DemoHost &host) {
                   // Created without a parent and not stored anywhere; WA_DeleteOnClose, set in
                   // the constructor, frees it when the user closes it.
                   auto *window = new AnnotateWindow(host);
                   window->show();
                   window->start();
               });

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Graphics-view canvas"),
               [](DemoHost &host) {
                   auto *window = new GraphicsCanvasWindow(host);
                   // Shown before start() for the same reason as the other canvas: positions on
                   // the viewport are known only after the layout has run.
                   window->show();
                   window->start();
               });
