#pragma once

#include <QObject>

// What the user points with. The client follows the last input device
// that touched any of its windows.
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

private:
    OrvTouch() = default;

    int m_deviceType = Mouse;
};
