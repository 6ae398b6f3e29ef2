#include "orvutilsjson.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace OrvUtils {

int getIntValue(const QJsonObject &object, const QString &key, int defaultValue)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            return int(number);
        return defaultValue;
    }
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : defaultValue;
    }
    return defaultValue;
}

} // namespace OrvUtils
