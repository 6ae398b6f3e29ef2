#pragma once

#include "orvcommon_export.h"

#include <QPoint>

namespace ScreenShot {

// How much larger the capture overlay draws its handles, fonts and boxes on
// the monitor nearest to the desktop point: the width of that monitor's
// display mode against a 1920-pixel desktop, kept between 1.0 and 1.5.
// Always 1.0 when Qt scales the application itself. Each monitor is asked
// once; its answer is kept for the life of the process.
ORVCOMMON_EXPORT double getMonitorScale(const QPoint &point);

} // namespace ScreenShot
