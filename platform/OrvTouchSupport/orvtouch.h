#pragma once

#include <QObject>
#include <QPoint>

class QWindow;

// What the user points with. The client follows the last input device
// that touched any of its windows, and reports every touch of the screen,
// in any window of the application, as a press at a global position (here
// the touches are the touch events Qt delivers).
class OrvTouch : public QObject
{
    Q_OBJECT
public:
    enum DeviceType {
        Mouse = 1,
        TouchScreen = 2,
    };

    static OrvTouch *instance();

    int deviceType() const { return m_deviceType; }
    // The host (or a test) reports the device in use.
    void setDeviceType(int type) { m_deviceType = type; }
    // An interactive panel whose touch arrives as plain mouse input, so a
    // drag cannot be told from a touch; set by the host.
    bool isThinTouch() const { return m_thinTouch; }
    void setThinTouch(bool thinTouch) { m_thinTouch = thinTouch; }

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // window is the one touched (may be null), pos global; fromTouch is
    // false for a press the client synthesises from a pen.
    void mousePressed(QWindow *window, const QPoint &pos, bool fromTouch);

private:
    OrvTouch();

    int m_deviceType = Mouse;
    bool m_thinTouch = false;
};
