#include "pageanswer.h"

#include "webbridgelogging.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace PageAnswer {

QString escapeForScript(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\'':
            escaped += QLatin1String("\\'");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case 0x2028:
            escaped += QLatin1String("\\u2028");
            break;
        case 0x2029:
            escaped += QLatin1String("\\u2029");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString keyOnly(const QString &key)
{
    return QStringLiteral("window.orvClientAPI.callback('%1')").arg(escapeForScript(key));
}

// Key and data go in with one arg call: a "%2" inside the key is text, not
// a place for the data.
QString keyAndData(const QString &key, const QString &data)
{
    return QStringLiteral("window.orvClientAPI.callback('%1', '%2')")
            .arg(escapeForScript(key), escapeForScript(data));
}

QString fixedKey(const QString &data)
{
    return QStringLiteral("window.orvClientAPI.callback('commitExamEditImgs', '%1')")
            .arg(escapeForScript(data));
}

QString subWindowResult(const QString &key, const QString &data)
{
    return QStringLiteral("window.orvClientAPI.callback('%1' , '%2') ")
            .arg(escapeForScript(key), escapeForScript(data));
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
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
