#include "orvsettings.h"
#include "orvtest.h"

#include <QDir>
#include <QTemporaryDir>

class tst_OrvSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { OrvTest::resetSettings(); }
    void roundTripsThroughDisk_data();
    void roundTripsThroughDisk();
    void userKeysAreSeparateStores();
    void backgroundConfigIsApartFromSettings();
};

void tst_OrvSettings::roundTripsThroughDisk_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QStringLiteral("[{\"clusterId\": \"3\"}]"));
    QTest::newRow("chinese text") << QVariant(QStringLiteral("系统生成默认"));
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("number") << QVariant(qulonglong(18446744073709551615ull));
}

void tst_OrvSettings::roundTripsThroughDisk()
{
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    OrvSettings::setStorageDirectory(dir.path());
    OrvSettings::instance()->setSetting(QStringLiteral("UserGuidanceInfo"), value);

    // Dropping the stores forces the next instance to read the file again.
    OrvSettings::setStorageDirectory(dir.path());
    QVERIFY(!QDir(dir.path()).entryList(QDir::Files).isEmpty());
    const QVariant read = OrvSettings::instance()->getSetting(QStringLiteral("UserGuidanceInfo"));
    QCOMPARE(read.toString(), value.toString());
    QCOMPARE(OrvSettings::instance()->getSetting(QStringLiteral("missing"), 42).toInt(), 42);
}

void tst_OrvSettings::userKeysAreSeparateStores()
{
    OrvSettings::instance(QStringLiteral("1001"))->setSetting(QStringLiteral("k"), 1);
    OrvSettings::instance(QStringLiteral("1002"))->setSetting(QStringLiteral("k"), 2);
    QCOMPARE(OrvSettings::instance(QStringLiteral("1001"))->getSetting(QStringLiteral("k")).toInt(),
             1);
    QCOMPARE(OrvSettings::instance(QStringLiteral("1002"))->getSetting(QStringLiteral("k")).toInt(),
             2);
    QVERIFY(!OrvSettings::instance()->getSetting(QStringLiteral("k")).isValid());
    QCOMPARE(OrvSettings::instance(QStringLiteral("1001")),
             OrvSettings::instance(QStringLiteral("1001")));
}

void tst_OrvSettings::backgroundConfigIsApartFromSettings()
{
    OrvSettings *settings = OrvSettings::instance();
    settings->setBackgroundConfig(QStringLiteral("UseNewPrepareLessonPackage"), false);
    QCOMPARE(settings->getBackgroundConfig(QStringLiteral("UseNewPrepareLessonPackage"), true)
                     .toBool(),
             false);
    QCOMPARE(settings->getSetting(QStringLiteral("UseNewPrepareLessonPackage"), true).toBool(),
             true);
}

ORV_TEST_MAIN(tst_OrvSettings)
#include "tst_orvsettings.moc"
