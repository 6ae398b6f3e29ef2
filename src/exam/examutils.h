#pragma once

#include "orvcommon_export.h"

#include <QJsonObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <tuple>

class QImageReader;
class QWidget;

// Static helpers for exam and homework files: their folders, answer images
// shrunk for upload, thumbnails, transcode data, duration texts and the
// record format of the exam pages. Keeps no state.
class ORVCOMMON_EXPORT ExamUtils
{
public:
    ExamUtils() = default;
    ExamUtils(const ExamUtils &) { }
    ExamUtils &operator=(const ExamUtils &) { return *this; }

    // "<app data>/exam" and "<app data>/exam/temp", created when missing.
    static QString getExamFilesDir();
    static QString getExamTempFilesDir();
    static QString getFileSuffix(const QString &path);
    // The file name of path as a name to write under (FileNames::safeName);
    // empty when nothing is left.
    static QString getFileName(const QString &path);

    // At most 1920 on a side (very tall or wide pictures on the shorter
    // side), then shrunk until format's encoding fits in 1 MiB. Null for
    // an unreadable picture.
    static QPixmap adjustExamImage(QImageReader &reader, const QString &format);
    // A centred crop of size after scaling the shorter side to its width;
    // null for a null image or an empty size.
    static QPixmap genThumb(const QPixmap &image, const QSize &size);
    static QString pixmapToBase64(const QPixmap &image, const QString &format);
    // (address, duration, thumbnail) of a transcoded audio or video.
    static std::tuple<QString, QString, QString>
    extractUrlAndDurationFromTransData(const QString &urlPrefix, const QString &transData);
    static QString getExamImageUrlPath(QJsonObject &record);
    // True when converted (2); otherwise tells the user and returns false.
    static bool judgeTransState(int state, QWidget *parent, bool theme0);
    static bool isAudioFile(const QString &suffix);
    static bool isVideoFile(const QString &suffix);
    // Seconds (or milliseconds) of "h:m:s", "m:s" or "s"; -1 for "".
    static int convertDuration(const QString &text, bool milliseconds);
    static QJsonObject convertSingleLocalToOutFormat(const QJsonObject &record);
};
