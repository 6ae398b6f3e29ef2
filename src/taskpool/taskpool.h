#pragma once

#include "taskpool/taskpoollogging.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace TP {

// A fixed number of worker threads running committed callables in commit
// order. Destroying the pool lets each worker finish the task it is running
// and drops the tasks still queued: their futures report a broken promise.
// Never destroy a pool from inside one of its own tasks.
class TaskPool
{
public:
    // A size of 0 counts as 1.
    explicit TaskPool(unsigned short size)
    {
        const unsigned short count = size == 0 ? 1 : size;
        m_workers.reserve(count);
        for (unsigned short i = 0; i < count; ++i)
            m_workers.emplace_back([this] { runWorker(); });
    }

    ~TaskPool() { stop(); }

    TaskPool(const TaskPool &) = delete;
    TaskPool &operator=(const TaskPool &) = delete;
    TaskPool(TaskPool &&) = delete;
    TaskPool &operator=(TaskPool &&) = delete;

    // The arguments are copied or moved into the task, so a reference
    // parameter of f refers to the task's own copy.
    template<typename F, typename... Args>
    auto commit(F &&f, Args &&...args)
    {
        auto bound = std::bind(std::forward<F>(f), std::forward<Args>(args)...);
        using Result = decltype(bound());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(bound));
        std::future<Result> future = task->get_future();
        if (m_stopped) {
            qCInfo(lcTaskPool) << "task pool is stoped";
            return future;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_tasks.emplace([task] { (*task)(); });
        }
        m_wakeUp.notify_one();
        return future;
    }

private:
    void runWorker()
    {
        while (!m_stopped) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wakeUp.wait(lock, [this] { return m_stopped || !m_tasks.empty(); });
                if (m_stopped && m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop();
            }
            task();
        }
    }

    void stop()
    {
        {
            // Published under the lock: a worker between its predicate check
            // and its wait would otherwise miss the wake-up and never leave.
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stopped)
                return;
            m_stopped = true;
        }
        m_wakeUp.notify_all();
        for (std::thread &worker : m_workers) {
            if (worker.joinable())
                worker.join();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wakeUp;
    std::queue<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    std::atomic<bool> m_stopped { false };
};

} // namespace TP
