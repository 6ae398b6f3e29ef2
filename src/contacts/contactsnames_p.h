#pragma once

#include "clusterid.h"
#include "clusterinfo.h"

#include <QString>

// How the contacts tree names rows made from engine records; the first
// build and the live updates name a cluster the same way.
namespace ContactsNames {

// A class or group: the alias the user gave it, else its own name.
QString clusterName(const OrvEngine::ClusterInfo &cluster);
// The other person of a single chat; unavailable (may be null) is set when
// the person can no longer be reached.
QString peerName(const OrvEngine::ClusterID &chat, bool *unavailable);
// What stands for a name that is still unknown.
QString fallbackName(const OrvEngine::ClusterID &id);
// peerName, else fallbackName.
QString peerOrFallbackName(const OrvEngine::ClusterID &chat, bool *unavailable);
// A group chat nobody named: its members' names, fitted to the width the
// contact rows give a name.
QString composedName(const OrvEngine::ClusterID &group);
// The alias of the user's single chat with uid, when that chat is a live
// friendship; empty otherwise.
QString friendAlias(quint64 uid, quint64 currentUid);

} // namespace ContactsNames
