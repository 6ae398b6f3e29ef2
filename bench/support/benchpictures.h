#pragma once

// Pictures for the image and printing benchmarks.

#include <QImage>
#include <QSize>

namespace BenchTools {

// A photo-like picture: soft gradients, shapes at every scale and sensor
// grain, so a JPEG of it is as large and as slow to decode as a camera's,
// and it compresses as a camera's does. The same seed gives the same
// picture.
QImage texturedPicture(const QSize &size, quint32 seed, int shapes = 400);

} // namespace BenchTools
