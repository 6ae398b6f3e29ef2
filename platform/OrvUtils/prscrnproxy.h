#pragma once

#include <QObject>
#include <QSize>

// Relay through which the client's other libraries ask for a screen capture
// without linking the library that runs it: they emit, the capture front end
// listens.
class PrScrnProxy : public QObject
{
    Q_OBJECT
public:
    static PrScrnProxy *instance();

Q_SIGNALS:
    // member is a slot signature in the form string-based connects take
    // ("1onGrabFinished(const QPixmap &)"); it receives the picture.
    void start(QSize size, bool isAutoCapture, bool isShowModal, const QObject *receiver,
               const char *member, bool hasHideClassroomButton);
    void cancelCapture();

private:
    PrScrnProxy() = default;
};
