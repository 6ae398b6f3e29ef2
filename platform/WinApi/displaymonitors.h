#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// One monitor as the Windows monitor functions report it to a process that
// is not DPI-aware: the desktop rectangle it covers (shrunk by its scaling)
// and the pixels of its current display mode.
struct DisplayMonitor
{
    QString deviceName; // "\\.\DISPLAY1"
    QRect rect;
    QSize modeSize;
    bool primary = false;
};

// The screen interface behind MonitorFromPoint, GetMonitorInfoW,
// EnumDisplayMonitors and EnumDisplaySettingsW. By default it serves the
// screens Qt knows (their geometry, and the geometry times their device
// pixel ratio as the display mode); a test can put a table of monitors in
// their place. GUI thread only, as QScreen is.
class DisplayMonitors
{
public:
    // The monitors the functions report now, the primary one first.
    static QList<DisplayMonitor> current();

    // Replaces the machine's screens until clearTable. Every table gets
    // handles of its own, so a handle kept from an earlier table never
    // names a monitor of this one.
    static void setTable(const QList<DisplayMonitor> &monitors);
    static void clearTable();
    static bool hasTable();

    // How many display modes EnumDisplaySettingsW has read, for a test that
    // must see that nothing was asked.
    static int modeQueries();

    // Used by the functions themselves.
    struct Entry
    {
        quintptr handle;
        DisplayMonitor monitor;
    };
    static QList<Entry> entries();
    static void countModeQuery();
};
