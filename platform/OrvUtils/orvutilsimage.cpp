/*
 * Decodes pictures from a path, bytes or base64 text into pixmaps, and writes the description of a
 * share into mime data as JSON. Base64 text is turned into bytes and passed to loadFromData(),
 * which like loadFromPath() ends in read(), where the size limit is applied. Input that cannot be
 * decoded gives a null pixmap.
 */
#include "orvutilsimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace OrvUtils {

namespace {

QPixmap read(QImageReader &reader, const QSize &maxSize, bool autoTransform)
{
    reader.setAutoTransform(autoTransform);
    // An invalid maxSize means no limit; a picture that already fits is never enlarged.
    if (maxSize.isValid()) {
        QSize size = reader.size();
        // An orientation that turns the picture swaps which side is bound.
        if (autoTransform && (reader.transformation() & QImageIOHandler::TransformationRotate90))
            size.transpose();
        if (size.isValid()
            && (size.width() > maxSize.width() || size.height() > maxSize.height())) {
            // The reader scales before it turns the picture, so the result is swapped back. With a
            // limit of 100x100, a stored 4000x3000 picture turned by 90 degrees counts as
            // 3000x4000, scales to 75x100 and is requested as 100x75.
            QSize scaled = size.scaled(maxSize, Qt::KeepAspectRatio);
            if (autoTransform
                && (reader.transformation() & QImageIOHandler::TransformationRotate90))
                scaled.transpose();
            // Integer scaling can round the short side of a very thin picture to 0, which would be
            // an empty size; one pixel is kept.
            reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Readers that cannot scale while decoding leave the size as it was.
    if (maxSize.isValid() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
}

} // namespace

QPixmap loadFromPath(const QString &path, const QSize &maxSize)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    return read(reader, maxSize, true);
}

QPixmap loadFromData(const QByteArray &data, const QSize &maxSize, bool autoTransform)
{
    if (data.isEmpty())
        return {};
    // The reader only points to the buffer, so the buffer is declared first and outlives it.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, maxSize, autoTransform);
}

QPixmap loadFromBase64(const QString &base64)
{
    QString text = base64.trimmed();
    if (text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        // A data URL must name base64 right before its first comma; only what follows the comma is
        // decoded. Text without the "data:" prefix is decoded whole.
        const int comma = text.indexOf(QLatin1Char(','));
        if (comma < 0
            || !text.leftRef(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return {};
        text = text.mid(comma + 1);
    }
    // Strict decoding refuses text with a stray character instead of skipping it and giving
    // damaged bytes.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return loadFromData(*decoded);
}

QString richImageMimeType()
{
    return QStringLiteral("application/x-orv-rich-image");
}

void writeRichImageToMimeData(QMimeData *data, quint64 shareId, quint64 shareUid, int kind,
                              const QString &text, bool reserved)
{
    if (!data)
        return;
    QJsonObject object;
    // The ids go in as strings because a JSON number read as a double loses digits above 2^53.
    object.insert(QStringLiteral("shareId"), QString::number(shareId));
    object.insert(QStringLiteral("shareUid"), QString::number(shareUid));
    object.insert(QStringLiteral("kind"), kind);
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("reserved"), reserved);
    data->setData(richImageMimeType(), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace OrvUtils
