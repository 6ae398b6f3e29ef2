/*
 * Runs FileDownloader and FileTransferState against a local HTTP server, with files going to a
 * temporary folder. A typical test registers a canned reply under a path, points a downloader at
 * it, attaches its spies, calls download() and waits for finished or error. Server and folder are
 * shared by all the tests, so each test uses a URL path and file names of its own. The transfer
 * book is driven by emitting its own request signal instead of calling a downloader.
 */
#include "orvtest.h"

#include "filedownloader.h"
#include "filetransferstate.h"
#include "localhttpserver.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

// The downloader that the image windows and the print worker use: into a
// file or into memory, one outcome per download, and an existing file
// kept until the new one is whole.
class tst_FileDownloader : public QObject
{
    Q_OBJECT

private:
    LocalHttpServer m_server;
    QTemporaryDir m_dir;

    static CannedReply plain(const QByteArray &type, const QByteArray &body)
    {
        CannedReply reply;
        reply.contentType = type;
        reply.body = body;
        return reply;
    }

    // An absolute path such as "/t" replaces the path of the base URL and keeps its scheme, host
    // and port.
    QUrl at(const QString &path) const { return m_server.baseUrl().resolved(QUrl(path)); }

    // A file that can't be opened reads as empty, so compare the result with non-empty content if
    // a missing file has to be noticed.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void intoAFile()
    {
        // 4000 bytes in chunks of 1000 make four pieces sent 10 ms apart. That gives the transfer
        // a measurable duration, which the progress and speed checks below depend on.
        CannedReply slow;
        slow.contentType = "image/png";
        slow.body = QByteArray(4000, 'p');
        slow.chunkBytes = 1000;
        slow.chunkIntervalMs = 10;
        m_server.setReply(QStringLiteral("/photo.png"), slow);
        // Nothing has created the "deep" folder, so the download succeeds only if the downloader
        // makes it.
        const QString target = m_dir.filePath(QStringLiteral("deep/photo.png"));
        FileDownloader downloader(nullptr, { QStringLiteral("X-Orv-Test: 1") });
        downloader.setTargetUrl(at(QStringLiteral("/photo.png")));
        downloader.setFileLocation(target);
        downloader.setCalcSpeed(true);
        QSignalSpy finished(&downloader, &FileDownloader::finished);
        QSignalSpy failed(&downloader, &FileDownloader::error);
        QSignalSpy progress(&downloader, &FileDownloader::progress);
        downloader.download(QNetworkRequest::PreferNetwork);
        QVERIFY(finished.wait());
        QCOMPARE(failed.count(), 0);
        QCOMPARE(read(target), slow.body);
        // The count is a lower bound because the network may join chunks before the client reads
        // them; just the final byte total is exact.
        QVERIFY(progress.count() >= 2);
        QCOMPARE(progress.last().at(0).toLongLong(), 4000);
        QVERIFY(downloader.speed() > 0);
        // The header is given to the constructor as one "name: value" string. The server's record
        // is looked up by the lower-case name, and the value comes without the space after the
        // colon.
        QCOMPARE(m_server.requestsFor(QStringLiteral("/photo.png"))
                         .last()
                         .headers.value("x-orv-test"),
                 QByteArray("1"));
    }

    void intoMemory()
    {
        m_server.setReply(QStringLiteral("/doc.pdf"), plain("application/pdf", "%PDF"));
        FileDownloader downloader;
        // No file location is set, which is what makes the downloader keep the body in memory.
        downloader.setTargetUrl(at(QStringLiteral("/doc.pdf")));
        QSignalSpy finished(&downloader, &FileDownloader::finished);
        downloader.download();
        QVERIFY(finished.wait());
        QCOMPARE(downloader.downloadedData(), QByteArray("%PDF"));
        downloader.clearDownloadedData();
        QVERIFY(downloader.downloadedData().isEmpty());
    }

    void failureKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");

        QTest::newRow("not found") << 404 << false;
        // The status claims success here, so the broken connection alone has to turn the download
        // into a failure.
        QTest::newRow("connection dropped") << 200 << true;
    }

    void failureKeepsTheOldFile()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);

        CannedReply reply;
        reply.status = status;
        reply.body = "half";
        if (drop)
            reply.fate = CannedReply::Drop;
        m_server.setReply(QStringLiteral("/broken"), reply);
        const QString target = m_dir.filePath(QStringLiteral("kept.png"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        // Closing flushes the text to disk, so the old content is really there before the download
        // starts.
        old.close();
        FileDownloader downloader;
        downloader.setTargetUrl(at(QStringLiteral("/broken")));
        downloader.setFileLocation(target);
        QSignalSpy finished(&downloader, &FileDownloader::finished);
        QSignalSpy failed(&downloader, &FileDownloader::error);
        downloader.download();
        QVERIFY(failed.wait());
        QCOMPARE(finished.count(), 0);
        // The code differs between the two rows, so it is just required to be non-zero.
        QVERIFY(failed.first().at(0).toInt() != 0);
        QCOMPARE(read(target), QByteArray("old picture"));
    }

    void unwritableLocationFails()
    {
        m_server.setReply(QStringLiteral("/x"), plain("text/plain", "x"));
        FileDownloader downloader;
        downloader.setTargetUrl(at(QStringLiteral("/x")));
        // A file where the folder should be.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        downloader.setFileLocation(blocker + QStringLiteral("/x.png"));
        QSignalSpy failed(&downloader, &FileDownloader::error);
        downloader.download();
        // QSignalSpy::wait() counts only signals emitted while it is waiting. The error therefore
        // has to arrive after download() has returned, even though the cause is local.
        QVERIFY(failed.wait());
        // QNetworkReply has no negative error codes, so -1 can't be mistaken for a network
        // failure.
        QCOMPARE(failed.first().at(0).toInt(), -1);
    }

    void worksInAThreadOfItsOwn()
    {
        m_server.setReply(QStringLiteral("/t"), plain("text/plain", "threaded"));
        // The downloader lives and dies in the thread, as in the print
        // worker; only the thread's start and end cross over.
        struct DownloadThread : QThread
        {
            QUrl url;
            // Atomic because the main thread polls it while run() may be writing it; 0 means no
            // outcome yet, 1 finished and 2 failed.
            std::atomic<int> outcome { 0 };
            QByteArray data;

            void run() override
            {
                FileDownloader downloader;
                downloader.setTargetUrl(url);
                QEventLoop loop;
                // The loop is the context object and lives in this thread, so the lambda runs here
                // too. It stores data before outcome, so whoever sees 1 can rely on the data being
                // complete.
                connect(&downloader, &FileDownloader::finished, &loop, [&] {
                    data = downloader.downloadedData();
                    outcome = 1;
                    loop.quit();
                });
                connect(&downloader, &FileDownloader::error, &loop, [&] {
                    outcome = 2;
                    loop.quit();
                });
                downloader.download();
                // Blocks until one of the lambdas calls quit(). A quit() made before exec() starts
                // would have no effect, so the outcome must come out of the event loop and not
                // from inside download().
                loop.exec();
            }
        } thread;
        thread.url = at(QStringLiteral("/t"));
        thread.start();
        // Polling keeps the main thread's events running, which a bare thread.wait() would block;
        // m_server was created in this thread.
        QTRY_VERIFY(thread.outcome != 0);
        QVERIFY(thread.wait(5000));
        QCOMPARE(thread.outcome.load(), 1);
        QCOMPARE(thread.data, QByteArray("threaded"));
    }

    void transferBookServesWhenAsked()
    {
        m_server.setReply(QStringLiteral("/book.bin"),
                          plain("application/octet-stream", QByteArray(2000, 'b')));
        FileTransferState *book = FileTransferState::instance();
        QSignalSpy states(book, &FileTransferState::signalUpdateTransferState);
        QSignalSpy progress(book, &FileTransferState::signalUpdateTransferProgress);
        const QString target = m_dir.filePath(QStringLiteral("book.bin"));
        // Not served: the client's transfer service is someone else.
        Q_EMIT book->signalAddDownloadFile(at(QStringLiteral("/book.bin")).toString(), target,
                                           QStringLiteral("u1"), 0, QString(), QString());
        QCOMPARE(states.count(), 0);
        // Requests are acted on from here; the book is a singleton, so the switch is turned off
        // again once the transfer has completed.
        book->setServesDownloads(true);
        Q_EMIT book->signalAddDownloadFile(at(QStringLiteral("/book.bin")).toString(), target,
                                           QStringLiteral("u2"), 0, QString(), QString());
        QTRY_COMPARE(states.last().at(1).value<FileTransferState::TransferState>(),
                     FileTransferState::Completed);
        book->setServesDownloads(false);
        // The id passed with the request comes back with its state, which ties the completed
        // transfer to the second request and not to the ignored one.
        QCOMPARE(states.last().at(0).toString(), QStringLiteral("u2"));
        QCOMPARE(progress.last().at(1).toInt(), 100);
        QCOMPARE(read(target).size(), 2000);
    }
};

ORV_TEST_MAIN(tst_FileDownloader)

#include "tst_filedownloader.moc"
