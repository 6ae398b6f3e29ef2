#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Decodes one media file's picture and sound together, in the order the
// file holds them, for playing. Not thread-safe: one thread at a time uses
// one decoder (it may move between threads).
class OrvMediaDecoder
{
public:
    struct Item
    {
        enum Kind {
            Picture,
            Sound,
        };
        Kind kind = Picture;
        // Milliseconds from the start of the file.
        qint64 ms = 0;
        QImage picture;
        // Signed 16-bit samples, channels interleaved.
        QByteArray sound;
    };

    OrvMediaDecoder();
    ~OrvMediaDecoder();
    OrvMediaDecoder(const OrvMediaDecoder &) = delete;
    OrvMediaDecoder &operator=(const OrvMediaDecoder &) = delete;

    // withSound false leaves the file's sound undecoded. False when the
    // file holds neither picture nor sound, or cannot be read; errorCode()
    // (a negative AVERROR) and errorString() tell why.
    bool open(const QString &fileName, bool withSound);
    bool hasPicture() const;
    // Sound decoded (open with withSound and a sound stream in the file).
    bool hasSound() const;
    bool fileHasSound() const;
    qint64 durationMs() const;
    QSize frameSize() const;
    int sampleRate() const;
    int channelCount() const;

    // The next items start at ms: pictures shown from there on, and the
    // sound from there on.
    bool seek(qint64 ms);
    // The next item; false at the end of the file or on an error (atEnd()
    // tells which).
    bool next(Item *item);
    bool atEnd() const;

    int errorCode() const { return m_errorCode; }
    QString errorString() const { return m_errorString; }

private:
    struct Private;
    bool fail(int averror, const QString &what);

    std::unique_ptr<Private> d;
    int m_errorCode = 0;
    QString m_errorString;
};
