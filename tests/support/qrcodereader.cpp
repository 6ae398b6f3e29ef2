#include "qrcodereader.h"

#include "orvutilsqrcode.h"

#include <QPainter>

namespace QrCodeReader {

QString read(const QImage &image)
{
    if (image.isNull())
        return QString();
    // A white margin keeps codes drawn edge to edge (a label filled by its
    // code) readable: the finder patterns need a light quiet zone.
    QImage padded(image.width() + 40, image.height() + 40, QImage::Format_RGB32);
    padded.fill(Qt::white);
    QPainter painter(&padded);
    painter.drawImage(20, 20, image);
    painter.end();
    return OrvUtils::getQRCodeByImage(padded);
}

} // namespace QrCodeReader
