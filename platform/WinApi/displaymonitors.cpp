/*
 * Serves the monitor list that the Windows-style functions read, taken from Qt's screens or from a
 * table set in their place. One shared state holds the table, the screens' handles and the query
 * count, and entries() picks the source anew at each call. Both sources put a primary monitor
 * first, which callers rely on when they take the first entry.
 */
#include "displaymonitors.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>

#include <atomic>

namespace {

struct State
{
    bool hasTable = false;
    QList<DisplayMonitors::Entry> table;
    // A handle per screen for as long as the screen lives.
    QHash<QScreen *, quintptr> screenHandles;
    int modeQueries = 0;
};

State &state()
{
    static State s;
    return s;
}

// Handles are never reused, not even across tables.
quintptr nextHandle()
{
    static std::atomic<quintptr> next { 0x1000 };
    return next.fetch_add(0x10);
}

// A screen keeps its handle between calls, so a handle given out earlier still matches in a later
// lookup. Its destruction drops the entry, so a new screen at the same address gets a new handle.
quintptr handleForScreen(QScreen *screen)
{
    State &s = state();
    auto it = s.screenHandles.find(screen);
    if (it != s.screenHandles.end())
        return it.value();
    const quintptr handle = nextHandle();
    s.screenHandles.insert(screen, handle);
    QObject::connect(screen, &QObject::destroyed,
                     [screen] { state().screenHandles.remove(screen); });
    return handle;
}

QList<DisplayMonitors::Entry> screenEntries()
{
    QList<DisplayMonitors::Entry> entries;
    if (!qGuiApp)
        return entries;
    QScreen *primary = QGuiApplication::primaryScreen();
    const QList<QScreen *> screens = QGuiApplication::screens();
    int number = 0;
    for (QScreen *screen : screens) {
        DisplayMonitor monitor;
        // Numbers follow Qt's screen order, not the order of the result: a primary screen that Qt
        // lists second is DISPLAY2 and still comes first.
        monitor.deviceName = QStringLiteral("\\\\.\\DISPLAY%1").arg(++number);
        monitor.rect = screen->geometry();
        // A geometry of 1280x720 at a ratio of 1.5 gives a mode of 1920x1080.
        monitor.modeSize = (QSizeF(monitor.rect.size()) * screen->devicePixelRatio()).toSize();
        monitor.primary = screen == primary;
        const DisplayMonitors::Entry entry { handleForScreen(screen), monitor };
        if (monitor.primary)
            entries.prepend(entry);
        else
            entries.append(entry);
    }
    return entries;
}

} // namespace

QList<DisplayMonitor> DisplayMonitors::current()
{
    QList<DisplayMonitor> monitors;
    const QList<Entry> all = entries();
    for (const Entry &entry : all)
        monitors.append(entry.monitor);
    return monitors;
}

void DisplayMonitors::setTable(const QList<DisplayMonitor> &monitors)
{
    State &s = state();
    s.hasTable = true;
    s.table.clear();
    for (const DisplayMonitor &monitor : monitors) {
        const Entry entry { nextHandle(), monitor };
        if (monitor.primary)
            s.table.prepend(entry);
        else
            s.table.append(entry);
    }
}

void DisplayMonitors::clearTable()
{
    State &s = state();
    s.hasTable = false;
    s.table.clear();
}

bool DisplayMonitors::hasTable()
{
    return state().hasTable;
}

int DisplayMonitors::modeQueries()
{
    return state().modeQueries;
}

QList<DisplayMonitors::Entry> DisplayMonitors::entries()
{
    const State &s = state();
    return s.hasTable ? s.table : screenEntries();
}

void DisplayMonitors::countModeQuery()
{
    ++state().modeQueries;
}
