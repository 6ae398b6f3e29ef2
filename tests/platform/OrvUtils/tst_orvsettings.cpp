/*
 * Checks OrvSettings against real files in temporary folders: values survive a reread, user keys
 * have separate stores, background config stays apart from settings, and a key cannot name a file
 * outside the folder. OrvSettings keeps shared state, so init() resets it before each test
 * function and data row. Calling setStorageDirectory() again, even with the same path, makes the
 * stores load afresh, and the tests then ask instance() for the store again instead of reusing an
 * earlier pointer.
 */
#include "orvsettings.h"
#include "orvtest.h"

#include <QDir>
#include <QDirIterator>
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
    void everyKeyStaysInsideTheFolder_data();
    void everyKeyStaysInsideTheFolder();
};

void tst_OrvSettings::roundTripsThroughDisk_data()
{
    QTest::addColumn<QVariant>("value");
    // Quotes have a meaning of their own in an ini file, so they have to be escaped on writing and
    // restored on reading.
    QTest::newRow("text") << QVariant(QStringLiteral("[{\"clusterId\": \"3\"}]"));
    QTest::newRow("chinese text") << QVariant(QStringLiteral("系统生成默认"));
    QTest::newRow("bool") << QVariant(true);
    // This is 2^64 - 1; passing through a signed 64-bit integer or a double would change the
    // digits.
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
    // No sync() was called, so this shows that switching the directory is enough to get the value
    // written.
    QVERIFY(!QDir(dir.path()).entryList(QDir::Files).isEmpty());
    const QVariant read = OrvSettings::instance()->getSetting(QStringLiteral("UserGuidanceInfo"));
    // Compared as text because an ini file does not keep the type: true may come back as the
    // string "true".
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
    // The store without a key is a third one, so k is unset there and reads as an invalid
    // QVariant.
    QVERIFY(!OrvSettings::instance()->getSetting(QStringLiteral("k")).isValid());
    // These are pointers: asking twice for one key has to give the same object.
    QCOMPARE(OrvSettings::instance(QStringLiteral("1001")),
             OrvSettings::instance(QStringLiteral("1001")));
}

void tst_OrvSettings::backgroundConfigIsApartFromSettings()
{
    OrvSettings *settings = OrvSettings::instance();
    settings->setBackgroundConfig(QStringLiteral("UseNewPrepareLessonPackage"), false);
    // The stored value is false and both defaults are true, so false can only come from the store
    // and true, below, only from the default.
    QCOMPARE(settings->getBackgroundConfig(QStringLiteral("UseNewPrepareLessonPackage"), true)
                     .toBool(),
             false);
    QCOMPARE(settings->getSetting(QStringLiteral("UseNewPrepareLessonPackage"), true).toBool(),
             true);
}

// The expected names show the encoding: dots, slashes, backslashes and percent signs become %XX,
// while letters, digits and hyphens stay. The .ini suffix is added afterwards, so its dot remains.
void tst_OrvSettings::everyKeyStaysInsideTheFolder_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("a user id") << QStringLiteral("1001") << QStringLiteral("1001.ini");
    QTest::newRow("the logged-in user") << QString() << QStringLiteral("current.ini");
    QTest::newRow("climbs out") << QStringLiteral("../../escaped-settings")
                                << QStringLiteral("%2E%2E%2F%2E%2E%2Fescaped-settings.ini");
    QTest::newRow("absolute") << QStringLiteral("/tmp/x") << QStringLiteral("%2Ftmp%2Fx.ini");
    QTest::newRow("backslash") << QStringLiteral("..\\x") << QStringLiteral("%2E%2E%5Cx.ini");
    QTest::newRow("dot dot alone") << QStringLiteral("..") << QStringLiteral("%2E%2E.ini");
    QTest::newRow("hidden") << QStringLiteral(".x") << QStringLiteral("%2Ex.ini");
    // The percent sign itself becomes %25, so this key cannot share a file with a key that is a
    // single dot.
    QTest::newRow("looks encoded") << QStringLiteral("%2E") << QStringLiteral("%252E.ini");
    // The encoding works on UTF-8 bytes; é is the two bytes C3 A9.
    QTest::newRow("non-latin") << QStringLiteral("é") << QStringLiteral("%C3%A9.ini");
}

void tst_OrvSettings::everyKeyStaysInsideTheFolder()
{
    QFETCH(QString, key);
    QFETCH(QString, fileName);

    QTemporaryDir root;
    // The folder lies three levels below the root, so a key that climbs two levels, if taken
    // literally, would land in root/a, where the search below would find it.
    const QString folder = root.filePath(QStringLiteral("a/b/settings"));
    OrvSettings::setStorageDirectory(folder);
    OrvSettings *store = OrvSettings::instance(key);
    store->setSetting(QStringLiteral("k"), 7);
    // Forces the pending value onto disk before the folder is listed.
    store->sync();

    // An exact list also catches a key that leads outside the temporary root, because the expected
    // file would then be missing.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { fileName });
    // Nothing landed anywhere else under the temporary root.
    QStringList elsewhere;
    // Hidden files are included, since a name with a leading dot would otherwise go unnoticed on
    // Unix.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).absolutePath() != QDir(folder).absolutePath())
            elsewhere.append(path);
    }
    QCOMPARE(elsewhere, QStringList());

    OrvSettings::setStorageDirectory(folder);
    // The second lookup has to derive the same file name from the key to find the value again.
    QCOMPARE(OrvSettings::instance(key)->getSetting(QStringLiteral("k")).toInt(), 7);
}

ORV_TEST_MAIN(tst_OrvSettings)
#include "tst_orvsettings.moc"
