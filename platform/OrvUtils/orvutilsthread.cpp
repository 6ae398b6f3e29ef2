#include "orvutilsthread.h"

#include <mutex>

namespace OrvUtils {

namespace {
std::mutex g_handOver;
}

void invokeQueued(QObject *receiver, std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(g_handOver);
    QMetaObject::invokeMethod(
            receiver,
            [call = std::move(call)] {
                {
                    std::lock_guard<std::mutex> handedOver(g_handOver);
                }
                call();
            },
            Qt::QueuedConnection);
}

} // namespace OrvUtils
