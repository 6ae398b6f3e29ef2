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
}

void BenchApplication::unwatch()
{
    m_watched = nullptr;
    m_clock = nullptr;
}

double BenchApplication::paintAfter(double ms) const
{
    for (double at : m_paints) {
        if (at > ms)
            return at;
    }
    return -1;
}

bool BenchApplication::notify(QObject *receiver, QEvent *event)
{
    QWidget *watched = m_watched.data();
    bool paints = false;
    if (watched && m_clock) {
        const QEvent::Type type = event->type();
        paints = (receiver == watched && type == QEvent::UpdateRequest)
                || (type == QEvent::Expose && receiver == watched->windowHandle());
    }
    const bool result = QApplication::notify(receiver, event);
    if (paints && m_clock)
        m_paints.push_back(BenchTools::ms(*m_clock));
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
