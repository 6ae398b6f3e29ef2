/*
 * Hands out the one engine, built at the first instance() call.
 */
#include "noticeengine.h"

namespace OrvEngine {

NoticeEngine *NoticeEngine::instance()
{
    static NoticeEngine engine;
    return &engine;
}

} // namespace OrvEngine
