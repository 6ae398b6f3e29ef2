#include "chatengine.h"

#include "enginemetatypes.h"

#include <algorithm>

namespace OrvEngine {

ChatEngine *ChatEngine::instance()
{
    static ChatEngine engine;
    return &engine;
}

ChatEngine::ChatEngine()
{
    registerEngineMetaTypes();
    qRegisterMetaType<Sessions>("OrvEngine::Sessions");
}

void ChatEngine::setSession(const SessionPtr &session)
{
    if (!session)
        return;
    for (SessionPtr &known : m_sessions) {
        if (known->clusterID == session->clusterID) {
            known = session;
            return;
        }
    }
    m_sessions.push_back(session);
}

void ChatEngine::removeSession(const ClusterID &clusterId)
{
    m_sessions.erase(
            std::remove_if(m_sessions.begin(), m_sessions.end(),
                           [&clusterId](const SessionPtr &s) { return s->clusterID == clusterId; }),
            m_sessions.end());
}

} // namespace OrvEngine
