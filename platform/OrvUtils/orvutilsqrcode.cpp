/*
 * Draws QR codes with libqrencode and reads them with ZXing. Writing goes from UTF-8 text through
 * a matrix of modules to a painted image and PNG bytes. Reading from a file loads the image and
 * hands it to getQRCodeByImage, the one place that searches and counts.
 */
#include "orvutilsqrcode.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <ZXing/ReadBarcode.h>
#include <qrencode.h>

#include <atomic>
#include <memory>

namespace OrvUtils {

namespace {

// Atomic because the readers may run on several threads at once.
std::atomic<quint64> g_decodeCount { 0 };

QRecLevel recLevel(int level)
{
    switch (level) {
    case 1:
        return QR_ECLEVEL_M;
    case 2:
        return QR_ECLEVEL_Q;
    case 3:
        return QR_ECLEVEL_H;
    default:
        return QR_ECLEVEL_L;
    }
}

} // namespace

QByteArray genQrCode(const QString &text, int level, const QColor &foreground,
                     const QString &background)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits, and the deleter frees the
    // matrix on every return path.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString(utf8.constData(), 0, recLevel(level), QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};

    // Four modules of quiet zone, as readers expect, at 8 pixels a module.
    constexpr int kQuiet = 4;
    constexpr int kModule = 8;
    const int modules = code->width;
    // The smallest code has 21 modules: (21 + 2 * 4) * 8 = 232 pixels a side.
    const int side = (modules + 2 * kQuiet) * kModule;
    QImage image(side, side, QImage::Format_RGB32);
    QColor back(background);
    image.fill(back.isValid() ? back : QColor(Qt::white));
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Only the lowest bit says dark or light; the library keeps layout details in the
            // others.
            if (code->data[y * modules + x] & 1) {
                painter.fillRect((x + kQuiet) * kModule, (y + kQuiet) * kModule, kModule, kModule,
                                 foreground);
            }
        }
    }
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString getQRCodeByImage(const QImage &image)
{
    if (image.isNull())
        return {};
    ++g_decodeCount;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The view points into grey without copying, so grey must live until ReadBarcode returns. The
    // stride is passed because QImage pads its rows to four bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, grey.bytesPerLine());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return QString::fromStdString(result.text());
}

QString getQRCode(const QString &imagePath)
{
    QImageReader reader(imagePath);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return getQRCodeByImage(image);
}

quint64 qrDecodeCount()
{
    return g_decodeCount.load();
}

} // namespace OrvUtils
