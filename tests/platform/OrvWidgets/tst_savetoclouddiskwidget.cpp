/*
 * Uploads through the widget to a local HTTP server and checks the request, the success signal and
 * the message box shown on failure. initTestCase runs once before the tests: it starts the server,
 * points OrvHttpManager at it and writes the small board.png. Server and file are shared, so each
 * test sets its own reply for the upload path before it adds an item.
 */
#include "orvtest.h"

#include "messageboxwatcher.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "savetoclouddiskwidget.h"

#include <QTemporaryDir>

// The upload widget of the save-to-cloud actions: what reaches the server,
// the success it announces and the failure it shows itself.
class tst_SaveToCloudDiskWidget : public QObject
{
    Q_OBJECT

private:
    LocalHttpServer m_server;
    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        OrvHttpManager::setBaseUrl(m_server.baseUrl());
        m_file = m_dir.filePath(QStringLiteral("board.png"));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The local QFile closes when the method ends, which flushes the bytes before a test
        // uploads them.
        file.write("png bytes");
    }

    void uploadsIntoTheFolder()
    {
        QJsonObject data;
        data.insert(QStringLiteral("fileId"), 4321);
        m_server.setReply(QStringLiteral("/cloudspace/api/user/uploadFile"),
                          LocalHttpServer::okReply(data));
        QWidget window;
        SaveToCloudDiskWidget upload(&window);
        // Set before the upload is added, because it travels with the request: true arrives as
        // fromShared=1 and 77 as fromFileId.
        upload.setFromData(true, 77);
        QSignalSpy done(&upload, &SaveToCloudDiskWidget::saveToCloudDiskSucess);
        // The 99 arrives as folderId, the "00" as prefix and the 6 as tokenFlag.
        upload.addUploadItem(m_file, 99,
                             QSharedPointer<CosUploadPathPrefixPod>::create(QStringLiteral("00"), 6,
                                                                            false, QString(),
                                                                            QString(), QString()),
                             true);
        // The event loop has not run since the item was added, so it still counts as pending; it
        // is gone once success was announced.
        QCOMPARE(upload.uploadCount(), 1);
        QVERIFY(done.wait());
        QCOMPARE(done.first().at(0).toULongLong(), 4321ULL);
        QCOMPARE(done.first().at(1).toString(), QStringLiteral("board.png"));
        const RecordedRequest request
                = m_server.requestsFor(QStringLiteral("/cloudspace/api/user/uploadFile")).last();
        QCOMPARE(request.body, QByteArray("png bytes"));
        QCOMPARE(request.query.queryItemValue("folderId"), QStringLiteral("99"));
        QCOMPARE(request.query.queryItemValue("prefix"), QStringLiteral("00"));
        QCOMPARE(request.query.queryItemValue("tokenFlag"), QStringLiteral("6"));
        QCOMPARE(request.query.queryItemValue("fromShared"), QStringLiteral("1"));
        QCOMPARE(request.query.queryItemValue("fromFileId"), QStringLiteral("77"));
        QCOMPARE(upload.uploadCount(), 0);
    }

    void failureIsShownNotAnnounced_data()
    {
        QTest::addColumn<bool>("missingFile");

        QTest::newRow("server refuses") << false;
        QTest::newRow("file gone") << true;
    }

    void failureIsShownNotAnnounced()
    {
        QFETCH(bool, missingFile);

        // Used for both rows, and it replaces any success reply left by the previous test. In the
        // row without a file the box must name none.png.
        m_server.setReply(QStringLiteral("/cloudspace/api/user/uploadFile"),
                          LocalHttpServer::errorReply(5003, QStringLiteral("quota")));
        // Created before the upload starts, so that it is there when the box appears.
        MessageBoxWatcher boxes;
        QWidget window;
        SaveToCloudDiskWidget upload(&window);
        QSignalSpy done(&upload, &SaveToCloudDiskWidget::saveToCloudDiskSucess);
        upload.addUploadItem(missingFile ? m_dir.filePath(QStringLiteral("none.png")) : m_file, 1,
                             {}, true);
        QTRY_COMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().contains(missingFile ? QStringLiteral("none.png")
                                                           : QStringLiteral("board.png")));
        // Looked at only after the box has appeared, when the failure has been handled and a wrong
        // success signal would be more likely to show.
        QCOMPARE(done.count(), 0);
    }
};

ORV_TEST_MAIN(tst_SaveToCloudDiskWidget)

#include "tst_savetoclouddiskwidget.moc"
