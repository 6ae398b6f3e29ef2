#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace OrvEngine {

// Identifies one member inside one cluster: search records of people found
// inside a class carry it as their key.
struct ClusterMemberKey
{
    quint64 uid = 0;
    quint64 clusterId = 0;

    ClusterMemberKey() = default;
    ClusterMemberKey(quint64 memberUid, quint64 memberClusterId)
        : uid(memberUid)
        , clusterId(memberClusterId)
    { }

    friend bool operator==(const ClusterMemberKey &a, const ClusterMemberKey &b)
    {
        return a.uid == b.uid && a.clusterId == b.clusterId;
    }
    friend bool operator!=(const ClusterMemberKey &a, const ClusterMemberKey &b)
    {
        return !(a == b);
    }
};

} // namespace OrvEngine

Q_DECLARE_METATYPE(OrvEngine::ClusterMemberKey)
