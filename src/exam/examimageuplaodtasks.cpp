#include "exam/examimageuplaodtasks.h"

#include "exam/examlogging.h"

#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

// Shared by the pool and every thread it started: a job's thread finishes
// its entry after the job returns, also when the pool object is gone.
struct ExamImageUplaodTasksState : std::enable_shared_from_this<ExamImageUplaodTasksState>
{
    struct Entry
    {
        int id;
        ExamImageUplaodTasks::Task task;
    };

    // Lock order: taskMutex, then wasteMutex.
    std::mutex taskMutex;
    std::list<Entry> pending;
    std::map<int, std::thread::id> running;
    // Jobs still running whose entries were deleted: they hold no place,
    // but a new entry of their id waits for them.
    std::multimap<int, std::thread::id> lingering;
    const int limit = 3;

    std::mutex wasteMutex;
    std::vector<std::thread::id> waste;

    void deleteLocked(int id)
    {
        auto entry = std::find_if(pending.begin(), pending.end(),
                                  [id](const Entry &e) { return e.id == id; });
        if (entry == pending.end())
            return;
        pending.erase(entry);
        auto run = running.find(id);
        if (run == running.end())
            return;
        {
            std::lock_guard<std::mutex> wasteLock(wasteMutex);
            waste.push_back(run->second);
        }
        lingering.emplace(id, run->second);
        running.erase(run);
    }

    void check()
    {
        std::lock_guard<std::mutex> lock(taskMutex);
        for (const Entry &entry : pending) {
            if (int(running.size()) >= limit)
                break;
            if (running.count(entry.id) || lingering.count(entry.id))
                continue;
            try {
                std::thread thread([state = shared_from_this(), id = entry.id, task = entry.task] {
                    try {
                        task();
                    } catch (const std::exception &e) {
                        qCWarning(lcExam) << "upload job" << id << "failed:" << e.what();
                    } catch (...) {
                        qCWarning(lcExam) << "upload job" << id << "failed";
                    }
                    state->finished(id, std::this_thread::get_id());
                });
                running.emplace(entry.id, thread.get_id());
                thread.detach();
            } catch (const std::system_error &e) {
                // The entry stays queued; the next check tries again.
                qCWarning(lcExam) << "cannot start an upload thread:" << e.what();
                break;
            }
        }
    }

    // On the job's own thread, after the job returned.
    void finished(int id, std::thread::id thread)
    {
        {
            std::lock_guard<std::mutex> lock(taskMutex);
            auto run = running.find(id);
            if (run != running.end() && run->second == thread) {
                deleteLocked(id);
            }
            auto range = lingering.equal_range(id);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == thread) {
                    lingering.erase(it);
                    break;
                }
            }
        }
        check();
    }
};

ExamImageUplaodTasks::ExamImageUplaodTasks(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<ExamImageUplaodTasksState>())
{ }

ExamImageUplaodTasks::~ExamImageUplaodTasks() = default;

void ExamImageUplaodTasks::addTask(int taskId, const Task &task)
{
    std::lock_guard<std::mutex> lock(m_state->taskMutex);
    m_state->deleteLocked(taskId);
    m_state->pending.push_back({ taskId, task });
}

void ExamImageUplaodTasks::deleteTask(int taskId)
{
    std::lock_guard<std::mutex> lock(m_state->taskMutex);
    m_state->deleteLocked(taskId);
}

void ExamImageUplaodTasks::checkTasks()
{
    m_state->check();
}

int ExamImageUplaodTasks::taskCount()
{
    std::lock_guard<std::mutex> lock(m_state->taskMutex);
    return int(m_state->pending.size());
}

QList<std::thread::id> ExamImageUplaodTasks::wasteThreads()
{
    std::lock_guard<std::mutex> lock(m_state->wasteMutex);
    // A list of its own: copies that share one block would hand it between
    // threads through Qt's atomics, which the thread sanitizer cannot see.
    QList<std::thread::id> copy;
    copy.reserve(int(m_state->waste.size()));
    for (std::thread::id id : m_state->waste)
        copy.append(id);
    return copy;
}

void ExamImageUplaodTasks::addWasteThread(std::thread::id id)
{
    std::lock_guard<std::mutex> lock(m_state->wasteMutex);
    m_state->waste.push_back(id);
}
