/*
 * Runs the demo host as a separate process and judges it from outside, by its exit status, its
 * error output and the screenshot it writes. Each test gives the host a temporary data directory
 * and the offscreen platform, so no display is needed. The entries to open are partly asked of the
 * host itself, before the test that goes through them, and partly named here.
 */
#include "orvtest.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

class tst_Demo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesScreenshot();
    void entriesGiveQtNoInvalidCall_data();
    void entriesGiveQtNoInvalidCall();
    void screenshotShowsThePage_data();
    void screenshotShowsThePage();
};

namespace {

// The host with arguments, offscreen and with data of its own; its error
// output, or an empty one with a failure when it did not end well.
QString runHost(const QTemporaryDir &dir, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Points the host's data at the caller's temporary directory, so a run neither reads nor
    // changes the data of the user or of another test.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(ORVDEMO_PATH), arguments);
    // Also false when the host could not be started, so that case ends in the same message as a
    // run of over a minute.
    if (!demo.waitForFinished(60000)) {
        demo.kill();
        // kill() does not wait for the end, and a QProcess should not be destroyed while its
        // process still runs.
        demo.waitForFinished();
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // string. qFail records the failure but does not leave the caller, which goes on with an
        // empty text.
        QTest::qFail(qPrintable(QStringLiteral("host did not end: ") + arguments.join(' ')),
                     __FILE__, __LINE__);
        return QString();
    }
    if (demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0) {
        // There is no return here: the output of a host that failed is still read and handed back.
        QTest::qFail(qPrintable(QStringLiteral("host failed: ") + arguments.join(' ')), __FILE__,
                     __LINE__);
    }
    if (out)
        *out = demo.readAllStandardOutput();
    return QString::fromLocal8Bit(demo.readAllStandardError());
}

} // namespace

void tst_Demo::writesScreenshot()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(ORVDEMO_PATH), { QStringLiteral("--screenshot"), file });
    QVERIFY2(demo.waitForFinished(60000), qPrintable(demo.errorString()));
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);

    const QImage shot(file);
    QVERIFY(!shot.isNull());
    // A lower bound and not an exact size, so the window's layout may change.
    QVERIFY(shot.width() >= 400 && shot.height() >= 300);
}

void tst_Demo::entriesGiveQtNoInvalidCall_data()
{
    QTest::addColumn<QString>("title");
    QTemporaryDir dir;
    QByteArray titles;
    // Filling the rows needs a run of the host, so a new entry is covered without a change here.
    runHost(dir, { QStringLiteral("--list") }, &titles);
    for (const QByteArray &title : titles.split('\n')) {
        // The line break at the end of the list leaves an empty last piece, which is not a title.
        if (!title.isEmpty())
            QTest::newRow(title.constData()) << QString::fromUtf8(title);
    }
}

// Each entry opened and painted, as scripts/run-demo.sh --screenshot
// does: Qt warns of no call it could not carry out.
void tst_Demo::entriesGiveQtNoInvalidCall()
{
    QFETCH(QString, title);
    QTemporaryDir dir;
    const QString errors
            = runHost(dir,
                      { QStringLiteral("--open"), title, QStringLiteral("--screenshot"),
                        dir.filePath(QStringLiteral("shot.png")) });
    // Lines are checked one at a time, so that a failure shows the warning itself and not the
    // whole output.
    for (const QString &line : errors.split(QLatin1Char('\n')))
        QVERIFY2(!OrvTest::isInvalidCallWarning(line), qPrintable(line));
}

void tst_Demo::screenshotShowsThePage_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("folder picker") << "Save to a cloud folder";
    QTest::newRow("question bank") << "Save a question to the question bank";
}

// The entries' windows are nothing but a web page of the sample server;
// with its answers late, as from a busy machine, the screenshot still shows
// the page's text.
void tst_Demo::screenshotShowsThePage()
{
    QFETCH(QString, entry);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    runHost(dir,
            { QStringLiteral("--server-delay"), QStringLiteral("1500"), QStringLiteral("--open"),
              entry, QStringLiteral("--screenshot"), file });
    const QImage shot(file);
    QVERIFY(!shot.isNull());
    // Counts pixels with a grey value below 100 of 255. A page still blank and light has none, so
    // more than 100 of them means that something dark, such as text, was painted before the shot.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    }
    QVERIFY2(dark > 100, qPrintable(QString("%1 dark pixels").arg(dark)));
}

ORV_TEST_MAIN(tst_Demo)
#include "tst_demo.moc"
