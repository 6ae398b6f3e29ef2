#pragma once

#include "orvcommon_export.h"

#include <QString>

class QImage;

namespace ScreenShot {

// "prScrnImage.jpg" in the system's temporary folder: where an accepted
// capture leaves its picture, for the front end and the share tool.
ORVCOMMON_EXPORT QString resultFilePath();

// Writes image to path in format (JPEG at quality 100 for the result
// file), readable and writable by its owner only. Whatever is at path
// already, a link included, is removed first and never written through;
// when it cannot be removed (another user's file in a shared folder) the
// write fails. False on any failure, which is logged.
bool writeOwnerOnly(const QString &path, const QImage &image, const char *format, int quality);

} // namespace ScreenShot
