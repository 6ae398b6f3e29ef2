/*
 * Checks Try, Promise and Future: how a result travels from a promise through then to a
 * continuation, on which thread it runs, and what happens when the context dies, an exception is
 * thrown or the chain times out. A result set on the context's own thread runs the continuation at
 * once, while one from another thread is queued for the context's event loop. The tests therefore
 * often check for a count of 0 before they let the loop run. Several look into the shared state
 * directly, because a future that stays Pending or TimedOut shows nothing from outside.
 */
#include "orvtest.h"

#include "orv_async/future.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

using orv_async::Future;
using orv_async::Promise;
using orv_async::Try;
using orv_async::internal::State;
using orv_async::internal::Status;

namespace {

using Value = std::shared_ptr<int>;

// What a continuation saw: how often it ran, the last value and the
// thread it ran on. Written on the context's thread, read by the test.
struct Calls
{
    std::atomic<int> count { 0 };
    // A null value is recorded as -1 too, so count is what tells whether the continuation ran.
    std::atomic<int> lastValue { -1 };
    std::atomic<QThread *> thread { nullptr };

    // The returned function keeps a pointer to this object, so the Calls must outlive every
    // continuation made from it.
    auto recorder()
    {
        return [this](const Value &value) {
            lastValue = value ? *value : -1;
            thread = QThread::currentThread();
            // Raised last: a test that polls count from another thread then finds lastValue and
            // thread already written.
            ++count;
        };
    }
};

// Takes the state's mutex, because a worker may be setting the result at the same moment.
Status statusOf(const Future<void> &future)
{
    std::lock_guard<std::mutex> lock(future.state()->mutex);
    return future.state()->status;
}

// Returns a copy, so the caller can read the result after the lock is released.
Try<void> resultOf(const Future<void> &future)
{
    std::lock_guard<std::mutex> lock(future.state()->mutex);
    return future.state()->result;
}

// An exception_ptr can be looked into only by rethrowing it. The int case serves the tests that
// throw plain numbers: 42 becomes "int 42". The pointer must not be null.
QString exceptionText(const std::exception_ptr &exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (int number) {
        return QStringLiteral("int %1").arg(number);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// A thread with an event loop and an object living in it.
struct WorkerThread
{
    QThread thread;
    // Has no parent, since an object with a parent cannot be moved to another thread.
    QObject *context = new QObject;

    WorkerThread()
    {
        context->moveToThread(&thread);
        // The context belongs to the worker and must be deleted there. Deletions requested when
        // finished is emitted are still carried out by the ending thread.
        QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
        thread.start();
    }
    ~WorkerThread()
    {
        thread.quit();
        // Needed before the member is destroyed: destroying a QThread that is still running ends
        // the program.
        thread.wait();
    }
};

} // namespace

class tst_Future : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tryHoldsNothingAnExceptionOrAValue();
    void tryOfVoidIsSuccessOrAnException();
    void futureIsRetrievedOnce();

    void thenOnDoneStateRunsAtOnceOnTheContextThread();
    void thenOnDoneStateFromAnotherThreadRunsFromTheEventLoop();
    void resultFromWorkerRunsAfterControlReturnsToTheEventLoop();
    void resultRunsOnTheThreadOfAContextLivingElsewhere();
    void droppedFutureStillDeliversItsContinuation();

    void contextGoneBeforeTheResultCallsNothing();
    void contextGoneBetweenResultAndQueuedCall();
    void contextDyingWhileTheResultIsSetElsewhere();
    void nullContextCallsNothing();

    void upstreamExceptionSkipsTheContinuation();
    void continuationExceptionsEndUpInTheNextFuture_data();
    void continuationExceptionsEndUpInTheNextFuture();
    void continuationExceptionOnAnotherThreadStaysOutOfTheEventLoop();

    void secondResultIsDropped();
    void timeoutMarksThePendingChainAndCallsTheFunctionAtItsStart();
    void timeoutOnADoneStateChangesNothing();
    void thenOnATimedOutStateThrows();
    void lateResultOnATimedOutStateIsDropped();
    void thenChainsOnAFutureOfVoid();
};

void tst_Future::tryHoldsNothingAnExceptionOrAValue()
{
    // A default Try of a value type is Empty, and reading it throws, unlike Try<void>, whose
    // default is Success.
    Try<int> empty;
    QCOMPARE(empty.tag(), Try<int>::Empty);
    QVERIFY_EXCEPTION_THROWN(empty.value(), Try<int>::UninitializedTry);

    Try<int> value(7);
    QCOMPARE(value.tag(), Try<int>::Value);
    QCOMPARE(value.value(), 7);

    Try<int> failed(std::make_exception_ptr(std::out_of_range("nope")));
    QCOMPARE(failed.tag(), Try<int>::Exception);
    // The stored exception comes out of value with its own type, not wrapped.
    QVERIFY_EXCEPTION_THROWN(failed.value(), std::out_of_range);

    // Copies keep what they were given; a moved-from value Try stays a value.
    Try<std::string> text(std::string("hello"));
    Try<std::string> copy = text;
    Try<std::string> moved = std::move(copy);
    QCOMPARE(QString::fromStdString(moved.value()), QStringLiteral("hello"));
    // Assigns across kinds, from a value to an exception and then back to a value, so the old
    // content has to be replaced along with the tag. The source text was only copied from and
    // still holds "hello".
    moved = failed.exception();
    QVERIFY(moved.hasException());
    moved = text;
    QCOMPARE(QString::fromStdString(moved.value()), QStringLiteral("hello"));
}

void tst_Future::tryOfVoidIsSuccessOrAnException()
{
    Try<void> success;
    QCOMPARE(success.tag(), Try<void>::Success);
    // Passes by not throwing; there is no value to compare.
    success.value();

    Try<void> failed(std::make_exception_ptr(std::logic_error("bad")));
    QCOMPARE(failed.tag(), Try<void>::Exception);
    QVERIFY_EXCEPTION_THROWN(failed.value(), std::logic_error);
}

void tst_Future::futureIsRetrievedOnce()
{
    Promise<Value> promise;
    Future<Value> future = promise.getFuture();
    Q_UNUSED(future);
    // The first getFuture used up the only future, so the second call has to throw. QFAIL marks
    // the case where it returns instead.
    try {
        promise.getFuture();
        QFAIL("a second future was handed out");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Future already retrieved"));
    }
}

void tst_Future::thenOnDoneStateRunsAtOnceOnTheContextThread()
{
    Promise<Value> promise;
    // Set before then is called, so then finds the state already Done.
    promise.setValue(std::make_shared<int>(5));
    QObject context;
    Calls calls;
    const Future<void> next = promise.getFuture().then(&context, calls.recorder());
    // No event loop runs between then and this check, so the continuation must have run inside
    // then itself.
    QCOMPARE(calls.count.load(), 1);
    QCOMPARE(calls.lastValue.load(), 5);
    QCOMPARE(statusOf(next), Status::Done);
    QCOMPARE(resultOf(next).tag(), Try<void>::Success);
}

void tst_Future::thenOnDoneStateFromAnotherThreadRunsFromTheEventLoop()
{
    Promise<Value> promise;
    promise.setValue(std::make_shared<int>(6));
    Future<Value> future = promise.getFuture();
    QObject context;
    Calls calls;
    // The context lives in the test's thread and then is called from another one, so the call has
    // to be posted and not made on the spot.
    std::thread attach([&] { future.then(&context, calls.recorder()); });
    attach.join();
    // The attaching thread has ended, but the posted call waits until this thread's event loop
    // runs, which QTRY_COMPARE does next.
    QCOMPARE(calls.count.load(), 0);
    QTRY_COMPARE(calls.count.load(), 1);
    QCOMPARE(calls.thread.load(), QThread::currentThread());
    QCOMPARE(calls.lastValue.load(), 6);
}

void tst_Future::resultFromWorkerRunsAfterControlReturnsToTheEventLoop()
{
    Promise<Value> promise;
    QObject context;
    Calls calls;
    const Future<void> next = promise.getFuture().then(&context, calls.recorder());
    QCOMPARE(statusOf(next), Status::Pending);

    // Joined before the check, so the result is certainly set and a count of 0 means queued, not
    // late.
    std::thread producer([&] { promise.setValue(std::make_shared<int>(8)); });
    producer.join();
    QCOMPARE(calls.count.load(), 0);
    QTRY_COMPARE(calls.count.load(), 1);
    QCOMPARE(calls.thread.load(), QThread::currentThread());
    QCOMPARE(calls.lastValue.load(), 8);
    QCOMPARE(statusOf(next), Status::Done);
}

void tst_Future::resultRunsOnTheThreadOfAContextLivingElsewhere()
{
    WorkerThread worker;
    Promise<Value> promise;
    Calls calls;
    promise.getFuture().then(worker.context, calls.recorder());
    // Set from the test's thread, yet the context decides where the continuation runs: in the
    // worker.
    promise.setValue(std::make_shared<int>(9));
    QTRY_COMPARE(calls.count.load(), 1);
    QCOMPARE(calls.thread.load(), &worker.thread);
    QCOMPARE(calls.lastValue.load(), 9);
}

void tst_Future::droppedFutureStillDeliversItsContinuation()
{
    Promise<Value> promise;
    QObject context;
    Calls calls;
    // The returned future goes at once, as the network callers drop it.
    promise.getFuture().then(&context, calls.recorder());
    // The state behind the promise keeps the continuation, so it runs although no Future refers to
    // it any more. Context and promise share this thread, hence no wait.
    promise.setValue(std::make_shared<int>(3));
    QCOMPARE(calls.count.load(), 1);
}

void tst_Future::contextGoneBeforeTheResultCallsNothing()
{
    Promise<Value> promise;
    Calls calls;
    auto *context = new QObject;
    const Future<void> next = promise.getFuture().then(context, calls.recorder());
    delete context;
    promise.setValue(std::make_shared<int>(1));
    // Gives a wrongly posted call the chance to run before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(calls.count.load(), 0);
    // With the context gone nobody completes the next future: it stays Pending and is not marked
    // as failed.
    QCOMPARE(statusOf(next), Status::Pending);
}

void tst_Future::contextGoneBetweenResultAndQueuedCall()
{
    Promise<Value> promise;
    Calls calls;
    auto *context = new QObject;
    const Future<void> next = promise.getFuture().then(context, calls.recorder());
    std::thread producer([&] { promise.setValue(std::make_shared<int>(1)); });
    // The order matters here. The result is set and the call queued first, and then the context is
    // deleted, which takes its posted events with it.
    producer.join();
    delete context;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(calls.count.load(), 0);
    QCOMPARE(statusOf(next), Status::Pending);
}

void tst_Future::contextDyingWhileTheResultIsSetElsewhere()
{
    // The producer delivers while the context's own thread deletes it; the
    // producer must not look at the context at all. Run many times so the
    // thread sanitizer sees the two overlap.
    Calls calls;
    for (int round = 0; round < 200; ++round) {
        Promise<Value> promise;
        auto *context = new QObject;
        promise.getFuture().then(context, calls.recorder());
        std::thread producer([&promise] { promise.setValue(std::make_shared<int>(2)); });
        // Deleted before the join, so that it can overlap with setValue. Either order gives no
        // call: with the context gone first there is nobody to call, and with the result first the
        // queued call goes with the context.
        delete context;
        producer.join();
    }
    QCoreApplication::processEvents();
    QCOMPARE(calls.count.load(), 0);
}

void tst_Future::nullContextCallsNothing()
{
    Promise<Value> promise;
    Calls calls;
    // An empty QPointer acts like a context that has already died: no call, and next stays
    // Pending.
    const Future<void> next = promise.getFuture().then(QPointer<QObject>(), calls.recorder());
    promise.setValue(std::make_shared<int>(1));
    QCoreApplication::processEvents();
    QCOMPARE(calls.count.load(), 0);
    QCOMPARE(statusOf(next), Status::Pending);
}

void tst_Future::upstreamExceptionSkipsTheContinuation()
{
    Promise<Value> promise;
    QObject context;
    Calls calls;
    const Future<void> next = promise.getFuture().then(&context, calls.recorder());
    // The exception passes over the continuation and completes the next future, which is Done with
    // the same exception inside.
    promise.setException(std::make_exception_ptr(std::runtime_error("offline")));
    QCOMPARE(calls.count.load(), 0);
    QCOMPARE(statusOf(next), Status::Done);
    const Try<void> result = resultOf(next);
    QCOMPARE(result.tag(), Try<void>::Exception);
    QCOMPARE(exceptionText(result.exception()), QStringLiteral("offline"));
}

void tst_Future::continuationExceptionsEndUpInTheNextFuture_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("standard exception") << 0 << QStringLiteral("from the continuation");
    QTest::newRow("an int") << 1 << QStringLiteral("int 42");
    // Here the continuation must not run at all, as there is no value to hand it. If it did, it
    // would throw 42 and the text would read "int 42".
    QTest::newRow("empty upstream try") << 2 << QStringLiteral("Try holds no value");
}

void tst_Future::continuationExceptionsEndUpInTheNextFuture()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    Promise<Value> promise;
    QObject context;
    const Future<void> next = promise.getFuture().then(&context, [kind](const Value &) {
        if (kind == 0)
            throw std::runtime_error("from the continuation");
        throw 42;
    });
    if (kind == 2)
        promise.setTry(Try<Value>());
    else
        promise.setValue(std::make_shared<int>(1));
    // An exception completes the next future like a value does; it neither leaves setValue nor
    // leaves the state Pending.
    QCOMPARE(statusOf(next), Status::Done);
    const Try<void> result = resultOf(next);
    QCOMPARE(result.tag(), Try<void>::Exception);
    QCOMPARE(exceptionText(result.exception()), expected);
}

void tst_Future::continuationExceptionOnAnotherThreadStaysOutOfTheEventLoop()
{
    WorkerThread worker;
    Promise<Value> promise;
    std::atomic<int> runs { 0 };
    const Future<void> next = promise.getFuture().then(worker.context, [&runs](const Value &) {
        ++runs;
        throw 7;
    });
    promise.setValue(std::make_shared<int>(1));
    // Waits for the status and not for runs, which is raised before the throw, when the result is
    // not stored yet.
    QTRY_COMPARE(statusOf(next), Status::Done);
    QCOMPARE(runs.load(), 1);
    QCOMPARE(exceptionText(resultOf(next).exception()), QStringLiteral("int 7"));
    // The worker's event loop is still alive and serves the next call.
    Promise<Value> second;
    Calls calls;
    // An exception that escaped into the worker's event loop would have broken it, and this second
    // call would not arrive.
    second.getFuture().then(worker.context, calls.recorder());
    second.setValue(std::make_shared<int>(4));
    QTRY_COMPARE(calls.count.load(), 1);
}

void tst_Future::secondResultIsDropped()
{
    Promise<Value> promise;
    QObject context;
    Calls calls;
    promise.getFuture().then(&context, calls.recorder());
    promise.setValue(std::make_shared<int>(1));
    // The first result settles the state. The later value and the later exception are both
    // ignored, without an error to the caller.
    promise.setValue(std::make_shared<int>(2));
    promise.setException(std::make_exception_ptr(std::runtime_error("late")));
    QCOMPARE(calls.count.load(), 1);
    QCOMPARE(calls.lastValue.load(), 1);
}

void tst_Future::timeoutMarksThePendingChainAndCallsTheFunctionAtItsStart()
{
    Promise<Value> promise;
    Future<Value> first = promise.getFuture();
    QObject context;
    Calls calls;
    std::atomic<int> voidCalls { 0 };
    const Future<void> second = first.then(&context, calls.recorder());
    const Future<void> third = second.then(&context, [&voidCalls] { ++voidCalls; });

    int called = 0;
    // Called on the last state, it walks back through second to first and runs the function once,
    // at the start of the chain. It marks the states before it but not its own, so third stays
    // Pending.
    third.state()->timeoutHandler([&called] { ++called; });
    QCOMPARE(called, 1);
    QCOMPARE(first.state()->status, Status::TimedOut);
    QCOMPARE(second.state()->status, Status::TimedOut);
    QCOMPARE(third.state()->status, Status::Pending);

    // A first state that timed out takes no result, so nothing runs.
    promise.setValue(std::make_shared<int>(1));
    QCOMPARE(first.state()->status, Status::TimedOut);
    QCOMPARE(calls.count.load(), 0);
    QCOMPARE(voidCalls.load(), 0);
}

void tst_Future::timeoutOnADoneStateChangesNothing()
{
    Promise<Value> promise;
    Future<Value> first = promise.getFuture();
    QObject context;
    Calls calls;
    const Future<void> second = first.then(&context, calls.recorder());
    promise.setValue(std::make_shared<int>(1));
    int called = 0;
    // The chain is already complete, so the handler finds nothing pending: the function is not
    // called and first stays Done.
    second.state()->timeoutHandler([&called] { ++called; });
    QCOMPARE(called, 0);
    QCOMPARE(first.state()->status, Status::Done);
    QCOMPARE(calls.count.load(), 1);
}

void tst_Future::thenOnATimedOutStateThrows()
{
    Promise<Value> promise;
    Future<Value> first = promise.getFuture();
    QObject context;
    Calls calls;
    const Future<void> second = first.then(&context, calls.recorder());
    // An empty function is accepted; the call is made only to mark first as timed out.
    second.state()->timeoutHandler({});
    try {
        // Attaching to a timed-out state is refused at once, since a result for the new
        // continuation could no longer come.
        first.then(&context, calls.recorder());
        QFAIL("then on a timed-out future did not throw");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Wrong state : Timeout"));
    }
}

void tst_Future::lateResultOnATimedOutStateIsDropped()
{
    // A state made by then carries a timeout handler; timed out by what
    // follows it, it keeps its final status when a result comes late.
    auto state = std::make_shared<State<void>>();
    // Does nothing, but its presence makes this hand-built state look like one made by then.
    state->timeoutHandler = [](std::function<void()> &&) {};
    state->status = Status::TimedOut;
    int continued = 0;
    state->continuation = [&continued](Try<void> &&) { ++continued; };
    // Must change neither the status nor reach the continuation, which would otherwise raise
    // continued to 1.
    state->setResult(Try<void>());
    QCOMPARE(state->status, Status::TimedOut);
    QCOMPARE(continued, 0);
}

void tst_Future::thenChainsOnAFutureOfVoid()
{
    Promise<void> promise;
    QObject context;
    int runs = 0;
    // A continuation on a future of void takes no argument. Promise, context and test share one
    // thread, so a plain int is enough for the count.
    const Future<void> next = promise.getFuture().then(&context, [&runs] { ++runs; });
    promise.setValue();
    QCOMPARE(runs, 1);
    QCOMPARE(resultOf(next).tag(), Try<void>::Success);
}

ORV_TEST_MAIN(tst_Future)
#include "tst_future.moc"
