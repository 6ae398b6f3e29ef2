#pragma once

// The application object of the widget benchmarks: it notes when a watched
// window has finished painting, and waits for events without spinning, so
// a benchmark's own loop takes no time from the work it times.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class BenchApplication : public QApplication
{
public:
    BenchApplication(int &argc, char **argv);

    // Notes every finished paint of window (a top-level widget) in ms on
    // clock, until unwatch. A paint counts once the update request or
    // expose event in which some widget of the window painted has been
    // handled, which includes the flush to the screen.
    void watch(QWidget *window, const QElapsedTimer *clock);
    void unwatch();
    const std::vector<double> &paints() const { return m_paints; }
    // The first paint noted after ms on the clock, or -1.
    double paintAfter(double ms) const;
    // The end of the first paint whose update or expose began after ms, so
    // that it saw whatever was ready at ms; or -1.
    double paintBegunAfter(double ms) const;

    // Handles events until done() holds or timeoutMs passed; false on the
    // time-out. Sleeps while there is nothing to handle.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    // Handles events for ms, with deferred deletes, so a window closed
    // before is gone and the display has caught up.
    static void settle(int ms = 100);

protected:
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QPointer<QWidget> m_watched;
    const QElapsedTimer *m_clock = nullptr;
    std::vector<double> m_paints;
    std::vector<double> m_paintStarts;
    double m_syncStart = 0;
    bool m_syncing = false;
    bool m_painted = false;
};
