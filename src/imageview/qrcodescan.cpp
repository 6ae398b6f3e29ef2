/*
 * Finds the QR code text of a picture and keeps the last answers under a key made from the file's
 * state or the pixmap's cache key. A prepare call starts the search on a worker thread, and a
 * later text call takes that result or, without one, searches on its own thread. The list of
 * answers has no lock here, so calls must come from one thread.
 */
#include "imageview/qrcodescan_p.h"

#include "orvutilsqrcode.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QtConcurrent>

namespace {

// Enough for the pictures on screen in every open window and their
// neighbours, while each answer costs a few bytes.
constexpr std::size_t kKeptAnswers = 16;

} // namespace

QrCodeScan &QrCodeScan::instance()
{
    static QrCodeScan scan;
    return scan;
}

QString QrCodeScan::keyOf(const QString &imagePath)
{
    const QFileInfo info(imagePath);
    if (imagePath.isEmpty() || !info.isFile())
        return {};
    // Size and modification time are in the key, so a rewritten file is searched afresh while its
    // old answer ages out.
    return QStringLiteral("file:%1:%2:%3")
            .arg(info.absoluteFilePath())
            .arg(info.size())
            .arg(info.lastModified().toMSecsSinceEpoch());
}

QString QrCodeScan::keyOf(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return {};
    return QStringLiteral("pixmap:%1").arg(pixmap.cacheKey());
}

QrCodeScan::Entry *QrCodeScan::find(const QString &key)
{
    for (Entry &entry : m_entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

QFuture<QString> &QrCodeScan::keep(const QString &key, QFuture<QString> future)
{
    // The new entry goes in before the oldest leaves: the 17th pushes out the first, and back() is
    // still the new one.
    m_entries.push_back({ key, std::move(future) });
    if (m_entries.size() > kKeptAnswers)
        m_entries.pop_front();
    return m_entries.back().result;
}

void QrCodeScan::launch(const QString &key, Search search)
{
    if (key.isEmpty() || find(key))
        return;
    keep(key, QtConcurrent::run(std::move(search)));
}

QString QrCodeScan::answer(const QString &key, const Search &search)
{
    if (key.isEmpty())
        return {};
    // result() waits for a search still running, so the picture is not searched twice.
    if (Entry *entry = find(key))
        return entry->result.result();
    QFutureInterface<QString> done;
    done.reportStarted();
    done.reportResult(search());
    done.reportFinished();
    return keep(key, done.future()).result();
}

void QrCodeScan::prepare(const QString &imagePath)
{
    launch(keyOf(imagePath), [imagePath] { return OrvUtils::getQRCode(imagePath); });
}

void QrCodeScan::prepare(const QPixmap &pixmap)
{
    // Checked before toImage(), which may copy all the pixels.
    const QString key = keyOf(pixmap);
    if (key.isEmpty() || find(key))
        return;
    // The image shares the pixmap's pixels on raster platforms; the worker
    // only reads them.
    const QImage image = pixmap.toImage();
    launch(key, [image] { return OrvUtils::getQRCodeByImage(image); });
}

QString QrCodeScan::text(const QString &imagePath)
{
    return answer(keyOf(imagePath), [&imagePath] { return OrvUtils::getQRCode(imagePath); });
}

QString QrCodeScan::text(const QPixmap &pixmap)
{
    return answer(keyOf(pixmap),
                  [&pixmap] { return OrvUtils::getQRCodeByImage(pixmap.toImage()); });
}
