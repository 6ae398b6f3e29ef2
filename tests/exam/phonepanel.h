#pragma once

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class CommandUploadPhoto;
class QLabel;
class UploadImageByQRCodeWidget;

// Reaching into a phone upload panel the way the phone and the server do.
namespace PhonePanel {

CommandUploadPhoto *command(UploadImageByQRCodeWidget *panel);
QLabel *qrLabel(UploadImageByQRCodeWidget *panel);
// The QR image the panel shows; null while it shows none.
QPixmap qrPixmap(UploadImageByQRCodeWidget *panel);
// The text of the QR code the panel shows, read as a phone reads it; empty
// while it shows none.
QString qrText(UploadImageByQRCodeWidget *panel);
// Pushes photos to every panel, as the server does, and waits until this
// panel has heard the push.
bool push(UploadImageByQRCodeWidget *panel, const QByteArray &appendix, unsigned int tag,
          const QByteArray &photoData);
// The appendix a page request with this id carries.
QByteArray appendixFor(const QString &requestUUid);
// A PNG of one colour as base64, as the phone page sends a photo.
QString base64Png(const QColor &colour, const QSize &size);

} // namespace PhonePanel
