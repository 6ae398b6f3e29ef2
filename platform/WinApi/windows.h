#pragma once

// The Windows functions and types the library uses, with their Windows
// names and meaning, so code written against them reads as it would on
// Windows.

#include <QtGlobal>

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LPCSTR = const char *;
using HANDLE = void *;
// Windows declares it returning INT_PTR; the compiler's generic function
// pointer type lets callers cast to the entry's real type without a warning.
using FARPROC = void (*)();

struct HINSTANCE__;
using HMODULE = HINSTANCE__ *;
using HINSTANCE = HINSTANCE__ *;
struct HWND__;
using HWND = HWND__ *;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr UINT WM_USER = 0x0400;

// LoadLibraryExA: search the application's folder and the system's, never
// the current working directory (nor PATH).
constexpr DWORD LOAD_LIBRARY_SEARCH_DEFAULT_DIRS = 0x00001000;

// A library named without a folder ("Name.dll") is looked for, as Windows
// does, in the application's folder, then in the system's (here the dynamic
// loader's own search, LD_LIBRARY_PATH included), then in the current
// working directory; a name with a folder loads that file only. On this
// platform "Name.dll" stands for "libName.so" or "Name.so". Null on failure.
HMODULE LoadLibraryA(LPCSTR fileName);
// As LoadLibraryA; with LOAD_LIBRARY_SEARCH_DEFAULT_DIRS the working
// directory is never searched. The file handle must be null.
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// Queues a message for the window and returns at once; safe from any
// thread. A null window is accepted and kept as unaddressed (Windows would
// give it to the posting thread's queue). See WindowMessageQueue.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
