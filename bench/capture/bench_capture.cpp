// A capture request until the overlay stands painted over the desktop, on
// real X displays of 1920 x 1080 and 3840 x 2160 (a private Xvfb each), and
// how soon the magnifier and the selection's size label follow the mouse.
// Beside each, Qt's own way to the same picture: grab the screen on the GUI
// thread, then show a bare frameless full-screen widget that paints it, and
// that widget repainting the same areas on the same moves. Medians of five
// rounds in milliseconds. Prints figures; asserts nothing.
//
//   bench_capture [--rounds N] [WxH ...]     each size under its own Xvfb
//   bench_capture --here [--rounds N]        on the current display

#include "capture/capturehelper.h"
#include "capture/prscrnhelper.h"
#include "capture/screenshotwidget.h"

#include "benchapplication.h"
#include "benchtools.h"
#include "orvtranslations.h"

#include <QCommandLineParser>
#include <QCursor>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace BenchTools;

namespace {

int rounds = 5;
// Pointer moves timed per round.
constexpr int Moves = 20;

class Requester : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void onGrabFinished(const QPixmap &) { }
};

BenchApplication *app()
{
    return static_cast<BenchApplication *>(QCoreApplication::instance());
}

QWidget *openOverlay()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (qobject_cast<ScreenShot::ScreenshotWidget *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}

QPoint desktopCentre()
{
    return QGuiApplication::primaryScreen()->geometry().center();
}

// The pointer positions of one round's moves: steps of 7 px across the
// middle of the desktop, as a hand moves the mouse.
QPoint moveTarget(int i)
{
    return desktopCentre() + QPoint(-200 + 7 * i, -100 + 3 * i);
}

// Times each pointer move (the real pointer, so the X server sends the
// motion, as for a hand on the mouse) until window has painted after it.
std::vector<double> timeMoves(QWidget *window,
                              const std::function<void(int, QElapsedTimer &)> &move)
{
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < Moves; ++i) {
        app()->watch(window, &clock);
        clock.start();
        move(i, clock);
        if (BenchApplication::waitUntil([] { return !app()->paints().empty(); }, 1000))
            times.push_back(app()->paints().front());
        app()->unwatch();
        // Whatever the move still brings (a second motion, the cursor).
        BenchApplication::settle(5);
    }
    return times;
}

QMouseEvent *dragEvent(QEvent::Type type, QWidget *window, const QPoint &desktop)
{
    const QPointF local = window->mapFromGlobal(desktop);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return new QMouseEvent(type, local, local, desktop, button, held, Qt::NoModifier);
}

// A drag out of a new selection from the centre: each move is one mouse
// event with the left button held, as the window system delivers it.
std::vector<double> timeDrag(QWidget *window)
{
    const QPoint from = desktopCentre() - QPoint(300, 200);
    QCoreApplication::postEvent(window, dragEvent(QEvent::MouseButtonPress, window, from));
    BenchApplication::settle(20);
    std::vector<double> times = timeMoves(window, [&](int i, QElapsedTimer &) {
        QCoreApplication::postEvent(
                window,
                dragEvent(QEvent::MouseMove, window, from + QPoint(40 + 9 * i, 30 + 5 * i)));
    });
    QCoreApplication::postEvent(window,
                                dragEvent(QEvent::MouseButtonRelease, window,
                                          from + QPoint(40 + 9 * Moves, 30 + 5 * Moves)));
    BenchApplication::settle(20);
    return times;
}

struct Round
{
    double shown = -1;
    double painted = -1;
    double magnifier = -1;
    double label = -1;
    double worstMove = 0;
};

double worstOf(const std::vector<double> &a, const std::vector<double> &b)
{
    double worst = 0;
    for (double v : a)
        worst = std::max(worst, v);
    for (double v : b)
        worst = std::max(worst, v);
    return worst;
}

Round ours(Requester &requester, bool withMoves)
{
    QCursor::setPos(desktopCentre());
    BenchApplication::settle(20);
    Round round;
    QElapsedTimer clock;
    // Noted on the grab's own thread as it hands the picture over: a paint
    // that begins after it shows the desktop.
    std::atomic<double> grabbedAt { -1 };
    const QMetaObject::Connection grabbed = QObject::connect(
            ScreenShot::CaptureHelper::instance(), &ScreenShot::CaptureHelper::grabWindowFinished,
            &requester, [&] { grabbedAt = ms(clock); }, Qt::DirectConnection);
    clock.start();
    // No automatic capture: the overlay shows the magnifier while idle.
    PrScrnHelper::instance().start(QSize(), false, false, &requester,
                                   "1onGrabFinished(const QPixmap &)");
    QWidget *overlay = openOverlay();
    app()->watch(overlay, &clock);
    BenchApplication::waitUntil([&] { return grabbedAt >= 0; }, 5000);
    // A paint that began just before the hand-over may still have taken the
    // picture, and then the overlay needs no other: the paint that ended
    // first after it counts when no later one comes.
    if (!BenchApplication::waitUntil([&] { return app()->paintBegunAfter(grabbedAt) >= 0; }, 300))
        round.painted = app()->paintAfter(grabbedAt);
    else
        round.painted = app()->paintBegunAfter(grabbedAt);
    if (!app()->paints().empty())
        round.shown = app()->paints().front();
    app()->unwatch();
    QObject::disconnect(grabbed);

    if (withMoves && overlay) {
        BenchApplication::settle(50);
        const std::vector<double> magnifier = timeMoves(
                overlay, [](int i, QElapsedTimer &) { QCursor::setPos(moveTarget(i)); });
        const std::vector<double> label = timeDrag(overlay);
        round.magnifier = median(magnifier);
        round.label = median(label);
        round.worstMove = worstOf(magnifier, label);
    }
    PrScrnHelper::instance().cancelCapture();
    BenchApplication::settle();
    return round;
}

// Qt's bare answer: a frameless full-screen widget showing one grab, and
// repainting on a move what the overlay repaints (the magnifier's square
// drawn from a 40 x 40 source, or a rectangle with its size above it).
class Shown : public QWidget
{
public:
    QPixmap picture;
    QRect selection;
    QPoint pointer { -1, -1 };
    QPoint pressed;

    Shown()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::ToolTip);
        setMouseTracking(true);
    }

protected:
    static QRect square(const QPoint &at) { return QRect(at + QPoint(20, 20), QSize(165, 230)); }
    static QRect area(const QRect &r) { return r.adjusted(-10, -100, 100, 10); }

    void mousePressEvent(QMouseEvent *event) override
    {
        pressed = event->globalPos();
        selection = QRect(pressed, QSize(1, 1));
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = event->globalPos();
        if (event->buttons() & Qt::LeftButton) {
            const QRect old = selection;
            selection = QRect(pressed, at).normalized();
            update(area(old.united(selection)));
        } else {
            update(square(pointer).adjusted(-5, -5, 5, 5));
            pointer = at;
            update(square(pointer).adjusted(-5, -5, 5, 5));
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), picture);
        if (selection.isValid()) {
            painter.setPen(QColor(26, 173, 25));
            painter.drawRect(selection);
            painter.setPen(Qt::white);
            painter.drawText(
                    selection.topLeft() - QPoint(-2, 8),
                    QStringLiteral("%1 x %2").arg(selection.width()).arg(selection.height()));
        } else if (pointer.x() >= 0) {
            const QRect s = square(pointer);
            painter.drawPixmap(QRect(s.topLeft(), QSize(165, 165)), picture,
                               QRect(pointer - QPoint(20, 20), QSize(40, 40)));
            painter.fillRect(s.adjusted(0, 166, 0, 0), Qt::black);
            painter.setPen(Qt::white);
            painter.drawText(s.adjusted(5, 171, -5, -5),
                             QStringLiteral("POS:(%1,%2)").arg(pointer.x()).arg(pointer.y()));
        }
    }
};

Round qts(bool withMoves)
{
    QCursor::setPos(desktopCentre());
    BenchApplication::settle(20);
    Round round;
    QElapsedTimer clock;
    clock.start();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    Shown window;
    app()->watch(&window, &clock);
    window.picture = screen->grabWindow(0, g.x(), g.y(), g.width(), g.height());
    window.setGeometry(g);
    window.show();
    BenchApplication::waitUntil([] { return !app()->paints().empty(); }, 5000);
    round.painted = app()->paints().empty() ? -1 : app()->paints().front();
    app()->unwatch();
    if (withMoves) {
        BenchApplication::settle(50);
        const std::vector<double> magnifier = timeMoves(
                &window, [](int i, QElapsedTimer &) { QCursor::setPos(moveTarget(i)); });
        const std::vector<double> label = timeDrag(&window);
        round.magnifier = median(magnifier);
        round.label = median(label);
        round.worstMove = worstOf(magnifier, label);
    }
    window.hide();
    BenchApplication::settle();
    return round;
}

// One display: prints its figures as "key<TAB>ours<TAB>reference" lines.
int runHere(int argc, char **argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.*.info=false"));
    BenchApplication application(argc, argv);
    OrvTranslations::install(&application);
    Requester requester;

    // Warm-up: first use of fonts, resources, the helper's thread.
    ours(requester, true);
    qts(true);
    std::vector<Round> o, q;
    for (int i = 0; i < rounds; ++i) {
        o.push_back(ours(requester, true));
        q.push_back(qts(true));
    }
    auto pick = [](const std::vector<Round> &rs, double Round::*field) {
        std::vector<double> values;
        for (const Round &r : rs)
            values.push_back(r.*field);
        return values;
    };
    auto line = [&](const char *key, double Round::*field, bool withReference, bool worst = false) {
        const std::vector<double> ov = pick(o, field), qv = pick(q, field);
        const double ourFigure = worst ? *std::max_element(ov.begin(), ov.end()) : median(ov);
        const double qtFigure = worst ? *std::max_element(qv.begin(), qv.end()) : median(qv);
        std::printf("%s\t%.2f\t%.2f\n", key, ourFigure, withReference ? qtFigure : 0.0);
    };
    line("shown", &Round::shown, false);
    line("painted", &Round::painted, true);
    line("magnifier", &Round::magnifier, true);
    line("label", &Round::label, true);
    line("worst", &Round::worstMove, true, true);
    std::fflush(stdout);
    return 0;
}

// Runs this program under a private Xvfb of the given size and reads back
// its figures.
std::map<std::string, Pair> runOnDisplay(const char *self, const QSize &size, int number)
{
    const std::string command = QStringLiteral("QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 xvfb-run -a "
                                               "-n %1 -s '-screen 0 %2x%3x24 "
                                               "-nolisten tcp' '%4' --here --rounds %5")
                                        .arg(number)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(QString::fromLocal8Bit(self))
                                        .arg(rounds)
                                        .toStdString();
    std::map<std::string, Pair> figures;
    FILE *child = ::popen(command.c_str(), "r");
    if (!child)
        return figures;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        char key[64];
        Pair pair;
        if (std::sscanf(line, "%63s\t%lf\t%lf", key, &pair.ours, &pair.reference) == 3)
            figures[key] = pair;
    }
    ::pclose(child);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> sizeArgs;
    bool here = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--here")
            here = true;
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizeArgs.push_back(arg);
    }
    if (here)
        return runHere(argc, argv);

    std::vector<QSize> sizes;
    for (const std::string &arg : sizeArgs) {
        int w = 0, h = 0;
        if (std::sscanf(arg.c_str(), "%dx%d", &w, &h) == 2)
            sizes.emplace_back(w, h);
    }
    if (sizes.empty())
        sizes = { QSize(1920, 1080), QSize(3840, 2160) };
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = 0;

    std::vector<std::map<std::string, Pair>> results;
    for (const QSize &size : sizes)
        results.push_back(runOnDisplay(self, size, 100 + int(::getpid() % 800)));

    std::printf("capture, medians of %d rounds (ms); Qt: a bare frameless full-screen widget "
                "showing one grab\n",
                rounds);
    std::printf("| step |");
    for (const QSize &size : sizes)
        std::printf(" %dx%d ours | Qt | ratio |", size.width(), size.height());
    std::printf("\n|---|");
    for (size_t i = 0; i < sizes.size(); ++i)
        std::printf("---:|---:|---:|");
    std::printf("\n");
    const std::pair<const char *, const char *> rows[] = {
        { "shown", "request -> overlay shown (placeholder)" },
        { "painted", "request -> desktop picture painted" },
        { "magnifier", "mouse move -> magnifier painted" },
        { "label", "drag move -> selection and size label painted" },
        { "worst", "slowest of the moves" },
    };
    for (const auto &row : rows) {
        std::vector<Pair> pairs;
        for (const auto &figures : results) {
            const auto found = figures.find(row.first);
            pairs.push_back(found == figures.end() ? Pair() : found->second);
        }
        printRow(row.second, pairs);
    }
    return 0;
}

#include "bench_capture.moc"
