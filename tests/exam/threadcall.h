#pragma once

#include "orvutilsthread.h"

#include <condition_variable>
#include <functional>
#include <mutex>

// Runs fn on receiver's thread and returns once it has run; the hand-over
// goes through standard locks, which the thread sanitizer sees.
inline void callOn(QObject *receiver, const std::function<void()> &fn)
{
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    OrvUtils::invokeQueued(receiver, [&] {
        fn();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ran.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    ran.wait(lock, [&] { return done; });
}
