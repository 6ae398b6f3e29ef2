#include "orvtest.h"

#include <QMutex>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace OrvTest {

namespace {

// How Qt's own warnings begin when it refuses a call or cannot carry it
// out.
const char *const kInvalidCallStarts[] = {
    // Sizes and layouts.
    "QWidget::setMinimumSize: ",
    "QWidget::setMaximumSize: ",
    "QWidget::setLayout: ",
    "QWidget::insertAction: ",
    "QWidget::repaint: Recursive repaint",
    "QWidget::setTabOrder: ",
    "QLayout: ",
    "QLayout::",
    "QBoxLayout::",
    "QGridLayout::",
    "QFormLayout::",
    "QStackedLayout::",
    "QGraphicsScene::addItem: ",
    // Connections, parents and threads.
    "QObject::connect: ",
    "QObject::disconnect: ",
    "QObject::setParent: ",
    "QObject: Cannot create children",
    "QObject::moveToThread: ",
    "QObject::startTimer: ",
    "QObject::killTimer: ",
    "QBasicTimer::",
    "QTimer can only be used",
    "QSocketNotifier: ",
    "QCoreApplication::sendPostedEvents: ",
    "QMetaObject::invokeMethod: ",
    "QMetaObject::connectSlotsByName: ",
    "QThread: Destroyed while",
    "QMutex: destroying locked mutex",
    "QSignalSpy: ",
    // Painting and pictures.
    "QPainter::",
    "QPixmap: It is not safe",
    "QPixmap::scaled: ",
    "QImage::pixel",
    "QImage::setPixel",
    "QImage::scaled: ",
    "QFont::setPointSize",
    "QFont::setPixelSize",
    // Files, devices and texts.
    "QFile::",
    "QFSFileEngine::open: No file name",
    "QIODevice::",
    "QString::arg: ",
};

struct Expected
{
    QByteArray function;
    QRegularExpression pattern;
};

QMutex g_lock;
QtMessageHandler g_qtTestHandler = nullptr;
QList<Expected> g_expected;
// Warnings no test function can answer for: from another thread, or
// while none runs.
QStringList g_unplaced;

// The running test function with its data row; empty when none runs.
QByteArray runningFunction()
{
    const char *function = QTest::currentTestFunction();
    if (!function)
        return QByteArray();
    const char *tag = QTest::currentDataTag();
    return QByteArray(function) + '(' + (tag ? tag : "") + ')';
}

void guard(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt Test prints the warning first, or swallows one it was told to
    // ignore.
    if (g_qtTestHandler)
        g_qtTestHandler(type, context, message);
    if (type != QtWarningMsg || !isInvalidCallWarning(message))
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    const bool guiThread = app && QThread::currentThread() == app->thread();
    QMutexLocker locker(&g_lock);
    const QByteArray running = guiThread ? runningFunction() : QByteArray();
    if (running.isEmpty()) {
        g_unplaced << message;
        return;
    }
    for (int i = 0; i < g_expected.size(); ++i) {
        if (g_expected.at(i).function == running
            && g_expected.at(i).pattern.match(message).hasMatch()) {
            g_expected.removeAt(i);
            return;
        }
    }
    locker.unlock();
    const QByteArray text = "Qt warned of an invalid call: " + message.toUtf8();
    QTest::qFail(text.constData(), context.file ? context.file : "unknown file", context.line);
}

} // namespace

bool isInvalidCallWarning(const QString &message)
{
    for (const char *start : kInvalidCallStarts) {
        if (message.startsWith(QLatin1String(start)))
            return true;
    }
    return false;
}

void expectInvalidCallWarning(const QRegularExpression &pattern)
{
    const QByteArray running = runningFunction();
    {
        QMutexLocker locker(&g_lock);
        // What earlier functions expected and never saw, Qt Test reported there.
        g_expected.erase(std::remove_if(g_expected.begin(), g_expected.end(),
                                        [&running](const Expected &expected) {
                                            return expected.function != running;
                                        }),
                         g_expected.end());
        g_expected.append({ running, pattern });
    }
    QTest::ignoreMessage(QtWarningMsg, pattern);
}

int exec(QObject *testObject, int argc, char **argv)
{
    // Qt Test puts its own message handler in place as it starts logging;
    // the guard goes in front of it.
    QTest::qInit(testObject, argc, argv);
    g_qtTestHandler = qInstallMessageHandler(guard);
    int result = QTest::qRun();
    qInstallMessageHandler(g_qtTestHandler);
    QTest::qCleanup();

    QMutexLocker locker(&g_lock);
    for (const QString &message : qAsConst(g_unplaced)) {
        std::fprintf(stderr,
                     "FAIL!  : Qt warned of an invalid call outside a test function or off the "
                     "GUI thread: %s\n",
                     qPrintable(message));
    }
    if (!g_unplaced.isEmpty() && result == 0)
        result = 1;
    return result;
}

} // namespace OrvTest
