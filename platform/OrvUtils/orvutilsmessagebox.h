#pragma once

#include <QMessageBox>
#include <QString>

namespace OrvUtils {

// The title the client gives a message box of this kind.
QString getMessageBoxTitle(QMessageBox::Icon icon);

} // namespace OrvUtils
