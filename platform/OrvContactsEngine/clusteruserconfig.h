#pragma once

#include <QString>

#include <memory>

namespace OrvEngine {

// What the logged-in user set for one cluster: the alias shown in place
// of the cluster's own name, and whether a cluster the user has left stays
// visible (and searchable) in the lists.
class ClusterUserConfig
{
public:
    ClusterUserConfig() = default;
    explicit ClusterUserConfig(const QString &alias)
        : m_alias(alias)
    { }

    const QString &alias() const { return m_alias; }
    void setAlias(const QString &alias) { m_alias = alias; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    QString m_alias;
    bool m_visible = false;
};

using ClusterUserConfigPtr = std::shared_ptr<ClusterUserConfig>;

} // namespace OrvEngine
