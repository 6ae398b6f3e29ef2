/*
 * Checks the process-wide pool that finds QObjects by type. Objects are kept in the order they
 * were added, and a lookup gives the first one that has the wanted type, or null. They leave
 * through removeObject() or by being destroyed. The tests hold listLock for reading while they
 * look at allObjects(), but not while they add, remove or look up. Because the pool outlives a
 * test, init() empties it.
 */
#include "orvtest.h"

#include "classroommgrrecorder.h"
#include "extension.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The lookup test asks for this base type, although the object it added is a CoursewareMgr.
class ICoursewareMgr : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

class CoursewareMgr : public ICoursewareMgr
{
    Q_OBJECT
public:
    using ICoursewareMgr::ICoursewareMgr;
};

} // namespace

class tst_Extension : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void findsTheFirstObjectOfAnInterface();
    void nothingFoundGivesNull();
    void removedAndDestroyedObjectsLeave();
    void addsAnObjectOnce();
    void lookupsRunWhileThePoolChanges();
    void classroomManagerGetsWhatItWasGiven();

private:
    Extension *pool() { return Extension::instance(); }
};

void tst_Extension::init()
{
    // Works on a copy, so that the read lock is released before removeObject() changes the list
    // and the loop does not walk a list that shrinks under it.
    QList<QObject *> objects;
    {
        QReadLocker locker(&pool()->listLock);
        objects = pool()->allObjects();
    }
    for (QObject *object : objects)
        pool()->removeObject(object);
}

void tst_Extension::findsTheFirstObjectOfAnInterface()
{
    QObject plain;
    CoursewareMgr courseware;
    ClassRoomMgrRecorder first;
    ClassRoomMgrRecorder second;
    pool()->addObject(&plain);
    pool()->addObject(&courseware);
    pool()->addObject(&first);
    pool()->addObject(&second);

    QCOMPARE(pool()->getObject<IClassRoomMgr>(), &first);
    QCOMPARE(pool()->getObject<ClassRoomMgrRecorder>(), &first);
    QCOMPARE(pool()->getObject<ICoursewareMgr>(), &courseware);
    // Every pooled object is a QObject, so the first one added is the answer.
    QCOMPARE(pool()->getObject<QObject>(), &plain);
    // Declared after the pooled objects and so destroyed before them: the lock is free again when
    // their destructors take them out of the pool.
    QReadLocker locker(&pool()->listLock);
    QCOMPARE(pool()->allObjects(), QList<QObject *>({ &plain, &courseware, &first, &second }));
}

void tst_Extension::nothingFoundGivesNull()
{
    CoursewareMgr courseware;
    pool()->addObject(&courseware);
    QCOMPARE(pool()->getObject<IClassRoomMgr>(), nullptr);
}

void tst_Extension::removedAndDestroyedObjectsLeave()
{
    ClassRoomMgrRecorder kept;
    auto *gone = new ClassRoomMgrRecorder;
    auto *removed = new ClassRoomMgrRecorder;
    // The order matters: the first lookup can reach gone only if removed has left, and the second
    // can reach kept only if gone left by being deleted.
    pool()->addObject(removed);
    pool()->addObject(gone);
    pool()->addObject(&kept);
    pool()->removeObject(removed);
    delete removed;
    QCOMPARE(pool()->getObject<IClassRoomMgr>(), gone);
    delete gone;
    QCOMPARE(pool()->getObject<IClassRoomMgr>(), &kept);
}

void tst_Extension::addsAnObjectOnce()
{
    ClassRoomMgrRecorder manager;
    pool()->addObject(&manager);
    pool()->addObject(&manager);
    pool()->addObject(nullptr);
    QReadLocker locker(&pool()->listLock);
    // Three calls leave one entry, since both the repeated object and the null pointer are
    // ignored.
    QCOMPARE(pool()->allObjects().size(), 1);
}

void tst_Extension::lookupsRunWhileThePoolChanges()
{
    ClassRoomMgrRecorder manager;
    // Added before the threads start and left in place throughout, so a lookup that gives anything
    // else counts as a miss.
    pool()->addObject(&manager);
    std::atomic<bool> stop { false };
    std::atomic<int> misses { 0 };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                if (Extension::instance()->getObject<IClassRoomMgr>() != &manager)
                    ++misses;
            }
        });
    }
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            auto *other = new CoursewareMgr;
            Extension::instance()->addObject(other);
            // Leaves the pool by destruction, without removeObject(), so the list grows and
            // shrinks on this thread while the readers search it.
            delete other;
        }
    });
    writer.join();
    // Set after the writer has finished, so that lookups can overlap its 200 rounds. The readers
    // are joined before the locals they refer to go away.
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    QCOMPARE(misses.load(), 0);
    QReadLocker locker(&pool()->listLock);
    QCOMPARE(pool()->allObjects(), QList<QObject *>({ &manager }));
}

void tst_Extension::classroomManagerGetsWhatItWasGiven()
{
    ClassRoomMgrRecorder manager;
    pool()->addObject(&manager);
    // Two separate pods and flags of true, false, true let a mix-up between neighbouring
    // parameters show in the checks below.
    auto pod = QSharedPointer<OpaqueCommonPod>::create();
    auto weiKe = QSharedPointer<OpaqueCommonPod>::create();
    StartupClassroomParams params(11, RoomTypeGuest, QStringLiteral("Physics"), 22, 33,
                                  QStringLiteral("Guest"), true, false, true, pod);
    params.setWeiKePod(weiKe);
    QSignalSpy started(&manager, &ClassRoomMgrRecorder::classroomStarted);

    pool()->getObject<IClassRoomMgr>()->startupClassroom(params, nullptr);

    QCOMPARE(started.size(), 1);
    QCOMPARE(manager.calls().size(), 1);
    const ClassRoomMgrRecorder::Call call = manager.calls().at(0);
    QCOMPARE(call.params.classId(), quint64(11));
    QCOMPARE(call.params.roomType(), RoomTypeGuest);
    QCOMPARE(call.params.courseName(), QStringLiteral("Physics"));
    QCOMPARE(call.params.schoolId(), quint64(22));
    QCOMPARE(call.params.courseId(), quint64(33));
    QCOMPARE(call.params.guestAlias(), QStringLiteral("Guest"));
    QCOMPARE(call.params.forceEnter(), true);
    QCOMPARE(call.params.showDeviceCheckPage(), false);
    QCOMPARE(call.params.thirdFlag(), true);
    QCOMPARE(call.params.pod(), pod);
    QCOMPARE(call.params.weiKePod(), weiKe);
    // This is the null second argument of startupClassroom(), recorded apart from the pod inside
    // the parameters.
    QVERIFY(call.pod.isNull());
}

ORV_TEST_MAIN(tst_Extension)
#include "tst_extension.moc"
