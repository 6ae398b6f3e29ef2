#include "filenames/privatefiles_p.h"

#include "filenames/filenames_p.h"
#include "filenames/filenameslogging_p.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

// A new file at path that only its owner may read; -1 when path cannot be
// cleared or the file not made.
int createOwnerOnly(const QString &path)
{
    // Removing unlinks a link itself, not its target; O_EXCL and O_NOFOLLOW
    // refuse whatever appears there before the file is made.
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        qCWarning(lcFileNames) << "cannot create" << path << std::strerror(errno);
    return fd;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// Closes fd; on failure removes what was written, so nothing half done
// stays at path.
bool finish(int fd, const QString &path, bool written)
{
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return true;
    qCWarning(lcFileNames) << "cannot write" << path << std::strerror(written ? errno : writeError);
    QFile::remove(path);
    return false;
}

} // namespace

bool writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    const int fd = createOwnerOnly(path);
    if (fd < 0)
        return false;
    return finish(fd, path, writeAll(fd, bytes.constData(), bytes.size()));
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
            qCWarning(lcFileNames) << "cannot encode" << path << writer.errorString();
            return false;
        }
    }
    return writeOwnerOnly(path, bytes);
}

bool copyOwnerOnly(const QString &source, const QString &path)
{
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        qCWarning(lcFileNames) << "cannot read" << source << in.errorString();
        return false;
    }
    const int fd = createOwnerOnly(path);
    if (fd < 0)
        return false;
    constexpr qint64 Chunk = 1 << 20;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(Chunk);
        ok = in.error() == QFileDevice::NoError && writeAll(fd, chunk.constData(), chunk.size());
    }
    if (in.error() != QFileDevice::NoError)
        qCWarning(lcFileNames) << "cannot read" << source << in.errorString();
    return finish(fd, path, ok);
}

} // namespace PrivateFiles

PrivateTempFolder::PrivateTempFolder(const QString &prefix)
    : m_prefix(prefix)
{ }

PrivateTempFolder::~PrivateTempFolder() = default;

QString PrivateTempFolder::root() const
{
    return m_root ? m_root->path() : QString();
}

QString PrivateTempFolder::nextPath(const QString &name, const QString &fallback)
{
    if (!m_root || !m_root->isValid()) {
        // Qt answers an empty path for a temporary folder that is not there;
        // the template would then name a folder at the root.
        const QString temp = QDir::tempPath();
        if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
            qCWarning(lcFileNames) << "no temporary folder to write to";
            return QString();
        }
        // Made as mkdtemp makes it: readable by the user only.
        m_root = std::make_unique<QTemporaryDir>(temp + QLatin1Char('/') + m_prefix
                                                 + QStringLiteral("-XXXXXX"));
        if (!m_root->isValid()) {
            qCWarning(lcFileNames) << "cannot make a private folder:" << m_root->errorString();
            m_root.reset();
            return QString();
        }
    }
    QString file = FileNames::safeName(name);
    if (file.isEmpty())
        file = FileNames::safeName(fallback);
    if (file.isEmpty())
        return QString();
    const QString folder = QStringLiteral("%1/%2").arg(m_root->path()).arg(++m_count);
    if (!QDir().mkdir(folder)) {
        qCWarning(lcFileNames) << "cannot make" << folder;
        return QString();
    }
    return folder + QLatin1Char('/') + file;
}
