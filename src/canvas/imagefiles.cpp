/*
 * Writes a file by copying bytes or by encoding an image, in both cases through a QSaveFile. Data
 * goes to a temporary file, and only a successful commit() puts it at the target, so each early
 * return leaves the target alone. Failures are logged and reported as false.
 */
#include "canvas/imagefiles_p.h"

#include "canvas/canvaslogging_p.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace ImageFiles {

void tagUntaggedAsSRgb(QImage &image)
{
    // Setting the colour space only labels the image; the pixel values are not converted.
    if (image.colorSpace().primaries() == QColorSpace::Primaries::Custom)
        image.setColorSpace(QColorSpace::SRgb);
}

bool replaceWithCopy(const QString &source, const QString &target)
{
    // The source is opened before the target, so an unreadable source ends the copy before any
    // temporary file is made.
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        qCWarning(lcCanvas).noquote() << "cannot read" << source << in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(lcCanvas).noquote() << "cannot write" << target << out.errorString();
        return false;
    }
    // Copying by 1 MiB keeps memory use small whatever the file's size: 2.5 MiB takes three
    // rounds, the last of half a chunk.
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        // A failed read also gives an empty chunk and may never reach the end, so the error has to
        // end the loop; the check after it decides the result.
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (in.error() != QFileDevice::NoError || out.error() != QFileDevice::NoError) {
        qCWarning(lcCanvas).noquote()
                << "copy to" << target << "failed:" << in.errorString() << out.errorString();
        return false;
    }
    if (!out.commit()) {
        qCWarning(lcCanvas).noquote() << "cannot write" << target << out.errorString();
        return false;
    }
    return true;
}

bool replaceWithImage(const QImage &image, const QString &target, int quality)
{
    // In lower case, as Qt lists its formats: "photo.JPG" gives "jpg". Only the encoding falls
    // back to PNG, the target's name stays as given.
    QByteArray format = QFileInfo(target).suffix().toLower().toLatin1();
    // The proposed name has no suffix; a name the user left so still gets
    // a picture.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QSaveFile out(target);
    if (image.isNull() || !out.open(QIODevice::WriteOnly)) {
        qCWarning(lcCanvas).noquote()
                << "cannot write the picture to" << target << out.errorString();
        return false;
    }
    // The format is passed explicitly, so the fallback chosen above holds whatever the target is
    // called.
    QImageWriter writer(&out, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        qCWarning(lcCanvas).noquote() << "cannot encode" << target << writer.errorString();
        return false;
    }
    if (!out.commit()) {
        qCWarning(lcCanvas).noquote() << "cannot write" << target << out.errorString();
        return false;
    }
    return true;
}

} // namespace ImageFiles
