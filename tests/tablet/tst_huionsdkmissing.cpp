#include "orvtest.h"

#include "loadedmodules.h"
#include "tablet/huionsdkinterface.h"
#include "windowmessagequeue.h"

#include <QTemporaryDir>
#include <QWidget>

// No SDK where the adapter may look; a working SDK planted in the working
// directory, where it must not look.
class tst_HuionSdkMissing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void staysInertAndIgnoresThePlantedLibrary();
    void plantedLibraryIsWithinReachOfAPlainSearch();

private:
    QTemporaryDir m_planted;
    QString m_startDir;
};

void tst_HuionSdkMissing::initTestCase()
{
    QVERIFY(m_planted.isValid());
    QVERIFY(QFile::copy(QStringLiteral(FAKE_HUION_SDK_FILE),
                        m_planted.filePath(QStringLiteral("libHuionSdk.so"))));
    m_startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_planted.path()));
}

void tst_HuionSdkMissing::cleanupTestCase()
{
    QDir::setCurrent(m_startDir);
}

void tst_HuionSdkMissing::staysInertAndIgnoresThePlantedLibrary()
{
    HuionSdkInterface *adapter = HuionSdkInterface::instance();
    QVERIFY(adapter);
    QCOMPARE(LoadedModules::names(), QStringList());

    QWidget receiver;
    adapter->registerSdk(&receiver);
    adapter->setRunInDriverMonitorMode(true);
    QCoreApplication::processEvents();
    QVERIFY(WindowMessageQueue::instance()->messages().isEmpty());
}

void tst_HuionSdkMissing::plantedLibraryIsWithinReachOfAPlainSearch()
{
    // Proves the plant above was a real one: the old, plain search loads it.
    HMODULE planted = LoadLibraryA("HuionSdk.dll");
    QVERIFY(planted);
    QVERIFY(GetProcAddress(planted, "RegisterKeyPressCallback"));
    QVERIFY(FreeLibrary(planted));
}

ORV_TEST_MAIN(tst_HuionSdkMissing)
#include "tst_huionsdkmissing.moc"
