/*
 * Runs ExamDownloader against a loopback server and checks what its owner and the disk see: which
 * signal comes, how many requests were made and what is left in the target folder. FlakyFile
 * scripts the answers, so a test sets the failures first, starts the download, waits for a signal
 * and then compares the attempts with the retry limit. One test leaves FlakyFile out and uses a
 * hanging reply, to destroy the downloader in the middle of a transfer.
 */
#include "orvtest.h"

#include "exam/examdownloader.h"

#include "localhttpserver.h"

#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <optional>

namespace {

// An exam file on the loopback server whose first few answers fail: a
// server error, a connection cut off or a missing file, then the file.
class FlakyFile
{
public:
    enum Failure {
        ServerError,
        Dropped,
        Missing,
    };

    // The handler keeps this, so the object must live as long as requests for its path can arrive.
    // The server is held by reference and must outlive it.
    explicit FlakyFile(LocalHttpServer &server, const QString &path = QStringLiteral("/exam.pdf"))
        : m_server(server)
        , m_path(path)
    {
        server.setHandler(path, [this](const RecordedRequest &) {
            std::lock_guard<std::mutex> lock(m_mutex);
            CannedReply reply;
            Failure failure = m_failure;
            // Zero means the scripted failures are used up: the file is served from here on,
            // unless m_afterwards names a lasting failure. With a count of 2, ServerError and then
            // Missing, the answers are 500, 500, 404, 404 and so on.
            if (m_failuresLeft == 0) {
                if (!m_afterwards) {
                    reply.contentType = "application/pdf";
                    reply.body = content();
                    return reply;
                }
                failure = *m_afterwards;
            }
            // A count of -1 is neither zero nor lowered here, so the failures never run out.
            if (m_failuresLeft > 0)
                --m_failuresLeft;
            switch (failure) {
            case ServerError:
                reply.status = 500;
                reply.body = "busy";
                break;
            case Dropped:
                reply.fate = CannedReply::Drop;
                break;
            case Missing:
                reply.status = 404;
                reply.body = "gone";
                break;
            }
            return reply;
        });
    }

    // -1 fails every answer. afterwards: how the answers after those fail,
    // if they do.
    void failFirst(int count, Failure failure, std::optional<Failure> afterwards = {})
    {
        // The handler reads these three values together, so they change under one lock and no
        // answer sees half of a new script.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failuresLeft = count;
        m_failure = failure;
        m_afterwards = afterwards;
    }
    QString url() const { return m_server.baseUrl().resolved(QUrl(m_path)).toString(); }
    // Counts from the start of the server; failFirst does not reset it.
    int attempts() const { return m_server.requestsFor(m_path).size(); }
    static QByteArray content() { return QByteArrayLiteral("%PDF-1.4 the exam paper"); }

private:
    LocalHttpServer &m_server;
    QString m_path;
    std::mutex m_mutex;
    int m_failuresLeft = 0;
    Failure m_failure = ServerError;
    std::optional<Failure> m_afterwards;
};

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    // The marker text tells a missing file from an empty one when a comparison fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

} // namespace

// Lets the enum be a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FlakyFile::Failure)

class tst_ExamDownloader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void retries_data();
    void retries();
    void errorCarriesTheLastAttemptsReason();
    void startAgainAfterFinishing();
    void failedAttemptsLeaveTheOldFile();
    void unwritableTargetFails();
    void goneWithItsDownloadRunning();

private:
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ExamDownloader::init()
{
    // init runs before each data row as well, so every row starts with no recorded requests and an
    // empty folder.
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    m_dir = std::make_unique<QTemporaryDir>();
}

void tst_ExamDownloader::cleanup()
{
    m_server.reset();
    m_dir.reset();
}

void tst_ExamDownloader::retries_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("failures");
    QTest::addColumn<FlakyFile::Failure>("failure");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("ok");

    // Limit N: the first attempt and up to N + 1 retries.
    QTest::newRow("limit 2, always failing") << 2 << -1 << FlakyFile::ServerError << 4 << false;
    QTest::newRow("limit 0 still retries once") << 0 << -1 << FlakyFile::ServerError << 2 << false;
    QTest::newRow("limit 2, connections cut") << 2 << -1 << FlakyFile::Dropped << 4 << false;
    // One failure, then the file: two attempts, with retries to spare.
    QTest::newRow("second attempt succeeds") << 2 << 1 << FlakyFile::ServerError << 2 << true;
    // Limit 2 allows three retries, so after three failures the fourth and last attempt still gets
    // the file.
    QTest::newRow("last retry succeeds") << 2 << 3 << FlakyFile::Dropped << 4 << true;
    QTest::newRow("first attempt succeeds") << 2 << 0 << FlakyFile::ServerError << 1 << true;
    // Limit -1 leaves -1 + 1 = 0 retries, so the first failure is final.
    QTest::newRow("negative limit: no retry") << -1 << -1 << FlakyFile::Missing << 1 << false;
}

void tst_ExamDownloader::retries()
{
    QFETCH(int, limit);
    QFETCH(int, failures);
    QFETCH(FlakyFile::Failure, failure);
    QFETCH(int, attempts);
    QFETCH(bool, ok);

    FlakyFile file(*m_server);
    file.failFirst(failures, failure);
    // The folder "papers" does not exist yet, so the rows that succeed also need it to be created.
    const QString target = m_dir->filePath(QStringLiteral("papers/exam.pdf"));
    ExamDownloader downloader(file.url(), target, limit);
    QSignalSpy finished(&downloader, &ExamDownloader::finished);
    QSignalSpy error(&downloader, &ExamDownloader::error);
    downloader.startDownload();
    // Waiting for the sum ends the wait on either outcome, so a wrong signal shows up in the
    // comparisons below instead of as a timeout.
    QTRY_COMPARE(finished.size() + error.size(), 1);
    // Qt itself sends a request again once when a kept-alive connection
    // closes before any answer, so cut connections may be tried more often.
    if (failure == FlakyFile::Dropped && failures != 0)
        QVERIFY2(file.attempts() >= attempts, qPrintable(QString::number(file.attempts())));
    else
        QCOMPARE(file.attempts(), attempts);
    QCOMPARE(finished.size(), ok ? 1 : 0);
    QCOMPARE(error.size(), ok ? 0 : 1);
    // A failed download must not leave a partial file under the target name.
    QCOMPARE(QFile::exists(target), ok);
    if (ok)
        QCOMPARE(fileContent(target), FlakyFile::content());
}

void tst_ExamDownloader::errorCarriesTheLastAttemptsReason()
{
    // Two server errors, then the file is gone: the owner hears of the 404.
    FlakyFile file(*m_server);
    file.failFirst(2, FlakyFile::ServerError, FlakyFile::Missing);
    // Limit 1 allows two retries, so the third attempt, the one answered with 404, is the last.
    ExamDownloader downloader(file.url(), m_dir->filePath(QStringLiteral("exam.pdf")), 1);
    QSignalSpy error(&downloader, &ExamDownloader::error);
    downloader.startDownload();
    QVERIFY(error.wait());
    QCOMPARE(file.attempts(), 3);
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.at(0).at(0).toInt(), int(QNetworkReply::ContentNotFoundError));
    QVERIFY(!error.at(0).at(1).toString().isEmpty());
}

void tst_ExamDownloader::startAgainAfterFinishing()
{
    FlakyFile file(*m_server);
    file.failFirst(2, FlakyFile::ServerError);
    const QString target = m_dir->filePath(QStringLiteral("exam.pdf"));
    ExamDownloader downloader(file.url(), target, 1);
    QSignalSpy finished(&downloader, &ExamDownloader::finished);
    QSignalSpy error(&downloader, &ExamDownloader::error);
    downloader.startDownload();
    QVERIFY(finished.wait());
    QCOMPARE(file.attempts(), 3);

    // The retries used up last time are not counted against this download.
    file.failFirst(2, FlakyFile::ServerError);
    // Two more failures need both retries of limit 1 again. If the count carried over from the
    // first run, this download would end in an error. The attempts add up over both runs: 3 + 3 =
    // 6.
    downloader.startDownload();
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(file.attempts(), 6);
    QCOMPARE(error.size(), 0);
    QCOMPARE(fileContent(target), FlakyFile::content());
}

void tst_ExamDownloader::failedAttemptsLeaveTheOldFile()
{
    const QString target = m_dir->filePath(QStringLiteral("exam.pdf"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the copy downloaded yesterday");
    old.close();

    FlakyFile file(*m_server);
    file.failFirst(-1, FlakyFile::ServerError);
    // Limit 0 still makes two attempts, and neither may touch the old copy.
    ExamDownloader downloader(file.url(), target, 0);
    QSignalSpy error(&downloader, &ExamDownloader::error);
    downloader.startDownload();
    QVERIFY(error.wait());
    QCOMPARE(fileContent(target), QByteArray("the copy downloaded yesterday"));
    // Only the old copy is listed, so no other visible file was left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "exam.pdf" });
}

void tst_ExamDownloader::unwritableTargetFails()
{
    FlakyFile file(*m_server);
    // A folder stands where the file should go.
    const QString target = m_dir->filePath(QStringLiteral("taken"));
    QVERIFY(QDir().mkpath(target));
    ExamDownloader downloader(file.url(), target, 1);
    QSignalSpy finished(&downloader, &ExamDownloader::finished);
    QSignalSpy error(&downloader, &ExamDownloader::error);
    // The server would deliver the file at once, so the error can only come from writing it.
    downloader.startDownload();
    QVERIFY(error.wait());
    QCOMPARE(error.size(), 1);
    // The downloader's code for a file it cannot write.
    QCOMPARE(error.at(0).at(0).toInt(), -1);
    QCOMPARE(finished.size(), 0);
    QVERIFY(QFileInfo(target).isDir());
}

void tst_ExamDownloader::goneWithItsDownloadRunning()
{
    CannedReply hang;
    hang.fate = CannedReply::Hang;
    m_server->setReply(QStringLiteral("/slow.pdf"), hang);
    const QString target = m_dir->filePath(QStringLiteral("slow.pdf"));
    auto downloader = std::make_unique<ExamDownloader>(
            m_server->baseUrl().resolved(QUrl("/slow.pdf")).toString(), target, 3);
    QSignalSpy finished(downloader.get(), &ExamDownloader::finished);
    QSignalSpy error(downloader.get(), &ExamDownloader::error);
    downloader->startDownload();
    // Waits until the server holds the request, so the downloader is destroyed during a transfer
    // and not before it has begun.
    QTRY_COMPARE(m_server->inFlight(QStringLiteral("/slow.pdf")), 1);
    downloader.reset();
    // The transfer goes with its downloader, and so does its unfinished
    // temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    m_server->dropHung();
    // Limit 3 would allow more attempts; a single request shows that the destruction did not set
    // off a retry.
    QCOMPARE(m_server->requestsFor(QStringLiteral("/slow.pdf")).size(), 1);
}

ORV_TEST_MAIN(tst_ExamDownloader)
#include "tst_examdownloader.moc"
