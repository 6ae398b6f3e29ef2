/*
 * Gives each eraser type its radius and copies the tool with its type intact.
 */
#include "boardtooleraser.h"

BoardToolEraser::BoardToolEraser(EraserType type)
    : BoardToolBase(Board::EraserMode)
    , m_type(type)
{ }

double BoardToolEraser::radius() const
{
    switch (m_type) {
    case SmallEraser:
        return 4;
    case MediumEraser:
        return 10;
    case LargeEraser:
    case ClearAllEraser:
        break;
    }
    // Also covers values outside the enumeration.
    return 20;
}

std::shared_ptr<BoardToolBase> BoardToolEraser::make_copy() const
{
    return std::make_shared<BoardToolEraser>(*this);
}
