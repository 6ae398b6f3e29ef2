#pragma once

#include <QStringList>

// The libraries that LoadLibraryA and LoadLibraryExA have loaded and
// FreeLibrary has not freed, by the name they were found under.
class LoadedModules
{
public:
    static QStringList names();
};
