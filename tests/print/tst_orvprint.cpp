/*
 * Drives OrvPrint with PDF files written by the fixture, either opened from disk or fetched from a
 * local HTTP server. A test calls onLoadPdf() and then waits for one of two signals: signalPrint
 * with the list of page images, or signalPrintStatus with false and a text. onAnalysisPdf() and
 * getImageOfPdf() render again from the document already loaded. The temporary folder and the
 * server are shared by the whole class, so the server is started once before the first test.
 */
#include "orvtest.h"

#include "printfixture.h"

#include "hub/textbyid.h"
#include "print/orvprint.h"

#include "localhttpserver.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

using namespace PrintFixture;

// The PDF print worker on generated documents: pages rendered at twice
// their size in points, every failure as one report, the stop request, and
// the worker's objects in the worker's thread.
class tst_OrvPrint : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    LocalHttpServer m_server;

    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void serve(const QString &path, const QByteArray &body)
    {
        CannedReply reply;
        reply.contentType = "application/pdf";
        reply.body = body;
        m_server.setReply(path, reply);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void localFileBecomesPages()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("three.pdf")),
                                     { QSizeF(200, 100), QSizeF(100, 300), QSizeF(150, 150) },
                                     { Qt::red, Qt::green, Qt::blue });
        OrvPrint worker;
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        QSignalSpy status(&worker, &OrvPrint::signalPrintStatus);
        worker.onLoadPdf(QUrl::fromLocalFile(pdf));
        QTRY_COMPARE(pages.count(), 1);
        const auto images = pages.first().first().value<QList<QImage>>();
        QCOMPARE(images.size(), 3);
        // Two pixels per point: 200 x 100 points become 400 x 200 pixels.
        QCOMPARE(images.at(0).size(), QSize(400, 200));
        QCOMPARE(images.at(1).size(), QSize(200, 600));
        QVERIFY(share(images.at(0), Qt::red) > 900);
        QVERIFY(share(images.at(2), Qt::blue) > 900);
        QCOMPARE(status.count(), 0);
        // The server is shared, so this zero relies on no earlier test having made a request.
        QCOMPARE(m_server.requests().size(), 0);

        // Rendered again on request, all pages in order.
        worker.onAnalysisPdf();
        // Checked without running the event loop, so onAnalysisPdf() has to emit before it
        // returns.
        QCOMPARE(pages.count(), 2);
        QCOMPARE(pages.last().first().value<QList<QImage>>().size(), 3);
        // Page numbers start at zero: 1 is the page of 100 x 300 points.
        QCOMPARE(worker.getImageOfPdf(1).size(), QSize(200, 600));
    }

    // A document may declare a page of any size: one larger than 8192 x
    // 8192 pixels' worth at twice its size in points is scaled down into
    // that many pixels, its shape kept, rather than taking gigabytes.
    void hugePagesAreScaledDown_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSize>("rendered");

        // Twice 4096 is 8192, exactly the bound, so this page is not scaled.
        QTest::newRow("a page as large as the bound") << QSizeF(4096, 4096) << QSize(8192, 8192);
        // 40,000 pixels a side shrink by 0.2048 to 8192.
        QTest::newRow("20,000 points square") << QSizeF(20000, 20000) << QSize(8192, 8192);
        // 6,000,000 x 4,000,000 pixels scale by about 0.0016722 to 10033.1 x 6688.7. The fractions
        // are dropped: rounding up to 6689 would give 67,110,737 pixels, more than the 67,108,864
        // allowed.
        QTest::newRow("3,000,000 x 2,000,000 points")
                << QSizeF(3000000, 2000000) << QSize(10033, 6688);
        // 2,000 x 80,000 pixels' worth, scaled by 0.6476.
        QTest::newRow("long and narrow") << QSizeF(1000, 40000) << QSize(1295, 51810);
    }

    void hugePagesAreScaledDown()
    {
        QFETCH(QSizeF, page);
        QFETCH(QSize, rendered);

        const QString pdf
                = writePdf(m_dir.filePath(QStringLiteral("huge.pdf")), { page }, { Qt::green });
        // A few hundred bytes declare the page.
        QVERIFY(QFileInfo(pdf).size() < 4096);
        OrvPrint worker;
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        worker.onLoadPdf(QUrl::fromLocalFile(pdf));
        QTRY_COMPARE(pages.count(), 1);
        // value(0) gives a null image for an empty list, so a missing page fails the size check
        // and does not index out of range.
        QImage image = pages.first().first().value<QList<QImage>>().value(0);
        QCOMPARE(image.size(), rendered);
        // A 40 x 40 sample starting at the centre stands for the page, since share() reads pixel
        // by pixel and the whole image may have 67 million of them.
        const QRect middle(QPoint(0, 0), QSize(40, 40));
        QVERIFY(share(image, Qt::green, middle.translated(image.rect().center())) > 900);
        // The spy's record and image share the same pixels, so both are let go before the next
        // rendering. At four bytes a pixel, 8192 x 8192 takes 256 MiB.
        pages.clear();
        image = QImage();
        // Rendered again, the page keeps to the same bound.
        QCOMPARE(worker.getImageOfPdf(0).size(), rendered);
    }

    void nothingBeforeTheDocumentIsReady()
    {
        OrvPrint worker;
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        // Asking for pages with no document loaded does nothing: no signal is sent, and a single
        // page comes back as a null image.
        worker.onAnalysisPdf();
        QCOMPARE(pages.count(), 0);
        QVERIFY(worker.getImageOfPdf(0).isNull());
    }

    void downloadedDocument()
    {
        serve(QStringLiteral("/doc.pdf"),
              bytesOf(writePdf(m_dir.filePath(QStringLiteral("two.pdf")),
                               { QSizeF(100, 100), QSizeF(100, 100) }, { Qt::red, Qt::blue })));
        OrvPrint worker;
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        worker.onLoadPdf(m_server.baseUrl().resolved(QUrl(QStringLiteral("/doc.pdf"))));
        QVERIFY(pages.wait());
        QCOMPARE(pages.first().first().value<QList<QImage>>().size(), 2);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("reports");

        // An expected report is the error code directly followed by its message. An empty list, as
        // for the 404, means that any text will do as long as there is one.
        QTest::newRow("empty download")
                << QByteArray() << 200 << QStringList { "-1" + textById("ID_emptyfile") };
        QTest::newRow("not a PDF") << QByteArray("garbage, not a document") << 200
                                   << QStringList { "4" + textById("ID_pdfform_ParseFileError") };
        QTest::newRow("server refuses") << QByteArray("gone") << 404 << QStringList {};
    }

    void failures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QStringList, reports);

        CannedReply reply;
        reply.status = status;
        reply.body = body;
        m_server.setReply(QStringLiteral("/bad.pdf"), reply);
        OrvPrint worker;
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        QSignalSpy failed(&worker, &OrvPrint::signalPrintStatus);
        worker.onLoadPdf(m_server.baseUrl().resolved(QUrl(QStringLiteral("/bad.pdf"))));
        QVERIFY(failed.wait());
        QCOMPARE(failed.first().at(0).toBool(), false);
        if (reports.isEmpty()) {
            // The downloader's own code and message.
            QVERIFY(!failed.first().at(1).toString().isEmpty());
        } else {
            QCOMPARE(failed.first().at(1).toString(), reports.first());
        }
        QCOMPARE(pages.count(), 0);
    }

    void encryptedDocument()
    {
        const QString plain = writePdf(m_dir.filePath(QStringLiteral("plain.pdf")),
                                       { QSizeF(100, 100) }, { Qt::red });
        const QString locked = encryptPdf(plain, m_dir.filePath(QStringLiteral("locked.pdf")));
        OrvPrint worker;
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        QSignalSpy failed(&worker, &OrvPrint::signalPrintStatus);
        worker.onLoadPdf(QUrl::fromLocalFile(locked));
        QTRY_VERIFY(failed.count() >= 1);
        // There may be more than one report, so the texts are collected and the one about
        // encryption is looked for among them.
        QStringList texts;
        for (const QList<QVariant> &report : failed)
            texts << report.at(1).toString();
        QVERIFY2(texts.contains("-2" + textById("ID_pdfform_EncryptedFileNotSupported")),
                 qPrintable(texts.join(" | ")));
        QCOMPARE(pages.count(), 0);
    }

    void stopLeavesOnePageUnsent()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("many.pdf")),
                                     QVector<QSizeF>(5, QSizeF(100, 100)).toList(), {});
        OrvPrint worker;
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        // Set before loading, because the pages are walked inside onLoadPdf() and a later request
        // would come too late.
        worker.setStopAnalysisPdf(true);
        worker.onLoadPdf(QUrl::fromLocalFile(pdf));
        // A local document is loaded, and its pages walked, within the call.
        QCOMPARE(worker.findChild<QPdfDocument *>()->status(), QPdfDocument::Ready);
        // Gives a queued signal the chance to arrive, so that the zero below means nothing was
        // sent.
        QCoreApplication::processEvents();
        QCOMPARE(pages.count(), 0);
        // Loaded all the same: rendered again on request.
        worker.onAnalysisPdf();
        // The stop flag is not cleared by the test, yet all five pages arrive: a stop request ends
        // one walk and does not hold for the next.
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.first().first().value<QList<QImage>>().size(), 5);
    }

    void unopenableTemporaryFileIsReported()
    {
        serve(QStringLiteral("/t.pdf"),
              bytesOf(writePdf(m_dir.filePath(QStringLiteral("t.pdf")), { QSizeF(50, 50) }, {})));
        // The temporary folder takes no files (not even root's: the kernel's
        // own folder) while the worker is made and the document arrives.
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", "/proc");
        OrvPrint worker;
        QSignalSpy failed(&worker, &OrvPrint::signalPrintStatus);
        QSignalSpy pages(&worker, &OrvPrint::signalPrint);
        worker.onLoadPdf(m_server.baseUrl().resolved(QUrl(QStringLiteral("/t.pdf"))));
        // Kept in a variable so that TMPDIR is put back before QVERIFY can leave the function.
        const bool reported = failed.wait();
        qputenv("TMPDIR", oldTmp);
        QVERIFY(reported);
        QCOMPARE(failed.first().at(1).toString(), "-3" + textById("ID_TheFileEncounteredProblem"));
        QCOMPARE(pages.count(), 0);
    }

    void objectsLiveInTheWorkersThread()
    {
        QThread thread;
        auto *worker = new OrvPrint;
        // The worker has no parent, which moveToThread() requires. Its children move along with
        // it, so the document and the temporary file must be children and not plain members
        // without a parent.
        worker->moveToThread(&thread);
        // The worker is deleted as its thread finishes, so nothing here deletes it directly.
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QVERIFY(worker->findChild<QPdfDocument *>());
        QCOMPARE(worker->findChild<QPdfDocument *>()->thread(), &thread);
        QCOMPARE(worker->findChild<QTemporaryFile *>()->thread(), &thread);

        serve(QStringLiteral("/w.pdf"),
              bytesOf(writePdf(m_dir.filePath(QStringLiteral("w.pdf")), { QSizeF(80, 40) }, {})));
        // Connected before the thread starts, so that no result can be missed.
        QSignalSpy pages(worker, &OrvPrint::signalPrint);
        thread.start();
        // Queued, so the slot runs in the worker's thread; a direct call would run it in the
        // test's thread.
        QMetaObject::invokeMethod(worker, "onLoadPdf", Qt::QueuedConnection,
                                  Q_ARG(QUrl, m_server.baseUrl().resolved(QUrl("/w.pdf"))));
        QVERIFY(pages.wait());
        QCOMPARE(pages.first().first().value<QList<QImage>>().first().size(), QSize(160, 80));
        thread.quit();
        // The thread must have ended before it goes out of scope, because destroying a running
        // QThread aborts the program.
        QVERIFY(thread.wait(5000));
    }
};

ORV_TEST_MAIN(tst_OrvPrint)

#include "tst_orvprint.moc"
