/*
 * Plays a loaded video by letting a short timer compare a clock with the pictures a worker has
 * decoded. load() opens the file in a job, onOpened() hands the decoder to the worker, and tick()
 * then shows pictures, reports positions and detects the end. clock() follows the audio output
 * while one runs and a wall timer otherwise, and rebase() has to follow a start, a resume or a
 * seek during play so that counting begins at the new position. While nothing plays, m_position
 * holds the place, and the timer runs just until one wanted picture has been shown.
 */
#include "orvavplayer.h"

#include "orvjobqueue.h"
#include "orvmediadecoder_p.h"
#include "orvpcmsource_p.h"
#include "orvplaybackworker_p.h"
#include "orvvideoreader.h"
#include "orvvideosurface_p.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace {

// How often the player looks for the next picture: a quarter of a frame
// at 40 frames a second.
constexpr int TickMs = 6;
// Positions go out at least this often while playing (and with each new
// picture).
constexpr qint64 PositionStepMs = 100;

QAudioFormat soundFormat(int sampleRate, int channels)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

// Whether this machine can sound 16-bit PCM at all; checked before a load
// decides to decode the sound.
bool canSound()
{
    // The file's own rate is not known yet, so 44100 Hz stereo stands in for it; startSound()
    // checks the real format again.
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    return !device.isNull() && device.isFormatSupported(soundFormat(44100, 2));
}

} // namespace

OrvAVPlayer::OrvAVPlayer(QObject *parent, const QVariantMap &options)
    : QObject(parent)
    , m_ticker(new QTimer(this))
    , m_worker(std::make_unique<OrvPlaybackWorker>())
    , m_jobs(std::make_unique<OrvJobQueue>(QStringLiteral("orv-player")))
{
    init(options);
}

OrvAVPlayer::OrvAVPlayer(QObject *parent, const QHash<QString, QVariant> &options)
    : OrvAVPlayer(parent, QVariantMap())
{
    // The delegated constructor has already run init() with an empty map, so the entries are just
    // added here.
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        m_options.insert(it.key(), it.value());
}

void OrvAVPlayer::init(const QVariantMap &options)
{
    // Registered so that queued connections can carry these types as signal arguments.
    qRegisterMetaType<ORVAVPlayerError>();
    qRegisterMetaType<emPlayState>();
    m_options = options;
    m_ticker->setTimerType(Qt::PreciseTimer);
    m_ticker->setInterval(TickMs);
    connect(m_ticker, &QTimer::timeout, this, &OrvAVPlayer::tick);
}

OrvAVPlayer::~OrvAVPlayer()
{
    // Order matters: the jobs capture this, and m_pcm was given a raw pointer to the worker, so
    // both the queue and the sound stop before the worker goes.
    m_jobs->stop();
    stopSound();
    m_worker.reset();
    // A window that adopted the surface deletes it, and the QPointer is null if that has already
    // happened.
    if (m_surface && !m_surface->parent())
        delete m_surface.data();
}

void OrvAVPlayer::setFile(const QString &file)
{
    // Naming the current file again leaves the load and the playback untouched.
    if (file == m_file)
        return;
    stop();
    m_file = file;
    m_loaded = false;
    m_durationMs = 0;
    m_videoSize = QSize();
    m_hasSound = false;
    m_fileHasSound = false;
    m_worker->setDecoder(nullptr, 0);
    // Voids a load still on its way: if it started as generation 1, this makes the current one 2
    // and onOpened() drops the answer.
    ++m_loadGeneration;
}

bool OrvAVPlayer::load()
{
    stop();
    m_loaded = false;
    const int generation = ++m_loadGeneration;
    // The job gets its own copies, so a setFile() in the meantime cannot change what it opens.
    const QString file = m_file;
    const bool withSound = canSound();
    m_jobs->post([this, file, generation, withSound] {
        auto decoder = std::make_shared<OrvMediaDecoder>();
        ORVAVPlayerError failure;
        if (!decoder->open(file, withSound)) {
            failure = ORVAVPlayerError(decoder->errorCode(), decoder->errorString());
            // A null decoder is how onOpened() recognises a failed load.
            decoder.reset();
        }
        m_jobs->deliver(this, [this, decoder, failure, generation] {
            onOpened(decoder, failure, generation);
        });
    });
    // Tells just whether a file name was set; whether the file opens is answered by the signals.
    return !file.isEmpty();
}

void OrvAVPlayer::onOpened(std::shared_ptr<OrvMediaDecoder> decoder,
                           const ORVAVPlayerError &failure, int generation)
{
    if (generation != m_loadGeneration)
        return;
    if (!decoder) {
        qCWarning(lcMedia) << "player cannot load" << m_file << failure.ffmpegErrorString();
        Q_EMIT error(failure);
        return;
    }
    // Checked before anything is taken over from the decoder, so a refused file leaves m_loaded
    // false and play() and seek() do nothing.
    if (m_usePcmPlayer && decoder->fileHasSound() && !decoder->hasSound()) {
        const ORVAVPlayerError noSound(PlayAudioError, QStringLiteral("no audio output"));
        qCWarning(lcMedia) << "player cannot sound" << m_file << "without an audio output";
        Q_EMIT error(noSound);
        return;
    }
    m_loaded = true;
    m_durationMs = decoder->durationMs();
    m_videoSize = decoder->frameSize();
    m_hasSound = decoder->hasSound();
    m_fileHasSound = decoder->fileHasSound();
    m_sampleRate = decoder->sampleRate();
    m_channels = decoder->channelCount();
    // The second argument is the byte rate, at two bytes a sample: 44100 Hz stereo gives 176400.
    m_worker->setDecoder(decoder, m_sampleRate * m_channels * 2);
    m_position = 0;
    m_atEnd = false;
    // The first picture shows before playing starts.
    m_worker->seek(0);
    // tick() clears this once the picture is shown, and the tick after that stops the timer.
    m_pictureWanted = true;
    m_ticker->start();
    Q_EMIT loaded();
}

void OrvAVPlayer::setState(emPlayState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void OrvAVPlayer::play()
{
    if (!m_loaded || m_state == PlayPlaying)
        return;
    // Resuming keeps the existing audio output and does not seek the worker again.
    if (m_state == PlayPaused) {
        pause(false);
        return;
    }
    // finish() leaves m_position at the duration, so without m_atEnd a replay would begin at the
    // end.
    const qint64 from = m_atEnd ? 0 : m_position;
    m_atEnd = false;
    m_pictureWanted = false;
    m_worker->seek(from);
    // Set before startSound(): if the device fails there, onSoundStateChanged() reads clock(),
    // which returns m_position until the state is PlayPlaying.
    m_position = from;
    startSound();
    rebase(from);
    // A negative value makes the next tick report the position even without a new picture.
    m_reportedPosition = -1;
    m_ticker->start();
    setState(PlayPlaying);
}

void OrvAVPlayer::pause(bool paused)
{
    if (paused && m_state == PlayPlaying) {
        // Has to be read before the state changes, because clock() stops counting once the state
        // is no longer PlayPlaying.
        m_position = clock();
        if (m_sound)
            m_sound->suspend();
        m_ticker->stop();
        setState(PlayPaused);
        Q_EMIT positionChanged(m_position);
    } else if (!paused && m_state == PlayPaused) {
        if (m_sound)
            m_sound->resume();
        // Leaves the pause out of the count: paused at 5000 ms and resumed a minute later, the
        // clock goes on from 5000.
        rebase(m_position);
        m_ticker->start();
        setState(PlayPlaying);
    }
}

void OrvAVPlayer::stop()
{
    m_ticker->stop();
    stopSound();
    m_position = 0;
    m_pictureWanted = false;
    // Comes last, so a slot that reads position() on the state change already gets 0.
    setState(PlayStopped);
}

void OrvAVPlayer::seek(qint64 position)
{
    if (!m_loaded)
        return;
    // With a duration of 10000, a request for 12000 becomes 10000 and -5 becomes 0; without a
    // known duration the result is 0.
    const qint64 to = std::clamp<qint64>(position, 0, std::max<qint64>(0, m_durationMs));
    m_position = to;
    m_atEnd = false;
    m_worker->seek(to);
    if (m_state == PlayPlaying) {
        // What the audio output still holds belongs to the old place.
        stopSound();
        // startSound() returns early while an output exists, so the old one has to be dropped
        // first.
        startSound();
        rebase(to);
    } else {
        m_pictureWanted = true;
        m_ticker->start();
    }
    m_reportedPosition = to;
    Q_EMIT positionChanged(to);
}

qint64 OrvAVPlayer::position() const
{
    // The clock can run past the duration until tick() ends the playback, hence the cap.
    return std::min(clock(), std::max<qint64>(0, m_durationMs));
}

void OrvAVPlayer::setVolume(int percent)
{
    // An int argument selects this overload: setVolume(1) means 1 percent, while setVolume(1.0)
    // means the full level.
    setVolume(qreal(percent) / 100.0);
}

void OrvAVPlayer::setVolume(qreal volume)
{
    // Kept even without an output; startSound() applies it to the next one.
    m_volume = std::clamp<qreal>(volume, 0, 1);
    if (m_sound)
        m_sound->setVolume(m_volume);
}

bool OrvAVPlayer::isSounding() const
{
    return m_sound && m_sound->state() != QAudio::StoppedState;
}

QWidget *OrvAVPlayer::widget()
{
    // Made without a parent, which is what the destructor looks at. If a window deleted the
    // earlier surface, a new one is made.
    if (!m_surface)
        m_surface = new OrvVideoSurface;
    return m_surface;
}

void OrvAVPlayer::show(const QImage &picture)
{
    if (m_surface)
        m_surface->setPicture(picture);
}

void OrvAVPlayer::getImageByPosition(qint64 position)
{
    const QString file = m_file;
    m_jobs->post([this, file, position] {
        // A reader of its own leaves the playing decoder's place alone. Its seek takes seconds, so
        // 1500 ms becomes 1.5.
        OrvVideoReader reader;
        QImage image;
        double at = 0;
        if (!(reader.open(file) && reader.seek(position / 1000.0) && reader.readFrame(&image, &at)))
            image = QImage();
        m_jobs->deliver(this, [this, image] { Q_EMIT imageExtracted(image); });
    });
}

QString OrvAVPlayer::formatTime(qint64 position, bool withHours)
{
    // Negative positions count as 0. 65000 gives "1:05", or "0:01:05" with hours, and 3725000
    // gives "1:02:05" either way.
    const qint64 seconds = std::max<qint64>(0, position) / 1000;
    const qint64 hours = seconds / 3600;
    const QLatin1Char zero('0');
    if (hours == 0 && !withHours)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg((seconds / 60) % 60, 2, 10, zero)
            .arg(seconds % 60, 2, 10, zero);
}

qint64 OrvAVPlayer::clock() const
{
    if (m_state != PlayPlaying)
        return m_position;
    if (m_sound && m_sound->state() != QAudio::StoppedState) {
        const qint64 bytesPerSecond = qint64(m_sampleRate) * m_channels * 2;
        const qint64 heldUs = bytesPerSecond > 0
                ? (m_sound->bufferSize() - m_sound->bytesFree()) * 1000000 / bytesPerSecond
                : 0;
        const qint64 playedUs = m_sound->processedUSecs() - heldUs - m_soundBaseUs;
        // Negative played time counts as 0, so the clock does not fall behind the position given
        // to rebase().
        return m_clockBase + std::max<qint64>(0, playedUs) / 1000;
    }
    return m_clockBase + m_wall.elapsed();
}

void OrvAVPlayer::rebase(qint64 position)
{
    m_clockBase = position;
    m_wall.restart();
    m_soundBaseUs = 0;
    if (m_sound) {
        const qint64 bytesPerSecond = qint64(m_sampleRate) * m_channels * 2;
        const qint64 heldUs = bytesPerSecond > 0
                ? (m_sound->bufferSize() - m_sound->bytesFree()) * 1000000 / bytesPerSecond
                : 0;
        // clock() subtracts this baseline, which matters on resume, where the same output keeps
        // its count from before the pause.
        m_soundBaseUs = m_sound->processedUSecs() - heldUs;
    }
}

void OrvAVPlayer::startSound()
{
    if (!m_hasSound || m_sound)
        return;
    const QAudioFormat format = soundFormat(m_sampleRate, m_channels);
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull() || !device.isFormatSupported(format)) {
        // m_sound stays null here, so clock() uses the wall timer and the file plays silently.
        m_worker->setSoundWanted(false);
        return;
    }
    m_worker->setSoundWanted(true);
    m_sound = new QAudioOutput(device, format, this);
    m_sound->setVolume(m_volume);
    connect(m_sound, &QAudioOutput::stateChanged, this, &OrvAVPlayer::onSoundStateChanged);
    m_pcm = new OrvPcmSource(m_worker.get(), m_sound);
    // Given a device to read from, the output pulls its data from m_pcm by itself.
    m_sound->start(m_pcm);
    // Checks the outcome of start() at once; after an error m_sound is null again when this
    // returns.
    onSoundStateChanged();
}

void OrvAVPlayer::stopSound()
{
    if (!m_sound)
        return;
    // m_sound is cleared and the signal disconnected before stop(), so stopping cannot re-enter
    // onSoundStateChanged(). Deletion is deferred because this may run inside a signal of the
    // output itself.
    QAudioOutput *sound = std::exchange(m_sound, nullptr);
    m_pcm = nullptr;
    sound->disconnect(this);
    sound->stop();
    sound->deleteLater();
}

void OrvAVPlayer::onSoundStateChanged()
{
    // An underrun means the output ran dry for a moment, which is no reason to give it up.
    if (!m_sound || m_sound->error() == QAudio::NoError
        || m_sound->error() == QAudio::UnderrunError)
        return;
    // The device went away (or never opened): the picture plays on by the
    // wall clock from where the sound was.
    qCWarning(lcMedia) << "the audio output stopped" << m_sound->error() << "; playing on silently";
    const qint64 now = clock();
    stopSound();
    m_worker->setSoundWanted(false);
    rebase(now);
}

void OrvAVPlayer::tick()
{
    QImage picture;
    qint64 pictureMs = 0;
    if (m_state != PlayPlaying) {
        if (!m_pictureWanted) {
            m_ticker->stop();
            return;
        }
        if (m_worker->takePicture(0, true, &picture, &pictureMs)) {
            show(picture);
            m_lastPictureMs = pictureMs;
            m_pictureWanted = false;
        } else if (m_worker->decodedAll()) {
            // Nothing more will be decoded, so waiting ends without a picture; until then the next
            // tick tries again.
            m_pictureWanted = false;
        }
        return;
    }

    // Read once, so that the picture, the position and the end test use the same time.
    const qint64 now = clock();
    const bool newPicture = m_worker->takePicture(now, false, &picture, &pictureMs);
    if (newPicture) {
        show(picture);
        m_lastPictureMs = pictureMs;
    }
    m_position = std::min(now, std::max<qint64>(0, m_durationMs));
    // Without a new picture, a position reported at 1000 is followed by the next one at 1100 or
    // later.
    if (newPicture || m_reportedPosition < 0 || m_position - m_reportedPosition >= PositionStepMs) {
        m_reportedPosition = m_position;
        Q_EMIT positionChanged(m_position);
    }
    if (!m_worker->decodedAll() || m_worker->hasPictures())
        return;
    // Everything is decoded and shown: the end comes with the file's
    // duration, or as soon as the sound has played out.
    const bool soundDone = !m_sound
            || (m_worker->bufferedSound() == 0 && m_sound->bytesFree() == m_sound->bufferSize());
    const qint64 end = m_durationMs > 0 ? m_durationMs : m_lastPictureMs;
    // With sound that runs out at 9800 in a file of 10000 ms, playback ends at 9800 and finish()
    // moves the position to 10000.
    if (now >= end || (m_sound && soundDone))
        finish();
}

void OrvAVPlayer::finish()
{
    m_ticker->stop();
    stopSound();
    m_position = std::max<qint64>(0, m_durationMs);
    m_atEnd = true;
    m_reportedPosition = m_position;
    Q_EMIT positionChanged(m_position);
    // The state changes last, so a slot that calls play() in answer finds m_atEnd set and starts
    // from 0.
    setState(PlayStopped);
}
