/*
 * Maps a permission number to its label, looked up by text id on each call.
 */
#include "picker/ydocpermissiontext.h"

#include "hub/textbyid.h"

QString ydocPermissionText(int permission)
{
    switch (permission) {
    case 0:
        return textById("ID_Edit_CanEdit");
    case 1:
        return textById("ID_Read_CanRead");
    default:
        return QString();
    }
}
