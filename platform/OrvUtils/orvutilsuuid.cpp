/*
 * Makes a random UUID as 36 characters, hyphens included.
 */
#include "orvutilsuuid.h"

#include <QUuid>

namespace OrvUtils {

QString createUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace OrvUtils
