#pragma once

#include "orvcommon_export.h"

#include <QPixmap>

// What a window showing one item of a sequence does on touch gestures.
// Every callback does nothing by default, so a window overrides only the
// gestures it supports. It has no virtual destructor: the window that
// implements it owns itself, and nothing deletes it through this type.
class ORVCOMMON_EXPORT GestureBase
{
public:
    GestureBase() = default;
    GestureBase(const GestureBase &) = default;
    GestureBase(GestureBase &&) = default;
    GestureBase &operator=(const GestureBase &) = default;
    GestureBase &operator=(GestureBase &&) = default;

    virtual bool isPreviousable();
    virtual bool isNextable();
    virtual void gestureBeginSwitch();
    // offset: horizontal distance moved so far, positive towards the right.
    virtual void gestureUpdateSwitch(int offset);
    virtual void gestureEndSwitch();
    virtual void gesturePrevious();
    virtual void gestureNext();
    virtual void gestureZoomin();
    virtual void gestureZoomout();
    virtual void gestureBeginRotate(double angle);
    virtual void gestureRotate(double angle);
    // angle: the whole rotation of the pinch.
    virtual void gestureEndRotate(double angle);
    // Picture of the item that slides in while switching.
    virtual QPixmap switchingPixmap();
};
