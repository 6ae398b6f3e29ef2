#pragma once

#include <QByteArray>
#include <QImage>

struct AVFrame;
struct SwsContext;

// Decoded FFmpeg frames as Qt data.

// A video frame as an RGB32 image of its own size; null when its pixel
// format cannot be converted. scaler is kept between calls and freed by the
// caller (sws_freeContext).
QImage orvFrameToImage(const AVFrame *frame, SwsContext **scaler);
// An audio frame as signed 16-bit samples, channels interleaved, whatever
// sample format the decoder gave; empty for a format it does not know.
QByteArray orvFrameToPcm16(const AVFrame *frame);
