#pragma once

#include <QMetaType>
#include <QString>

// Why a player could not play: FFmpeg's error number (a negative AVERROR)
// when FFmpeg failed, else one of the player's own kinds.
enum emPlayError : int {
    PlayNoError = 0,
    // The sound must go out (setUsePcmPlayer) and there is no audio output.
    PlayAudioError = 3,
    // The host could not make the file to be played.
    PlayLoadError = 4,
};

class ORVAVPlayerError
{
public:
    ORVAVPlayerError() = default;
    ORVAVPlayerError(emPlayError error, const QString &ffmpegErrorString)
        : m_error(error)
        , m_ffmpegErrorString(ffmpegErrorString)
    { }
    // FFmpeg's error number.
    ORVAVPlayerError(int averror, const QString &ffmpegErrorString)
        : ORVAVPlayerError(emPlayError(averror), ffmpegErrorString)
    { }

    emPlayError error() const { return m_error; }
    QString ffmpegErrorString() const { return m_ffmpegErrorString; }

private:
    emPlayError m_error = PlayNoError;
    QString m_ffmpegErrorString;
};

Q_DECLARE_METATYPE(ORVAVPlayerError)
