#pragma once

#include "orv_async/promise.h"
#include "orv_async/state.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace orv_async {

namespace internal {

// Qt hands a queued call from one thread to another under locks of its
// own, which the thread sanitizer cannot see. Both sides of every hand-over
// below also take this mutex, so what one thread wrote before it let go is
// seen as written by the other. It is one mutex for all calls because the
// receiving side must take it before it reads anything of the call, its
// own captures included.
inline std::mutex &handOverMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The receiver of one queued call, a child of the context: it goes with the
// context, and Qt drops the call with it. Its destructor takes the hand-over
// mutex, so a call that Qt drops unrun is dropped after it was posted.
// A continuation whose result never comes leaves its guard with the
// context until the context goes.
class DeliveryGuard : public QObject
{
public:
    using QObject::QObject;
    ~DeliveryGuard() override { std::lock_guard<std::mutex> lock(handOverMutex()); }
};

// Hands one result to a continuation on its context's thread, and only
// while the context lives.
//
// The context may be deleted on its own thread at any moment, so it is
// only ever looked at on that thread. Its thread is taken when the
// continuation is attached, and the hop to it is a queued connection made
// then as well: a parentless trigger object whose destruction, on whichever
// thread produces the result, posts the call.
template<typename T, typename F>
class Delivery
{
public:
    Delivery(QPointer<QObject> context, F &&f, Promise<void> promise)
        : m_call(std::make_shared<Call>(context, std::move(f), std::move(promise)))
    {
        if (!context)
            return;
        std::lock_guard<std::mutex> lock(handOverMutex());
        m_thread = context->thread();
        // A child can be made on the context's thread only; attached from
        // elsewhere, the call goes to the context itself.
        QObject *receiver = context.data();
        if (m_thread == QThread::currentThread()) {
            receiver = new DeliveryGuard(context.data());
            m_call->guard = receiver;
        }
        m_trigger = new QObject;
        // Without a thread the trigger may be deleted from any thread.
        m_trigger->moveToThread(nullptr);
        m_connection = QObject::connect(
                m_trigger, &QObject::destroyed, receiver,
                [call = m_call]() {
                    {
                        std::lock_guard<std::mutex> handedOver(handOverMutex());
                    }
                    call->run();
                },
                Qt::QueuedConnection);
    }
    ~Delivery() { disarm(); }

    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;

    void deliver(Try<T> &&result)
    {
        std::unique_lock<std::mutex> lock(handOverMutex());
        if (!m_trigger)
            return;
        m_call->result = std::move(result);
        if (QThread::currentThread() == m_thread) {
            disarmLocked();
            lock.unlock();
            m_call->run();
        } else {
            delete std::exchange(m_trigger, nullptr);
        }
    }

private:
    struct Call
    {
        Call(QPointer<QObject> context, F &&f, Promise<void> promise)
            : context(std::move(context))
            , f(std::move(f))
            , promise(std::move(promise))
        { }

        // Both only read on the context's thread.
        QPointer<QObject> context;
        QPointer<QObject> guard;
        F f;
        Promise<void> promise;
        Try<T> result;

        void run()
        {
            if (guard)
                guard->deleteLater();
            if (!context)
                return;
            // Whatever f throws ends up in the next future, never in the
            // event loop that called us.
            std::exception_ptr failure;
            try {
                if constexpr (std::is_void_v<T>) {
                    result.value();
                    std::invoke(f);
                } else {
                    T value = result.value();
                    std::invoke(f, std::move(value));
                }
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure)
                promise.setException(failure);
            else
                promise.setValue();
        }
    };

    void disarm()
    {
        std::lock_guard<std::mutex> lock(handOverMutex());
        disarmLocked();
    }
    void disarmLocked()
    {
        if (!m_trigger)
            return;
        QObject::disconnect(m_connection);
        delete std::exchange(m_trigger, nullptr);
    }

    std::shared_ptr<Call> m_call;
    QThread *m_thread = nullptr;
    QObject *m_trigger = nullptr;
    QMetaObject::Connection m_connection;
};

// Marks a pending upstream state as timed out and hands g on up the
// chain; the first state of the chain calls it.
template<typename T>
void timeOutUpstream(const std::weak_ptr<State<T>> &upstream, std::function<void()> &&g)
{
    const std::shared_ptr<State<T>> state = upstream.lock();
    if (!state)
        return;
    std::unique_lock<std::mutex> lock(state->mutex);
    if (state->status != Status::Pending)
        return;
    state->status = Status::TimedOut;
    const std::function<void(std::function<void()> &&)> next = state->timeoutHandler;
    lock.unlock();
    if (next)
        next(std::move(g));
    else if (g)
        g();
}

} // namespace internal

// The reading end of one asynchronous value.
template<typename T>
class Future
{
public:
    explicit Future(std::shared_ptr<internal::State<T>> state)
        : m_state(std::move(state))
    { }

    // Runs f with the value on context's thread once the value is there:
    // at once when it is there already and this is that thread, else from
    // that thread's event loop. Nothing runs once the context is gone, and
    // an exception in place of the value skips f. The returned future
    // holds f's outcome (or that exception); it may be dropped. Throws
    // std::runtime_error "Wrong state : Timeout" on a timed-out future.
    template<typename F>
    Future<void> then(QPointer<QObject> context, F &&f) const
    {
        Promise<void> promise;
        Future<void> next = promise.getFuture();
        auto delivery = std::make_shared<internal::Delivery<T, std::decay_t<F>>>(
                context, std::decay_t<F>(std::forward<F>(f)), std::move(promise));

        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (m_state->status == internal::Status::TimedOut)
            throw std::runtime_error("Wrong state : Timeout");
        if (m_state->status != internal::Status::Done) {
            {
                std::lock_guard<std::mutex> nextLock(next.state()->mutex);
                next.state()->timeoutHandler = [upstream = std::weak_ptr<internal::State<T>>(
                                                        m_state)](std::function<void()> &&g) {
                    internal::timeOutUpstream(upstream, std::move(g));
                };
            }
            m_state->continuation
                    = [delivery](Try<T> &&result) { delivery->deliver(std::move(result)); };
            return next;
        }
        Try<T> result = m_state->copyResult();
        lock.unlock();
        delivery->deliver(std::move(result));
        return next;
    }

    // The state this future reads, shared with its promise.
    const std::shared_ptr<internal::State<T>> &state() const { return m_state; }

private:
    std::shared_ptr<internal::State<T>> m_state;
};

} // namespace orv_async
