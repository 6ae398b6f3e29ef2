/*
 * Keeps the pen's shape, width, colour and line style; make_copy clones the whole pen through a
 * base pointer.
 */
#include "boardtoolpen.h"

BoardToolPen::BoardToolPen(ShapeType shape, int size, const QColor &color, LineStyle style)
    : BoardToolBase(Board::PenMode)
    , m_shape(shape)
    , m_size(size)
    , m_color(color)
    , m_style(style)
{ }

std::shared_ptr<BoardToolBase> BoardToolPen::make_copy() const
{
    return std::make_shared<BoardToolPen>(*this);
}
