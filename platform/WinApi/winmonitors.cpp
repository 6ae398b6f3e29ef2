/*
 * Answers the Windows monitor queries from the list that DisplayMonitors::entries() gives. A query
 * reads that list afresh, so a handle obtained earlier is looked up again and fails once its
 * monitor is gone. Callers fill in a record's size field before the call; a wrong size fails and
 * leaves the record untouched.
 */
#include "displaymonitors.h"
#include "windows.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

HMONITOR toHandle(quintptr handle)
{
    return reinterpret_cast<HMONITOR>(handle);
}

// Adds the size instead of using QRect::right(), which is inclusive: left 0 and width 1920 give
// right 1920, where QRect::right() is 1919.
RECT toRect(const QRect &r)
{
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

// Squared distance from the point to the nearest pixel of r.
qint64 distanceSquared(const QRect &r, const QPoint &p)
{
    // Zero on an axis where the point lies within the rectangle's span. For a rectangle whose last
    // column is 1919, a point at x 1925 has dx 6. The 64-bit type keeps the squares from
    // overflowing.
    const qint64 dx
            = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const qint64 dy
            = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx * dx + dy * dy;
}

bool findEntry(HMONITOR monitor, DisplayMonitors::Entry *found)
{
    const QList<DisplayMonitors::Entry> entries = DisplayMonitors::entries();
    for (const DisplayMonitors::Entry &entry : entries) {
        if (toHandle(entry.handle) == monitor) {
            *found = entry;
            return true;
        }
    }
    return false;
}

void copyName(const QString &name, WCHAR *out, int capacity)
{
    // Leaves room for the closing zero: a capacity of 32 holds at most 31 UTF-16 units, and a
    // longer name is cut.
    const int n = std::min<int>(name.size(), capacity - 1);
    std::memcpy(out, name.utf16(), sizeof(WCHAR) * n);
    out[n] = 0;
}

QString fromWide(LPCWSTR text)
{
    return QString::fromUtf16(text);
}

} // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    const QPoint p(point.x, point.y);
    const QList<DisplayMonitors::Entry> entries = DisplayMonitors::entries();
    for (const DisplayMonitors::Entry &entry : entries) {
        if (entry.monitor.rect.contains(p))
            return toHandle(entry.handle);
    }
    // An empty list gives null whatever the flags ask, so the two cases below have at least one
    // entry to choose from.
    if (entries.isEmpty() || flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return toHandle(entries.first().handle);
    // On equal distances min_element keeps the earlier entry, so a primary monitor wins over one
    // just as near.
    const auto nearest
            = std::min_element(entries.begin(), entries.end(), [p](const auto &a, const auto &b) {
                  return distanceSquared(a.monitor.rect, p) < distanceSquared(b.monitor.rect, p);
              });
    return toHandle(nearest->handle);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info)
{
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW)))
        return FALSE;
    DisplayMonitors::Entry entry;
    if (!findEntry(monitor, &entry))
        return FALSE;
    info->rcMonitor = toRect(entry.monitor.rect);
    // The work area is the whole monitor; no taskbar space is taken off.
    info->rcWork = info->rcMonitor;
    info->dwFlags = entry.monitor.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXW))
        copyName(entry.monitor.deviceName, static_cast<MONITORINFOEXW *>(info)->szDevice,
                 CCHDEVICENAME);
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data)
{
    if (dc || clip || !callback)
        return FALSE;
    const QList<DisplayMonitors::Entry> entries = DisplayMonitors::entries();
    for (const DisplayMonitors::Entry &entry : entries) {
        RECT rect = toRect(entry.monitor.rect);
        if (!callback(toHandle(entry.handle), nullptr, &rect, data))
            break;
    }
    return TRUE;
}

BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNum, DEVMODEW *mode)
{
    if (!mode || mode->dmSize != sizeof(DEVMODEW) || modeNum != ENUM_CURRENT_SETTINGS)
        return FALSE;
    // Counted once the arguments pass, even if no monitor then matches the name.
    DisplayMonitors::countModeQuery();
    const QList<DisplayMonitors::Entry> entries = DisplayMonitors::entries();
    const QString name = deviceName ? fromWide(deviceName) : QString();
    for (const DisplayMonitors::Entry &entry : entries) {
        const DisplayMonitor &monitor = entry.monitor;
        // An empty name is treated like null and selects the primary monitor.
        if (name.isEmpty() ? !monitor.primary : monitor.deviceName != name)
            continue;
        // Both size fields belong to the caller and are put back after memset clears the record.
        const WORD size = mode->dmSize;
        const WORD extra = mode->dmDriverExtra;
        std::memset(mode, 0, sizeof(DEVMODEW));
        mode->dmSize = size;
        mode->dmDriverExtra = extra;
        copyName(monitor.deviceName, mode->dmDeviceName, CCHDEVICENAME);
        mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_POSITION;
        mode->dmPosition = { monitor.rect.left(), monitor.rect.top() };
        mode->dmBitsPerPel = 32;
        mode->dmPelsWidth = static_cast<DWORD>(monitor.modeSize.width());
        mode->dmPelsHeight = static_cast<DWORD>(monitor.modeSize.height());
        mode->dmDisplayFrequency = 60;
        return TRUE;
    }
    return FALSE;
}
