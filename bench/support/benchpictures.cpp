/*
 * Builds a picture in two passes over one image: a gradient with noise written straight into the
 * scan lines, then random translucent ellipses drawn on top. Both passes take their numbers from
 * simple generators started from the seed, with no outside source of randomness.
 */
#include "benchpictures.h"

#include <QPainter>

namespace BenchTools {

QImage texturedPicture(const QSize &size, quint32 seed, int shapes)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Mixing in the row number starts every row at a different state, so the grain does not
        // repeat from line to line.
        quint32 state = seed ^ quint32(y * 2654435761u);
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            // Five bits less 16 give -16 to 15; one grain shifts all three channels, changing
            // brightness rather than hue.
            const int grain = int((state >> 24) & 31) - 16;
            const int r = 60 + 150 * x / w + grain;
            const int g = 90 + 100 * y / h + grain;
            const int b = 170 - 110 * (x + y) / (w + h) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    quint32 state = seed;
    auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        // Gives 0 to range - 1. The lower bound of 1 avoids a modulo by zero, as when w / 8 is 0
        // for a narrow picture.
        return int((state >> 8) % quint32(qMax(1, range)));
    };
    for (int i = 0; i < shapes; ++i) {
        const int side = 4 + next(w / 8);
        painter.setPen(QPen(QColor(next(256), next(256), next(256)), 1 + next(6)));
        painter.setBrush(QColor(next(256), next(256), next(256), 40 + next(160)));
        painter.drawEllipse(next(w), next(h), side, side * (50 + next(100)) / 100);
    }
    return image;
}

} // namespace BenchTools
