/*
 * Turns a stored frame into an image by cropping first, then scaling, then converting the format.
 */
#include "videoframe.h"

namespace QtAV {

VideoFrame::VideoFrame(const QImage &image, double timestamp)
    : m_image(image)
    , m_timestamp(timestamp)
{ }

QImage VideoFrame::toImage(QImage::Format fmt, const QSize &dstSize, const QRectF &roi) const
{
    if (!isValid())
        return QImage();
    QImage image = m_image;
    if (!roi.isEmpty()) {
        // Rounded outward to whole pixels and clipped to the frame: x from 0.5 to 10.5 becomes
        // columns 0 to 10.
        const QRect region = roi.toAlignedRect().intersected(m_image.rect());
        if (region.isEmpty())
            return QImage();
        if (region != m_image.rect())
            image = image.copy(region);
    }
    if (dstSize.isValid() && !dstSize.isEmpty() && dstSize != image.size())
        image = image.scaled(dstSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(fmt);
}

} // namespace QtAV
