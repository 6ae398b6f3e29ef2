/*
 * Runs each desktop grab on a detached thread and hands its picture over twice: as a signal, and
 * through one shared slot that finishedGrab reads until the queued clearing has run. The running
 * count and the newest picture live in function-local statics, each under its own mutex.
 * grabWindow raises the count before the thread starts and the thread lowers it last, which is
 * what waitForGrabs waits on.
 */
#include "capture/capturehelper.h"

#include "capture/capturelogging_p.h"

#include <QCoreApplication>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ScreenShot {

namespace {

// Begins at 1 because 0 marks the empty slot in Finished.
std::atomic<quint64> g_nextGrabId { 1 };

struct Running
{
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

Running &running()
{
    static Running r;
    return r;
}

// The newest grab whose picture is on its way to the GUI thread.
struct Finished
{
    std::mutex mutex;
    quint64 grabId = 0;
    QPixmap pic;
};

Finished &finished()
{
    static Finished f;
    return f;
}

void waitAtExit()
{
    if (!CaptureHelper::instance()->waitForGrabs(5000))
        qCWarning(lcCapture) << "a desktop grab still runs at exit";
}

} // namespace

CaptureHelper::CaptureHelper()
{
    // A grab uses the screen and the display connection, both gone after
    // the application object.
    qAddPostRoutine(waitAtExit);
    // Made before any overlay connects, so it runs before theirs; the
    // picture is theirs from then on.
    connect(
            this, &CaptureHelper::grabWindowFinished, this,
            [](const QPixmap &, QScreen *, quint64 grabId) {
                Finished &f = finished();
                std::lock_guard<std::mutex> lock(f.mutex);
                // A newer grab may hold the slot by now: when 5 arrives while 6 is stored, 6 must
                // stay.
                if (f.grabId == grabId) {
                    f.grabId = 0;
                    f.pic = QPixmap();
                }
            },
            Qt::QueuedConnection);
}

CaptureHelper *CaptureHelper::instance()
{
    static CaptureHelper helper;
    return &helper;
}

quint64 CaptureHelper::grabWindow(QScreen *screen, const QRect &rect)
{
    const quint64 grabId = g_nextGrabId.fetch_add(1);
    {
        // Counted on the calling thread, so a wait begun right after this call already sees the
        // grab.
        std::lock_guard<std::mutex> lock(running().mutex);
        ++running().count;
    }
    std::thread([this, screen, rect, grabId] {
        const QPixmap pic = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height());
        {
            // Stored before the signal goes out; the queued clearing could otherwise run first and
            // leave the picture in the slot.
            Finished &f = finished();
            std::lock_guard<std::mutex> lock(f.mutex);
            f.grabId = grabId;
            f.pic = pic;
        }
        Q_EMIT grabWindowFinished(pic, screen, grabId);
        std::lock_guard<std::mutex> lock(running().mutex);
        --running().count;
        running().done.notify_all();
    }).detach();
    return grabId;
}

QPixmap CaptureHelper::finishedGrab(quint64 grabId) const
{
    Finished &f = finished();
    std::lock_guard<std::mutex> lock(f.mutex);
    return grabId != 0 && f.grabId == grabId ? f.pic : QPixmap();
}

bool CaptureHelper::waitForGrabs(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(running().mutex);
    // With no grab running the predicate holds at once and the call returns true without waiting.
    return running().done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [] { return running().count == 0; });
}

} // namespace ScreenShot
