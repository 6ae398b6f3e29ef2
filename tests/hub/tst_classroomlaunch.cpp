/*
 * Emits the hub's classroom start signals and checks, as one text line per call, what a recording
 * classroom manager was asked to start. The recorder joins the Extension pool and the hub is
 * connected once for the whole run; settings, engines and the preset command outcome are put back
 * before each case. A preparation start either reaches the manager at once or goes through a
 * CommandPrepareLesson, whose outcome decides between no start, a direct start and a message box.
 * Commands and boxes are found through static lists, so a case must not leave its own behind for
 * the next.
 */
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "orvtest.h"

#include "classroommgrrecorder.h"
#include "commandpreparelesson.h"
#include "coreengine.h"
#include "courseengine.h"
#include "extension.h"
#include "orvmessagebox.h"
#include "orvsettings.h"

#include <QAbstractButton>

using Outcome = CommandPrepareLesson::Outcome;
// QTest::addColumn and QFETCH carry values as metatypes, and the answer column of
// otherDeviceBoxAnswered has this type.
Q_DECLARE_METATYPE(OrvMessageBox::StandardButton)

namespace {

// The ids all differ, so a start that mixes up school, class and course shows in the compared
// line.
const quint64 kUid = 4711;
const quint64 kSchool = 11;
const quint64 kClass = 22;
const quint64 kCourse = 33;
// The second class, for the cases where one preparation start follows another.
const quint64 kOtherClass = 23;
// The two switches live in different stores: this key belongs to the CoreEngine feature values,
// the next one to the background configuration in OrvSettings.
const QString kFeatureKey = QStringLiteral("openPrepPackage_HuiDu");
const QString kBackgroundKey = QStringLiteral("UseNewPrepareLessonPackage");

// The tag is handed to the pod's constructor, and podTag() reads it back through value(0), so a
// compared line tells which pod arrived.
QSharedPointer<OpaqueCommonPod> makePod(const QString &tag)
{
    return QSharedPointer<OpaqueCommonPod>::create(tag);
}

// A null pointer becomes the word null, so a pod that got lost on the way shows in the line
// instead of crashing the comparison.
QString podTag(const QSharedPointer<OpaqueCommonPod> &pod)
{
    return pod ? pod->value(0).toString() : QStringLiteral("null");
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// One line per call: what the classroom manager was asked to start.
QString describe(const ClassRoomMgrRecorder::Call &call)
{
    const StartupClassroomParams &p = call.params;
    // Each arg() call fills the lowest numbered marker still left, so the values must come in the
    // order %1 to %12. The pod and weike fields are read from the params, while arg is the pod
    // recorded beside them in the call.
    return QStringLiteral("class=%1 type=%2 name=%3 school=%4 course=%5 alias=%6 force=%7 "
                          "check=%8 third=%9 pod=%10 weike=%11 arg=%12")
            .arg(p.classId())
            .arg(int(p.roomType()))
            .arg(p.courseName())
            .arg(p.schoolId())
            .arg(p.courseId())
            .arg(p.guestAlias())
            .arg(flag(p.forceEnter()), flag(p.showDeviceCheckPage()), flag(p.thirdFlag()))
            .arg(podTag(p.pod()), podTag(p.weiKePod()), podTag(call.pod));
}

// What a direct start of a local classroom sends.
QString directLocalStart(quint64 classId, RoomType type, const QString &name, const QString &weike)
{
    // Alias, force, check, third, pod and arg are fixed here, so a change to one of them fails
    // each case that expects a direct start. For class 23, RoomTypePrepareLesson, "second" and
    // "two" the line begins "class=23 type=1 name=second school=11 course=33" and ends "weike=two
    // arg=null".
    return QStringLiteral("class=%1 type=%2 name=%3 school=%4 course=%5 alias= force=false "
                          "check=true third=true pod=null weike=%6 arg=null")
            .arg(classId)
            .arg(int(type))
            .arg(name)
            .arg(kSchool)
            .arg(kCourse)
            .arg(weike);
}

// Gives the class a lesson record in the shared course engine. init() clears that engine, so a
// record set by one row does not decide the next.
void setLessonIdentity(quint64 classId, int identity)
{
    auto lesson = OrvEngine::ClassLessonInfoPtr::create();
    lesson->classId = classId;
    lesson->lessonIdentity = identity;
    OrvEngine::CourseEngine::instance()->setClassLesson(lesson);
}

} // namespace

class tst_ClassroomLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startHandlerPassesItsArguments_data();
    void startHandlerPassesItsArguments();
    void guestStartIsRoomTypeThree();
    void otherRoomTypesStartDirectly_data();
    void otherRoomTypesStartDirectly();
    void prepareLessonDecision_data();
    void prepareLessonDecision();
    void timeOutStartsDirectly();
    void otherDeviceBoxAnswered_data();
    void otherDeviceBoxAnswered();
    void cancelledCommandMakesWayForANewBox();
    void twoStartsOfOneClassShareOneCommand();
    void anotherClassGetsItsOwnCommand_data();
    void anotherClassGetsItsOwnCommand();
    void replacedCommandsBoxStartsNothing();

private:
    // Asks instance() at each use, so no pointer is kept past release().
    ImSignalObject *hub() { return ImSignalObject::instance(); }
    QStringList calls() const;
    // Both switches on, so a preparation room goes through the command.
    void enablePrepareCommand();
    void startPreparation(quint64 classId, const QString &name,
                          const QSharedPointer<OpaqueCommonPod> &pod = nullptr);
    // The one box on screen once it is there; null when none or several came.
    OrvMessageBox *waitForBox();

    // Owned by the test object; the pool is given its address, so it has to be taken out again
    // before this object goes.
    ClassRoomMgrRecorder m_manager;
};

void tst_ClassroomLaunch::initTestCase()
{
    // The manager must be in the pool before the hub connects, because connecting without one
    // makes no connection. No case here releases the hub, since the connections belong to this one
    // object.
    Extension::instance()->addObject(&m_manager);
    hub()->connectClassroomPlugin();
}

void tst_ClassroomLaunch::cleanupTestCase()
{
    // Deleting the hub drops its connections to the recorder before the recorder leaves the pool.
    ImSignalObject::release();
    Extension::instance()->removeObject(&m_manager);
}

void tst_ClassroomLaunch::init()
{
    // These stores are shared by the whole process, so they are put back before each data row. The
    // user is set after the core engine's reset, and prepareLessonDecision expects this uid in the
    // command.
    OrvTest::resetSettings();
    OrvEngine::CoreEngine::instance()->reset();
    OrvEngine::CoreEngine::instance()->setCurrentUser(kUid, QStringLiteral("Alice"));
    OrvEngine::CourseEngine::instance()->clear();
    // Entering without trouble is the starting point; a case that needs another outcome sets it
    // before its start signal.
    CommandPrepareLesson::setEnterOutcome(Outcome::Entered);
    // Also drops a start that the forced time-outs in cleanup() may have recorded after the
    // previous case ended.
    m_manager.clear();
}

void tst_ClassroomLaunch::cleanup()
{
    // A case that fails early can leave its box open, and the next waitForBox() would then see
    // that box as well as its own.
    for (OrvMessageBox *box : OrvMessageBox::shownBoxes())
        delete box;
    // The hub keeps a command that entered without trouble; the next case
    // must start without one.
    for (CommandPrepareLesson *command : CommandPrepareLesson::liveCommands())
        Q_EMIT command->checkTimeOut();
    // The commands may go only when the event loop runs, so this polls instead of checking once.
    QTRY_VERIFY(CommandPrepareLesson::liveCommands().isEmpty());
}

QStringList tst_ClassroomLaunch::calls() const
{
    // The lines keep the order of the calls. Comparing the whole list therefore also fails on a
    // missing or an extra start.
    QStringList lines;
    for (const ClassRoomMgrRecorder::Call &call : m_manager.calls())
        lines << describe(call);
    return lines;
}

void tst_ClassroomLaunch::enablePrepareCommand()
{
    // By the rows of prepareLessonDecision either switch is enough by itself, as long as the class
    // has no lesson record with identity 4.
    OrvSettings::instance()->setBackgroundConfig(kBackgroundKey, true);
    OrvEngine::CoreEngine::instance()->setFeatureConfigValue(kFeatureKey, 1);
}

void tst_ClassroomLaunch::startPreparation(quint64 classId, const QString &name,
                                           const QSharedPointer<OpaqueCommonPod> &pod)
{
    // This signal takes class, course, school, while signalStartupClassroom takes school, class,
    // course. All are integers of one type, so the compiler does not notice a swap.
    Q_EMIT hub()->signalStartupLocalClassroom(classId, kCourse, kSchool, name,
                                              RoomTypePrepareLesson, pod);
}

OrvMessageBox *tst_ClassroomLaunch::waitForBox()
{
    // The box comes up from the event loop and not during the start signal. qWaitFor runs that
    // loop and gives up after its default time-out.
    if (!QTest::qWaitFor([] { return !OrvMessageBox::shownBoxes().isEmpty(); }))
        return nullptr;
    const QList<OrvMessageBox *> boxes = OrvMessageBox::shownBoxes();
    // Several boxes also give null, so the caller's QVERIFY fails instead of clicking an arbitrary
    // one.
    return boxes.size() == 1 ? boxes.first() : nullptr;
}

void tst_ClassroomLaunch::startHandlerPassesItsArguments_data()
{
    // Chooses between the two emissions in the test body, because a default argument can be tested
    // only by a call that leaves it out.
    QTest::addColumn<bool>("withDefaults");
    QTest::addColumn<QString>("expected");

    // The final false of the emission arrives as check=false, and the pod arrives as arg and not
    // in the params.
    QTest::newRow("all arguments")
            << false
            << QStringLiteral("class=22 type=0 name=Maths school=11 course=33 alias= force=true "
                              "check=false third=true pod=null weike=null arg=entry");
    // Type 2 is RoomTypeMicrolecture. The omitted name, pod and device check arrive as empty, null
    // and true.
    QTest::newRow("defaults")
            << true
            << QStringLiteral("class=22 type=2 name= school=11 course=33 alias= force=false "
                              "check=true third=true pod=null weike=null arg=null");
}

void tst_ClassroomLaunch::startHandlerPassesItsArguments()
{
    QFETCH(bool, withDefaults);
    QFETCH(QString, expected);

    if (withDefaults)
        Q_EMIT hub()->signalStartupClassroom(kSchool, kClass, kCourse, RoomTypeMicrolecture, false);
    else
        Q_EMIT hub()->signalStartupClassroom(kSchool, kClass, kCourse, RoomTypeNormal, true,
                                             QStringLiteral("Maths"),
                                             makePod(QStringLiteral("entry")), false);
    // A list of one line also proves that a single emission causes a single start.
    QCOMPARE(calls(), QStringList { expected });
}

void tst_ClassroomLaunch::guestStartIsRoomTypeThree()
{
    Q_EMIT hub()->signalGuestStartupClassroom(kSchool, kClass, kCourse, QStringLiteral("Zhang"));
    // The guest signal has no room type argument, so type=3 has to come from the handler; the last
    // argument becomes the alias.
    QCOMPARE(calls(),
             QStringList { QStringLiteral(
                     "class=22 type=3 name= school=11 course=33 alias=Zhang force=false "
                     "check=true third=true pod=null weike=null arg=null") });
}

void tst_ClassroomLaunch::otherRoomTypesStartDirectly_data()
{
    QTest::addColumn<RoomType>("type");
    // The rows cover the room types 0, 2 and 3; type 1, RoomTypePrepareLesson, has its own cases
    // below.
    QTest::newRow("normal") << RoomTypeNormal;
    QTest::newRow("micro-lecture recording") << RoomTypeMicrolecture;
    QTest::newRow("guest") << RoomTypeGuest;
}

void tst_ClassroomLaunch::otherRoomTypesStartDirectly()
{
    QFETCH(RoomType, type);
    // With both switches on, the direct start expected here can be due only to the room type.
    enablePrepareCommand();

    Q_EMIT hub()->signalStartupLocalClassroom(kClass, kCourse, kSchool, QStringLiteral("Art"), type,
                                              makePod(QStringLiteral("weike")));
    // A local start puts its pod into the weike field, where signalStartupClassroom fills arg.
    QCOMPARE(calls(),
             QStringList { directLocalStart(kClass, type, QStringLiteral("Art"),
                                            QStringLiteral("weike")) });
    QVERIFY(CommandPrepareLesson::liveCommands().isEmpty());
}

void tst_ClassroomLaunch::prepareLessonDecision_data()
{
    // An invalid background value leaves the setting unset (default on); an
    // invalid feature value leaves the feature unset (default 0); identity
    // -1 means the class has no lesson record.
    QTest::addColumn<QVariant>("background");
    QTest::addColumn<QVariant>("feature");
    QTest::addColumn<int>("identity");
    QTest::addColumn<bool>("throughCommand");

    const QVariant unset;
    // The rows follow one rule: the command is used when the background switch is on or unset, or
    // the feature is 1, unless the lesson identity is 4.
    QTest::newRow("both off") << QVariant(false) << QVariant(0) << -1 << false;
    QTest::newRow("background off, feature unset") << QVariant(false) << unset << -1 << false;
    // Only the exact value 1 turns the feature on: 2 gives a direct start here, while 1 in the
    // next row goes through the command.
    QTest::newRow("background off, feature 2") << QVariant(false) << QVariant(2) << -1 << false;
    QTest::newRow("background off, feature 1") << QVariant(false) << QVariant(1) << -1 << true;
    QTest::newRow("background on, feature 0") << QVariant(true) << QVariant(0) << -1 << true;
    QTest::newRow("background on, feature 2") << QVariant(true) << QVariant(2) << -1 << true;
    QTest::newRow("background unset, feature 0") << unset << QVariant(0) << -1 << true;
    QTest::newRow("both on") << QVariant(true) << QVariant(1) << -1 << true;
    // Identity 4 beats both switches, while 1 and 3 leave the decision to them.
    QTest::newRow("both on, identity 4") << QVariant(true) << QVariant(1) << 4 << false;
    QTest::newRow("both on, identity 1") << QVariant(true) << QVariant(1) << 1 << true;
    QTest::newRow("background on, identity 4") << QVariant(true) << QVariant(0) << 4 << false;
    QTest::newRow("feature 1, identity 4") << QVariant(false) << QVariant(1) << 4 << false;
    QTest::newRow("background unset, identity 3") << unset << unset << 3 << true;
    QTest::newRow("both off, identity 3") << QVariant(false) << QVariant(2) << 3 << false;
    QTest::newRow("both off, identity 4") << QVariant(false) << QVariant(0) << 4 << false;
}

void tst_ClassroomLaunch::prepareLessonDecision()
{
    QFETCH(QVariant, background);
    QFETCH(QVariant, feature);
    QFETCH(int, identity);
    QFETCH(bool, throughCommand);

    // Unset columns skip the setter, so what counts is the default left by init().
    if (background.isValid())
        OrvSettings::instance()->setBackgroundConfig(kBackgroundKey, background);
    if (feature.isValid())
        OrvEngine::CoreEngine::instance()->setFeatureConfigValue(kFeatureKey, feature);
    // The lesson record has to be in place before the start signal, since the decision falls while
    // that signal is being emitted.
    if (identity >= 0)
        setLessonIdentity(kClass, identity);

    startPreparation(kClass, QStringLiteral("Biology"), makePod(QStringLiteral("weike")));

    // Read straight after the emission, with no event loop in between: by now there is either a
    // direct start or a command.
    const QList<CommandPrepareLesson *> commands = CommandPrepareLesson::liveCommands();
    if (!throughCommand) {
        QCOMPARE(calls(),
                 QStringList { directLocalStart(kClass, RoomTypePrepareLesson,
                                                QStringLiteral("Biology"),
                                                QStringLiteral("weike")) });
        QVERIFY(commands.isEmpty());
        return;
    }
    QVERIFY(calls().isEmpty());
    QCOMPARE(commands.size(), 1);
    // The command must carry the user set in init() and the class of the signal, and must have
    // asked to enter exactly once.
    QCOMPARE(commands.first()->uid(), kUid);
    QCOMPARE(commands.first()->classId(), kClass);
    // As a child of the hub the command is deleted with it at the latest.
    QCOMPARE(commands.first()->parent(), hub());
    QCOMPARE(commands.first()->enterRequestCount(), 1);
    // Entering without trouble starts nothing here: the classroom service
    // takes it from there.
    QCoreApplication::processEvents();
    QVERIFY(calls().isEmpty());
    // Comparing the pointers shows that the hub kept the same command and did not make a new one.
    QCOMPARE(CommandPrepareLesson::liveCommands(), commands);
}

void tst_ClassroomLaunch::timeOutStartsDirectly()
{
    enablePrepareCommand();
    // Must come before the start, which already sends the enter request.
    CommandPrepareLesson::setEnterOutcome(Outcome::TimeOut);

    startPreparation(kClass, QStringLiteral("Chemistry"), makePod(QStringLiteral("weike")));
    // The time-out arrives through the event loop, hence the polling. Name and pod of the first
    // signal must survive that wait, as the direct start still needs them.
    QTRY_COMPARE(
            calls(),
            QStringList { directLocalStart(kClass, RoomTypePrepareLesson,
                                           QStringLiteral("Chemistry"), QStringLiteral("weike")) });
    QTRY_VERIFY(CommandPrepareLesson::liveCommands().isEmpty());
}

void tst_ClassroomLaunch::otherDeviceBoxAnswered_data()
{
    QTest::addColumn<OrvMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("kickOuts");
    QTest::addColumn<QStringList>("expected");

    // Replacing asks once for the other device to be put out and then starts directly; cancelling
    // does neither.
    QTest::newRow("replace") << OrvMessageBox::Ok << 1
                             << QStringList { directLocalStart(kClass, RoomTypePrepareLesson,
                                                               QStringLiteral("History"),
                                                               QStringLiteral("weike")) };
    QTest::newRow("cancel") << OrvMessageBox::Cancel << 0 << QStringList();
}

void tst_ClassroomLaunch::otherDeviceBoxAnswered()
{
    QFETCH(OrvMessageBox::StandardButton, answer);
    QFETCH(int, kickOuts);
    QFETCH(QStringList, expected);
    enablePrepareCommand();
    CommandPrepareLesson::setEnterOutcome(Outcome::OtherDevice);

    startPreparation(kClass, QStringLiteral("History"), makePod(QStringLiteral("weike")));
    OrvMessageBox *box = waitForBox();
    QVERIFY(box);
    // While the question is open, nothing may have been started.
    QVERIFY(calls().isEmpty());
    QCOMPARE(box->theme(), OrvMessageBox::FreshTheme);
    QCOMPARE(box->parentWidget(), nullptr);
    QCOMPARE(box->title(), textById("ID_Information"));
    QCOMPARE(box->text(), textById("ID_ReplacePrepareWithThisDevice"));
    QCOMPARE(box->standardButtons(),
             OrvMessageBox::StandardButtons(OrvMessageBox::Ok | OrvMessageBox::Cancel));
    QCOMPARE(box->defaultButton(), OrvMessageBox::Ok);
    QCOMPARE(box->button(OrvMessageBox::Ok)->text(), textById("ID_Replace"));
    // The box must not block the rest of the client: replacedCommandsBoxStartsNothing sends
    // another start while one is open.
    QVERIFY(!box->isModal());

    // The QPointer turns null when the command is deleted, which the check after the click waits
    // for.
    const QPointer<CommandPrepareLesson> command = CommandPrepareLesson::liveCommands().first();
    // click() runs the handlers before it returns, so the kick-out and the start are checked
    // without waiting. The command has to outlive the click, or the next line would go through a
    // null pointer.
    box->button(answer)->click();
    QCOMPARE(command->kickOutRequestCount(), kickOuts);
    QCOMPARE(calls(), expected);
    QTRY_VERIFY(!command);
    QTRY_VERIFY(OrvMessageBox::shownBoxes().isEmpty());
}

void tst_ClassroomLaunch::cancelledCommandMakesWayForANewBox()
{
    enablePrepareCommand();
    CommandPrepareLesson::setEnterOutcome(Outcome::OtherDevice);

    startPreparation(kClass, QStringLiteral("History"));
    // The command exists as soon as the signal returns, before its box is shown.
    const QPointer<CommandPrepareLesson> first = CommandPrepareLesson::liveCommands().first();
    OrvMessageBox *box = waitForBox();
    QVERIFY(box);
    box->button(OrvMessageBox::Cancel)->click();
    QVERIFY(calls().isEmpty());
    // Without this wait the second start could still meet the cancelled command; the wait for the
    // box below keeps waitForBox() from finding the old one.
    QTRY_VERIFY(!first);
    QTRY_VERIFY(OrvMessageBox::shownBoxes().isEmpty());

    startPreparation(kClass, QStringLiteral("History"));
    QCOMPARE(CommandPrepareLesson::liveCommands().size(), 1);
    box = waitForBox();
    QVERIFY(box);
    box->button(OrvMessageBox::Ok)->click();
    // The cancelled round added no line, and the start without a pod shows weike=null.
    QCOMPARE(calls(),
             QStringList { directLocalStart(kClass, RoomTypePrepareLesson,
                                            QStringLiteral("History"), QStringLiteral("null")) });
}

void tst_ClassroomLaunch::twoStartsOfOneClassShareOneCommand()
{
    enablePrepareCommand();
    CommandPrepareLesson::setEnterOutcome(Outcome::TimeOut);

    startPreparation(kClass, QStringLiteral("first"), makePod(QStringLiteral("one")));
    startPreparation(kClass, QStringLiteral("second"), makePod(QStringLiteral("two")));
    const QList<CommandPrepareLesson *> commands = CommandPrepareLesson::liveCommands();
    QCOMPARE(commands.size(), 1);
    // The second start joins the waiting command and makes it ask again: one command, two
    // requests.
    QCOMPARE(commands.first()->enterRequestCount(), 2);

    // Both entries time out; the first answer drops the command, so the
    // second finds it no longer pending and starts nothing more.
    QTRY_VERIFY(CommandPrepareLesson::liveCommands().isEmpty());
    // The start uses the name and pod of the first signal; "second" and "two" are dropped.
    QCOMPARE(calls(),
             QStringList { directLocalStart(kClass, RoomTypePrepareLesson, QStringLiteral("first"),
                                            QStringLiteral("one")) });
}

void tst_ClassroomLaunch::anotherClassGetsItsOwnCommand_data()
{
    QTest::addColumn<Outcome>("firstOutcome");
    QTest::addColumn<Outcome>("secondOutcome");
    QTest::addColumn<QStringList>("expected");

    // The second class pushes out the first command although that one had entered, and only class
    // 23 is started.
    QTest::newRow("first entered, second times out")
            << Outcome::Entered << Outcome::TimeOut
            << QStringList { directLocalStart(kOtherClass, RoomTypePrepareLesson,
                                              QStringLiteral("second"), QStringLiteral("two")) };
    // Here the first command is replaced while its time-out is still on the way, so that late
    // answer must start nothing.
    QTest::newRow("first's time-out in flight, second entered")
            << Outcome::TimeOut << Outcome::Entered << QStringList();
}

void tst_ClassroomLaunch::anotherClassGetsItsOwnCommand()
{
    QFETCH(Outcome, firstOutcome);
    QFETCH(Outcome, secondOutcome);
    QFETCH(QStringList, expected);
    enablePrepareCommand();

    CommandPrepareLesson::setEnterOutcome(firstOutcome);
    startPreparation(kClass, QStringLiteral("first"), makePod(QStringLiteral("one")));
    const QPointer<CommandPrepareLesson> first = CommandPrepareLesson::liveCommands().first();

    CommandPrepareLesson::setEnterOutcome(secondOutcome);
    startPreparation(kOtherClass, QStringLiteral("second"), makePod(QStringLiteral("two")));
    // Starting another class is enough to drop the first command.
    QTRY_VERIFY(!first);
    const QList<CommandPrepareLesson *> commands = CommandPrepareLesson::liveCommands();
    // A second command that entered stays and can be inspected. One that timed out may already be
    // gone, so it is not looked at.
    if (secondOutcome == Outcome::Entered) {
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.first()->classId(), kOtherClass);
        QCOMPARE(commands.first()->enterRequestCount(), 1);
    }
    // With an empty expectation this passes at once, so the check is repeated after the pending
    // events have run.
    QTRY_COMPARE(calls(), expected);
    // Nothing is left in flight that could start the first class later.
    QCoreApplication::processEvents();
    QCOMPARE(calls(), expected);
}

void tst_ClassroomLaunch::replacedCommandsBoxStartsNothing()
{
    enablePrepareCommand();
    CommandPrepareLesson::setEnterOutcome(Outcome::OtherDevice);
    startPreparation(kClass, QStringLiteral("first"));
    OrvMessageBox *box = waitForBox();
    QVERIFY(box);
    const QPointer<CommandPrepareLesson> first = CommandPrepareLesson::liveCommands().first();

    CommandPrepareLesson::setEnterOutcome(Outcome::Entered);
    startPreparation(kOtherClass, QStringLiteral("second"));
    QTRY_VERIFY(!first);
    // The box is still there although its command is gone, so the user can answer it late. That
    // answer must neither start a class nor kick anyone out.
    box->button(OrvMessageBox::Ok)->click();

    QVERIFY(calls().isEmpty());
    const QList<CommandPrepareLesson *> commands = CommandPrepareLesson::liveCommands();
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.first()->classId(), kOtherClass);
    // The late Ok must not be taken as an answer for the command of the other class.
    QCOMPARE(commands.first()->kickOutRequestCount(), 0);
}

ORV_TEST_MAIN(tst_ClassroomLaunch)
#include "tst_classroomlaunch.moc"
