/*
 * Builds the path of the shared result picture in the writable temporary folder.
 */
#include "capture/capturefiles_p.h"

#include <QStandardPaths>

namespace ScreenShot {

QString resultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation)
            + QStringLiteral("/prScrnImage.jpg");
}

} // namespace ScreenShot
