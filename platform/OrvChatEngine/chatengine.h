#pragma once

#include "session.h"

#include <QObject>

Q_DECLARE_METATYPE(OrvEngine::Sessions)

namespace OrvEngine {

// The chat engine's list of recent chats. An in-memory store here; the
// host and the tests fill it and emit its signals as new messages would.
class ChatEngine : public QObject
{
    Q_OBJECT
public:
    static ChatEngine *instance();

    // Every recent chat, newest first as the engine keeps them.
    Sessions allSessions() const { return m_sessions; }

    // Replaces the chat of the same cluster or adds it at the end.
    void setSession(const SessionPtr &session);
    void removeSession(const ClusterID &clusterId);
    void clear() { m_sessions.clear(); }

Q_SIGNALS:
    void updateSessions(const OrvEngine::Sessions &sessions);
    void deleteSessions(const OrvEngine::Sessions &sessions);
    void addSessions(const OrvEngine::Sessions &sessions);

private:
    ChatEngine();

    Sessions m_sessions;
};

} // namespace OrvEngine
