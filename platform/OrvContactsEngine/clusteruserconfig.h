#pragma once

#include <QString>

#include <memory>

namespace OrvEngine {

// What the logged-in user set for one cluster: the alias shown in place
// of the cluster's own name.
class ClusterUserConfig
{
public:
    ClusterUserConfig() = default;
    explicit ClusterUserConfig(const QString &alias)
        : m_alias(alias)
    { }

    const QString &alias() const { return m_alias; }
    void setAlias(const QString &alias) { m_alias = alias; }

private:
    QString m_alias;
};

using ClusterUserConfigPtr = std::shared_ptr<ClusterUserConfig>;

} // namespace OrvEngine
