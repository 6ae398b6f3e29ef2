#pragma once

#include "orvcommon_export.h"

#include <QRect>
#include <QSize>

namespace ScreenShot {

// Keeps a proposed selection within the size limits (an invalid size is no
// limit). old is the selection before this step, hit the zone being dragged
// (RubberBand::HitTestResult; None while a new selection is dragged out).
// A dragged left or top edge that would break a limit goes back to where it
// was; then the size is brought within the limits from the top-left corner.
ORVCOMMON_EXPORT void limitSelection(QRect &rect, const QRect &old, int hit, const QSize &minSize,
                                     const QSize &maxSize);

} // namespace ScreenShot
