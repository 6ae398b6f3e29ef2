/*
 * Shows a length in whole minutes: 2759 seconds gives 45.
 */
#include "lessoninfo.h"

namespace OrvEngine {

QString LessonInfo::lengthText() const
{
    return qtTrId("ID_LessonInfo_Minutes").arg(length / 60);
}

} // namespace OrvEngine
