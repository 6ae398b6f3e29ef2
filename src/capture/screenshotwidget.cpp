#include "capture/screenshotwidget.h"

#include "capture/capturefiles_p.h"
#include "capture/capturehelper.h"
#include "capture/capturelogging_p.h"
#include "capture/rubberband.h"
#include "capture/screenshotstart_p.h"
#include "capture/selectionlimits_p.h"
#include "filenames/privatefiles_p.h"

#include "orvgesture.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QScreen>

namespace ScreenShot {

int ScreenshotWidget::_numCapturing = 0;
int ScreenshotWidget::_operateType = 1;

void startOnScreen(QScreen *screen, const QSize &size, bool isAutoCapture, bool isShowModal,
                   bool hasHideClassroomButton, ScreenshotWidget::Callback callback)
{
    if (ScreenshotWidget::isCapturing())
        return;
    if (!screen) {
        // Nothing to capture; the requester must still hear that it ended.
        qCWarning(lcCapture) << "screenshot start: no screen";
        if (callback)
            callback(1);
        return;
    }
    auto *overlay = new ScreenshotWidget(nullptr);
    overlay->capturePzrepare(screen, size, isAutoCapture, isShowModal);
    overlay->capture(std::move(callback));
    overlay->setShowHideButton(hasHideClassroomButton);
    qCInfo(lcCapture) << "screenshot start: " << screen->name() << screen->geometry();
}

void ScreenshotWidget::start(const QSize &size, bool isAutoCapture, bool isShowModal,
                             bool hasHideClassroomButton, Callback callback)
{
    startOnScreen(QGuiApplication::screens().value(0), size, isAutoCapture, isShowModal,
                  hasHideClassroomButton, std::move(callback));
}

ScreenshotWidget::ScreenshotWidget(QWidget *parent)
    : QWidget(parent)
    , _rubberBand(new RubberBand(this))
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::ToolTip);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setMouseTracking(true);
    qApp->installEventFilter(this);

    OrvGesture::grab(this, OrvGesture::PanGesture, nullptr);
    OrvGesture::grab(this, OrvGesture::ScaleGesture, nullptr);
    connect(OrvGesture::instance(), &OrvGesture::scalePanned, this,
            &ScreenshotWidget::onScalePanned);
    connect(OrvGesture::instance(), &OrvGesture::scaleUpdated, this,
            &ScreenshotWidget::onScaleUpdated);
}

ScreenshotWidget::~ScreenshotWidget()
{
    // Deleted without ending (by whoever deletes every window): end it here,
    // or no capture could start again and the front end would wait for good.
    endCapture();
    delete _rubberBand;
}

void ScreenshotWidget::capturePzrepare(QScreen *screen, const QSize &maxSize, bool isAutoCapture,
                                       bool isShowModal)
{
    if (isShowModal)
        setAttribute(Qt::WA_ShowModal);

    const QRect desktop = QApplication::desktop()->geometry();
    CaptureHelper *helper = CaptureHelper::instance();
    connect(helper, &CaptureHelper::grabWindowFinished, this,
            &ScreenshotWidget::onGrabWindowFinished, Qt::QueuedConnection);
    _grabId = helper->grabWindow(screen, desktop);

    // Filling a desktop-sized pixmap costs a good part of what the grab
    // costs, so it runs while the grab does; it also puts time between the
    // grab's start and the window's mapping, which the grab must not see.
    // The picture replaces the placeholder on a later turn of the event loop.
    _desktopPixmap = QPixmap(desktop.size());
    _desktopPixmap.fill(QColor(0, 0, 0, 1));

    setGeometry(desktop);
    ++_numCapturing;
    _counted = true;
    setMaxSize(maxSize);
    setIsAutoCapture(isAutoCapture);
    qCInfo(lcCapture) << "screenshot prepare: " << desktop;
    postPointerMove();
}

void ScreenshotWidget::onGrabWindowFinished(const QPixmap &pic, QScreen *screen, quint64 grabId)
{
    Q_UNUSED(screen)
    if (grabId != _grabId)
        return;
    if (pic.isNull())
        qCWarning(lcCapture) << "the desktop grab gave no picture";
    // A paint may have taken this picture already; it needs no second one.
    const bool painted = _grabShown && pic.cacheKey() == _desktopPixmap.cacheKey();
    _desktopPixmap = pic;
    _grabShown = true;
    if (!painted)
        update();
    activateWindow();
}

void ScreenshotWidget::capture(Callback callback)
{
    _callback = std::move(callback);
    show();
}

void ScreenshotWidget::setShowHideButton(bool show)
{
    _showHideButton = show;
    _startCursorPos = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(_startCursorPos);
    if (!screen) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (QScreen *candidate : screens) {
            if (candidate->geometry().adjusted(0, 0, 1, 1).contains(_startCursorPos)) {
                screen = candidate;
                break;
            }
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    _startScreenRect = screen ? screen->geometry() : QRect();
}

void ScreenshotWidget::setMinSize(const QSize &size)
{
    _minSize = size;
}

void ScreenshotWidget::setMaxSize(const QSize &size)
{
    _maxSize = size;
}

void ScreenshotWidget::setIsAutoCapture(bool isAutoCapture)
{
    _isAutoCapture = isAutoCapture;
}

bool ScreenshotWidget::isCapturing()
{
    return _numCapturing > 0;
}

void ScreenshotWidget::quit()
{
    // Escape can reach the filter more than once (a key press climbs the
    // parents); the overlay ends once.
    if (endCapture())
        close();
}

bool ScreenshotWidget::endCapture()
{
    if (!_counted)
        return false;
    qApp->removeEventFilter(this);
    RubberBand::resetStage();
    _rubberBand->setRect(QRect());
    _counted = false;
    --_numCapturing;
    qCInfo(lcCapture) << "num:" << _numCapturing;
    if (_numCapturing == 0 && _callback)
        _callback(1);
    return true;
}

bool ScreenshotWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        quit();
    return QWidget::eventFilter(watched, event);
}

void ScreenshotWidget::cancel()
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1);
    QCoreApplication::sendEvent(this, &escape);
}

void ScreenshotWidget::ok()
{
    const QPixmap copy = selectionCopy();
    if (copy.isNull()) {
        // Moved wholly off the desktop: nothing to hand over, and the
        // clipboard keeps what it held.
        qCWarning(lcCapture) << "screenshot pix is null " << _desktopPixmap.isNull()
                             << RubberBand::rect() << geometry() << "- accept ignored";
        return;
    }
    const QImage image = copy.toImage();
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
    PrivateFiles::writeOwnerOnly(resultFilePath(), image, "jpg", 100);

    _operateType = 0;
    if (_callback)
        _callback(_operateType);
    cancel();
}

void ScreenshotWidget::hideScreenshot()
{
    qCInfo(lcCapture) << "hide screen shot";
    _operateType = 5;
    cancel();
    if (_callback)
        _callback(_operateType);
}

QPixmap ScreenshotWidget::selectionCopy() const
{
    // The grab has device pixels; the selection is in desktop coordinates.
    const qreal ratio = _desktopPixmap.devicePixelRatio();
    const QRect local = RubberBand::rect().translated(-geometry().topLeft());
    const QRect device = QRectF(local.x() * ratio, local.y() * ratio, local.width() * ratio,
                                local.height() * ratio)
                                 .toAlignedRect()
            & QRect(QPoint(0, 0), _desktopPixmap.size());
    // QPixmap::copy of an empty rectangle would copy everything.
    if (device.isEmpty())
        return QPixmap();
    QPixmap copy = _desktopPixmap.copy(device);
    copy.setDevicePixelRatio(1.0);
    return copy;
}

void ScreenshotWidget::limitBand(QRect &rect, const QRect &old, int hit) const
{
    limitSelection(rect, old, hit, _minSize, _maxSize);
}

QRect ScreenshotWidget::toLocal(const QRect &desktopRect) const
{
    return desktopRect.translated(-geometry().topLeft());
}

void ScreenshotWidget::updateDesktopArea(const QRect &desktopRect)
{
    update(toLocal(desktopRect));
}

void ScreenshotWidget::postPointerMove()
{
    QCoreApplication::postEvent(this,
                                new QMouseEvent(QEvent::MouseMove, mapFromGlobal(QCursor::pos()),
                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace ScreenShot
