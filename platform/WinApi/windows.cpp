/*
 * Implements the Windows library-loading and message-posting calls with QLibrary and
 * WindowMessageQueue. Both load functions go through search, which tries the candidate paths in
 * order and returns the first module that loads. A module handle is a heap object that belongs to
 * the caller until FreeLibrary deletes it, while a mutex guards the list of names that
 * LoadedModules reports.
 */
#include "windows.h"

#include "loadedmodules.h"
#include "windowmessagequeue.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>
#include <mutex>

struct HINSTANCE__
{
    QLibrary library;
    QString foundAs;
};

namespace {

// Must be held around every use of loadedNames().
std::mutex g_modulesMutex;

QStringList &loadedNames()
{
    static QStringList names;
    return names;
}

// "Name.dll" -> "Name": QLibrary adds this platform's prefix and suffix.
QString withoutDllSuffix(const QString &name)
{
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

HMODULE tryLoad(const QString &candidate)
{
    auto module = std::make_unique<HINSTANCE__>();
    module->library.setFileName(candidate);
    // A failed load frees the object here and records no name.
    if (!module->library.load())
        return nullptr;
    module->foundAs = candidate;
    std::lock_guard<std::mutex> locker(g_modulesMutex);
    loadedNames().append(candidate);
    return module.release();
}

HMODULE search(LPCSTR fileName, bool searchWorkingDirectory)
{
    if (!fileName || !*fileName)
        return nullptr;
    const QString name = withoutDllSuffix(QString::fromLocal8Bit(fileName));
    // A name with a folder gets this one attempt and does not fall back to the other places.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return tryLoad(QDir::fromNativeSeparators(name));
    if (QCoreApplication::instance()) {
        if (HMODULE module
            = tryLoad(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name))
            return module;
    }
    if (HMODULE module = tryLoad(name))
        return module;
    if (searchWorkingDirectory)
        return tryLoad(QDir::currentPath() + QLatin1Char('/') + name);
    return nullptr;
}

} // namespace

QStringList LoadedModules::names()
{
    std::lock_guard<std::mutex> locker(g_modulesMutex);
    return loadedNames();
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    return search(fileName, true);
}

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags)
{
    if (file)
        return nullptr;
    // The flag switches the working directory step off; without it the search is that of
    // LoadLibraryA.
    return search(fileName, !(flags & LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!module || !procName)
        return nullptr;
    return reinterpret_cast<FARPROC>(module->library.resolve(procName));
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return FALSE;
    {
        std::lock_guard<std::mutex> locker(g_modulesMutex);
        // Takes out one occurrence, so a library loaded twice stays listed until its second handle
        // is freed.
        loadedNames().removeOne(module->foundAs);
    }
    module->library.unload();
    delete module;
    return TRUE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowMessageQueue::instance()->post(
            { reinterpret_cast<quintptr>(window), message, wParam, lParam });
    return TRUE;
}
