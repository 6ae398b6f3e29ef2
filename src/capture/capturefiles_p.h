#pragma once

#include "orvcommon_export.h"

#include <QString>

namespace ScreenShot {

// "prScrnImage.jpg" in the system's temporary folder: where an accepted
// capture leaves its picture, for the front end and the share tool. It is
// written owner-only (PrivateFiles::writeOwnerOnly), never through a link.
ORVCOMMON_EXPORT QString resultFilePath();

} // namespace ScreenShot
