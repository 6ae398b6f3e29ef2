#pragma once

#include "orvcommon_export.h"

#include <QObject>
#include <QPixmap>

class QScreen;

namespace ScreenShot {

// Carries desktop pictures grabbed on worker threads to the GUI thread.
// Every grab has a number of its own, so an overlay takes only the picture
// it asked for, never a late one of an overlay before it.
class ORVCOMMON_EXPORT CaptureHelper : public QObject
{
    Q_OBJECT
public:
    // Call it on the GUI thread before any grab starts.
    static CaptureHelper *instance();

    // Grabs rect (desktop coordinates) of screen on a thread of its own and
    // emits grabWindowFinished with it; returns the grab's number at once.
    quint64 grabWindow(QScreen *screen, const QRect &rect);

    // Blocks until every grab has handed over its picture, for at most
    // timeoutMs; false when some still run. Run before the screens go at
    // application exit.
    bool waitForGrabs(int timeoutMs);

    // The picture of grab grabId once its thread has it, until
    // grabWindowFinished has reached the GUI thread; null before and after.
    // An overlay that paints in between shows the desktop in that frame
    // rather than one frame later.
    QPixmap finishedGrab(quint64 grabId) const;

Q_SIGNALS:
    void grabWindowFinished(const QPixmap &pic, QScreen *screen, quint64 grabId);

private:
    CaptureHelper();
};

} // namespace ScreenShot
