#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>

namespace OrvEngine {

// Kinds of chat target. Plain numbers travel between the engines and the
// server, so values never change meaning once shipped.
enum ClusterType : qint32 {
    ClusterTypeClass = 0,
    ClusterTypeUser = 1,
    ClusterTypeGroup = 2,
    ClusterTypeCourse = 4,
    ClusterTypeSystem = 97,
    ClusterTypeSchoolStaff = 98,
    ClusterTypeOrgMember = 99,
    ClusterTypeContactsGroup = 100,
};

// Identity of a chat target: an id together with the kind it belongs to.
struct ClusterID
{
    quint64 id = 0;
    qint32 type = ClusterTypeClass;

    ClusterID() = default;
    ClusterID(quint64 clusterId, qint32 clusterType)
        : id(clusterId)
        , type(clusterType)
    { }

    bool isValid() const { return id != 0; }
    // A type that none of the engines knows how to show.
    bool isUnknowType() const;
    QString toString() const;
    // Views and proxies carry a row's identity in a QVariant.
    operator QVariant() const;

    friend bool operator==(const ClusterID &a, const ClusterID &b)
    {
        return a.id == b.id && a.type == b.type;
    }
    friend bool operator!=(const ClusterID &a, const ClusterID &b) { return !(a == b); }
    friend bool operator<(const ClusterID &a, const ClusterID &b)
    {
        return a.id != b.id ? a.id < b.id : a.type < b.type;
    }
};

inline uint qHash(const ClusterID &key, uint seed = 0) noexcept
{
    return ::qHash(key.id, seed) ^ ::qHash(key.type, seed + 1);
}

} // namespace OrvEngine

namespace std {
template<>
struct hash<OrvEngine::ClusterID>
{
    size_t operator()(const OrvEngine::ClusterID &key) const noexcept
    {
        return std::hash<quint64>()(key.id) ^ (std::hash<qint32>()(key.type) << 1);
    }
};
} // namespace std

Q_DECLARE_METATYPE(OrvEngine::ClusterID)
