#pragma once

#include <QPoint>

class QScreen;

namespace OrvUtils {

// The screen that holds the desktop point; for a point on no screen, the
// nearest one (null only when there is no screen at all).
QScreen *screen(const QPoint &point);

} // namespace OrvUtils
