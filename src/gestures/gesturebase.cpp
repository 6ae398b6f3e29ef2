/*
 * Gives each gesture callback a default without effect. Both direction queries answer false, so
 * GestureTool starts no switch for a window that overrides neither, and the null picture from
 * switchingPixmap is skipped when painting.
 */
#include "gestures/gesturebase.h"

bool GestureBase::isPreviousable()
{
    return false;
}

bool GestureBase::isNextable()
{
    return false;
}

void GestureBase::gestureBeginSwitch() { }

void GestureBase::gestureUpdateSwitch(int) { }

void GestureBase::gestureEndSwitch() { }

void GestureBase::gesturePrevious() { }

void GestureBase::gestureNext() { }

void GestureBase::gestureZoomin() { }

void GestureBase::gestureZoomout() { }

void GestureBase::gestureBeginRotate(double) { }

void GestureBase::gestureRotate(double) { }

void GestureBase::gestureEndRotate(double) { }

QPixmap GestureBase::switchingPixmap()
{
    return QPixmap();
}
