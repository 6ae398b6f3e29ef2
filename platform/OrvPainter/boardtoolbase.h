#pragma once

#include "boardtypes.h"

#include <memory>

class BoardToolEraser;
class BoardToolPen;
class BoardToolText;

// A drawing tool of the board: what a press does (its paint mode) and the
// settings of that kind of tool. The board keeps a copy of the tool it is
// given, so callers may pass temporaries.
class BoardToolBase
{
public:
    explicit BoardToolBase(Board::PaintMode mode = Board::NoneMode);
    BoardToolBase(const BoardToolBase &other) = default;
    BoardToolBase &operator=(const BoardToolBase &other) = default;
    virtual ~BoardToolBase();

    Board::PaintMode getPaintMode() const { return m_mode; }
    virtual std::shared_ptr<BoardToolBase> make_copy() const;

    // The tool as the kind it is, or null.
    virtual const BoardToolPen *toPen() const { return nullptr; }
    virtual const BoardToolEraser *toEraser() const { return nullptr; }
    virtual const BoardToolText *toText() const { return nullptr; }

private:
    Board::PaintMode m_mode;
};
