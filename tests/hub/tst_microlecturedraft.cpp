/*
 * Drives the hub singleton through the steps that turn recorded clips into a saved micro-lecture
 * draft, using real media files in a temporary folder. mergeVideoFiles joins segments; with the
 * close flag set, the result goes on to a player for its duration and a frame extractor for its
 * cover, and saveDraft carries the outcome, while without the flag a finish signal ends the job.
 * setPlayerFile enters that path after the merge. Most answers need the event loop, so cases spy
 * on signals, wait, and often let the hub's players disappear before counting drafts. cleanup
 * releases the hub, so cases share no hub state.
 */
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "orvtest.h"

#include "coreengine.h"
#include "orvavplayer.h"
#include "orvmediaerror.h"
#include "videoframeextractor.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// These values go into the hub through setLecture and the core user, and the draft checks expect
// to read them back from saveDraft.
const int kLectureId = 5;
const int kCollectionId = 6;
const QString kCollectionName = QStringLiteral("Algebra");
const QString kNickName = QStringLiteral("Alice");

// One saveDraft, with the cover reduced to its colour.
struct Draft
{
    int id = 0;
    int duration = 0;
    int collectionId = 0;
    QString collectionName;
    QString name;
    QString videoPath;
    QString ksbFilePath;
    QString cover;

    // Reads the signal's arguments by position, so the order here must follow the parameters of
    // saveDraft. Several neighbours are strings, and a swap among those would still convert and
    // only show up as a wrong value in a comparison.
    static Draft from(const QList<QVariant> &arguments)
    {
        Draft d;
        d.id = arguments.at(0).toInt();
        d.duration = arguments.at(1).toInt();
        d.collectionId = arguments.at(2).toInt();
        d.collectionName = arguments.at(3).toString();
        d.name = arguments.at(4).toString();
        d.videoPath = arguments.at(5).toString();
        d.ksbFilePath = arguments.at(6).toString();
        // An image without content comes out as the name "null", which the failure cases compare
        // with.
        d.cover = OrvTest::colorName(arguments.at(7).value<QImage>());
        return d;
    }
};

// Keeps the order of its input, so a result can be compared directly with the list of files that
// should be gone. An empty result means that all of them still exist.
QStringList missing(const QStringList &files)
{
    QStringList gone;
    for (const QString &file : files)
        if (!QFile::exists(file))
            gone << file;
    return gone;
}

std::vector<QString> toVector(const QStringList &list)
{
    return std::vector<QString>(list.begin(), list.end());
}

} // namespace

// Qt Test calls init before and cleanup after each case, and each row of a _data function counts
// as a case of its own. One object serves the whole run, so a member keeps its value between cases
// unless those two methods replace it.
class tst_MicrolectureDraft : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mergeVideoFiles_data();
    void mergeVideoFiles();
    void closeFlagIsConsumed();
    void draftName_data();
    void draftName();
    void clearedCacheKeepsLectureAndBoardFile();
    void playerFailureSavesDraftWithoutCover();
    void extractionFailureSavesDraftWithoutCover();

    void eachMergeDeletesItsOwnSegments_data();
    void eachMergeDeletesItsOwnSegments();
    void mergeErrorDeletesNothing_data();
    void mergeErrorDeletesNothing();
    void playerErrorAfterCoverIsDropped();
    void coverAfterPlayerErrorIsDropped();
    void oldDraftsFrameDoesNotEndTheNext();
    void endingsWithoutDraftSaveNothing();

    void frameToolsPassThrough();
    void fileToolsReportOnTheHub();

private:
    // Fetch the hub through this call instead of keeping the pointer, because cleanup releases the
    // instance and the next case works with another one.
    ImSignalObject *hub() { return ImSignalObject::instance(); }
    // A copy of a sample clip in this case's folder, as a recorder leaves it.
    QString segment(const QString &clip);
    QStringList segments(const QStringList &clips);
    // Builds a path and creates nothing, so merge targets and absent.mp4 start out as files that
    // do not exist.
    QString file(const QString &name) const { return m_dir->filePath(name); }
    QString ksbFile() const { return file(QStringLiteral("board.ksb")); }
    void setLecture(const QString &videoPath = QString());
    // The whole seconds the player reports for a file.
    int playerSeconds(const QString &video);
    // True once every player the hub made is gone.
    bool playersGone() { return hub()->findChildren<OrvAVPlayer *>().isEmpty(); }
    // Null until the hub has needed a frame. Cases use that to tell whether a cover was ever asked
    // for, which works because each case starts with a new hub.
    QtAV::VideoFrameExtractor *extractor()
    {
        return hub()->findChild<QtAV::VideoFrameExtractor *>();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Not reset between cases; it only has to keep segment names distinct.
    int m_segmentCount = 0;
};

void tst_MicrolectureDraft::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    auto *core = OrvEngine::CoreEngine::instance();
    // The reset comes before the two setters, since they fix the user and clock from which the
    // expected name "Alice's micro-lecture 0307140509" is built.
    core->reset();
    core->setCurrentUser(1001, kNickName);
    core->setCurrentDateTime(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    setLecture();
}

void tst_MicrolectureDraft::cleanup()
{
    // A fresh hub per case: no flag, player or pending merge carries over.
    ImSignalObject::release();
    // The hub goes first because its players and extractor work on files in this folder, which
    // QTemporaryDir removes when it is destroyed.
    m_dir.reset();
}

QString tst_MicrolectureDraft::segment(const QString &clip)
{
    // The counter keeps copies of one clip apart: if blue is the third segment of the run, its
    // file is segment-3-blue.mp4. QFile::copy does not overwrite, so with a repeated name two
    // segments would end up sharing one file.
    const QString path = file(QStringLiteral("segment-%1-%2.mp4").arg(++m_segmentCount).arg(clip));
    // Readable as a file but not as media, which makes the player fail while loading and not for
    // want of a file.
    if (clip == QLatin1String("broken")) {
        QFile broken(path);
        if (broken.open(QIODevice::WriteOnly))
            broken.write("not a video");
    } else {
        QFile::copy(OrvTest::mediaPath(clip + QStringLiteral(".mp4")), path);
    }
    // A failed copy yields an empty string, so a caller can detect it by looking for an empty
    // entry in its list.
    return QFile::exists(path) ? path : QString();
}

QStringList tst_MicrolectureDraft::segments(const QStringList &clips)
{
    QStringList paths;
    for (const QString &clip : clips)
        paths << segment(clip);
    return paths;
}

// Puts the standard lecture in the cache with an empty segment list. Called without a path it also
// sets an empty video, which is the state init gives each case.
void tst_MicrolectureDraft::setLecture(const QString &videoPath)
{
    hub()->setMicrolectureCache(kLectureId, kCollectionId, kCollectionName, videoPath, ksbFile(), 9,
                                {});
}

// Loads the file in a player that does not belong to the hub, so it gives an independent value and
// playersGone does not see it. The fraction is cut off, so 1.9 seconds count as 1, and -1 means
// that loading did not finish within five seconds.
int tst_MicrolectureDraft::playerSeconds(const QString &video)
{
    OrvAVPlayer player;
    QSignalSpy loaded(&player, &OrvAVPlayer::loaded);
    player.setFile(video);
    player.load();
    if (!loaded.wait(5000))
        return -1;
    return int(player.durationF());
}

// Crosses the number of segments with the close flag. The flag decides between a finish signal and
// a draft when there is a video, but changes nothing when the list is empty or the join fails.
void tst_MicrolectureDraft::mergeVideoFiles_data()
{
    QTest::addColumn<QStringList>("clips");
    QTest::addColumn<bool>("closeClassroom");
    // nothing, finish, draft or error
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("segmentsDeleted");

    QTest::newRow("no segment") << QStringList() << false << "nothing" << false;
    QTest::newRow("no segment, closing") << QStringList() << true << "nothing" << false;
    // A lone segment is itself the resulting video, so it must survive. From two segments on the
    // result is a new file and the sources are to be deleted.
    QTest::newRow("one segment") << QStringList { "red" } << false << "finish" << false;
    QTest::newRow("one segment, closing") << QStringList { "red" } << true << "draft" << false;
    QTest::newRow("two segments") << QStringList { "red", "blue" } << false << "finish" << true;
    QTest::newRow("two segments, closing")
            << QStringList { "red", "blue" } << true << "draft" << true;
    QTest::newRow("three segments, closing")
            << QStringList { "red", "blue", "green" } << true << "draft" << true;
    // Sources that could not be joined must stay on disk, as they are the only copy of the
    // recording.
    QTest::newRow("segments that do not join")
            << QStringList { "red", "large" } << false << "error" << false;
    QTest::newRow("segments that do not join, closing")
            << QStringList { "red", "large" } << true << "error" << false;
}

void tst_MicrolectureDraft::mergeVideoFiles()
{
    QFETCH(QStringList, clips);
    QFETCH(bool, closeClassroom);
    QFETCH(QString, outcome);
    QFETCH(bool, segmentsDeleted);

    const QStringList parts = segments(clips);
    // Stops here if a sample clip could not be copied, since a hub failure further down would then
    // be misleading.
    QVERIFY(!parts.contains(QString()));
    const QString merged = file(QStringLiteral("merged.mp4"));
    const QString expectedVideo = parts.size() == 1 ? parts.first() : merged;
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    QSignalSpy finished(hub(), &ImSignalObject::signalMergeVideoFileFinish);
    QSignalSpy failed(hub(), &ImSignalObject::signalMergeVideoError);

    hub()->setIsCloseClassroom(closeClassroom);
    hub()->mergeVideoFiles(toVector(parts), merged);

    // No event loop has run since the call, so a finish signal counted here was emitted inside
    // mergeVideoFiles itself.
    if (outcome == QLatin1String("nothing") || parts.size() == 1) {
        // Nothing to merge: the answer (if any) is given at once.
        QCOMPARE(finished.size(), outcome == QLatin1String("finish") ? 1 : 0);
        QCoreApplication::processEvents();
    }
    if (outcome == QLatin1String("finish")) {
        // QSignalSpy::wait looks for a new emission, so the size is tested first: the single
        // segment has already been answered and waiting for it would time out.
        QVERIFY(finished.size() == 1 || finished.wait(10000));
        QCOMPARE(finished.first().first().toString(), expectedVideo);
    } else if (outcome == QLatin1String("draft")) {
        QVERIFY(drafts.wait(10000));
        const Draft draft = Draft::from(drafts.first());
        QCOMPARE(draft.id, kLectureId);
        QCOMPARE(draft.collectionId, kCollectionId);
        QCOMPARE(draft.collectionName, kCollectionName);
        QCOMPARE(draft.videoPath, expectedVideo);
        QCOMPARE(draft.ksbFilePath, ksbFile());
        // The cover comes from the first segment, which is red in all the draft rows.
        QCOMPARE(draft.cover, QStringLiteral("red"));
        QCOMPARE(draft.duration, playerSeconds(expectedVideo));
        // Each clip adds about one second and the fraction is cut off, so three joined clips may
        // report 2 or 3.
        QVERIFY(draft.duration >= clips.size() - 1 && draft.duration <= clips.size());
    } else if (outcome == QLatin1String("error")) {
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.first().first().toInt(), int(OrvMediaStreamsDiffer));
    }

    // Waiting for the players lets late events run, so the counts below also catch a second draft
    // or an extra signal after the expected one.
    QTRY_VERIFY(playersGone());
    QCOMPARE(drafts.size(), outcome == QLatin1String("draft") ? 1 : 0);
    QCOMPARE(finished.size(), outcome == QLatin1String("finish") ? 1 : 0);
    QCOMPARE(failed.size(), outcome == QLatin1String("error") ? 1 : 0);
    QCOMPARE(missing(parts), segmentsDeleted ? parts : QStringList());
    if (outcome == QLatin1String("finish") || outcome == QLatin1String("draft"))
        QVERIFY(QFile::exists(expectedVideo));
}

// Sets the flag once and merges twice. The first merge uses the flag up and ends in a draft; the
// second must end in a plain finish signal, as if the flag had never been set.
void tst_MicrolectureDraft::closeFlagIsConsumed()
{
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    QSignalSpy finished(hub(), &ImSignalObject::signalMergeVideoFileFinish);

    hub()->setIsCloseClassroom(true);
    hub()->mergeVideoFiles(toVector(segments({ "red", "blue" })), file(QStringLiteral("a.mp4")));
    QVERIFY(drafts.wait(10000));

    const QString second = file(QStringLiteral("b.mp4"));
    hub()->mergeVideoFiles(toVector(segments({ "green", "blue" })), second);
    QVERIFY(finished.wait(10000));
    // Checking the first recorded signal also shows that the closing merge emitted no finish
    // signal of its own.
    QCOMPARE(finished.first().first().toString(), second);
    QTRY_VERIFY(playersGone());
    QCOMPARE(drafts.size(), 1);
}

// The digits are month, day, hour, minute and second, two each and without the year, so 7 March
// 14:05:09 gives 0307140509. The rows cover leading zeros, midnight as 00 and hours past twelve.
void tst_MicrolectureDraft::draftName_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("digits");

    QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)) << "0307140509";
    QTest::newRow("midnight") << QDateTime(QDate(2023, 12, 31), QTime(0, 0, 0)) << "1231000000";
    QTest::newRow("late evening") << QDateTime(QDate(2024, 1, 2), QTime(23, 59, 58))
                                  << "0102235958";
}

void tst_MicrolectureDraft::draftName()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, digits);
    // Replaces the time set by init, and must happen before the hub starts on the draft.
    OrvEngine::CoreEngine::instance()->setCurrentDateTime(now);
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);

    hub()->setPlayerFile(segment(QStringLiteral("red")));
    QVERIFY(drafts.wait(10000));
    const QString name = Draft::from(drafts.first()).name;
    QCOMPARE(name, textById("ID_imsignalobject_SomeOneOfMicrolectures").arg(kNickName) + digits);
    // The literal is needed besides the catalogue lookup: textById returns the id itself when it
    // finds no text, and then both sides of the comparison above would be equally wrong.
    QCOMPARE(name, QStringLiteral("Alice's micro-lecture ") + digits);
}

// Clearing must drop the old video but keep the lecture, its collection and the board file,
// because a draft saved afterwards still needs them. The old video is old.mp4 and the new one is
// green, so a leftover path would show.
void tst_MicrolectureDraft::clearedCacheKeepsLectureAndBoardFile()
{
    hub()->setMicrolectureCache(kLectureId, kCollectionId, kCollectionName,
                                file(QStringLiteral("old.mp4")), ksbFile(), 9,
                                toVector(segments({ "red", "blue" })));
    hub()->clearMicrolectureCache();
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);

    const QString video = segment(QStringLiteral("green"));
    hub()->setPlayerFile(video);
    QVERIFY(drafts.wait(10000));
    const Draft draft = Draft::from(drafts.first());
    QCOMPARE(draft.id, kLectureId);
    QCOMPARE(draft.collectionId, kCollectionId);
    QCOMPARE(draft.collectionName, kCollectionName);
    QCOMPARE(draft.ksbFilePath, ksbFile());
    QCOMPARE(draft.videoPath, video);
    QCOMPARE(draft.cover, QStringLiteral("green"));
}

// A recording that cannot be played still has to end in exactly one draft, with duration 0 and a
// null cover, so that the lecture and its file path are not lost.
void tst_MicrolectureDraft::playerFailureSavesDraftWithoutCover()
{
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    const QString broken = segment(QStringLiteral("broken"));

    hub()->setIsCloseClassroom(true);
    hub()->mergeVideoFiles({ broken }, file(QStringLiteral("merged.mp4")));
    QVERIFY(drafts.wait(10000));
    const Draft draft = Draft::from(drafts.first());
    QCOMPARE(draft.cover, QStringLiteral("null"));
    QCOMPARE(draft.duration, 0);
    QCOMPARE(draft.videoPath, broken);
    QCOMPARE(draft.name, QStringLiteral("Alice's micro-lecture 0307140509"));
    QTRY_VERIFY(playersGone());
    QCOMPARE(drafts.size(), 1);
    // The player never loaded, so no frame was asked for.
    QVERIFY(!extractor());
}

void tst_MicrolectureDraft::extractionFailureSavesDraftWithoutCover()
{
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    // Sound only: the player loads it, but it has no frame to extract.
    const QString tone = segment(QStringLiteral("tone"));

    hub()->setPlayerFile(tone);
    QVERIFY(drafts.wait(10000));
    const Draft draft = Draft::from(drafts.first());
    QCOMPARE(draft.cover, QStringLiteral("null"));
    // The player did load the clip, so its length is kept even though the cover failed; only a
    // load failure leaves 0.
    QCOMPARE(draft.duration, 1);
    QCOMPARE(draft.videoPath, tone);
    QTRY_VERIFY(playersGone());
    QCOMPARE(drafts.size(), 1);
}

void tst_MicrolectureDraft::eachMergeDeletesItsOwnSegments_data()
{
    // What happens between the first merge and its answer.
    QTest::addColumn<QString>("between");
    QTest::newRow("a second merge") << "merge";
    QTest::newRow("a one-segment call") << "single";
    QTest::newRow("a new cache") << "cache";
}

// Checks that a running merge remembers its own segments, whatever the hub is asked to do before
// the answer comes. The list in the cache or that of a later call must not decide what gets
// deleted.
void tst_MicrolectureDraft::eachMergeDeletesItsOwnSegments()
{
    QFETCH(QString, between);
    const QStringList first = segments({ "red", "blue" });
    const QString firstMerged = file(QStringLiteral("first.mp4"));
    QSignalSpy finished(hub(), &ImSignalObject::signalMergeVideoFileFinish);
    QStringList goneAtFirstFinish;
    QStringList others;
    // Captures by reference because others is filled after this connection is made. Taking the
    // snapshot inside the signal shows that the first segments are already gone at that moment and
    // the others still exist.
    connect(hub(), &ImSignalObject::signalMergeVideoFileFinish, this, [&](const QString &dst) {
        if (dst == firstMerged)
            goneAtFirstFinish = missing(first + others);
    });

    hub()->mergeVideoFiles(toVector(first), firstMerged);
    int expectedFinishes = 1;
    QStringList deletedLater;
    if (between == QLatin1String("merge")) {
        others = segments({ "green", "blue" });
        hub()->mergeVideoFiles(toVector(others), file(QStringLiteral("second.mp4")));
        deletedLater = others;
        ++expectedFinishes;
    } else if (between == QLatin1String("single")) {
        others = segments({ "green" });
        hub()->mergeVideoFiles(toVector(others), file(QStringLiteral("second.mp4")));
        // The one-segment call emits a finish signal too, so two are expected, but its file must
        // stay and deletedLater remains empty.
        ++expectedFinishes;
    } else {
        others = segments({ "green", "blue" });
        setLecture();
        // The new cache lists files that belong to no merge, so none of them may disappear when
        // the first merge ends.
        hub()->setMicrolectureCache(7, 8, QStringLiteral("Geometry"), QString(), ksbFile(), 0,
                                    toVector(others));
    }

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), expectedFinishes, 10000);
    QCOMPARE(goneAtFirstFinish, first);
    // In the merge row all four files are gone by now, in the other rows just the first two. The
    // order of the concatenation matters, because missing keeps it.
    QCOMPARE(missing(first + others), first + deletedLater);
}

void tst_MicrolectureDraft::mergeErrorDeletesNothing_data()
{
    QTest::addColumn<bool>("failingFirst");
    QTest::newRow("failing merge asked first") << true;
    QTest::newRow("failing merge asked second") << false;
}

// Has a failing and a joining merge pending together, in both orders, so an error must neither
// delete its own segments nor stop the other merge from deleting its own.
void tst_MicrolectureDraft::mergeErrorDeletesNothing()
{
    QFETCH(bool, failingFirst);
    const QStringList failing = segments({ "red", "large" });
    const QStringList joining = segments({ "blue", "green" });
    QSignalSpy finished(hub(), &ImSignalObject::signalMergeVideoFileFinish);
    QSignalSpy failed(hub(), &ImSignalObject::signalMergeVideoError);

    const auto mergeFailing = [&] {
        hub()->mergeVideoFiles(toVector(failing), file(QStringLiteral("failing.mp4")));
    };
    const auto mergeJoining = [&] {
        hub()->mergeVideoFiles(toVector(joining), file(QStringLiteral("joined.mp4")));
    };
    if (failingFirst) {
        mergeFailing();
        mergeJoining();
    } else {
        mergeJoining();
        mergeFailing();
    }

    QTRY_COMPARE_WITH_TIMEOUT(finished.size() + failed.size(), 2, 10000);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(missing(failing + joining), joining);
}

// Once a draft is saved its player must no longer be able to save another. Emitting the error from
// within saveDraft reaches the player while it is still a child of the hub.
void tst_MicrolectureDraft::playerErrorAfterCoverIsDropped()
{
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    // The player reports a failure after the cover ended its draft, while
    // it waits for its deferred deletion.
    connect(hub(), &ImSignalObject::saveDraft, this, [this] {
        for (OrvAVPlayer *player : hub()->findChildren<OrvAVPlayer *>())
            Q_EMIT player->error(ORVAVPlayerError(-5, QStringLiteral("Input/output error")));
    });

    hub()->setPlayerFile(segment(QStringLiteral("red")));
    QVERIFY(drafts.wait(10000));
    QTRY_VERIFY(playersGone());
    QCOMPARE(drafts.size(), 1);
    QCOMPARE(Draft::from(drafts.first()).cover, QStringLiteral("red"));
}

// The reverse order: the error ends the draft first and the requested frame arrives afterwards.
// That frame must not produce a second draft.
void tst_MicrolectureDraft::coverAfterPlayerErrorIsDropped()
{
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    hub()->setPlayerFile(segment(QStringLiteral("red")));
    // Relies on setPlayerFile creating the player before it returns, so that the connection below
    // is in place when loading finishes.
    OrvAVPlayer *player = hub()->findChild<OrvAVPlayer *>();
    QVERIFY(player);
    // Connected after the hub: by now the cover frame has been asked for.
    connect(player, &OrvAVPlayer::loaded, this, [player] {
        Q_EMIT player->error(ORVAVPlayerError(-5, QStringLiteral("Input/output error")));
    });

    QVERIFY(drafts.wait(10000));
    QCOMPARE(Draft::from(drafts.first()).cover, QStringLiteral("null"));
    QVERIFY(extractor());
    // The draft is already saved, but the extraction is still running, so the frame can be awaited
    // here; the events processed after it give the hub its chance to react.
    QSignalSpy frames(extractor(), &QtAV::VideoFrameExtractor::frameExtracted);
    QVERIFY(frames.wait(10000));
    QCoreApplication::processEvents();
    QTRY_VERIFY(playersGone());
    QCOMPARE(drafts.size(), 1);
}

// Two drafts overlap so that the red frame of the first arrives while the second is waiting for
// its own. A frame has to be matched to the draft that asked for it.
void tst_MicrolectureDraft::oldDraftsFrameDoesNotEndTheNext()
{
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    const QString blue = segment(QStringLiteral("blue"));
    hub()->setPlayerFile(segment(QStringLiteral("red")));
    OrvAVPlayer *first = hub()->findChild<OrvAVPlayer *>();
    QVERIFY(first);
    connect(first, &OrvAVPlayer::loaded, this, [first] {
        Q_EMIT first->error(ORVAVPlayerError(-5, QStringLiteral("Input/output error")));
    });
    // The next recording's draft starts as soon as the first is saved,
    // while the first draft's cover frame is still on its way.
    bool started = false;
    connect(hub(), &ImSignalObject::saveDraft, this, [&] {
        // std::exchange returns the old value, so the blue recording starts on the first saveDraft
        // only; without this guard each saved draft would start another.
        if (!std::exchange(started, true))
            hub()->setPlayerFile(blue);
    });

    QTRY_COMPARE_WITH_TIMEOUT(drafts.size(), 2, 10000);
    const Draft second = Draft::from(drafts.at(1));
    QCOMPARE(Draft::from(drafts.at(0)).cover, QStringLiteral("null"));
    QCOMPARE(second.videoPath, blue);
    // Red here would mean that the late frame of the first draft had been taken as the cover of
    // the second.
    QCOMPARE(second.cover, QStringLiteral("blue"));
    QCOMPARE(second.duration, 1);
    QTRY_VERIFY(playersGone());
    QCOMPARE(drafts.size(), 2);
}

void tst_MicrolectureDraft::endingsWithoutDraftSaveNothing()
{
    QSignalSpy drafts(hub(), &ImSignalObject::saveDraft);
    // The frame request below names just a position, so the video has to come from the cache.
    setLecture(segment(QStringLiteral("red")));

    hub()->getImageByPosition(0);
    QVERIFY(extractor());
    QSignalSpy frames(extractor(), &QtAV::VideoFrameExtractor::frameExtracted);
    QVERIFY(frames.wait(10000));
    // Calls the hub's handlers directly, as if a load, a frame and an extraction error had come in
    // with no draft under way. None of them may save anything.
    hub()->onLoaded();
    hub()->onGetFirstFrameImage(QImage(4, 4, QImage::Format_ARGB32));
    hub()->onFrameExtractError();
    QCoreApplication::processEvents();
    QCOMPARE(drafts.size(), 0);

    // The pipeline still works afterwards.
    hub()->setPlayerFile(segment(QStringLiteral("blue")));
    QVERIFY(drafts.wait(10000));
    QCOMPARE(Draft::from(drafts.first()).cover, QStringLiteral("blue"));
}

// Covers opening, sizing, seeking and closing a video through the hub. The ramp clip carries its
// frame number in the picture and has ten frames a second, so 1.0 s is frame 10 and 0.5 s is frame
// 5.
void tst_MicrolectureDraft::frameToolsPassThrough()
{
    QSignalSpy frames(hub(), &ImSignalObject::getFrameImageFinished);
    QVERIFY(!hub()->openVideo(file(QStringLiteral("absent.mp4"))));
    QVERIFY(hub()->openVideo(segment(QStringLiteral("ramp"))));
    int width = 0;
    int height = 0;
    hub()->getVideoImageSize(width, height);
    QCOMPARE(QSize(width, height), QSize(160, 120));
    QVERIFY(qAbs(hub()->getVideoDuration() - 2.0) < 0.15);

    hub()->getFrameImage(1.0);
    QVERIFY(frames.wait(10000));
    QCOMPARE(OrvTest::rampFrameNumber(frames.at(0).at(0).value<QImage>()), 10);
    QCOMPARE(frames.at(0).at(1).toDouble(), 1.0);
    // Without a position the call delivers the next frame, so the order matters: 11 follows 10
    // here, and after the seek the same call gives 5.
    hub()->getFrameImage();
    QVERIFY(frames.wait(10000));
    QCOMPARE(OrvTest::rampFrameNumber(frames.at(1).at(0).value<QImage>()), 11);
    hub()->seekVideo(0.5);
    hub()->getFrameImage();
    QVERIFY(frames.wait(10000));
    QCOMPARE(OrvTest::rampFrameNumber(frames.at(2).at(0).value<QImage>()), 5);

    hub()->closeVideo();
    hub()->getVideoImageSize(width, height);
    // Both variables still held 160 and 120, so the zeros prove that the call writes them even
    // with no video open.
    QCOMPARE(QSize(width, height), QSize(0, 0));
}

void tst_MicrolectureDraft::fileToolsReportOnTheHub()
{
    const QString ramp = segment(QStringLiteral("ramp"));
    QSignalSpy split(hub(), &ImSignalObject::splitVideoFileFinish);
    QSignalSpy clamped(hub(), &ImSignalObject::clampVideoFileFinish);
    QSignalSpy clipped(hub(), &ImSignalObject::clipGroupVideoFileFinish);
    QSignalSpy clipFailed(hub(), &ImSignalObject::clipGroupVideoFileError);
    QSignalSpy progress(hub(), &ImSignalObject::clipGroupVideoFileProceValue);

    hub()->splitVideoFile(ramp, 1.0, file(QStringLiteral("head.mp4")),
                          file(QStringLiteral("tail.mp4")));
    hub()->clampVideoFile(ramp, 0.5, 1.5, file(QStringLiteral("middle.mp4")));
    const QString clip = file(QStringLiteral("clip.mp4"));
    hub()->clipGroupVideoFile(ramp, { { 0.0, 0.5 }, { 1.0, 1.5 } }, clip);

    // Only the job asked for last is awaited, so the checks on split and clamp also require that
    // those two have reported by then.
    QTRY_COMPARE_WITH_TIMEOUT(clipped.size(), 1, 10000);
    QCOMPARE(split.size(), 1);
    // The split signal names the source file, whereas the clamp and clip signals name the file
    // they wrote.
    QCOMPARE(split.first().first().toString(), ramp);
    QCOMPARE(clamped.size(), 1);
    QCOMPARE(clamped.first().first().toString(), file(QStringLiteral("middle.mp4")));
    QCOMPARE(clipped.first().first().toString(), clip);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(clipFailed.size(), 0);

    const QString broken = file(QStringLiteral("broken-clip.mp4"));
    hub()->clipGroupVideoFile(ramp, { { 0.0, 1.5 } }, broken);
    // Breaks the job off right after asking for it, before the event loop runs again. It must end
    // in the error signal with the target path and true as second argument.
    hub()->breakClipGroupVideoFile();
    QVERIFY(clipFailed.wait(10000));
    QCOMPARE(clipFailed.first().at(0).toString(), broken);
    QCOMPARE(clipFailed.first().at(1).toBool(), true);
}

ORV_TEST_MAIN(tst_MicrolectureDraft)
#include "tst_microlecturedraft.moc"
