/*
 * Shows a picture with its annotation board in a scroll area and lets the user zoom, turn and pan
 * it. Picture and board sit in one container widget, to which many setters simply pass their
 * value; the unturned original, the rotation and the scale are kept here. A zoom step stores the
 * old and the new scale, resizes the container around the pointer, then reports the scale by
 * signal and badge. Turning works in two ways: a turned picture with a new board, or a turned view
 * of the existing board. Input events go through the CanvasViewer helpers first and reach the base
 * class when not taken.
 */
#include "canvas/imageviewer.h"

#include "canvas/canvaslogging_p.h"
#include "canvas/canvasrules_p.h"
#include "canvas/canvasviewer_p.h"
#include "canvas/imagecontainer.h"
#include "canvas/imagepreviewmenu.h"

#include "orvpainter.h"
#include "showscalewidget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTransform>
#include <QWheelEvent>

#include <algorithm>

using OrvPainterBase::OrvPainter;

ImageViewer::ImageViewer(QWidget *parent)
    : QScrollArea(parent)
    , m_container(new ImageContainer(this))
{
    CanvasViewer::setUp(this, m_container);
    // Must come before the first scale change, since showScaleWidget and onTimeout use the badge
    // and timer made here.
    initScaleWidget();

    connect(m_container, &ImageContainer::signalActived, this, &ImageViewer::signalActived);
    connect(m_container, &ImageContainer::addWhiteBoardToManager, this,
            &ImageViewer::addWhiteBoardToManager);
    connect(m_container, &ImageContainer::signalDataModified, this,
            &ImageViewer::signalDataModified);
    connect(m_container, &ImageContainer::signalShotFinished, this,
            &ImageViewer::signalShotFinished);
    connect(m_container, &ImageContainer::signalShotCanceled, this,
            &ImageViewer::signalShotCanceled);
    connect(m_container, &ImageContainer::signalHomeworkGradeChange, this,
            &ImageViewer::signalHomeworkGradeChange);
    connect(m_container, &ImageContainer::signalRequestHomeworkFile, this,
            &ImageViewer::signalRequestHomeworkFile);
    connect(m_container, &ImageContainer::signalClickOnItemShowTips, this,
            &ImageViewer::signalClickOnItemShowTips);
    // The container only asks for a zoom; it is carried out here, where the scale and its limits
    // are checked.
    connect(m_container, &ImageContainer::signalZoomin, this, &ImageViewer::zoominImage);
    connect(m_container, &ImageContainer::signalZoomout, this, &ImageViewer::zoomoutImage);
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::initScaleWidget()
{
    m_scaleWidget = CanvasViewer::createBadge(this);
    // The badge text follows every scaleChanged, even one from setImageContainerGeometry, which
    // does not bring the badge up.
    connect(this, &ImageViewer::scaleChanged, m_scaleWidget, &ShowScaleWidget::showScale);
    m_scaleTimer = CanvasViewer::createBadgeTimer(this);
    connect(m_scaleTimer, &QTimer::timeout, this, &ImageViewer::onTimeout);
}

void ImageViewer::setIsOrvX(bool isOrvX)
{
    if (m_container)
        m_container->setIsOrvX(isOrvX);
}

void ImageViewer::setIsOnline(bool isOnline)
{
    if (m_container)
        m_container->setIsOnline(isOnline);
}

void ImageViewer::setMoleName(QString name)
{
    if (m_container)
        m_container->setMoleName(name);
}

void ImageViewer::setMoleNameAndSetupData(QString moleId)
{
    if (m_container)
        m_container->setMoleNameAndSetupData(moleId);
}

void ImageViewer::setAuthority(bool authority)
{
    // Kept here as well as passed on, because the key handlers need it together with m_editState.
    m_authority = authority;
    if (m_container)
        m_container->setAuthority(authority);
}

void ImageViewer::setEnableZoom(bool enable)
{
    // Governs wheel and drag in the event handlers. zoominImage, zoomoutImage and setImageScale do
    // not test it, so calls from code still change the scale.
    m_zoomEnabled = enable;
    if (m_container)
        m_container->setEnableZoom(enable);
}

void ImageViewer::setEnableEdit(bool enable)
{
    m_editEnabled = enable;
}

void ImageViewer::setEditState(bool editState)
{
    // Not the same as m_editEnabled, which only picks the menu type. This state decides whether
    // zooming measures the container's picture (true) or the turned original (false), and whether
    // the space key is followed.
    m_editState = editState;
}

void ImageViewer::setUsageScenario(int scenario)
{
    // Any value other than 0 selects the local-picture menu, ahead of m_editEnabled.
    m_usageScenario = scenario != 0;
}

void ImageViewer::setEnableRightClick(bool enable)
{
    m_rightClickEnabled = enable;
}

void ImageViewer::setEnableRightSave(bool enable)
{
    m_rightSaveEnabled = enable;
}

void ImageViewer::setUsedByScreenShot(bool used)
{
    m_usedByScreenShot = used;
}

void ImageViewer::setIsInClassroom(bool inClassroom)
{
    if (m_container)
        m_container->setIsInClassroom(inClassroom);
}

void ImageViewer::setEnablePaintPixmap(bool enable)
{
    if (m_container)
        m_container->setEnablePaintPixmap(enable);
}

void ImageViewer::setEnableDeleteHomeworkGrade(bool enable)
{
    if (m_container)
        m_container->setEnableDeleteHomeworkGrade(enable);
}

void ImageViewer::setHomeworkIsTeacher(bool isTeacher)
{
    if (m_container)
        m_container->setHomeworkIsTeacher(isTeacher);
}

void ImageViewer::setPainterBackgroundColor(QString color)
{
    if (m_container)
        m_container->setPainterBackgroundColor(color);
}

void ImageViewer::setBoardUseType(BoardUseType type)
{
    if (m_container)
        m_container->setBoardUseType(type);
}

void ImageViewer::setMultiPainter(bool multiPainter)
{
    if (m_container)
        m_container->setMultiPainter(multiPainter);
}

void ImageViewer::setPlaceholderPixmap(QPixmap pixmap)
{
    // Only the container gets the placeholder. m_originalPixmap stays, so the ByPainter methods
    // and saveImage go on using the original.
    if (m_container)
        m_container->setPixmap(pixmap);
}

void ImageViewer::setOriginalPixmap(QPixmap pixmap)
{
    // Stored only: the container shows it after the next setupImageAndPainter or rotateImage.
    m_originalPixmap = pixmap;
}

void ImageViewer::setRotateValue(int rotation)
{
    m_rotation = rotation;
}

OrvPainter *ImageViewer::getPainter()
{
    return m_container ? m_container->getPainter() : nullptr;
}

void ImageViewer::loadPixmap(QPixmap pixmap)
{
    // The angle 0 also clears a rotation left from an earlier picture.
    loadPixmap(pixmap, 0);
}

void ImageViewer::loadPixmap(QPixmap pixmap, int rotate)
{
    if (!m_container)
        return;
    m_originalPixmap = pixmap;
    m_rotation = rotate;
    // The picture has to be in the container before adjustImageToViewerSize, which reads its size
    // from there. For a screenshot the board takes the viewer's size instead of one worked out
    // from the picture.
    m_container->setPixmap(m_originalPixmap);
    m_container->addPainter(m_usedByScreenShot
                                    ? size()
                                    : CanvasRules::boardSize(m_originalPixmap.size(), m_rotation));
    adjustImageToViewerSize();
}

QPixmap ImageViewer::getOriginalPixmap()
{
    return m_originalPixmap;
}

int ImageViewer::getImageRotate()
{
    return m_rotation;
}

double ImageViewer::getImageScale()
{
    return m_scale;
}

QString ImageViewer::getMoleName() const
{
    return m_container ? m_container->getMoleName() : QString();
}

bool ImageViewer::getZoominEnableState()
{
    return CanvasRules::canZoomIn(m_scale);
}

bool ImageViewer::getZoomoutEnableState()
{
    return CanvasRules::canZoomOut(m_scale);
}

void ImageViewer::zoominImage(QPoint pos)
{
    if (!CanvasRules::canZoomIn(m_scale))
        return;
    // Saved before m_scale changes: resizeContainerAround needs both values to find the picture's
    // point under the pointer. At the limit the method has already returned, so no signal is sent
    // and no badge appears.
    m_previousScale = m_scale;
    m_scale = CanvasRules::zoomedIn(m_scale);
    if (m_editState)
        scaleImage(pos);
    else
        scaleImageByPainter(pos);
}

void ImageViewer::zoomoutImage(QPoint pos)
{
    if (!CanvasRules::canZoomOut(m_scale))
        return;
    m_previousScale = m_scale;
    m_scale = CanvasRules::zoomedOut(m_scale);
    if (m_editState)
        scaleImage(pos);
    else
        scaleImageByPainter(pos);
}

void ImageViewer::scaleImage(QPoint pos)
{
    if (!m_container)
        return;
    // The container's picture may already be turned, as showTurned leaves it, so m_rotation is not
    // applied again. A picture of 800 x 600 at scale 1.5 makes the container 1200 x 900.
    const QSize picture = m_container->getPixmap().size();
    resizeContainerAround(
            QSize(qRound(picture.width() * m_scale), qRound(picture.height() * m_scale)), pos);
}

void ImageViewer::scaleImageByPainter(QPoint pos)
{
    if (!m_container)
        return;
    turnBoardView();
    // Works from the unturned original, so the rotation has to be applied to the size; mapRect
    // returns the box around the turned picture. An 800 x 600 original at scale 0.5 and 90 degrees
    // gives 400 x 300, then a container of 300 x 400.
    const QSizeF size = QTransform()
                                .rotate(m_rotation)
                                .mapRect(QRectF(0, 0, m_originalPixmap.width() * m_scale,
                                                m_originalPixmap.height() * m_scale))
                                .size();
    resizeContainerAround(QSize(int(size.width()), int(size.height())), pos);
}

void ImageViewer::turnBoardView()
{
    OrvPainter *board = getPainter();
    if (!board)
        return;
    // The board may have been made for a picture that was already turned, so only the difference
    // is applied: a base of 90 and a rotation of 180 turn the view by 90. The transform is reset
    // first because rotate adds to what is there, and a second call would turn the view further.
    const double angle = m_rotation - board->boardBaseRotation();
    board->resetTransform();
    board->rotate(angle);
    board->setBoardRotation(angle);
}

void ImageViewer::resizeContainerAround(const QSize &size, const QPoint &pos)
{
    // A null position means that there is no pointer to hold on to, as from setImageScale: the
    // container is resized and not scrolled. With a position and an unchanged scale nothing moves,
    // but the signals below are still sent.
    if (pos.isNull()) {
        m_container->resize(size);
    } else if (m_previousScale != m_scale) {
        // The picture's point under the pointer stays under it.
        const QPoint p = mapFromGlobal(pos);
        // ix and iy are the pointer's place in the picture at scale 1. With the container at x =
        // -100, the pointer at 200 and a step from 1.0 to 1.5, ix is 300 and nx is 200 - 450 =
        // -250; the same point then lies at -250 + 450 = 200 again.
        const double ix = (p.x() - m_container->x()) / m_previousScale;
        const double iy = (p.y() - m_container->y()) / m_previousScale;
        const double nx = p.x() - ix * m_scale;
        const double ny = p.y() - iy * m_scale;
        // Resized before scrolling, because the place just worked out is meant for the new size.
        m_container->resize(size);
        CanvasViewer::scrollToPlace(this, QPoint(int(nx), int(ny)));
    }
    // Sent only on this path; the fitting methods and setImageContainerGeometry report through
    // scaleChanged alone.
    Q_EMIT imageSizeChange(m_scale);
    showScaleWidget();
}

void ImageViewer::setImageScale(double scale)
{
    // A scale outside the limits is ignored, not clamped, so the current one stays. Both limits
    // themselves are accepted.
    if (scale < CanvasRules::MinScale || scale > CanvasRules::MaxScale)
        return;
    m_previousScale = m_scale;
    m_scale = scale;
    if (m_editState)
        scaleImage(QPoint());
    else
        scaleImageByPainter(QPoint());
}

void ImageViewer::setImageContainerGeometry(QRectF geometry)
{
    const QRect placed(int(geometry.x()), int(geometry.y()), int(geometry.width()),
                       int(geometry.height()));
    // Tested after the cut to whole pixels, so a width of 0.9 counts as 0 and is refused.
    if (placed.width() < 1 || placed.height() <= 0 || !m_container)
        return;
    m_container->resize(placed.size());
    CanvasViewer::scrollToPlace(this, placed.topLeft());
    const QSize picture = m_container->getPixmap().size();
    // The scale is worked back from the given size, and the smaller ratio counts: an 800 x 600
    // picture placed at 400 x 450 gives 0.5 and 0.75, so 0.5 before the clamp. The container keeps
    // the size given. Without a picture the ratios are 0, which avoids a division by zero and ends
    // at MinScale.
    const double rw = picture.width() ? double(placed.width()) / picture.width() : 0.0;
    const double rh = picture.height() ? double(placed.height()) / picture.height() : 0.0;
    m_scale = std::clamp(std::min(rw, rh), CanvasRules::MinScale, CanvasRules::MaxScale);
    Q_EMIT scaleChanged(m_scale);
}

void ImageViewer::setImageContainerGeometryWithRatio(double centerX, double centerY,
                                                     double widthRatio, double heightRatio)
{
    setImageContainerGeometry(
            CanvasViewer::geometryFromRatio(size(), centerX, centerY, widthRatio, heightRatio));
}

QPointF ImageViewer::getImageContainerCenterPoint()
{
    return m_container ? QRectF(m_container->geometry()).center() : QPointF();
}

QPointF ImageViewer::getImageContainerPoint()
{
    return m_container ? QPointF(m_container->pos()) : QPointF();
}

QSizeF ImageViewer::getImageContainerSize()
{
    return m_container ? QSizeF(m_container->size()) : QSizeF();
}

void ImageViewer::resizeContainer(QSize size)
{
    // m_scale is left alone, so the next zoom computes its size from that scale and not from this
    // one.
    if (m_container)
        m_container->resize(size);
}

void ImageViewer::adjustImageToViewerSize()
{
    if (!m_container)
        return;
    const QSize picture = m_container->getPixmap().size();
    // Nothing to fit a null picture to: the scale stays.
    if (picture.isEmpty())
        return;
    // The smaller ratio makes the whole picture fit: 2000 x 800 in a viewer of 1000 x 500 gives
    // 0.5 and 0.625, so 0.5 and a container of 1000 x 400. Small pictures are enlarged, up to
    // MaxScale.
    m_scale = std::clamp(
            std::min(double(width()) / picture.width(), double(height()) / picture.height()),
            CanvasRules::MinScale, CanvasRules::MaxScale);
    m_container->resize(qRound(picture.width() * m_scale), qRound(picture.height() * m_scale));
    showScaleWidget();
}

void ImageViewer::adjustViewerToImageSize()
{
    m_scale = 1.0;
    // The original is stored unturned, so at a quarter turn its width and height change places.
    const QSize natural = CanvasRules::isQuarterTurn(m_rotation)
            ? m_originalPixmap.size().transposed()
            : m_originalPixmap.size();
    if (m_container)
        m_container->resize(natural);
    CanvasViewer::scrollToMiddle(this);
    showScaleWidget();
}

void ImageViewer::adjustImageToViewerSizeByPainter(bool force)
{
    turnBoardView();
    const QSizeF turned = QTransform()
                                  .rotate(m_rotation)
                                  .mapRect(QRectF(QPointF(), QSizeF(m_originalPixmap.size())))
                                  .size();
    // Leaves before the divisions below when there is no original; the scale and the container
    // then stay as they are.
    if (turned.isEmpty())
        return;
    // Only the upper limit holds here, unlike in adjustImageToViewerSize, so a very large picture
    // is still fitted whole. An 800 x 600 original at 90 degrees is 600 x 800; in a viewer of 900
    // x 400 the ratios are 1.5 and 0.5, which gives 300 x 400.
    const double scale = std::min(
            { width() / turned.width(), height() / turned.height(), CanvasRules::MaxScale });
    const double newWidth = scale * turned.width();
    const double newHeight = scale * turned.height();
    qCInfo(lcCanvas) << "newWidth" << newWidth << "newHeight" << newHeight;
    // A square keeps its size through a quarter turn, and a widget resized to the size it has gets
    // no resize event. With force, going to 501 x 501 and back to 500 x 500 makes the size really
    // change.
    if (newWidth == newHeight && force && m_container)
        m_container->resize(int(newWidth + 1), int(newHeight + 1));
    if (m_container)
        m_container->resize(int(newWidth), int(newHeight));
    m_scale = scale;
    showScaleWidget();
}

void ImageViewer::adjustViewerToImageSizeByPainter()
{
    turnBoardView();
    const QSizeF turned = QTransform()
                                  .rotate(m_rotation)
                                  .mapRect(QRectF(QPointF(), QSizeF(m_originalPixmap.size())))
                                  .size();
    // Scale 1 with the board's view turned; unlike adjustViewerToImageSize, this does not scroll
    // to the middle.
    if (m_container)
        m_container->resize(int(turned.width()), int(turned.height()));
    m_scale = 1.0;
    showScaleWidget();
}

void ImageViewer::clearOrvPainter()
{
    if (m_container)
        m_container->clearOrvPainter();
}

void ImageViewer::deleteAllPainter()
{
    if (m_container)
        m_container->deleteAllPainter();
}

bool ImageViewer::saveImage(const QString &path)
{
    if (!m_container)
        return false;
    // The picture passed on is made from the original, so neither the zoom nor a placeholder
    // affects it.
    return m_container->saveImage(path, CanvasRules::turnedPixmap(m_originalPixmap, m_rotation));
}

void ImageViewer::onPanned(const QPoint &delta)
{
    // Scrolling runs against the drag: a move of (10, 0) is passed on as (-10, 0), so the picture
    // follows the hand.
    CanvasViewer::scrollBy(this, -delta);
}

void ImageViewer::rotateValue(bool reverse)
{
    // Changes the number only. rotateImage calls this first and then showTurned, which reads the
    // new value.
    m_rotation = CanvasRules::turned(m_rotation, reverse);
}

void ImageViewer::rotateImage(bool reverse)
{
    rotateValue(reverse);
    showTurned();
}

void ImageViewer::setupImageAndPainter(int rotate)
{
    m_rotation = rotate;
    showTurned();
}

void ImageViewer::showTurned()
{
    if (!m_container)
        return;
    // Turned from the original each time, not from the picture on show, so repeated turns neither
    // add up nor lose quality. m_scale is not changed here.
    m_container->setPixmap(CanvasRules::turnedPixmap(m_originalPixmap, m_rotation));
    m_container->addPainter(CanvasRules::boardSize(m_originalPixmap.size(), m_rotation));
}

void ImageViewer::showScaleWidget()
{
    // Sent before the badge is brought up, so it already has the new value. The signal goes out
    // even for a null picture, for which startTimer shows no badge.
    Q_EMIT scaleChanged(m_scale);
    startTimer();
}

void ImageViewer::startTimer()
{
    if (m_container && m_container->getPixmap().isNull())
        return;
    CanvasViewer::showBadge(this, m_scaleWidget, m_scaleTimer);
}

void ImageViewer::stopTimer()
{
    CanvasViewer::hideBadge(m_scaleWidget, m_scaleTimer);
}

void ImageViewer::onTimeout()
{
    m_scaleWidget->hide();
}

bool ImageViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps a wheel event that was taken from the watched widget. m_wheelSum is a
    // member so that it lasts from one event to the next.
    if (CanvasViewer::takeWheel(this, watched, event, m_zoomEnabled, m_wheelSum))
        return true;
    return QScrollArea::eventFilter(watched, event);
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    const bool panning = CanvasViewer::startPan(event, m_zoomEnabled && m_container,
                                                m_container ? m_container->geometry() : QRect(),
                                                m_panning, m_pressPoint);
    // Sent for a left press inside the viewer whether or not it starts a pan; only the base class
    // handler depends on that.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT signalActived();
    if (!panning)
        QScrollArea::mousePressEvent(event);
}

void ImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!CanvasViewer::continuePan(event, this, m_zoomEnabled, m_panning, m_pressPoint))
        QScrollArea::mouseMoveEvent(event);
}

void ImageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    // Reported once, when the pan ends, and not during the moves.
    if (CanvasViewer::endPan(event, m_zoomEnabled, m_panning))
        Q_EMIT imagePositionChange();
    else
        QScrollArea::mouseReleaseEvent(event);
}

void ImageViewer::contextMenuEvent(QContextMenuEvent *event)
{
    CanvasViewer::showMenu(this, m_menu, event, m_rightClickEnabled, bool(m_container),
                           m_container ? m_container->getPixmap() : QPixmap(),
                           m_usageScenario         ? ImagePreviewMenu::PARENT_TYPE(6)
                                   : m_editEnabled ? ImagePreviewMenu::PARENT_TYPE(3)
                                                   : ImagePreviewMenu::PARENT_TYPE(2));
}

void ImageViewer::keyPressEvent(QKeyEvent *event)
{
    CanvasViewer::followSpace(event, m_authority && m_editState, m_spaceHeld, m_container.data());
    // Goes past QScrollArea on purpose of effect: its own handler would scroll the area on the
    // arrow and page keys.
    QWidget::keyPressEvent(event);
}

void ImageViewer::keyReleaseEvent(QKeyEvent *event)
{
    // The same test and the same m_spaceHeld as on the press, so that the two events work as a
    // pair.
    CanvasViewer::followSpace(event, m_authority && m_editState, m_spaceHeld, m_container.data());
    QWidget::keyReleaseEvent(event);
}

bool ImageViewer::event(QEvent *event)
{
    return QScrollArea::event(event);
}
