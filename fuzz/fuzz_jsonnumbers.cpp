// Numbers of replies and page requests through the checked reader, and the
// library's JSON writer, on JSON from outside.

#include "fuzzsupport.h"

#include "jsonvalues/jsonnumbers_p.h"
#include "jsonvalues/jsontext_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

template<typename T>
void readAll(const QJsonValue &value)
{
    JsonNumbers::read<T>(value, T(0), JsonNumbers::Digits::Accepted);
    JsonNumbers::read<T>(value, T(0), JsonNumbers::Digits::Refused);
}

// A number read is the very number the value holds.
void checkExact(const QJsonValue &value)
{
    const std::optional<qint64> number = JsonNumbers::read<qint64>(value);
    if (!number)
        return;
    bool ok = false;
    const qint64 expected = value.isString() ? value.toString().toLongLong(&ok)
                                             : value.toVariant().toLongLong(&ok);
    if (!ok || *number != expected)
        std::abort();
}

void walk(const QJsonValue &value)
{
    readAll<int>(value);
    readAll<quint16>(value);
    readAll<qint64>(value);
    readAll<quint64>(value);
    JsonNumbers::outcome(value);
    if (value.isString() || value.toVariant().userType() == QMetaType::LongLong)
        checkExact(value);
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            walk(element);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        JsonNumbers::ObjectReader numbers(object);
        for (auto it = object.begin(); it != object.end(); ++it) {
            numbers.number<qint64>(it.key().toUtf8().constData());
            walk(it.value());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(FuzzSupport::bytes(data, size));
    if (document.isNull())
        return 0;
    const QJsonValue root
            = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    walk(root);
    // The writer's text reads back as the same document, wherever Qt's own
    // text does (Qt does not read back some names holding U+0000).
    if (QJsonDocument::fromJson(document.toJson(QJsonDocument::Compact)) != document)
        return 0;
    for (const JsonText::Layout layout :
         { JsonText::Layout::Compact, JsonText::Layout::Indented }) {
        const QJsonDocument again
                = QJsonDocument::fromJson(JsonText::write(QVariant::fromValue(document), layout));
        if (again != document)
            std::abort();
    }
    return 0;
}
