/*
 * Groups lesson triples by school in one pass over the list.
 */
#include "courseutilities.h"

namespace OrvEngine {

void CourseUtilities::convertLessonsInfo(
        const std::vector<std::tuple<quint64, quint64, quint64>> &lessons,
        QMap<quint64, QPair<quint64, QVector<quint64>>> &bySchool)
{
    for (const auto &[schoolId, courseId, lessonId] : lessons) {
        // (1,10,100), (1,11,101), (1,10,102) give 1 -> (10, [100, 102]); entries already in
        // bySchool keep their course.
        auto it = bySchool.find(schoolId);
        if (it == bySchool.end())
            it = bySchool.insert(schoolId, qMakePair(courseId, QVector<quint64>()));
        if (it->first == courseId)
            it->second.append(lessonId);
    }
}

} // namespace OrvEngine
