#pragma once

#include "orv_async/state.h"

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace orv_async {

template<typename T>
class Future;

// The writing end of one asynchronous value. Copies share the state; the
// first result set wins and later ones are dropped.
template<typename T>
class Promise
{
public:
    Promise()
        : m_state(std::make_shared<internal::State<T>>())
    { }

    // The reading end; only once per state, a second call throws
    // std::runtime_error "Future already retrieved".
    Future<T> getFuture();

    void setTry(Try<T> &&result) { m_state->setResult(std::move(result)); }
    void setException(std::exception_ptr exception) { setTry(Try<T>(std::move(exception))); }

    template<typename U = T, std::enable_if_t<!std::is_void_v<U>, int> = 0>
    void setValue(U value)
    {
        setTry(Try<T>(std::move(value)));
    }
    template<typename U = T, std::enable_if_t<std::is_void_v<U>, int> = 0>
    void setValue()
    {
        setTry(Try<void>());
    }

private:
    std::shared_ptr<internal::State<T>> m_state;
};

} // namespace orv_async

#include "orv_async/future.h"

namespace orv_async {

template<typename T>
Future<T> Promise<T>::getFuture()
{
    bool expected = false;
    if (!m_state->retrieved.compare_exchange_strong(expected, true, std::memory_order_seq_cst))
        throw std::runtime_error("Future already retrieved");
    return Future<T>(m_state);
}

} // namespace orv_async
