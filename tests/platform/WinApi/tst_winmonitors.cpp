/*
 * Checks point lookup, monitor info, display modes and enumeration against one list of
 * DisplayMonitor entries. init() installs a new table before each test and cleanup() removes it;
 * with no table set, the list comes from Qt's screens. A lookup gives an HMONITOR, which is turned
 * back into a device name through GetMonitorInfoW, so that the expected results can be written as
 * names. Handles belong to the table they were taken from and stop working when it is replaced.
 */
#include "displaymonitors.h"
#include "windows.h"

#include "orvtest.h"

#include <QScreen>

namespace {

// The rectangle and the mode size are set apart because they differ on a scaled monitor: one holds
// desktop coordinates, the other the pixels of the display mode.
DisplayMonitor make(const QString &name, const QRect &rect, const QSize &mode, bool primary)
{
    DisplayMonitor m;
    m.deviceName = name;
    m.rect = rect;
    m.modeSize = mode;
    m.primary = primary;
    return m;
}

QString nameOf(HMONITOR monitor)
{
    MONITORINFOEXW info {};
    // The size tells GetMonitorInfoW that this is the extended structure, which has room for
    // szDevice.
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return QString();
    return QString::fromUtf16(info.szDevice);
}

// Enumeration callback. data carries the address of the caller's QStringList, which stays valid
// because the enumeration finishes before the call returns.
BOOL collect(HMONITOR monitor, HDC, LPRECT rect, LPARAM data)
{
    auto *seen = reinterpret_cast<QStringList *>(data);
    seen->append(QStringLiteral("%1 %2,%3,%4,%5")
                         .arg(nameOf(monitor))
                         .arg(rect->left)
                         .arg(rect->top)
                         .arg(rect->right)
                         .arg(rect->bottom));
    // Goes on after the first monitor and stops after the second, when size is 2, so the third
    // entry of the table is not visited.
    return seen->size() < 2;
}

} // namespace

// The Windows monitor functions over a table of monitors: a primary one, a
// scaled one left of it at negative coordinates, and one above the primary.
class tst_WinMonitors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // QRect takes x, y, width and height, so the second monitor covers x from -1280 up to 0.
        // Its mode is 2560 x 1440 for 1280 x 720 on the desktop, a scale of two.
        DisplayMonitors::setTable({ make(QStringLiteral("\\\\.\\DISPLAY1"), QRect(0, 0, 1920, 1080),
                                         QSize(1920, 1080), true),
                                    make(QStringLiteral("\\\\.\\DISPLAY2"),
                                         QRect(-1280, 0, 1280, 720), QSize(2560, 1440), false),
                                    make(QStringLiteral("\\\\.\\DISPLAY3"),
                                         QRect(0, -900, 1600, 900), QSize(1600, 900), false) });
    }
    void cleanup() { DisplayMonitors::clearTable(); }

    void monitorFromPoint_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("monitor");

        QTest::newRow("on the primary")
                << QPoint(5, 5) << int(MONITOR_DEFAULTTONULL) << "\\\\.\\DISPLAY1";
        QTest::newRow("on the left one")
                << QPoint(-1, 700) << int(MONITOR_DEFAULTTONULL) << "\\\\.\\DISPLAY2";
        QTest::newRow("above") << QPoint(100, -1) << int(MONITOR_DEFAULTTONULL)
                               << "\\\\.\\DISPLAY3";
        QTest::newRow("nowhere, null")
                << QPoint(5000, 5000) << int(MONITOR_DEFAULTTONULL) << QString();
        QTest::newRow("nowhere, primary")
                << QPoint(-5000, 100) << int(MONITOR_DEFAULTTOPRIMARY) << "\\\\.\\DISPLAY1";
        // The left monitor's edge at -1280 is 3720 away from this point, the primary's edge at 0
        // is 5000 away.
        QTest::newRow("nowhere, nearest")
                << QPoint(-5000, 100) << int(MONITOR_DEFAULTTONEAREST) << "\\\\.\\DISPLAY2";
        // The point is about 80 below the left monitor but 100 to the left of the primary, so the
        // left one wins.
        QTest::newRow("below the left one, nearest")
                << QPoint(-100, 800) << int(MONITOR_DEFAULTTONEAREST) << "\\\\.\\DISPLAY2";
    }
    void monitorFromPoint()
    {
        QFETCH(QPoint, point);
        QFETCH(int, flags);
        QFETCH(QString, monitor);
        const HMONITOR found = MonitorFromPoint({ point.x(), point.y() }, DWORD(flags));
        QCOMPARE(found ? nameOf(found) : QString(), monitor);
    }

    void infoAndMode()
    {
        const HMONITOR left = MonitorFromPoint({ -10, 10 }, MONITOR_DEFAULTTONULL);
        MONITORINFO plain {};
        plain.cbSize = sizeof(plain);
        QVERIFY(GetMonitorInfoW(left, &plain));
        QCOMPARE(plain.rcMonitor.left, -1280);
        // The Windows rectangle excludes its right and bottom edges: -1280 + 1280 gives 0, where
        // QRect::right() would give -1.
        QCOMPARE(plain.rcMonitor.right, 0);
        QCOMPARE(plain.rcMonitor.bottom, 720);
        QCOMPARE(plain.dwFlags, DWORD(0));
        MONITORINFO wrongSize {};
        // 7 matches neither of the two structures' sizes, so the call has to refuse it.
        wrongSize.cbSize = 7;
        QVERIFY(!GetMonitorInfoW(left, &wrongSize));

        MONITORINFOEXW info {};
        info.cbSize = sizeof(info);
        QVERIFY(GetMonitorInfoW(left, &info));
        DEVMODEW mode {};
        QVERIFY(!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)); // no size
        mode.dmSize = sizeof(mode);
        QVERIFY(!EnumDisplaySettingsW(info.szDevice, 0, &mode)); // only the current mode
        // The counter is static, so its growth is compared and not its value. Reading it after the
        // two refused calls keeps them out of the difference.
        const int before = DisplayMonitors::modeQueries();
        QVERIFY(EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode));
        QCOMPARE(mode.dmPelsWidth, DWORD(2560));
        QCOMPARE(mode.dmPelsHeight, DWORD(1440));
        QCOMPARE(DisplayMonitors::modeQueries(), before + 1);
        // A null device name stands for the primary monitor, hence its width of 1920.
        QVERIFY(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
        QCOMPARE(mode.dmPelsWidth, DWORD(1920));
    }

    void enumerationStopsWhenAsked()
    {
        QStringList seen;
        // The call still reports success although collect() ends it early.
        QVERIFY(EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&seen)));
        QCOMPARE(seen,
                 QStringList({ "\\\\.\\DISPLAY1 0,0,1920,1080", "\\\\.\\DISPLAY2 -1280,0,0,720" }));
    }

    void handlesOfAnEarlierTableAreGone()
    {
        const HMONITOR old = MonitorFromPoint({ 5, 5 }, MONITOR_DEFAULTTONULL);
        // The same values are installed again, yet the handle must change, because it names an
        // entry of one table and not a monitor in general.
        init();
        QVERIFY(MonitorFromPoint({ 5, 5 }, MONITOR_DEFAULTTONULL) != old);
        MONITORINFO info {};
        info.cbSize = sizeof(info);
        QVERIFY(!GetMonitorInfoW(old, &info));
    }

    void withoutATableTheScreensAnswer()
    {
        DisplayMonitors::clearTable();
        QScreen *screen = QGuiApplication::primaryScreen();
        const QList<DisplayMonitor> monitors = DisplayMonitors::current();
        QCOMPARE(monitors.size(), QGuiApplication::screens().size());
        QCOMPARE(monitors.first().rect, screen->geometry());
        QVERIFY(monitors.first().primary);
        const HMONITOR primary = MonitorFromPoint({ 1, 1 }, MONITOR_DEFAULTTONEAREST);
        MONITORINFOEXW info {};
        info.cbSize = sizeof(info);
        QVERIFY(GetMonitorInfoW(primary, &info));
        // QRect::right() is the last column inside the screen, one less than the excluded right
        // edge of the Windows rectangle.
        QCOMPARE(info.rcMonitor.right, screen->geometry().right() + 1);
        // The same screen keeps its handle.
        QCOMPARE(MonitorFromPoint({ 2, 2 }, MONITOR_DEFAULTTONEAREST), primary);
    }
};

ORV_TEST_MAIN(tst_WinMonitors)
#include "tst_winmonitors.moc"
