#pragma once

#include "orvavplayererror.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>

class OrvJobQueue;
class OrvPcmSource;
class OrvPlaybackWorker;
class OrvVideoSurface;
class QAudioOutput;
class QTimer;
class QWidget;

// What a player is doing.
enum emPlayState {
    PlayStopped = 0,
    PlayPlaying = 1,
    PlayPaused = 2,
};

// The camera library's video player. Loading reads the file on a worker
// thread and answers with loaded() or error(); playing decodes ahead on a
// thread of its own, shows each picture on widget() when its time comes,
// and sends the sound to the system's audio output where there is one.
// The clock is the sound's while it plays, the wall clock otherwise.
// Positions and durations are milliseconds (durationF: seconds).
class OrvAVPlayer : public QObject
{
    Q_OBJECT
public:
    explicit OrvAVPlayer(QObject *parent = nullptr, const QVariantMap &options = QVariantMap());
    OrvAVPlayer(QObject *parent, const QHash<QString, QVariant> &options);
    ~OrvAVPlayer() override;

    QVariantMap options() const { return m_options; }
    // With true the sound must go out: a file with sound on a machine
    // without an audio output fails to load (PlayAudioError). With false
    // (the default) such a file plays silently.
    void setUsePcmPlayer(bool use) { m_usePcmPlayer = use; }
    bool usePcmPlayer() const { return m_usePcmPlayer; }

    void setFile(const QString &file);
    QString file() const { return m_file; }
    // Answers later with loaded() or error(); a new load or a new file
    // makes the answer of an earlier load void. False without a file.
    bool load();
    bool isLoaded() const { return m_loaded; }

    // From the start, or where it was paused, stopped or sought to.
    void play();
    // true pauses, false resumes.
    void pause(bool paused = true);
    void stop();
    // To position (clamped to the file); a paused or stopped player shows
    // the picture there.
    void seek(qint64 position);
    // Playing, paused or not: a file is under way.
    bool isPlaying() const { return m_state != PlayStopped; }
    bool isPaused() const { return m_state == PlayPaused; }
    emPlayState state() const { return m_state; }
    qint64 position() const;

    // Percent, 0 to 100 (a volume control's value).
    void setVolume(int percent);
    // 0 is mute, 1 the file's own level.
    void setVolume(qreal volume);
    qreal volume() const { return m_volume; }
    // Whether the sound goes out to an audio device now.
    bool isSounding() const;

    qint64 duration() const { return m_durationMs; }
    double durationF() const { return m_durationMs / 1000.0; }
    QSize videoSize() const { return m_videoSize; }
    // Whether the file has sound (which may not go out: isSounding).
    bool hasAudio() const { return m_fileHasSound; }

    // The surface the pictures show on; made on first use. Whoever puts it
    // in a window owns it; otherwise it goes with the player.
    QWidget *widget();
    // The picture at position, answered by imageExtracted (a null image
    // when there is none).
    void getImageByPosition(qint64 position);

    // "m:ss", or "h:mm:ss" from an hour on (or always with withHours).
    static QString formatTime(qint64 position, bool withHours);

Q_SIGNALS:
    void loaded();
    void error(const ORVAVPlayerError &error);
    void stateChanged(emPlayState state);
    void positionChanged(qint64 position);
    void imageExtracted(const QImage &image);

private:
    void init(const QVariantMap &options);
    void onOpened(std::shared_ptr<class OrvMediaDecoder> decoder, const ORVAVPlayerError &failure,
                  int generation);
    void setState(emPlayState state);
    void tick();
    void finish();
    qint64 clock() const;
    void rebase(qint64 position);
    void startSound();
    void stopSound();
    void onSoundStateChanged();
    void show(const QImage &picture);

    QVariantMap m_options;
    QString m_file;
    int m_loadGeneration = 0;
    bool m_loaded = false;
    bool m_usePcmPlayer = false;
    emPlayState m_state = PlayStopped;
    qint64 m_durationMs = 0;
    QSize m_videoSize;
    // Sound decoded for the audio output.
    bool m_hasSound = false;
    bool m_fileHasSound = false;
    int m_sampleRate = 0;
    int m_channels = 0;
    qreal m_volume = 1;

    // Where the clock stands: the position at the last (re)start, and the
    // sound time (microseconds) or wall time counted from then.
    qint64 m_position = 0;
    qint64 m_clockBase = 0;
    qint64 m_soundBaseUs = 0;
    QElapsedTimer m_wall;
    bool m_atEnd = false;
    bool m_pictureWanted = false;
    qint64 m_lastPictureMs = -1;
    qint64 m_reportedPosition = -1;

    QPointer<OrvVideoSurface> m_surface;
    QTimer *m_ticker;
    QAudioOutput *m_sound = nullptr;
    OrvPcmSource *m_pcm = nullptr;
    std::unique_ptr<OrvPlaybackWorker> m_worker;
    // Stopped first thing in the destructor, so no load outlives the player.
    std::unique_ptr<OrvJobQueue> m_jobs;
};

Q_DECLARE_METATYPE(emPlayState)
