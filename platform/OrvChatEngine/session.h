#pragma once

#include "clusterid.h"

#include <QMetaType>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace OrvEngine {

// One chat of the recent-chats list.
struct Session
{
    ClusterID clusterID;
    // Time of the last message, seconds since the epoch.
    quint32 msgTime = 0;
};

using SessionPtr = std::shared_ptr<Session>;
using Sessions = std::vector<SessionPtr>;

} // namespace OrvEngine

Q_DECLARE_METATYPE(OrvEngine::SessionPtr)
