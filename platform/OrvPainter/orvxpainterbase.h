#pragma once

#include "boardtypes.h"

class QWidget;

namespace OrvPainterBase {
class OrvPainter;
}

// Where boards come from.
class OrvXPainterBase
{
public:
    // A new board, a child of parent, of the logical size width x height;
    // the other arguments are those of the OrvPainter constructor.
    static OrvPainterBase::OrvPainter *factoryNew(QWidget *parent, double width, double height,
                                                  int pageCount, BoardResizeMode resizeMode,
                                                  bool readOnly, unsigned char reserved);
};
