#pragma once

#include <QMetaType>

// The painter library's enumerations. The numbers are what hosts pass and
// store, so they never change; add new values at the end.

namespace Board {
// What a press on the board does with the current tool.
enum PaintMode {
    NoneMode = 0, // nothing: input goes on to the widgets below
    SelectMode = 1, // frame selection; selected objects move by dragging
    PenMode = 2,
    EraserMode = 3,
    TextMode = 4,
    LassoSelectMode = 8, // free (lasso) selection
};
} // namespace Board

// Eraser sizes; ClearAllEraser removes every object when the tool is set
// and then erases as the large eraser.
enum EraserType {
    SmallEraser = 0,
    MediumEraser = 1,
    LargeEraser = 2,
    ClearAllEraser = 3,
};

// What a pen draws: free lines follow the pointer, the others span the
// press and release points. The marker is a wide, translucent free line.
enum ShapeType {
    FreeLineShape = 0,
    LineShape = 1,
    ArrowShape = 2,
    RectangleShape = 3,
    EllipseShape = 4,
    MarkerShape = 15,
};

enum LineStyle {
    SolidLine = 0,
    DashLine = 1,
    DotLine = 2,
};

// What the board is used for; kept for the host and its data, the board
// itself behaves the same for all of them.
enum BoardUseType {
    WhiteboardUse = 0,
    HomeworkUse = 1,
    PictureUse = 2,
};

// How the board's logical area follows its widget.
enum BoardResizeMode {
    // The logical area is stretched over the widget: objects stay on the
    // same part of the picture beneath whatever size it is shown at.
    StretchToWidget = 0,
    // One logical unit is one pixel of the widget.
    KeepLogicalScale = 1,
};

Q_DECLARE_METATYPE(Board::PaintMode)
Q_DECLARE_METATYPE(EraserType)
Q_DECLARE_METATYPE(ShapeType)
Q_DECLARE_METATYPE(LineStyle)
Q_DECLARE_METATYPE(BoardUseType)
Q_DECLARE_METATYPE(BoardResizeMode)
