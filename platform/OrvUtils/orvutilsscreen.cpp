/*
 * Finds the screen for a desktop point, falling back to the smallest squared distance from the
 * point to a screen's rectangle.
 */
#include "orvutilsscreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <limits>

namespace OrvUtils {

QScreen *screen(const QPoint &point)
{
    if (QScreen *found = QGuiApplication::screenAt(point))
        return found;
    QScreen *nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *candidate : screens) {
        const QRect g = candidate->geometry();
        // Zero inside the screen's horizontal span; with left 0, right 1919 and x 2000 it is 81.
        const qint64 dx = qMax(0, qMax(g.left() - point.x(), point.x() - g.right()));
        const qint64 dy = qMax(0, qMax(g.top() - point.y(), point.y() - g.bottom()));
        // Strictly less, so on a tie the earlier screen stays.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = candidate;
        }
    }
    return nearest;
}

} // namespace OrvUtils
