/*
 * Keeps the text tool's size and colour; make_copy clones it as a BoardToolText.
 */
#include "boardtooltext.h"

BoardToolText::BoardToolText(int size, const QColor &color)
    : BoardToolBase(Board::TextMode)
    , m_size(size)
    , m_color(color)
{ }

std::shared_ptr<BoardToolBase> BoardToolText::make_copy() const
{
    return std::make_shared<BoardToolText>(*this);
}
