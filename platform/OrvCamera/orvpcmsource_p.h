/*
 * Declares a read-only, sequential device whose bytes come from an OrvPlaybackWorker.
 */
#pragma once

#include <QIODevice>

class OrvPlaybackWorker;

// The decoded sound as the audio output pulls it.
class OrvPcmSource : public QIODevice
{
    Q_OBJECT
public:
    OrvPcmSource(OrvPlaybackWorker *worker, QObject *parent);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Not owned; it must stay alive while this device is read.
    OrvPlaybackWorker *m_worker;
};
