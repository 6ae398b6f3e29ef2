/*
 * Shows a picture as the single item of a scene and keeps an annotation board, a child widget of
 * the view, exactly over it. m_pixmap, m_rotation and m_scale describe what is shown; changes to
 * them end in layOutItem, which fits the scene and the view to the item, and then placeBoard,
 * which fits the board to the item's place on screen. The view therefore takes its size from the
 * picture, and fitScale takes its room from the parent. A turn through rotateValue also replaces
 * the board.
 */
#include "canvas/imagegraphicsview.h"

#include "canvas/canvasboard_p.h"
#include "canvas/canvasrules_p.h"

#include "boardtoolbase.h"
#include "model.h"
#include "orvpainter.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVariantMap>

#include <algorithm>

using OrvPainterBase::OrvPainter;

ImageGraphicsView::ImageGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
{
    qRegisterMetaType<QGraphicsView *>();
    auto *scene = new QGraphicsScene(this);
    // resizeEvent reads both m_item and scene(), so the item and the scene have to be in place
    // before the view can be resized.
    m_item = new QGraphicsPixmapItem;
    // The whole rectangle counts as the item's shape, transparent pixels included.
    m_item->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    m_item->setTransformationMode(Qt::SmoothTransformation);
    scene->addItem(m_item);
    setScene(scene);

    // Frameless, so the view is the item's rectangle and the board lies
    // exactly over the picture.
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    setDragMode(QGraphicsView::ScrollHandDrag);
    verticalScrollBar()->setEnabled(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAlignment(Qt::AlignCenter);
    onAdjustCursor();
}

ImageGraphicsView::~ImageGraphicsView() = default;

void ImageGraphicsView::setIsOrvX(bool isOrvX)
{
    m_isOrvX = isOrvX;
}

void ImageGraphicsView::setIsOnline(bool isOnline)
{
    m_isOnline = isOnline;
}

void ImageGraphicsView::setIsInClassroom(bool inClassroom)
{
    m_isInClassroom = inClassroom;
}

void ImageGraphicsView::setEditState(bool editState)
{
    m_editState = editState;
}

void ImageGraphicsView::setMoleName(QString name)
{
    m_moleName = name;
}

QString ImageGraphicsView::getMoleName()
{
    return m_moleName;
}

void ImageGraphicsView::setAuthority(bool authority)
{
    m_authority = authority;
    if (m_painter)
        m_painter->setBoardAuthority(authority);
}

void ImageGraphicsView::setEnableZoom(bool enable)
{
    m_zoomEnabled = enable;
    onAdjustCursor();
}

// Stores the scale as well as returning it. The parent's size is used because the view's own size
// follows from the scale. A picture of 4000 by 3000 in a parent of 800 by 600 gives 0.2; after a
// quarter turn it counts as 3000 by 4000 and gives min(0.267, 0.15) = 0.15, subject to the clamp.
double ImageGraphicsView::fitScale()
{
    QWidget *parent = parentWidget();
    const QSize picture = getPixmapSize();
    // A null picture fits nothing: the scale stays.
    if (!parent || picture.isEmpty())
        return m_scale;
    const double scale = std::min(double(parent->width()) / picture.width(),
                                  double(parent->height()) / picture.height());
    m_scale = std::clamp(scale, CanvasRules::MinScale, CanvasRules::MaxScale);
    return m_scale;
}

// The bounding box after scaling and turning about the picture's centre, so it seldom starts at
// (0, 0): 400 by 300 at scale 0.5 gives (100, 75, 200, 150), and a quarter turn of that gives
// (125, 50, 150, 200).
QRectF ImageGraphicsView::itemRect() const
{
    return m_item->mapToScene(m_item->boundingRect()).boundingRect();
}

QRect ImageGraphicsView::onScreenRect() const
{
    return mapFromScene(itemRect()).boundingRect();
}

void ImageGraphicsView::layOutItem()
{
    const QRectF item = itemRect();
    scene()->setSceneRect(item);
    // Adding 1 before the cut to int keeps the view from being smaller than the item: a width of
    // 199.5 gives 200, and 200 gives 201.
    resize(int(item.width() + 1), int(item.height() + 1));
}

void ImageGraphicsView::placeBoard()
{
    const QRectF item = itemRect();
    // Repeated from layOutItem because adjustImageToViewerSize calls this method alone.
    resize(int(item.width() + 1), int(item.height() + 1));
    if (!m_painter)
        return;
    const QRect onScreen = onScreenRect();
    // mapFromScene gives viewport coordinates; without a frame or scroll bars they are the view's
    // own, in which its child board is placed.
    m_painter->setGeometry(onScreen);
    m_painter->setBoardVisibleRect(QRectF(onScreen), true);
}

// The order matters: itemRect depends on the scale and rotation, and the board's place depends on
// the scene rectangle and view size that layOutItem sets.
void ImageGraphicsView::showItem()
{
    m_item->setScale(m_scale);
    m_item->setRotation(m_rotation);
    layOutItem();
    placeBoard();
}

void ImageGraphicsView::loadPixmap(const QPixmap &pixmap)
{
    // Scaling is done on the item, not on the view. One scene unit has to stay one view pixel, or
    // the sizes layOutItem takes from the item would be wrong.
    resetTransform();
    m_pixmap = pixmap;
    m_item->setPixmap(pixmap);
    // The centre depends on the new picture, so it is set after setPixmap; scaling and turning
    // then leave the centre where it is.
    m_item->setTransformOriginPoint(m_item->boundingRect().center());
    m_scale = fitScale();
    showItem();
}

void ImageGraphicsView::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    loadPixmap(pixmap);
}

void ImageGraphicsView::setupImageAndPainter(const QPixmap &pixmap, int rotate)
{
    // Set before loading, since fitScale and showItem read it; setPixmap instead keeps the
    // rotation already in force. A board is placed if there is one, but only addPainter creates
    // one.
    m_rotation = rotate;
    loadPixmap(pixmap);
}

QPixmap ImageGraphicsView::getOriginalPixmap()
{
    return m_pixmap;
}

QPixmap ImageGraphicsView::getPixmap()
{
    return m_pixmap;
}

// The size as seen on screen before scaling, with width and height swapped at a quarter turn;
// getPixmap still returns the picture unturned.
QSize ImageGraphicsView::getPixmapSize()
{
    return CanvasRules::isQuarterTurn(m_rotation) ? m_pixmap.size().transposed() : m_pixmap.size();
}

bool ImageGraphicsView::saveImage(const QString &path, QPixmap background)
{
    if (!m_painter)
        return false;
    resetPainterTool();
    return m_painter->saveBoardImage(path, background);
}

OrvPainter *ImageGraphicsView::getPainter()
{
    return m_painter;
}

void ImageGraphicsView::addPainter(QSize size)
{
    if (m_painter) {
        // The tool outlives the board in m_savedTool, so the new board can take it over below.
        savePainterTool();
        delete m_painter.data();
    }
    m_painter = createBoard(size);
    m_painter->show();
    restorePainterTool();
    // A first place only: the view's size may still belong to the previous layout, so rotateValue
    // calls placeBoard afterwards.
    m_painter->setGeometry(rect());
    // Fitted, not stretched: the board keeps the picture's proportions
    // whatever the rounding of the item's rectangle on screen.
    m_painter->setBoardOption(OrvPainter::KeepAspectRatio, true);
    onAdjustCursor();
}

OrvPainter *ImageGraphicsView::createBoard(QSize size)
{
    OrvPainter *board = CanvasBoard::create(this, size);
    connect(board, &OrvPainter::signalActived, this, &ImageGraphicsView::signalActived);
    connect(board, &OrvPainter::dataModified, this, &ImageGraphicsView::signalDataModified);
    connect(board, &OrvPainter::cutPictureFinished, this, &ImageGraphicsView::signalShotFinished);
    connect(board, &OrvPainter::cutPictureCanceled, this, &ImageGraphicsView::signalShotCanceled);
    connect(board, &OrvPainter::boardToolNewChanged, this, &ImageGraphicsView::onAdjustCursor);
    board->setBoardUsage(BoardUseType(2));
    board->setBoardStyleSheet(CanvasBoard::styleSheet(QString()));
    // Without a Model the board keeps its own default for this setting.
    if (const QPointer<Model> model = Model::getInstance())
        board->setBoardTabletClass(model->isTabletClass());
    board->setBoardAuthority(m_authority);
    board->setBoardOnline(true);
    board->setBoardInClassroom(true);
    if (!m_moleName.isEmpty())
        board->setupBoardData(m_moleName, 3, true);
    board->installEventFilter(this);
    // addPainter has not stored the board yet, so getPainter() is null for a directly connected
    // slot, which has to use the pointer passed. The scene information also follows only after
    // this signal.
    Q_EMIT addWhiteBoardToManager(board);
    board->setBoardSceneInfo(
            QVariantMap { { QStringLiteral("bb_scene"), QStringLiteral("原图") } });
    return board;
}

void ImageGraphicsView::deleteAllPainter() { }

void ImageGraphicsView::clearOrvPainter()
{
    if (m_painter)
        m_painter->clearBoard();
}

void ImageGraphicsView::setMoleNameAndSetupData(QString name)
{
    m_moleName = name;
    if (m_painter)
        m_painter->setupBoardData(name, 3, true);
}

void ImageGraphicsView::scaleImage(QPoint pos)
{
    Q_UNUSED(pos)
}

void ImageGraphicsView::scaleImageByPainter(QPoint pos)
{
    Q_UNUSED(pos)
}

// Takes an absolute rotation, not a step. The old board is deleted and one sized for the new
// rotation takes its place, so pointers from getPainter must be fetched again.
void ImageGraphicsView::rotateValue(int rotation)
{
    m_rotation = rotation;
    m_scale = fitScale();
    m_item->setScale(m_scale);
    m_item->setRotation(m_rotation);
    addPainter(CanvasRules::boardSize(m_pixmap.size(), m_rotation));
    // Needed after addPainter, which gave the board the view's size from before the turn.
    layOutItem();
    placeBoard();
}

void ImageGraphicsView::onRightRotate()
{
    rotateValue(CanvasRules::turned(m_rotation, false));
}

void ImageGraphicsView::onLeftRotate()
{
    m_rotation = CanvasRules::turned(m_rotation, true);
    m_scale = fitScale();
    showItem();
}

// Both directions go through rotateValue, so either one replaces the board.
void ImageGraphicsView::rotateImage(bool reverse)
{
    if (reverse)
        rotateValue(CanvasRules::turned(m_rotation, true));
    else
        onRightRotate();
}

void ImageGraphicsView::setImageScale(double scale)
{
    // Stored as given, without the clamp of fitScale, so the caller has to keep it in range.
    m_scale = scale;
    showItem();
}

void ImageGraphicsView::adaptImageSize()
{
    m_scale = fitScale();
    showItem();
}

void ImageGraphicsView::restoreImageSize()
{
    m_scale = 1.0;
    showItem();
}

void ImageGraphicsView::resetPainterTool()
{
    CanvasBoard::resetTool(m_painter);
}

// Call this before resetPainterTool, as followSpace does; the other way round the empty tool would
// be the one kept.
void ImageGraphicsView::savePainterTool()
{
    CanvasBoard::saveTool(m_painter, m_savedTool);
}

void ImageGraphicsView::restorePainterTool()
{
    CanvasBoard::restoreTool(m_painter, m_savedTool);
}

void ImageGraphicsView::adjustImageToViewerSize()
{
    placeBoard();
}

int ImageGraphicsView::getImageRotate()
{
    return m_rotation;
}

double ImageGraphicsView::getImageScale()
{
    return m_scale;
}

QPointF ImageGraphicsView::getImageContainerCenterPoint()
{
    // In the view's coordinates, whereas getImageContainerPoint is in the parent's. Through QRectF
    // the centre of 200 by 150 at (0, 0) is (100, 75), where QRect would give (99, 74).
    return QRectF(onScreenRect()).center();
}

QPointF ImageGraphicsView::getImageContainerPoint()
{
    return QPointF(pos());
}

QSizeF ImageGraphicsView::getImageContainerSize()
{
    return QSizeF(onScreenRect().size());
}

QSize ImageGraphicsView::getSceneRectSize()
{
    const QRectF item = itemRect();
    // Cut down to whole pixels, so it is one less each way than the view's size: 199.5 gives 199
    // here and 200 in layOutItem.
    return QSize(int(item.width()), int(item.height()));
}

bool ImageGraphicsView::getZoominEnableState()
{
    return CanvasRules::canZoomIn(m_scale);
}

bool ImageGraphicsView::getZoomoutEnableState()
{
    return CanvasRules::canZoomOut(m_scale);
}

void ImageGraphicsView::onAdjustCursor()
{
    setCursor(CanvasBoard::cursor(m_painter, m_zoomEnabled));
}

void ImageGraphicsView::wheelEvent(QWheelEvent *event)
{
    // The scene never scrolls or zooms on the wheel: the turn goes on to the
    // viewer, which zooms when the host has it filter the turns.
    QWidget::wheelEvent(event);
}

void ImageGraphicsView::resizeEvent(QResizeEvent *event)
{
    // The resize in layOutItem can lead back here, but it asks for the same size while the item is
    // unchanged, so the second call ends it. A size set from outside gives way to the item's for
    // the same reason.
    layOutItem();
    placeBoard();
    QGraphicsView::resizeEvent(event);
}

void ImageGraphicsView::showEvent(QShowEvent *event)
{
    Q_UNUSED(event)
}

bool ImageGraphicsView::eventFilter(QObject *watched, QEvent *event)
{
    return QGraphicsView::eventFilter(watched, event);
}
