#pragma once

#include "displaymonitors.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QStringList>

class QScreen;
class QWidget;

namespace ScreenShot {
class ScreenshotWidget;
}

namespace CaptureTest {

// The overlay that is open, or null.
ScreenShot::ScreenshotWidget *openOverlay();
// Ends every open overlay and clears the selection, for a clean next case.
void closeOverlays();

// A desktop picture whose every device pixel tells where it is: red and
// green are x and y modulo 256, blue their high bits. size is in device
// pixels; the picture carries ratio.
QImage coordinatePattern(const QSize &size, qreal ratio = 1.0);
// The colour coordinatePattern gives the device pixel (x, y).
QRgb patternAt(int x, int y);

// A monitor table entry: rect in desktop coordinates, scale of its mode.
DisplayMonitor monitor(const QRect &rect, double modeScale = 1.0, bool primary = false);

// Records the desktop grabs as the GUI thread receives them, so a test can
// wait for an overlay's own grab and learn its number.
class GrabRecorder : public QObject
{
    Q_OBJECT
public:
    GrabRecorder();
    struct Grab
    {
        quint64 id;
        QPixmap picture;
        QScreen *screen;
    };
    // Waits for the next grab after the ones seen so far, then lets the
    // overlays take it too. False on timeout.
    bool waitForNext(int timeoutMs = 5000);
    Grab last() const { return m_grabs.last(); }
    int count() const { return m_grabs.size(); }

private:
    QList<Grab> m_grabs;
};

// Hands an open overlay its desktop picture as if its grab had come back
// with it: waits for the overlay's own grab first, so that one cannot land
// afterwards. The overlay may have been given another geometry first.
bool giveDesktop(ScreenShot::ScreenshotWidget *overlay, GrabRecorder &grabs,
                 const QPixmap &picture);

// Mouse input with explicit desktop positions, buttons held as a real
// drag holds them.
void press(QWidget *widget, const QPoint &desktop, Qt::MouseButton button = Qt::LeftButton);
void move(QWidget *widget, const QPoint &desktop, Qt::MouseButtons buttons = Qt::LeftButton);
void release(QWidget *widget, const QPoint &desktop, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(QWidget *widget, const QPoint &desktop);
void drag(QWidget *widget, const QPoint &from, const QPoint &to);

// Every log line written while it lives.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    QStringList lines() const;
    bool contains(const QString &text) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text);
    QtMessageHandler m_previous;
};

} // namespace CaptureTest
