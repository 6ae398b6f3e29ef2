/*
 * Measures event loop stalls as the largest gap between timer ticks, less the timer's interval.
 */
#include "stallmeter.h"

#include "benchtools.h"

#include <algorithm>

StallMeter::StallMeter(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StallMeter::tick);
}

void StallMeter::start()
{
    m_worst = 0;
    m_clock.start();
    m_last = 0;
    m_timer.start();
}

void StallMeter::stop()
{
    // Counts a stall still going on, whose late tick has not been delivered yet.
    tick();
    m_timer.stop();
}

void StallMeter::tick()
{
    const double now = BenchTools::ms(m_clock);
    // A gap of 9 ms at an interval of 1 counts as 8.
    m_worst = std::max(m_worst, now - m_last - m_timer.interval());
    m_last = now;
}
