#pragma once

#include <QMetaType>

// Kinds of classroom the classroom plug-in starts, shared with the client.
// IMPORTANT: the values are the client's; never renumber them.
enum RoomType : int {
    RoomTypeClassroom = 0,
    RoomTypePrepareLesson = 1,
    RoomTypeMicrolecture = 2,
    RoomTypeGuest = 3,
};

Q_DECLARE_METATYPE(RoomType)
