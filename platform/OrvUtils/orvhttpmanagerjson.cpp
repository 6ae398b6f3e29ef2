// JSON bodies of requests. QJsonDocument writes every number as a double,
// so a 64-bit id above 2^53 would reach the server rounded; integers are
// written here digit for digit and everything else as Qt writes it.

#include "orvhttpmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

void writeValue(QByteArray &json, const QVariant &value);

void writeLeaf(QByteArray &json, const QVariant &value)
{
    const QByteArray one = QJsonDocument(QJsonArray { QJsonValue::fromVariant(value) })
                                   .toJson(QJsonDocument::Compact);
    json += one.mid(1, one.size() - 2);
}

void writeObject(QByteArray &json, const QVariantMap &members)
{
    json += '{';
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        if (it != members.cbegin())
            json += ',';
        writeLeaf(json, it.key());
        json += ':';
        writeValue(json, it.value());
    }
    json += '}';
}

void writeArray(QByteArray &json, const QVariantList &elements)
{
    json += '[';
    for (int i = 0; i < elements.size(); ++i) {
        if (i > 0)
            json += ',';
        writeValue(json, elements.at(i));
    }
    json += ']';
}

void writeValue(QByteArray &json, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        json += QByteArray::number(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        json += QByteArray::number(value.toULongLong());
        break;
    case QMetaType::QVariantMap:
        writeObject(json, value.toMap());
        break;
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QVariantMap sorted;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            sorted.insert(it.key(), it.value());
        writeObject(json, sorted);
        break;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        writeArray(json, value.toList());
        break;
    // Integers Qt parsed keep their 64 bits in the variants of its values.
    case QMetaType::QJsonValue:
        writeValue(json, value.value<QJsonValue>().toVariant());
        break;
    case QMetaType::QJsonObject:
        writeObject(json, value.value<QJsonObject>().toVariantMap());
        break;
    case QMetaType::QJsonArray:
        writeArray(json, value.value<QJsonArray>().toVariantList());
        break;
    default:
        writeLeaf(json, value);
        break;
    }
}

} // namespace

QByteArray OrvHttpManager::jsonBody(const QVariantMap &params)
{
    QByteArray json;
    writeObject(json, params);
    return json;
}
