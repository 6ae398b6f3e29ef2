/*
 * Registers with Qt the types that engine signals carry.
 */
#include "enginemetatypes.h"

#include "chatmsg.h"

namespace OrvEngine {

void registerEngineMetaTypes()
{
    // A static local is initialised once, even when several threads arrive together, so the lambda
    // runs only on the first call.
    static const bool done = [] {
        qRegisterMetaType<ClusterID>("OrvEngine::ClusterID");
        qRegisterMetaType<std::vector<ClusterID>>("std::vector<OrvEngine::ClusterID>");
        qRegisterMetaType<std::vector<quint64>>("std::vector<quint64>");
        qRegisterMetaType<ChatMsgPtr>("OrvEngine::ChatMsgPtr");
        qRegisterMetaType<LessonTriples>("std::vector<std::tuple<quint64,quint64,quint64>>");
        return true;
    }();
    Q_UNUSED(done)
}

} // namespace OrvEngine
