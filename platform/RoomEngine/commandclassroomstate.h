#pragma once

#include <QtGlobal>

// The state of the running classroom as the classroom service reports it.
class CommandClassroomState
{
public:
    // The classroom engine's kinds; 2 and 3 are classrooms without a
    // lesson of a course.
    enum ClassroomType {
        ClassroomNormal = 0,
        ClassroomOpen = 1,
        ClassroomTemporary = 2,
        ClassroomMeeting = 3,
    };

    ClassroomType getType() const { return m_type; }
    void setType(ClassroomType type) { m_type = type; }
    // Where the class came from (the server's class type); 2 has no course.
    quint16 getSourceType() const { return m_sourceType; }
    void setSourceType(quint16 type) { m_sourceType = type; }
    // A temporary classroom started from a private chat.
    bool isPrivateChatTempClass() const { return m_privateChatTemp; }
    void setPrivateChatTempClass(bool temp) { m_privateChatTemp = temp; }

private:
    ClassroomType m_type = ClassroomNormal;
    quint16 m_sourceType = 0;
    bool m_privateChatTemp = false;
};
