#pragma once

#include <QFont>
#include <QImage>
#include <QPair>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

// Reading the few pixels of a painted row that carry meaning.
namespace PaintTest {

using Run = QPair<int, int>;
using Runs = QVector<Run>;

// The columns of band (clipped to the image) holding at least one pixel
// that match accepts, as runs of adjacent columns, first and last column.
Runs columnRuns(const QImage &image, const QRect &band, const std::function<bool(QRgb)> &match);
// Text drawn in #009265 on a light ground (antialiased edges included),
// and any text at all.
bool isHighlight(QRgb pixel);
bool isInk(QRgb pixel);
// The columns that the characters [from, to) of text take when the text
// starts at x in font (by advance).
Run textColumns(const QFont &font, const QString &text, int from, int to, int x);
// Empty when every actual run lies within one expected run (one column of
// slack) and every expected run holds an actual one; else what differs.
QString compareRuns(const Runs &actual, const Runs &expected);
QString toString(const Runs &runs);

} // namespace PaintTest
