#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One worker thread that runs jobs in the order they were posted, so the
// results of a series of requests come back in the order of the calls.
// The owner stops the queue first thing in its destructor, before anything
// its jobs touch goes: stopping drops the jobs that have not started and
// waits for the running one.
class OrvJobQueue
{
public:
    explicit OrvJobQueue(const QString &name);
    ~OrvJobQueue();

    OrvJobQueue(const OrvJobQueue &) = delete;
    OrvJobQueue &operator=(const OrvJobQueue &) = delete;

    void post(std::function<void()> job);
    // Idempotent; later posts are ignored.
    void stop();
    // From a job: runs fn later on the owner's thread, unless the owner is
    // gone by then, through OrvUtils::invokeQueued, whose hand-over the
    // thread sanitizer, which cannot see inside Debian's Qt, sees too. The
    // owner must own this queue.
    void deliver(QObject *owner, std::function<void()> fn);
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
