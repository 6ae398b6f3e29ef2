#pragma once

#include <QImage>
#include <QString>

// Reads back the QR code in a picture (a saved card, a clipboard image, a
// widget grab) with ZXing, as a phone's scanner would.
namespace QrCodeReader {

// The text of the one QR code in image; empty when none is found.
QString read(const QImage &image);

} // namespace QrCodeReader
