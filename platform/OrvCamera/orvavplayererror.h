#pragma once

#include <QMetaType>
#include <QString>

// Why a player could not load its file: FFmpeg's error number (a negative
// AVERROR) and its text.
class ORVAVPlayerError
{
public:
    ORVAVPlayerError() = default;
    ORVAVPlayerError(int error, const QString &ffmpegErrorString)
        : m_error(error)
        , m_ffmpegErrorString(ffmpegErrorString)
    { }

    int error() const { return m_error; }
    QString ffmpegErrorString() const { return m_ffmpegErrorString; }

private:
    int m_error = 0;
    QString m_ffmpegErrorString;
};

Q_DECLARE_METATYPE(ORVAVPlayerError)
