/*
 * Maps a message box icon to a translated title, looked up by text id on each call.
 */
#include "orvutilsmessagebox.h"

namespace OrvUtils {

QString getMessageBoxTitle(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning:
        return qtTrId("ID_MessageBox_Warning");
    case QMessageBox::Critical:
        return qtTrId("ID_MessageBox_Error");
    case QMessageBox::Question:
        return qtTrId("ID_MessageBox_Question");
    case QMessageBox::Information:
    // Falls through to the hint title, as a value outside the enum would.
    case QMessageBox::NoIcon:
        break;
    }
    return qtTrId("ID_MessageBox_Hint");
}

} // namespace OrvUtils
