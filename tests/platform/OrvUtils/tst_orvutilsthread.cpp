#include "orvtest.h"

#include "orvutilsthread.h"

#include <QScopeGuard>

#include <thread>

// Calls queued from a thread of their own to a receiver whose thread is
// busy elsewhere: it takes them from its event queue without having slept
// on them, so nothing but the hand-over orders what the caller wrote before
// what the receiver's thread runs or drops. Under the thread sanitizer the
// hand-over must show that order itself.
class tst_OrvUtilsThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callRunsOnTheReceiversThread()
    {
        QObject receiver;
        std::atomic<bool> posted { false };
        int seen = 0;
        std::thread caller([&] {
            const int made = 42;
            OrvUtils::invokeQueued(&receiver, [&seen, made] { seen = made; });
            posted.store(true, std::memory_order_relaxed);
        });
        const auto join = qScopeGuard([&] { caller.join(); });
        QVERIFY(OrvTest::waitBusily(posted));
        QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
        QCOMPARE(seen, 42);
    }

    void callGoesWithItsReceiver()
    {
        auto receiver = std::make_unique<QObject>();
        std::atomic<bool> posted { false };
        bool ran = false;
        std::thread caller([&, target = receiver.get()] {
            OrvUtils::invokeQueued(target, [&ran] { ran = true; });
            posted.store(true, std::memory_order_relaxed);
        });
        const auto join = qScopeGuard([&] { caller.join(); });
        QVERIFY(OrvTest::waitBusily(posted));
        // The call is dropped, on this thread, unrun.
        receiver.reset();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!ran);
    }
};

ORV_TEST_MAIN(tst_OrvUtilsThread)

#include "tst_orvutilsthread.moc"
