/*
 * Takes the process-wide upload registry through its life: eight threads race to obtain it, then
 * it is released while three uploads wait on a slow test server. Qt Test runs the slots in
 * declaration order, and the second slot ends the registry for good, so it has to stay last.
 */
#include "orvtest.h"

#include "examuploadserver.h"
#include "messagecapture.h"

#include "exam/examuploadobject.h"

#include <QThread>

#include <thread>
#include <vector>

// The process-wide registry, from its first use to its release; it is
// never made again, so the whole life is one sequence of steps.
class tst_ExamUploadRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneRegistryOnItsOwnThread();
    void releaseWhileUploadsRun();
};

void tst_ExamUploadRelease::oneRegistryOnItsOwnThread()
{
    std::vector<ExamUploadObject *> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of a vector that is never resized, so no lock is
    // needed; the joins make the writes visible here.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = ExamUploadObject::instance(); });
    for (auto &thread : threads)
        thread.join();
    ExamUploadObject *registry = ExamUploadObject::instance();
    QVERIFY(registry);
    for (ExamUploadObject *one : seen)
        QCOMPARE(one, registry);
    QVERIFY(registry->thread() != QThread::currentThread());
    QVERIFY(registry->thread()->isRunning());
}

// Jobs still running at release end on their own and report to nobody.
void tst_ExamUploadRelease::releaseWhileUploadsRun()
{
    ExamUploadServer server;
    // The delay holds the replies back, so all three requests are still in flight when release()
    // is called.
    server.setDelay(300);
    MessageCapture capture;
    ExamUploadObject *registry = ExamUploadObject::instance();
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("%1.png").arg(i);
        ImageInfo info { server.makeImage(name), 1, i, name };
        registry->changeExamImageItem(5, 1, info);
    }
    registry->setSendToWeb(true);
    registry->startUpload();
    QTRY_COMPARE(server.server().inFlight(ExamUploadServer::nasPath()), 3);

    ExamUploadObject::release();
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(QStringLiteral("loop exit")), 3, 10000);
    QCOMPARE(capture.count(QStringLiteral("is not WasteThread, send signal")), 0);

    // Must be registered before the instance() call that logs it; the slot fails if the warning
    // does not come.
    QTest::ignoreMessage(QtWarningMsg, "ExamUploadObject instance has destroyed");
    QVERIFY(!ExamUploadObject::instance());
    ExamUploadObject::release();
}

ORV_TEST_MAIN(tst_ExamUploadRelease)
#include "tst_examuploadrelease.moc"
