#pragma once

#include "capture/screenshotwidget.h"

namespace ScreenShot {

// ScreenshotWidget::start on a given screen; null stands for a machine
// without one.
ORVCOMMON_EXPORT void startOnScreen(QScreen *screen, const QSize &size, bool isAutoCapture,
                                    bool isShowModal, bool hasHideClassroomButton,
                                    ScreenshotWidget::Callback callback);

} // namespace ScreenShot
