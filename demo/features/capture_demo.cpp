/*
 * Runs the screen capture as a requester would and shows the picture that comes back. capture()
 * finds or makes the host's receiver, waits briefly, starts PrScrnHelper and can then play a mouse
 * selection on the overlay. The result arrives in the receiver's slot, which logs it and opens it
 * in a window. On the offscreen platform a painted desktop is put up first and taken away after
 * the grab. The timers are tied to the receiver, a child of the host, so pending steps lapse when
 * the host goes.
 */
#include "demohost.h"

#include "capture/capturehelper.h"
#include "capture/prscrnhelper.h"
#include "capture/screenshotwidget.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Where the screen cannot be grabbed (the offscreen platform of a headless
// run), a painted desktop covers it, so the capture has something to show.
class SampleDesktop : public QWidget
{
public:
    SampleDesktop()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
        // Covers the whole primary screen, so that no part of the capture is left without content.
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(70, 130, 180));
        sky.setColorAt(1, QColor(240, 240, 230));
        p.fillRect(rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 230));
        p.setPen(QColor(180, 180, 180));
        // On a 1920 x 1080 screen this is a 960 x 540 window at (240, 180).
        const QRect window(width() / 8, height() / 6, width() / 2, height() / 2);
        p.drawRoundedRect(window, 6, 6);
        // The green strip is the title bar. Taking the height off and adding 28 puts its lower
        // edge 28 pixels below the window's top, whatever the window's height; the text below
        // starts at 40 and so clears it.
        p.fillRect(window.adjusted(1, 1, -1, -window.height() + 28), QColor(0, 146, 101));
        p.setPen(Qt::black);
        p.drawText(window.adjusted(16, 40, -16, -16), Qt::TextWordWrap,
                   QStringLiteral("Lesson 4: fractions\n\n1/2 + 1/4 = 3/4\n\nSelect an area of "
                                  "this sample desktop and accept it."));
        p.setBrush(QColor(243, 59, 31));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(width() * 3 / 4, height() / 3), 60, 60);
    }
};

// Receives the captured picture as a requester of the front end does.
class CaptureReceiver : public QObject
{
    Q_OBJECT
public:
    explicit CaptureReceiver(DemoHost &host)
        : QObject(&host)
        , m_host(&host)
    { }

public Q_SLOTS:
    void onGrabFinished(const QPixmap &picture)
    {
        // The desktop may have closed itself after the grab, which leaves this pointer null. If it
        // is still there it goes first, even when the host is gone.
        if (m_desktop)
            m_desktop->close();
        if (!m_host)
            return;
        // A null picture means the capture ended without a result, so no window is opened for it.
        if (picture.isNull()) {
            m_host->log(QStringLiteral("capture ended without a picture"));
            return;
        }
        m_host->log(QStringLiteral("captured %1 x %2").arg(picture.width()).arg(picture.height()));
        auto *shown = new QLabel;
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setWindowTitle(QStringLiteral("Captured picture"));
        shown->setPixmap(picture);
        shown->show();
    }

public:
    QPointer<DemoHost> m_host;
    QPointer<QWidget> m_desktop;
};

// Keeps one receiver for each host. A new one per capture would add another connection to the
// shared helper, and one press of the hide button would be logged several times. findChild() tells
// the class apart by its Q_OBJECT data.
CaptureReceiver *receiverFor(DemoHost &host)
{
    if (auto *existing = host.findChild<CaptureReceiver *>())
        return existing;
    auto *receiver = new CaptureReceiver(host);
    PrScrnHelper &front = PrScrnHelper::instance();
    QObject::connect(&front, &PrScrnHelper::screenshot, receiver,
                     [receiver] { receiver->m_host->log(QStringLiteral("hide the classroom")); });
    return receiver;
}

// Starts a capture the way a requester does; drag, when given, is a
// selection made with the mouse once the overlay is up.
void capture(DemoHost &host, bool autoCapture, bool hideButton, const QRect &drag = QRect())
{
    CaptureReceiver *receiver = receiverFor(host);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        auto *desktop = new SampleDesktop;
        desktop->show();
        receiver->m_desktop = desktop;
        // Once grabbed it is in the overlay's picture and can go.
        auto closeOnGrab = std::make_shared<QMetaObject::Connection>();
        *closeOnGrab = QObject::connect(
                ScreenShot::CaptureHelper::instance(),
                &ScreenShot::CaptureHelper::grabWindowFinished, desktop,
                [desktop, closeOnGrab] {
                    QObject::disconnect(*closeOnGrab);
                    desktop->close();
                },
                Qt::QueuedConnection);
    }
    // The 50 ms give the event loop time to show and paint the sample desktop before it is
    // grabbed.
    QTimer::singleShot(50, receiver, [receiver, autoCapture, hideButton, drag] {
        // The leading "1" is what Qt's SLOT() macro puts before a slot's signature. The match is
        // made by text at run time, so renaming the slot or changing its parameter breaks the
        // delivery without a compile error.
        PrScrnHelper::instance().start(QSize(), autoCapture, false, receiver,
                                       "1onGrabFinished(const QPixmap &)", hideButton);
        // A default QRect is invalid, so entries that pass no drag stop here and leave the
        // selection to the user.
        if (!drag.isValid())
            return;
        QTimer::singleShot(100, receiver, [drag] {
            QWidget *overlay = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<ScreenShot::ScreenshotWidget *>(w) && w->isVisible())
                    overlay = w;
            }
            if (!overlay)
                return;
            auto send = [overlay](QEvent::Type type, const QPoint &at, Qt::MouseButtons held) {
                // Turns a screen position into the overlay's own: with the overlay at (100, 0),
                // screen x 250 becomes 150.
                const QPointF local = at - overlay->geometry().topLeft();
                QMouseEvent e(type, local, local, QPointF(at), Qt::LeftButton, held,
                              Qt::NoModifier);
                QApplication::sendEvent(overlay, &e);
            };
            send(QEvent::MouseButtonPress, drag.topLeft(), Qt::LeftButton);
            send(QEvent::MouseMove, drag.center(), Qt::LeftButton);
            send(QEvent::MouseMove, drag.bottomRight(), Qt::LeftButton);
            send(QEvent::MouseButtonRelease, drag.bottomRight(), Qt::NoButton);
        });
    });
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Screen capture"), QStringLiteral("Capture the screen"),
               [](DemoHost &host) { capture(host, false, false); });
ORV_DEMO_ENTRY(QStringLiteral("Screen capture"),
               QStringLiteral("Capture the screen with the tip and hide-classroom button"),
               [](DemoHost &host) { capture(host, true, true); });
ORV_DEMO_ENTRY(QStringLiteral("Screen capture"), QStringLiteral("Capture: an area selected"),
               [](DemoHost &host) {
                   const QRect g = QGuiApplication::primaryScreen()->geometry();
                   // On a 1920 x 1080 screen the area is 960 x 540 at (192, 135). bottomRight() of
                   // a QRect is its last pixel, so the drag ends at (1151, 674).
                   capture(host, false, false,
                           QRect(g.width() / 10, g.height() / 8, g.width() / 2, g.height() / 2));
               });

#include "capture_demo.moc"
