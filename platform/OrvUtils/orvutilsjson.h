#pragma once

#include <QJsonObject>
#include <QString>

namespace OrvUtils {

// An integer field of a server reply, which the server sends as a number
// or as a decimal string; defaultValue when it is missing or neither.
int getIntValue(const QJsonObject &object, const QString &key, int defaultValue = 0);

// A JSON text as an object; an empty object for text that is not one.
QJsonObject stringToJsonObject(const QString &text);
// The object as compact JSON text.
QString jsonObjectToString(const QJsonObject &object);

} // namespace OrvUtils
