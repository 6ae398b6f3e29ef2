#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace OrvUtils {

// A QR code of text as PNG bytes, dark modules in foreground on a
// background given as a colour name ("#FFFFFF"). level picks the error
// correction, 0 (lowest) to 3 (highest); other values count as 0. Empty
// bytes when text cannot be encoded.
QByteArray genQrCode(const QString &text, int level, const QColor &foreground,
                     const QString &background);

// The text of the first QR code found in the image file, or in image;
// empty when there is none. The whole picture is searched at its full size
// (a code can be a small part of a large photo), so this is slow for large
// pictures: keep it off the GUI thread or call it once per picture. Safe
// to call from any thread.
QString getQRCode(const QString &imagePath);
QString getQRCodeByImage(const QImage &image);

// How many pictures the two readers above have searched in this process,
// so that a caller can make sure it does not search one picture twice.
quint64 qrDecodeCount();

} // namespace OrvUtils
