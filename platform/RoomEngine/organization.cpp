/*
 * Walks the keys down through nested objects and stops where a value is no object.
 */
#include "organization.h"

QJsonValue Organization::getConfig(const QStringList &path) const
{
    QJsonValue value(m_config);
    for (const QString &key : path) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(key);
    }
    return value;
}
