#pragma once

#include "orvutilsthread.h"

#include <condition_variable>
#include <functional>
#include <memory>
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

// Holds receiver's thread inside one queued call from construction until
// release() (or the blocker's end): what is sent to that thread meanwhile
// waits in its queue, in order.
class ThreadBlocker
{
public:
    explicit ThreadBlocker(QObject *receiver)
    {
        OrvUtils::invokeQueued(receiver, [state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->entered = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
        });
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->changed.wait(lock, [this] { return m_state->entered; });
    }
    ~ThreadBlocker() { release(); }
    ThreadBlocker(const ThreadBlocker &) = delete;
    ThreadBlocker &operator=(const ThreadBlocker &) = delete;

    void release()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
