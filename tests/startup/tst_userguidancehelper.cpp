/*
 * Drives the shared UserGuidanceHelper by emitting its clickedNPCStep…Item signals, then checks
 * what comes out on the other side. Signal spies catch the request made through ImSignalObject and
 * the helper's own clickedNPCStep signal, while OrvTrack's recent events show what was tracked.
 * The helper and the engines live on from one case to the next; only the tracked events are
 * cleared in between. The course stored once at the start is what step one needs to open a page.
 */
#include "orvtest.h"

#include "startup/userguidancehelper.h"

#include "hub/imsignalobject.h"

#include "clusterinfo.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "openstudyactivitydetailfromtodopod.h"
#include "orvtrack.h"

#include <QSignalSpy>

using OrvEngine::ClusterID;

namespace {

// Course 501 of school 9 is known to the contacts engine; course 502 is
// not. The web service lives under a path that ends without a slash.
const qulonglong kKnownCourse = 501;
const qulonglong kUnknownCourse = 502;

// Looks at the newest event only. An empty result means that nothing was tracked or that the last
// event has another name, while "wrong action" makes a comparison fail with a text that tells the
// two problems apart.
QString lastGuideNode()
{
    const QList<OrvTrackEvent> events = OrvTrack::instance()->recentEvents();
    if (events.isEmpty() || events.last().name != QStringLiteral("NPCguide"))
        return QString();
    const QVariantMap fields = events.last().fields;
    if (fields.value(QStringLiteral("trigger_action")).toString() != QStringLiteral("点击"))
        return QStringLiteral("wrong action");
    return fields.value(QStringLiteral("trigger_nodes")).toString();
}

} // namespace

class tst_UserGuidanceHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void keepsTheGuidesValues();
    void stepOneOpensTheHomeworkPage();
    void stepOneForAnUnknownCourse();
    void stepTwoCreatesAClassNotice();
    void stepThreeCreatesACourse();
};

void tst_UserGuidanceHelper::initTestCase()
{
    // QSignalSpy can record an argument only if its type is known to the meta-type system, so this
    // must come before the first spy on openStudyActivityWidget.
    qRegisterMetaType<QSharedPointer<OpenStudyActivityDetailFromToDoPod>>();
    auto course = std::make_shared<OrvEngine::ClusterInfo>(ClusterID(kKnownCourse, 0),
                                                           QStringLiteral("Maths 7B"));
    course->setSchoolId(9);
    OrvEngine::ContactsEngine::instance()->setCluster(course);
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(QStringLiteral("https://web.example/app"));
}

void tst_UserGuidanceHelper::init()
{
    // Both step one cases expect the same node text, so an event left over from the first could
    // hide a missing one in the second.
    OrvTrack::instance()->clearRecentEvents();
}

void tst_UserGuidanceHelper::keepsTheGuidesValues()
{
    UserGuidanceHelper *helper = UserGuidanceHelper::getInstance();
    QCOMPARE(UserGuidanceHelper::getInstance(), helper);
    // These defaults hold only while no setter has run on the shared helper in this process. The
    // values set below are not put back afterwards.
    QCOMPARE(helper->getWelcomes(), QString());
    QCOMPARE(helper->getCourseId(), 0ull);
    QCOMPARE(helper->getPackageName(), QString());
    QCOMPARE(helper->getNeedProcess(), false);
    QCOMPARE(helper->getHasSelectTeacher(), false);

    helper->setWelcomes(QStringLiteral("Welcome, Ms Lee"));
    helper->setCourseId(kKnownCourse);
    helper->setPackageName(QStringLiteral("starter"));
    helper->setNeedProcess(true);
    helper->setHasSelectTeacher(true);
    QCOMPARE(helper->getWelcomes(), QStringLiteral("Welcome, Ms Lee"));
    QCOMPARE(helper->getCourseId(), kKnownCourse);
    QCOMPARE(helper->getPackageName(), QStringLiteral("starter"));
    QCOMPARE(helper->getNeedProcess(), true);
    QCOMPARE(helper->getHasSelectTeacher(), true);
}

void tst_UserGuidanceHelper::stepOneOpensTheHomeworkPage()
{
    UserGuidanceHelper *helper = UserGuidanceHelper::getInstance();
    QSignalSpy pages(ImSignalObject::instance(), &ImSignalObject::openStudyActivityWidget);
    QSignalSpy done(helper, &UserGuidanceHelper::clickedNPCStep1);
    Q_EMIT helper->clickedNPCStep1Item(QStringLiteral("/homework/new?from=guide"), kKnownCourse);
    // The counts are read straight after the emit, with no event loop run, so the helper has to
    // answer synchronously.
    QCOMPARE(pages.count(), 1);
    QCOMPARE(done.count(), 1);
    // The first emission's first argument. value() yields a null pointer when the type does not
    // match, which the next check catches before pod is dereferenced.
    const auto pod
            = pages.first().first().value<QSharedPointer<OpenStudyActivityDetailFromToDoPod>>();
    QVERIFY(pod);
    QVERIFY(pod->fromWidget.isNull());
    // Joined as they come: no separator added or removed.
    QCOMPARE(pod->url, QStringLiteral("https://web.example/app/homework/new?from=guide"));
    QCOMPARE(pod->size, QSize(1080, 720));
    QCOMPARE(pod->msgId, 0ull);
    QCOMPARE(pod->isTodo, true);
    // The number 9 set on the course in initTestCase arrives here as decimal text.
    QCOMPARE(pod->schoolId, QStringLiteral("9"));
    QCOMPARE(pod->courseId, QStringLiteral("501"));
    QCOMPARE(lastGuideNode(), QStringLiteral("作业引导"));
}

void tst_UserGuidanceHelper::stepOneForAnUnknownCourse()
{
    UserGuidanceHelper *helper = UserGuidanceHelper::getInstance();
    QSignalSpy pages(ImSignalObject::instance(), &ImSignalObject::openStudyActivityWidget);
    QSignalSpy done(helper, &UserGuidanceHelper::clickedNPCStep1);
    Q_EMIT helper->clickedNPCStep1Item(QStringLiteral("/homework/new"), kUnknownCourse);
    // A course the engine does not know opens no page, yet the step still counts as done and is
    // tracked.
    QCOMPARE(pages.count(), 0);
    QCOMPARE(done.count(), 1);
    QCOMPARE(lastGuideNode(), QStringLiteral("作业引导"));
}

void tst_UserGuidanceHelper::stepTwoCreatesAClassNotice()
{
    UserGuidanceHelper *helper = UserGuidanceHelper::getInstance();
    QSignalSpy notices(ImSignalObject::instance(), &ImSignalObject::signalCreateClusterNotice);
    QSignalSpy done(helper, &UserGuidanceHelper::clickedNPCStep2);
    Q_EMIT helper->clickedNPCStep2Item(kUnknownCourse);
    QCOMPARE(notices.count(), 1);
    const QList<QVariant> args = notices.first();
    QCOMPARE(args.at(0).toBool(), false);
    QCOMPARE(args.at(1).toULongLong(), 0ull);
    // Step two works without a known course: 502 is passed on as the id, with type 0.
    QCOMPARE(args.at(2).value<ClusterID>(), ClusterID(kUnknownCourse, 0));
    QCOMPARE(args.at(3).value<QWidget *>(), nullptr);
    QCOMPARE(done.count(), 1);
    QCOMPARE(lastGuideNode(), QStringLiteral("通知引导"));
}

void tst_UserGuidanceHelper::stepThreeCreatesACourse()
{
    UserGuidanceHelper *helper = UserGuidanceHelper::getInstance();
    QSignalSpy courses(ImSignalObject::instance(), &ImSignalObject::menuCreateCourse);
    QSignalSpy done(helper, &UserGuidanceHelper::clickedNPCStep3);
    Q_EMIT helper->clickedNPCStep3Item(kKnownCourse);
    QCOMPARE(courses.count(), 1);
    QCOMPARE(done.count(), 1);
    QCOMPARE(lastGuideNode(), QStringLiteral("建班引导"));
}

// The class has Q_OBJECT inside a .cpp, so the .moc include below is needed to bring in its
// meta-object code.
ORV_TEST_MAIN(tst_UserGuidanceHelper)
#include "tst_userguidancehelper.moc"
