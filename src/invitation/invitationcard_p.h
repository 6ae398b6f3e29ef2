#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

// The content of an invitation card: a compact JSON object with its keys
// in the order QJsonDocument writes them. Numbers are written digit for
// digit, because a JSON number made through a double rounds ids above 2^53
// and peers read the ids as numbers.
class InvitationCardContent
{
public:
    void insert(const QString &key, quint64 number);
    void insert(const QString &key, qint64 number);
    void insert(const QString &key, const QString &text);
    QString toJson() const;

private:
    QVariantMap m_members;
};
