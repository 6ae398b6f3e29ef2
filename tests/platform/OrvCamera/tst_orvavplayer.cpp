/*
 * Runs OrvAVPlayer on short clips and checks what it reports and what it shows, then drives
 * OrvMediaDecoder directly to check the sound. Tests that look at the screen build a Fixture,
 * which puts the player in a real window and, if given a clip, waits until it is loaded, so the
 * test begins with a stopped player. Pictures are judged by grabbing the widget and reading a
 * colour or a frame number from it. Loading, extraction and errors are answered later by signals,
 * so a spy has to exist before the call it watches, and the test then waits with a time limit.
 */
#include "orvtest.h"

#include "orvavplayer.h"
#include "orvmediadecoder_p.h"

#include <QAudioDeviceInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A player showing its pictures in a window, as a form puts it.
struct Fixture
{
    // An empty clip stops after the window is up, which leaves a player with no file for tests
    // that load one themselves.
    explicit Fixture(const QString &clip)
    {
        window.resize(320, 240);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(player->widget());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (clip.isEmpty())
            return;
        // load() returning true only means that a load has begun. The outcome comes by signal, so
        // the spy is in place first.
        QSignalSpy loaded(player, &OrvAVPlayer::loaded);
        player->setFile(OrvTest::mediaPath(clip));
        QVERIFY(player->load());
        QVERIFY(loaded.wait(5000));
    }

    // What the surface shows now.
    QImage shown() const { return player->widget()->grab().toImage(); }

    // Declared before player because members are initialised in this order and the player is built
    // with this window. The fixture has no delete of its own for the player and leaves it to the
    // window.
    QWidget window;
    OrvAVPlayer *player = new OrvAVPlayer(&window, QHash<QString, QVariant>());
};

// Qt hands back a null device when there is no output, so this tells whether the test that needs a
// machine without sound can run.
bool machineCanSound()
{
    return !QAudioDeviceInfo::defaultOutputDevice().isNull();
}

} // namespace

// QtTest finds the tests through the private slots and runs them in the order declared here. A
// slot ending in _data is run first and supplies the rows for its namesake.
class tst_OrvAVPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loads_data();
    void loads();
    void showsTheFirstPictureBeforePlaying();
    void playsToTheEnd_data();
    void playsToTheEnd();
    void playsAgainAfterTheEnd();
    void pauseHoldsThePosition();
    void seekShowsThePictureThere_data();
    void seekShowsThePictureThere();
    void seekWhilePlayingGoesOnFromThere();
    void extractsAPicture_data();
    void extractsAPicture();
    void loadErrors_data();
    void loadErrors();
    void soundThatMustGoOutFailsWithoutADevice();
    void volume();
    void formatTime_data();
    void formatTime();
    void aNewFileVoidsAnEarlierLoad();
    void deletedWhilePlayingIsSafe();
    void decodesTheSound();
};

// The rows differ in sound and in frame size, so a fixed answer from hasAudio() or videoSize()
// could not pass them all.
void tst_OrvAVPlayer::loads_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QSize>("size");
    QTest::newRow("red, with sound") << "red.mp4" << true << QSize(160, 120);
    QTest::newRow("silent") << "silent.mp4" << false << QSize(160, 120);
    QTest::newRow("larger") << "large.mp4" << true << QSize(320, 240);
}

void tst_OrvAVPlayer::loads()
{
    QFETCH(QString, clip);
    QFETCH(bool, sound);
    QFETCH(QSize, size);
    Fixture f(clip);
    QVERIFY(f.player->isLoaded());
    // The clips last about one second and durations are in milliseconds, so anything from 850 to
    // 1150 will do.
    QVERIFY(std::abs(f.player->duration() - 1000) <= 150);
    // durationF() is the same length in seconds: 1000 becomes 1.0.
    QCOMPARE(f.player->durationF(), f.player->duration() / 1000.0);
    QCOMPARE(f.player->videoSize(), size);
    QCOMPARE(f.player->hasAudio(), sound);
    // Loading must not start playback or move the position.
    QCOMPARE(f.player->state(), PlayStopped);
    QCOMPARE(f.player->position(), 0);
}

// The fixture is made without a clip so that the surface can be seen both before and after the
// load. play() is never called, so the picture can only come from loading.
void tst_OrvAVPlayer::showsTheFirstPictureBeforePlaying()
{
    Fixture f { QString() };
    QCOMPARE(OrvTest::colorName(f.shown()), QStringLiteral("mixed")); // black, nothing yet
    QSignalSpy loaded(f.player, &OrvAVPlayer::loaded);
    f.player->setFile(OrvTest::mediaPath("blue.mp4"));
    f.player->load();
    QVERIFY(loaded.wait(5000));
    // Retried rather than checked once, because the picture may reach the surface a little after
    // loaded is signalled.
    QTRY_COMPARE(OrvTest::colorName(f.shown()), QStringLiteral("blue"));
    QCOMPARE(f.player->state(), PlayStopped);
}

void tst_OrvAVPlayer::playsToTheEnd_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("color");
    QTest::newRow("red") << "red.mp4"
                         << "red";
    QTest::newRow("green, silent machine or not") << "green.mp4"
                                                  << "green";
    QTest::newRow("no sound") << "silent.mp4"
                              << "red";
}

void tst_OrvAVPlayer::playsToTheEnd()
{
    QFETCH(QString, clip);
    QFETCH(QString, color);
    Fixture f(clip);
    // Both spies are made after the fixture has loaded the clip, so signals from loading are not
    // counted.
    QSignalSpy states(f.player, &OrvAVPlayer::stateChanged);
    QSignalSpy positions(f.player, &OrvAVPlayer::positionChanged);
    f.player->play();
    // No events are processed between play() and these checks: the state changes and is signalled
    // within the call.
    QCOMPARE(f.player->state(), PlayPlaying);
    QVERIFY(f.player->isPlaying());
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.first().first().value<emPlayState>(), PlayPlaying);
    QTRY_VERIFY(f.player->position() > 200);
    QCOMPARE(OrvTest::colorName(f.shown()), color);

    // The clock runs on to the end, where the player stops by itself.
    QTRY_COMPARE_WITH_TIMEOUT(f.player->state(), PlayStopped, 5000);
    QCOMPARE(states.last().first().value<emPlayState>(), PlayStopped);
    // Positions may repeat but never go back. Starting from -1 lets a first report of 0 pass.
    qint64 last = -1;
    for (const QList<QVariant> &position : positions) {
        QVERIFY(position.first().toLongLong() >= last);
        last = position.first().toLongLong();
    }
    QVERIFY(positions.count() >= 5);
    // The last report is the full duration, not the last tick before it, and the position stays
    // there after the stop instead of returning to 0.
    QCOMPARE(last, f.player->duration());
    QCOMPARE(f.player->position(), f.player->duration());
}

void tst_OrvAVPlayer::playsAgainAfterTheEnd()
{
    Fixture f("ramp.mp4");
    // The ramp lasts about 2000 ms, so starting at 1800 brings the end quickly.
    f.player->seek(1800);
    f.player->play();
    QTRY_COMPARE_WITH_TIMEOUT(f.player->state(), PlayStopped, 5000);
    // Made only after the stop, so that first() belongs to the second play().
    QSignalSpy positions(f.player, &OrvAVPlayer::positionChanged);
    f.player->play();
    QVERIFY(positions.wait(2000));
    // A replay starts over: the first report lies near the beginning, and the picture is among
    // frames 0 to 9, the first second of the ramp.
    QVERIFY(positions.first().first().toLongLong() < 500);
    QTRY_VERIFY(OrvTest::rampFrameNumber(f.shown()) < 10);
}

void tst_OrvAVPlayer::pauseHoldsThePosition()
{
    Fixture f("ramp.mp4");
    QSignalSpy states(f.player, &OrvAVPlayer::stateChanged);
    f.player->play();
    QTRY_VERIFY(f.player->position() >= 300);
    f.player->pause(true);
    QVERIFY(f.player->isPaused());
    // Paused is still under way.
    QVERIFY(f.player->isPlaying());
    QCOMPARE(f.player->state(), PlayPaused);
    // Position and picture are taken after the pause. The wait below runs the event loop for 300
    // ms, so a clock still ticking would report a position and fail the test.
    const qint64 held = f.player->position();
    const int frame = OrvTest::rampFrameNumber(f.shown());
    QSignalSpy positions(f.player, &OrvAVPlayer::positionChanged);
    QVERIFY(!positions.wait(300));
    QCOMPARE(f.player->position(), held);
    QCOMPARE(OrvTest::rampFrameNumber(f.shown()), frame);

    f.player->pause(false);
    QCOMPARE(f.player->state(), PlayPlaying);
    // Going on from the held position, not from the start, is what resuming means here.
    QTRY_VERIFY(f.player->position() > held + 100);
    QCOMPARE(states.count(), 3); // playing, paused, playing
    QCOMPARE(states.at(1).first().value<emPlayState>(), PlayPaused);
}

// Each ramp frame lasts 100 ms, so the expected frame is the position divided by 100, rounded
// down. 760 gives 7, where rounding to the nearest would give 8. The last frame is 19, which is
// also what a position past the end shows.
void tst_OrvAVPlayer::seekShowsThePictureThere_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("frame");
    QTest::newRow("start") << qint64(0) << 0;
    QTest::newRow("1.5 s") << qint64(1500) << 15;
    QTest::newRow("a frame's middle") << qint64(720) << 7;
    // A picture lasts until the next: the whole of its frame is its own.
    QTest::newRow("a frame's second half") << qint64(760) << 7;
    QTest::newRow("a frame's last millisecond") << qint64(999) << 9;
    QTest::newRow("a frame's own time") << qint64(1000) << 10;
    QTest::newRow("past the end") << qint64(9000) << 19;
}

void tst_OrvAVPlayer::seekShowsThePictureThere()
{
    QFETCH(qint64, position);
    QFETCH(int, frame);
    Fixture f("ramp.mp4");
    QSignalSpy positions(f.player, &OrvAVPlayer::positionChanged);
    f.player->seek(position);
    // seek() reports the new position once and within the call, before any picture has to arrive.
    QCOMPARE(positions.count(), 1);
    // The position is limited to the duration but not moved to a frame's start: 760 stays 760,
    // while 9000 becomes the duration.
    QCOMPARE(positions.first().first().toLongLong(), std::min(position, f.player->duration()));
    // The picture follows later, so this check is retried.
    QTRY_COMPARE(OrvTest::rampFrameNumber(f.shown()), frame);
    QCOMPARE(f.player->position(), std::min(position, f.player->duration()));
    QCOMPARE(f.player->state(), PlayStopped);
}

void tst_OrvAVPlayer::seekWhilePlayingGoesOnFromThere()
{
    Fixture f("ramp.mp4");
    f.player->play();
    QTRY_VERIFY(f.player->position() > 0);
    f.player->seek(1200);
    QVERIFY(f.player->isPlaying());
    // The clock has already jumped when seek() returns. The picture may lag behind, so the next
    // check waits for frame 12 (1200 / 100) or a later one, as playback goes on meanwhile.
    QVERIFY(f.player->position() >= 1200);
    QTRY_VERIFY(OrvTest::rampFrameNumber(f.shown()) >= 12);
    QTRY_COMPARE_WITH_TIMEOUT(f.player->state(), PlayStopped, 5000);
}

// The picture column holds either a colour name or a frame number in digits. The sound-only clip
// expects "null": a request that has no picture to give is still answered, with a null image.
void tst_OrvAVPlayer::extractsAPicture_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("picture");
    QTest::newRow("first of red") << "red.mp4" << qint64(0) << "red";
    QTest::newRow("frame 10 of the ramp") << "ramp.mp4" << qint64(1000) << "10";
    QTest::newRow("late in frame 7") << "ramp.mp4" << qint64(760) << "7";
    QTest::newRow("the end of frame 9") << "ramp.mp4" << qint64(999) << "9";
    QTest::newRow("sound only") << "tone.mp4" << qint64(0) << "null";
}

void tst_OrvAVPlayer::extractsAPicture()
{
    QFETCH(QString, clip);
    QFETCH(qint64, position);
    QFETCH(QString, picture);
    Fixture f(clip);
    QSignalSpy extracted(f.player, &OrvAVPlayer::imageExtracted);
    f.player->getImageByPosition(position);
    QVERIFY(extracted.wait(5000));
    const QImage image = extracted.first().first().value<QImage>();
    // The first character chooses the check: "10" is compared as a ramp frame number, "red" as a
    // colour name.
    if (picture.at(0).isDigit())
        QCOMPARE(OrvTest::rampFrameNumber(image), picture.toInt());
    else
        QCOMPARE(OrvTest::colorName(image), picture);
}

// Errors from the system are expected as negated errno values, such as -ENOENT. An errorNo of 0 in
// a row means that any negative error will do, since the exact code for unreadable content is not
// pinned down.
void tst_OrvAVPlayer::loadErrors_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("errorNo");

    QTest::newRow("missing") << "absent.mp4" << QByteArray() << -ENOENT;
    QTest::newRow("no file set") << QString() << QByteArray() << -EINVAL;
    QTest::newRow("not a video") << "text.mp4" << QByteArray("not a video at all") << 0;
    QTest::newRow("corrupt") << "corrupt.mp4" << QByteArray() << 0;
}

void tst_OrvAVPlayer::loadErrors()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, errorNo);

    QTemporaryDir dir;
    // The path lies in a new, empty folder, so a row without content names a file that does not
    // exist. The corrupt clip is the exception and is taken from the test media below.
    QString file = fileName.isEmpty() ? QString() : dir.filePath(fileName);
    if (!content.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    if (fileName == QLatin1String("corrupt.mp4"))
        file = OrvTest::mediaPath(fileName);
    OrvAVPlayer player;
    QSignalSpy loaded(&player, &OrvAVPlayer::loaded);
    QSignalSpy failed(&player, &OrvAVPlayer::error);
    player.setFile(file);
    // Only a player with no file set refuses at once. A missing or unreadable file is accepted
    // here and fails later.
    QCOMPARE(player.load(), !file.isEmpty());
    // wait() counts only signals that arrive while it waits, so the error has to come after load()
    // has returned, even when load() returned false.
    QVERIFY(failed.wait(5000));
    const auto error = failed.at(0).at(0).value<ORVAVPlayerError>();
    if (errorNo)
        QCOMPARE(int(error.error()), errorNo);
    else
        QVERIFY(error.error() < 0);
    QVERIFY(!error.ffmpegErrorString().isEmpty());
    QVERIFY(loaded.isEmpty());
    QVERIFY(!player.isLoaded());
    // play() without a loaded file must leave the player stopped.
    player.play();
    QVERIFY(!player.isPlaying());
}

// With setUsePcmPlayer(true) a clip with sound cannot load unless an output device exists, so this
// needs a machine without one and is skipped elsewhere. The same player then loads a silent clip,
// which shows that an earlier failure does not stick.
void tst_OrvAVPlayer::soundThatMustGoOutFailsWithoutADevice()
{
    if (machineCanSound())
        QSKIP("this machine has an audio output");
    OrvAVPlayer player;
    player.setUsePcmPlayer(true);
    QSignalSpy failed(&player, &OrvAVPlayer::error);
    QSignalSpy loaded(&player, &OrvAVPlayer::loaded);
    player.setFile(OrvTest::mediaPath("red.mp4"));
    player.load();
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().value<ORVAVPlayerError>().error(), PlayAudioError);
    // A file without sound needs no output.
    player.setFile(OrvTest::mediaPath("silent.mp4"));
    player.load();
    QVERIFY(loaded.wait(5000));
    QVERIFY(!player.isSounding());
}

void tst_OrvAVPlayer::volume()
{
    OrvAVPlayer player;
    // A whole number is taken as a percentage, so 50 gives 0.5. A qreal is taken as the level
    // itself, hence the cast below: 2.0 is cut to 1.0, and anything below zero to 0.0.
    player.setVolume(50);
    QCOMPARE(player.volume(), 0.5);
    player.setVolume(qreal(2));
    QCOMPARE(player.volume(), 1.0);
    player.setVolume(-3);
    QCOMPARE(player.volume(), 0.0);
}

// Milliseconds are cut off, not rounded: 59999 is 0:59. Hours appear from 3600000 on, or when
// asked for, and only then are the minutes padded: 61000 is 1:01 or 0:01:01. Hours are not turned
// into days, so 2073600000 / 3600000 gives 576. Negative times read as zero.
void tst_OrvAVPlayer::formatTime_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<bool>("withHours");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << false << "0:00";
    QTest::newRow("under a second") << qint64(999) << false << "0:00";
    QTest::newRow("a minute less a bit") << qint64(59999) << false << "0:59";
    QTest::newRow("a minute and one") << qint64(61000) << false << "1:01";
    QTest::newRow("fifty-nine minutes") << qint64(3599000) << false << "59:59";
    QTest::newRow("an hour") << qint64(3600000) << false << "1:00:00";
    QTest::newRow("with hours") << qint64(61000) << true << "0:01:01";
    QTest::newRow("24 days") << qint64(2073600000) << false << "576:00:00";
    QTest::newRow("negative") << qint64(-5000) << false << "0:00";
}

void tst_OrvAVPlayer::formatTime()
{
    QFETCH(qint64, position);
    QFETCH(bool, withHours);
    QFETCH(QString, text);
    QCOMPARE(OrvAVPlayer::formatTime(position, withHours), text);
}

void tst_OrvAVPlayer::aNewFileVoidsAnEarlierLoad()
{
    OrvAVPlayer player;
    QSignalSpy loaded(&player, &OrvAVPlayer::loaded);
    QSignalSpy failed(&player, &OrvAVPlayer::error);
    // Left alone, this load would end in an error signal. The next setFile() comes before any
    // event is processed, so that outcome must be dropped.
    player.setFile(QStringLiteral("/nonexistent/clip.mp4"));
    player.load();
    player.setFile(OrvTest::mediaPath("blue.mp4"));
    player.load();
    QVERIFY(loaded.wait(5000));
    // Gives a late signal from the first load the chance to arrive before the counts are checked.
    QCoreApplication::processEvents();
    QCOMPARE(loaded.size(), 1);
    QVERIFY(failed.isEmpty());
}

void tst_OrvAVPlayer::deletedWhilePlayingIsSafe()
{
    // The context and the flag outlive the fixture, so an answer arriving after the player is gone
    // would still be noticed.
    QObject context;
    bool answered = false;
    {
        Fixture f("red.mp4");
        connect(f.player, &OrvAVPlayer::imageExtracted, &context, [&] { answered = true; });
        f.player->play();
        QTRY_VERIFY(f.player->position() > 0);
        // The scope ends with playback, this extraction and a second load all under way, so the
        // player is destroyed with work outstanding.
        f.player->getImageByPosition(500);
        f.player->setFile(OrvTest::mediaPath("blue.mp4"));
        f.player->load();
    }
    // Delivers whatever is still queued; none of it may reach the deleted player or the lambda.
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

void tst_OrvAVPlayer::decodesTheSound()
{
    OrvMediaDecoder decoder;
    QVERIFY(decoder.open(OrvTest::mediaPath("tone.mp4"), true));
    QVERIFY(decoder.hasSound());
    QVERIFY(!decoder.hasPicture());
    QVERIFY(decoder.sampleRate() > 0);
    QVERIFY(decoder.channelCount() > 0);
    QByteArray pcm;
    OrvMediaDecoder::Item item;
    // next() returns false when nothing more comes. atEnd() is checked after the loop so that a
    // decoder which stopped halfway does not pass.
    while (decoder.next(&item)) {
        QCOMPARE(item.kind, OrvMediaDecoder::Item::Sound);
        pcm += item.sound;
    }
    QVERIFY(decoder.atEnd());
    const int channels = decoder.channelCount();
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    // Samples are 16-bit and interleaved, so bytes / 2 / channels gives the frames: 176400 bytes
    // in stereo are 44100 frames. The clip lasts about a second, so the count must be within a
    // tenth of the sample rate.
    const int frames = pcm.size() / 2 / channels;
    QVERIFY(std::abs(frames - decoder.sampleRate()) < decoder.sampleRate() / 10);
    // A 440 Hz sine crosses zero upwards about 440 times a second.
    int crossings = 0;
    // Only the first channel is read, by stepping a whole frame at a time. Each period has one
    // step from below zero to zero or above, so a wrong channel count or sample format would upset
    // the total.
    for (int i = 1; i < frames; ++i)
        crossings += samples[(i - 1) * channels] < 0 && samples[i * channels] >= 0;
    QVERIFY2(std::abs(crossings - 440) < 20, qPrintable(QString::number(crossings)));

    // Opened without sound, the sound is left alone.
    OrvMediaDecoder picturesOnly;
    // hasSound() tells what this decoder will deliver, fileHasSound() what the file contains, so
    // the two differ here.
    QVERIFY(picturesOnly.open(OrvTest::mediaPath("red.mp4"), false));
    QVERIFY(!picturesOnly.hasSound());
    QVERIFY(picturesOnly.fileHasSound());
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it.
ORV_TEST_MAIN(tst_OrvAVPlayer)
#include "tst_orvavplayer.moc"
