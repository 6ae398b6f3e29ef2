/*
 * Shows one picture in an ImageGraphicsView inside a scroll area and turns zoom, rotation, fit and
 * pan requests into calls on that view. The scale, rotation and original picture are kept here,
 * and the view is told of each displayed change, so the two must be kept in step. Zoom steps and
 * direct scale settings end in applyScale, which updates the view, sends the signals and shows the
 * badge. Mouse, wheel, key and menu events go to the CanvasViewer helpers, with the pan, Space and
 * wheel state held in members between events.
 */
#include "canvas/imageviewerwidget.h"

#include "canvas/canvaslogging_p.h"
#include "canvas/canvasrules_p.h"
#include "canvas/canvasviewer_p.h"
#include "canvas/imagegraphicsview.h"
#include "canvas/imagepreviewmenu.h"

#include "orvpainter.h"
#include "orvtouch.h"
#include "showscalewidget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

using OrvPainterBase::OrvPainter;

// The view must exist before setUp receives it. It is held in a QPointer because a scroll area
// deletes its widget when another one is set; the pointer then turns null, which is why the
// methods below test it before use.
ImageViewerWidget::ImageViewerWidget(QWidget *parent)
    : QScrollArea(parent)
    , m_view(new ImageGraphicsView(this))
{
    CanvasViewer::setUp(this, m_view);
    initScaleWidget();

    // These connections pass the view's signals straight on, so users of this class need no access
    // to the view itself.
    connect(m_view, &ImageGraphicsView::signalActived, this, &ImageViewerWidget::signalActived);
    connect(m_view, &ImageGraphicsView::addWhiteBoardToManager, this,
            &ImageViewerWidget::addWhiteBoardToManager);
    connect(m_view, &ImageGraphicsView::signalDataModified, this,
            &ImageViewerWidget::signalDataModified);
    connect(m_view, &ImageGraphicsView::signalShotFinished, this,
            &ImageViewerWidget::signalShotFinished);
    connect(m_view, &ImageGraphicsView::signalShotCanceled, this,
            &ImageViewerWidget::signalShotCanceled);
}

ImageViewerWidget::~ImageViewerWidget() = default;

void ImageViewerWidget::initScaleWidget()
{
    m_scaleWidget = CanvasViewer::createBadge(this);
    // The badge learns its number only through scaleChanged, so a new scale reaches it when that
    // signal is emitted, not when m_scale is assigned.
    connect(this, &ImageViewerWidget::scaleChanged, m_scaleWidget, &ShowScaleWidget::showScale);
    m_scaleTimer = CanvasViewer::createBadgeTimer(this);
    connect(m_scaleTimer, &QTimer::timeout, this, &ImageViewerWidget::onTimeout);
}

OrvPainter *ImageViewerWidget::getPainter()
{
    return m_view ? m_view->getPainter() : nullptr;
}

void ImageViewerWidget::setIsOrvX(bool isOrvX)
{
    if (m_view)
        m_view->setIsOrvX(isOrvX);
}

void ImageViewerWidget::setIsOnline(bool isOnline)
{
    if (m_view)
        m_view->setIsOnline(isOnline);
}

void ImageViewerWidget::setMoleName(QString name)
{
    if (m_view)
        m_view->setMoleName(name);
}

void ImageViewerWidget::setMoleNameAndSetupData(QString moleId)
{
    if (m_view)
        m_view->setMoleNameAndSetupData(moleId);
}

void ImageViewerWidget::setEnableEdit(bool enable)
{
    m_editEnabled = enable;
}

void ImageViewerWidget::setEditState(bool editState)
{
    m_editState = editState;
}

void ImageViewerWidget::setEnableRightClick(bool enable)
{
    m_rightClickEnabled = enable;
}

void ImageViewerWidget::setEnableRightSave(bool enable)
{
    m_rightSaveEnabled = enable;
}

// The flag is kept here as well as in the view because wheel zooming and drag panning read it.
// Calls to zoominImage, zoomoutImage and setImageScale do not test it and still work while it is
// false.
void ImageViewerWidget::setEnableZoom(bool enable)
{
    m_zoomEnabled = enable;
    if (m_view)
        m_view->setEnableZoom(enable);
}

void ImageViewerWidget::setIsInClassroom(bool inClassroom)
{
    if (m_view)
        m_view->setIsInClassroom(inClassroom);
}

void ImageViewerWidget::setAuthority(bool authority)
{
    // Kept here too, since the key handlers need it together with m_editState to allow Space
    // panning.
    m_authority = authority;
    if (m_view)
        m_view->setAuthority(authority);
}

void ImageViewerWidget::setUsedByScreenShot(bool used)
{
    m_usedByScreenShot = used;
}

// Only the view receives this pixmap. m_originalPixmap and m_rotation keep their values, so
// saveImage still uses the original and setupImageAndPainter brings it back.
void ImageViewerWidget::setPlaceholderPixmap(QPixmap pixmap)
{
    if (m_view)
        m_view->setPixmap(pixmap);
}

void ImageViewerWidget::loadPixmap(QPixmap pixmap)
{
    loadPixmap(pixmap, 0);
}

void ImageViewerWidget::loadPixmap(QPixmap pixmap, int rotate)
{
    if (!m_view)
        return;
    m_originalPixmap = pixmap;
    m_rotation = rotate;
    m_view->setPixmap(m_originalPixmap);
    m_view->rotateValue(m_rotation);
    // The fit comes last because it reads the picture's size back from the view, which must
    // already hold the new picture.
    adjustImageToViewerSize();
}

// Stores the picture without showing it; the display follows at the next setupImageAndPainter.
void ImageViewerWidget::setOriginalPixmap(QPixmap pixmap)
{
    m_originalPixmap = pixmap;
}

QPixmap ImageViewerWidget::getOriginalPixmap()
{
    return m_originalPixmap;
}

QPixmap ImageViewerWidget::getPixmap()
{
    return getOriginalPixmap();
}

int ImageViewerWidget::getImageRotate()
{
    return m_rotation;
}

double ImageViewerWidget::getImageScale()
{
    return m_scale;
}

// The fractions are cut off first, so a width of 0.9 counts as 0 and the call is ignored. The
// smaller of the two ratios wins, which keeps the picture's proportions: an 800 by 400 picture
// placed in 400 by 300 gives 0.5 and 0.75, hence scale 0.5. Neither scaleChanged nor
// imageSizeChange is emitted.
void ImageViewerWidget::setImageContainerGeometry(QRectF geometry)
{
    const QRect placed(int(geometry.x()), int(geometry.y()), int(geometry.width()),
                       int(geometry.height()));
    qCInfo(lcCanvas) << "setImageContainerGeometry--->1" << placed.width() << placed.height()
                     << placed.x() << placed.y();
    if (placed.width() < 1 || placed.height() <= 0 || !m_view)
        return;
    const QSize picture = m_view->getPixmapSize();
    const double rw = picture.width() ? double(placed.width()) / picture.width() : 0.0;
    const double rh = picture.height() ? double(placed.height()) / picture.height() : 0.0;
    const double scale = std::min(rw, rh);
    qCInfo(lcCanvas) << "setImageContainerGeometry--->2" << scale;
    m_scale = scale;
    m_view->setImageScale(scale);
    // Scrolling follows scaling because the scroll range depends on the view's new size.
    CanvasViewer::scrollToPlace(this, placed.topLeft());
}

void ImageViewerWidget::setImageContainerGeometryWithRatio(double centerX, double centerY,
                                                           double widthRatio, double heightRatio)
{
    qCInfo(lcCanvas) << "setImageContainerGeometry--->0" << width() << height() << widthRatio
                     << heightRatio;
    setImageContainerGeometry(
            CanvasViewer::geometryFromRatio(size(), centerX, centerY, widthRatio, heightRatio));
}

QPointF ImageViewerWidget::getImageContainerCenterPoint()
{
    // Converting to QRectF first keeps half pixels: a 5 by 5 view at the origin has its centre at
    // 2.5, where QRect would give 2.
    return m_view ? QRectF(m_view->geometry()).center() : QPointF();
}

QPointF ImageViewerWidget::getImageContainerPoint()
{
    return m_view ? QPointF(m_view->pos()) : QPointF();
}

QSizeF ImageViewerWidget::getImageContainerSize()
{
    return m_view ? m_view->getImageContainerSize() : QSizeF();
}

bool ImageViewerWidget::getZoominEnableState()
{
    return CanvasRules::canZoomIn(m_scale);
}

bool ImageViewerWidget::getZoomoutEnableState()
{
    return CanvasRules::canZoomOut(m_scale);
}

void ImageViewerWidget::clearOrvPainter()
{
    if (m_view)
        m_view->clearOrvPainter();
}

void ImageViewerWidget::deleteAllPainter()
{
    if (m_view)
        m_view->deleteAllPainter();
}

bool ImageViewerWidget::saveImage(const QString &path)
{
    if (!m_view)
        return false;
    // The picture is turned afresh from m_originalPixmap, so a rotateValue call that was never
    // displayed still affects the saved file.
    return m_view->saveImage(path, CanvasRules::turnedPixmap(m_originalPixmap, m_rotation));
}

void ImageViewerWidget::adjustImageToViewerSize()
{
    if (!m_view)
        return;
    const QSize picture = m_view->getPixmapSize();
    // Nothing to fit a null picture to: the scale stays.
    if (picture.isEmpty())
        return;
    // A viewer of 800 by 600 and a picture of 1600 by 900 give 0.5 and about 0.67, so 0.5 is used
    // and the whole picture fits. The cast to double prevents integer division. Unlike applyScale,
    // this path does not emit imageSizeChange.
    m_scale = std::clamp(
            std::min(double(width()) / picture.width(), double(height()) / picture.height()),
            CanvasRules::MinScale, CanvasRules::MaxScale);
    m_view->setImageScale(m_scale);
    showScaleWidget();
}

void ImageViewerWidget::adjustViewerToImageSize()
{
    if (!m_view)
        return;
    m_scale = 1.0;
    m_view->setImageScale(1.0);
    CanvasViewer::scrollToMiddle(this);
    showScaleWidget();
}

// A scale outside the limits is ignored, not clamped: the old scale stays and no signal is sent.
void ImageViewerWidget::setImageScale(double scale)
{
    if (scale < CanvasRules::MinScale || scale > CanvasRules::MaxScale)
        return;
    m_previousScale = m_scale;
    m_scale = scale;
    applyScale();
}

void ImageViewerWidget::applyScale()
{
    if (m_view)
        m_view->setImageScale(m_scale);
    Q_EMIT imageSizeChange(m_scale);
    showScaleWidget();
}

void ImageViewerWidget::onPanned(const QPoint &delta)
{
    // The sign is reversed because scrolling runs against the movement of the content: a delta of
    // (10, -4) is passed on as (-10, 4).
    CanvasViewer::scrollBy(this, -delta);
}

// At the upper limit this returns before applyScale, so neither signal is sent and the badge is
// not shown again.
void ImageViewerWidget::zoominImage(QPoint pos)
{
    Q_UNUSED(pos)
    if (!CanvasRules::canZoomIn(m_scale))
        return;
    m_previousScale = m_scale;
    m_scale = CanvasRules::zoomedIn(m_scale);
    applyScale();
}

void ImageViewerWidget::zoomoutImage(QPoint pos)
{
    Q_UNUSED(pos)
    if (!CanvasRules::canZoomOut(m_scale))
        return;
    m_previousScale = m_scale;
    m_scale = CanvasRules::zoomedOut(m_scale);
    applyScale();
}

// Changes only the stored rotation. The view keeps its old one until rotateImage or
// setupImageAndPainter passes the value on.
void ImageViewerWidget::rotateValue(bool reverse)
{
    m_rotation = CanvasRules::turned(m_rotation, reverse);
}

void ImageViewerWidget::rotateImage(bool reverse)
{
    rotateValue(reverse);
    if (m_view)
        m_view->rotateValue(m_rotation);
}

// Puts the original picture back at the given rotation but, unlike loadPixmap, keeps the current
// scale and does no fitting.
void ImageViewerWidget::setupImageAndPainter(int rotate)
{
    m_rotation = rotate;
    if (!m_view)
        return;
    m_view->setPixmap(m_originalPixmap);
    m_view->rotateValue(m_rotation);
}

void ImageViewerWidget::showScaleWidget()
{
    // Emitted before the badge is shown, so that it already carries the new number when it
    // appears.
    Q_EMIT scaleChanged(m_scale);
    startTimer();
}

void ImageViewerWidget::startTimer()
{
    CanvasViewer::showBadge(this, m_scaleWidget, m_scaleTimer);
}

void ImageViewerWidget::stopTimer()
{
    CanvasViewer::hideBadge(m_scaleWidget, m_scaleTimer);
}

void ImageViewerWidget::onTimeout()
{
    m_scaleWidget->hide();
}

bool ImageViewerWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the event from its target, so a wheel turn taken for zooming does not
    // also scroll the area.
    if (CanvasViewer::takeWheel(this, watched, event, m_zoomEnabled, m_wheelSum))
        return true;
    return QScrollArea::eventFilter(watched, event);
}

void ImageViewerWidget::mousePressEvent(QMouseEvent *event)
{
    // On a thin touch panel a drag may be a touch meant for the board.
    const bool allowed = m_zoomEnabled && m_view && !OrvTouch::instance()->isThinTouch();
    const bool panning = CanvasViewer::startPan(
            event, allowed, m_view ? m_view->geometry() : QRect(), m_panning, m_pressPoint);
    // Activation is reported for a left press inside the viewer even if that press starts a pan;
    // only the base class handling is skipped then.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT signalActived();
    if (!panning)
        QScrollArea::mousePressEvent(event);
}

void ImageViewerWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!CanvasViewer::continuePan(event, this, m_zoomEnabled, m_panning, m_pressPoint))
        QScrollArea::mouseMoveEvent(event);
}

void ImageViewerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The position change is reported once, when the pan ends, not for each move.
    if (CanvasViewer::endPan(event, m_zoomEnabled, m_panning))
        Q_EMIT imagePositionChange();
    else
        QScrollArea::mouseReleaseEvent(event);
}

void ImageViewerWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu works on the pixmap the view holds, not on m_originalPixmap.
    CanvasViewer::showMenu(this, m_menu, event, m_rightClickEnabled, bool(m_view),
                           m_view ? m_view->getPixmap() : QPixmap(),
                           m_editEnabled ? ImagePreviewMenu::PARENT_TYPE(3)
                                         : ImagePreviewMenu::PARENT_TYPE(2));
}

void ImageViewerWidget::keyPressEvent(QKeyEvent *event)
{
    CanvasViewer::followSpace(event, m_authority && m_editState, m_spaceHeld, m_view.data());
    // QWidget's handler is called instead of QScrollArea's, so the arrow keys do not scroll the
    // area and unused keys pass on to the parent.
    QWidget::keyPressEvent(event);
}

void ImageViewerWidget::keyReleaseEvent(QKeyEvent *event)
{
    CanvasViewer::followSpace(event, m_authority && m_editState, m_spaceHeld, m_view.data());
    QWidget::keyReleaseEvent(event);
}

bool ImageViewerWidget::event(QEvent *event)
{
    return QScrollArea::event(event);
}
