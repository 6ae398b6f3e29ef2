#pragma once

#include <QJsonObject>
#include <QString>

namespace OrvUtils {

// An integer field of a server reply, which the server sends as a number
// or as a decimal string; defaultValue when it is missing or neither.
int getIntValue(const QJsonObject &object, const QString &key, int defaultValue = 0);

} // namespace OrvUtils
