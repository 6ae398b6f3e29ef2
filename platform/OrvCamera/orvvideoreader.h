#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Reads one video file a frame at a time: what it holds (duration, frame
// size, streams), seeking, and decoded frames as images. Not thread-safe:
// one thread at a time uses one reader.
class OrvVideoReader
{
public:
    OrvVideoReader();
    ~OrvVideoReader();

    OrvVideoReader(const OrvVideoReader &) = delete;
    OrvVideoReader &operator=(const OrvVideoReader &) = delete;

    // Opens the file and its first video stream. A file with sound only
    // opens too (duration, no frames). False when it holds no audio or
    // video or cannot be read; errorCode() and errorString() tell why.
    bool open(const QString &fileName);
    void close();
    bool isOpen() const;

    QString fileName() const { return m_fileName; }
    bool hasVideo() const;
    bool hasAudio() const;
    // Seconds; 0 when unknown.
    double duration() const;
    QSize frameSize() const;

    // Positions the reader so that the next frame read is the first one
    // shown at or after the given second.
    bool seek(double seconds);
    // Decodes the next frame; false at the end or on a decoding error.
    // The timestamp is in seconds from the start of the file.
    bool readFrame(QImage *image, double *timestamp);

    // The FFmpeg error number of the last failure (a negative AVERROR), 0 for none.
    int errorCode() const { return m_errorCode; }
    QString errorString() const { return m_errorString; }
    static QString describe(int averror);

private:
    struct Private;
    bool fail(int averror, const QString &what);

    std::unique_ptr<Private> d;
    QString m_fileName;
    int m_errorCode = 0;
    QString m_errorString;
};
