/*
 * Carries the values for entering a classroom as one copyable object. The constructor sets them
 * together, setWeiKePod is the one setter, and the rest are const getters. Both pods are shared
 * pointers, so copies of the object refer to the same pod data.
 */
#pragma once

#include "opaquecommonpod.h"
#include "clientenums.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// What the classroom plug-in needs to start (enter) a classroom.
class StartupClassroomParams
{
public:
    // The metatype declaration below relies on a public default constructor. Such an object holds
    // the initialisers of the fields: ids 0, empty strings, null pods, forceEnter false, the other
    // two flags true.
    StartupClassroomParams() = default;
    StartupClassroomParams(quint64 classId, RoomType roomType, const QString &courseName,
                           quint64 schoolId, quint64 courseId, const QString &guestAlias,
                           bool forceEnter, bool showDeviceCheckPage, bool thirdFlag,
                           const QSharedPointer<OpaqueCommonPod> &pod);

    // The micro-lecture data of a recording room.
    void setWeiKePod(const QSharedPointer<OpaqueCommonPod> &pod) { m_weiKePod = pod; }

    quint64 classId() const { return m_classId; }
    RoomType roomType() const { return m_roomType; }
    QString courseName() const { return m_courseName; }
    quint64 schoolId() const { return m_schoolId; }
    quint64 courseId() const { return m_courseId; }
    QString guestAlias() const { return m_guestAlias; }
    bool forceEnter() const { return m_forceEnter; }
    bool showDeviceCheckPage() const { return m_showDeviceCheckPage; }
    bool thirdFlag() const { return m_thirdFlag; }
    QSharedPointer<OpaqueCommonPod> pod() const { return m_pod; }
    QSharedPointer<OpaqueCommonPod> weiKePod() const { return m_weiKePod; }

private:
    quint64 m_classId = 0;
    RoomType m_roomType = RoomTypeNormal;
    QString m_courseName;
    quint64 m_schoolId = 0;
    quint64 m_courseId = 0;
    QString m_guestAlias;
    bool m_forceEnter = false;
    bool m_showDeviceCheckPage = true;
    bool m_thirdFlag = true;
    // Null after default construction, so a caller of pod() has to test it before use.
    QSharedPointer<OpaqueCommonPod> m_pod;
    QSharedPointer<OpaqueCommonPod> m_weiKePod;
};

Q_DECLARE_METATYPE(StartupClassroomParams)
