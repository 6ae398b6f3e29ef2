#pragma once

#include <QByteArray>
#include <QImage>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class OrvMediaDecoder;

// Decodes ahead of playback on a thread of its own: pictures into a short
// queue that the player takes from as their time comes, sound into a
// buffer the audio output reads. Decoding stops when both are full and
// goes on as they are taken from.
class OrvPlaybackWorker
{
public:
    OrvPlaybackWorker();
    // Stops decoding and waits for the thread.
    ~OrvPlaybackWorker();
    OrvPlaybackWorker(const OrvPlaybackWorker &) = delete;
    OrvPlaybackWorker &operator=(const OrvPlaybackWorker &) = delete;

    // The decoder of a newly loaded file (null for none); what was decoded
    // of the previous one is dropped. Waits while the thread is decoding.
    void setDecoder(std::shared_ptr<OrvMediaDecoder> decoder, int soundBytesPerSecond);
    // Decoding (re)starts at ms; what was decoded ahead is dropped.
    void seek(qint64 ms);
    // Whether decoded sound is kept; without a consumer it would fill the
    // buffer and stall decoding.
    void setSoundWanted(bool wanted);

    // The pictures whose time is at most ms, taken from the queue: the last
    // of them and its time. firstOnly takes the first picture whatever its
    // time (the one a seek shows). False when none was taken.
    bool takePicture(qint64 ms, bool firstOnly, QImage *picture, qint64 *pictureMs);
    qint64 readSound(char *data, qint64 maxSize);
    qint64 bufferedSound() const;
    // The decoder got to the end of the file (or failed) since the last seek.
    bool decodedAll() const;
    bool hasPictures() const;

private:
    struct Picture
    {
        QImage image;
        qint64 ms = 0;
    };

    void run();
    bool hasRoom() const;
    void waitIdle(std::unique_lock<std::mutex> &lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::shared_ptr<OrvMediaDecoder> m_decoder;
    std::deque<Picture> m_pictures;
    QByteArray m_sound;
    int m_soundLimit = 0;
    bool m_soundWanted = true;
    qint64 m_seekTo = 0;
    bool m_seekPending = false;
    bool m_running = false;
    bool m_decodedAll = false;
    bool m_busy = false;
    bool m_stopping = false;
    // Counts seeks and decoder changes; what was decoded under an older
    // count is dropped.
    quint64 m_generation = 0;
    std::thread m_thread;
};
