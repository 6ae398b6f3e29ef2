/*
 * Simulates the classroom service's answers to requests to prepare a lesson. An entry request
 * takes the shared g_outcome and reports it by signal from a zero timer, while a kick-out request
 * is only counted. Each command lists itself in live() from construction to destruction; no lock
 * guards that list or g_outcome, so they belong to one thread.
 */
#include "commandpreparelesson.h"

#include <QTimer>

namespace {

CommandPrepareLesson::Outcome g_outcome = CommandPrepareLesson::Outcome::Entered;

QList<CommandPrepareLesson *> &live()
{
    static QList<CommandPrepareLesson *> commands;
    return commands;
}

} // namespace

CommandPrepareLesson::CommandPrepareLesson(quint64 uid, quint64 classId, QObject *parent)
    : QObject(parent)
    , m_uid(uid)
    , m_classId(classId)
{
    live().append(this);
}

CommandPrepareLesson::~CommandPrepareLesson()
{
    live().removeAll(this);
}

void CommandPrepareLesson::requestEnterPrepareLesson()
{
    ++m_enterRequests;
    // Fixed at the time of the request, so a setEnterOutcome call made before the timer fires does
    // not alter this answer.
    const Outcome outcome = g_outcome;
    // The service answers on a later turn, as a network reply would; a
    // command deleted first hears nothing.
    QTimer::singleShot(0, this, [this, outcome] {
        switch (outcome) {
        case Outcome::Entered:
            break;
        case Outcome::TimeOut:
            Q_EMIT checkTimeOut();
            break;
        case Outcome::OtherDevice:
            Q_EMIT otherDeviceInPrepareLesson();
            break;
        }
    });
}

void CommandPrepareLesson::requestKickOutPrepareLesson()
{
    ++m_kickOutRequests;
}

void CommandPrepareLesson::setEnterOutcome(Outcome outcome)
{
    g_outcome = outcome;
}

CommandPrepareLesson::Outcome CommandPrepareLesson::enterOutcome()
{
    return g_outcome;
}

QList<CommandPrepareLesson *> CommandPrepareLesson::liveCommands()
{
    return live();
}
