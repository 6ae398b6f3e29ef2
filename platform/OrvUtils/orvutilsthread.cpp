#include "orvutilsthread.h"

#include <mutex>

namespace OrvUtils {

namespace {

// Recursive: the caller holds it while Qt moves the call, and the moved-from
// copies end in the caller's thread.
std::recursive_mutex g_handOver;

// The call as posted. The receiver's thread takes the hand-over mutex
// before it touches the call, whether it runs it or drops it with a
// receiver that went.
struct HandedOver
{
    std::function<void()> call;

    explicit HandedOver(std::function<void()> call)
        : call(std::move(call))
    { }
    HandedOver(HandedOver &&) = default;
    ~HandedOver() { std::lock_guard<std::recursive_mutex> handedOver(g_handOver); }

    void operator()()
    {
        {
            std::lock_guard<std::recursive_mutex> handedOver(g_handOver);
        }
        call();
    }
};

} // namespace

void invokeQueued(QObject *receiver, std::function<void()> call)
{
    std::lock_guard<std::recursive_mutex> lock(g_handOver);
    QMetaObject::invokeMethod(receiver, HandedOver(std::move(call)), Qt::QueuedConnection);
}

} // namespace OrvUtils
