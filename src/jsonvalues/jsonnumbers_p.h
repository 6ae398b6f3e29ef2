#pragma once

#include "orvcommon_export.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>

#include <limits>
#include <optional>
#include <type_traits>

// The one way ids, counts, kinds and outcome numbers are read out of server
// replies and page requests. Qt's own conversions are not safe for that: a
// double beyond an integer's range turned into that integer is undefined,
// and QJsonValue::toVariant().toInt() takes texts and booleans as numbers.
namespace JsonNumbers {

enum class Digits {
    Accepted, // a text of decimal digits (a minus first for signed types) counts, exactly
    Refused, // only a JSON number counts
};

namespace Detail {

struct Whole
{
    bool negative = false;
    quint64 magnitude = 0;
};

// The whole number a value holds, or nothing when it holds none that can be
// read exactly: a JSON integer Qt parsed as 64 bits, a whole double up to
// 2^53, or (when accepted) a digit text of up to 64 bits.
ORVCOMMON_EXPORT std::optional<Whole> whole(const QJsonValue &value, Digits digits);

} // namespace Detail

// The value as a T. A missing key or null gives missing; a value that is
// no whole number within T's range gives nothing, which the caller treats
// as a bad reply or a bad request.
template<typename T>
std::optional<T> read(const QJsonValue &value, T missing = T(0), Digits digits = Digits::Accepted)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (value.isUndefined() || value.isNull())
        return missing;
    const std::optional<Detail::Whole> whole = Detail::whole(value, digits);
    if (!whole)
        return std::nullopt;
    using Limits = std::numeric_limits<T>;
    if (!whole->negative || whole->magnitude == 0) {
        if (whole->magnitude > quint64(Limits::max()))
            return std::nullopt;
        return T(whole->magnitude);
    }
    if constexpr (std::is_unsigned_v<T>) {
        return std::nullopt;
    } else {
        // -(min + 1) + 1 is min's magnitude without overflowing T.
        const quint64 lowest = quint64(-(Limits::min() + 1)) + 1;
        if (whole->magnitude > lowest)
            return std::nullopt;
        if (whole->magnitude == lowest)
            return Limits::min();
        return T(-T(whole->magnitude));
    }
}

template<typename T>
std::optional<T> read(const QJsonObject &object, QLatin1String key, T missing = T(0),
                      Digits digits = Digits::Accepted)
{
    return read<T>(object.value(key), missing, digits);
}

// Reads several numbers of one object: a bad one spoils the object, so the
// caller checks ok() once after reading them all. A bad number reads as 0.
class ObjectReader
{
public:
    explicit ObjectReader(const QJsonObject &object)
        : m_object(object)
    { }

    template<typename T>
    T number(const char *key, T missing = T(0), Digits digits = Digits::Accepted)
    {
        const std::optional<T> value = read<T>(m_object.value(QLatin1String(key)), missing, digits);
        if (!value)
            m_ok = false;
        return value.value_or(T(0));
    }
    bool ok() const { return m_ok; }

private:
    const QJsonObject m_object;
    bool m_ok = true;
};

// The outcome number of a reply ("errno", a code or a status): a JSON
// number only, so the text "1" or true is no success; 0 when the value is
// no whole number within int's range.
inline int outcome(const QJsonValue &value)
{
    return read<int>(value, 0, Digits::Refused).value_or(0);
}

} // namespace JsonNumbers
