/*
 * Reads loosely typed fields out of JSON objects and converts objects to and from text; malformed
 * input ends in a default or an empty object rather than an error.
 */
#include "orvutilsjson.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace OrvUtils {

int getIntValue(const QJsonObject &object, const QString &key, int defaultValue)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is tested before the cast because converting an out-of-range double to int is
        // undefined; a fraction is cut toward zero, so 2.9 gives 2.
        if (std::isfinite(number) && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            return int(number);
        return defaultValue;
    }
    if (value.isString()) {
        bool ok = false;
        // Whole decimal numbers only: " 12 " gives 12, "1.5" gives the default.
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : defaultValue;
    }
    return defaultValue;
}

QJsonObject stringToJsonObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString jsonObjectToString(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace OrvUtils
