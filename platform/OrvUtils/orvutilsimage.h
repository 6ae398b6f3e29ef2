#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>

class QMimeData;

namespace OrvUtils {

// Decodes an image file. With a valid maxSize a larger picture comes back
// scaled down to fit into it, aspect ratio kept; formats that can decode
// at a smaller size (JPEG) never hold the full picture in memory. Null
// when the file is missing or is no image. Safe off the GUI thread on
// platforms with threaded pixmaps (all raster ones).
QPixmap loadFromPath(const QString &path, const QSize &maxSize = QSize());
// The same for encoded bytes; autoTransform applies the orientation that
// the picture's metadata records.
QPixmap loadFromData(const QByteArray &data, const QSize &maxSize = QSize(),
                     bool autoTransform = true);
// The same for base64 text, bare or as a data URL ("data:image/png;base64,
// ..."). Null for text that is not base64 or not an image.
QPixmap loadFromBase64(const QString &base64);

// The MIME type of the client's rich image: a picture that, pasted into a
// chat, is sent as the cloud share it came from rather than as new bytes.
QString richImageMimeType();
// Adds the rich image of a cloud share to data. kind: 1 a chat image,
// 2 a cloud-disk file (text is then its address); reserved is always false
// in this library and kept for the client's own callers.
void writeRichImageToMimeData(QMimeData *data, quint64 shareId, quint64 shareUid, int kind,
                              const QString &text, bool reserved);

} // namespace OrvUtils
