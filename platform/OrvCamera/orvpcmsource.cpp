/*
 * Serves the audio output's reads straight from the worker's sound buffer.
 */
#include "orvpcmsource_p.h"

#include "orvplaybackworker_p.h"

OrvPcmSource::OrvPcmSource(OrvPlaybackWorker *worker, QObject *parent)
    : QIODevice(parent)
    , m_worker(worker)
{
    open(QIODevice::ReadOnly);
}

qint64 OrvPcmSource::bytesAvailable() const
{
    return m_worker->bufferedSound() + QIODevice::bytesAvailable();
}

qint64 OrvPcmSource::readData(char *data, qint64 maxSize)
{
    // A result of 0 means no sound is buffered now, which to QIODevice is not the end.
    return m_worker->readSound(data, maxSize);
}

qint64 OrvPcmSource::writeData(const char *data, qint64 maxSize)
{
    Q_UNUSED(data)
    Q_UNUSED(maxSize)
    return -1;
}
