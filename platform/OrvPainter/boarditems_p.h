#pragma once

#include "boardobject.h"
#include "boardtypes.h"

#include <QGraphicsPathItem>
#include <QGraphicsTextItem>
#include <QObject>
#include <QVector>

#include <functional>

namespace OrvPainterBase {

// Keys of the data every board object carries.
enum BoardItemData {
    ObjectKindData = 0, // BoardObject::Kind; absent on helper items
    PictureKindData = 1,
    PictureNameData = 2,
};

// A free line: the points the pointer passed, close enough together that
// erasing can cut the line where the eraser went.
class BoardStrokeItem : public QGraphicsPathItem
{
public:
    explicit BoardStrokeItem(const QPen &pen);

    const QVector<QPointF> &points() const { return m_points; }
    void setPoints(const QVector<QPointF> &points);
    // Adds point, and points between it and the last one where they lie
    // further apart than the eraser can tell.
    void extend(const QPointF &point);
    void stretch(qreal sx, qreal sy);

private:
    QVector<QPointF> m_points;
};

// A line, arrow, rectangle or ellipse between two points.
class BoardShapeItem : public QGraphicsPathItem
{
public:
    BoardShapeItem(ShapeType shape, const QPen &pen, const QPointF &start);

    void setEnd(const QPointF &end);
    bool isEmpty() const;
    void stretch(qreal sx, qreal sy);

private:
    void rebuild();

    ShapeType m_shape;
    QPointF m_start;
    QPointF m_end;
};

// A text object; tells the board when its editing ends.
class BoardTextItem : public QGraphicsTextItem
{
    Q_OBJECT
public:
    BoardTextItem(int pixelSize, const QColor &color);

    void setEditing(bool editing);
    bool isEditing() const;

Q_SIGNALS:
    void editingLost();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

BoardObject::Kind objectKind(const QGraphicsItem *item);
bool isObject(const QGraphicsItem *item);
QPen linePen(const QColor &color, qreal width, LineStyle style);

} // namespace OrvPainterBase
