#pragma once

#include <QSharedPointer>
#include <QtGlobal>

namespace OrvEngine {

// The lesson a class is bound to, with the logged-in user's role in it.
struct ClassLessonInfo
{
    quint64 classId = 0;
    quint64 courseId = 0;
    quint64 lessonId = 0;
    // 4: the user prepares and gives this lesson.
    int lessonIdentity = 0;
};

using ClassLessonInfoPtr = QSharedPointer<ClassLessonInfo>;

} // namespace OrvEngine
