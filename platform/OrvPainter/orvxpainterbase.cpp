/*
 * Passes its arguments unchanged to the OrvPainter constructor, so callers can create a board
 * without including the widget's header; Qt deletes the board with its parent.
 */
#include "orvxpainterbase.h"

#include "orvpainter.h"

OrvPainterBase::OrvPainter *OrvXPainterBase::factoryNew(QWidget *parent, double width,
                                                        double height, int pageCount,
                                                        BoardResizeMode resizeMode, bool readOnly,
                                                        unsigned char reserved)
{
    return new OrvPainterBase::OrvPainter(parent, width, height, pageCount, resizeMode, readOnly,
                                          reserved);
}
