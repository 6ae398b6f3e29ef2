#include "pageanswer.h"

#include "webbridgelogging.h"

#include "jsonvalues/jsontext_p.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace PageAnswer {

namespace {

// Characters written as \uXXXX: every control character (a raw NUL makes
// the engine reject the whole script) and the two that end a script line.
bool asUnicodeEscape(QChar c)
{
    const ushort u = c.unicode();
    return (u < 0x20 && u != '\r' && u != '\n') || (u >= 0x7f && u <= 0x9f) || u == 0x2028
            || u == 0x2029;
}

// What a character takes in a single-quoted script literal beyond itself.
int extraLength(QChar c)
{
    switch (c.unicode()) {
    case '\\':
    case '\'':
    case '\r':
    case '\n':
        return 1;
    default:
        return asUnicodeEscape(c) ? 5 : 0;
    }
}

int escapedLength(const QString &text)
{
    int length = text.size();
    for (const QChar c : text)
        length += extraLength(c);
    return length;
}

QChar *putLiteral(QChar *out, QLatin1String text)
{
    for (const char c : text)
        *out++ = QLatin1Char(c);
    return out;
}

QChar *putEscaped(QChar *out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out = putLiteral(out, QLatin1String("\\\\"));
            break;
        case '\'':
            out = putLiteral(out, QLatin1String("\\'"));
            break;
        case '\r':
            out = putLiteral(out, QLatin1String("\\r"));
            break;
        case '\n':
            out = putLiteral(out, QLatin1String("\\n"));
            break;
        default:
            if (asUnicodeEscape(c)) {
                const ushort u = c.unicode();
                out = putLiteral(out, QLatin1String("\\u"));
                for (int shift = 12; shift >= 0; shift -= 4)
                    *out++ = QLatin1Char(hex[(u >> shift) & 0xf]);
            } else {
                *out++ = c;
            }
        }
    }
    return out;
}

// head + first escaped [+ middle + second escaped] + tail, written once into
// a string of its final length: a page's answer can be megabytes.
QString script(QLatin1String head, const QString &first, QLatin1String middle,
               const QString *second, QLatin1String tail)
{
    int length = head.size() + escapedLength(first) + tail.size();
    if (second)
        length += middle.size() + escapedLength(*second);
    QString result(length, Qt::Uninitialized);
    QChar *out = putEscaped(putLiteral(result.data(), head), first);
    if (second)
        out = putEscaped(putLiteral(out, middle), *second);
    putLiteral(out, tail);
    return result;
}

const QLatin1String callback("window.orvClientAPI.callback('");

} // namespace

QString escapeForScript(const QString &text)
{
    QString escaped(escapedLength(text), Qt::Uninitialized);
    putEscaped(escaped.data(), text);
    return escaped;
}

QString keyOnly(const QString &key)
{
    return script(callback, key, QLatin1String(), nullptr, QLatin1String("')"));
}

// Key and data are put in as they are, never searched for placeholders: a
// "%2" inside the key is text, not a place for the data.
QString keyAndData(const QString &key, const QString &data)
{
    return script(callback, key, QLatin1String("', '"), &data, QLatin1String("')"));
}

QString fixedKey(const QString &data)
{
    return script(QLatin1String("window.orvClientAPI.callback('commitExamEditImgs', '"), data,
                  QLatin1String(), nullptr, QLatin1String("')"));
}

QString subWindowResult(const QString &key, const QString &data)
{
    return script(callback, key, QLatin1String("' , '"), &data, QLatin1String("') "));
}

// Through the library's writer: integers a page or a reply sent keep every
// digit when they go on to a page.
QString compact(const QJsonObject &object)
{
    return JsonText::text(object);
}

QString compact(const QJsonArray &array)
{
    return JsonText::text(array);
}

QJsonObject objectOrEmpty(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString resultEnvelope(const QString &result, const QString &expand, bool resultAsObject)
{
    QJsonObject envelope;
    envelope.insert(QStringLiteral("expand"), objectOrEmpty(expand));
    if (resultAsObject)
        envelope.insert(QStringLiteral("result"), objectOrEmpty(result));
    else
        envelope.insert(QStringLiteral("result"), result);
    return compact(envelope);
}

QJsonObject parseObject(const QString &text, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (ok)
        *ok = error.error == QJsonParseError::NoError;
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcWebBridge) << "parse json error!" << error.errorString();
        return QJsonObject();
    }
    return doc.object();
}

} // namespace PageAnswer
