#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace OrvEngine {

// One lesson of a course as the course engine hands it out.
struct LessonInfo
{
    // The lesson's own id: the id of the class it is held in.
    quint64 classId = 0;
    quint64 courseId = 0;
    quint64 schoolId = 0;
    QString name;
    quint64 teacherUid = 0;
    // The name the course gives its teacher; the contacts engine may know a
    // better one for teacherUid.
    QString teacherName;
    // Seconds since the epoch.
    qint64 startTime = 0;
    // Planned length in seconds.
    qint64 length = 0;

    // The length as the course lists show it ("45 min").
    QString lengthText() const;
};

// The people who may attend a lesson: user id -> their role in it.
using LessonListenerMap = QMap<quint64, int>;

} // namespace OrvEngine

Q_DECLARE_METATYPE(OrvEngine::LessonInfo)
Q_DECLARE_METATYPE(OrvEngine::LessonListenerMap)
