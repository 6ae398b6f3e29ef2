/*
 * Keeps a mutex-guarded queue that post() fills and run() empties on the worker thread. stop()
 * sets m_stopping, after which post() drops its job and run() returns once its current job is
 * done.
 */
#include "orvjobqueue.h"

#include "orvutilsthread.h"

#include <pthread.h>

// m_thread is declared last, so the members run() uses exist before the thread starts.
OrvJobQueue::OrvJobQueue(const QString &name)
    : m_name(name.left(15).toUtf8())
    , m_thread([this] { run(); })
{ }

OrvJobQueue::~OrvJobQueue()
{
    stop();
}

void OrvJobQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    // A second call finds nothing to join, and a job calling stop() must not join its own thread.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void OrvJobQueue::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void OrvJobQueue::deliver(QObject *owner, std::function<void()> fn)
{
    OrvUtils::invokeQueued(owner, std::move(fn));
}

bool OrvJobQueue::isStopping() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

void OrvJobQueue::run()
{
    // Named for debuggers and thread-sanitizer reports; the kernel keeps 15 bytes.
    pthread_setname_np(pthread_self(), m_name.constData());
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so a job can call post() or isStopping().
        job();
    }
}
