#include "avatarmanager.h"

AvatarManager &AvatarManager::instance()
{
    static AvatarManager manager;
    return manager;
}

AvatarManager::AvatarManager()
{
    OrvEngine::registerEngineMetaTypes();
}
