#pragma once

#include <QDateTime>
#include <QString>

namespace OrvUtils {

// dateTime in format ("yyyy-MM-dd hh:mm" ...) with the names of days and
// months in the default locale.
QString toString(const QDateTime &dateTime, const QString &format);

} // namespace OrvUtils
