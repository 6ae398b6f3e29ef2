/*
 * Uploads images through an ExamImageUploader living on a second thread and checks what it reports
 * against what a test server received. The helper class queues each upload to that thread and
 * brings each result back to the test's thread as a signal a spy can record. The server decides
 * per file name whether an upload succeeds, is refused, lacks an address or hangs. The cases run
 * over two routes, chosen by the cos flag, and look above all for a single report per upload, also
 * after a time-out.
 */
#include "orvtest.h"

#include "examuploadserver.h"
#include "threadcall.h"

#include "exam/examimageuploader.h"
#include "fileuploadmanager.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// Lets the enum travel in a QVariant, which the data tables and QFETCH need.
Q_DECLARE_METATYPE(ExamUploadServer::Fate)

namespace {

// An uploader on a thread of its own, as an upload job runs it; results
// are collected on the test's thread.
class UploaderThread : public QObject
{
    Q_OBJECT
public:
    UploaderThread()
    {
        m_thread.start();
        m_uploader = new ExamImageUploader;
        // An object can be pushed to another thread only from the one it lives in, so this is done
        // here, before any upload is queued.
        m_uploader->moveToThread(&m_thread);
        connect(
                m_uploader, &ExamImageUploader::signalUploadFinish, this,
                [this](const ExamImageUploadResult &result) {
                    // The direct connection runs this on the thread that emits, so the current
                    // thread is the one the uploader reported from. It is stored before the result
                    // is queued, so a test that has seen finished() reads the right value.
                    m_emittedOn = QThread::currentThread();
                    OrvUtils::invokeQueued(this, [this, result] { Q_EMIT finished(result); });
                },
                Qt::DirectConnection);
    }
    ~UploaderThread() override
    {
        // The uploader goes first, while its thread can still run the deletion. The thread must
        // then have finished before the QThread member is destroyed.
        destroyUploader();
        m_thread.quit();
        m_thread.wait();
    }

    void upload(const QString &path, int index, bool cos)
    {
        // The pointer is copied into the call, because the member belongs to the test's thread and
        // destroyUploader() clears it there.
        OrvUtils::invokeQueued(m_uploader, [uploader = m_uploader, path, index, cos] {
            uploader->uploadFile(path, index, cos);
        });
    }
    // Asks the timer on the thread it lives in. The uploader must have a QTimer among its
    // children, as the pointer found is used unchecked.
    bool timerActive()
    {
        bool active = true;
        ExamImageUploader *uploader = m_uploader;
        callOn(uploader,
               [&active, uploader] { active = uploader->findChild<QTimer *>()->isActive(); });
        return active;
    }
    // Destroyed on its own thread, as the job destroys it.
    void destroyUploader()
    {
        if (!m_uploader)
            return;
        // Clearing the member first makes a second call do nothing, so the destructor may follow a
        // case that has already destroyed the uploader.
        ExamImageUploader *uploader = std::exchange(m_uploader, nullptr);
        callOn(uploader, [uploader] { delete uploader; });
    }
    QThread *thread() { return &m_thread; }
    QThread *emittedOn() const { return m_emittedOn; }

Q_SIGNALS:
    void finished(ExamImageUploadResult result);

private:
    QThread m_thread;
    ExamImageUploader *m_uploader = nullptr;
    // Written on the uploader's thread and read on the test's.
    std::atomic<QThread *> m_emittedOn { nullptr };
};

void routes()
{
    QTest::addColumn<bool>("cos");
    QTest::newRow("cos") << true;
    QTest::newRow("nas") << false;
}

} // namespace

class tst_ExamImageUploader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void outcome_data();
    void outcome();
    void routesTellTheServerWhatTheyCarry();
    void unreadableFileFails_data();
    void unreadableFileFails();
    void timeOutReportsOnce_data();
    void timeOutReportsOnce();
    void lateAnswerAfterTheUploaderIsGone_data();
    void lateAnswerAfterTheUploaderIsGone();

private:
    std::unique_ptr<ExamUploadServer> m_server;
};

void tst_ExamImageUploader::init()
{
    qRegisterMetaType<ExamImageUploadResult>("ExamImageUploadResult");
    // The time-out is static and outlives a case, so the short values some cases set are undone
    // before the next one or the next data row.
    ExamImageUploader::setUploadTimeout(40000);
    m_server = std::make_unique<ExamUploadServer>();
}

void tst_ExamImageUploader::cleanup()
{
    // Hung requests are let go first, since the manager's count could not reach zero while one of
    // its uploads still waited for an answer. The server goes last.
    m_server->server().dropHung();
    QTRY_COMPARE(FileUploadManager::instance()->uploadCount(), 0);
    m_server.reset();
}

void tst_ExamImageUploader::outcome_data()
{
    QTest::addColumn<bool>("cos");
    QTest::addColumn<ExamUploadServer::Fate>("fate");
    QTest::addColumn<bool>("ok");

    // Two routes with three fates each give six rows.
    for (bool cos : { true, false }) {
        const char *route = cos ? "cos" : "nas";
        QTest::addRow("%s, accepted", route) << cos << ExamUploadServer::Fate::Succeed << true;
        QTest::addRow("%s, refused", route) << cos << ExamUploadServer::Fate::Refuse << false;
        // The uploader reports what the server said; whether an answer
        // without an address is any use is its owner's call.
        QTest::addRow("%s, accepted without address", route)
                << cos << ExamUploadServer::Fate::NoUrl << true;
    }
}

void tst_ExamImageUploader::outcome()
{
    QFETCH(bool, cos);
    QFETCH(ExamUploadServer::Fate, fate);
    QFETCH(bool, ok);

    m_server->setFate(QStringLiteral("a.png"), fate);
    UploaderThread uploader;
    QSignalSpy finished(&uploader, &UploaderThread::finished);
    uploader.upload(m_server->makeImage(QStringLiteral("a.png")), 17, cos);
    QVERIFY(finished.wait());
    const auto result = finished.at(0).at(0).value<ExamImageUploadResult>();
    QCOMPARE(std::get<0>(result), ok);
    // The index comes back unchanged, which is how the owner can tell results apart.
    QCOMPARE(std::get<1>(result), 17);
    QCOMPARE(std::get<2>(result).value(QStringLiteral("imageUrl")).toString(),
             fate == ExamUploadServer::Fate::Succeed
                     ? ExamUploadServer::url(QStringLiteral("a.png"))
                     : QString());
    if (!ok)
        QVERIFY(std::get<2>(result).isEmpty());
    // Reported from the uploader's own thread, with its timer stopped there.
    QCOMPARE(uploader.emittedOn(), uploader.thread());
    QVERIFY(!uploader.timerActive());
    // The file arrived once, on the path that belongs to the chosen route.
    QCOMPARE(m_server->uploads(cos ? ExamUploadServer::cosPath() : ExamUploadServer::nasPath()),
             QStringList { QStringLiteral("a.png") });
}

void tst_ExamImageUploader::routesTellTheServerWhatTheyCarry()
{
    UploaderThread uploader;
    QSignalSpy finished(&uploader, &UploaderThread::finished);
    const QString path = m_server->makeImage(QStringLiteral("b.png"));
    uploader.upload(path, 0, false);
    uploader.upload(path, 1, true);
    // Both uploads must be over before the server's requests are read.
    QTRY_COMPARE(finished.size(), 2);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const auto nas = m_server->server().requestsFor(ExamUploadServer::nasPath());
    QCOMPARE(nas.size(), 1);
    QVERIFY(nas[0].headers.value("content-type").startsWith("multipart/form-data; boundary="));
    // This route wraps the file's bytes in a multipart form, so the body merely contains them. On
    // the other route the body is the file itself, and the details travel in the query.
    QVERIFY(nas[0].body.contains(content));
    QVERIFY(nas[0].body.contains(QStringLiteral("测验").toUtf8()));
    const auto cos = m_server->server().requestsFor(ExamUploadServer::cosPath());
    QCOMPARE(cos.size(), 1);
    QCOMPARE(cos[0].body, content);
    QCOMPARE(cos[0].query.queryItemValue(QStringLiteral("prefix")), QStringLiteral("06"));
    QCOMPARE(cos[0].query.queryItemValue(QStringLiteral("tokenFlag")), QStringLiteral("6"));
}

void tst_ExamImageUploader::unreadableFileFails_data()
{
    routes();
}

void tst_ExamImageUploader::unreadableFileFails()
{
    QFETCH(bool, cos);
    UploaderThread uploader;
    QSignalSpy finished(&uploader, &UploaderThread::finished);
    uploader.upload(QStringLiteral("/nonexistent/none.png"), 3, cos);
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).value<ExamImageUploadResult>(),
             ExamImageUploadResult(false, 3, QJsonObject()));
    // The failure is reported without anything having been sent, and still carries the index 3.
    QVERIFY(m_server->server().requests().isEmpty());
}

void tst_ExamImageUploader::timeOutReportsOnce_data()
{
    routes();
}

// One failure per upload, and the timer stopped: no failure every time-out.
void tst_ExamImageUploader::timeOutReportsOnce()
{
    QFETCH(bool, cos);
    ExamImageUploader::setUploadTimeout(100);
    // The server holds this request without an answer, so the 100 ms time-out is what ends the
    // upload.
    m_server->setFate(QStringLiteral("slow.png"), ExamUploadServer::Fate::Hang);
    UploaderThread uploader;
    QSignalSpy finished(&uploader, &UploaderThread::finished);
    uploader.upload(m_server->makeImage(QStringLiteral("slow.png")), 5, cos);
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).value<ExamImageUploadResult>(),
             ExamImageUploadResult(false, 5, QJsonObject()));
    QVERIFY(!uploader.timerActive());
    if (cos) {
        // Aborted at the upload manager.
        QTRY_COMPARE(FileUploadManager::instance()->uploadCount(), 0);
    }
    // The server's late word changes nothing.
    m_server->server().dropHung();
    QTRY_COMPARE(m_server->server().inFlight(), 0);
    // Delivers whatever is still queued for this thread, so a second report would be in the spy
    // before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
}

void tst_ExamImageUploader::lateAnswerAfterTheUploaderIsGone_data()
{
    routes();
}

// The job destroys its uploader right after the time-out; the answer that
// comes later (the abort's, or the server's) must not reach it.
void tst_ExamImageUploader::lateAnswerAfterTheUploaderIsGone()
{
    QFETCH(bool, cos);
    ExamImageUploader::setUploadTimeout(50);
    // The answer comes 300 ms after the request but the uploader gives up after 50, which leaves
    // some 250 ms in which to destroy it.
    m_server->setDelay(300);
    UploaderThread uploader;
    QSignalSpy finished(&uploader, &UploaderThread::finished);
    uploader.upload(m_server->makeImage(QStringLiteral("late.png")), 2, cos);
    QVERIFY(finished.wait());
    uploader.destroyUploader();
    QTRY_COMPARE(m_server->server().inFlight(), 0);
    QTRY_COMPARE(FileUploadManager::instance()->uploadCount(), 0);
    QCoreApplication::processEvents();
    // The time-out's failure stays the only result, although the server has since answered.
    QCOMPARE(finished.size(), 1);
}

ORV_TEST_MAIN(tst_ExamImageUploader)
#include "tst_examimageuploader.moc"
