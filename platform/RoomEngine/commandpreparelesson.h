#pragma once

#include <QList>
#include <QObject>

// Asks the classroom service to let this user prepare one class's lesson.
// The service answers an entry later (on a following event-loop turn):
// nothing when the user may prepare, checkTimeOut when it did not answer in
// time, otherDeviceInPrepareLesson when the same account is preparing on
// another device. Which answer comes is chosen with setEnterOutcome.
class CommandPrepareLesson : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Entered,
        TimeOut,
        OtherDevice,
    };
    Q_ENUM(Outcome)

    CommandPrepareLesson(quint64 uid, quint64 classId, QObject *parent = nullptr);
    ~CommandPrepareLesson() override;

    void requestEnterPrepareLesson();
    // Takes the preparation over from the other device.
    void requestKickOutPrepareLesson();

    quint64 uid() const { return m_uid; }
    quint64 classId() const { return m_classId; }
    int enterRequestCount() const { return m_enterRequests; }
    int kickOutRequestCount() const { return m_kickOutRequests; }

    // How the service answers the entries requested from now on, for every
    // command (Entered at start).
    static void setEnterOutcome(Outcome outcome);
    static Outcome enterOutcome();
    // The commands that exist, oldest first.
    static QList<CommandPrepareLesson *> liveCommands();

Q_SIGNALS:
    void checkTimeOut();
    void otherDeviceInPrepareLesson();

private:
    quint64 m_uid;
    quint64 m_classId;
    int m_enterRequests = 0;
    int m_kickOutRequests = 0;
};
