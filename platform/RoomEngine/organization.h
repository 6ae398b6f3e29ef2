#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

// The organisation a classroom belongs to and its server-side configuration.
class Organization
{
public:
    // The value at a path of keys ({"clouddisk", "teacherDefaultTab"}), or
    // undefined when any key is missing.
    QJsonValue getConfig(const QStringList &path) const;
    void setConfig(const QJsonObject &config) { m_config = config; }

private:
    QJsonObject m_config;
};
