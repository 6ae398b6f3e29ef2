/*
 * Hooks event delivery in notify and, while a window is watched, turns each update request or
 * expose event that led to painting into a begin time and an end time. The two vectors grow
 * together, so one index names the same paint in both. unwatch ends the recording but keeps the
 * times for later queries; watch clears them. The clock is borrowed, so it has to live until
 * unwatch.
 */
#include "benchapplication.h"

#include "benchtools.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>

BenchApplication::BenchApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

void BenchApplication::watch(QWidget *window, const QElapsedTimer *clock)
{
    m_watched = window;
    m_clock = clock;
    m_paints.clear();
    m_paintStarts.clear();
}

void BenchApplication::unwatch()
{
    m_watched = nullptr;
    m_clock = nullptr;
}

double BenchApplication::paintAfter(double ms) const
{
    for (double at : m_paints) {
        // Strictly later: with paints ending at 5, 12 and 20, asking for 12 gives 20.
        if (at > ms)
            return at;
    }
    return -1;
}

double BenchApplication::paintBegunAfter(double ms) const
{
    for (std::size_t i = 0; i < m_paints.size(); ++i) {
        // Tests the begin but returns the end: a paint from 8 to 14 is skipped for ms = 10, though
        // paintAfter(10) would return its 14.
        if (m_paintStarts[i] > ms)
            return m_paints[i];
    }
    return -1;
}

bool BenchApplication::notify(QObject *receiver, QEvent *event)
{
    QWidget *watched = m_watched.data();
    if (!watched || !m_clock)
        return QApplication::notify(receiver, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint) {
        // Some widget of the window paints inside the sync below.
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (widget && widget->window() == watched)
            m_painted = true;
        return QApplication::notify(receiver, event);
    }
    const bool syncs = (receiver == watched && type == QEvent::UpdateRequest)
            || (type == QEvent::Expose && receiver == watched->windowHandle());
    if (!syncs)
        return QApplication::notify(receiver, event);
    // A sync of a window that is not exposed yet paints nothing: only one
    // that painted counts, once it has flushed.
    const bool outer = !m_syncing;
    // Handling one sync can deliver another inside it; only the outermost resets the flags and
    // records, so nested ones make a single entry.
    if (outer) {
        m_syncing = true;
        m_painted = false;
        m_syncStart = BenchTools::ms(*m_clock);
    }
    const bool result = QApplication::notify(receiver, event);
    if (outer) {
        m_syncing = false;
        // The clock is tested again because a handler run by the delivery above may have called
        // unwatch.
        if (m_painted && m_clock) {
            m_paints.push_back(BenchTools::ms(*m_clock));
            m_paintStarts.push_back(m_syncStart);
        }
    }
    return result;
}

bool BenchApplication::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the wait below at the deadline when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BenchApplication::settle(int ms)
{
    waitUntil([] { return false; }, ms);
    // processEvents leaves deferred deletes posted at this loop level pending, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
