/*
 * Draws the lines, shapes and texts of a board as graphics items. Strokes and shapes keep their
 * own points and rebuild the whole painter path from them after each change, so the points are the
 * source and the path is derived. Text items switch between fixed and editable, and signal when
 * the focus leaves them. Kind and other facts travel in the item's data, read by the free
 * functions here.
 */
#include "boarditems_p.h"

#include <QFocusEvent>
#include <QFont>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QTextCursor>
#include <QTransform>

#include <cmath>

namespace OrvPainterBase {

namespace {

// Points of a free line lie at most this far apart (logical units), so the
// smallest eraser always finds one under it.
constexpr qreal MaxPointGap = 2.0;

} // namespace

// Ask isObject first: missing data reads as 0, which is also the value of Stroke.
BoardObject::Kind objectKind(const QGraphicsItem *item)
{
    return static_cast<BoardObject::Kind>(item->data(ObjectKindData).toInt());
}

bool isObject(const QGraphicsItem *item)
{
    return item->data(ObjectKindData).isValid();
}

// Round caps let a line of almost no length show as a dot. Styles other than dash and dot stay
// solid.
QPen linePen(const QColor &color, qreal width, LineStyle style)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (style == DashLine)
        pen.setStyle(Qt::DashLine);
    else if (style == DotLine)
        pen.setStyle(Qt::DotLine);
    return pen;
}

BoardStrokeItem::BoardStrokeItem(const QPen &pen)
{
    setPen(pen);
}

// Replaces all points; an empty list clears the path.
void BoardStrokeItem::setPoints(const QVector<QPointF> &points)
{
    m_points = points;
    QPainterPath path;
    if (!m_points.isEmpty()) {
        path.moveTo(m_points.first());
        // A single point still shows as a dot of the pen's width.
        if (m_points.size() == 1)
            path.lineTo(m_points.first() + QPointF(0.01, 0));
        for (int i = 1; i < m_points.size(); ++i)
            path.lineTo(m_points.at(i));
    }
    setPath(path);
}

// Points less than 0.5 from the last one are dropped. Otherwise the gap is split evenly: from
// (0,0) to (5,0) takes ceil(5 / 2) = 3 steps, adding x = 1.67 and 3.33 before the point itself.
void BoardStrokeItem::extend(const QPointF &point)
{
    QVector<QPointF> points = m_points;
    if (!points.isEmpty()) {
        const QPointF last = points.last();
        const qreal distance = QLineF(last, point).length();
        if (distance < 0.5)
            return;
        const int steps = int(std::ceil(distance / MaxPointGap));
        for (int i = 1; i < steps; ++i)
            points.append(last + (point - last) * (qreal(i) / steps));
    }
    points.append(point);
    setPoints(points);
}

// Scales about the item's own origin and leaves the pen width alone.
void BoardStrokeItem::stretch(qreal sx, qreal sy)
{
    QVector<QPointF> points = m_points;
    for (QPointF &point : points)
        point = QPointF(point.x() * sx, point.y() * sy);
    setPoints(points);
}

BoardShapeItem::BoardShapeItem(ShapeType shape, const QPen &pen, const QPointF &start)
    : m_shape(shape)
    , m_start(start)
    , m_end(start)
{
    setPen(pen);
    rebuild();
}

void BoardShapeItem::setEnd(const QPointF &end)
{
    m_end = end;
    rebuild();
}

// Adds the horizontal and vertical distance, so a level line of length 5 counts as drawn although
// its box has no height.
bool BoardShapeItem::isEmpty() const
{
    return (m_end - m_start).manhattanLength() < 2;
}

void BoardShapeItem::stretch(qreal sx, qreal sy)
{
    m_start = QPointF(m_start.x() * sx, m_start.y() * sy);
    m_end = QPointF(m_end.x() * sx, m_end.y() * sy);
    rebuild();
}

void BoardShapeItem::rebuild()
{
    QPainterPath path;
    // Dragging up or left gives negative sizes, which normalized() turns round: (10,10) to (4,2)
    // becomes a 6 by 8 box at (4,2). Lines and arrows use the raw points to keep their direction.
    const QRectF box = QRectF(m_start, m_end).normalized();
    switch (m_shape) {
    case RectangleShape:
        path.addRect(box);
        break;
    case EllipseShape:
        path.addEllipse(box);
        break;
    case ArrowShape: {
        path.moveTo(m_start);
        path.lineTo(m_end);
        // Runs from the tip back to the start, so turning it by 25 degrees either way gives the
        // barbs. A shaft without length has no direction and gets none.
        const QLineF shaft(m_end, m_start);
        if (shaft.length() > 0) {
            const qreal head = std::max<qreal>(12, pen().widthF() * 3);
            for (const qreal turn : { 25.0, -25.0 }) {
                QLineF barb = shaft;
                // A head never outgrows its shaft: a pen of width 6 asks for 18, but a shaft of 10
                // limits it to 10.
                barb.setLength(std::min(head, shaft.length()));
                barb.setAngle(shaft.angle() + turn);
                path.moveTo(m_end);
                path.lineTo(barb.p2());
            }
        }
        break;
    }
    default:
        path.moveTo(m_start);
        path.lineTo(m_end);
        break;
    }
    setPath(path);
}

BoardTextItem::BoardTextItem(int pixelSize, const QColor &color)
{
    QFont textFont = font();
    // Qt accepts pixel sizes above zero only.
    textFont.setPixelSize(std::max(1, pixelSize));
    setFont(textFont);
    setDefaultTextColor(color);
}

void BoardTextItem::setEditing(bool editing)
{
    // Comes before setFocus because the flags also decide whether the item can take focus.
    setTextInteractionFlags(editing ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    if (editing) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QTextCursor cursor = textCursor();
    // A selection left behind would still be drawn highlighted.
    cursor.clearSelection();
    setTextCursor(cursor);
    // Losing focus reaches focusOutEvent, so editingLost can arrive from within setEditing(false).
    clearFocus();
}

bool BoardTextItem::isEditing() const
{
    return textInteractionFlags() & Qt::TextEditorInteraction;
}

void BoardTextItem::focusOutEvent(QFocusEvent *event)
{
    // The base class goes first so its text handling sees the focus leave before anyone reacts to
    // the signal.
    QGraphicsTextItem::focusOutEvent(event);
    // A popup (the input method's, a menu) takes focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Q_EMIT editingLost();
}

} // namespace OrvPainterBase
