/*
 * Asks a video frame extractor for frames and checks their picture, time and order, the errors,
 * and separately the conversion of a frame to a QImage. Answers come as signals, so a test sets
 * source and position, calls extract and then lets the event loop run. Where answers are counted
 * against explicit requests, automatic extraction is switched off first, because with it on a
 * change of source or position is a request too. The frames of ramp.mp4 carry their own number,
 * which ties a position to the expected picture.
 */
#include "orvtest.h"

#include "videoframe.h"
#include "videoframeextractor.h"

#include <cmath>

// Receives the parameterless error signal the way the library connects
// it, by name.
class ErrorCounter : public QObject
{
    Q_OBJECT
public:
    int count = 0;
public Q_SLOTS:
    // Found by its name at run time through the SLOT macro, so renaming it breaks the connection
    // in errors() without a compile error.
    void onFrameExtractError() { ++count; }
};

class tst_VideoFrameExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extractsTheFrameAtAPosition_data();
    void extractsTheFrameAtAPosition();
    void frameToImage_data();
    void frameToImage();
    void invalidFrameGivesANullImage();
    void autoExtractFollowsChanges();
    void errors_data();
    void errors();
    void answersInTheOrderAsked();
    void deletedWhileExtractingIsSafe();
};

void tst_VideoFrameExtractor::extractsTheFrameAtAPosition_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("frame");

    QTest::newRow("start") << qint64(0) << 0;
    QTest::newRow("on a keyframe") << qint64(500) << 5;
    // A frame between keyframes can only be decoded by starting at an earlier keyframe and going
    // forward to it.
    QTest::newRow("between keyframes") << qint64(1200) << 12;
    // Positions are in milliseconds and a frame lasts 100 of them: 1290 still lies within frame
    // 12, so rounding to the nearest frame would wrongly give 13.
    QTest::newRow("late in a frame") << qint64(1290) << 12;
    QTest::newRow("last frame") << qint64(1900) << 19;
}

void tst_VideoFrameExtractor::extractsTheFrameAtAPosition()
{
    QFETCH(qint64, position);
    QFETCH(int, frame);

    QObject owner;
    // The owner deletes the extractor, also when a failed check leaves the method early.
    auto *extractor = new QtAV::VideoFrameExtractor(&owner);
    extractor->setAutoExtract(false);
    QSignalSpy extracted(extractor, &QtAV::VideoFrameExtractor::frameExtracted);
    extractor->setSource(OrvTest::mediaPath("ramp.mp4"));
    extractor->setPosition(position);
    extractor->extract();
    QVERIFY(extracted.wait(5000));
    const auto got = extracted.at(0).at(0).value<QtAV::VideoFrame>();
    QVERIFY(got.isValid());
    QCOMPARE(got.size(), QSize(160, 120));
    QCOMPARE(OrvTest::rampFrameNumber(got.toImage()), frame);
    // Timestamps are in seconds, so frame 12 is due at 1.2; the tolerance is a tenth of a frame.
    QVERIFY(std::abs(got.timestamp() - frame / 10.0) < 0.01);
}

void tst_VideoFrameExtractor::frameToImage_data()
{
    QTest::addColumn<QSize>("dstSize");
    QTest::addColumn<QRectF>("roi");
    // An invalid size means that a null image is expected, and an invalid colour that the colour
    // is not checked.
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QColor>("expectedColor");

    QTest::newRow("whole frame") << QSize() << QRectF() << QSize(40, 20) << QColor(Qt::red);
    QTest::newRow("own size and region")
            << QSize(40, 20) << QRectF(0, 0, 40, 20) << QSize(40, 20) << QColor(Qt::red);
    // Without a target size the region sets it: 20 by 20, taken from the blue half.
    QTest::newRow("right half") << QSize() << QRectF(20, 0, 20, 20) << QSize(20, 20)
                                << QColor(Qt::blue);
    QTest::newRow("scaled") << QSize(10, 5) << QRectF() << QSize(10, 5) << QColor();
    QTest::newRow("region outside") << QSize() << QRectF(100, 100, 5, 5) << QSize() << QColor();
}

void tst_VideoFrameExtractor::frameToImage()
{
    QFETCH(QSize, dstSize);
    QFETCH(QRectF, roi);
    QFETCH(QSize, expectedSize);
    QFETCH(QColor, expectedColor);

    QImage source(40, 20, QImage::Format_RGB32);
    source.fill(Qt::red);
    // Columns 20 to 39 turn blue and the rest stays red, so the colour tells which region was
    // read.
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            source.setPixel(x, y, qRgb(0, 0, 255));
    const QtAV::VideoFrame frame(source, 0.5);

    const QImage image = frame.toImage(QImage::Format_ARGB32, dstSize, roi);
    if (!expectedSize.isValid()) {
        QVERIFY(image.isNull());
        return;
    }
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.size(), expectedSize);
    // Counted from the corner of the region: for the right half this is column 22 of the source,
    // which is blue.
    if (expectedColor.isValid())
        QCOMPARE(image.pixelColor(2, 2), expectedColor);
}

void tst_VideoFrameExtractor::invalidFrameGivesANullImage()
{
    const QtAV::VideoFrame frame;
    QVERIFY(!frame.isValid());
    QVERIFY(frame.toImage(QImage::Format_ARGB32).isNull());
}

void tst_VideoFrameExtractor::autoExtractFollowsChanges()
{
    QtAV::VideoFrameExtractor extractor;
    QVERIFY(extractor.autoExtract());
    QSignalSpy extracted(&extractor, &QtAV::VideoFrameExtractor::frameExtracted);
    extractor.setSource(OrvTest::mediaPath("ramp.mp4"));
    extractor.setPosition(1000);
    // One answer for the new source and one for the new position; the second must show 1000 ms,
    // which is frame 10.
    QTRY_COMPARE_WITH_TIMEOUT(extracted.size(), 2, 5000);
    QCOMPARE(OrvTest::rampFrameNumber(extracted.at(1).at(0).value<QtAV::VideoFrame>().toImage()),
             10);

    // From here the two setters must not ask for anything, so the single extract call raises the
    // count from 2 to 3.
    extractor.setAutoExtract(false);
    extractor.setPosition(500);
    extractor.setSource(OrvTest::mediaPath("red.mp4"));
    extractor.extract();
    QTRY_COMPARE_WITH_TIMEOUT(extracted.size(), 3, 5000);
    // Gives a surplus fourth answer the chance to arrive before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(extracted.size(), 3);
    const QColor red
            = OrvTest::meanColor(extracted.at(2).at(0).value<QtAV::VideoFrame>().toImage());
    // Limits instead of an exact colour, since video compression shifts the values a little.
    QVERIFY(red.red() > 200 && red.blue() < 60);
}

void tst_VideoFrameExtractor::errors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("position");

    QTest::newRow("missing file") << "/nonexistent/clip.mp4" << qint64(0);
    QTest::newRow("no source") << QString() << qint64(0);
    // The last frame of the clip starts at 1900, so 5000 has no frame to give.
    QTest::newRow("past the end") << OrvTest::mediaPath("ramp.mp4") << qint64(5000);
}

void tst_VideoFrameExtractor::errors()
{
    QFETCH(QString, source);
    QFETCH(qint64, position);

    QtAV::VideoFrameExtractor extractor;
    extractor.setAutoExtract(false);
    ErrorCounter counter;
    // A connection by name reports a mismatch only through its return value; unchecked, it would
    // look like a missing error signal.
    QVERIFY(connect(&extractor, SIGNAL(error()), &counter, SLOT(onFrameExtractError())));
    QSignalSpy extracted(&extractor, &QtAV::VideoFrameExtractor::frameExtracted);
    extractor.setSource(source);
    extractor.setPosition(position);
    extractor.extract();
    QTRY_COMPARE_WITH_TIMEOUT(counter.count, 1, 5000);
    QVERIFY(extracted.isEmpty());
}

void tst_VideoFrameExtractor::answersInTheOrderAsked()
{
    QtAV::VideoFrameExtractor extractor;
    extractor.setAutoExtract(false);
    QStringList answers;
    connect(&extractor, &QtAV::VideoFrameExtractor::frameExtracted, &extractor,
            [&](const QtAV::VideoFrame &frame) {
                answers << QString::number(OrvTest::rampFrameNumber(frame.toImage()));
            });
    connect(&extractor, &QtAV::VideoFrameExtractor::error, &extractor,
            [&] { answers << QStringLiteral("error"); });
    extractor.setSource(OrvTest::mediaPath("ramp.mp4"));
    // Three requests are made without a return to the event loop, so each must keep its own
    // position: 1500 gives frame 15, 9000 lies past the end and gives an error, 200 gives frame 2.
    // The error must take its place in the order and not stop the request after it.
    for (qint64 position : { 1500, 9000, 200 }) {
        extractor.setPosition(position);
        extractor.extract();
    }
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, 5000);
    QCOMPARE(answers, QStringList({ "15", "error", "2" }));
}

void tst_VideoFrameExtractor::deletedWhileExtractingIsSafe()
{
    QObject context;
    int answers = 0;
    auto *extractor = new QtAV::VideoFrameExtractor;
    connect(extractor, &QtAV::VideoFrameExtractor::frameExtracted, &context, [&] { ++answers; });
    extractor->setSource(OrvTest::mediaPath("ramp.mp4"));
    // Automatic extraction is still on, so setting the source has already made a request and this
    // adds another.
    extractor->extract();
    // No events have been processed since the requests, so no queued answer has been delivered
    // yet, and none may be afterwards.
    delete extractor;
    QCoreApplication::processEvents();
    QCOMPARE(answers, 0);
}

ORV_TEST_MAIN(tst_VideoFrameExtractor)
#include "tst_videoframeextractor.moc"
