#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace orv_async {

namespace internal {

// Thrown when the value of a Try that holds nothing is taken. One type for
// every Try, so a caller can catch it without naming the value type.
class UninitializedTryError : public std::logic_error
{
public:
    UninitializedTryError()
        : std::logic_error("Try holds no value")
    { }
};

} // namespace internal

// The outcome of an asynchronous step: nothing yet, an exception, or a
// value.
template<typename T>
class Try
{
public:
    using UninitializedTry = internal::UninitializedTryError;

    // IMPORTANT: the numbers are part of the shared layout; never renumber.
    enum Tag : int {
        Empty = 0,
        Exception = 1,
        Value = 2,
    };

    Try() noexcept { }
    Try(const T &value)
        : m_tag(Value)
    {
        new (&m_value) T(value);
    }
    Try(T &&value)
        : m_tag(Value)
    {
        new (&m_value) T(std::move(value));
    }
    Try(std::exception_ptr exception)
        : m_tag(Exception)
    {
        new (&m_exception) std::exception_ptr(std::move(exception));
    }
    Try(const Try &other) { assign(other); }
    Try(Try &&other) noexcept(std::is_nothrow_move_constructible_v<T>) { assign(std::move(other)); }
    ~Try() { destroy(); }

    Try &operator=(const Try &other)
    {
        if (this != &other) {
            // Copy first: a throwing copy leaves this Try as it was.
            Try copy(other);
            destroy();
            assign(std::move(copy));
        }
        return *this;
    }
    Try &operator=(Try &&other) noexcept(std::is_nothrow_move_constructible_v<T>)
    {
        if (this != &other) {
            destroy();
            assign(std::move(other));
        }
        return *this;
    }

    Tag tag() const noexcept { return m_tag; }
    bool hasValue() const noexcept { return m_tag == Value; }
    bool hasException() const noexcept { return m_tag == Exception; }
    bool isEmpty() const noexcept { return m_tag == Empty; }

    // The value; rethrows a held exception, throws UninitializedTry when
    // empty.
    T &value() &
    {
        check();
        return m_value;
    }
    const T &value() const &
    {
        check();
        return m_value;
    }
    T &&value() &&
    {
        check();
        return std::move(m_value);
    }

    // The held exception; null unless hasException().
    std::exception_ptr exception() const
    {
        return m_tag == Exception ? m_exception : std::exception_ptr();
    }

private:
    void check() const
    {
        if (m_tag == Exception)
            std::rethrow_exception(m_exception);
        if (m_tag == Empty)
            throw UninitializedTry();
    }
    void destroy() noexcept
    {
        if (m_tag == Value)
            m_value.~T();
        else if (m_tag == Exception)
            m_exception.~exception_ptr();
        m_tag = Empty;
    }
    template<typename Other>
    void assign(Other &&other)
    {
        if (other.m_tag == Value)
            new (&m_value) T(std::forward<Other>(other).m_value);
        else if (other.m_tag == Exception)
            new (&m_exception) std::exception_ptr(std::forward<Other>(other).m_exception);
        m_tag = other.m_tag;
    }

    Tag m_tag = Empty;
    union {
        std::exception_ptr m_exception;
        T m_value;
    };
};

// The outcome of a step without a value: success, or an exception.
template<>
class Try<void>
{
public:
    using UninitializedTry = internal::UninitializedTryError;

    // IMPORTANT: the numbers are part of the shared layout; never renumber.
    enum Tag : int {
        Exception = 0,
        Success = 1,
    };

    Try() noexcept = default;
    Try(std::exception_ptr exception)
        : m_tag(exception ? Exception : Success)
        , m_exception(std::move(exception))
    { }

    Tag tag() const noexcept { return m_tag; }
    bool hasValue() const noexcept { return m_tag == Success; }
    bool hasException() const noexcept { return m_tag == Exception; }

    // Rethrows a held exception; does nothing on success.
    void value() const
    {
        if (m_tag == Exception)
            std::rethrow_exception(m_exception);
    }
    std::exception_ptr exception() const
    {
        return m_tag == Exception ? m_exception : std::exception_ptr();
    }

private:
    Tag m_tag = Success;
    std::exception_ptr m_exception;
};

} // namespace orv_async
