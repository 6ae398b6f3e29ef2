#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One worker thread that runs jobs in the order they were posted, so the
// results of a series of requests come back in the order of the calls.
// The owner must destroy the queue before anything its jobs touch: the
// destructor drops jobs that have not started and waits for the running one.
class OrvJobQueue
{
public:
    explicit OrvJobQueue(const QString &name);
    ~OrvJobQueue();

    OrvJobQueue(const OrvJobQueue &) = delete;
    OrvJobQueue &operator=(const OrvJobQueue &) = delete;

    void post(std::function<void()> job);
    // True once the queue is being destroyed; long jobs poll it to stop early.
    bool isStopping() const;

private:
    void run();

    QByteArray m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
