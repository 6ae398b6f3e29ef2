/*
 * Checks that the front end starts its capture program only once a display is scaled, and keeps a
 * single QProcess from then on. The slots are steps of one story and depend on their order: watch
 * on an unscaled display, start after the monitor table changes, stop. The displays come from a
 * replaced table, so the test emits QScreen::geometryChanged itself to make the front end look
 * again.
 */
#include "capture/prscrnhelper.h"

#include "capturetestsupport.h"
#include "displaymonitors.h"
#include "orvsettings.h"
#include "orvtest.h"

#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

// When the front end starts its capture program: a client that is
// DPI-adapted but on no scaled display watches the displays, and starts
// the program once one of them is scaled.
class tst_PrScrnLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Settings, environment and monitor table have to be in place before the first
        // PrScrnHelper::instance() call, which watchesWithoutAProgram() makes.
        QVERIFY(m_temp.isValid());
        qputenv("PRSCRN_JOURNAL", QFile::encodeName(m_temp.filePath(QStringLiteral("journal"))));
        qputenv("ORV_SETTINGS_DIR", QFile::encodeName(OrvSettings::storageDirectory()));
        qunsetenv("__COMPAT_LAYER");
        OrvSettings::instance()->setDpiAdaptFlag(true);
        OrvSettings::instance()->sync();
        DisplayMonitors::setTable({ CaptureTest::monitor(QRect(0, 0, 1920, 1080), 1.0, true) });
    }

    void watchesWithoutAProgram()
    {
        QVERIFY(!PrScrnHelper::instance().findChild<QProcess *>());
        // A change of an unscaled display starts nothing either.
        QScreen *screen = QGuiApplication::primaryScreen();
        Q_EMIT screen->geometryChanged(screen->geometry());
        QVERIFY(!PrScrnHelper::instance().findChild<QProcess *>());
    }

    void startsOnceADisplayIsScaled()
    {
        DisplayMonitors::setTable({ CaptureTest::monitor(QRect(0, 0, 1280, 720), 1.5, true) });
        QScreen *screen = QGuiApplication::primaryScreen();
        Q_EMIT screen->geometryChanged(screen->geometry());
        QProcess *program = PrScrnHelper::instance().findChild<QProcess *>();
        QVERIFY(program);
        QCOMPARE(program->state(), QProcess::Running);
        // Written by the other process some time after it starts, hence the wait.
        QTRY_VERIFY(journal().contains(QStringLiteral("token:ok")));
        // Made once, never replaced.
        Q_EMIT screen->geometryChanged(screen->geometry());
        QCOMPARE(PrScrnHelper::instance().findChildren<QProcess *>().size(), 1);
    }

    void stopEndsTheProgram()
    {
        PrScrnHelper::instance().stop();
        // The QProcess object stays a child of the front end after its process has ended, so it is
        // still found here.
        QProcess *program = PrScrnHelper::instance().findChild<QProcess *>();
        QCOMPARE(program->state(), QProcess::NotRunning);
        QVERIFY(!PrScrnHelper::instance().isCapturing());
    }

private:
    QStringList journal() const
    {
        QFile file(m_temp.filePath(QStringLiteral("journal")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_temp;
};

ORV_TEST_MAIN(tst_PrScrnLaunch)
#include "tst_prscrnlaunch.moc"
