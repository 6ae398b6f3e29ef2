/*
 * Formats dates through a default-constructed QLocale, which follows QLocale::setDefault.
 */
#include "orvutilstime.h"

#include <QLocale>

namespace OrvUtils {

QString toString(const QDateTime &dateTime, const QString &format)
{
    return QLocale().toString(dateTime, format);
}

} // namespace OrvUtils
