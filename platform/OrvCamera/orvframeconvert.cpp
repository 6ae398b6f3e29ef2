/*
 * Opens media files and decoders through FFmpeg and turns decoded frames into Qt values: pictures
 * into RGB32 images, sound into interleaved 16-bit samples. The two open functions leave whatever
 * is still allocated with the caller when they fail, so the caller frees it in either case. Sound
 * goes through normalised() to a common range and clampedSample() to 16 bits, except 16-bit input,
 * which is copied as it is.
 */
#include "orvframeconvert_p.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Clamping first keeps a float sample beyond full scale from wrapping in the cast. 1.0 gives
// 32767, -1.0 gives -32767 and 0.5 gives 16384.
qint16 clampedSample(double value)
{
    return qint16(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// One sample of the frame's format, as -1 .. 1 (or the raw 16 bits).
template<typename Sample>
double normalised(Sample value);
// Unsigned 8-bit sound has its silence at 128: 0 becomes -1.0, 128 becomes 0 and 255 becomes about
// 0.992.
template<>
double normalised(uint8_t value)
{
    return (int(value) - 128) / 128.0;
}
template<>
double normalised(int32_t value)
{
    return value / 2147483648.0;
}
template<>
double normalised(float value)
{
    return value;
}
template<>
double normalised(double value)
{
    return value;
}

// out needs room for nb_samples * channels values. Planar frames keep one plane per channel,
// packed ones keep all channels in plane 0, so sample 2 of channel 1 in packed stereo is at index
// 2 * 2 + 1 = 5.
template<typename Sample>
void interleave(const AVFrame *frame, bool planar, int channels, qint16 *out)
{
    for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            const Sample *source = planar
                    ? reinterpret_cast<const Sample *>(frame->extended_data[c]) + i
                    : reinterpret_cast<const Sample *>(frame->extended_data[0]) + i * channels + c;
            *out++ = clampedSample(normalised(*source));
        }
    }
}

} // namespace

int orvOpenInput(const QString &fileName, AVFormatContext **format, QString *what)
{
    *what = fileName;
    if (fileName.isEmpty()) {
        *what = QStringLiteral("no file");
        return AVERROR(EINVAL);
    }
    if (!QFile::exists(fileName))
        return AVERROR(ENOENT);
    const QByteArray path = QFile::encodeName(fileName);
    const int rc = avformat_open_input(format, path.constData(), nullptr, nullptr);
    if (rc < 0)
        return rc;
    // A failure here leaves *format open, for the caller to close.
    return std::min(0, avformat_find_stream_info(*format, nullptr));
}

int orvOpenDecoder(AVFormatContext *format, int index, AVCodecContext **codec)
{
    const AVCodecParameters *parameters = format->streams[index]->codecpar;
    const AVCodec *decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        return AVERROR_DECODER_NOT_FOUND;
    *codec = avcodec_alloc_context3(decoder);
    if (!*codec)
        return AVERROR(ENOMEM);
    // The stream's parameters must be in the context before avcodec_open2(), as decoders set
    // themselves up from them. On failure the context stays in *codec for the caller to free.
    int rc = avcodec_parameters_to_context(*codec, parameters);
    if (rc >= 0)
        rc = avcodec_open2(*codec, decoder, nullptr);
    return std::min(0, rc);
}

QImage orvFrameToImage(const AVFrame *frame, SwsContext **scaler)
{
    const int w = frame->width;
    const int h = frame->height;
    *scaler = sws_getCachedContext(*scaler, w, h, AVPixelFormat(frame->format), w, h,
                                   AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!*scaler)
        return QImage();
    QImage out(w, h, QImage::Format_RGB32);
    uint8_t *planes[4] = { out.bits(), nullptr, nullptr, nullptr };
    int strides[4] = { int(out.bytesPerLine()), 0, 0, 0 };
    sws_scale(*scaler, frame->data, frame->linesize, 0, h, planes, strides);
    return out;
}

QByteArray orvFrameToPcm16(const AVFrame *frame)
{
    const int channels = frame->ch_layout.nb_channels;
    if (channels <= 0 || frame->nb_samples <= 0)
        return QByteArray();
    const auto format = AVSampleFormat(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    QByteArray pcm(frame->nb_samples * channels * int(sizeof(qint16)), Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    // Planar formats are mapped to their packed twins, so each case serves both layouts and planar
    // keeps the difference.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        interleave<uint8_t>(frame, planar, channels, out);
        break;
    case AV_SAMPLE_FMT_S16:
        if (!planar) {
            std::memcpy(out, frame->extended_data[0], size_t(pcm.size()));
            break;
        }
        for (int i = 0; i < frame->nb_samples; ++i) {
            for (int c = 0; c < channels; ++c)
                *out++ = reinterpret_cast<const qint16 *>(frame->extended_data[c])[i];
        }
        break;
    case AV_SAMPLE_FMT_S32:
        interleave<int32_t>(frame, planar, channels, out);
        break;
    case AV_SAMPLE_FMT_FLT:
        interleave<float>(frame, planar, channels, out);
        break;
    case AV_SAMPLE_FMT_DBL:
        interleave<double>(frame, planar, channels, out);
        break;
    default:
        return QByteArray();
    }
    return pcm;
}

// At 25 frames a second a picture from 1.00 s is over at 1.04 s but not at 1.03 s. An unusable
// average rate falls back to r_frame_rate; with neither, a picture counts as 1 ms long.
bool orvPictureEndedBy(const AVStream *stream, double pictureSeconds, double seconds)
{
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    const double length = rate.num > 0 && rate.den > 0 ? 1.0 / av_q2d(rate) : 0.001;
    // A microsecond for the rounding of a picture that ends right there.
    return pictureSeconds + length <= seconds + 1e-6;
}
