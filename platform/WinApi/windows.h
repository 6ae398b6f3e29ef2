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

// ---- Monitors (winuser.h) --------------------------------------------------
// Answered from the screen interface of displaymonitors.h: the machine's
// screens, or a table a test sets.

using WORD = std::uint16_t;
using LONG = std::int32_t;
// 16 bits wide as on Windows, so the records below keep their sizes.
using WCHAR = char16_t;
using LPCWSTR = const WCHAR *;

struct HMONITOR__;
using HMONITOR = HMONITOR__ *;
struct HDC__;
using HDC = HDC__ *;

struct POINT
{
    LONG x;
    LONG y;
};
using POINTL = POINT;

// right and bottom lie one past the last pixel, as everywhere in Windows.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT *;
using LPCRECT = const RECT *;

constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

struct MONITORINFO
{
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO *;

struct MONITORINFOEXW : MONITORINFO
{
    WCHAR szDevice[CCHDEVICENAME];
};
static_assert(sizeof(MONITORINFOEXW) == 104, "MONITORINFOEXW keeps its Windows size");

// The display part of DEVMODEW; the printer fields share its unions.
struct DEVMODEW
{
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    POINTL dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEW) == 220, "DEVMODEW keeps its Windows size");

constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_POSITION = 0x00000020;

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);

// The monitor that holds the point; else, by flags, none, the primary one or
// the nearest one.
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
// info->cbSize must be sizeof(MONITORINFO) or sizeof(MONITORINFOEXW); the
// latter also gets the device name.
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
// Calls callback once per monitor, primary first, until it answers FALSE.
// A device context and a clip rectangle are not supported (pass null).
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data);
// Only ENUM_CURRENT_SETTINGS is known; mode->dmSize must be sizeof(DEVMODEW).
// deviceName is a monitor's szDevice, or null for the primary monitor.
BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNum, DEVMODEW *mode);
