#pragma once

#include <QMetaType>

// Enumerations the client and its modules share. The numbers travel
// through the hub and into the classroom plug-in, so a value never changes
// meaning once shipped: add new ones at the end.

// Kind of classroom to start.
enum RoomType {
    RoomTypeNormal = 0,
    RoomTypePrepareLesson = 1,
    RoomTypeMicrolecture = 2,
    RoomTypeGuest = 3,
};

// Page of the assistant's help panel.
enum HelpWidgetType {
    HelpWidgetTypeHome = 0,
    HelpWidgetTypeQuestion = 1,
    HelpWidgetTypeFeedback = 2,
};

Q_DECLARE_METATYPE(RoomType)
Q_DECLARE_METATYPE(HelpWidgetType)
