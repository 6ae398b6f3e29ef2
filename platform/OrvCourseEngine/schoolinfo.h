#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

namespace OrvEngine {

// A school as the course engine knows it (for the school names shown on
// class rows).
struct SchoolInfo
{
    quint64 schoolId = 0;
    QString name;
    // 2: a personal teaching space whose name is not shown.
    int serviceType = 0;
    // The school's record as the server sent it ("storage_info" ...).
    QString json;
};

using SchoolInfoPtr = QSharedPointer<SchoolInfo>;

} // namespace OrvEngine

Q_DECLARE_METATYPE(QSharedPointer<OrvEngine::SchoolInfo>)
