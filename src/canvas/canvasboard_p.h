#pragma once

#include <QSize>
#include <QString>
#include <Qt>

#include <memory>

class BoardToolBase;
class QWidget;

namespace OrvPainterBase {
class OrvPainter;
}

// How the canvases make their boards and swap the boards' tools.
namespace CanvasBoard {

// A new board of the logical size, a child of parent, stretched over it;
// input its tool does not use goes on to the canvas beneath (panning,
// zooming), and it draws antialiased.
OrvPainterBase::OrvPainter *create(QWidget *parent, const QSize &size);
// The board background's style: transparent without a colour.
QString styleSheet(const QString &color);

// A copy of the board's tool, when it has one, into saved.
void saveTool(OrvPainterBase::OrvPainter *board, std::shared_ptr<BoardToolBase> &saved);
// The empty tool (paint mode 0).
void resetTool(OrvPainterBase::OrvPainter *board);
// saved, or no tool when nothing was saved.
void restoreTool(OrvPainterBase::OrvPainter *board, const std::shared_ptr<BoardToolBase> &saved);
// The open hand over a zoomable canvas, unless the board's tool is of
// paint mode 4; the arrow otherwise.
Qt::CursorShape cursor(const OrvPainterBase::OrvPainter *board, bool zoomEnabled);

} // namespace CanvasBoard
