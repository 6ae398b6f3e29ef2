/*
 * Turns a painted image into runs of matching columns and compares them with expected ones.
 * columnRuns() scans with a pixel test such as isHighlight() or isInk(), textColumns() works out
 * where characters should lie, and compareRuns() reports the first difference.
 */
#include "painttest.h"

#include <QColor>
#include <QFontMetrics>
#include <QStringList>

namespace PaintTest {

Runs columnRuns(const QImage &image, const QRect &band, const std::function<bool(QRgb)> &match)
{
    // A band outside the image leaves an empty rectangle, and so no runs.
    const QRect area = band.intersected(image.rect());
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    Runs runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool hit = false;
        for (int y = area.top(); y <= area.bottom() && !hit; ++y)
            hit = match(pixels.pixel(x, y));
        if (!hit)
            continue;
        // Columns 4, 5, 6 and 9 become 4-6 and 9-9.
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({ x, x });
    }
    return runs;
}

bool isHighlight(QRgb pixel)
{
    const int r = qRed(pixel);
    const int g = qGreen(pixel);
    const int b = qBlue(pixel);
    // The pure colour gives 146 and 45. Blending with white shrinks both in proportion, so edges
    // count from about 35% coverage; greys give 0.
    return g - r > 50 && g - b > 12;
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 200;
}

Run textColumns(const QFont &font, const QString &text, int from, int to, int x)
{
    const QFontMetrics metrics(font);
    // Measures whole prefixes, so kerning counts. The end is inclusive: x 10 with advances 12 and
    // 30 gives 22 to 39.
    return { x + metrics.horizontalAdvance(text.left(from)),
             x + metrics.horizontalAdvance(text.left(to)) - 1 };
}

QString compareRuns(const Runs &actual, const Runs &expected)
{
    for (const Run &run : actual) {
        bool inside = false;
        // For an expected 10-20, 9-21 passes and 8-20 does not.
        for (const Run &want : expected)
            inside = inside || (run.first >= want.first - 1 && run.second <= want.second + 1);
        if (!inside)
            return QStringLiteral("run %1-%2 outside %3")
                    .arg(run.first)
                    .arg(run.second)
                    .arg(toString(expected));
    }
    // Catches expected runs where nothing was painted, which the loop above lets pass.
    for (const Run &want : expected) {
        bool held = false;
        for (const Run &run : actual)
            held = held || (run.first >= want.first - 1 && run.second <= want.second + 1);
        if (!held)
            return QStringLiteral("nothing in %1-%2 of %3")
                    .arg(want.first)
                    .arg(want.second)
                    .arg(toString(actual));
    }
    return QString();
}

QString toString(const Runs &runs)
{
    QStringList out;
    for (const Run &run : runs)
        out << QStringLiteral("%1-%2").arg(run.first).arg(run.second);
    return QLatin1Char('[') + out.join(QLatin1Char(' ')) + QLatin1Char(']');
}

} // namespace PaintTest
