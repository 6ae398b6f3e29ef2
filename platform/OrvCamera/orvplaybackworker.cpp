/*
 * Runs one thread that decodes items ahead of need and stores them for other threads to take.
 * setDecoder() installs a decoder but leaves decoding off until seek() turns it on; takePicture()
 * and readSound() then remove what was stored and wake the thread for more. The shared state is
 * under m_mutex, except that run() uses the decoder unlocked while m_busy is set, so setDecoder()
 * waits for that to clear before swapping.
 */
#include "orvplaybackworker_p.h"

#include "orvmediadecoder_p.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

namespace {

// Enough pictures to ride out a slow frame, few enough to keep seeks quick.
constexpr size_t MaxPictures = 8;

} // namespace

OrvPlaybackWorker::OrvPlaybackWorker()
    : m_thread([this] { run(); })
{ }

OrvPlaybackWorker::~OrvPlaybackWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// The wait releases the mutex, which run() needs to finish its step and clear m_busy.
void OrvPlaybackWorker::waitIdle(std::unique_lock<std::mutex> &lock)
{
    m_idle.wait(lock, [this] { return !m_busy; });
}

void OrvPlaybackWorker::setDecoder(std::shared_ptr<OrvMediaDecoder> decoder,
                                   int soundBytesPerSecond)
{
    std::shared_ptr<OrvMediaDecoder> previous;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The new count makes run() discard the step in progress, and the cleared flags keep it
        // from starting another with the old decoder.
        ++m_generation;
        m_running = false;
        m_seekPending = false;
        waitIdle(lock);
        previous = std::exchange(m_decoder, std::move(decoder));
        m_pictures.clear();
        m_sound.clear();
        // The limit is a second of sound: 48000 Hz in 16-bit stereo gives 192000 bytes. Without
        // sound it is 4096, as a limit of 0 would keep hasRoom() false for good.
        m_soundLimit = std::max(4096, soundBytesPerSecond);
        m_soundWanted = true;
        m_decodedAll = false;
    }
    // previous goes here, outside the lock, while the thread leaves it alone.
}

void OrvPlaybackWorker::seek(qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_pictures.clear();
        m_sound.clear();
        m_seekTo = ms;
        m_seekPending = true;
        m_running = true;
        m_decodedAll = false;
    }
    m_wake.notify_all();
}

void OrvPlaybackWorker::setSoundWanted(bool wanted)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_soundWanted = wanted;
        if (!wanted)
            m_sound.clear();
    }
    m_wake.notify_all();
}

bool OrvPlaybackWorker::takePicture(qint64 ms, bool firstOnly, QImage *picture, qint64 *pictureMs)
{
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With pictures at 0, 40, 80 and 120 and ms 90, the one at 80 is returned, 0 and 40 are
        // dropped as late and 120 stays.
        while (!m_pictures.empty() && (firstOnly ? !taken : m_pictures.front().ms <= ms)) {
            *picture = m_pictures.front().image;
            *pictureMs = m_pictures.front().ms;
            m_pictures.pop_front();
            taken = true;
        }
    }
    if (taken)
        m_wake.notify_all();
    return taken;
}

qint64 OrvPlaybackWorker::readSound(char *data, qint64 maxSize)
{
    qint64 count = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        count = std::min<qint64>(maxSize, m_sound.size());
        std::memcpy(data, m_sound.constData(), size_t(count));
        m_sound.remove(0, int(count));
    }
    if (count > 0)
        m_wake.notify_all();
    return count;
}

qint64 OrvPlaybackWorker::bufferedSound() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sound.size();
}

bool OrvPlaybackWorker::decodedAll() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodedAll;
}

bool OrvPlaybackWorker::hasPictures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pictures.empty();
}

// Called with m_mutex held. Either store being full pauses decoding; the last item added may
// overshoot the sound limit.
bool OrvPlaybackWorker::hasRoom() const
{
    return m_pictures.size() < MaxPictures && m_sound.size() < m_soundLimit;
}

void OrvPlaybackWorker::run()
{
    pthread_setname_np(pthread_self(), "orv-playback");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] {
            return m_stopping || (m_decoder && m_seekPending)
                    || (m_decoder && m_running && !m_decodedAll && hasRoom());
        });
        if (m_stopping)
            return;
        const quint64 generation = m_generation;
        const std::shared_ptr<OrvMediaDecoder> decoder = m_decoder;
        const bool seeking = std::exchange(m_seekPending, false);
        const qint64 target = m_seekTo;
        m_busy = true;
        lock.unlock();

        OrvMediaDecoder::Item item;
        bool decoded = false;
        if (seeking)
            decoder->seek(target);
        else
            decoded = decoder->next(&item);

        lock.lock();
        m_busy = false;
        m_idle.notify_all();
        // A seek() or setDecoder() during the step has raised the count, so the item, or the end
        // of the file, belongs to the old position.
        if (seeking || generation != m_generation)
            continue;
        if (!decoded) {
            m_decodedAll = true;
            continue;
        }
        if (item.kind == OrvMediaDecoder::Item::Picture)
            m_pictures.push_back({ item.picture, item.ms });
        else if (m_soundWanted)
            m_sound.append(item.sound);
    }
}
