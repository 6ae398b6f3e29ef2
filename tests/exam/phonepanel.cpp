/*
 * Finds a panel's inner objects in its Qt child tree and works them from outside. The QR picture
 * is read back into text, and a push goes out through the static CommandUploadPhoto::push and is
 * awaited on the panel's own command object. The last two helpers build the JSON and the picture
 * data that such a push carries.
 */
#include "phonepanel.h"

#include "qrcodereader.h"

#include "exam/uploadimagebyqrcodewidget.h"

#include "commanduploadphoto.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>

namespace PhonePanel {

CommandUploadPhoto *command(UploadImageByQRCodeWidget *panel)
{
    return panel->findChild<CommandUploadPhoto *>();
}

QLabel *qrLabel(UploadImageByQRCodeWidget *panel)
{
    return panel->findChild<QLabel *>(QStringLiteral("qrCodeLabel"));
}

QPixmap qrPixmap(UploadImageByQRCodeWidget *panel)
{
    return qrLabel(panel)->pixmap(Qt::ReturnByValue);
}

QString qrText(UploadImageByQRCodeWidget *panel)
{
    const QPixmap pixmap = qrPixmap(panel);
    return pixmap.isNull() ? QString() : QrCodeReader::read(pixmap.toImage());
}

bool push(UploadImageByQRCodeWidget *panel, const QByteArray &appendix, unsigned int tag,
          const QByteArray &photoData)
{
    // The spy listens to this panel's command only. wait() counts a response that arrives through
    // the event loop after it starts, and gives false after its default five seconds.
    QSignalSpy heard(command(panel), &CommandUploadPhoto::response);
    CommandUploadPhoto::push(appendix, tag, photoData);
    return heard.wait();
}

QByteArray appendixFor(const QString &requestUUid)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("requestUUid"), requestUUid } })
            .toJson(QJsonDocument::Compact);
}

QString base64Png(const QColor &colour, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace PhonePanel
