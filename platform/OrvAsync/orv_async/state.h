#pragma once

#include "orv_async/try.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace orv_async {

namespace internal {

// IMPORTANT: the numbers are part of the shared layout; never renumber.
enum class Status : int {
    Pending = 0,
    TimedOut = 1,
    Done = 2,
};

// What the promise and the future of one value share. The utilities
// library and OrvCommon both compile this header and hand states to each
// other, so the fields and their order are fixed. Everything but
// retrieved is read and written under mutex; continuations and timeout
// handlers are called outside it.
template<typename T>
struct State
{
    std::mutex mutex;
    Try<T> result;
    // Called once with the result; empty until a continuation is attached.
    std::function<void(Try<T> &&)> continuation;
    Status status = Status::Pending;
    // Set only on the states made by Future::then: marks the upstream state
    // as timed out, then hands the function on upstream, and the first state
    // of the chain calls it.
    std::function<void(std::function<void()> &&)> timeoutHandler;
    // Set when the future of this state has been handed out.
    std::atomic<bool> retrieved { false };

    // Stores the first result and hands it to the continuation. A state
    // that timed out or is done already keeps what it has: both are final,
    // so a late result is dropped whatever handler the state carries.
    void setResult(Try<T> &&value)
    {
        std::function<void(Try<T> &&)> next;
        std::unique_lock<std::mutex> lock(mutex);
        if (status != Status::Pending)
            return;
        status = Status::Done;
        result = std::move(value);
        next = continuation;
        lock.unlock();
        if (next)
            next(copyResult());
    }

    // A copy of the stored result; a value that fails to copy becomes that
    // failure. Only for a state that is done, whose result never changes.
    Try<T> copyResult() const
    {
        try {
            return result;
        } catch (...) {
            return Try<T>(std::current_exception());
        }
    }
};

} // namespace internal

} // namespace orv_async
