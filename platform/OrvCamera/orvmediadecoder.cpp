/*
 * Demuxes one file with FFmpeg and hands out its decoded pictures and sound one Item at a time.
 * open() builds a Private and installs it only when everything succeeded. seek() jumps to a point
 * at or before the target and sets skipBeforeMs on both streams; next() then loops, taking frames
 * out of the decoders, reading packets when they have none ready, and dropping frames that end
 * before the target. Failures go through fail(), while atEnd is set only when both streams have
 * run out.
 */
#include "orvmediadecoder_p.h"

#include "orvframeconvert_p.h"
#include "orvvideoreader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <utility>

struct OrvMediaDecoder::Private
{
    // codec stays null for a stream that is missing or not wanted, and seek() and next() then
    // treat it as finished.
    struct Stream
    {
        int index = -1;
        AVCodecContext *codec = nullptr;
        bool finished = false;
        // What ends before this is decoded and dropped (after a seek).
        qint64 skipBeforeMs = -1;
    };

    AVFormatContext *format = nullptr;
    Stream picture;
    Stream sound;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    SwsContext *scaler = nullptr;
    double startSeconds = 0;
    // The last picture dropped while skipping to a seek's target: a seek
    // to the end shows the last picture.
    QImage skippedPicture;
    qint64 skippedPictureMs = 0;
    bool fileHasSound = false;
    bool draining = false;
    bool atEnd = false;

    // The FFmpeg free functions accept null, so this also frees a Private that open() gave up on
    // halfway.
    ~Private()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&picture.codec);
        avcodec_free_context(&sound.codec);
        avformat_close_input(&format);
    }

    // Seconds from the start of the file.
    double frameSeconds(const Stream &stream) const
    {
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                ? frame->best_effort_timestamp
                : frame->pts;
        if (pts == AV_NOPTS_VALUE)
            return 0;
        // With a time base of 1/90000, pts 180000 in a file starting at 1.4 s gives 0.6 s.
        return pts * av_q2d(format->streams[stream.index]->time_base) - startSeconds;
    }

    // Whether the frame just received is over before the stream's seek
    // target, and so is not played.
    bool endsBeforeTarget(const Stream &stream) const
    {
        if (stream.skipBeforeMs < 0)
            return false;
        const double seconds = frameSeconds(stream);
        if (&stream == &picture) {
            return orvPictureEndedBy(format->streams[stream.index], seconds,
                                     stream.skipBeforeMs / 1000.0);
        }
        // For a seek to 1000 ms, 1024 samples at 48000 Hz count as 21 ms: a frame at 978 ms ends
        // at 999 and is dropped, one at 979 ms is kept whole, so sound may begin slightly before
        // the target.
        const qint64 ms = qint64(seconds * 1000.0 + 0.5);
        return ms + qint64(1000.0 * frame->nb_samples / std::max(1, frame->sample_rate))
                < stream.skipBeforeMs;
    }
};

OrvMediaDecoder::OrvMediaDecoder() = default;
OrvMediaDecoder::~OrvMediaDecoder() = default;

bool OrvMediaDecoder::fail(int averror, const QString &what)
{
    m_errorCode = averror;
    m_errorString = what.isEmpty()
            ? OrvVideoReader::describe(averror)
            : what + QStringLiteral(": ") + OrvVideoReader::describe(averror);
    return false;
}

bool OrvMediaDecoder::open(const QString &fileName, bool withSound)
{
    // An earlier file is closed first, so a failed open leaves no file loaded.
    d.reset();
    m_errorCode = 0;
    m_errorString.clear();
    auto p = std::make_unique<Private>();
    QString what;
    int rc = orvOpenInput(fileName, &p->format, &what);
    if (rc < 0)
        return fail(rc, what);
    p->picture.index = av_find_best_stream(p->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int soundIndex = av_find_best_stream(p->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (p->picture.index < 0 && soundIndex < 0)
        return fail(AVERROR_STREAM_NOT_FOUND, fileName);
    if (p->picture.index >= 0) {
        rc = orvOpenDecoder(p->format, p->picture.index, &p->picture.codec);
        if (rc < 0)
            return fail(rc, fileName);
    }
    // Recorded apart from hasSound(), which is false when the sound was left undecoded.
    p->fileHasSound = soundIndex >= 0;
    if (withSound && soundIndex >= 0) {
        p->sound.index = soundIndex;
        rc = orvOpenDecoder(p->format, soundIndex, &p->sound.codec);
        if (rc < 0)
            return fail(rc, fileName);
    }
    // Some files do not start at zero; frameSeconds() subtracts this and seek() adds it back.
    if (p->format->start_time != AV_NOPTS_VALUE)
        p->startSeconds = p->format->start_time / double(AV_TIME_BASE);
    p->packet = av_packet_alloc();
    p->frame = av_frame_alloc();
    if (!p->packet || !p->frame)
        return fail(AVERROR(ENOMEM), fileName);
    d = std::move(p);
    return true;
}

bool OrvMediaDecoder::hasPicture() const
{
    return d && d->picture.codec;
}

bool OrvMediaDecoder::hasSound() const
{
    return d && d->sound.codec;
}

bool OrvMediaDecoder::fileHasSound() const
{
    return d && d->fileHasSound;
}

qint64 OrvMediaDecoder::durationMs() const
{
    if (!d || d->format->duration == AV_NOPTS_VALUE || d->format->duration <= 0)
        return 0;
    return d->format->duration / (AV_TIME_BASE / 1000);
}

QSize OrvMediaDecoder::frameSize() const
{
    if (!hasPicture())
        return QSize();
    return QSize(d->picture.codec->width, d->picture.codec->height);
}

int OrvMediaDecoder::sampleRate() const
{
    return hasSound() ? d->sound.codec->sample_rate : 0;
}

int OrvMediaDecoder::channelCount() const
{
    return hasSound() ? d->sound.codec->ch_layout.nb_channels : 0;
}

bool OrvMediaDecoder::atEnd() const
{
    return d && d->atEnd;
}

bool OrvMediaDecoder::seek(qint64 ms)
{
    if (!d)
        return fail(AVERROR(EINVAL), QStringLiteral("no file"));
    // Stream -1 makes the target count in microseconds: ms 2000 in a file starting at 1.4 s gives
    // 3400000. AVSEEK_FLAG_BACKWARD lands at or before it, and next() decodes the rest of the way,
    // as pictures can depend on earlier ones.
    const int64_t target
            = int64_t((d->startSeconds + std::max<qint64>(0, ms) / 1000.0) * AV_TIME_BASE);
    const int rc = av_seek_frame(d->format, -1, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        return fail(rc, m_errorString);
    // Flushing drops frames and references from the old position and lets a drained decoder take
    // packets again. A negative ms leaves skipping off.
    for (Private::Stream *stream : { &d->picture, &d->sound }) {
        if (stream->codec)
            avcodec_flush_buffers(stream->codec);
        stream->finished = !stream->codec;
        stream->skipBeforeMs = ms;
    }
    d->skippedPicture = QImage();
    d->draining = false;
    d->atEnd = false;
    return true;
}

bool OrvMediaDecoder::next(Item *item)
{
    if (!d)
        return fail(AVERROR(EINVAL), QStringLiteral("no file"));
    Private &p = *d;
    // Without a seek since open(), finished is still false for a stream that has no decoder, and
    // the loop below must not try to receive from it.
    p.picture.finished = p.picture.finished || !p.picture.codec;
    p.sound.finished = p.sound.finished || !p.sound.codec;
    for (;;) {
        // What the decoders hold goes out before more of the file is read.
        for (Private::Stream *stream : { &p.picture, &p.sound }) {
            if (stream->finished)
                continue;
            const int rc = avcodec_receive_frame(stream->codec, p.frame);
            // While draining no more packets come, so EAGAIN too means this decoder is done.
            if (rc == AVERROR_EOF || (rc == AVERROR(EAGAIN) && p.draining)) {
                stream->finished = true;
                continue;
            }
            if (rc == AVERROR(EAGAIN))
                continue;
            if (rc < 0)
                return fail(rc, QString());
            const qint64 ms = qint64(p.frameSeconds(*stream) * 1000.0 + 0.5);
            const bool isPicture = stream == &p.picture;
            if (p.endsBeforeTarget(*stream)) {
                if (isPicture) {
                    p.skippedPicture = orvFrameToImage(p.frame, &p.scaler);
                    p.skippedPictureMs = ms;
                }
                av_frame_unref(p.frame);
                continue;
            }
            item->kind = isPicture ? Item::Picture : Item::Sound;
            item->ms = ms;
            item->picture = isPicture ? orvFrameToImage(p.frame, &p.scaler) : QImage();
            item->sound = isPicture ? QByteArray() : orvFrameToPcm16(p.frame);
            av_frame_unref(p.frame);
            // From its first kept frame on, a stream is no longer checked against the target.
            stream->skipBeforeMs = -1;
            p.skippedPicture = QImage();
            return true;
        }
        // The pictures ran out while still skipping. At 25 frames a second with the last picture
        // at 9960 ms, a seek to 10000 drops it as over; it is handed out here, once, with its own
        // time.
        if (p.picture.finished && p.picture.skipBeforeMs >= 0 && !p.skippedPicture.isNull()) {
            p.picture.skipBeforeMs = -1;
            item->kind = Item::Picture;
            item->ms = p.skippedPictureMs;
            item->picture = std::exchange(p.skippedPicture, QImage());
            item->sound = QByteArray();
            return true;
        }
        if (p.picture.finished && p.sound.finished) {
            p.atEnd = true;
            return false;
        }
        // No packets are left to read; the loop goes round for the frames still in the decoders.
        if (p.draining)
            continue;
        int rc = av_read_frame(p.format, p.packet);
        if (rc == AVERROR_EOF) {
            p.draining = true;
            // A null packet switches a decoder to draining, so that it gives out the frames it
            // still holds back.
            for (Private::Stream *stream : { &p.picture, &p.sound }) {
                if (stream->codec && !stream->finished)
                    avcodec_send_packet(stream->codec, nullptr);
            }
            continue;
        }
        if (rc < 0)
            return fail(rc, QString());
        for (Private::Stream *stream : { &p.picture, &p.sound }) {
            if (stream->codec && !stream->finished && p.packet->stream_index == stream->index)
                rc = avcodec_send_packet(stream->codec, p.packet);
        }
        av_packet_unref(p.packet);
        // AVERROR_INVALIDDATA is let pass, so that one damaged packet does not end playback.
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA)
            return fail(rc, QString());
    }
}
