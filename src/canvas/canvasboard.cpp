/*
 * Builds the canvases' boards and lends them tools for a while. The caller holds the saved copy
 * between calls, and the order matters: saveTool has to run before resetTool, because afterwards
 * the current tool is the empty one. The functions that take a board accept null.
 */
#include "canvas/canvasboard_p.h"

#include "boardtoolbase.h"
#include "orvpainter.h"
#include "orvxpainterbase.h"

using OrvPainterBase::OrvPainter;

namespace CanvasBoard {

OrvPainter *create(QWidget *parent, const QSize &size)
{
    OrvPainter *board = OrvXPainterBase::factoryNew(parent, size.width(), size.height(), 1,
                                                    BoardResizeMode(0), false, 0);
    board->setBoardOption(OrvPainter::PassUnusedInput, true);
    board->setBoardOption(OrvPainter::Antialiasing, true);
    board->setContentsMargins(0, 0, 0, 0);
    return board;
}

QString styleSheet(const QString &color)
{
    if (color.isEmpty())
        return QStringLiteral("{background:transparent; border:none;}");
    return QStringLiteral("{background:%1; border:none;}").arg(color);
}

void saveTool(OrvPainter *board, std::shared_ptr<BoardToolBase> &saved)
{
    // Without a current tool, saved keeps what it held before, and restoreTool would bring that
    // back.
    if (board && board->currentBoardTool())
        saved = board->currentBoardTool()->make_copy();
}

void resetTool(OrvPainter *board)
{
    if (!board)
        return;
    const BoardToolBase empty(Board::PaintMode(0));
    board->setBoardTool(&empty, false, false);
}

void restoreTool(OrvPainter *board, const std::shared_ptr<BoardToolBase> &saved)
{
    if (board)
        board->setBoardTool(saved.get(), false, false);
}

Qt::CursorShape cursor(const OrvPainter *board, bool zoomEnabled)
{
    const BoardToolBase *tool = board ? board->currentBoardTool() : nullptr;
    const bool modeFour = tool && tool->getPaintMode() == Board::PaintMode(4);
    // The condition groups as (zoomEnabled && !modeFour); with no board or no tool, zoomEnabled
    // alone decides.
    return zoomEnabled && !modeFour ? Qt::OpenHandCursor : Qt::ArrowCursor;
}

} // namespace CanvasBoard
