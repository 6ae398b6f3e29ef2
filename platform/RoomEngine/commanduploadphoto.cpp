/*
 * Hands each pushed set of photos to the commands registered in a mutex-guarded list. Constructors
 * and destructors keep the list current, and push schedules one delivery per command.
 */
#include "commanduploadphoto.h"

#include <QMutex>
#include <QTimer>

namespace {

// Commands are made on the GUI thread in the client, but nothing stops a
// module from making one elsewhere.
QMutex g_liveMutex;

QList<CommandUploadPhoto *> &live()
{
    static QList<CommandUploadPhoto *> commands;
    return commands;
}

} // namespace

CommandUploadPhoto::CommandUploadPhoto(QObject *parent)
    : QObject(parent)
{
    QMutexLocker locker(&g_liveMutex);
    live().append(this);
}

CommandUploadPhoto::~CommandUploadPhoto()
{
    QMutexLocker locker(&g_liveMutex);
    live().removeAll(this);
}

void CommandUploadPhoto::push(const QByteArray &appendix, unsigned int tag,
                              const QByteArray &photoData)
{
    // Loops over a copy; liveCommands takes the lock itself, and the mutex is not recursive, so
    // push must not hold it here.
    for (CommandUploadPhoto *command : liveCommands()) {
        QTimer::singleShot(0, command, [command, appendix, tag, photoData] {
            command->m_appendix = appendix;
            command->m_tag = tag;
            command->m_photoData = photoData;
            // Emitted after all three fields are set, so slots read one matching push.
            Q_EMIT command->response();
        });
    }
}

QList<CommandUploadPhoto *> CommandUploadPhoto::liveCommands()
{
    QMutexLocker locker(&g_liveMutex);
    return live();
}
