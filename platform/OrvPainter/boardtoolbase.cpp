/*
 * Copies tools through the virtual make_copy, which derived tools override to keep their settings.
 */
#include "boardtoolbase.h"

BoardToolBase::BoardToolBase(Board::PaintMode mode)
    : m_mode(mode)
{ }

BoardToolBase::~BoardToolBase() = default;

std::shared_ptr<BoardToolBase> BoardToolBase::make_copy() const
{
    return std::make_shared<BoardToolBase>(*this);
}
