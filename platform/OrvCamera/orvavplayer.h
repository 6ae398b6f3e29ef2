#pragma once

#include "orvavplayererror.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>

class OrvJobQueue;

// The camera library's video player. Loading reads the file on a worker
// thread and answers with loaded() or error(); playing runs the player's
// clock over the loaded video. Nothing is drawn or sounded here: the
// library uses the player for what it learns of a file, muted.
class OrvAVPlayer : public QObject
{
    Q_OBJECT
public:
    explicit OrvAVPlayer(QObject *parent = nullptr, const QVariantMap &options = QVariantMap());
    ~OrvAVPlayer() override;

    QVariantMap options() const { return m_options; }

    void setFile(const QString &file);
    QString file() const { return m_file; }
    // Answers later with loaded() or error(); a new load or a new file
    // makes the answer of an earlier load void.
    void load();
    bool isLoaded() const { return m_loaded; }

    void play();
    void pause();
    void stop();
    bool isPlaying() const { return m_playing; }
    // Seconds played, at most the duration.
    double position() const;

    // 0 is mute, 1 the file's own level.
    void setVolume(qreal volume);
    qreal volume() const { return m_volume; }

    // Seconds; 0 until loaded.
    double durationF() const { return m_duration; }
    QSize videoSize() const { return m_videoSize; }

Q_SIGNALS:
    void loaded();
    void error(const ORVAVPlayerError &error);

private:
    QVariantMap m_options;
    QString m_file;
    int m_loadGeneration = 0;
    bool m_loaded = false;
    bool m_playing = false;
    double m_duration = 0;
    double m_playedBefore = 0;
    QElapsedTimer m_clock;
    QSize m_videoSize;
    qreal m_volume = 1;
    // Stopped first thing in the destructor, so no load outlives the player.
    std::unique_ptr<OrvJobQueue> m_jobs;
};
