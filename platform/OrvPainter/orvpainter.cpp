/*
 * Shows and edits a board of strokes, shapes, texts and pictures kept as items of a graphics scene
 * in logical units. A press picks a gesture from the current tool, moves feed it, and the release
 * ends it and reports a change through dataModified. refit maps the logical area to the widget and
 * must run after a change of size, rotation or option. Objects enter the scene through addObject,
 * which marks their kind and stacks them. finishText closes a running text edit before work that
 * would clash with it, such as a tool change or rendering.
 */
#include "orvpainter.h"

#include "boarditems_p.h"
#include "boardtooleraser.h"
#include "boardtoolpen.h"
#include "boardtooltext.h"
#include "cutpictureoverlay_p.h"

#include <QBitmap>
#include <QColorSpace>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageWriter>
#include <QLineF>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcPainter, "orv.painter")

namespace OrvPainterBase {

namespace {

// True for odd multiples of 90 degrees in either direction: 270 leaves 90 after the division by
// 180, while 180 leaves 0 and is a half turn. The tolerance absorbs floating-point error.
bool isQuarterTurn(double degrees)
{
    const double rest = std::fmod(std::abs(degrees), 180.0);
    return std::abs(rest - 90.0) < 1e-9;
}

bool formatKeepsAlpha(const QByteArray &format)
{
    return format != "jpg" && format != "jpeg" && format != "bmp";
}

} // namespace

// Both sides of the board are held at 1 or more, since refit and resizeBoard divide by them. The
// scene is a child of the view and goes with it. Scroll bars and anchors are switched off because
// refit alone places the picture.
OrvPainter::OrvPainter(QWidget *parent, double width, double height, int pageCount,
                       BoardResizeMode resizeMode, bool readOnly, unsigned char reserved)
    : QGraphicsView(parent)
    , m_boardSize(std::max(1.0, width), std::max(1.0, height))
    , m_resizeMode(resizeMode)
    , m_pageCount(pageCount)
    , m_readOnly(readOnly)
{
    Q_UNUSED(reserved)
    qRegisterMetaType<EraserType>();
    auto *scene = new QGraphicsScene(this);
    scene->setSceneRect(QRectF(QPointF(), m_boardSize));
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setDragMode(QGraphicsView::NoDrag);
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    refit();
    updateCursor();
}

OrvPainter::~OrvPainter()
{
    // The overlay is a top-level window without a parent, so Qt does not delete it along with the
    // board.
    if (m_cutOverlay)
        delete m_cutOverlay.data();
}

// Changes the logical area and, with moveObjects, carries the objects along. Going from 800x600 to
// 1600x600 gives the factors 2 and 1, so a picture at x 100 moves to 200. Strokes and shapes are
// stretched themselves; texts and pictures only change position and keep their size.
void OrvPainter::resizeBoard(int width, int height, bool moveObjects)
{
    const QSizeF size(std::max(1, width), std::max(1, height));
    if (size == m_boardSize)
        return;
    // The factors need the old size, so they are taken before m_boardSize is overwritten.
    const qreal sx = size.width() / m_boardSize.width();
    const qreal sy = size.height() / m_boardSize.height();
    m_boardSize = size;
    scene()->setSceneRect(QRectF(QPointF(), m_boardSize));
    if (moveObjects) {
        for (QGraphicsItem *item : objects()) {
            if (auto *stroke = dynamic_cast<BoardStrokeItem *>(item))
                stroke->stretch(sx, sy);
            else if (auto *shape = dynamic_cast<BoardShapeItem *>(item))
                shape->stretch(sx, sy);
            else
                item->setPos(item->pos().x() * sx, item->pos().y() * sy);
        }
    }
    refit();
}

void OrvPainter::setBoardOption(BoardOption option, bool on)
{
    if (on)
        m_options |= option;
    else
        m_options &= ~option;
    setRenderHint(QPainter::Antialiasing, testBoardOption(Antialiasing));
    setRenderHint(QPainter::SmoothPixmapTransform, testBoardOption(Antialiasing));
    // KeepAspectRatio affects the scale, so the transform is worked out again.
    refit();
}

// Keeps its own copy of the tool, so the caller may pass one from the stack, as endCutPicture
// does. A null tool leaves the board without input. The running text edit is closed first, while
// the old tool is still set.
void OrvPainter::setBoardTool(const BoardToolBase *tool, bool announce, bool keepSelection)
{
    finishText();
    m_tool = tool ? tool->make_copy() : nullptr;
    if (!keepSelection)
        scene()->clearSelection();
    // An already empty board is not cleared again, which spares the host a dataModified without a
    // change.
    if (const BoardToolEraser *eraser = m_tool ? m_tool->toEraser() : nullptr) {
        if (eraser->getEraserType() == ClearAllEraser && objectCount() > 0)
            clearBoard();
    }
    updateCursor();
    if (announce)
        Q_EMIT boardToolNewChanged(false);
}

// The board's own objects from bottom to top; other scene items, such as those isObject rejects,
// are left out.
QList<QGraphicsItem *> OrvPainter::objects() const
{
    QList<QGraphicsItem *> result;
    const QList<QGraphicsItem *> items = scene()->items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        if (isObject(item))
            result.append(item);
    }
    return result;
}

BoardObjects OrvPainter::boardObjects() const
{
    BoardObjects result;
    for (QGraphicsItem *item : objects()) {
        BoardObject object;
        object.kind = objectKind(item);
        object.bounds = item->sceneBoundingRect();
        object.selected = item->isSelected();
        if (auto *path = dynamic_cast<QGraphicsPathItem *>(item))
            object.color = path->pen().color();
        if (auto *text = dynamic_cast<BoardTextItem *>(item)) {
            object.color = text->defaultTextColor();
            object.text = text->toPlainText();
        }
        // A selectable pixmap item pads its bounding rectangle by half a pixel for the selection
        // outline, so the bounds are taken from the pixmap instead.
        if (auto *picture = dynamic_cast<QGraphicsPixmapItem *>(item)) {
            object.text = item->data(PictureNameData).toString();
            object.bounds = picture->mapRectToScene(
                    QRectF(picture->offset(), QSizeF(picture->pixmap().size())));
        }
        result.append(object);
    }
    return result;
}

int OrvPainter::objectCount() const
{
    return objects().size();
}

// Hands the item to the scene, which owns it from here on. The rising z value puts each new object
// above the earlier ones. It does not report a change; callers do that once their whole action is
// complete.
void OrvPainter::addObject(QGraphicsItem *item, BoardObject::Kind kind)
{
    item->setData(ObjectKindData, int(kind));
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    item->setZValue(m_nextZ++);
    scene()->addItem(item);
}

void OrvPainter::changed()
{
    Q_EMIT dataModified(objectCount());
}

void OrvPainter::clearBoard()
{
    // The pointers and the gesture are dropped before the items go. Otherwise a move still to come
    // would extend a deleted stroke, and a text losing its focus while being deleted could match
    // m_typing and start finishText.
    m_typing = nullptr;
    m_drawing = nullptr;
    m_gesture = Gesture::None;
    const QList<QGraphicsItem *> all = objects();
    for (QGraphicsItem *item : all)
        delete item;
    changed();
}

void OrvPainter::removeSelected()
{
    // The list is a copy, so deleting items while walking it does not disturb the loop.
    const QList<QGraphicsItem *> selected = scene()->selectedItems();
    if (selected.isEmpty())
        return;
    for (QGraphicsItem *item : selected) {
        if (item == m_typing)
            m_typing = nullptr;
        delete item;
    }
    changed();
}

// Places a picture in the middle of the visible part of the board, shrunk if it is larger than the
// board. A null picture is ignored.
void OrvPainter::insertPicture(const QPixmap &picture, int kind, const QString &name, bool select)
{
    if (picture.isNull())
        return;
    finishText();
    auto *item = new QGraphicsPixmapItem(picture);
    item->setTransformationMode(Qt::SmoothTransformation);
    item->setData(PictureKindData, kind);
    item->setData(PictureNameData, name);
    // At its own pixel size on screen, within the board.
    const QTransform fit = transform();
    // The length of the transformed x unit gives the zoom whatever the rotation. At zoom 2 a
    // picture 400 pixels wide with ratio 1 becomes 200 units, which show as 400 pixels again. The
    // lower bound keeps the division away from zero.
    const qreal onScreen = std::max<qreal>(1e-6, std::hypot(fit.m11(), fit.m12()));
    QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio() / onScreen;
    // A 2000x1000 picture on a 1000x1000 board becomes 1000x500.
    if (size.width() > m_boardSize.width() || size.height() > m_boardSize.height())
        size.scale(m_boardSize, Qt::KeepAspectRatio);
    item->setTransform(QTransform::fromScale(size.width() / picture.width(),
                                             size.height() / picture.height()));
    QRectF visible = QRectF(QPointF(), m_boardSize);
    if (!m_visibleRect.isEmpty()) {
        // m_visibleRect is in the parent's coordinates, like geometry(); subtracting pos() brings
        // the overlap into the widget's own. If nothing of it falls on the board, the centre of
        // the whole board is used.
        const QRect seen = (m_visibleRect.toAlignedRect() & geometry()).translated(-pos());
        if (!seen.isEmpty()) {
            const QRectF mapped = mapToScene(seen).boundingRect() & visible;
            if (!mapped.isEmpty())
                visible = mapped;
        }
    }
    QPointF topLeft = visible.center() - QPointF(size.width(), size.height()) / 2;
    // The inner max keeps the upper limit from dropping below 0 through rounding, as std::clamp
    // requires an ordered range.
    topLeft.setX(std::clamp(topLeft.x(), 0.0, std::max(0.0, m_boardSize.width() - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), 0.0, std::max(0.0, m_boardSize.height() - size.height())));
    item->setPos(topLeft);
    addObject(item, BoardObject::Picture);
    if (select) {
        scene()->clearSelection();
        item->setSelected(true);
    }
    changed();
}

// Draws the board into an image of the background's size, or of the logical size without one. The
// text edit is finished first, which can send dataModified. The colour from setBoardStyleSheet is
// not included, because the scene renders here and not the view.
QImage OrvPainter::renderBoardImage(const QPixmap &background)
{
    finishText();
    const QSize size = background.isNull() ? m_boardSize.toSize() : background.size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QList<QGraphicsItem *> selected = scene()->selectedItems();
    // Selected items paint an outline that must not end up in the image, so the selection is
    // lifted here and put back after rendering.
    for (QGraphicsItem *item : selected)
        item->setSelected(false);
    if (m_band)
        m_band->hide();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!background.isNull())
            painter.drawPixmap(image.rect(), background);
        // The board is stretched to the image without regard to proportions: 800x600 over a
        // 1600x900 background is scaled by 2 and 1.5.
        scene()->render(&painter, QRectF(image.rect()), QRectF(QPointF(), m_boardSize),
                        Qt::IgnoreAspectRatio);
    }
    if (m_band)
        m_band->show();
    for (QGraphicsItem *item : selected)
        item->setSelected(true);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

bool OrvPainter::saveBoardImage(const QString &path, QPixmap background)
{
    if (path.isEmpty()) {
        qCWarning(lcPainter) << "no path to save the board image to";
        return false;
    }
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // With an unknown or absent suffix PNG data is written, still under the path as given.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QImage image = renderBoardImage(background);
    // Formats without transparency get the board over white, so unpainted areas do not depend on
    // how the writer drops the alpha channel.
    if (!formatKeepsAlpha(format)) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        opaque.setColorSpace(QColorSpace::SRgb);
        image = opaque;
    }
    QImageWriter writer(path, format);
    if (!writer.write(image)) {
        qCWarning(lcPainter) << "cannot save the board image to" << path << writer.errorString();
        return false;
    }
    return true;
}

void OrvPainter::setCutPictureMode(bool on)
{
    // Asking for the current state does nothing, so repeated calls neither open a second capture
    // nor repeat the signal.
    if (on == m_cutMode)
        return;
    m_cutMode = on;
    updateCursor();
    if (on) {
        // The host sets the capture's option right after switching it on.
        QTimer::singleShot(0, this, &OrvPainter::startCutPicture);
        return;
    }
    // Cancelling the overlay leads to cutPictureCanceled through the connection made in
    // startCutPicture. Returning here keeps it from being sent twice; the line at the end covers a
    // capture that has not opened yet.
    if (m_cutOverlay) {
        m_cutOverlay->cancel();
        return;
    }
    Q_EMIT cutPictureCanceled();
}

void OrvPainter::startCutPicture()
{
    // This runs from the event loop, by which time the mode may be off again. Switching on, off
    // and on quickly queues two calls, and the second must not open another overlay over the
    // first.
    if (!m_cutMode || m_cutOverlay)
        return;
    QPoint origin;
    const QPixmap desktop = CutPictureOverlay::grabDesktop(&origin);
    if (desktop.isNull()) {
        qCWarning(lcPainter) << "no picture of the screen to capture from";
        m_cutMode = false;
        updateCursor();
        Q_EMIT cutPictureCanceled();
        return;
    }
    // Without a rectangle to choose, the whole picture takes the same path as a finished
    // selection.
    if (m_cutWholeDesktop) {
        endCutPicture(desktop);
        return;
    }
    auto *overlay = new CutPictureOverlay(desktop, origin);
    m_cutOverlay = overlay;
    connect(overlay, &CutPictureOverlay::taken, this, &OrvPainter::endCutPicture);
    connect(overlay, &CutPictureOverlay::canceled, this, [this] {
        m_cutMode = false;
        updateCursor();
        Q_EMIT cutPictureCanceled();
    });
    overlay->show();
    overlay->activateWindow();
}

// Puts the captured picture on the board, selected, and switches to the select tool so that it can
// be dragged at once. The mode ends first, since takesInput refuses input while it is on.
// setBoardTool is told to keep the selection, which would otherwise be lost, and not to announce,
// as the signal follows here with true.
void OrvPainter::endCutPicture(const QPixmap &picture)
{
    m_cutMode = false;
    insertPicture(picture, 0, QString(), true);
    const BoardToolBase select(Board::SelectMode);
    setBoardTool(&select, false, true);
    Q_EMIT boardToolNewChanged(true);
    Q_EMIT cutPictureFinished();
}

// Reads a single thing from the style sheet: the first background rule. From "background: #ffffff;
// color: red" it takes "#ffffff"; "background-color" does not match, as only spaces may stand
// before the colon. A value that QColor cannot read makes the background transparent.
void OrvPainter::setBoardStyleSheet(const QString &styleSheet)
{
    m_styleSheet = styleSheet;
    static const QRegularExpression backgroundRule(QStringLiteral("background\\s*:\\s*([^;}]+)"));
    const QRegularExpressionMatch match = backgroundRule.match(styleSheet);
    const QColor color = match.hasMatch() ? QColor(match.captured(1).trimmed()) : QColor();
    m_background = color.isValid() ? color : QColor(Qt::transparent);
    viewport()->update();
}

void OrvPainter::setBoardAuthority(bool authority)
{
    m_authority = authority;
    // Without authority a press no longer reaches the text, so an open edit is closed now.
    if (!authority)
        finishText();
    updateCursor();
}

void OrvPainter::setupBoardData(const QString &name, int kind, bool bind)
{
    Q_UNUSED(bind)
    m_dataName = name;
    m_dataKind = kind;
}

// The rectangle is expected in the parent's coordinates; insertPicture reads it to find where a
// new picture can be seen.
void OrvPainter::setBoardVisibleRect(const QRectF &rect, bool repaint)
{
    m_visibleRect = rect;
    if (repaint)
        viewport()->update();
}

void OrvPainter::setBoardRotation(double degrees)
{
    m_rotation = degrees;
    refit();
}

QPointF OrvPainter::mapToBoard(const QPoint &widgetPoint) const
{
    return mapToScene(viewport()->mapFrom(this, widgetPoint));
}

QPoint OrvPainter::mapFromBoard(const QPointF &boardPoint) const
{
    return viewport()->mapTo(this, mapFromScene(boardPoint));
}

// Rebuilds the view transform from rotation, resize mode and options. KeepLogicalScale applies the
// rotation alone, at one pixel per unit. An empty viewport is not scaled to, since a zero factor
// would leave a transform that cannot be inverted for mouse points.
void OrvPainter::refit()
{
    const QSizeF area = viewport()->size();
    QTransform fit;
    fit.rotate(m_rotation);
    if (m_resizeMode == StretchToWidget && !area.isEmpty()) {
        qreal sx = 1;
        qreal sy = 1;
        if (isQuarterTurn(m_rotation) || std::fmod(std::abs(m_rotation), 90.0) < 1e-9) {
            // The scale acts along the board's own axes, before the rotation, so a quarter turn
            // swaps the widget's sides. An 800x600 board turned by 90 degrees in a 600x800 widget
            // gets the factors 1 and 1.
            const QSizeF target = isQuarterTurn(m_rotation) ? area.transposed() : area;
            sx = target.width() / m_boardSize.width();
            sy = target.height() / m_boardSize.height();
        } else {
            // At a slanted angle the upright box around the turned board has to fit, with one
            // factor for both axes. A 100x100 board at 45 degrees needs about 141 units, so a
            // widget 283 pixels square gives a factor of about 2.
            const QSizeF turned = QTransform()
                                          .rotate(m_rotation)
                                          .mapRect(QRectF(QPointF(), m_boardSize))
                                          .size();
            sx = sy = std::min(area.width() / turned.width(), area.height() / turned.height());
        }
        if (testBoardOption(KeepAspectRatio))
            sx = sy = std::min(sx, sy);
        fit.scale(sx, sy);
    }
    setTransform(fit);
    // The scene rectangle stays the logical area; centre it in the widget.
    centerOn(QRectF(QPointF(), m_boardSize).center());
    // The eraser's ring is drawn in screen pixels and has to follow the new scale.
    updateCursor();
}

void OrvPainter::updateCursor()
{
    if (!takesInput()) {
        viewport()->unsetCursor();
        return;
    }
    // takesInput has made sure that m_tool is set.
    switch (m_tool->getPaintMode()) {
    case Board::PenMode:
        viewport()->setCursor(Qt::CrossCursor);
        break;
    case Board::EraserMode: {
        const qreal scale = std::hypot(transform().m11(), transform().m12());
        // Radius 10 at scale 2 gives a ring of 20 pixels; the limits keep it visible and of a
        // usable cursor size. The pixmap is then 42 wide and centred on 21, which is also the hot
        // spot QCursor picks by default.
        const int radius = std::clamp(
                int(std::lround(m_tool->toEraser() ? m_tool->toEraser()->radius() * scale : 10)), 3,
                60);
        QPixmap ring(2 * radius + 2, 2 * radius + 2);
        ring.fill(Qt::transparent);
        QPainter painter(&ring);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(255, 255, 255, 140));
        painter.drawEllipse(QPointF(radius + 1, radius + 1), radius, radius);
        painter.end();
        viewport()->setCursor(QCursor(ring));
        break;
    }
    case Board::TextMode:
        viewport()->setCursor(Qt::IBeamCursor);
        break;
    default:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    }
}

// The one test for whether the board reacts to the mouse. Past it m_tool is not null, which the
// press and double-click handlers rely on.
bool OrvPainter::takesInput() const
{
    return !m_readOnly && m_authority && !m_cutMode && m_tool
            && m_tool->getPaintMode() != Board::NoneMode;
}

// An ignored mouse event travels on to the parent widget; an accepted one stops here.
void OrvPainter::passOn(QEvent *event) const
{
    if (testBoardOption(PassUnusedInput))
        event->ignore();
    else
        event->accept();
}

QGraphicsItem *OrvPainter::objectAt(const QPoint &widgetPoint) const
{
    // QGraphicsView lists the items with the topmost first, so the first object found is the one
    // the user sees under the pointer.
    const QList<QGraphicsItem *> hits = items(widgetPoint);
    for (QGraphicsItem *item : hits) {
        if (isObject(item))
            return item;
    }
    return nullptr;
}

// Starts a gesture from the tool's mode. signalActived goes out for every press, even on a
// read-only board. A press during a running gesture does not start another one; only while typing
// does it go on to the text.
void OrvPainter::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT signalActived();
    if (!takesInput() || event->button() != Qt::LeftButton || m_gesture != Gesture::None) {
        if (m_gesture == Gesture::Typing)
            QGraphicsView::mousePressEvent(event);
        else
            passOn(event);
        return;
    }
    event->accept();
    const QPointF point = mapToScene(event->pos());
    m_gestureStart = m_gestureLast = point;
    m_gestureChanged = false;
    switch (m_tool->getPaintMode()) {
    case Board::PenMode:
        beginStroke(point);
        break;
    case Board::EraserMode:
        m_gesture = Gesture::Erasing;
        eraseAlong(point, point);
        break;
    case Board::TextMode: {
        auto *text = dynamic_cast<BoardTextItem *>(objectAt(event->pos()));
        if (text && text == m_typing) {
            m_gesture = Gesture::Typing;
            QGraphicsView::mousePressEvent(event);
        } else if (text) {
            // The gesture is set after editText, because finishText inside it would reset a Typing
            // gesture to None. The press is then passed on so that the text can place its caret.
            editText(text);
            m_gesture = Gesture::Typing;
            QGraphicsView::mousePressEvent(event);
        } else {
            // The gesture stays None after a new text is begun, so the move and release of this
            // click are passed on.
            finishText();
            beginText(point);
        }
        break;
    }
    case Board::SelectMode:
    case Board::LassoSelectMode: {
        finishText();
        QGraphicsItem *hit = objectAt(event->pos());
        if (!hit) {
            beginSelection(point);
            break;
        }
        // Pressing an object that is already selected keeps the whole selection, so a group can be
        // dragged by one of its members. Ctrl adds the object to the others.
        if (!hit->isSelected()) {
            if (!(event->modifiers() & Qt::ControlModifier))
                scene()->clearSelection();
            hit->setSelected(true);
        }
        m_gesture = Gesture::Moving;
        break;
    }
    default:
        break;
    }
}

void OrvPainter::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = mapToScene(event->pos());
    switch (m_gesture) {
    case Gesture::None:
        passOn(event);
        return;
    case Gesture::Drawing:
        extendStroke(point);
        break;
    case Gesture::Erasing:
        eraseAlong(m_gestureLast, point);
        break;
    case Gesture::Moving: {
        // The step runs from the last point, not from the start, as the items have already moved
        // by the earlier steps. Both points are in board units, so zoom and rotation need no extra
        // care.
        const QPointF delta = point - m_gestureLast;
        const QList<QGraphicsItem *> selected = scene()->selectedItems();
        for (QGraphicsItem *item : selected)
            item->moveBy(delta.x(), delta.y());
        m_gestureChanged = m_gestureChanged || !selected.isEmpty();
        break;
    }
    case Gesture::Selecting:
        extendSelection(point);
        break;
    case Gesture::Typing:
        QGraphicsView::mouseMoveEvent(event);
        break;
    }
    m_gestureLast = point;
    event->accept();
}

// Ends the gesture and reports at most one change for all of it. A press on an object without a
// move leaves m_gestureChanged false and stays silent.
void OrvPainter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_gesture == Gesture::None) {
        passOn(event);
        return;
    }
    event->accept();
    // The gesture is cleared before the work, so a host that reacts to dataModified by calling
    // back finds none running.
    const Gesture gesture = std::exchange(m_gesture, Gesture::None);
    switch (gesture) {
    case Gesture::Drawing:
        if (endStroke())
            changed();
        break;
    case Gesture::Erasing:
    case Gesture::Moving:
        if (m_gestureChanged)
            changed();
        break;
    case Gesture::Selecting:
        endSelection();
        break;
    case Gesture::Typing:
        QGraphicsView::mouseReleaseEvent(event);
        break;
    case Gesture::None:
        break;
    }
}

void OrvPainter::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!takesInput() || event->button() != Qt::LeftButton) {
        passOn(event);
        return;
    }
    const Board::PaintMode mode = m_tool->getPaintMode();
    auto *text = dynamic_cast<BoardTextItem *>(objectAt(event->pos()));
    if (text && (mode == Board::SelectMode || mode == Board::LassoSelectMode)) {
        // Editing a text takes the text tool of that text.
        const BoardToolText tool(text->font().pixelSize(), text->defaultTextColor());
        setBoardTool(&tool);
        editText(text);
        Q_EMIT boardToolNewChanged(true);
        event->accept();
        return;
    }
    if (mode == Board::TextMode) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    // Otherwise a double-click is a second press.
    mousePressEvent(event);
}

void OrvPainter::wheelEvent(QWheelEvent *event)
{
    // The board never scrolls; the host decides what a wheel turn means.
    event->ignore();
}

void OrvPainter::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    refit();
}

void OrvPainter::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (m_background.alpha() == 0)
        return;
    painter->save();
    // The painter arrives with the board's transform. Resetting it fills the whole viewport,
    // including parts outside the logical area.
    painter->resetTransform();
    painter->fillRect(viewport()->rect(), m_background);
    painter->restore();
    Q_UNUSED(rect)
}

// Creates the object at the press and adds it straight away, so that it shows while it grows; the
// change is reported on release. A tool in pen mode that is not a BoardToolPen draws a solid red
// free line of width 2.
void OrvPainter::beginStroke(const QPointF &point)
{
    const BoardToolPen *pen = m_tool->toPen();
    const ShapeType shape = pen ? pen->getShapeType() : FreeLineShape;
    QColor color = pen ? pen->getColor() : QColor(Qt::red);
    const qreal width = std::max(1, pen ? pen->getSize() : 2);
    const LineStyle style = pen ? pen->getLineStyle() : SolidLine;
    if (shape == FreeLineShape || shape == MarkerShape) {
        // An opaque marker colour is brought down to alpha 128; one already below that stays as it
        // is.
        if (shape == MarkerShape)
            color.setAlpha(std::min(color.alpha(), 128));
        auto *stroke = new BoardStrokeItem(linePen(color, width, style));
        stroke->extend(point);
        addObject(stroke, BoardObject::Stroke);
        m_drawing = stroke;
    } else {
        auto *item = new BoardShapeItem(shape, linePen(color, width, style), point);
        addObject(item, BoardObject::Shape);
        m_drawing = item;
    }
    m_gesture = Gesture::Drawing;
}

void OrvPainter::extendStroke(const QPointF &point)
{
    if (auto *stroke = dynamic_cast<BoardStrokeItem *>(m_drawing))
        stroke->extend(point);
    else if (auto *shape = dynamic_cast<BoardShapeItem *>(m_drawing))
        shape->setEnd(point);
}

// Returns whether an object was left on the board. A shape that reports itself empty, as after a
// mere click, is removed again, while a free line stays even with its single first point.
bool OrvPainter::endStroke()
{
    QGraphicsPathItem *item = std::exchange(m_drawing, nullptr);
    if (auto *shape = dynamic_cast<BoardShapeItem *>(item); shape && shape->isEmpty()) {
        delete shape;
        return false;
    }
    return item != nullptr;
}

void OrvPainter::eraseAlong(const QPointF &from, const QPointF &to)
{
    const BoardToolEraser *eraser = m_tool->toEraser();
    const double radius = eraser ? eraser->radius() : 10;
    const qreal distance = QLineF(from, to).length();
    // Stamps the eraser at most half a radius apart, so a fast move leaves no gaps. With radius 10
    // and a distance of 32 there are 7 steps and 8 stamps. The minimum of 1 avoids dividing by
    // zero when both points are the same.
    const int steps = std::max(1, int(std::ceil(distance / (radius / 2))));
    for (int i = 0; i <= steps; ++i) {
        if (eraseAt(from + (to - from) * (qreal(i) / steps), radius))
            m_gestureChanged = true;
    }
}

// Erases under one stamp of the eraser and returns whether anything went. Free lines are cut into
// pieces, other objects are removed whole. The hit list is made beforehand, so pieces added in the
// loop are not visited by the same stamp.
bool OrvPainter::eraseAt(const QPointF &point, double radius)
{
    QPainterPath area;
    area.addEllipse(point, radius, radius);
    bool erased = false;
    const QList<QGraphicsItem *> hits = scene()->items(area, Qt::IntersectsItemShape);
    for (QGraphicsItem *item : hits) {
        if (!isObject(item))
            continue;
        auto *stroke = dynamic_cast<BoardStrokeItem *>(item);
        if (!stroke) {
            if (item == m_typing)
                m_typing = nullptr;
            delete item;
            erased = true;
            continue;
        }
        // Cut the line where the eraser lies over it; the pieces left stay
        // lines of their own.
        const qreal reach = radius + stroke->pen().widthF() / 2;
        QVector<QVector<QPointF>> pieces(1);
        bool cut = false;
        for (const QPointF &p : stroke->points()) {
            if (QLineF(p, point).length() <= reach) {
                cut = true;
                // A new piece is opened only after a filled one, so several erased points in a row
                // make one gap. Points a b c d e with c erased give a b and d e.
                if (!pieces.last().isEmpty())
                    pieces.append(QVector<QPointF>());
            } else {
                pieces.last().append(p);
            }
        }
        if (!cut)
            continue;
        erased = true;
        // A single leftover point is no line and is dropped; if no piece remains, the stroke
        // disappears.
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [](const QVector<QPointF> &piece) { return piece.size() < 2; }),
                     pieces.end());
        for (const QVector<QPointF> &piece : pieces) {
            auto *rest = new BoardStrokeItem(stroke->pen());
            rest->setPoints(piece);
            addObject(rest, BoardObject::Stroke);
            // addObject has put the piece on top of everything; this returns it to the level of
            // the line it came from.
            rest->setZValue(stroke->zValue());
        }
        delete stroke;
    }
    return erased;
}

// Clears the selection and opens the dashed band. The band goes directly into the scene without a
// kind, far above the objects, and its cosmetic pen stays equally thin at any zoom.
void OrvPainter::beginSelection(const QPointF &point)
{
    scene()->clearSelection();
    m_band = new QGraphicsPathItem;
    QPen pen(QColor(0x00, 0x92, 0x65), 0, Qt::DashLine);
    pen.setCosmetic(true);
    m_band->setPen(pen);
    m_band->setBrush(QColor(0x00, 0x92, 0x65, 30));
    m_band->setZValue(1e9);
    scene()->addItem(m_band);
    QPainterPath path(point);
    m_band->setPath(path);
    m_gesture = Gesture::Selecting;
}

void OrvPainter::extendSelection(const QPointF &point)
{
    if (!m_band)
        return;
    QPainterPath path;
    // The lasso adds to the path it has, while the frame is rebuilt from the press point;
    // normalizing it allows drags up or to the left.
    if (m_tool->getPaintMode() == Board::LassoSelectMode) {
        path = m_band->path();
        path.lineTo(point);
    } else {
        path.addRect(QRectF(m_gestureStart, point).normalized());
    }
    m_band->setPath(path);
}

void OrvPainter::endSelection()
{
    if (!m_band)
        return;
    QPainterPath area = m_band->path();
    area.closeSubpath();
    // The band is removed before the scene is searched, so it cannot turn up among the hits.
    delete std::exchange(m_band, nullptr);
    // A plain click only clears the selection. A drag that is narrow in one direction still
    // counts, as both sides must be under 1 unit. Touching an object is enough to select it.
    if (area.boundingRect().width() < 1 && area.boundingRect().height() < 1)
        return;
    const QList<QGraphicsItem *> hits = scene()->items(area, Qt::IntersectsItemShape);
    for (QGraphicsItem *item : hits) {
        if (isObject(item))
            item->setSelected(true);
    }
}

void OrvPainter::beginText(const QPointF &point)
{
    const BoardToolText *tool = m_tool->toText();
    auto *text = new BoardTextItem(tool ? tool->getSize() : 16,
                                   tool ? tool->getColor() : QColor(Qt::red));
    text->setPos(point);
    addObject(text, BoardObject::Text);
    editText(text);
}

// Makes item the one text being edited. The previous edit is finished first, because finishText
// works on m_typing, and the view takes the keyboard focus before the item starts editing.
void OrvPainter::editText(BoardTextItem *item)
{
    if (m_typing == item)
        return;
    finishText();
    m_typing = item;
    // The check guards against a signal from a text that is no longer the current one; finishText
    // drops the connection, so each edit has just one.
    connect(item, &BoardTextItem::editingLost, this, [this, item] {
        if (m_typing == item)
            finishText();
    });
    setFocus(Qt::MouseFocusReason);
    item->setEditing(true);
}

// Closes the running edit; without one it only resets the gesture. m_typing is cleared and the
// item disconnected before editing is switched off, because the loss of focus could otherwise call
// this method again for the same item.
void OrvPainter::finishText()
{
    BoardTextItem *item = m_typing.data();
    m_typing = nullptr;
    if (m_gesture == Gesture::Typing)
        m_gesture = Gesture::None;
    if (!item)
        return;
    item->disconnect(this);
    item->setEditing(false);
    // A text left empty is deleted without a report, so a stray click with the text tool leaves no
    // trace.
    if (item->toPlainText().isEmpty()) {
        delete item;
        return;
    }
    changed();
}

} // namespace OrvPainterBase
