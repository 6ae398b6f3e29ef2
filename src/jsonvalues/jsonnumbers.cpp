#include "jsonvalues/jsonnumbers_p.h"

#include <QVariant>

#include <cmath>

namespace JsonNumbers::Detail {

namespace {

// Doubles hold every whole number up to here exactly; past it a JSON
// number that Qt read as a double may not be the one that was sent.
constexpr double ExactDoubleLimit = 9007199254740992.0;

std::optional<Whole> fromDigits(const QString &text)
{
    Whole whole;
    int start = 0;
    if (text.startsWith(QLatin1Char('-'))) {
        whole.negative = true;
        start = 1;
    }
    if (start == text.size())
        return std::nullopt;
    constexpr quint64 Max = std::numeric_limits<quint64>::max();
    for (int i = start; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        const quint64 digit = c - '0';
        if (whole.magnitude > (Max - digit) / 10)
            return std::nullopt;
        whole.magnitude = whole.magnitude * 10 + digit;
    }
    return whole;
}

} // namespace

std::optional<Whole> whole(const QJsonValue &value, Digits digits)
{
    if (value.isString())
        return digits == Digits::Accepted ? fromDigits(value.toString()) : std::nullopt;
    if (!value.isDouble())
        return std::nullopt;
    // Qt's parser keeps a JSON integer that fits 64 bits as one.
    const QVariant variant = value.toVariant();
    if (variant.userType() == QMetaType::LongLong) {
        const qint64 number = variant.toLongLong();
        Whole whole;
        whole.negative = number < 0;
        whole.magnitude = whole.negative ? quint64(0) - quint64(number) : quint64(number);
        return whole;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number
        || std::abs(number) > ExactDoubleLimit)
        return std::nullopt;
    Whole whole;
    whole.negative = number < 0;
    whole.magnitude = quint64(std::abs(number));
    return whole;
}

} // namespace JsonNumbers::Detail
