#pragma once

#include <QImage>
#include <QMetaType>
#include <QRectF>
#include <QSize>

namespace QtAV {

// One decoded video frame.
class VideoFrame
{
public:
    VideoFrame() = default;
    // timestamp in seconds from the start of the video.
    VideoFrame(const QImage &image, double timestamp);

    bool isValid() const { return !m_image.isNull(); }
    QSize size() const { return m_image.size(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    double timestamp() const { return m_timestamp; }

    // The frame as an image in the given format: the region roi of the
    // frame (all of it when empty), scaled to dstSize (the region's own
    // size when empty). A null image for an invalid frame.
    QImage toImage(QImage::Format fmt = QImage::Format_RGB32, const QSize &dstSize = QSize(),
                   const QRectF &roi = QRectF()) const;

private:
    QImage m_image;
    double m_timestamp = 0;
};

} // namespace QtAV

Q_DECLARE_METATYPE(QtAV::VideoFrame)
