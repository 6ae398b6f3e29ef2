/*
 * Reads and sets single members of the JSON text in a message. The ChatMsg methods choose content
 * or extra and leave the work to two free functions, which parse the whole text on every call.
 */
#include "chatmsg.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace OrvEngine {

QVariant decodeJsonMember(const QString &json, const QString &key, const QVariant &defaultValue)
{
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    const auto it = object.constFind(key);
    // A member that is present but null counts as missing.
    if (it == object.constEnd() || it->isNull() || it->isUndefined())
        return defaultValue;
    // With a default of int 0, a stored 3 returns as int 3. Without a valid default no conversion
    // takes place.
    QVariant value = it->toVariant();
    // Numbers come back as doubles; callers ask for the type they stored.
    if (defaultValue.isValid() && value.canConvert(defaultValue.userType()))
        value.convert(defaultValue.userType());
    return value;
}

QString encodeJsonMember(const QString &json, const QString &key, const QVariant &value)
{
    // Text that is no JSON object parses to an empty one, so setting k to 1 on abc gives {"k":1}
    // and abc is gone.
    QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    object.insert(key, QJsonValue::fromVariant(value));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QVariant ChatMsg::decodeFromContent(const QString &key, const QVariant &defaultValue) const
{
    return decodeJsonMember(content, key, defaultValue);
}

QVariant ChatMsg::decodeFromExtra(const QString &key, const QVariant &defaultValue) const
{
    return decodeJsonMember(extra, key, defaultValue);
}

void ChatMsg::encodeToContent(const QString &key, const QVariant &value)
{
    content = encodeJsonMember(content, key, value);
}

void ChatMsg::encodeToExtra(const QString &key, const QVariant &value)
{
    extra = encodeJsonMember(extra, key, value);
}

} // namespace OrvEngine
