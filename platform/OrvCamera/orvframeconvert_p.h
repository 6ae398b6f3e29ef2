#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwsContext;

// What the camera library's readers share of FFmpeg: opening a file and
// its decoders, and decoded frames as Qt data.

// Opens fileName and reads what streams it holds into *format; 0, or a
// negative AVERROR and in *what what could not be opened.
int orvOpenInput(const QString &fileName, AVFormatContext **format, QString *what);
// The decoder of stream index of format, opened, in *codec; 0 or a
// negative AVERROR.
int orvOpenDecoder(AVFormatContext *format, int index, AVCodecContext **codec);

// A video frame as an RGB32 image of its own size; null when its pixel
// format cannot be converted. scaler is kept between calls and freed by the
// caller (sws_freeContext).
QImage orvFrameToImage(const AVFrame *frame, SwsContext **scaler);
// An audio frame as signed 16-bit samples, channels interleaved, whatever
// sample format the decoder gave; empty for a format it does not know.
QByteArray orvFrameToPcm16(const AVFrame *frame);
// Whether a picture of stream shown from pictureSeconds is over by
// seconds. A picture shows until the next one, a whole frame at the
// stream's rate later, so a position anywhere in that span is the
// picture's.
bool orvPictureEndedBy(const AVStream *stream, double pictureSeconds, double seconds);
