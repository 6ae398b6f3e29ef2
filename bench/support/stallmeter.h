#pragma once

// How long the GUI thread was kept from its events while some work ran: the
// worst lateness of a 1 ms timer, in ms.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class StallMeter : public QObject
{
public:
    explicit StallMeter(QObject *parent = nullptr);

    void start();
    void stop();
    // The longest wait beyond the timer's interval since start.
    double worstMs() const { return m_worst; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_worst = 0;
};
