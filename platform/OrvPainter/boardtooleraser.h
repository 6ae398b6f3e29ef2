#pragma once

#include "boardtoolbase.h"

// Rubs out what it passes over: the parts of free lines under it, and
// every other object it touches whole.
class BoardToolEraser : public BoardToolBase
{
public:
    explicit BoardToolEraser(EraserType type);

    EraserType getEraserType() const { return m_type; }
    // Radius in the board's logical units: 4, 10 and 20 for the small,
    // medium and large eraser (and for clear-all, which erases as large).
    double radius() const;

    std::shared_ptr<BoardToolBase> make_copy() const override;
    const BoardToolEraser *toEraser() const override { return this; }

private:
    EraserType m_type;
};
