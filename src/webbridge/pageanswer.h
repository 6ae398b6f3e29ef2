#pragma once

#include "orvcommon_export.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The scripts that answer a page's asynchronous calls, and the reading of
// the JSON texts pages send. Every text put into a script is a single-quoted
// literal whose value is exactly the text given: keys are pages' own
// choice and may hold anything, so they are escaped as data is.
namespace PageAnswer {

// Backslash and quote (in that order, so the quotes' backslashes are not
// doubled), CR and LF as \r and \n, and as \uXXXX every other control
// character and U+2028 and U+2029, which would end the literal or the
// script.
ORVCOMMON_EXPORT QString escapeForScript(const QString &text);

// "window.orvClientAPI.callback('key')"
ORVCOMMON_EXPORT QString keyOnly(const QString &key);
// "window.orvClientAPI.callback('key', 'data')", data as given (escaped here).
ORVCOMMON_EXPORT QString keyAndData(const QString &key, const QString &data);
// "window.orvClientAPI.callback('commitExamEditImgs', 'data')"
ORVCOMMON_EXPORT QString fixedKey(const QString &data);
// "window.orvClientAPI.callback('key' , 'data') ", the cloud-disk sub window form.
ORVCOMMON_EXPORT QString subWindowResult(const QString &key, const QString &data);

ORVCOMMON_EXPORT QString compact(const QJsonObject &object);
ORVCOMMON_EXPORT QString compact(const QJsonArray &array);

// {"expand": object of expand, "result": object of result (resultAsObject)
// or result itself as a string}, written compact; a text that is not a JSON
// object becomes {}.
ORVCOMMON_EXPORT QString resultEnvelope(const QString &result, const QString &expand,
                                        bool resultAsObject);

// A page's request: the object of a JSON text; a text that does not parse
// is logged as "parse json error!" and gives an empty object with ok false;
// JSON that is not an object gives an empty object with ok true.
ORVCOMMON_EXPORT QJsonObject parseObject(const QString &text, bool *ok = nullptr);
// The object of a JSON text, {} for anything else, without a log line.
ORVCOMMON_EXPORT QJsonObject objectOrEmpty(const QString &text);

} // namespace PageAnswer
