/*
 * Checks the task pool through the futures that commit returns: how many workers run, in which
 * order, what happens to arguments and exceptions, and what destruction does to running and queued
 * tasks. Several tests make tasks wait for each other or for the pool's stop, so a fault in the
 * pool can show as a hang instead of a failed comparison. Tasks capture the test's locals by
 * reference, so these tests collect the results, or destroy the pool, before those locals go.
 */
#include "orvtest.h"
#include "taskpool/taskpool.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

bool isReady(const std::future<void> &future)
{
    // A zero wait only polls, so a task that is still queued or running gives false at once.
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

template<typename T>
bool isBrokenPromise(std::future<T> &future)
{
    try {
        // get() uses up the future, so each one can be tested only once. A task's own exception
        // other than a future_error passes through to the caller.
        future.get();
    } catch (const std::future_error &error) {
        return error.code() == std::future_errc::broken_promise;
    }
    return false;
}

} // namespace

class tst_TaskPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workerCount_data();
    void workerCount();
    void sizeZeroRunsOnOneWorker();
    void oneWorkerKeepsCommitOrder();
    void resultsAndArguments();
    void exceptionReachesTheFuture();
    void destructionWaitsAndDropsQueuedTasks();
    void createCommitDestroyLoop();
};

// Every task waits until all of them run at once, which only happens with
// that many workers.
void tst_TaskPool::workerCount_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("8") << 8;
}

void tst_TaskPool::workerCount()
{
    QFETCH(int, size);
    TP::TaskPool pool(static_cast<unsigned short>(size));
    std::mutex lock;
    std::condition_variable allThere;
    int arrived = 0;
    std::set<std::thread::id> threads;
    std::vector<std::future<void>> futures;
    for (int i = 0; i < size; ++i) {
        futures.push_back(pool.commit([&] {
            std::unique_lock<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
            ++arrived;
            allThere.notify_all();
            // Waiting releases the lock, which lets the next task in. With size 3, two tasks wait
            // here until the third raises arrived to 3 and wakes them.
            allThere.wait(guard, [&] { return arrived == size; });
        }));
    }
    // The tasks use lock, allThere and threads, which are destroyed before the pool, so all tasks
    // must have finished here. It also makes reading threads without the lock correct.
    for (auto &future : futures)
        future.get();
    QCOMPARE(int(threads.size()), size);
    QVERIFY(!threads.count(std::this_thread::get_id()));
}

void tst_TaskPool::sizeZeroRunsOnOneWorker()
{
    TP::TaskPool pool(0);
    std::vector<std::future<std::thread::id>> futures;
    for (int i = 0; i < 20; ++i)
        futures.push_back(pool.commit([] { return std::this_thread::get_id(); }));
    std::set<std::thread::id> threads;
    for (auto &future : futures)
        threads.insert(future.get());
    // Twenty tasks leave a single thread id: a size of 0 still gives one worker, and the tasks
    // don't run on the committing thread.
    QCOMPARE(int(threads.size()), 1);
    QVERIFY(!threads.count(std::this_thread::get_id()));
}

void tst_TaskPool::oneWorkerKeepsCommitOrder()
{
    TP::TaskPool pool(1);
    std::vector<int> order;
    std::vector<std::future<void>> futures;
    for (int i = 1; i <= 3; ++i)
        futures.push_back(pool.commit([&order](int n) { order.push_back(n); }, i));
    // order has no lock: one worker does all the writing, and the futures order those writes
    // before the comparison.
    for (auto &future : futures)
        future.get();
    QCOMPARE(order, (std::vector<int> { 1, 2, 3 }));
}

void tst_TaskPool::resultsAndArguments()
{
    TP::TaskPool pool(2);
    // The shape the micro-lecture share job uses: one text by value, one by
    // reference, an int back.
    QString target = QStringLiteral("chat");
    auto future = pool.commit(
            [](QString file, QString &to) {
                to += QStringLiteral(" (copy)");
                return int(file.size() + to.size());
            },
            QStringLiteral("a.mp4"), target);
    // a.mp4 has 5 characters; chat with the 7 of " (copy)" appended has 11.
    QCOMPARE(future.get(), 5 + 11);
    // The task had its own copy of the argument.
    QCOMPARE(target, QStringLiteral("chat"));

    // A unique_ptr can't be copied, so this only compiles if commit moves its arguments into the
    // task.
    auto owned = std::make_unique<int>(41);
    auto moved
            = pool.commit([](std::unique_ptr<int> &value) { return *value + 1; }, std::move(owned));
    QCOMPARE(moved.get(), 42);
}

void tst_TaskPool::exceptionReachesTheFuture()
{
    TP::TaskPool pool(1);
    auto failing = pool.commit([]() -> int { throw std::runtime_error("disk full"); });
    auto next = pool.commit([] { return 7; });
    try {
        failing.get();
        QFAIL("no exception");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("disk full"));
    }
    // The worker survives a throwing task.
    QCOMPARE(next.get(), 7);
}

// The running task keeps committing until a commit finds the pool stopped:
// proof that destruction began while it ran.
void tst_TaskPool::destructionWaitsAndDropsQueuedTasks()
{
    // The task below returns after its first refused commit, so this message is expected once.
    QTest::ignoreMessage(QtInfoMsg, "task pool is stoped");
    auto pool = std::make_unique<TP::TaskPool>(1);
    std::promise<void> started;
    std::vector<std::future<void>> committedWhileRunning;
    bool sawStop = false;
    // reset() empties the unique_ptr before it deletes the pool, so the running task needs a
    // pointer of its own.
    TP::TaskPool *raw = pool.get();
    auto running = pool->commit([&] {
        started.set_value();
        for (;;) {
            std::future<void> future = raw->commit([] {});
            // The only worker is busy with this very task, so nothing committed here can have run;
            // a future that is ready already must come from a refused commit.
            if (isReady(future)) {
                sawStop = isBrokenPromise(future);
                return 1;
            }
            committedWhileRunning.push_back(std::move(future));
            std::this_thread::yield();
        }
    });
    bool queuedRan = false;
    auto queued = pool->commit([&queuedRan] { queuedRan = true; });
    // Without this wait, reset() could stop the pool before the first task started, and that task
    // would be dropped as well.
    started.get_future().get();

    pool.reset();

    // Polled without waiting: the task must have finished by the time reset() returned.
    QCOMPARE(running.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QCOMPARE(running.get(), 1);
    QVERIFY(sawStop);
    QVERIFY(isBrokenPromise(queued));
    QVERIFY(!queuedRan);
    for (auto &future : committedWhileRunning)
        QVERIFY(isBrokenPromise(future));
}

// Under the thread sanitizer this also shows the stop flag and the queue
// are handed between threads safely; a lost wake-up would hang here.
void tst_TaskPool::createCommitDestroyLoop()
{
    std::atomic<int> ran { 0 };
    int committed = 0;
    for (int round = 0; round < 1000; ++round) {
        // Sizes 0 to 3 meet 0 to 2 tasks, and the twelve pairings repeat every twelve rounds.
        TP::TaskPool pool(static_cast<unsigned short>(round % 4));
        const int tasks = round % 3;
        for (int i = 0; i < tasks; ++i)
            pool.commit([&ran] { ++ran; });
        committed += tasks;
    }
    // An upper bound only, since destruction may drop tasks still queued. committed ends at 999:
    // 333 cycles of 0 + 1 + 2, and none in the last round.
    QVERIFY(ran <= committed);

    // Destroying a pool whose workers are all idle and waiting.
    for (int round = 0; round < 300; ++round) {
        TP::TaskPool pool(4);
        pool.commit([] {}).get();
    }
}

ORV_TEST_MAIN(tst_TaskPool)
#include "tst_taskpool.moc"
