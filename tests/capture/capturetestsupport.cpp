/*
 * Drives the screenshot overlay in tests: finds and closes overlays, swaps their desktop grab for
 * a known picture, sends mouse events and records log output. GrabRecorder notes the id of a real
 * grab, and giveDesktop then emits the same finished signal with that id and the test's picture.
 * Delivery is queued, so events must be processed before a result shows. The log state is shared
 * by the whole process and guarded by one mutex.
 */
#include "capturetestsupport.h"

#include "capture/capturehelper.h"
#include "capture/rubberband.h"
#include "capture/screenshotwidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace CaptureTest {

ScreenShot::ScreenshotWidget *openOverlay()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *overlay = qobject_cast<ScreenShot::ScreenshotWidget *>(window);
        // An overlay that was quit can stay in the top-level list until its deferred deletion, so
        // hidden ones are skipped.
        if (overlay && overlay->isVisible())
            return overlay;
    }
    return nullptr;
}

void closeOverlays()
{
    // Ends only because quit() hides the overlay; one that stayed visible would be found again
    // forever.
    while (ScreenShot::ScreenshotWidget *overlay = openOverlay())
        overlay->quit();
    ScreenShot::RubberBand::resetStage();
    // Closed overlays delete themselves later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QRgb patternAt(int x, int y)
{
    // Unique for coordinates up to 4095. Example: (300, 600) gives red 44, green 88 and blue 1 |
    // (2 << 4) = 33.
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0x0f) | (((y >> 8) & 0x0f) << 4));
}

QImage coordinatePattern(const QSize &size, qreal ratio)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = patternAt(x, y);
    }
    // Changes only the logical size; the pixels are already filled in device coordinates.
    image.setDevicePixelRatio(ratio);
    return image;
}

DisplayMonitor monitor(const QRect &rect, double modeScale, bool primary)
{
    // Counts over the whole process, so each entry gets its own device name.
    static int number = 0;
    DisplayMonitor m;
    m.deviceName = QStringLiteral("\\\\.\\DISPLAY%1").arg(++number);
    m.rect = rect;
    // A 1280 x 720 rect with modeScale 1.5 gives a 1920 x 1080 mode.
    m.modeSize = (QSizeF(rect.size()) * modeScale).toSize();
    m.primary = primary;
    return m;
}

GrabRecorder::GrabRecorder()
{
    connect(
            ScreenShot::CaptureHelper::instance(), &ScreenShot::CaptureHelper::grabWindowFinished,
            this,
            [this](const QPixmap &picture, QScreen *screen, quint64 id) {
                m_grabs.append({ id, picture, screen });
            },
            Qt::QueuedConnection);
}

bool GrabRecorder::waitForNext(int timeoutMs)
{
    // Grabs already recorded do not count, so a grab delivered before this call is not waited for.
    const int seen = m_grabs.size();
    QElapsedTimer timer;
    timer.start();
    while (m_grabs.size() == seen && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The overlay's own connection runs after this recorder's.
    QCoreApplication::processEvents();
    return m_grabs.size() > seen;
}

bool giveDesktop(ScreenShot::ScreenshotWidget *overlay, GrabRecorder &grabs, const QPixmap &picture)
{
    Q_UNUSED(overlay)
    if (!grabs.waitForNext())
        return false;
    // Taken before emitting, because the emitted picture is recorded as well: each successful call
    // adds at least two grabs, and last() is then the given picture.
    const GrabRecorder::Grab own = grabs.last();
    Q_EMIT ScreenShot::CaptureHelper::instance()->grabWindowFinished(picture, own.screen, own.id);
    // Both this one and the recorder's copy of it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &desktop, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Right only for top-level widgets, whose geometry is in desktop coordinates. With a window at
    // (-1920, 0), desktop (-1900, 50) is local (20, 50).
    const QPointF local = desktop - widget->geometry().topLeft();
    QMouseEvent event(type, local, local, QPointF(desktop), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void press(QWidget *widget, const QPoint &desktop, Qt::MouseButton button)
{
    sendMouse(widget, QEvent::MouseButtonPress, desktop, button, button);
}

void move(QWidget *widget, const QPoint &desktop, Qt::MouseButtons buttons)
{
    sendMouse(widget, QEvent::MouseMove, desktop, Qt::NoButton, buttons);
}

void release(QWidget *widget, const QPoint &desktop, Qt::MouseButton button)
{
    // The released button is no longer among those held, as in Qt's own events.
    sendMouse(widget, QEvent::MouseButtonRelease, desktop, button, Qt::NoButton);
}

void doubleClick(QWidget *widget, const QPoint &desktop)
{
    press(widget, desktop);
    release(widget, desktop);
    // Qt sends the double click in place of the second press, so it needs its own release.
    sendMouse(widget, QEvent::MouseButtonDblClick, desktop, Qt::LeftButton, Qt::LeftButton);
    release(widget, desktop);
}

void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    press(widget, from);
    // QPoint division rounds: halfway from (0, 0) to (5, 5) is (3, 3).
    move(widget, (from + to) / 2);
    move(widget, to);
    release(widget, to);
}

namespace {

// Guards the two variables below, as messages can come from any thread. They are globals because
// Qt's message handler is a plain function, which also limits recording to one recorder at a time.
QMutex g_logMutex;
QStringList g_lines;
LogRecorder *g_recorder = nullptr;

} // namespace

LogRecorder::LogRecorder()
{
    QMutexLocker locker(&g_logMutex);
    g_lines.clear();
    g_recorder = this;
    // Installed with the lock held, so a message from another thread waits in handler until
    // m_previous is set.
    m_previous = qInstallMessageHandler(handler);
}

LogRecorder::~LogRecorder()
{
    // The old handler goes back first; a call still under way that gets the lock later finds no
    // recorder and forwards nothing.
    qInstallMessageHandler(m_previous);
    QMutexLocker locker(&g_logMutex);
    g_recorder = nullptr;
}

QStringList LogRecorder::lines() const
{
    QMutexLocker locker(&g_logMutex);
    return g_lines;
}

bool LogRecorder::contains(const QString &text) const
{
    // Searches a copy, so logging is not blocked meanwhile.
    const QStringList all = lines();
    for (const QString &line : all) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void LogRecorder::handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Copied under the lock but called after it is released, so other threads can log while this
    // line is passed on.
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker locker(&g_logMutex);
        g_lines.append(text);
        if (g_recorder)
            previous = g_recorder->m_previous;
    }
    if (previous)
        previous(type, context, text);
}

} // namespace CaptureTest
