#include "orvavplayer.h"

#include "orvjobqueue.h"
#include "orvvideoreader.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

OrvAVPlayer::OrvAVPlayer(QObject *parent, const QVariantMap &options)
    : QObject(parent)
    , m_options(options)
    , m_jobs(std::make_unique<OrvJobQueue>(QStringLiteral("orv-player")))
{
    qRegisterMetaType<ORVAVPlayerError>();
}

OrvAVPlayer::~OrvAVPlayer()
{
    m_jobs->stop();
}

void OrvAVPlayer::setFile(const QString &file)
{
    if (file == m_file)
        return;
    stop();
    m_file = file;
    m_loaded = false;
    m_duration = 0;
    m_videoSize = QSize();
    ++m_loadGeneration;
}

void OrvAVPlayer::load()
{
    stop();
    m_loaded = false;
    const int generation = ++m_loadGeneration;
    const QString file = m_file;
    m_jobs->post([this, file, generation] {
        OrvVideoReader reader;
        const bool ok = reader.open(file);
        const double duration = reader.duration();
        const QSize size = reader.frameSize();
        const ORVAVPlayerError failure(reader.errorCode(), reader.errorString());
        m_jobs->deliver(this, [this, ok, duration, size, failure, generation] {
            if (generation != m_loadGeneration)
                return;
            if (!ok) {
                qCWarning(lcMedia) << "player cannot load" << m_file << failure.ffmpegErrorString();
                Q_EMIT error(failure);
                return;
            }
            m_loaded = true;
            m_duration = duration;
            m_videoSize = size;
            Q_EMIT loaded();
        });
    });
}

void OrvAVPlayer::play()
{
    if (!m_loaded || m_playing)
        return;
    m_playing = true;
    m_clock.start();
}

void OrvAVPlayer::pause()
{
    if (!m_playing)
        return;
    m_playedBefore = position();
    m_playing = false;
}

void OrvAVPlayer::stop()
{
    m_playing = false;
    m_playedBefore = 0;
}

double OrvAVPlayer::position() const
{
    const double played = m_playedBefore + (m_playing ? m_clock.elapsed() / 1000.0 : 0);
    return std::min(played, m_duration);
}

void OrvAVPlayer::setVolume(qreal volume)
{
    m_volume = std::clamp<qreal>(volume, 0, 1);
}
