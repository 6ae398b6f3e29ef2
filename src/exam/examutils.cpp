/*
 * Prepares answer pictures for upload and reads the loosely typed data of exam records. The
 * picture path is the heaviest: adjustExamImage picks a target size, lets the reader decode
 * straight to it where it can, and then encodes repeatedly until the result is small enough. In
 * transcode data and duration texts a part of the wrong type or out of range becomes an empty text
 * or 0, not an error, so callers have to expect such values. The functions share no state and can
 * be called in any order; the two folder getters create directories, and judgeTransState is the
 * one that opens a window.
 */
#include "exam/examutils.h"

#include "exam/examlogging.h"
#include "filenames/filenames_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "orvutilsimage.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

constexpr int kSideLimit = 1920;
constexpr qint64 kMaxEncodedBytes = 1048576;

// The pattern holds %1 where the application data folder goes. The result of mkpath is not looked
// at, so the path comes back even when the folder could not be created, and a caller notices only
// when it opens a file there.
QString dataFolder(const QString &pattern)
{
    const QString path = QDir::toNativeSeparators(
            pattern.arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    QDir().mkpath(path);
    return path;
}

bool inList(const QString &suffix, std::initializer_list<const char *> list)
{
    for (const char *entry : list) {
        if (suffix.compare(QLatin1String(entry), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Stricter than toVariant().toString(): a JSON number gives an empty text here, not its digits.
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// One part of a duration text. Durations come from the server, so a part
// that is negative or too large for an int counts as no number: 0.
qint64 durationPart(const QString &text, bool withFraction)
{
    bool ok = false;
    if (withFraction) {
        const double value = text.toDouble(&ok);
        const bool inRange = ok && std::isfinite(value) && value >= 0
                && value < double(std::numeric_limits<int>::max()) + 1;
        return inRange ? qint64(value) : 0;
    }
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// Measures by really encoding into memory, as the size cannot be told from the pixels. When the
// format cannot be written the buffer stays empty and the answer is 0, which passes for small
// enough in adjustExamImage.
qint64 encodedSize(const QPixmap &image, const QString &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format.toLatin1().constData());
    return bytes.size();
}

} // namespace

QString ExamUtils::getExamFilesDir()
{
    return dataFolder(QStringLiteral("%1/exam"));
}

QString ExamUtils::getExamTempFilesDir()
{
    return dataFolder(QStringLiteral("%1/exam/temp"));
}

QString ExamUtils::getFileSuffix(const QString &path)
{
    return QFileInfo(path).suffix();
}

QString ExamUtils::getFileName(const QString &path)
{
    // Paths in exam records come from pages and servers.
    return FileNames::safeName(path);
}

QPixmap ExamUtils::adjustExamImage(QImageReader &reader, const QString &format)
{
    const bool readable = reader.canRead();
    QPixmap loaded;
    QSize size = reader.size();
    // Some formats are readable but do not tell their size before decoding. Those, and files the
    // reader rejects, are loaded whole by path, and the size is taken from the result. If that
    // fails too, the size is 0 x 0 and the check below returns a null picture.
    if (!readable || !size.isValid()) {
        loaded = OrvUtils::loadFromPath(reader.fileName());
        size = loaded.size();
    }
    const int width = size.width();
    const int height = size.height();
    if (width < 1 || height < 1)
        return {};
    const double ratio = double(width) / height;
    const int heightBoundWidth = int(double(width) * kSideLimit / height);
    const int widthBoundHeight = int(double(height) * kSideLimit / width);
    // From here there are three outcomes. 4000 x 3000 has ratio 1.33 and is bounded on its longer
    // side: 1920 x 1440. 3000 x 9000 is extreme with both sides over, so its shorter side is
    // bounded: 1920 x 5760, which keeps narrow text legible. 1000 x 5000 is extreme with only one
    // side over and keeps its size.
    const bool extreme = ratio <= 0.4 || ratio >= 2.5;
    const bool wideOver = width > kSideLimit;
    const bool highOver = height > kSideLimit;
    QSize target(width, height);
    if (wideOver && highOver && extreme) {
        target = width < height ? QSize(kSideLimit, widthBoundHeight)
                                : QSize(heightBoundWidth, kSideLimit);
    } else if ((wideOver || highOver) && !extreme) {
        target = width >= height ? QSize(kSideLimit, widthBoundHeight)
                                 : QSize(heightBoundWidth, kSideLimit);
    }
    QPixmap image;
    // With the size known in advance the reader scales while decoding, so the full picture need
    // not be held in memory first. A picture already loaded by path is scaled here instead, unless
    // it has the target size.
    if (readable && loaded.isNull()) {
        reader.setScaledSize(target);
        image = QPixmap::fromImage(reader.read());
    } else {
        image = loaded.size() == target
                ? loaded
                : loaded.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull())
        return {};
    // Each round takes a tenth off the width, the height following: 1920, 1728, 1555 and so on.
    // The cast rounds down, so the width shrinks every time and the loop ends at width 1 at the
    // latest, even if the limit is never met.
    for (;;) {
        const qint64 bytes = encodedSize(image, format);
        if (bytes <= kMaxEncodedBytes || image.width() < 2)
            break;
        qCInfo(lcExam) << "--------------Exam image compress size" << bytes;
        image = image.scaledToWidth(int(image.width() * 0.9), Qt::SmoothTransformation);
    }
    return image;
}

QPixmap ExamUtils::genThumb(const QPixmap &image, const QSize &size)
{
    const int shorter = qMin(image.width(), image.height());
    if (image.isNull() || shorter < 1 || size.isEmpty())
        return {};
    // Scaling the shorter side to the wanted width leaves the excess on the longer one. For 400 x
    // 300 and a 100 x 100 thumbnail the factor is 1/3, the scaled picture is 133 x 100, and the
    // crop takes columns 17 to 116.
    const double factor = double(size.width()) / shorter;
    const QPixmap scaled
            = image.scaled(qRound(image.width() * factor), qRound(image.height() * factor),
                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QRect crop(QPoint(0, 0), size);
    crop.moveCenter(scaled.rect().center());
    return scaled.copy(crop);
}

QString ExamUtils::pixmapToBase64(const QPixmap &image, const QString &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format.toLatin1().constData());
    return QStringLiteral("data:image/jpg;base64,") + QString::fromLatin1(bytes.toBase64());
}

std::tuple<QString, QString, QString>
ExamUtils::extractUrlAndDurationFromTransData(const QString &urlPrefix, const QString &transData)
{
    const QJsonObject object = QJsonDocument::fromJson(transData.toUtf8()).object();
    const QString kind = textOf(object.value(QStringLiteral("orvFileType")));
    // The renditions may sit under "output" or directly in the top object; the file type is read
    // from the top object in both cases.
    const QJsonObject output = object.contains(QStringLiteral("output"))
            ? object.value(QStringLiteral("output")).toObject()
            : object;
    QString url;
    QString duration;
    QString thumbnail;
    if (kind == QLatin1String("orv-audio")) {
        QString variant;
        if (output.contains(QStringLiteral("AAC96K")))
            variant = QStringLiteral("AAC96K");
        else if (output.contains(QStringLiteral("MP396K")))
            variant = QStringLiteral("MP396K");
        // With neither rendition there is nothing to play, so all three texts come back empty.
        // Past this point a missing path still yields urlPrefix alone, so a non-empty address does
        // not prove that the data named a file.
        if (variant.isEmpty()) {
            qCWarning(lcExam) << "no audio in transcode data" << output;
            return {};
        }
        const QJsonObject audio = output.value(variant).toObject();
        duration = textOf(audio.value(QStringLiteral("duration")));
        url = urlPrefix + textOf(audio.value(QStringLiteral("path")));
    } else if (kind == QLatin1String("orv-video") && output.contains(QStringLiteral("V360P"))) {
        const QJsonObject video = output.value(QStringLiteral("V360P")).toObject();
        duration = textOf(video.value(QStringLiteral("duration")));
        url = urlPrefix + textOf(video.value(QStringLiteral("path")));
        thumbnail = urlPrefix + textOf(video.value(QStringLiteral("thumbnail")));
    }
    return { url, duration, thumbnail };
}

QString ExamUtils::getExamImageUrlPath(QJsonObject &record)
{
    return record.value(QStringLiteral("file_save_path")).toVariant().toString();
}

bool ExamUtils::judgeTransState(int state, QWidget *parent, bool theme0)
{
    const char *id = nullptr;
    switch (state) {
    case 2:
        return true;
    case 0:
        id = "ID_FileConvert_waiting";
        break;
    case 1:
        id = "ID_FileConvert_ing";
        break;
    case 3:
        id = "ID_FileConvert_Failed";
        break;
    case 4:
        id = "ID_FileConvert_NeedConvertAgain";
        break;
    default:
        break;
    }
    const QString text = id ? textById(id) : QString();
    // The theme is a template argument, fixed when compiling, so the run-time flag has to choose
    // between two calls.
    if (theme0)
        ThemeMessageBox<0>::information(parent, textById("ID_Information"), text, OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
    else
        ThemeMessageBox<1>::information(parent, textById("ID_Information"), text, OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
    return false;
}

bool ExamUtils::isAudioFile(const QString &suffix)
{
    return inList(suffix, { "mp3", "wav", "wma", "aac", "flac", "m4a", "oga", "opus" });
}

// "ogg" counts as video here, while the audio list has only "oga" and "opus". Suffixes are
// compared whole, without a dot and in any case, which is the form getFileSuffix returns apart
// from the case.
bool ExamUtils::isVideoFile(const QString &suffix)
{
    return inList(suffix,
                  { "mp4", "3gp", "mpg", "mpeg", "3g2", "avi", "flv", "wmv", "h264", "m4v", "mj2",
                    "mov", "ogg", "ogv", "rm", "qt", "vob", "webm" });
}

int ExamUtils::convertDuration(const QString &text, bool milliseconds)
{
    if (text.isEmpty()) {
        qCWarning(lcExam) << "duration info error";
        return -1;
    }
    const QStringList parts = text.split(QLatin1Char(':'));
    qint64 hours = 0;
    qint64 minutes = 0;
    QString secondsText;
    if (parts.size() == 3) {
        hours = durationPart(parts[0], false);
        minutes = durationPart(parts[1], false);
        secondsText = parts[2];
    } else if (parts.size() == 2) {
        minutes = durationPart(parts[0], false);
        secondsText = parts[1];
    } else if (parts.size() == 1) {
        secondsText = parts[0];
    }
    // The fraction is dropped before the factor of 1000 is applied: "1:02:03" gives 3723 or
    // 3723000, and "2:05.9" gives 125 or 125000. A text of four or more parts leaves secondsText
    // empty and ends as 0. In milliseconds "600:00:00" would be 2160000000, more than an int
    // holds, so it gives 0 as well.
    const qint64 seconds = durationPart(secondsText, secondsText.contains(QLatin1Char('.')));
    // Each part is below 2^31, so the sum fits 64 bits even in milliseconds;
    // one that an int cannot hold counts as no number, as its parts would.
    const qint64 total = (hours * 3600 + minutes * 60 + seconds) * (milliseconds ? 1000 : 1);
    return total <= std::numeric_limits<int>::max() ? int(total) : 0;
}

QJsonObject ExamUtils::convertSingleLocalToOutFormat(const QJsonObject &record)
{
    // Goes through QVariant so that an id sent as a number is kept as its digits; a missing key
    // gives an empty text.
    const auto text = [&record](const char *key) {
        return record.value(QLatin1String(key)).toVariant().toString();
    };
    // Only a JSON true counts for cloudFile, so the text "true" reads as false. canRedo below is
    // converted through QVariant and does accept texts. The record's uploadState is handed out
    // under the name status, 0 when it is no number.
    const QJsonValue cloudFile = record.value(QStringLiteral("cloudFile"));
    const QJsonValue uploadState = record.value(QStringLiteral("uploadState"));
    return QJsonObject {
        { QStringLiteral("fileId"), text("fileId") },
        { QStringLiteral("fileName"), text("fileName") },
        { QStringLiteral("cloudFile"), cloudFile.isBool() && cloudFile.toBool() },
        { QStringLiteral("fileId_source"), text("fileId_source") },
        { QStringLiteral("baseInfo"), QJsonObject() },
        { QStringLiteral("ksb"), text("ksb") },
        { QStringLiteral("markInfo"), record.value(QStringLiteral("markInfo")).toObject() },
        { QStringLiteral("canRedo"), record.value(QStringLiteral("canRedo")).toVariant().toBool() },
        { QStringLiteral("status"), uploadState.isDouble() ? uploadState.toInt() : 0 },
    };
}
