#pragma once

#include <QMap>
#include <QPair>
#include <QVector>
#include <QtGlobal>

#include <tuple>
#include <vector>

namespace OrvEngine {

class CourseUtilities
{
public:
    // Groups (school id, course id, lesson id) triples by school: each
    // school maps to its course and that course's lesson ids. A school keeps
    // the first course it appears with; lessons of its other courses in the
    // same list are left out.
    static void
    convertLessonsInfo(const std::vector<std::tuple<quint64, quint64, quint64>> &lessons,
                       QMap<quint64, QPair<quint64, QVector<quint64>>> &bySchool);
};

} // namespace OrvEngine
