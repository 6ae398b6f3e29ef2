/*
 * Checks that the hub's start signals reach the classroom manager only after it has joined the
 * Extension pool, and once each however often connecting is repeated. The single case runs three
 * rounds of connecting and emitting, and their order matters.
 */
#include "hub/imsignalobject.h"
#include "orvtest.h"

#include "classroommgrrecorder.h"
#include "extension.h"

// The launch connections are made once per process, so this executable
// holds only the cases that depend on being first.
class tst_ClassroomPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();
    void connectsOnceTheManagerIsInThePool();

private:
    // One emission of each start signal.
    void emitEachStart();
};

void tst_ClassroomPlugin::cleanupTestCase()
{
    ImSignalObject::release();
}

void tst_ClassroomPlugin::emitEachStart()
{
    ImSignalObject *hub = ImSignalObject::instance();
    Q_EMIT hub->signalStartupClassroom(1, 2, 3, RoomTypeNormal, false);
    Q_EMIT hub->signalStartupLocalClassroom(2, 3, 1, QStringLiteral("Physics"),
                                            RoomTypeMicrolecture);
    Q_EMIT hub->signalGuestStartupClassroom(1, 2, 3, QStringLiteral("visitor"));
}

void tst_ClassroomPlugin::connectsOnceTheManagerIsInThePool()
{
    ClassRoomMgrRecorder manager;
    ImSignalObject *hub = ImSignalObject::instance();

    // A try without a manager connects nothing and must not use up the chance to connect later.
    hub->connectClassroomPlugin();
    emitEachStart();
    QCOMPARE(manager.calls().size(), 0);

    Extension::instance()->addObject(&manager);
    hub->connectClassroomPlugin();
    emitEachStart();
    QCOMPARE(manager.calls().size(), 3);
    QCOMPARE(manager.calls().at(0).params.roomType(), RoomTypeNormal);
    QCOMPARE(manager.calls().at(1).params.roomType(), RoomTypeMicrolecture);
    QCOMPARE(manager.calls().at(2).params.roomType(), RoomTypeGuest);

    manager.clear();
    hub->connectClassroomPlugin();
    emitEachStart();
    // A second set of connections would give 6 calls here.
    QCOMPARE(manager.calls().size(), 3);

    // The manager is a local object, so it must leave the pool before it goes out of scope.
    Extension::instance()->removeObject(&manager);
}

ORV_TEST_MAIN(tst_ClassroomPlugin)
#include "tst_classroomplugin.moc"
