/*
 * Shows a picture with an annotation board laid over it and links that board to the viewer. The
 * setters mostly store values that createPainter hands to the next board, so they belong before
 * addPainter, which makes the board or, in multi-board mode, finds it by m_moleName. From then on
 * resizeEvent and moveEvent keep the board's geometry and visible part in step with the container,
 * and eventFilter turns its wheel events into zoom signals. The current board is held in a
 * QPointer, which becomes null when the board is deleted, so methods test it before use.
 */
#include "canvas/imagecontainer.h"

#include "canvas/canvasboard_p.h"
#include "canvas/canvasrules_p.h"

#include "boardtoolbase.h"
#include "orvpainter.h"

#include <QGraphicsView>
#include <QPainter>
#include <QWheelEvent>

using OrvPainterBase::OrvPainter;

ImageContainer::ImageContainer(QWidget *parent)
    : QWidget(parent)
{
    // Lets addWhiteBoardToManager carry its pointer through queued connections too.
    qRegisterMetaType<QGraphicsView *>();
    adjustCursor();
}

ImageContainer::~ImageContainer() = default;

void ImageContainer::setIsOrvX(bool isOrvX)
{
    m_isOrvX = isOrvX;
}

void ImageContainer::setIsOnline(bool isOnline)
{
    m_isOnline = isOnline;
}

void ImageContainer::setEditState(bool editState)
{
    m_editState = editState;
}

void ImageContainer::setIsInClassroom(bool inClassroom)
{
    m_isInClassroom = inClassroom;
}

void ImageContainer::setEnablePaintPixmap(bool enable)
{
    m_paintPixmap = enable;
}

void ImageContainer::setEnableDeleteHomeworkGrade(bool enable)
{
    m_deleteHomeworkGrade = enable;
}

void ImageContainer::setHomeworkIsTeacher(bool isTeacher)
{
    m_homeworkIsTeacher = isTeacher;
}

void ImageContainer::setMultiPainter(bool multiPainter)
{
    m_multiPainter = multiPainter;
}

void ImageContainer::setBoardUseType(BoardUseType type)
{
    m_boardUseType = type;
}

// Only stores the name: in multi-board mode it selects the board that the next addPainter shows.
// setMoleNameAndSetupData also sets up the current board's data.
void ImageContainer::setMoleName(QString name)
{
    m_moleName = name;
}

void ImageContainer::setPainterBackgroundColor(QString color)
{
    m_boardColor = color;
}

void ImageContainer::setAuthority(bool authority)
{
    m_authority = authority;
    if (m_painter)
        m_painter->setBoardAuthority(authority);
}

void ImageContainer::setEnableZoom(bool enable)
{
    m_zoomEnabled = enable;
    adjustCursor();
}

QString ImageContainer::getMoleName()
{
    return m_moleName;
}

QPixmap ImageContainer::getPixmap()
{
    return m_pixmap;
}

void ImageContainer::setPixmap(QPixmap pixmap)
{
    m_pixmap = pixmap;
    update();
}

OrvPainter *ImageContainer::getPainter()
{
    return m_painter;
}

void ImageContainer::addPainter(QSize size)
{
    if (!m_multiPainter) {
        if (m_painter) {
            // The tool has to be kept before the board goes, so that restorePainterTool can give
            // it to the new board.
            savePainterTool();
            m_painter->clearBoard();
            delete m_painter.data();
        }
        m_painter = createPainter(size);
        m_painter->show();
        restorePainterTool();
        m_painter->setGeometry(rect());
        adjustCursor();
        return;
    }

    if (m_painter)
        m_painter->hide();
    // A name seen before gets its own board back at the new logical size. With "a" shown,
    // setMoleName("b") and addPainter hide "a" and create "b"; doing the same with "a" shows the
    // first board again.
    if (OrvPainter *known = m_painters.value(m_moleName)) {
        m_painter = known;
        known->resizeBoard(size.width(), size.height(), true);
    } else {
        m_painter = createPainter(size);
        m_painters.insert(m_moleName, m_painter);
    }
    for (auto it = m_painters.cbegin(); it != m_painters.cend(); ++it)
        it.value()->setVisible(it.key() == m_moleName);
    m_painter->show();
    m_painter->setGeometry(rect());
    adjustCursor();
}

// The signals are connected before the settings are applied, so whatever the settings emit is
// already relayed. m_painter is not yet the new board while this runs, which is why addPainter
// calls adjustCursor again after storing it.
OrvPainter *ImageContainer::createPainter(QSize size)
{
    OrvPainter *painter = CanvasBoard::create(this, size);
    connect(painter, &OrvPainter::signalActived, this, &ImageContainer::signalActived);
    connect(painter, &OrvPainter::dataModified, this, &ImageContainer::signalDataModified);
    connect(painter, &OrvPainter::cutPictureFinished, this, &ImageContainer::signalShotFinished);
    connect(painter, &OrvPainter::cutPictureCanceled, this, &ImageContainer::signalShotCanceled);
    connect(painter, &OrvPainter::homeworkGradeChange, this,
            &ImageContainer::signalHomeworkGradeChange);
    connect(painter, &OrvPainter::requestHomeworkFile, this,
            &ImageContainer::signalRequestHomeworkFile);
    connect(painter, &OrvPainter::clickOnItemShowTips, this,
            &ImageContainer::signalClickOnItemShowTips);
    connect(painter, &OrvPainter::boardToolNewChanged, this, &ImageContainer::adjustCursor);
    painter->setBoardUsage(m_boardUseType);
    painter->setBoardStyleSheet(CanvasBoard::styleSheet(m_boardColor));
    painter->setBoardAuthority(m_authority);
    painter->setBoardOnline(m_isOnline);
    painter->setBoardInClassroom(m_isInClassroom);
    painter->setBoardDeleteHomeworkGrade(m_deleteHomeworkGrade);
    painter->setBoardHomeworkIsTeacher(m_homeworkIsTeacher);
    // Without a name the board starts without this set-up; setMoleNameAndSetupData can do it
    // later.
    if (!m_moleName.isEmpty())
        painter->setupBoardData(m_moleName, 3, true);
    painter->installEventFilter(this);
    // A directly connected slot must use the pointer it is given, since getPainter() does not
    // return this board until addPainter has stored it.
    if (m_isInClassroom)
        Q_EMIT addWhiteBoardToManager(painter);
    return painter;
}

void ImageContainer::deleteAllPainter()
{
    // The table is emptied first, so nothing that runs during the deletions can find a dying board
    // in it. If the current board was in the table, m_painter becomes null by itself; a board made
    // in single-board mode is not in the table and stays.
    const QMap<QString, OrvPainter *> painters = std::exchange(m_painters, {});
    for (OrvPainter *painter : painters)
        delete painter;
}

void ImageContainer::clearOrvPainter()
{
    if (m_painter)
        m_painter->clearBoard();
}

void ImageContainer::setMoleNameAndSetupData(QString name)
{
    m_moleName = name;
    if (m_painter)
        m_painter->setupBoardData(name, 3, true);
}

void ImageContainer::resetPainterTool()
{
    CanvasBoard::resetTool(m_painter);
}

void ImageContainer::savePainterTool()
{
    CanvasBoard::saveTool(m_painter, m_savedTool);
}

void ImageContainer::restorePainterTool()
{
    CanvasBoard::restoreTool(m_painter, m_savedTool);
}

bool ImageContainer::saveImage(const QString &path, QPixmap background)
{
    if (!m_painter)
        return false;
    // The tool is not kept here: a caller that wants it back calls savePainterTool before and
    // restorePainterTool after.
    resetPainterTool();
    return m_painter->saveBoardImage(path, background);
}

void ImageContainer::adjustCursor()
{
    setCursor(CanvasBoard::cursor(m_painter, m_zoomEnabled));
}

bool ImageContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !m_painter || watched != m_painter.data())
        return QWidget::eventFilter(watched, event);
    // The board's wheel turns are the container's, whatever follows.
    event->accept();
    if (!m_zoomEnabled)
        return true;
    auto *wheel = static_cast<QWheelEvent *>(event);
    // m_wheelSum carries the turns from one event to the next, so small turns give NoStep until
    // they add up to a step.
    const CanvasRules::WheelStep step = CanvasRules::wheelStep(m_wheelSum, wheel);
    if (step == CanvasRules::NoStep)
        return true;
    // The position is in the board's coordinates, but the board fills rect() from (0, 0), so the
    // container can map it as its own.
    const QPoint global = mapToGlobal(wheel->position().toPoint());
    if (step == CanvasRules::StepOut)
        Q_EMIT signalZoomout(global);
    else
        Q_EMIT signalZoomin(global);
    return true;
}

void ImageContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_painter)
        return;
    m_painter->setGeometry(rect());
    // The visible part is in the container's own coordinates, which are also the board's.
    m_painter->setBoardVisibleRect(visibleRegion().boundingRect(), true);
}

// Scrolling the viewer moves this widget, so a pan arrives here. For a container of 1000 by 800 at
// (-100, -50) in a viewer of 400 by 300, the board is told (100, 50, 400, 300).
void ImageContainer::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_painter)
        return;
    // Empty while the container is hidden or scrolled out of sight; the board then keeps the last
    // visible part it was given.
    const QRect visible = visibleRegion().boundingRect();
    if (!visible.isEmpty())
        m_painter->setBoardVisibleRect(visible, true);
}

void ImageContainer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_paintPixmap)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the widget whatever the picture's own size, so the proportions are right only
    // if the container is sized to match.
    painter.drawPixmap(rect(), m_pixmap);
}
