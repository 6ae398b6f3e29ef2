/*
 * Runs whole captures in which a separate program takes the picture, and checks what the front end
 * makes of its replies. A case writes one line to the script file, calls start(), and compares
 * pictures, signals and the journal, the file in which the program notes its start and the
 * commands it gets. Both paths travel in the environment, so initTestCase() sets them before its
 * first PrScrnHelper::instance() call, which starts the program. The cases share one journal, so
 * its counts add up over the run and depend on slot order.
 */
#include "capture/capturefiles_p.h"
#include "capture/prscrnhelper.h"
#include "capture/screenshotwidget.h"

#include "capturetestsupport.h"
#include "displaymonitors.h"
#include "orvsettings.h"
#include "orvtest.h"
#include "requester.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kToken = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

} // namespace

// The front end on a scaled display of a DPI-adapted client: it runs the
// capture program (our stand-in, scripted per capture) and hands each
// requester exactly one picture whatever the program writes, or however it
// ends. The cases run in order; the last one kills the program for good.
class tst_PrScrnProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void programStartedWithTokenAndWithoutCompatLayer();
    void startCommandAndASecondRequest();
    void eachResult_data();
    void eachResult();
    void statusAndResultInOneChunk();
    void statusWithoutResultLeavesNoConnection();
    void resultFileOfAnEarlierCapture();
    void exitCodeOneRestartsTheProgram();
    void deadProgramLeavesTheOverlay();

private:
    void script(const QString &line);
    QStringList journal() const;
    int journalCount(const QString &line) const;

    QTemporaryDir m_temp;
    std::unique_ptr<CaptureTest::LogRecorder> m_log;
};

void tst_PrScrnProgram::initTestCase()
{
    QVERIFY(m_temp.isValid());
    m_log = std::make_unique<CaptureTest::LogRecorder>();
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    qputenv("PRSCRN_SCRIPT", QFile::encodeName(m_temp.filePath(QStringLiteral("script"))));
    qputenv("PRSCRN_JOURNAL", QFile::encodeName(m_temp.filePath(QStringLiteral("journal"))));
    // The client's own token, not the default, read by both sides.
    OrvSettings::instance()->setPrScrnLaunchToken(kToken);
    // Written out before the program starts, as the other process reads its token from the
    // settings directory named below.
    OrvSettings::instance()->sync();
    qputenv("ORV_SETTINGS_DIR", QFile::encodeName(OrvSettings::storageDirectory()));
    // DPI-adapted by the compatibility layer, on a monitor scaled to 150%.
    qputenv("__COMPAT_LAYER", "~ DPIUNAWARE");
    DisplayMonitors::setTable({ CaptureTest::monitor(QRect(0, 0, 1280, 720), 1.5, true) });

    // The first call creates the front end, and with it the program: it is Running at once, while
    // its journal line takes a wait.
    PrScrnHelper &front = PrScrnHelper::instance();
    QProcess *program = front.findChild<QProcess *>();
    QVERIFY(program);
    QCOMPARE(program->state(), QProcess::Running);
    QTRY_VERIFY(journal().contains(QStringLiteral("token:ok")));
}

void tst_PrScrnProgram::init()
{
    // A capture left over from the previous case would get the next start() refused, and the
    // failure would show up in the wrong case.
    QVERIFY(!PrScrnHelper::instance().isCapturing());
}

void tst_PrScrnProgram::cleanupTestCase()
{
    // Neither our log nor the program's own ever shows the token.
    for (const QString &line : m_log->lines())
        QVERIFY2(!line.contains(kToken), qPrintable(line));
    for (const QString &line : journal())
        QVERIFY2(!line.contains(kToken), qPrintable(line));
    m_log.reset();
    CaptureTest::closeOverlays();
}

// Replaces the previous line, so the file holds the instruction for one capture. Has to run before
// start(); the QFile is closed on return, which flushes the line to the file before the program
// can look for it.
void tst_PrScrnProgram::script(const QString &line)
{
    QFile file(m_temp.filePath(QStringLiteral("script")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(line.toUtf8() + '\n');
}

// Reads the whole file afresh on each call, so a QTRY macro around it sees lines the program adds
// meanwhile. A file that does not exist yet gives an empty list, not a failure.
QStringList tst_PrScrnProgram::journal() const
{
    QFile file(m_temp.filePath(QStringLiteral("journal")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int tst_PrScrnProgram::journalCount(const QString &line) const
{
    // Matches whole lines; to find lines that merely contain a text, use filter() on journal().
    return journal().count(line);
}

void tst_PrScrnProgram::programStartedWithTokenAndWithoutCompatLayer()
{
    const QStringList seen = journal();
    // One arguments line per program start: 1 here, 2 once exitCodeOneRestartsTheProgram() has
    // run.
    QCOMPARE(seen.count(QStringLiteral("arguments:2")), 1);
    QVERIFY(seen.contains(QStringLiteral("compat:absent")));
    QVERIFY(seen.contains(QStringLiteral("appdata:")
                          + QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    // The client itself keeps its environment.
    QVERIFY(qEnvironmentVariableIsSet("__COMPAT_LAYER"));
}

void tst_PrScrnProgram::startCommandAndASecondRequest()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    // The capture has to stay open until cancelCapture(), or the second request would not meet a
    // running one.
    script(QStringLiteral("hang"));
    Requester first;
    Requester second;
    front.start(QSize(1920, 1080), true, false, &first, Requester::member, false);
    // Size and the two flags in the order of start()'s arguments: 1920, 1080, true as 1, false as
    // 0. The sixth argument is not part of the command.
    QTRY_COMPARE(journalCount(QStringLiteral("command:start:1920|1080|1|0")), 1);
    QVERIFY(front.isCapturing());
    front.start(QSize(800, 600), false, false, &second, Requester::member, true);
    QVERIFY(m_log->contains(QStringLiteral("is capturing")));
    QVERIFY(!ScreenShot::ScreenshotWidget::isCapturing());

    front.cancelCapture();
    QTRY_COMPARE(first.pictures.size(), 1);
    QVERIFY(first.pictures.first().isNull());
    QVERIFY(!front.isCapturing());
    QCoreApplication::processEvents();
    QVERIFY(second.pictures.isEmpty());
    const QStringList seen = journal();
    QCOMPARE(seen.filter(QStringLiteral("command:start")).size(), 1);
    QCOMPARE(seen.count(QStringLiteral("command:cancel")), 1);
}

// Only results 0 and 1 answer the requester. The other rows deliver nothing and announce
// themselves by signal or, with an empty signal column, not at all.
void tst_PrScrnProgram::eachResult_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("delivered"); // "none", "empty" or a colour
    QTest::addColumn<QString>("signal");

    QTest::newRow("0 accepted") << "succeed green"
                                << "green"
                                << "ok";
    QTest::newRow("1 closed") << "cancel"
                              << "empty"
                              << "cancel";
    QTest::newRow("2 share to a chat") << "share red"
                                       << "none"
                                       << "shareToChat";
    QTest::newRow("3 nothing") << "nothing"
                               << "none"
                               << "";
    QTest::newRow("4 save to the cloud disk") << "cloud blue"
                                              << "none"
                                              << "saveToCloud";
    QTest::newRow("5 hide the classroom") << "hide"
                                          << "none"
                                          << "screenshot";
}

void tst_PrScrnProgram::eachResult()
{
    QFETCH(QString, mode);
    QFETCH(QString, delivered);
    QFETCH(QString, signal);

    PrScrnHelper &front = PrScrnHelper::instance();
    QSignalSpy ok(&front, &PrScrnHelper::ok);
    QSignalSpy cancel(&front, &PrScrnHelper::cancel);
    QSignalSpy share(&front, &PrScrnHelper::shareToChat);
    QSignalSpy cloud(&front, &PrScrnHelper::saveToCloud);
    QSignalSpy screenshot(&front, &PrScrnHelper::screenshot);
    script(mode);
    Requester r;
    front.start(QSize(), false, false, &r, Requester::member);
    // A row without a delivery has no picture to wait for, so the end of the capture is the common
    // point. The events processed after it let a late or second picture arrive before the counts
    // are read.
    QTRY_VERIFY(!front.isCapturing());
    QCoreApplication::processEvents();

    if (delivered == QLatin1String("none")) {
        QVERIFY(r.pictures.isEmpty());
    } else {
        QCOMPARE(r.pictures.size(), 1);
        if (delivered == QLatin1String("empty"))
            QVERIFY(r.pictures.first().isNull());
        else
            QCOMPARE(OrvTest::colorName(r.pictures.first().toImage()), delivered);
    }
    // The comparison gives 1 for the signal the row names and 0 for the others. For "share red"
    // that is shareToChat 1 and the other four 0.
    QCOMPARE(ok.count(), int(signal == QLatin1String("ok")));
    QCOMPARE(cancel.count(), int(signal == QLatin1String("cancel")));
    QCOMPARE(share.count(), int(signal == QLatin1String("shareToChat")));
    QCOMPARE(cloud.count(), int(signal == QLatin1String("saveToCloud")));
    QCOMPARE(screenshot.count(), int(signal == QLatin1String("screenshot")));
    // These two hand on a file path instead of a pixmap, so the file has to hold the scripted
    // picture: section 1 of "cloud blue" is "blue".
    for (const QSignalSpy *spy : { &share, &cloud }) {
        if (spy->count()) {
            QCOMPARE(spy->first().at(0).toString(), ScreenShot::resultFilePath());
            QCOMPARE(spy->first().at(1).value<QWidget *>(), nullptr);
            QCOMPARE(OrvTest::colorName(QImage(ScreenShot::resultFilePath())),
                     mode.section(QLatin1Char(' '), 1));
        }
    }
}

void tst_PrScrnProgram::statusAndResultInOneChunk()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    // Status and result come in a single piece of output, so the front end has to take both out of
    // it.
    script(QStringLiteral("onechunk green"));
    Requester first;
    front.start(QSize(), false, false, &first, Requester::member);
    QTRY_COMPARE(first.pictures.size(), 1);
    QCOMPARE(OrvTest::colorName(first.pictures.first().toImage()), QStringLiteral("green"));
    QVERIFY(!front.isCapturing());

    // The next capture goes to its own requester only.
    script(QStringLiteral("succeed red"));
    Requester next;
    front.start(QSize(), false, false, &next, Requester::member);
    QTRY_COMPARE(next.pictures.size(), 1);
    QCOMPARE(OrvTest::colorName(next.pictures.first().toImage()), QStringLiteral("red"));
    QCoreApplication::processEvents();
    // Had the first connection outlived its capture, the red picture would have come here as a
    // second one.
    QCOMPARE(first.pictures.size(), 1);
}

void tst_PrScrnProgram::statusWithoutResultLeavesNoConnection()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    script(QStringLiteral("statusonly"));
    // Has to stay alive through the next capture: the empty list at the end then proves that the
    // connection was dropped, not that the receiver was gone.
    Requester gone;
    front.start(QSize(), false, false, &gone, Requester::member);
    QTRY_VERIFY(!front.isCapturing());

    script(QStringLiteral("succeed blue"));
    Requester next;
    front.start(QSize(), false, false, &next, Requester::member);
    QTRY_COMPARE(next.pictures.size(), 1);
    QCOMPARE(OrvTest::colorName(next.pictures.first().toImage()), QStringLiteral("blue"));
    QCoreApplication::processEvents();
    QVERIFY(gone.pictures.isEmpty());
}

void tst_PrScrnProgram::resultFileOfAnEarlierCapture()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    script(QStringLiteral("succeed red"));
    Requester earlier;
    front.start(QSize(), false, false, &earlier, Requester::member);
    QTRY_COMPARE(earlier.pictures.size(), 1);
    // The red file is still there when the next capture starts, so a front end that took it for
    // the new result would deliver red instead of blue.
    QVERIFY(QFile::exists(ScreenShot::resultFilePath()));

    // This capture leaves its picture in the clipboard only.
    script(QStringLiteral("nofile blue"));
    Requester r;
    front.start(QSize(), false, false, &r, Requester::member);
    QTRY_COMPARE(r.pictures.size(), 1);
    QCOMPARE(OrvTest::colorName(r.pictures.first().toImage()), QStringLiteral("blue"));
    // Kept: the share tool may still hand it on.
    QVERIFY(QFile::exists(ScreenShot::resultFilePath()));
}

void tst_PrScrnProgram::exitCodeOneRestartsTheProgram()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    script(QStringLiteral("exit1"));
    Requester r;
    front.start(QSize(), false, false, &r, Requester::member);
    QTRY_COMPARE(r.pictures.size(), 1);
    QVERIFY(r.pictures.first().isNull());
    QVERIFY(!front.isCapturing());
    // The second arguments line comes from the new process, so the next script is written only
    // after that process is up.
    QTRY_COMPARE(journalCount(QStringLiteral("arguments:2")), 2);

    script(QStringLiteral("succeed green"));
    Requester next;
    front.start(QSize(), false, false, &next, Requester::member);
    QTRY_COMPARE(next.pictures.size(), 1);
    QCOMPARE(OrvTest::colorName(next.pictures.first().toImage()), QStringLiteral("green"));
    QVERIFY(!ScreenShot::ScreenshotWidget::isCapturing());
}

void tst_PrScrnProgram::deadProgramLeavesTheOverlay()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    script(QStringLiteral("crash"));
    Requester r;
    front.start(QSize(), false, false, &r, Requester::member);
    QTRY_COMPARE(r.pictures.size(), 1);
    QVERIFY(r.pictures.first().isNull());
    QVERIFY(!front.isCapturing());
    // The QProcess object remains after the crash; only its process is gone.
    QCOMPARE(front.findChild<QProcess *>()->state(), QProcess::NotRunning);

    // Not restarted: the next capture runs on the overlay.
    const int starts = journalCount(QStringLiteral("arguments:2"));
    Requester next;
    front.start(QSize(), false, false, &next, Requester::member);
    QVERIFY(ScreenShot::ScreenshotWidget::isCapturing());
    front.cancelCapture();
    QTRY_COMPARE(next.pictures.size(), 1);
    QVERIFY(next.pictures.first().isNull());
    // The count from before the capture is unchanged, so the start() above did not bring the
    // program back.
    QCOMPARE(journalCount(QStringLiteral("arguments:2")), starts);
}

ORV_TEST_MAIN(tst_PrScrnProgram)
#include "tst_prscrnprogram.moc"
