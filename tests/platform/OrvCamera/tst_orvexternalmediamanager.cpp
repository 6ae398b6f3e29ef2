/*
 * Checks OrvExternalMediaManager by joining, splitting and cutting clips and by reading single
 * frames, then opens the written files with OrvVideoReader to see what they hold. The manager is
 * one shared instance that outlives each test, so every test gets a new folder and ends by closing
 * the open video. Merges, cuts and frame requests are answered later by signals, so a test makes
 * its spies, calls and then waits, while openVideo() and the size and duration getters answer
 * directly. The ramp clip has ten numbered frames a second, so a frame number tells which part of
 * the source ended up where. Failure tests also look for files left behind.
 */
#include "orvtest.h"

#include "orvexternalmediamanager.h"
#include "orvvideoreader.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

using Files = std::vector<QString>;

// The name is not checked, so "missing" gives a path that fails only when a job opens it.
QString clip(const QString &name)
{
    return OrvTest::mediaPath(name + QStringLiteral(".mp4"));
}

// What a test reads back from a written file. The other fields are of use only when ok is true,
// and firstFrame stays null if no frame could be read.
struct Probe
{
    bool ok = false;
    double duration = 0;
    bool audio = false;
    QImage firstFrame;
};

Probe probe(const QString &file)
{
    Probe result;
    OrvVideoReader reader;
    result.ok = reader.open(file);
    result.duration = reader.duration();
    result.audio = reader.hasAudio();
    double at = 0;
    // Without a seek before it, this reads the first frame, which shows where a cut really began.
    reader.readFrame(&result.firstFrame, &at);
    return result;
}

// Returns a null image when the file cannot be opened or the seek fails.
QImage frameAt(const QString &file, double seconds)
{
    OrvVideoReader reader;
    QImage image;
    double at = 0;
    if (reader.open(file) && reader.seek(seconds))
        reader.readFrame(&image, &at);
    return image;
}

// The limits leave room for what colour conversion and compression do to a pure colour: a mean of
// 250, 5, 3 still counts as red.
bool isRed(const QImage &image)
{
    const QColor c = OrvTest::meanColor(image);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool isBlue(const QImage &image)
{
    const QColor c = OrvTest::meanColor(image);
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

} // namespace

class tst_OrvExternalMediaManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mergesSegmentsByStreamCopy_data();
    void mergesSegmentsByStreamCopy();
    void mergeErrors_data();
    void mergeErrors();
    void failedMergeKeepsAnExistingDestination();
    void mergesAreReportedInCallOrder();
    void readsOneFrameAtATime();
    void frameWithoutAnOpenVideoIsNull();
    void openVideoFails_data();
    void openVideoFails();
    void splitsAtAPosition();
    void clampsToARange();
    void clampWithAnEmptyRangeFails();
    void clipsAGroupOfRanges();
    void breakStopsAClipGroup();

private:
    OrvExternalMediaManager *media() { return OrvExternalMediaManager::instance(); }

    // Held by pointer so that each test can have a folder of its own. QTemporaryDir deletes the
    // folder and its contents when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls this before each test and each data row, so no row sees the output of another.
void tst_OrvExternalMediaManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_OrvExternalMediaManager::cleanup()
{
    // The video is closed before the folder goes, because some systems refuse to delete a file
    // that is still open, and because the shared manager would otherwise carry it into the next
    // test.
    media()->closeVideo();
    m_dir.reset();
}

// Each clip lasts about one second, so the expected duration is the number of clips. Clips with
// and without sound are not mixed here, since that is an error.
void tst_OrvExternalMediaManager::mergesSegmentsByStreamCopy_data()
{
    QTest::addColumn<QStringList>("clips");
    QTest::addColumn<double>("duration");

    QTest::newRow("two") << QStringList { "red", "blue" } << 2.0;
    QTest::newRow("three") << QStringList { "red", "blue", "green" } << 3.0;
    QTest::newRow("one") << QStringList { "blue" } << 1.0;
    QTest::newRow("no sound") << QStringList { "silent", "silent" } << 2.0;
}

void tst_OrvExternalMediaManager::mergesSegmentsByStreamCopy()
{
    QFETCH(QStringList, clips);
    QFETCH(double, duration);

    Files files;
    for (const QString &name : clips)
        files.push_back(clip(name));
    const QString dst = m_dir->filePath("merged.mp4");
    QSignalSpy finished(media(), &OrvExternalMediaManager::mergeVideoFilesFinish);
    QSignalSpy failed(media(), &OrvExternalMediaManager::mergeVideoFilesError);

    media()->mergeVideoFiles(files, dst);
    // The result must not be signalled from inside the call, even for a single segment.
    QVERIFY(finished.isEmpty());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toString(), dst);
    QVERIFY(failed.isEmpty());

    const Probe merged = probe(dst);
    QVERIFY(merged.ok);
    QVERIFY2(std::abs(merged.duration - duration) < 0.15,
             qPrintable(QString::number(merged.duration)));
    // All clips of a row agree on sound, so the first one speaks for the rest.
    QCOMPARE(merged.audio, clips.first() != QLatin1String("silent"));
    // Neither the partial file nor any change to the list of source files may remain: the partial
    // is gone by the time the merge is reported, and the segments still exist.
    QVERIFY(!QFile::exists(dst + ".partial"));
    for (const QString &file : files)
        QVERIFY(QFile::exists(file));
    // In these rows blue comes second and the join lies at about 1.0 s. The samples at 0.9 and 1.1
    // sit close on both sides of it, and 1.9 is still blue when green follows.
    if (clips.size() >= 2 && clips.at(0) == QLatin1String("red")) {
        QVERIFY(isRed(frameAt(dst, 0.2)));
        QVERIFY(isRed(frameAt(dst, 0.9)));
        QVERIFY(isBlue(frameAt(dst, 1.1)));
        QVERIFY(isBlue(frameAt(dst, 1.9)));
    }
}

// Streams are copied, not encoded again, so segments that differ in frame size or in having sound
// cannot be joined. A missing folder is not created, and a file extension that names no known
// container counts as a bad argument, not as a failure to open the output.
void tst_OrvExternalMediaManager::mergeErrors_data()
{
    QTest::addColumn<QStringList>("clips");
    QTest::addColumn<QString>("dstName");
    QTest::addColumn<int>("errorNo");

    QTest::newRow("no segment") << QStringList() << "merged.mp4" << int(OrvMediaInvalidArgument);
    // The first segment is good, so the merge fails only on reaching the second.
    QTest::newRow("missing segment")
            << QStringList { "red", "missing" } << "merged.mp4" << int(OrvMediaInputOpenFailed);
    QTest::newRow("other frame size")
            << QStringList { "red", "large" } << "merged.mp4" << int(OrvMediaStreamsDiffer);
    QTest::newRow("sound then none")
            << QStringList { "red", "silent" } << "merged.mp4" << int(OrvMediaStreamsDiffer);
    QTest::newRow("no such folder") << QStringList { "red", "blue" } << "absent/merged.mp4"
                                    << int(OrvMediaOutputOpenFailed);
    QTest::newRow("unknown container")
            << QStringList { "red", "blue" } << "merged.unknownext" << int(OrvMediaInvalidArgument);
}

void tst_OrvExternalMediaManager::mergeErrors()
{
    QFETCH(QStringList, clips);
    QFETCH(QString, dstName);
    QFETCH(int, errorNo);

    Files files;
    for (const QString &name : clips)
        files.push_back(clip(name));
    const QString dst = m_dir->filePath(dstName);
    QSignalSpy finished(media(), &OrvExternalMediaManager::mergeVideoFilesFinish);
    QSignalSpy failed(media(), &OrvExternalMediaManager::mergeVideoFilesError);

    media()->mergeVideoFiles(files, dst);
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.at(0).at(0).toInt(), errorNo);
    QVERIFY(finished.isEmpty());
    // After a failure neither the destination nor its partial file may exist.
    QVERIFY(!QFile::exists(dst));
    QVERIFY(!QFile::exists(dst + ".partial"));
}

void tst_OrvExternalMediaManager::failedMergeKeepsAnExistingDestination()
{
    const QString dst = m_dir->filePath("merged.mp4");
    // Another clip already stands at the destination. The merge then fails because the frame sizes
    // differ, and that clip must still be readable with its one second.
    QVERIFY(QFile::copy(clip("green"), dst));
    QSignalSpy failed(media(), &OrvExternalMediaManager::mergeVideoFilesError);
    media()->mergeVideoFiles({ clip("red"), clip("large") }, dst);
    QVERIFY(failed.wait(10000));
    QVERIFY(std::abs(probe(dst).duration - 1.0) < 0.15);
    QVERIFY(!QFile::exists(dst + ".partial"));

    // A merge onto one of its own segments would destroy it while reading.
    const QString segment = m_dir->filePath("segment.mp4");
    QVERIFY(QFile::copy(clip("red"), segment));
    media()->mergeVideoFiles({ segment, clip("blue") }, segment);
    // The spy already holds the first failure, so this waits for a second one and the check below
    // reads last().
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.last().at(0).toInt(), int(OrvMediaInvalidArgument));
    // Still one second long: a merge carried out would have made it two.
    QVERIFY(std::abs(probe(segment).duration - 1.0) < 0.15);
}

void tst_OrvExternalMediaManager::mergesAreReportedInCallOrder()
{
    // Both signals write to one list, so it records the order across successes and failures. The
    // context is declared after the list and so destroyed first, which cuts the connections before
    // the list they refer to is gone.
    QStringList outcomes;
    QObject context;
    connect(media(), &OrvExternalMediaManager::mergeVideoFilesFinish, &context,
            [&](const QString &dst) { outcomes << QFileInfo(dst).fileName(); });
    connect(media(), &OrvExternalMediaManager::mergeVideoFilesError, &context,
            [&](int errorNo) { outcomes << QStringLiteral("error %1").arg(errorNo); });

    // The first merge has the most segments and the second one fails, so merges run side by side
    // could easily report in another order.
    media()->mergeVideoFiles({ clip("red"), clip("blue"), clip("green") },
                             m_dir->filePath("a.mp4"));
    media()->mergeVideoFiles({ clip("red"), clip("large") }, m_dir->filePath("b.mp4"));
    media()->mergeVideoFiles({ clip("blue"), clip("red") }, m_dir->filePath("c.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 3, 20000);
    QCOMPARE(outcomes,
             QStringList(
                     { "a.mp4", QStringLiteral("error %1").arg(OrvMediaStreamsDiffer), "c.mp4" }));
}

// Requests are queued without waiting and must be answered in order. 0.5 gives frame 5, and a
// request without a position gives the next, 6. The seek to 1.2 sends no picture itself but makes
// 12 the next frame. 1.95 lies inside frame 19, which begins at 1.9. Five calls therefore give
// four pictures.
void tst_OrvExternalMediaManager::readsOneFrameAtATime()
{
    QVERIFY(media()->openVideo(clip("ramp")));
    int width = 0;
    int height = 0;
    media()->getVideoImageSize(width, height);
    QCOMPARE(QSize(width, height), QSize(160, 120));
    QVERIFY(std::abs(media()->getVideoDuration() - 2.0) < 0.15);

    QSignalSpy frames(media(), &OrvExternalMediaManager::getFrameImageFinished);
    media()->getFrameImage(0.5);
    media()->getFrameImage();
    media()->seekVideo(1.2);
    media()->getFrameImage();
    media()->getFrameImage(1.95);
    QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 4, 10000);

    const QList<int> expectedFrames { 5, 6, 12, 19 };
    const QList<double> expectedAt { 0.5, 0.6, 1.2, 1.9 };
    for (int i = 0; i < frames.size(); ++i) {
        const QImage image = frames.at(i).at(0).value<QImage>();
        QCOMPARE(image.size(), QSize(160, 120));
        QCOMPARE(OrvTest::rampFrameNumber(image), expectedFrames.at(i));
        // Argument 2 is the time at which the frame begins, not the time asked for: 1.95 comes
        // back as 1.9.
        QVERIFY(std::abs(frames.at(i).at(2).toDouble() - expectedAt.at(i)) < 0.01);
    }
    QCOMPARE(frames.at(0).at(1).toDouble(), 0.5);
}

void tst_OrvExternalMediaManager::frameWithoutAnOpenVideoIsNull()
{
    // Closing when nothing is open has to be allowed, since init() leaves no video open and
    // cleanup() closes once more.
    media()->closeVideo();
    QSignalSpy frames(media(), &OrvExternalMediaManager::getFrameImageFinished);
    media()->getFrameImage(0.5);
    // A request without a video is still answered, so a caller waiting for its picture is not left
    // hanging. The image is null and the time is -1.
    QVERIFY(frames.wait(5000));
    QVERIFY(frames.at(0).at(0).value<QImage>().isNull());
    QCOMPARE(frames.at(0).at(2).toDouble(), -1.0);
    // Set to 1 so that the zeros below prove that the call wrote them.
    int width = 1;
    int height = 1;
    media()->getVideoImageSize(width, height);
    QCOMPARE(width, 0);
    QCOMPARE(height, 0);
    QCOMPARE(media()->getVideoDuration(), 0.0);

    // Past the end there is no frame either.
    QVERIFY(media()->openVideo(clip("ramp")));
    // The ramp ends at about 2 s, so 5.0 has no frame. The video is open, yet the answer is again
    // a null image, not the last frame.
    media()->getFrameImage(5.0);
    QVERIFY(frames.wait(5000));
    QVERIFY(frames.last().at(0).value<QImage>().isNull());
}

// A null string means that no file is written at all, which is how the missing file is made.
void tst_OrvExternalMediaManager::openVideoFails_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("missing") << QString();
    QTest::newRow("not a video") << QStringLiteral("plain text, not a video");
}

void tst_OrvExternalMediaManager::openVideoFails()
{
    QFETCH(QString, content);
    const QString file = m_dir->filePath("clip.mp4");
    // Tests for null, not for empty, because only the null row stands for a missing file.
    if (!content.isNull()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8());
    }
    // The failure is returned directly, and the duration must then read as zero.
    QVERIFY(!media()->openVideo(file));
    QCOMPARE(media()->getVideoDuration(), 0.0);
}

void tst_OrvExternalMediaManager::splitsAtAPosition()
{
    const QString first = m_dir->filePath("first.mp4");
    const QString second = m_dir->filePath("second.mp4");
    QSignalSpy finished(media(), &OrvExternalMediaManager::splitVideoFileFinish);
    media()->splitVideoFile(clip("ramp"), 1.0, first, second);
    QVERIFY(finished.wait(10000));
    // The signal names the source, as there are two outputs.
    QCOMPARE(finished.at(0).at(0).toString(), clip("ramp"));

    const Probe a = probe(first);
    const Probe b = probe(second);
    QVERIFY(std::abs(a.duration - 1.0) < 0.15);
    QVERIFY(std::abs(b.duration - 1.0) < 0.15);
    // The cut at 1.0 s falls between frames 9 and 10, so the first part begins with frame 0 and
    // the second with frame 10, each about a second long.
    QCOMPARE(OrvTest::rampFrameNumber(a.firstFrame), 0);
    QCOMPARE(OrvTest::rampFrameNumber(b.firstFrame), 10);
}

void tst_OrvExternalMediaManager::clampsToARange()
{
    const QString dst = m_dir->filePath("clamped.mp4");
    QSignalSpy finished(media(), &OrvExternalMediaManager::clampVideoFileFinish);
    // 0.7 is not a keyframe: the copy begins on the one before, at 0.5.
    media()->clampVideoFile(clip("ramp"), 0.7, 1.5, dst);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toString(), dst);
    const Probe clamped = probe(dst);
    // Beginning at 0.5 instead of 0.7 makes the copy 1.5 - 0.5 = 1.0 s long, not 0.8, and its
    // first frame is 5.
    QVERIFY(std::abs(clamped.duration - 1.0) < 0.15);
    QCOMPARE(OrvTest::rampFrameNumber(clamped.firstFrame), 5);
}

void tst_OrvExternalMediaManager::clampWithAnEmptyRangeFails()
{
    const QString dst = m_dir->filePath("clamped.mp4");
    QSignalSpy failed(media(), &OrvExternalMediaManager::videoFileError);
    QSignalSpy finished(media(), &OrvExternalMediaManager::clampVideoFileFinish);
    // The range ends before it begins. The error names the destination, which must not have been
    // created.
    media()->clampVideoFile(clip("ramp"), 1.5, 1.0, dst);
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.at(0).at(0).toString(), dst);
    QCOMPARE(failed.at(0).at(1).toInt(), int(OrvMediaInvalidArgument));
    QVERIFY(finished.isEmpty());
    QVERIFY(!QFile::exists(dst));
}

void tst_OrvExternalMediaManager::clipsAGroupOfRanges()
{
    const QString dst = m_dir->filePath("clipped.mp4");
    QSignalSpy finished(media(), &OrvExternalMediaManager::clipGroupFrameFinished);
    QSignalSpy progress(media(), &OrvExternalMediaManager::clipGroupVideoProceValue);
    // The ranges are joined in the order given, not sorted by time: frames 15 to 19 come first,
    // then 0 to 4.
    media()->clipGroupVideoFile(clip("ramp"), { { 1.5, 2.0 }, { 0.0, 0.5 } }, dst);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toString(), dst);

    const Probe clipped = probe(dst);
    QVERIFY(std::abs(clipped.duration - 1.0) < 0.15);
    QCOMPARE(OrvTest::rampFrameNumber(clipped.firstFrame), 15);
    // The first range fills 0.5 s, so 0.6 in the result lies 0.1 s into the second, which is frame
    // 1 of the source.
    QCOMPARE(OrvTest::rampFrameNumber(frameAt(dst, 0.6)), 1);

    QVERIFY(!progress.isEmpty());
    // Progress must rise with every report, without repeats, and have reached 100 when the job is
    // reported finished. Starting from -1 allows a first report of 0.
    int last = -1;
    for (const QList<QVariant> &value : progress) {
        QVERIFY(value.at(0).toInt() > last);
        last = value.at(0).toInt();
    }
    QCOMPARE(last, 100);
}

void tst_OrvExternalMediaManager::breakStopsAClipGroup()
{
    const QString dst = m_dir->filePath("clipped.mp4");
    QSignalSpy failed(media(), &OrvExternalMediaManager::clipGroupFrameFileError);
    QSignalSpy finished(media(), &OrvExternalMediaManager::clipGroupFrameFinished);
    media()->clipGroupVideoFile(clip("ramp"), { { 0.0, 2.0 } }, dst);
    // Called straight after the request, so the break must work however far the job has got,
    // including before it has begun.
    media()->breakClipGroupVideoFile();
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.at(0).at(0).toString(), dst);
    // Argument 1 is true when the job was ended by a break.
    QCOMPARE(failed.at(0).at(1).toBool(), true);
    QVERIFY(finished.isEmpty());
    QVERIFY(!QFile::exists(dst));

    // A clip group asked for after the break runs as usual.
    media()->clipGroupVideoFile(clip("ramp"), { { 0.0, 1.0 } }, dst);
    QVERIFY(finished.wait(10000));
    // Still only the one failure, from the first job: the break does not carry over to a later
    // request.
    QCOMPARE(failed.size(), 1);
}

ORV_TEST_MAIN(tst_OrvExternalMediaManager)
#include "tst_orvexternalmediamanager.moc"
