/*
 * Checks that a lesson entry request is answered from the event loop and not inside the call. A
 * test picks the coming outcome through a static setter, makes a command, sends the request and
 * then runs the loop to see which signal arrives. Time-out and other device have a signal each,
 * while a plain entry raises neither. Request counts belong to one command, but the list of live
 * commands is shared by the class.
 */
#include "orvtest.h"

#include "commandpreparelesson.h"

using Outcome = CommandPrepareLesson::Outcome;

class tst_CommandPrepareLesson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void answersAnEntryLater_data();
    void answersAnEntryLater();
    void deletedBeforeTheAnswerHearsNothing();
    void keepsItsRequestsAndLiveCommands();
};

void tst_CommandPrepareLesson::cleanup()
{
    // The outcome is static and outlives the command, so without this reset a time-out chosen in
    // one test would carry over to the next.
    CommandPrepareLesson::setEnterOutcome(Outcome::Entered);
}

void tst_CommandPrepareLesson::answersAnEntryLater_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("timeOuts");
    QTest::addColumn<int>("otherDevices");

    QTest::newRow("entered") << Outcome::Entered << 0 << 0;
    QTest::newRow("time-out") << Outcome::TimeOut << 1 << 0;
    QTest::newRow("other device") << Outcome::OtherDevice << 0 << 1;
}

void tst_CommandPrepareLesson::answersAnEntryLater()
{
    QFETCH(Outcome, outcome);
    QFETCH(int, timeOuts);
    QFETCH(int, otherDevices);

    CommandPrepareLesson::setEnterOutcome(outcome);
    CommandPrepareLesson command(7, 42);
    QSignalSpy timeOut(&command, &CommandPrepareLesson::checkTimeOut);
    QSignalSpy otherDevice(&command, &CommandPrepareLesson::otherDeviceInPrepareLesson);
    command.requestEnterPrepareLesson();
    QCOMPARE(timeOut.size() + otherDevice.size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(timeOut.size(), timeOuts);
    QCOMPARE(otherDevice.size(), otherDevices);
}

void tst_CommandPrepareLesson::deletedBeforeTheAnswerHearsNothing()
{
    CommandPrepareLesson::setEnterOutcome(Outcome::TimeOut);
    QObject context;
    int answers = 0;
    auto *command = new CommandPrepareLesson(7, 42);
    // The context object outlives the command, so a count of zero comes from the command being
    // gone and not from a lost receiver.
    connect(command, &CommandPrepareLesson::checkTimeOut, &context, [&] { ++answers; });
    command->requestEnterPrepareLesson();
    command->deleteLater();
    // A plain processEvents() does not carry out a deferred delete posted at this loop level, so
    // it is forced here, before the loop could deliver the answer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(answers, 0);
}

void tst_CommandPrepareLesson::keepsItsRequestsAndLiveCommands()
{
    QObject parent;
    auto *first = new CommandPrepareLesson(7, 42, &parent);
    auto *second = new CommandPrepareLesson(8, 43, &parent);
    QCOMPARE(CommandPrepareLesson::liveCommands(),
             QList<CommandPrepareLesson *>({ first, second }));
    QCOMPARE(first->uid(), quint64(7));
    QCOMPARE(first->classId(), quint64(42));
    first->requestEnterPrepareLesson();
    first->requestEnterPrepareLesson();
    first->requestKickOutPrepareLesson();
    QCOMPARE(first->enterRequestCount(), 2);
    QCOMPARE(first->kickOutRequestCount(), 1);
    QCOMPARE(second->enterRequestCount(), 0);
    // Deleting a child also detaches it from its parent, so parent does not delete it a second
    // time.
    delete first;
    QCOMPARE(CommandPrepareLesson::liveCommands(), QList<CommandPrepareLesson *>({ second }));
}

ORV_TEST_MAIN(tst_CommandPrepareLesson)
#include "tst_commandpreparelesson.moc"
