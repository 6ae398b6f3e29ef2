#include "orvtest.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

class tst_Demo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesScreenshot();
};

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
    QVERIFY(shot.width() >= 400 && shot.height() >= 300);
}

ORV_TEST_MAIN(tst_Demo)
#include "tst_demo.moc"
