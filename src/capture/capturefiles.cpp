#include "capture/capturefiles_p.h"

#include "capture/capturelogging_p.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ScreenShot {

QString resultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation)
            + QStringLiteral("/prScrnImage.jpg");
}

bool writeOwnerOnly(const QString &path, const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setQuality(quality);
        if (!writer.write(image)) {
            qCWarning(lcCapture) << "cannot encode" << path << writer.errorString();
            return false;
        }
    }

    // Removing unlinks a link itself, not its target.
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        qCWarning(lcCapture) << "cannot create" << path << std::strerror(errno);
        return false;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            qCWarning(lcCapture) << "cannot write" << path << std::strerror(errno);
            ::close(fd);
            QFile::remove(path);
            return false;
        }
        written += n;
    }
    if (::close(fd) != 0) {
        qCWarning(lcCapture) << "cannot write" << path << std::strerror(errno);
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace ScreenShot
