#include "canvas/qrcodescan_p.h"

#include "orvutilsqrcode.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>

namespace {

// Enough for the pictures on screen in every open window and their
// neighbours, while each answer costs a few bytes.
constexpr std::size_t kKeptAnswers = 16;

// The file's code, as OrvUtils::getQRCode finds it, on the same grey
// picture; the colour decode is dropped once the grey one is made, before
// the search takes its own buffers, instead of living as long as the search.
QString codeOfFile(const QString &imagePath)
{
    QImage image;
    {
        QImageReader reader(imagePath);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull())
        return {};
    image = std::move(image).convertToFormat(QImage::Format_Grayscale8);
    return OrvUtils::getQRCodeByImage(image);
}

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

void QrCodeScan::Answer::set(QString value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        text = std::move(value);
        done = true;
    }
    ready.notify_all();
}

QString QrCodeScan::Answer::wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    ready.wait(lock, [this] { return done; });
    return text;
}

QrCodeScan::Entry *QrCodeScan::find(const QString &key)
{
    for (Entry &entry : m_entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

std::shared_ptr<QrCodeScan::Answer> QrCodeScan::keep(const QString &key)
{
    auto answer = std::make_shared<Answer>();
    m_entries.push_back({ key, answer });
    if (m_entries.size() > kKeptAnswers)
        m_entries.pop_front();
    return answer;
}

void QrCodeScan::launch(const QString &key, Search search)
{
    if (key.isEmpty() || find(key))
        return;
    std::shared_ptr<Answer> answer = keep(key);
    QThreadPool::globalInstance()->start(
            [answer, search = std::move(search)] { answer->set(search()); });
}

QString QrCodeScan::answer(const QString &key, const Search &search)
{
    if (key.isEmpty())
        return {};
    if (Entry *entry = find(key))
        return entry->answer->wait();
    std::shared_ptr<Answer> answer = keep(key);
    answer->set(search());
    return answer->wait();
}

void QrCodeScan::prepare(const QString &imagePath)
{
    launch(keyOf(imagePath), [imagePath] { return codeOfFile(imagePath); });
}

void QrCodeScan::prepare(const QPixmap &pixmap)
{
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
    return answer(keyOf(imagePath), [&imagePath] { return codeOfFile(imagePath); });
}

QString QrCodeScan::text(const QPixmap &pixmap)
{
    return answer(keyOf(pixmap),
                  [&pixmap] { return OrvUtils::getQRCodeByImage(pixmap.toImage()); });
}
