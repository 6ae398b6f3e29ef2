/*
 * Checks that callbacks fired on the fake SDK's own thread arrive as posted window messages: 1074
 * as the message, 1077 (key) or 1075 (status) in wParam, and the callback's value in lParam. The
 * test and the adapter share one loaded SDK, one adapter instance and one message queue for the
 * whole run. The order of the slots therefore matters: the test for messages without a window has
 * to come before the first registerSdk call.
 */
#include "orvtest.h"

#include "fakehuionsdk.h"
#include "tablet/huionsdkinterface.h"
#include "windowmessagequeue.h"

#include <QWidget>

// The SDK is found by the system search here (LD_LIBRARY_PATH, set by CTest).
class tst_HuionSdkInterface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readsDeviceInfoThenRegistersKeyThenStatus();
    void postBeforeRegisterGoesToNoWindow();
    void postsTabletMessages_data();
    void postsTabletMessages();
    void registerSdkAgainMovesLaterMessages();
    void instanceIsOneObject();
    void driverMonitorModeIsANoOp();

private:
    // Fires through the fake SDK and waits until the message was delivered.
    PostedWindowMessage fire(FakeSdkFire fire, int value);

    HMODULE m_sdk = nullptr;
    FakeSdkFire m_fireKeyPress = nullptr;
    FakeSdkFire m_fireDeviceStatus = nullptr;
    FakeSdkCalls m_calls = nullptr;
    // The call log as it stood right after the adapter was created, before later tests could add
    // to it.
    QString m_callsAtStart;
};

void tst_HuionSdkInterface::initTestCase()
{
    m_sdk = LoadLibraryExA("HuionSdk.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    QVERIFY2(m_sdk, "the fake SDK must be on LD_LIBRARY_PATH");
    auto setDeviceInfo = reinterpret_cast<FakeSdkSetDeviceInfo>(
            GetProcAddress(m_sdk, FakeSdkSetDeviceInfoName));
    m_fireKeyPress = reinterpret_cast<FakeSdkFire>(GetProcAddress(m_sdk, FakeSdkFireKeyPressName));
    m_fireDeviceStatus
            = reinterpret_cast<FakeSdkFire>(GetProcAddress(m_sdk, FakeSdkFireDeviceStatusName));
    m_calls = reinterpret_cast<FakeSdkCalls>(GetProcAddress(m_sdk, FakeSdkCallsName));
    QVERIFY(setDeviceInfo && m_fireKeyPress && m_fireDeviceStatus && m_calls);

    // The text has to be in place before the first instance() below, which reads the device info
    // and logs it; the expected log message is announced ahead for the same reason.
    setDeviceInfo("Pen tablet H640");
    QTest::ignoreMessage(QtInfoMsg, "m_devInfo Pen tablet H640");
    QVERIFY(HuionSdkInterface::instance());
    m_callsAtStart = QString::fromLatin1(m_calls());
}

void tst_HuionSdkInterface::cleanupTestCase()
{
    FreeLibrary(m_sdk);
}

void tst_HuionSdkInterface::init()
{
    // Messages still under way from the previous test are delivered first, so that clear() removes
    // them too; the other way round they would turn up in the next test.
    QCoreApplication::processEvents();
    WindowMessageQueue::instance()->clear();
}

PostedWindowMessage tst_HuionSdkInterface::fire(FakeSdkFire fire, int value)
{
    QSignalSpy delivered(WindowMessageQueue::instance(), &WindowMessageQueue::messagePosted);
    const int result = fire(value);
    // A callback result of 0 counts as not posted. With no callback registered the fake returns
    // -1, which passes this check and then runs into the two-second wait. Both ways end in a
    // default message, which the callers' comparisons are meant to reject.
    if (result == 0 || !delivered.wait(2000))
        return PostedWindowMessage();
    const QList<PostedWindowMessage> messages = WindowMessageQueue::instance()->messages();
    return messages.isEmpty() ? PostedWindowMessage() : messages.last();
}

void tst_HuionSdkInterface::readsDeviceInfoThenRegistersKeyThenStatus()
{
    QCOMPARE(m_callsAtStart,
             QStringLiteral("GetDeviceInfo,RegisterKeyPressCallback,RegisterDeviceStatusCallBack"));
}

void tst_HuionSdkInterface::postBeforeRegisterGoesToNoWindow()
{
    const PostedWindowMessage message = fire(m_fireKeyPress, 7);
    QCOMPARE(message.message, UINT(1074));
    QCOMPARE(message.wParam, WPARAM(1077));
    QCOMPARE(message.lParam, LPARAM(7));
    QVERIFY(!message.isAddressed());
    // Exactly one entry, so the message was neither lost nor posted twice.
    QCOMPARE(WindowMessageQueue::instance()->unaddressed().size(), 1);
}

void tst_HuionSdkInterface::postsTabletMessages_data()
{
    QTest::addColumn<bool>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("wParam");

    QTest::newRow("key 3") << true << 3 << 1077;
    QTest::newRow("key 0") << true << 0 << 1077;
    QTest::newRow("status connected") << false << 1 << 1075;
    // The negative value checks that the sign survives the way from int to LPARAM: -2 must arrive
    // as LPARAM(-2).
    QTest::newRow("status negative") << false << -2 << 1075;
}

void tst_HuionSdkInterface::postsTabletMessages()
{
    QFETCH(bool, key);
    QFETCH(int, value);
    QFETCH(int, wParam);

    QWidget receiver;
    HuionSdkInterface::instance()->registerSdk(&receiver);
    const PostedWindowMessage message = fire(key ? m_fireKeyPress : m_fireDeviceStatus, value);
    QCOMPARE(message.window, quintptr(receiver.winId()));
    QCOMPARE(message.message, UINT(1074));
    QCOMPARE(message.wParam, WPARAM(wParam));
    QCOMPARE(message.lParam, LPARAM(value));
}

void tst_HuionSdkInterface::registerSdkAgainMovesLaterMessages()
{
    QWidget first;
    QWidget second;
    HuionSdkInterface::instance()->registerSdk(&first);
    QCOMPARE(fire(m_fireKeyPress, 1).window, quintptr(first.winId()));
    HuionSdkInterface::instance()->registerSdk(&second);
    QCOMPARE(fire(m_fireKeyPress, 2).window, quintptr(second.winId()));
    // Key and status have separate SDK callbacks, so the status is fired too, to show that the new
    // window replaced the old one for both.
    QCOMPARE(fire(m_fireDeviceStatus, 1).window, quintptr(second.winId()));
}

void tst_HuionSdkInterface::instanceIsOneObject()
{
    QCOMPARE(HuionSdkInterface::instance(), HuionSdkInterface::instance());
    QVERIFY(!HuionSdkInterface::instance()->parent());
}

void tst_HuionSdkInterface::driverMonitorModeIsANoOp()
{
    // The log grows with every SDK entry point called, so an unchanged text means that neither
    // switching the mode on nor off reached the SDK.
    const QString before = QString::fromLatin1(m_calls());
    HuionSdkInterface::instance()->setRunInDriverMonitorMode(true);
    HuionSdkInterface::instance()->setRunInDriverMonitorMode(false);
    QCOMPARE(QString::fromLatin1(m_calls()), before);
}

ORV_TEST_MAIN(tst_HuionSdkInterface)
#include "tst_huionsdkinterface.moc"
