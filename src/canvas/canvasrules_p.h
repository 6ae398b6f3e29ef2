#pragma once

#include <QPixmap>
#include <QSize>

class QWheelEvent;

// The zoom, board-size and wheel rules both annotation canvases and their
// board host follow.
namespace CanvasRules {

constexpr double MinScale = 0.1;
constexpr double MaxScale = 4.0;

// Scales within this of each other are the same scale.
bool sameScale(double a, double b);
bool canZoomIn(double scale);
bool canZoomOut(double scale);
// One step of 0.1 up or down, landing on the 0.1 grid: a scale between
// grid values goes to the next one in the step's direction. Binary
// fractions make 0.7 + 0.1 come out as 0.7999999999999999, so the grid is
// read with a tolerance (not rounded, which would leave 0.996 + 0.1 off
// the grid).
double zoomedIn(double scale);
double zoomedOut(double scale);

// The logical size of a new board over a picture of size turned by
// rotation degrees: the picture's (turned) size, brought down so that it
// covers 600 x 360 with one side on that limit.
QSize boardSize(const QSize &pictureSize, int rotation);
// pixmap turned by rotation degrees, smoothly; itself when not turned.
QPixmap turnedPixmap(const QPixmap &pixmap, int rotation);
// Quarter turns (+-90, +-270) exchange width and height.
bool isQuarterTurn(int rotation);
// rotation turned by a quarter, kept within +-270 with the sign of the
// dividend.
int turned(int rotation, bool reverse);

enum WheelStep {
    NoStep,
    StepIn,
    StepOut,
};
// Wheel turns add up in sum (one per canvas) until they make a zoom step;
// the step this turn completes, if any.
WheelStep wheelStep(int &sum, const QWheelEvent *event);

} // namespace CanvasRules
