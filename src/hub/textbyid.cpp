/*
 * Looks up a text id through Qt's id-based translation, without a plural count.
 */
#include "hub/textbyid.h"

#include <QtGlobal>

QString textById(const char *id)
{
    return qtTrId(id, -1);
}
