/*
 * Joins stretches of media files into one output file by copying their compressed packets, without
 * decoding. remux() checks the arguments, creates the output's streams from the first input, then
 * for each stretch seeks, reads packets, shifts their timestamps to follow what is already
 * written, and writes them. Video is held back in groups that start at keyframes, and sound waits
 * until the first of these has fixed the stretch's origin. Once the output file is open, errors
 * leave through abandon(), which deletes the partial file; only a finished one is renamed to the
 * destination.
 */
#include "orvremuxer.h"

#include "orvvideoreader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

using Result = OrvRemuxer::Result;

Result failure(OrvMediaError error, const QString &message, int averror = 0)
{
    Result result;
    result.error = error;
    result.message = averror ? message + QStringLiteral(": ") + OrvVideoReader::describe(averror)
                             : message;
    return result;
}

struct InputCloser
{
    void operator()(AVFormatContext *ctx) const { avformat_close_input(&ctx); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// avformat_free_context() does not close pb, so the file is closed first.
struct OutputCloser
{
    void operator()(AVFormatContext *ctx) const
    {
        if (ctx && ctx->pb)
            avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

struct PacketFree
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

bool copied(AVMediaType type)
{
    return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

Result openInput(const QString &fileName, Input *input)
{
    if (!QFile::exists(fileName))
        return failure(OrvMediaInputOpenFailed, fileName, AVERROR(ENOENT));
    AVFormatContext *ctx = nullptr;
    const QByteArray path = QFile::encodeName(fileName);
    int rc = avformat_open_input(&ctx, path.constData(), nullptr, nullptr);
    if (rc < 0)
        return failure(OrvMediaInputOpenFailed, fileName, rc);
    // Owned from here on, so a failure below still closes it; avformat_open_input() frees the
    // context itself when it fails.
    input->reset(ctx);
    rc = avformat_find_stream_info(ctx, nullptr);
    if (rc < 0)
        return failure(OrvMediaInputOpenFailed, fileName, rc);
    return Result();
}

// The streams that are copied, in file order.
std::vector<int> copiedStreams(AVFormatContext *input)
{
    std::vector<int> streams;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (copied(input->streams[i]->codecpar->codec_type))
            streams.push_back(int(i));
    }
    return streams;
}

// One output stream carries a single set of parameters for every stretch, so a difference in any
// of these would leave packets the header does not describe. copiedStreams() lets only video and
// audio get here.
bool sameLayout(const AVCodecParameters *a, const AVCodecParameters *b)
{
    if (a->codec_type != b->codec_type || a->codec_id != b->codec_id)
        return false;
    if (a->codec_type == AVMEDIA_TYPE_VIDEO)
        return a->width == b->width && a->height == b->height && a->format == b->format;
    return a->sample_rate == b->sample_rate && a->ch_layout.nb_channels == b->ch_layout.nb_channels;
}

// With a time base of 1/90000, 180000 becomes 2000000.
int64_t toMicroseconds(int64_t value, AVRational timeBase)
{
    return av_rescale_q(value, timeBase, AV_TIME_BASE_Q);
}

int64_t fromMicroseconds(int64_t value, AVRational timeBase)
{
    return av_rescale_q(value, AV_TIME_BASE_Q, timeBase);
}

int64_t startOf(const AVStream *stream)
{
    return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
}

} // namespace

Result OrvRemuxer::remux(const std::vector<Stretch> &stretches, const QString &destination,
                         const Progress &progress)
{
    if (stretches.empty())
        return failure(OrvMediaInvalidArgument, QStringLiteral("nothing to write"));
    const QString target = QFileInfo(destination).absoluteFilePath();
    for (const Stretch &stretch : stretches) {
        // A negative end means up to the end of the file.
        if (stretch.end >= 0 && stretch.end <= stretch.start)
            return failure(OrvMediaInvalidArgument,
                           QStringLiteral("empty stretch %1..%2 of %3")
                                   .arg(stretch.start)
                                   .arg(stretch.end)
                                   .arg(stretch.fileName));
        // The destination is replaced at the end, so it must not be one of the inputs.
        if (QFileInfo(stretch.fileName).absoluteFilePath() == target)
            return failure(OrvMediaInvalidArgument,
                           QStringLiteral("%1 is both source and destination").arg(destination));
    }

    const QByteArray targetPath = QFile::encodeName(destination);
    // Guessed from the destination's name, because the .partial name that is written to tells
    // FFmpeg no format.
    const AVOutputFormat *format = av_guess_format(nullptr, targetPath.constData(), nullptr);
    if (!format)
        return failure(OrvMediaInvalidArgument,
                       QStringLiteral("no container for %1").arg(destination));
    if (!QFileInfo(QFileInfo(destination).absolutePath()).isDir())
        return failure(OrvMediaOutputOpenFailed,
                       QStringLiteral("no folder for %1").arg(destination));

    // Written beside the destination and renamed at the end, so a failure
    // never leaves half a video under the destination's name.
    const QString partial = destination + QStringLiteral(".partial");
    const QByteArray partialPath = QFile::encodeName(partial);

    // Opened early to lay out the output, and used again for the first stretch.
    Input first;
    Result result = openInput(stretches.front().fileName, &first);
    if (!result.ok())
        return result;
    const std::vector<int> layout = copiedStreams(first.get());
    if (layout.empty())
        return failure(OrvMediaNoStream, stretches.front().fileName);

    AVFormatContext *rawOutput = nullptr;
    int rc = avformat_alloc_output_context2(&rawOutput, format, nullptr, partialPath.constData());
    if (rc < 0)
        return failure(OrvMediaOutputOpenFailed, destination, rc);
    Output output(rawOutput);
    for (int index : layout) {
        AVStream *in = first->streams[index];
        AVStream *out = avformat_new_stream(output.get(), nullptr);
        if (!out)
            return failure(OrvMediaOutputOpenFailed, destination, AVERROR(ENOMEM));
        rc = avcodec_parameters_copy(out->codecpar, in->codecpar);
        if (rc < 0)
            return failure(OrvMediaOutputOpenFailed, destination, rc);
        // The source container's tag may not be valid in another container; zero lets the muxer
        // choose.
        out->codecpar->codec_tag = 0;
        // Only a hint: avformat_write_header() may change it, so write() reads the output stream's
        // time base afresh.
        out->time_base = in->time_base;
    }
    rc = avio_open(&output->pb, partialPath.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return failure(OrvMediaOutputOpenFailed, destination, rc);

    // The output is closed before its file is removed. The result is passed through, so callers
    // can leave in one statement.
    auto abandon = [&](Result r) {
        output.reset();
        QFile::remove(partial);
        return r;
    };

    rc = avformat_write_header(output.get(), nullptr);
    if (rc < 0)
        return abandon(failure(OrvMediaOutputOpenFailed, destination, rc));

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    const size_t streamCount = layout.size();
    // Where the next stretch begins in the output, and the last timestamps
    // written, which must keep growing across stretches.
    int64_t offsetUs = 0;
    std::vector<int64_t> lastDts(streamCount, AV_NOPTS_VALUE);
    double reported = 0;

    for (size_t p = 0; p < stretches.size(); ++p) {
        const Stretch &stretch = stretches[p];
        Input owned;
        AVFormatContext *input = first.get();
        if (p > 0 || !input) {
            result = openInput(stretch.fileName, &owned);
            if (!result.ok())
                return abandon(result);
            input = owned.get();
        }
        const std::vector<int> streams = copiedStreams(input);
        bool matches = streams.size() == streamCount;
        // Compared position by position: copied stream s of each input goes to output stream s.
        for (size_t s = 0; matches && s < streamCount; ++s)
            matches = sameLayout(input->streams[streams[s]]->codecpar,
                                 output->streams[s]->codecpar);
        if (!matches)
            return abandon(failure(OrvMediaStreamsDiffer,
                                   QStringLiteral("%1 does not match %2")
                                           .arg(stretch.fileName, stretches.front().fileName)));
        // Maps an input stream to its output stream, -1 for one not copied: with video, subtitles
        // and audio in that order it holds 0, -1, 1.
        std::vector<int> outIndex(input->nb_streams, -1);
        int video = -1;
        for (size_t s = 0; s < streamCount; ++s) {
            outIndex[streams[s]] = int(s);
            // Only the first video stream is held in groups; a further one takes the same path as
            // sound.
            if (video < 0 && input->streams[streams[s]]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                video = streams[s];
        }

        // The stretch's origin: the asked start, moved back to the keyframe
        // the video must begin on.
        int64_t originUs = stretch.start > 0 ? int64_t(stretch.start * AV_TIME_BASE) : 0;
        if (stretch.start > 0) {
            // Seeking on the video aims at one of its own keyframes. originUs counts from the
            // stream's start, so startOf() is added to get a timestamp of the file.
            const int seekStream = video >= 0 ? video : streams.front();
            AVStream *st = input->streams[seekStream];
            rc = av_seek_frame(input, seekStream,
                               startOf(st) + fromMicroseconds(originUs, st->time_base),
                               AVSEEK_FLAG_BACKWARD);
            if (rc < 0)
                return abandon(failure(OrvMediaInputOpenFailed, stretch.fileName, rc));
        }
        const int64_t endUs = stretch.end >= 0 ? int64_t(stretch.end * AV_TIME_BASE) : INT64_MAX;
        // Without video there is no keyframe to wait for, and the asked start itself is the
        // origin.
        bool originFixed = video < 0;
        // Sound read before the video's first keyframe waits here until the
        // origin is known.
        std::vector<std::unique_ptr<AVPacket, PacketFree>> waiting;
        std::vector<bool> ended(input->nb_streams, false);
        int64_t stretchEndUs = offsetUs;
        bool wroteAny = false;
        // Used only for progress. With no end, a 10 s file from 4 s on gives 6 s; the floor keeps
        // write() from dividing by zero.
        const double stretchLength = std::max(
                0.001,
                (stretch.end >= 0
                         ? stretch.end
                         : (input->duration > 0 ? input->duration / double(AV_TIME_BASE) : 1.0))
                        - stretch.start);

        // Times count from each stream's own start. The packet must have a pts, which the read
        // loop ensures; a missing dts is taken to equal the pts.
        auto timesOf = [&](const AVPacket *pkt, int64_t *ptsUs, int64_t *dtsUs) {
            AVStream *ist = input->streams[pkt->stream_index];
            *ptsUs = toMicroseconds(pkt->pts - startOf(ist), ist->time_base);
            *dtsUs = pkt->dts == AV_NOPTS_VALUE
                    ? *ptsUs
                    : toMicroseconds(pkt->dts - startOf(ist), ist->time_base);
        };
        // Retimes one kept packet into the output; false when writing failed.
        auto write = [&](AVPacket *pkt) {
            int64_t ptsUs = 0;
            int64_t dtsUs = 0;
            timesOf(pkt, &ptsUs, &dtsUs);
            AVStream *ist = input->streams[pkt->stream_index];
            const int s = outIndex[pkt->stream_index];
            AVStream *ost = output->streams[s];
            // With 5 s already written and an origin of 2 s, a packet at 2.04 s goes to 5.04 s.
            const int64_t shiftUs = offsetUs - originUs;
            int64_t pts = fromMicroseconds(ptsUs + shiftUs, ost->time_base);
            int64_t dts = fromMicroseconds(dtsUs + shiftUs, ost->time_base);
            // Muxing needs a growing dts and a pts not below it, which rounding or the join of two
            // stretches can break. After a dts of 100, a dts of 98 becomes 101, and a pts of 99 is
            // then raised to 101 too.
            if (lastDts[s] != AV_NOPTS_VALUE && dts <= lastDts[s])
                dts = lastDts[s] + 1;
            if (pts < dts)
                pts = dts;
            lastDts[s] = dts;
            const int64_t duration = av_rescale_q(pkt->duration, ist->time_base, ost->time_base);
            // Takes the latest end over all streams, so the next stretch starts after the longest
            // of them.
            stretchEndUs = std::max(stretchEndUs, toMicroseconds(pts + duration, ost->time_base));
            pkt->pts = pts;
            pkt->dts = dts;
            pkt->duration = duration;
            pkt->stream_index = s;
            pkt->pos = -1;
            // Orders the streams' packets by dts, buffering as needed, and takes over the packet's
            // reference, so pkt is blank afterwards and can be read into again.
            rc = av_interleaved_write_frame(output.get(), pkt);
            av_packet_unref(pkt);
            wroteAny = true;
            // Frames come in decode order, not shown order: report only gains.
            const double done = (ptsUs - originUs) / double(AV_TIME_BASE);
            // Halfway through the second of two stretches this is (1 + 0.5) / 2 = 0.75.
            reported = std::max(
                    reported, (p + std::clamp(done / stretchLength, 0.0, 1.0)) / stretches.size());
            // AVERROR_EXIT marks a cancel, which writeFailed() tells apart from a failed write.
            if (rc >= 0 && progress && !progress(reported))
                rc = AVERROR_EXIT;
            return rc >= 0;
        };
        auto writeFailed = [&] {
            return rc == AVERROR_EXIT ? failure(OrvMediaCancelled, destination)
                                      : failure(OrvMediaWriteFailed, destination, rc);
        };
        // The video of the current group of pictures, held back until it is
        // known whether the end falls inside it. At the end only the packets
        // up to the last one shown before the end are kept: anything they
        // refer to comes earlier in decode order, so all of them decode.
        std::vector<std::unique_ptr<AVPacket, PacketFree>> group;
        auto flushGroup = [&](bool whole) {
            size_t keep = group.size();
            // With the end at 1.00 s and packets shown at 0.92, 1.04, 0.96 and 1.00 in decode
            // order, keep is 3: the one at 1.04 goes along because the one at 0.96 may refer to
            // it.
            if (!whole) {
                keep = 0;
                for (size_t i = 0; i < group.size(); ++i) {
                    int64_t heldPts = 0;
                    int64_t heldDts = 0;
                    timesOf(group[i].get(), &heldPts, &heldDts);
                    if (heldPts < endUs)
                        keep = i + 1;
                }
            }
            bool ok = true;
            for (size_t i = 0; ok && i < keep; ++i)
                ok = write(group[i].get());
            group.clear();
            return ok;
        };

        auto allEnded = [&] {
            return std::all_of(streams.begin(), streams.end(), [&](int i) { return ended[i]; });
        };

        while ((rc = av_read_frame(input, packet.get())) >= 0) {
            const int in = packet->stream_index;
            // A packet without a pts is dropped too, as it has no place on the output's time line.
            if (outIndex[in] < 0 || ended[in] || packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(packet.get());
                continue;
            }
            int64_t ptsUs = 0;
            int64_t dtsUs = 0;
            timesOf(packet.get(), &ptsUs, &dtsUs);
            if (in == video) {
                if (!originFixed) {
                    // Packets before the first keyframe cannot be decoded.
                    if (!(packet->flags & AV_PKT_FLAG_KEY)) {
                        av_packet_unref(packet.get());
                        continue;
                    }
                    // A start of 5 s with the keyframe at 4 s makes 4 s the origin, so the output
                    // begins a second early. For a start of 0 the origin stays 0.
                    if (stretch.start > 0)
                        originUs = ptsUs;
                    originFixed = true;
                    for (auto &held : waiting) {
                        int64_t heldPts = 0;
                        int64_t heldDts = 0;
                        timesOf(held.get(), &heldPts, &heldDts);
                        // Held sound outside the stretch is not written; clearing the list frees
                        // it.
                        if (heldPts >= originUs && heldPts < endUs && !write(held.get()))
                            return abandon(writeFailed());
                    }
                    waiting.clear();
                }
                const bool key = packet->flags & AV_PKT_FLAG_KEY;
                // A packet past the end that is not a keyframe does not finish the video, since
                // packets after it in decode order may be shown earlier.
                if (key && ptsUs >= endUs) {
                    ended[in] = true;
                    av_packet_unref(packet.get());
                    if (!flushGroup(false))
                        return abandon(writeFailed());
                    if (allEnded())
                        break;
                    continue;
                }
                // A keyframe closes the group before it, which lies wholly
                // before the end.
                if (key && !flushGroup(true))
                    return abandon(writeFailed());
                std::unique_ptr<AVPacket, PacketFree> held(av_packet_alloc());
                av_packet_move_ref(held.get(), packet.get());
                group.push_back(std::move(held));
                continue;
            }
            {
                if (!originFixed) {
                    std::unique_ptr<AVPacket, PacketFree> held(av_packet_alloc());
                    av_packet_move_ref(held.get(), packet.get());
                    waiting.push_back(std::move(held));
                    continue;
                }
                if (ptsUs < originUs) {
                    av_packet_unref(packet.get());
                    continue;
                }
                // The first packet at or past the end finishes its stream, and reading stops once
                // every copied stream has finished.
                if (ptsUs >= endUs) {
                    ended[in] = true;
                    av_packet_unref(packet.get());
                    if (allEnded())
                        break;
                    continue;
                }
            }
            if (!write(packet.get()))
                return abandon(writeFailed());
        }
        // Leaving by break has rc at zero or above; otherwise only the end of the file is a normal
        // way out.
        if (rc < 0 && rc != AVERROR_EOF)
            return abandon(failure(OrvMediaInputOpenFailed, stretch.fileName, rc));
        // The last group has no keyframe after it and is still held here; if the video already
        // ended, the group is empty.
        if (!flushGroup(false))
            return abandon(writeFailed());
        // Also reached when the video never gave a keyframe, as the sound waiting for it is then
        // not written.
        if (!wroteAny)
            return abandon(failure(OrvMediaInvalidArgument,
                                   QStringLiteral("nothing of %1 lies in %2..%3")
                                           .arg(stretch.fileName)
                                           .arg(stretch.start)
                                           .arg(stretch.end)));
        offsetUs = stretchEndUs;
        // Later stretches open their own input, even when it is the same file.
        if (p == 0)
            first.reset();
    }

    rc = av_write_trailer(output.get());
    if (rc < 0)
        return abandon(failure(OrvMediaWriteFailed, destination, rc));
    // Closes the file, writing out what is still buffered, before it is renamed.
    output.reset();
    if (progress)
        progress(1.0);

    // QFile::rename() does not overwrite, so an old destination has to go first.
    if (QFile::exists(destination) && !QFile::remove(destination))
        return abandon(
                failure(OrvMediaWriteFailed, QStringLiteral("cannot replace %1").arg(destination)));
    if (!QFile::rename(partial, destination))
        return abandon(
                failure(OrvMediaWriteFailed, QStringLiteral("cannot write %1").arg(destination)));
    return Result();
}
