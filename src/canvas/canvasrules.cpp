/*
 * Works out zoom steps, turned sizes and wheel steps; the only state is the wheel sum, which the
 * caller owns. Both zoom steps clamp to the limits first and then go through onGrid.
 */
#include "canvas/canvasrules_p.h"

#include <QTransform>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace CanvasRules {

namespace {

constexpr double ScaleEpsilon = 1e-12;
constexpr double GridTolerance = 1e-9;
constexpr int WheelThreshold = 20;

// n is the scale in hundredths; off the 0.1 grid it drops to the grid.
double onGrid(double scale, int n)
{
    return n % 10 != 0 ? double(n / 10) / 10.0 : scale;
}

} // namespace

bool sameScale(double a, double b)
{
    return std::abs(a - b) <= ScaleEpsilon;
}

bool canZoomIn(double scale)
{
    return scale < MaxScale && !sameScale(scale, MaxScale);
}

bool canZoomOut(double scale)
{
    return scale > MinScale && !sameScale(scale, MinScale);
}

double zoomedIn(double scale)
{
    double next = scale + 0.1;
    if (next > MaxScale)
        next = MaxScale;
    // From 0.75 the sum 0.85 gives n = 85 and drops to 0.8.
    return onGrid(next, int(std::floor(next * 100 + GridTolerance)));
}

double zoomedOut(double scale)
{
    double next = scale - 0.1;
    if (next < MinScale)
        next = MinScale;
    // The added 10 makes the drop land one grid value higher: 0.75 gives 0.65, n = 75, hence 0.7
    // and not 0.6.
    return onGrid(next, int(std::floor(next * 100 + 10 + GridTolerance)));
}

QPixmap turnedPixmap(const QPixmap &pixmap, int rotation)
{
    if (rotation == 0)
        return pixmap;
    return pixmap.transformed(QTransform().rotate(rotation), Qt::SmoothTransformation);
}

bool isQuarterTurn(int rotation)
{
    return rotation % 180 != 0;
}

int turned(int rotation, bool reverse)
{
    return (reverse ? rotation - 90 : rotation + 90) % 360;
}

QSize boardSize(const QSize &pictureSize, int rotation)
{
    QSize size = isQuarterTurn(rotation) ? pictureSize.transposed() : pictureSize;
    // The smaller ratio is applied: 1200 x 900 has ratios 2 and 2.5 and becomes 600 x 450. With
    // one side within its limit, as in 2000 x 300, the size stays.
    if (size.width() > 600 && size.height() > 360) {
        const double rw = size.width() / 600.0;
        const double rh = size.height() / 360.0;
        if (std::abs(rw - std::max(rw, rh)) <= ScaleEpsilon)
            size = QSize(int(size.width() / rh), 360);
        else
            size = QSize(600, int(size.height() / rw));
    }
    return size;
}

WheelStep wheelStep(int &sum, const QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    sum += delta;
    if (std::abs(sum) < WheelThreshold)
        return NoStep;
    // The surplus is dropped: turns of 15 and 10 make one step and leave 0, not 5.
    sum = 0;
    return delta < 1 ? StepOut : StepIn;
}

} // namespace CanvasRules
