/*
 * Drives a job pool with jobs that block until the test lets them go, so the number running is
 * settled when a count is compared. A case adds jobs under ids, calls checkTasks() to start them,
 * then releases them by label and watches the task count and the list of ended threads follow. The
 * jobs run on threads of their own and note what they did in one state behind a mutex, which the
 * cases poll with the QTRY macros because a job may start or end a little after the call that
 * caused it.
 */
#include "orvtest.h"

#include "exam/examimageuplaodtasks.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Jobs that note when they start and then wait until the test lets them
// end, so a case can hold any number of them running.
class Jobs
{
public:
    // The state is shared with every job handed out, so a job that outlives this object still has
    // a valid mutex and lists to write to.
    Jobs()
        : m_state(std::make_shared<State>())
    { }
    // A failed check returns from the case early. Releasing here lets jobs that are still blocked
    // end instead of holding their threads for good.
    ~Jobs() { releaseAll(); }

    // The label is the name, or the id when no name is given: job(7) is noted as "7", job(7,
    // "retry") as "retry". Names tell apart two jobs that the pool knows by the same id.
    ExamImageUplaodTasks::Task job(int id, const QString &name = QString())
    {
        const std::string label = (name.isEmpty() ? QString::number(id) : name).toStdString();
        return [state = m_state, label] {
            // Held for the whole job except while waiting, so jobs overlap only inside the wait
            // below.
            std::unique_lock<std::mutex> lock(state->mutex);
            state->started.push_back(label);
            ++state->running;
            state->peak = std::max(state->peak, state->running);
            // The condition is tested before sleeping, and released labels stay in the list, so a
            // release that comes before its job has started is not lost.
            state->cv.wait(lock, [&] {
                return state->all
                        || std::find(state->released.begin(), state->released.end(), label)
                        != state->released.end();
            });
            // The wait returns with the mutex held again, so the count and both lists change in
            // one step, and entry i of one list belongs to entry i of the other.
            --state->running;
            state->ended.push_back(label);
            state->endThreads.push_back(std::this_thread::get_id());
        };
    }
    void release(const QString &label)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released.push_back(label.toStdString());
        // All jobs sleep on one condition variable. Waking a single one could pick a job with
        // another label, which would go back to sleep while the released one slept on.
        m_state->cv.notify_all();
    }
    void release(int id) { release(QString::number(id)); }
    void releaseAll()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // A flag rather than a list of labels, so it also lets through jobs that start after this
        // call.
        m_state->all = true;
        m_state->cv.notify_all();
    }
    QStringList started() const { return labels(&State::started); }
    QStringList ended() const { return labels(&State::ended); }
    QList<std::thread::id> endThreads() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        QList<std::thread::id> threads;
        for (std::thread::id id : m_state->endThreads)
            threads.append(id);
        return threads;
    }
    int running() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->running;
    }
    int peak() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->peak;
    }

private:
    // Standard types only, so the thread sanitizer follows every hand-over.
    struct State
    {
        mutable std::mutex mutex;
        std::condition_variable cv;
        std::vector<std::string> started;
        std::vector<std::string> ended;
        std::vector<std::string> released;
        std::vector<std::thread::id> endThreads;
        int running = 0;
        int peak = 0;
        bool all = false;
    };
    // The pointer to member picks the list, so both getters share one locked copy. Callers get a
    // snapshot that running jobs cannot change.
    QStringList labels(std::vector<std::string> State::*list) const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        QStringList result;
        for (const std::string &label : (*m_state).*list)
            result.append(QString::fromStdString(label));
        return result;
    }

    std::shared_ptr<State> m_state;
};

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

// For jobs started together: the order in which their threads reach the mutex is open, so their
// labels are compared sorted.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class tst_ExamImageUplaodTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeAtATimeInTheOrderAdded();
    void checkingAgainStartsNothingTwice();
    void taskCountCountsRunningJobs();
    void wasteListHoldsEndedThreadsInEndOrder();
    void deleteTask_data();
    void deleteTask();
    void deletingARunningJobFreesItsPlace();
    void readdedRunningIdWaitsForItsJob();
    void endingJobKeepsItsReplacement();
    void queuedEntryReplacedRunsOnce();
    void poolGoneWhileJobsRun();
};

void tst_ExamImageUplaodTasks::threeAtATimeInTheOrderAdded()
{
    ExamImageUplaodTasks pool;
    Jobs jobs;
    for (int id = 1; id <= 5; ++id)
        pool.addTask(id, jobs.job(id));
    // Adding only queues. Nothing runs before checkTasks().
    QVERIFY(jobs.started().isEmpty());
    pool.checkTasks();
    QTRY_COMPARE(jobs.started().size(), 3);
    QCOMPARE(sorted(jobs.started()), names({ "1", "2", "3" }));

    // 1 and 3 go on, and 4 takes the free place without another checkTasks(), which brings the
    // running count back to three.
    jobs.release(2);
    QTRY_COMPARE(jobs.started().size(), 4);
    QCOMPARE(jobs.started().last(), QStringLiteral("4"));
    QCOMPARE(jobs.running(), 3);

    jobs.release(4);
    QTRY_COMPARE(jobs.started().size(), 5);
    QCOMPARE(jobs.started().last(), QStringLiteral("5"));
    jobs.releaseAll();
    QTRY_COMPARE(pool.taskCount(), 0);
    QCOMPARE(jobs.peak(), 3);
}

void tst_ExamImageUplaodTasks::checkingAgainStartsNothingTwice()
{
    ExamImageUplaodTasks pool;
    pool.checkTasks();
    QCOMPARE(pool.taskCount(), 0);

    Jobs jobs;
    for (int id = 1; id <= 4; ++id)
        pool.addTask(id, jobs.job(id));
    pool.checkTasks();
    pool.checkTasks();
    QTRY_COMPARE(jobs.running(), 3);
    pool.checkTasks();
    jobs.releaseAll();
    QTRY_COMPARE(pool.taskCount(), 0);
    // Four labels for four jobs also shows that the repeated checks started none of them twice.
    QCOMPARE(sorted(jobs.started()), names({ "1", "2", "3", "4" }));
}

void tst_ExamImageUplaodTasks::taskCountCountsRunningJobs()
{
    ExamImageUplaodTasks pool;
    Jobs jobs;
    for (int id = 1; id <= 5; ++id)
        pool.addTask(id, jobs.job(id));
    pool.checkTasks();
    QTRY_COMPARE(jobs.running(), 3);
    // Three running and two queued make five. When 1 ends the count drops to 4, even though a
    // queued job moves up at the same time.
    QCOMPARE(pool.taskCount(), 5);
    jobs.release(1);
    QTRY_COMPARE(pool.taskCount(), 4);
    jobs.releaseAll();
    QTRY_COMPARE(pool.taskCount(), 0);
}

void tst_ExamImageUplaodTasks::wasteListHoldsEndedThreadsInEndOrder()
{
    ExamImageUplaodTasks pool;
    Jobs jobs;
    for (int id = 1; id <= 5; ++id)
        pool.addTask(id, jobs.job(id));
    pool.checkTasks();
    // The order suits the three places: the end of 3 lets 4 start, and the end of 1 lets 5 start,
    // so every id gets to run before its turn to be released.
    for (const char *id : { "3", "1", "4", "2", "5" }) {
        QTRY_VERIFY(jobs.started().contains(QString::fromLatin1(id)));
        const int before = pool.wasteThreads().size();
        jobs.release(QString::fromLatin1(id));
        // Waiting for the list to grow before the next release fixes the order of the ends, which
        // would be open if two jobs were released together.
        QTRY_COMPARE(pool.wasteThreads().size(), before + 1);
    }
    QCOMPARE(jobs.ended(), names({ "3", "1", "4", "2", "5" }));
    QCOMPARE(pool.wasteThreads(), jobs.endThreads());
    QCOMPARE(pool.taskCount(), 0);
}

void tst_ExamImageUplaodTasks::deleteTask_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("ran");

    QTest::newRow("never added") << 9 << 2 << names({ "1", "2" });
    QTest::newRow("queued") << 2 << 1 << names({ "1" });
}

void tst_ExamImageUplaodTasks::deleteTask()
{
    QFETCH(int, deleted);
    QFETCH(int, count);
    QFETCH(QStringList, ran);

    ExamImageUplaodTasks pool;
    Jobs jobs;
    pool.addTask(1, jobs.job(1));
    pool.addTask(2, jobs.job(2));
    pool.deleteTask(deleted);
    QCOMPARE(pool.taskCount(), count);
    // Neither row deletes a job that has started, so there is no thread to put on the list.
    QVERIFY(pool.wasteThreads().isEmpty());
    pool.checkTasks();
    jobs.releaseAll();
    QTRY_COMPARE(pool.taskCount(), 0);
    QCOMPARE(sorted(jobs.started()), ran);
}

void tst_ExamImageUplaodTasks::deletingARunningJobFreesItsPlace()
{
    ExamImageUplaodTasks pool;
    Jobs jobs;
    for (int id = 1; id <= 4; ++id)
        pool.addTask(id, jobs.job(id));
    pool.checkTasks();
    QTRY_COMPARE(jobs.running(), 3);

    pool.deleteTask(1);
    // The thread is listed at the deletion, not when its job ends, and the count falls from 4 to 3
    // at once.
    QCOMPARE(pool.wasteThreads().size(), 1);
    QCOMPARE(pool.taskCount(), 3);
    pool.checkTasks();
    // The deleted job still runs beside three others.
    QTRY_COMPARE(jobs.running(), 4);
    jobs.releaseAll();
    QTRY_COMPARE(pool.taskCount(), 0);
    // The deleted job no longer counts as a task, so a count of 0 does not show that it has ended.
    // Its end is awaited separately.
    QTRY_COMPARE(jobs.ended().size(), 4);
}

// Two jobs of one id never run together: the second waits for the first.
void tst_ExamImageUplaodTasks::readdedRunningIdWaitsForItsJob()
{
    ExamImageUplaodTasks pool;
    Jobs jobs;
    pool.addTask(7, jobs.job(7, QStringLiteral("first")));
    pool.checkTasks();
    QTRY_COMPARE(jobs.started(), names({ "first" }));

    pool.addTask(7, jobs.job(7, QStringLiteral("retry")));
    QCOMPARE(pool.wasteThreads().size(), 1);
    pool.addTask(8, jobs.job(8, QStringLiteral("other")));
    pool.checkTasks();
    // The first job's place is free (another id starts), its id is not.
    QTRY_COMPARE(jobs.started(), names({ "first", "other" }));

    jobs.release(QStringLiteral("first"));
    QTRY_COMPARE(jobs.started(), names({ "first", "other", "retry" }));
    // First and other ran together, then other and retry, but never all three.
    QCOMPARE(jobs.peak(), 2);
    jobs.releaseAll();
    QTRY_COMPARE(pool.taskCount(), 0);
}

// The entry that replaced a running job is not removed when that job ends.
void tst_ExamImageUplaodTasks::endingJobKeepsItsReplacement()
{
    ExamImageUplaodTasks pool;
    Jobs jobs;
    pool.addTask(1, jobs.job(1, QStringLiteral("first")));
    pool.checkTasks();
    QTRY_COMPARE(jobs.running(), 1);
    pool.addTask(1, jobs.job(1, QStringLiteral("retry")));
    QCOMPARE(pool.taskCount(), 1);

    jobs.release(QStringLiteral("first"));
    QTRY_COMPARE(jobs.started(), names({ "first", "retry" }));
    // The first job's end has been handled by now, since retry has started, and the entry for id 1
    // is still there.
    QCOMPARE(pool.taskCount(), 1);
    jobs.release(QStringLiteral("retry"));
    QTRY_COMPARE(pool.taskCount(), 0);
    QCOMPARE(jobs.ended(), names({ "first", "retry" }));
}

void tst_ExamImageUplaodTasks::queuedEntryReplacedRunsOnce()
{
    ExamImageUplaodTasks pool;
    Jobs jobs;
    pool.addTask(1, jobs.job(1, QStringLiteral("old")));
    pool.addTask(1, jobs.job(1, QStringLiteral("new")));
    QCOMPARE(pool.taskCount(), 1);
    pool.checkTasks();
    jobs.releaseAll();
    QTRY_COMPARE(pool.taskCount(), 0);
    QCOMPARE(jobs.started(), names({ "new" }));
    // The replaced entry was still queued and never got a thread, so a single thread is listed.
    QVERIFY(pool.wasteThreads().size() == 1);
}

// Destroying the pool neither stops nor waits for its jobs; they end on
// their own and start the ones still waiting.
void tst_ExamImageUplaodTasks::poolGoneWhileJobsRun()
{
    // Declared outside the block so that the jobs stay blocked while the pool is destroyed.
    Jobs jobs;
    {
        ExamImageUplaodTasks pool;
        for (int id = 1; id <= 4; ++id)
            pool.addTask(id, jobs.job(id));
        pool.checkTasks();
        QTRY_COMPARE(jobs.running(), 3);
    }
    jobs.releaseAll();
    // Job 4 was still queued when the pool went, so a fourth end shows that an ending job started
    // it.
    QTRY_COMPARE(jobs.ended().size(), 4);
}

ORV_TEST_MAIN(tst_ExamImageUplaodTasks)
#include "tst_examimageuplaodtasks.moc"
