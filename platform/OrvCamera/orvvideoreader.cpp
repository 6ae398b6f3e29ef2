/*
 * Decodes a video file into QImages with libavformat and libavcodec. open() builds the FFmpeg
 * state in a local Private and moves it into d only once every step has worked, so a null d means
 * closed. readFrame() takes pictures from the decoder and feeds it packets whenever it runs dry.
 * seek() moves the demuxer back to a keyframe and leaves a mark in skipBefore, which the next
 * readFrame() uses up. Failures go through fail(), which stores code and text and returns false.
 */
#include "orvvideoreader.h"

#include "orvframeconvert_p.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QFile>

struct OrvVideoReader::Private
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    SwsContext *scaler = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    // Stream time of the file's first frame, in stream units.
    int64_t streamStart = 0;
    // Frames shown before this second are decoded but not returned (after a seek).
    double skipBefore = -1;
    // Set once the end of the file was signalled to the decoder, which then only hands out
    // pictures it still holds; seek() clears it.
    bool draining = false;

    // The FFmpeg free functions accept null, so a Private dropped halfway through open() is
    // released by the same code.
    ~Private()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    AVStream *video() const { return videoStream >= 0 ? format->streams[videoStream] : nullptr; }
};

OrvVideoReader::OrvVideoReader() = default;
OrvVideoReader::~OrvVideoReader() = default;

QString OrvVideoReader::describe(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return QString::fromUtf8(text);
}

// For "clip.mp4" and AVERROR_EOF the text becomes "clip.mp4: End of file"; an empty what leaves
// FFmpeg's text alone.
bool OrvVideoReader::fail(int averror, const QString &what)
{
    m_errorCode = averror;
    m_errorString
            = what.isEmpty() ? describe(averror) : what + QStringLiteral(": ") + describe(averror);
    return false;
}

bool OrvVideoReader::open(const QString &fileName)
{
    close();
    m_fileName = fileName;
    m_errorCode = 0;
    m_errorString.clear();
    auto p = std::make_unique<Private>();
    QString what;
    int rc = orvOpenInput(fileName, &p->format, &what);
    if (rc < 0)
        return fail(rc, what);

    p->videoStream = av_find_best_stream(p->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    p->audioStream = av_find_best_stream(p->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (p->videoStream < 0 && p->audioStream < 0)
        return fail(AVERROR_STREAM_NOT_FOUND, fileName);

    if (p->videoStream >= 0) {
        AVStream *stream = p->video();
        rc = orvOpenDecoder(p->format, p->videoStream, &p->codec);
        if (rc < 0)
            return fail(rc, fileName);
        // Streams need not start at 0: with a start_time of 90000 in a 1/90000 time base, a pts of
        // 180000 is second 1, not 2.
        if (stream->start_time != AV_NOPTS_VALUE)
            p->streamStart = stream->start_time;
    }
    p->packet = av_packet_alloc();
    p->frame = av_frame_alloc();
    if (!p->packet || !p->frame)
        return fail(AVERROR(ENOMEM), fileName);
    d = std::move(p);
    return true;
}

void OrvVideoReader::close()
{
    d.reset();
}

bool OrvVideoReader::isOpen() const
{
    return d != nullptr;
}

bool OrvVideoReader::hasVideo() const
{
    return d && d->videoStream >= 0;
}

bool OrvVideoReader::hasAudio() const
{
    return d && d->audioStream >= 0;
}

double OrvVideoReader::duration() const
{
    if (!d)
        return 0;
    // The container counts in AV_TIME_BASE units, so 12500000 is 12.5 seconds; the stream's
    // duration below counts in its own time base.
    if (d->format->duration != AV_NOPTS_VALUE && d->format->duration > 0)
        return d->format->duration / double(AV_TIME_BASE);
    if (AVStream *stream = d->video(); stream && stream->duration != AV_NOPTS_VALUE)
        return stream->duration * av_q2d(stream->time_base);
    return 0;
}

QSize OrvVideoReader::frameSize() const
{
    if (!hasVideo())
        return QSize();
    const AVCodecParameters *par = d->video()->codecpar;
    return QSize(par->width, par->height);
}

bool OrvVideoReader::seek(double seconds)
{
    if (!hasVideo())
        return fail(AVERROR_STREAM_NOT_FOUND, m_fileName);
    AVStream *stream = d->video();
    // Second 2 in a 1/1000 time base with streamStart 500 gives 2500. The backward flag lands on a
    // keyframe at or before that, since decoding cannot begin between keyframes.
    const int64_t target = d->streamStart + int64_t(qMax(0.0, seconds) / av_q2d(stream->time_base));
    const int rc = av_seek_frame(d->format, d->videoStream, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        return fail(rc, m_fileName);
    // Drops pictures from the old position and ends draining; without it a decoder that had
    // reached the end would take no new packets.
    avcodec_flush_buffers(d->codec);
    d->draining = false;
    d->skipBefore = seconds;
    return true;
}

bool OrvVideoReader::readFrame(QImage *image, double *timestamp)
{
    if (!hasVideo())
        return fail(AVERROR_STREAM_NOT_FOUND, m_fileName);
    AVStream *stream = d->video();
    for (;;) {
        int rc = avcodec_receive_frame(d->codec, d->frame);
        if (rc == 0) {
            const int64_t pts = d->frame->best_effort_timestamp != AV_NOPTS_VALUE
                    ? d->frame->best_effort_timestamp
                    : d->frame->pts;
            const double seconds = pts == AV_NOPTS_VALUE
                    ? 0
                    : (pts - d->streamStart) * av_q2d(stream->time_base);
            // Pictures over before the seek point still had to be decoded, as later ones may be
            // built from them. The first one kept clears the mark, so the test stays off until the
            // next seek.
            if (d->skipBefore >= 0 && orvPictureEndedBy(stream, seconds, d->skipBefore)) {
                av_frame_unref(d->frame);
                continue;
            }
            d->skipBefore = -1;

            const QImage out = orvFrameToImage(d->frame, &d->scaler);
            if (out.isNull()) {
                av_frame_unref(d->frame);
                return fail(AVERROR(EINVAL), QStringLiteral("unsupported pixel format"));
            }
            av_frame_unref(d->frame);
            if (image)
                *image = out;
            if (timestamp)
                *timestamp = seconds;
            return true;
        }
        if (rc == AVERROR_EOF)
            return fail(rc, m_fileName);
        if (rc != AVERROR(EAGAIN))
            return fail(rc, m_fileName);
        // EAGAIN asks for more input, but after the end of the file there is none left to give.
        if (d->draining)
            return fail(AVERROR_EOF, m_fileName);

        rc = av_read_frame(d->format, d->packet);
        if (rc == AVERROR_EOF) {
            // A null packet makes the decoder release the pictures it holds back for reordering;
            // stopping here instead would lose the last ones.
            d->draining = true;
            avcodec_send_packet(d->codec, nullptr);
            continue;
        }
        if (rc < 0)
            return fail(rc, m_fileName);
        if (d->packet->stream_index == d->videoStream)
            rc = avcodec_send_packet(d->codec, d->packet);
        // Each packet read holds a reference that must be released before the next read, also when
        // it belongs to another stream and was not decoded.
        av_packet_unref(d->packet);
        if (rc < 0 && rc != AVERROR(EAGAIN))
            return fail(rc, m_fileName);
    }
}
