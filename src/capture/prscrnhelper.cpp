/*
 * Runs one capture at a time, through an external program driven over its standard input and
 * output or through the in-process overlay, and turns both outcomes into the same signals. start
 * records the requester and the result file's stamp, then writes a command to the program if it
 * runs, else opens the overlay. Results come back through onProgramOutput, onProgramExit or the
 * overlay's callback and meet in finished. m_busy guards the cycle: start sets it, finished clears
 * it, and the program's status markers change it too.
 */
#include "capture/prscrnhelper.h"

#include "capture/capturefiles_p.h"
#include "capture/capturelogging_p.h"
#include "capture/screenshotwidget.h"

#include "orvsettings.h"
#include "prscrnproxy.h"
#include "windows.h"

#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

const QString kCompatLayer = QStringLiteral("__COMPAT_LAYER");
const QString kStatusMarker = QStringLiteral("isCapturing:");
const QString kResultMarker = QStringLiteral("finished:");

// Matches the letters anywhere and in either case, so a layer such as HIGHDPIAWARE counts.
bool mentionsDpi(const QString &value)
{
    return value.contains(QLatin1String("dpi"), Qt::CaseInsensitive);
}

// Marks *data (a bool) when a monitor is scaled both ways and stops there.
BOOL MonitorEnumProc(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFOEXW info {};
    info.cbSize = sizeof(info);
    // TRUE keeps the enumeration going: a monitor that gives no answer is skipped, and the others
    // still get their turn.
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    DEVMODEW mode {};
    mode.dmSize = sizeof(mode);
    mode.dmDriverExtra = 0;
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode))
        return TRUE;
    const double width = info.rcMonitor.right - info.rcMonitor.left;
    const double height = info.rcMonitor.bottom - info.rcMonitor.top;
    if (width <= 0 || height <= 0)
        return TRUE;
    // Real pixels of the mode against the size Windows reports to this process: 1920 mode pixels
    // over a reported width of 1536 give 1.25.
    const double horzScale = mode.dmPelsWidth / width;
    const double vertScale = mode.dmPelsHeight / height;
    qCInfo(lcCapture) << "horzScale:" << horzScale;
    qCInfo(lcCapture) << "vertScale:" << vertScale;
    if (qAbs(horzScale - 1.0) > 0.001 && qAbs(vertScale - 1.0) > 0.001) {
        *reinterpret_cast<bool *>(data) = true;
        return FALSE;
    }
    return TRUE;
}

// A number after a marker; anything else counts as 0.
int markerValue(const QString &text)
{
    bool ok = false;
    // toInt takes the whole text or nothing, hence the trimming of line ends.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

PrScrnHelper::PrScrnHelper()
{
    qAddPostRoutine(shutDown);
    launch();
}

PrScrnHelper::~PrScrnHelper() = default;

PrScrnHelper &PrScrnHelper::instance()
{
    static PrScrnHelper helper;
    PrScrnProxy *proxy = PrScrnProxy::instance();
    // Connected on each call, not just the first; UniqueConnection turns the repeats into no-ops,
    // so a request from the proxy never starts two captures.
    connect(proxy, &PrScrnProxy::start, &helper, &PrScrnHelper::start, Qt::UniqueConnection);
    connect(proxy, &PrScrnProxy::cancelCapture, &helper, &PrScrnHelper::cancelCapture,
            Qt::UniqueConnection);
    return helper;
}

void PrScrnHelper::shutDown()
{
    // The program and its pipes go before the application object; the
    // screens it watches are torn down after this.
    PrScrnHelper &helper = instance();
    // Null when no display ever called for the external program; then there is nothing to end.
    if (!helper.m_process)
        return;
    // Cut before the kill, since the exit would otherwise run onProgramExit, which can report a
    // result or queue a restart.
    helper.m_process->disconnect();
    // This reaches the lambdas of startProgram as well, because the helper is their context
    // object. A screen removed during teardown would otherwise start the program again.
    disconnect(qApp, nullptr, &helper, nullptr);
    helper.m_process->kill();
    helper.m_process->waitForFinished(3000);
    // The helper is a static that outlives the application object, so leaving the process to its
    // parent would delete it too late.
    delete helper.m_process;
    helper.m_process = nullptr;
}

bool PrScrnHelper::isScreenScaled()
{
    // With Qt's own scaling on, the device pixel ratio of the screens carries the answer; without
    // it the monitors' modes have to be compared with their reported sizes.
    if (QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (QScreen *screen : screens) {
            if (qAbs(screen->devicePixelRatio() - 1.0) > 0.001)
                return true;
        }
        return false;
    }
    bool scaled = false;
    // The return value is not used: it is also false when the callback stops early, which is
    // exactly the case of a scaled monitor.
    EnumDisplayMonitors(nullptr, nullptr, MonitorEnumProc, reinterpret_cast<LPARAM>(&scaled));
    return scaled;
}

bool PrScrnHelper::isDpiAdapted() const
{
    // The stored setting is enough by itself; the environment variable is looked at only when the
    // setting is off.
    if (OrvSettings::instance()->getDpiAdaptFlag())
        return true;
    return qEnvironmentVariableIsSet("__COMPAT_LAYER")
            && mentionsDpi(qEnvironmentVariable("__COMPAT_LAYER"));
}

// Starts the external program if a display is scaled already, else watches the screens and is
// called again on each change. Without DPI adaptation it does neither, and captures use the
// overlay. Once m_process is set, further calls return at once, so the watching connections may
// stay in place.
void PrScrnHelper::launch()
{
    if (m_process)
        return;
    const bool adapted = isDpiAdapted();
    if (adapted && isScreenScaled()) {
        startProgram();
    } else if (adapted) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (QScreen *screen : screens)
            connect(screen, &QScreen::geometryChanged, this, &PrScrnHelper::onScreenGeometryChanged,
                    Qt::UniqueConnection);
        connect(qApp, &QGuiApplication::screenAdded, this, &PrScrnHelper::onScreenAdded,
                Qt::UniqueConnection);
    }
}

void PrScrnHelper::onScreenGeometryChanged(QRect)
{
    if (auto *screen = qobject_cast<QScreen *>(sender()))
        qCInfo(lcCapture) << "screen geometry changed:" << screen->name();
    launch();
}

void PrScrnHelper::onScreenAdded(QScreen *screen)
{
    qCInfo(lcCapture) << "screen added:" << screen->name();
    // Tried before the new screen is watched: it may be the scaled one the program is needed for.
    // launch may also have connected this screen just now, so the connection below has to be
    // unique.
    launch();
    connect(screen, &QScreen::geometryChanged, this, &PrScrnHelper::onScreenGeometryChanged,
            Qt::UniqueConnection);
}

// Creates the process object, connects it and starts the program. launch calls it only while
// m_process is null, and the connections below count on that.
void PrScrnHelper::startProgram()
{
    m_process = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(kCompatLayer) && mentionsDpi(environment.value(kCompatLayer))) {
        qCInfo(lcCapture) << "__COMPAT_LAYER:" << environment.value(kCompatLayer);
        // Removed from the child's copy of the environment only. This process keeps the variable,
        // so isDpiAdapted goes on giving the same answer.
        environment.remove(kCompatLayer);
    }
    m_process->setProcessEnvironment(environment);
    m_process->setProgram(
            QStringLiteral("%1/prscrn.exe").arg(QCoreApplication::applicationDirPath()));
    // The program gets two arguments, in this order: the launch token and the application's data
    // folder.
    m_process->setArguments({ OrvSettings::instance()->getPrScrnLaunchToken(),
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) });
    // Error output passes straight through to this process's own, which leaves standard output to
    // the markers onProgramOutput parses.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &PrScrnHelper::onProgramOutput);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &PrScrnHelper::onProgramExit);
    // Qt cannot make connections to lambdas unique, so a second run of startProgram would restart
    // the program twice per screen change.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        qCInfo(lcCapture) << "screen added:" << screen->name();
        restartProgram(true);
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen *screen) {
        qCInfo(lcCapture) << "screen removed:" << screen->name();
        restartProgram(true);
    });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen *screen) {
        qCInfo(lcCapture) << "screen changed:" << (screen ? screen->name() : QString());
        restartProgram(true);
    });
    m_process->start(QIODevice::ReadWrite);
    // The result is not checked here, because start looks at the process state for each capture
    // and opens the overlay when the program is not running.
    m_process->waitForStarted(30000);
}

// Ends the program and starts it again with the same settings and connections. It serves screen
// changes, which cancel a running capture first, and an exit that asks for a restart, where there
// is nothing left to cancel.
void PrScrnHelper::restartProgram(bool cancelFirst)
{
    if (!m_process)
        return;
    if (cancelFirst && m_busy && m_process->state() == QProcess::Running) {
        m_process->write("cancel");
        // Waiting lets the program's answer come in and onProgramOutput handle it, so the
        // requester can hear of the end before the program is closed. It blocks this thread for up
        // to 30 seconds.
        m_process->waitForReadyRead(30000);
    }
    // Cleared ahead of close, which kills the program and waits for it, so onProgramExit finds the
    // helper idle and reports nothing more.
    m_busy = false;
    m_process->close();
    m_process->waitForFinished(30000);
    m_process->start(QIODevice::ReadWrite);
    m_process->waitForStarted(30000);
}

void PrScrnHelper::onProgramExit(int exitCode, QProcess::ExitStatus status)
{
    qCInfo(lcCapture) << "subprocess exit:" << exitCode << status;
    // A program that died mid-capture never reports; without this the
    // front end would refuse every capture from now on.
    if (m_busy)
        finished(1);
    // This is the process's exit code, not a capture result code: 1 asks for a restart. After
    // another code the program stays down until a screen change starts it, and captures use the
    // overlay meanwhile.
    if (exitCode == 1) {
        // Not from inside the process's own finished signal.
        QMetaObject::invokeMethod(
                this, [this] { restartProgram(false); }, Qt::QueuedConnection);
    }
}

void PrScrnHelper::onProgramOutput()
{
    const QString text = QString::fromUtf8(m_process->readAllStandardOutput());
    qCInfo(lcCapture).noquote() << "prscrn output:" << text;
    // Every marker counts, in the order it came: a status and a result
    // written together must not lose the result.
    int at = 0;
    while (at < text.size()) {
        const int status = text.indexOf(kStatusMarker, at);
        const int result = text.indexOf(kResultMarker, at);
        if (status < 0 && result < 0)
            break;
        // Takes whichever marker comes first. For "isCapturing:1finished:0" the status at 0 wins,
        // its value runs from 12 to the next marker at 13 and sets m_busy; the next round finds
        // the result at 13 and reads "0" from 22.
        const bool isStatus = status >= 0 && (result < 0 || status < result);
        const int valueStart
                = isStatus ? status + kStatusMarker.size() : result + kResultMarker.size();
        int nextStatus = text.indexOf(kStatusMarker, valueStart);
        int nextResult = text.indexOf(kResultMarker, valueStart);
        int valueEnd = text.size();
        if (nextStatus >= 0)
            valueEnd = qMin(valueEnd, nextStatus);
        if (nextResult >= 0)
            valueEnd = qMin(valueEnd, nextResult);
        const QString value = text.mid(valueStart, valueEnd - valueStart);
        // An empty status counts as idle, but an empty result is dropped: markerValue would make
        // it 0, which means accepted.
        if (isStatus)
            m_busy = markerValue(value) != 0;
        else if (!value.isEmpty())
            finished(markerValue(value));
        // The end of a value lies past the marker before it, so each round moves forward and the
        // loop ends.
        at = valueEnd;
    }
}

// Describes the file's present state for comparison. A file that cannot be read by stat gives the
// default stamp, so two such stamps are equal and a file that appears later differs.
PrScrnHelper::FileStamp PrScrnHelper::stampOf(const QString &path)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    // Widened before the multiplication so the nanoseconds fit. Two writes within one second then
    // still differ, such as 5.1 s and 5.4 s.
    stamp.mtimeNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.size = info.st_size;
    // Tells a file that was replaced from the old one even if time and size agree.
    stamp.inode = info.st_ino;
    return stamp;
}

// Claims the helper, then hands the capture to the program or the overlay. The busy flag, the
// requester and the stamp must all be in place before that, because the overlay's callback runs
// before this method returns when there is no screen.
void PrScrnHelper::start(QSize size, bool isAutoCapture, bool isShowModal, const QObject *receiver,
                         const char *member, bool hasHideClassroomButton)
{
    if (m_busy) {
        qCInfo(lcCapture) << "is capturing";
        return;
    }
    // Checked before m_busy is set, so a call without a receiver leaves the helper free for the
    // next one.
    if (!receiver) {
        qCInfo(lcCapture) << "_receiver is null";
        return;
    }
    // A capture that went idle without reporting left its requester
    // connected; it must not get this capture's picture as well.
    disconnectReceiver();
    m_busy = true;
    m_receiver = receiver;
    // Taken before the program or the overlay can write the file, as finished compares against it.
    m_resultAtStart = stampOf(ScreenShot::resultFilePath());
    // The slot arrives as text, which only the string-based connect takes. Queued delivery runs it
    // after finished has returned and the helper is idle, so the slot may start another capture. A
    // failed connection does not stop the capture.
    if (!connect(this, SIGNAL(signalFinished(const QPixmap &)), receiver, member,
                 Qt::QueuedConnection))
        qCWarning(lcCapture) << "cannot deliver the capture to" << receiver << member;
    qCInfo(lcCapture) << "====screenshot start===" << hasHideClassroomButton;

    if (m_process && m_process->state() == QProcess::Running) {
        // A largest selection of 800 by 600 with automatic capture and no hide button is sent as
        // "start:800|600|1|0". The modal flag is not sent; it concerns the overlay alone. The
        // result comes later through onProgramOutput.
        m_process->write(QStringLiteral("start:%1|%2|%3|%4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(isAutoCapture ? 1 : 0)
                                 .arg(hasHideClassroomButton ? 1 : 0)
                                 .toUtf8());
        return;
    }
    // An open modal dialog blocks input to other windows of the application, so the overlay has to
    // be modal as well to get any.
    if (!isShowModal)
        isShowModal = QApplication::activeModalWidget() != nullptr;
    ScreenShot::ScreenshotWidget::start(size, isAutoCapture, isShowModal, hasHideClassroomButton,
                                        [this](int code) { finished(code); });
}

void PrScrnHelper::stop()
{
    if (!m_process)
        return;
    // The process object is kept: start uses the overlay while it is not running, and a screen
    // change starts it again.
    m_process->close();
    m_process->waitForFinished(30000);
}

bool PrScrnHelper::isCapturing() const
{
    return m_busy;
}

void PrScrnHelper::cancelCapture()
{
    if (!m_busy)
        return;
    // Only asks the program; m_busy stays set until its answer or its exit comes in.
    if (m_process && m_process->state() == QProcess::Running) {
        m_process->write("cancel");
        return;
    }
    // The overlay filters the application's events, so Escape sent to the application object
    // reaches it without a pointer to it. It then ends itself and calls finished with 1.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1);
    QCoreApplication::sendEvent(qApp, &escape);
}

// The single end of a capture for all sources. It emits what the result code calls for, then lets
// go of the requester and frees the helper, also for codes without a signal of their own.
void PrScrnHelper::finished(int exitCode)
{
    const QString path = ScreenShot::resultFilePath();
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard->mimeData();
    qCInfo(lcCapture) << "====screenshot finished===" << exitCode << QImageReader(path).canRead()
                      << (mime && mime->hasImage());

    switch (exitCode) {
    case 0: {
        // ok carries the clipboard's image, while the requester gets the file's picture if this
        // capture wrote one and the clipboard's otherwise.
        const QPixmap fromClipboard = QPixmap::fromImage(clipboard->image());
        Q_EMIT ok(fromClipboard);
        QPixmap picture;
        // Not QPixmap::load: its cache keys on the file's second and size,
        // and a capture a moment after the last one can match both.
        if (!(stampOf(path) == m_resultAtStart))
            picture = QPixmap::fromImage(QImageReader(path).read());
        if (picture.isNull()) {
            picture = fromClipboard;
            qCInfo(lcCapture) << "result from the clipboard:" << picture.size();
        }
        Q_EMIT signalFinished(picture);
        break;
    }
    case 1:
        // Listeners of cancel and the requester both hear of the end; the requester gets a null
        // picture.
        Q_EMIT cancel();
        Q_EMIT signalFinished(QPixmap());
        break;
    case 2:
        // Listeners get the path of the file and not a picture; the file is not loaded for them.
        Q_EMIT shareToChat(path, nullptr);
        break;
    case 4:
        Q_EMIT saveToCloud(path, nullptr);
        break;
    case 5:
        Q_EMIT screenshot();
        break;
    default:
        break;
    }
    // Disconnecting does not lose the picture, as its queued call is already posted. It also keeps
    // the overlay to one delivery: accepting calls finished with 0 and then, as the overlay
    // closes, with 1, and by then no requester is connected.
    disconnectReceiver();
    // Cleared after the signals, so a slot called directly by one of them still sees a running
    // capture and a start from it is refused.
    m_busy = false;
}

void PrScrnHelper::disconnectReceiver()
{
    // A requester deleted meanwhile has made the pointer null, and Qt has dropped its connection.
    // The null slot means every slot of this receiver is cut from signalFinished, whatever member
    // was given.
    if (m_receiver)
        disconnect(this, SIGNAL(signalFinished(const QPixmap &)), m_receiver, nullptr);
    m_receiver = nullptr;
}
