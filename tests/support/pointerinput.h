#pragma once

#include <QPoint>
#include <QVector>
#include <Qt>

class QWidget;

// Mouse and wheel input sent as the window system would deliver it: to
// the widget under the pointer, passed on to its parents while ignored.
// (QTest::mouseMove only moves the cursor, which the offscreen platform
// turns into no event.) Positions are in widget's coordinates.
namespace PointerInput {

// Whether some widget on the way accepted the event.
bool press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool move(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton);
bool release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
bool doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
// Press at the first point, move through the others, release at the last.
void drag(QWidget *widget, const QVector<QPoint> &path, Qt::MouseButton button = Qt::LeftButton);
// A wheel turn of angleDeltaY eighths of a degree (120 is one notch).
bool wheel(QWidget *widget, const QPoint &pos, int angleDeltaY);

} // namespace PointerInput
