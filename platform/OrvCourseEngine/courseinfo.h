#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

namespace OrvEngine {

// A course's settings as the course engine fetches them from the server.
struct CourseInfo
{
    quint64 schoolId = 0;
    quint64 courseId = 0;
    QString name;
    // Anyone with the course's invitation may join, without a teacher's
    // approval.
    bool everyoneCanJoin = false;
};

using CourseInfoPtr = QSharedPointer<CourseInfo>;

} // namespace OrvEngine

Q_DECLARE_METATYPE(QSharedPointer<OrvEngine::CourseInfo>)
