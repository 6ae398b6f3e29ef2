#pragma once

#include "clusterid.h"
#include "enginemetatypes.h"

#include <QObject>

#include <vector>

// Keeps the avatars of people and clusters and says when they change.
// Only the change signals are kept here; emit them to announce new
// pictures.
class AvatarManager : public QObject
{
    Q_OBJECT
public:
    static AvatarManager &instance();

Q_SIGNALS:
    void userAvatarChanged(const std::vector<quint64> &uids);
    void clusterAvatarChanged(const std::vector<OrvEngine::ClusterID> &clusters);

private:
    AvatarManager();
};
