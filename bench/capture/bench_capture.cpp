// A capture request until the overlay stands painted over the desktop, on a
// real X display of 1920 x 1080 (a private Xvfb when there is none): how
// soon the overlay shows at all, and how soon it shows the grabbed desktop,
// beside Qt's own way to the same picture (grab the screen on the GUI
// thread, then show a full-screen window that paints it). Medians of 15
// rounds in milliseconds. Prints figures; asserts nothing.

#include "capture/capturehelper.h"
#include "capture/prscrnhelper.h"
#include "capture/screenshotwidget.h"

#include "benchtools.h"
#include "orvtranslations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace BenchTools;

namespace {

// Notes when a watched window has finished painting: the repaint runs
// inside the delivery of an update request or an expose event.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;
    QWidget *watched = nullptr;
    QElapsedTimer *clock = nullptr;
    std::vector<double> paints;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool paints_ = watched && clock
                && ((receiver == watched && type == QEvent::UpdateRequest)
                    || (receiver == watched->windowHandle() && type == QEvent::Expose));
        const bool result = QApplication::notify(receiver, event);
        if (paints_)
            paints.push_back(ms(*clock));
        return result;
    }
};

class Requester : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void onGrabFinished(const QPixmap &) { }
};

QWidget *openOverlay()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (qobject_cast<ScreenShot::ScreenshotWidget *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

void settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Round
{
    double shown = -1;
    double painted = -1;
};

Round ours(BenchApplication &app, Requester &requester)
{
    Round round;
    QElapsedTimer clock;
    double grabbedAt = -1;
    QMetaObject::Connection grabbed = QObject::connect(
            ScreenShot::CaptureHelper::instance(), &ScreenShot::CaptureHelper::grabWindowFinished,
            &requester, [&] { grabbedAt = ms(clock); }, Qt::QueuedConnection);
    app.paints.clear();
    app.clock = &clock;
    clock.start();
    PrScrnHelper::instance().start(QSize(), false, false, &requester,
                                   "1onGrabFinished(const QPixmap &)");
    app.watched = openOverlay();
    while (ms(clock) < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (grabbedAt >= 0 && !app.paints.empty() && app.paints.back() > grabbedAt)
            break;
    }
    if (!app.paints.empty())
        round.shown = app.paints.front();
    for (double at : app.paints) {
        if (grabbedAt >= 0 && at > grabbedAt) {
            round.painted = at;
            break;
        }
    }
    app.watched = nullptr;
    QObject::disconnect(grabbed);
    PrScrnHelper::instance().cancelCapture();
    settle();
    return round;
}

class Shown : public QWidget
{
public:
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(rect(), picture); }
};

double qts(BenchApplication &app)
{
    QElapsedTimer clock;
    app.paints.clear();
    app.clock = &clock;
    clock.start();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    Shown window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::ToolTip);
    window.picture = screen->grabWindow(0, g.x(), g.y(), g.width(), g.height());
    window.setGeometry(g);
    window.show();
    app.watched = &window;
    while (app.paints.empty() && ms(clock) < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    app.watched = nullptr;
    const double at = app.paints.empty() ? -1 : app.paints.front();
    window.hide();
    settle();
    return at;
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
        // Grabbing the screen needs a real display.
        qputenv("QT_QPA_PLATFORM", "xcb");
        // As in the capture tests: no shared-memory backing stores.
        qputenv("QT_XCB_NO_MITSHM", "1");
        std::vector<char *> args { const_cast<char *>(ORV_WITH_DISPLAY) };
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(ORV_WITH_DISPLAY, args.data());
        std::perror("with-display.sh");
        return 1;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("orv.*.info=false"));
    BenchApplication app(argc, argv);
    OrvTranslations::install(&app);
    Requester requester;
    const QSize size = QGuiApplication::primaryScreen()->size();
    std::printf("capture on a %dx%d display\n", size.width(), size.height());

    ours(app, requester); // warm-up: first use of fonts, resources, the helper's thread
    qts(app);
    std::vector<double> shown, painted, qt;
    for (int i = 0; i < 15; ++i) {
        const Round r = ours(app, requester);
        shown.push_back(r.shown);
        painted.push_back(r.painted);
        qt.push_back(qts(app));
    }
    std::printf("| step                                        | ours  | Qt    | ratio |\n");
    std::printf("|---------------------------------------------|------:|------:|------:|\n");
    std::printf("| request -> overlay shown (placeholder)      | %5.1f |       |       |\n",
                median(shown));
    const double p = median(painted), q = median(qt);
    std::printf("| request -> desktop picture painted          | %5.1f | %5.1f | %5.2f |\n", p, q,
                q > 0 ? p / q : 0.0);
    return 0;
}

#include "bench_capture.moc"
