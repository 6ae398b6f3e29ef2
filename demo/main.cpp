/*
 * Runs the demo: it reads the options, starts the local server, fills it and the engines from a
 * data set, shows the host window and enters the event loop. The order matters: the environment is
 * prepared before QApplication exists, and the server is started before its address is passed on.
 * Opening an entry and taking a screenshot are timers that fire once the loop runs. The exit code
 * tells a script the outcome: 1 when the server does not start, 2 when the picture is not saved, 3
 * when no entry has the given title.
 */
#include "demohost.h"
#include "sampledata.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "orvtranslations.h"
#include "qcefwebpage.h"
#include "qcefwebview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// A view that has finished loading its page and shows more than one colour:
// Chromium paints a page some time after it has loaded.
bool showsItsPage(QCefWebView *view)
{
    if (!view->page()->isLoadedFinished())
        return false;
    // Compares every pixel with the top left one and stops at the first difference, so a painted
    // page returns early and a blank one is read in full. A page of one flat colour counts as not
    // shown, and the caller waits out its time limit.
    const QImage shown = view->grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != shown.pixel(0, 0))
                return true;
        }
    }
    return false;
}

// Calls done once every web page in a visible window (one that was asked
// to load something) shows itself, or after timeoutMs: a screenshot taken
// at a fixed moment shows a blank page on a busy machine.
void whenPagesShown(QObject *context, int timeoutMs, std::function<void()> done)
{
    // The timer belongs to context, so if context is destroyed the polling ends and done is not
    // called.
    auto *poll = new QTimer(context);
    // Shared, because the lambda needs the clock long after this function has returned.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, context, [poll, clock, timeoutMs, done] {
        bool shown = true;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            // findChildren() leaves out the window itself, so a view that is a top-level window is
            // added separately.
            QList<QCefWebView *> views = window->findChildren<QCefWebView *>();
            if (auto *view = qobject_cast<QCefWebView *>(window))
                views << view;
            for (QCefWebView *view : qAsConst(views)) {
                if (view->isVisible() && !view->url().isEmpty() && !showsItsPage(view))
                    shown = false;
            }
        }
        if (!shown && clock->elapsed() < timeoutMs)
            return;
        if (!shown)
            qWarning("web pages not shown after %d ms", timeoutMs);
        // Reached on timeout as well, so done() runs even if a page stayed blank. The timer is
        // deleted later because this code runs inside its own signal.
        poll->deleteLater();
        done();
    });
    poll->start();
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium does not start its sandbox as root, which is common in containers; other users keep
    // it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Offscreen runs may have no OpenGL, so Qt Quick draws in software unless a backend was
    // already chosen.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen"
        && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");

    QApplication app(argc, argv);
    // Both names become part of AppDataLocation, so they must be set before the settings directory
    // is worked out below.
    app.setApplicationName(QStringLiteral("orvdemo"));
    app.setOrganizationName(QStringLiteral("OrvCommon"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample host of the OrvCommon library"));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render to a PNG file and quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Open the entry with this title first."),
                                  QStringLiteral("title"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Load this data set in place of the sample."),
                                  QStringLiteral("file"));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Print the entries' titles, one a line."));
    const QCommandLineOption serverDelay(
            QStringLiteral("server-delay"),
            QStringLiteral("Answer every request to the sample server this many milliseconds "
                           "late, as a slow network or a busy machine does."),
            QStringLiteral("ms"));
    parser.addOptions({ screenshot, open, data, list, serverDelay });
    parser.process(app);
    if (parser.isSet(list)) {
        for (const DemoEntry &entry : DemoRegistry::entries())
            std::printf("%s\n", qPrintable(entry.title));
        return 0;
    }

    OrvTranslations::install(&app);
    OrvSettings::setStorageDirectory(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/settings"));

    LocalHttpServer server;
    if (!server.start())
        return 1;
    // A missing or non-numeric value becomes 0, which adds no delay.
    server.setExtraDelay(parser.value(serverDelay).toInt());
    OrvHttpManager::setBaseUrl(server.baseUrl());
    QString dataError;
    // Without the data option the name is empty and read() takes the embedded sample. An error
    // does not end the program; it is kept until the host can log it.
    const QJsonObject sample = SampleData::read(parser.value(data), &dataError);
    if (dataError.isEmpty())
        SampleData::load(sample, &server, &dataError);

    DemoHost host(&server);
    host.show();
    if (!dataError.isEmpty())
        host.log(QStringLiteral("The data set was not loaded: %1").arg(dataError));

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Capture after the entry's window has been laid out and painted,
        // and its web pages show what a person would see.
        QTimer::singleShot(400, &host, [&host, file] {
            whenPagesShown(&host, 30000, [&host, file] {
                QWidget *target = host.windowToCapture();
                const bool saved = target->grab().save(file, "PNG");
                QCoreApplication::exit(saved ? 0 : 2);
            });
        });
    }
    if (parser.isSet(open)) {
        const QString title = parser.value(open);
        // Waits for the event loop, since exit() has no effect before exec(). At 0 ms it still
        // runs ahead of the screenshot's 400 ms.
        QTimer::singleShot(0, &host, [&host, title] {
            if (!host.openEntry(title)) {
                qWarning("no entry named %s", qPrintable(title));
                QCoreApplication::exit(3);
            }
        });
    }
    const int result = app.exec();
    // Windows an entry left open go while the libraries they use are still
    // there: a print window stops its worker thread only when it is
    // destroyed.
    QList<QPointer<QWidget>> left;
    // Windows are gathered first because deleting one may destroy another; its QPointer is then
    // null, and deleting null does nothing. The host lives on the stack and must be left out.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != &host && !window->parentWidget())
            left << window;
    }
    for (const QPointer<QWidget> &window : qAsConst(left))
        delete window.data();
    return result;
}
