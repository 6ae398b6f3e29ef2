#include "invitation/invitationcard_p.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A text as a JSON string literal, quotes and escapes included.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

void InvitationCardContent::insert(const QString &key, quint64 number)
{
    m_members.insert(key, QString::number(number));
}

void InvitationCardContent::insert(const QString &key, qint64 number)
{
    m_members.insert(key, QString::number(number));
}

void InvitationCardContent::insert(const QString &key, const QString &text)
{
    m_members.insert(key, jsonString(text));
}

QString InvitationCardContent::toJson() const
{
    QString json = QStringLiteral("{");
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it) {
        if (it != m_members.cbegin())
            json += QLatin1Char(',');
        json += jsonString(it.key()) + QLatin1Char(':') + it.value();
    }
    return json + QLatin1Char('}');
}
