#pragma once

#include "boardtoolbase.h"

#include <QColor>

// Draws lines and shapes; size is the line width in the board's logical
// units.
class BoardToolPen : public BoardToolBase
{
public:
    BoardToolPen(ShapeType shape, int size, const QColor &color, LineStyle style = SolidLine);

    ShapeType getShapeType() const { return m_shape; }
    int getSize() const { return m_size; }
    QColor getColor() const { return m_color; }
    LineStyle getLineStyle() const { return m_style; }

    std::shared_ptr<BoardToolBase> make_copy() const override;
    const BoardToolPen *toPen() const override { return this; }

private:
    ShapeType m_shape;
    int m_size;
    QColor m_color;
    LineStyle m_style;
};
