#pragma once

#include "clusterid.h"
#include "enginemetatypes.h"

#include <QHash>
#include <QObject>
#include <QPixmap>

#include <vector>

// Keeps the avatars of people and clusters and says when they change.
// An in-memory store here: set the pictures, then emit the change signals
// to announce them. Whoever has no picture of their own gets a default
// one.
class AvatarManager : public QObject
{
    Q_OBJECT
public:
    static AvatarManager &instance();

    QPixmap getUserAvatar(quint64 uid) const;
    // publicCourse asks for the picture of the public course with that id.
    QPixmap getClusterAvatar(const OrvEngine::ClusterID &cluster, bool publicCourse) const;

    void setUserAvatar(quint64 uid, const QPixmap &avatar);
    void setClusterAvatar(const OrvEngine::ClusterID &cluster, bool publicCourse,
                          const QPixmap &avatar);
    // Forgets every picture that was set.
    void clear();

Q_SIGNALS:
    void userAvatarChanged(const std::vector<quint64> &uids);
    void clusterAvatarChanged(const std::vector<OrvEngine::ClusterID> &clusters);

private:
    AvatarManager();

    struct ClusterKey
    {
        OrvEngine::ClusterID cluster;
        bool publicCourse = false;
        friend bool operator==(const ClusterKey &a, const ClusterKey &b)
        {
            return a.cluster == b.cluster && a.publicCourse == b.publicCourse;
        }
        friend uint qHash(const ClusterKey &key, uint seed = 0) noexcept
        {
            return OrvEngine::qHash(key.cluster, seed) ^ uint(key.publicCourse);
        }
    };

    QHash<quint64, QPixmap> m_userAvatars;
    QHash<ClusterKey, QPixmap> m_clusterAvatars;
};
