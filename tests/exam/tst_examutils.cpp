/*
 * Checks the exam helpers for images, thumbnails, transcoding data, durations, file kinds,
 * conversion prompts, records and paths. Most tests come in pairs: a _data slot fills a table, and
 * Qt Test runs the slot of the same name once per row, where the columns are fetched by name and
 * compared with the helper's result. Pictures are generated on the spot, in memory or in temporary
 * directories, so the tests need no image fixtures.
 */
#include "orvtest.h"

#include "messageboxwatcher.h"

#include "exam/examutils.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <QTemporaryDir>

class tst_ExamUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void adjustExamImageSize_data();
    void adjustExamImageSize();
    void adjustExamImageShrinksToOneMebibyte();
    void unreadableImageIsNull();
    void genThumb_data();
    void genThumb();
    void transData_data();
    void transData();
    void convertDuration_data();
    void convertDuration();
    void fileKinds_data();
    void fileKinds();
    void judgeTransState_data();
    void judgeTransState();
    void localRecordInPageFormat();
    void pathsAndBase64();
};

void tst_ExamUtils::adjustExamImageSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("adjusted");
    // The longer side comes down to 1920 and the other follows: 3000 * 1920 / 4000 = 1440.
    QTest::newRow("both above, ordinary") << QSize(4000, 3000) << QSize(1920, 1440);
    // At a ratio of 1:3 a single side above 1920 is left alone, so tall pages keep their readable
    // width.
    QTest::newRow("one above, very tall") << QSize(1000, 3000) << QSize(1000, 3000);
    // With an elongated picture it is the shorter side that is brought to 1920, and the longer one
    // may stay above it: 6000 * 1920 / 2000 = 5760.
    QTest::newRow("both above, very tall") << QSize(2000, 6000) << QSize(1920, 5760);
    QTest::newRow("both above, very wide") << QSize(6000, 2000) << QSize(5760, 1920);
    // A ratio of 2:1 still counts as ordinary, so one side above the limit is enough to scale:
    // 1200 * 1920 / 2400 = 960.
    QTest::newRow("one above, ordinary") << QSize(2400, 1200) << QSize(1920, 960);
    QTest::newRow("square at the limit") << QSize(1920, 1920) << QSize(1920, 1920);
    QTest::newRow("small") << QSize(300, 200) << QSize(300, 200);
}

void tst_ExamUtils::adjustExamImageSize()
{
    QFETCH(QSize, size);
    QFETCH(QSize, adjusted);
    QTemporaryDir dir;
    QImage image(size, QImage::Format_RGB32);
    // A flat colour compresses so well that the limit on encoded size does not interfere with the
    // dimensions tested here.
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    QVERIFY(image.save(path, "JPG"));
    QImageReader reader(path);
    QCOMPARE(ExamUtils::adjustExamImage(reader, QStringLiteral("JPG")).size(), adjusted);
}

// Noise does not compress: the 1 MiB rule takes 0.9 steps until it fits.
void tst_ExamUtils::adjustExamImageShrinksToOneMebibyte()
{
    QTemporaryDir dir;
    QImage image(1200, 900, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The fixed seed and the wrap-around of unsigned arithmetic give the same noise on
            // every run.
            seed = seed * 1664525u + 1013904223u;
            // The shift drops the low bits, which repeat soonest in such a generator, and leaves
            // the top byte free for an opaque alpha. The raw colour data is 1200 * 900 * 3 =
            // 3240000 bytes, about three times the limit.
            line[x] = 0xff000000u | (seed >> 8);
        }
    }
    const QString path = dir.filePath(QStringLiteral("noise.png"));
    QVERIFY(image.save(path, "PNG"));
    QImageReader reader(path);
    const QPixmap adjusted = ExamUtils::adjustExamImage(reader, QStringLiteral("PNG"));
    QVERIFY(adjusted.width() < 1200);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The limit applies to the encoded bytes, not to the pixels, so the result is encoded again to
    // measure it.
    adjusted.save(&buffer, "PNG");
    QVERIFY(bytes.size() <= 1048576);
    // One step less would not have fitted.
    QByteArray larger;
    QBuffer largerBuffer(&larger);
    largerBuffer.open(QIODevice::WriteOnly);
    // Dividing by 0.9 undoes the last step, so a width of 972 would go back to 1080. Scaling
    // starts from the original noise, since enlarging the shrunken result would give a smoother
    // picture that compresses better.
    QPixmap::fromImage(image)
            .scaledToWidth(qCeil(adjusted.width() / 0.9), Qt::SmoothTransformation)
            .save(&largerBuffer, "PNG");
    QVERIFY(larger.size() > 1048576);
}

void tst_ExamUtils::unreadableImageIsNull()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the bytes to disk before the reader opens the same path.
    file.close();
    QImageReader reader(path);
    QVERIFY(ExamUtils::adjustExamImage(reader, QStringLiteral("PNG")).isNull());
}

void tst_ExamUtils::genThumb_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("thumb");
    // The thumbnail has exactly the requested size, whatever the shape of the source; merely
    // fitting this picture inside would give 100x50.
    QTest::newRow("landscape") << QSize(400, 200) << QSize(100, 100) << QSize(100, 100);
    QTest::newRow("portrait") << QSize(200, 400) << QSize(80, 60) << QSize(80, 60);
    // A default QSize is -1x-1 and so invalid, which makes the test pass a null pixmap.
    QTest::newRow("null image") << QSize() << QSize(80, 60) << QSize(0, 0);
    QTest::newRow("empty size") << QSize(200, 400) << QSize(0, 0) << QSize(0, 0);
}

void tst_ExamUtils::genThumb()
{
    QFETCH(QSize, image);
    QFETCH(QSize, size);
    QFETCH(QSize, thumb);
    QPixmap pixmap;
    if (image.isValid()) {
        // Left half red, right half blue: a centred crop shows both.
        QImage picture(image, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() / 2; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        pixmap = QPixmap::fromImage(picture);
    }
    const QPixmap result = ExamUtils::genThumb(pixmap, size);
    QCOMPARE(result.size(), thumb);
    QCOMPARE(result.isNull(), thumb.isEmpty());
    if (!thumb.isEmpty()) {
        const QImage shown = result.toImage();
        // The samples sit at the outer columns, away from the seam, where smooth scaling may mix
        // red and blue.
        QCOMPARE(QColor(shown.pixel(0, thumb.height() / 2)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(thumb.width() - 1, thumb.height() / 2)), QColor(Qt::blue));
    }
}

void tst_ExamUtils::transData_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("result");
    // AAC wins when both variants are present, for the path and the duration alike.
    QTest::newRow("audio, both variants")
            << R"({"orvFileType":"orv-audio","output":{"MP396K":{"path":"m.mp3","duration":"9"},"AAC96K":{"path":"a.aac","duration":"12"}}})"
            << QStringList { "p/a.aac", "12", "" };
    // Without an "output" object the variants are looked up at the top level.
    QTest::newRow("audio, mp3 only, no output key")
            << R"({"orvFileType":"orv-audio","MP396K":{"path":"m.mp3","duration":"9"}})"
            << QStringList { "p/m.mp3", "9", "" };
    QTest::newRow("audio without variant")
            << R"({"orvFileType":"orv-audio","output":{}})" << QStringList { "", "", "" };
    QTest::newRow("video")
            << R"({"orvFileType":"orv-video","output":{"V360P":{"path":"v.mp4","duration":"3","thumbnail":"t.jpg"}}})"
            << QStringList { "p/v.mp4", "3", "p/t.jpg" };
    // A duration that is a JSON number is not converted and comes out empty. The missing thumbnail
    // still gets the prefix, hence the bare "p/".
    QTest::newRow("video, duration a number")
            << R"({"orvFileType":"orv-video","output":{"V360P":{"path":"v.mp4","duration":3}}})"
            << QStringList { "p/v.mp4", "", "p/" };
    QTest::newRow("video without 360p")
            << R"({"orvFileType":"orv-video","output":{}})" << QStringList { "", "", "" };
    QTest::newRow("other kind") << R"({"orvFileType":"orv-doc"})" << QStringList { "", "", "" };
    // Text that does not parse gives three empty strings, without the prefix.
    QTest::newRow("not json") << "{" << QStringList { "", "", "" };
}

void tst_ExamUtils::transData()
{
    QFETCH(QString, data);
    QFETCH(QStringList, result);
    // Only the row of audio without a variant meets both conditions. An expected message that
    // never arrives fails the test, so it must not be registered for other rows.
    if (data.contains(QLatin1String("\"output\":{}")) && data.contains(QLatin1String("audio")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^no audio")));
    const auto [url, duration, thumbnail]
            = ExamUtils::extractUrlAndDurationFromTransData(QStringLiteral("p/"), data);
    // The extra parentheses keep the commas of the braced list from being read as macro arguments.
    QCOMPARE((QStringList { url, duration, thumbnail }), result);
}

void tst_ExamUtils::convertDuration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("milliseconds");
    QTest::addColumn<int>("result");
    QTest::newRow("m:s") << "1:30" << false << 90;
    // 3600 + 2 * 60 + 3 = 3723; the fraction is dropped, not rounded.
    QTest::newRow("h:m:s.f") << "1:02:03.5" << false << 3723;
    QTest::newRow("s in ms") << "5" << true << 5000;
    QTest::newRow("four parts") << "1:2:3:4" << false << 0;
    // A part that is no number counts as 0 and the others still add up.
    QTest::newRow("not a number") << "x:30" << false << 30;
    // Empty text is told apart from unusable text: it gives -1 and a warning, not 0.
    QTest::newRow("empty") << "" << false << -1;
    // A server's duration never comes out negative or undefined: what an
    // int cannot hold counts as no number.
    QTest::newRow("hours past int in seconds") << "600000:00:00" << false << 0;
    QTest::newRow("fraction past int") << "99999999999.5" << false << 0;
    QTest::newRow("seconds past int") << "99999999999" << false << 0;
    // The fraction goes before the range check, so this value still fits; multiplied by 1000 in
    // the next row it no longer does.
    QTest::newRow("largest in seconds") << "2147483647.9" << false << 2147483647;
    QTest::newRow("largest in seconds, in ms") << "2147483647.9" << true << 0;
    // 596 * 3600 + 31 * 60 + 23 = 2147483 seconds, and 2147483000 ms is within int. One second
    // more gives 2147484000, which is 353 too many.
    QTest::newRow("last that fits in ms") << "596:31:23" << true << 2147483000;
    QTest::newRow("first that does not in ms") << "596:31:24" << true << 0;
    // A negative part counts as 0 like any other bad part, which leaves the 60 seconds of the
    // minute.
    QTest::newRow("negative part") << "1:-30" << false << 60;
    QTest::newRow("negative fraction") << "-1.5" << false << 0;
    QTest::newRow("past a double") << "1.5e400" << false << 0;
}

void tst_ExamUtils::convertDuration()
{
    QFETCH(QString, text);
    QFETCH(bool, milliseconds);
    QFETCH(int, result);
    if (text.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "duration info error");
    QCOMPARE(ExamUtils::convertDuration(text, milliseconds), result);
}

void tst_ExamUtils::fileKinds_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("video");
    // Suffixes match without regard to case, but only as a whole, as the next row shows.
    QTest::newRow("MP4") << "MP4" << false << true;
    QTest::newRow("mp4x") << "mp4x" << false << false;
    // The two Ogg suffixes fall on different sides: ogg is taken as video, oga as audio.
    QTest::newRow("ogg") << "ogg" << false << true;
    QTest::newRow("oga") << "oga" << true << false;
    QTest::newRow("Opus") << "Opus" << true << false;
    QTest::newRow("png") << "png" << false << false;
}

void tst_ExamUtils::fileKinds()
{
    QFETCH(QString, suffix);
    QFETCH(bool, audio);
    QFETCH(bool, video);
    QCOMPARE(ExamUtils::isAudioFile(suffix), audio);
    QCOMPARE(ExamUtils::isVideoFile(suffix), video);
}

void tst_ExamUtils::judgeTransState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("theme0");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("converted") << 2 << true << QStringList();
    QTest::newRow("waiting") << 0 << true << QStringList { qtTrId("ID_FileConvert_waiting") };
    QTest::newRow("converting") << 1 << false << QStringList { qtTrId("ID_FileConvert_ing") };
    QTest::newRow("failed") << 3 << false << QStringList { qtTrId("ID_FileConvert_Failed") };
    QTest::newRow("again") << 4 << true
                           << QStringList { qtTrId("ID_FileConvert_NeedConvertAgain") };
    // An unknown state still opens one box, with empty text: this list holds one empty string,
    // unlike the empty list of the converted row.
    QTest::newRow("unknown") << 7 << false << QStringList { QString() };
}

void tst_ExamUtils::judgeTransState()
{
    QFETCH(int, state);
    QFETCH(bool, theme0);
    QFETCH(QStringList, shown);
    // Has to exist before the call, so that it is in place when the box opens.
    MessageBoxWatcher watcher;
    QCOMPARE(ExamUtils::judgeTransState(state, nullptr, theme0), state == 2);
    QCOMPARE(watcher.texts(), shown);
}

void tst_ExamUtils::localRecordInPageFormat()
{
    // The input mixes types on purpose: the numbers 12 and 3 must become strings, the string
    // "true" a boolean, "yes" in cloudFile false, and uploadState must reappear as status.
    const QJsonObject record = QJsonDocument::fromJson(R"({"fileId": 12, "fileName": "a.png",
        "cloudFile": "yes", "fileId_source": "s1", "ksb": 3, "markInfo": {"x": 1},
        "canRedo": "true", "uploadState": 2})")
                                       .object();
    const QJsonObject out = ExamUtils::convertSingleLocalToOutFormat(record);
    // QJsonObject keeps its keys sorted, so the compact text is stable, and comparing it whole
    // also catches surplus or missing keys.
    QCOMPARE(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)),
             QStringLiteral(R"({"baseInfo":{},"canRedo":true,"cloudFile":false,"fileId":"12",)"
                            R"("fileId_source":"s1","fileName":"a.png","ksb":"3",)"
                            R"("markInfo":{"x":1},"status":2})"));
    // An empty record still yields the full set of keys, each with a default of its type.
    const QJsonObject empty = ExamUtils::convertSingleLocalToOutFormat({});
    QCOMPARE(QString::fromUtf8(QJsonDocument(empty).toJson(QJsonDocument::Compact)),
             QStringLiteral(R"({"baseInfo":{},"canRedo":false,"cloudFile":false,"fileId":"",)"
                            R"("fileId_source":"","fileName":"","ksb":"","markInfo":{},)"
                            R"("status":0})"));
}

void tst_ExamUtils::pathsAndBase64()
{
    // The dot in the folder name must not be taken for the start of a suffix, and the case of the
    // suffix is kept.
    QCOMPARE(ExamUtils::getFileSuffix(QStringLiteral("/a/b.c/photo.JPG")), QStringLiteral("JPG"));
    QCOMPARE(ExamUtils::getFileSuffix(QStringLiteral("/a/b.c/photo")), QString());
    QCOMPARE(ExamUtils::getFileName(QStringLiteral("/a/b.c/photo.jpg")),
             QStringLiteral("photo.jpg"));
    const QString folder = ExamUtils::getExamTempFilesDir();
    QVERIFY(folder.endsWith(QStringLiteral("exam/temp")));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(ExamUtils::getExamFilesDir()).isDir());
    QJsonObject record { { "file_save_path", "/x/y.png" } };
    QCOMPARE(ExamUtils::getExamImageUrlPath(record), QStringLiteral("/x/y.png"));

    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    const QString data = ExamUtils::pixmapToBase64(pixmap, QStringLiteral("PNG"));
    QVERIFY(data.startsWith(QStringLiteral("data:image/jpg;base64,")));
    QImage decoded;
    // 22 is the length of the prefix checked above; what follows it must be plain base64 of a PNG.
    QVERIFY(decoded.loadFromData(QByteArray::fromBase64(data.mid(22).toLatin1()), "PNG"));
    QCOMPARE(decoded.size(), QSize(4, 4));
}

ORV_TEST_MAIN(tst_ExamUtils)
#include "tst_examutils.moc"
