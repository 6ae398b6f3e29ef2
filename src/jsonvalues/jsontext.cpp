/*
 * Turns a tree of variants into JSON text, writing integers digit by digit itself and leaving
 * other plain values to QJsonDocument. write() runs one Writer: value() picks a branch by the
 * variant's type, and object() and array() call value() again for what they hold. All of them
 * append to the same buffer, so the text grows strictly from left to right, and take() hands it
 * over at the end.
 */
#include "jsonvalues/jsontext_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace JsonText {

namespace {

class Writer
{
public:
    explicit Writer(Layout layout)
        : m_compact(layout == Layout::Compact)
    { }

    // indent is the nesting depth, not a number of spaces; the caller has already written the
    // spaces in front of the value.
    void value(const QVariant &v, int indent)
    {
        switch (v.userType()) {
        // Integers must be caught here, before leaf(): as a double, 9007199254740993 would come
        // out as 9007199254740992.
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
            m_json += QByteArray::number(v.toLongLong());
            return;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            m_json += QByteArray::number(v.toULongLong());
            return;
        case QMetaType::QVariantMap:
            object(v.toMap(), indent);
            return;
        // A hash has no dependable order, so its members pass through a map, which sorts them by
        // name and makes equal hashes give equal text.
        case QMetaType::QVariantHash: {
            const QVariantHash hash = v.toHash();
            QVariantMap sorted;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                sorted.insert(it.key(), it.value());
            object(sorted, indent);
            return;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            array(v.toList(), indent);
            return;
        case QMetaType::QJsonValue:
            value(v.value<QJsonValue>().toVariant(), indent);
            return;
        case QMetaType::QJsonObject:
            object(v.value<QJsonObject>().toVariantMap(), indent);
            return;
        case QMetaType::QJsonArray:
            array(v.value<QJsonArray>().toVariantList(), indent);
            return;
        case QMetaType::QJsonDocument: {
            const QJsonDocument document = v.value<QJsonDocument>();
            // A null document is not an array, so it is written as an empty object.
            if (document.isArray())
                array(document.array().toVariantList(), indent);
            else
                object(document.object().toVariantMap(), indent);
            return;
        }
        default:
            leaf(v);
            return;
        }
    }

    // Moves the buffer out, so it is the last call on a Writer.
    QByteArray take() { return std::move(m_json); }

private:
    // Texts, doubles, booleans and null exactly as Qt writes them.
    void leaf(const QVariant &v)
    {
        // Qt 5 accepts just an array or an object at the top, so the value is wrapped in an array
        // and the brackets are cut off: ["a"] has 5 bytes, and mid(1, 3) leaves "a" with its
        // quotes.
        const QByteArray one = QJsonDocument(QJsonArray { QJsonValue::fromVariant(v) })
                                       .toJson(QJsonDocument::Compact);
        m_json += one.mid(1, one.size() - 2);
    }

    void object(const QVariantMap &members, int indent)
    {
        m_json += m_compact ? "{" : "{\n";
        const QByteArray inner(4 * (indent + 1), ' ');
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            if (it != members.cbegin())
                m_json += m_compact ? "," : ",\n";
            if (!m_compact)
                m_json += inner;
            // Names go through leaf() as well, which gives them their quotes and escapes.
            leaf(it.key());
            m_json += m_compact ? ":" : ": ";
            value(it.value(), indent + 1);
        }
        close(!members.isEmpty(), indent, '}');
    }

    void array(const QVariantList &elements, int indent)
    {
        m_json += m_compact ? "[" : "[\n";
        const QByteArray inner(4 * (indent + 1), ' ');
        for (int i = 0; i < elements.size(); ++i) {
            if (i > 0)
                m_json += m_compact ? "," : ",\n";
            if (!m_compact)
                m_json += inner;
            value(elements.at(i), indent + 1);
        }
        close(!elements.isEmpty(), indent, ']');
    }

    // Separators stand between members, so the line break after the last one is added here. An
    // empty object at depth 0 skips it and becomes "{", a line break and "}".
    void close(bool any, int indent, char bracket)
    {
        if (!m_compact) {
            if (any)
                m_json += '\n';
            m_json += QByteArray(4 * indent, ' ');
        }
        m_json += bracket;
    }

    const bool m_compact;
    QByteArray m_json;
};

} // namespace

QByteArray write(const QVariant &value, Layout layout)
{
    Writer writer(layout);
    writer.value(value, 0);
    QByteArray json = writer.take();
    // close() ends no line, because a comma may follow a nested bracket; the final break is added
    // once, here.
    if (layout == Layout::Indented)
        json += '\n';
    return json;
}

} // namespace JsonText
