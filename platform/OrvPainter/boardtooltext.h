#pragma once

#include "boardtoolbase.h"

#include <QColor>

// Places and edits text; size is the font's pixel size in the board's
// logical units.
class BoardToolText : public BoardToolBase
{
public:
    BoardToolText(int size, const QColor &color);

    int getSize() const { return m_size; }
    QColor getColor() const { return m_color; }

    std::shared_ptr<BoardToolBase> make_copy() const override;
    const BoardToolText *toText() const override { return this; }

private:
    int m_size;
    QColor m_color;
};
