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
        std::lock_guard<std::mutex> lock(running().mutex);
        ++running().count;
    }
    std::thread([this, screen, rect, grabId] {
        const QPixmap pic = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height());
        Q_EMIT grabWindowFinished(pic, screen, grabId);
        std::lock_guard<std::mutex> lock(running().mutex);
        --running().count;
        running().done.notify_all();
    }).detach();
    return grabId;
}

bool CaptureHelper::waitForGrabs(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(running().mutex);
    return running().done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [] { return running().count == 0; });
}

} // namespace ScreenShot
