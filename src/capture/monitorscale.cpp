/*
 * Derives a drawing scale from a monitor's current display mode and remembers it by monitor
 * handle, so later calls for the same monitor skip the system queries.
 */
#include "capture/monitorscale.h"

#include "capture/capturelogging_p.h"

#include "windows.h"

#include <QGuiApplication>
#include <QHash>

namespace ScreenShot {

double getMonitorScale(const QPoint &point)
{
    if (QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling))
        return 1.0;

    static QHash<HMONITOR, double> cache;
    const HMONITOR monitor
            = MonitorFromPoint(POINT { point.x(), point.y() }, MONITOR_DEFAULTTONEAREST);
    const auto cached = cache.constFind(monitor);
    if (cached != cache.constEnd())
        return cached.value();

    MONITORINFOEXW info {};
    // The size tells GetMonitorInfoW that this is the extended structure, whose szDevice the mode
    // query needs.
    info.cbSize = sizeof(info);
    DEVMODEW mode {};
    mode.dmSize = sizeof(mode);
    mode.dmDriverExtra = 0;
    if (!monitor || !GetMonitorInfoW(monitor, &info)
        || !EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) {
        // Not kept: the monitor may answer next time.
        qCWarning(lcCapture) << "no display mode for the monitor at" << point;
        return 1.0;
    }

    const double horzScale = mode.dmPelsWidth / 1920.0;
    const double vertScale = mode.dmPelsHeight / 1080.0;
    qCInfo(lcCapture) << "horzScale:" << horzScale;
    qCInfo(lcCapture) << "vertScale:" << vertScale;
    // Height is logged but does not count: a width of 2560 gives 1.33, 3840 gives 2.0 and is cut
    // to 1.5, 1280 gives 0.67 and is raised to 1.0.
    const double result = qMin(1.5, qMax(horzScale, 1.0));
    cache.insert(monitor, result);
    return result;
}

} // namespace ScreenShot
