/*
 * Downloads files through both chat engines from a local HTTP server with canned replies, then
 * checks the message, the signals and the file on disk. initTestCase runs first and points the
 * file stores of both engine singletons at the one server and temporary directory. The engine
 * tests that follow register a reply, start a download and wait for updateTransferStatus. The last
 * test uses a store of its own that is given no server.
 */
#include "orvtest.h"

#include "chatengine.h"
#include "chatinclassengine.h"
#include "filetransferstatus.h"
#include "localhttpserver.h"

#include <QTemporaryDir>

using namespace OrvEngine;

// The chat engines' file downloads, as the image windows rely on them: the
// file lands at getFilePath, progress comes as it arrives, and the outcome
// is in the message's "transferState".
class tst_ChatEngine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    LocalHttpServer m_server;

    static ChatMsgPtr imageMessage(const QString &fileId)
    {
        auto msg = std::make_shared<ChatMsg>();
        msg->localID = 7;
        msg->clusterID = ClusterID(3, ClusterTypeUser);
        msg->type = ChatMsgTypeImage;
        msg->encodeToContent(QStringLiteral("fileId"), fileId);
        return msg;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The engines are singletons and share m_dir, so a test needs a file id that no other test
        // has already downloaded.
        for (ChatFileStore *store :
             { ChatEngine::instance()->fileStore(), ChatInClassEngine::instance()->fileStore() }) {
            store->setDirectory(m_dir.path());
            store->setServerUrl(m_server.baseUrl());
        }
    }

    void downloadArrivesWithProgress()
    {
        CannedReply reply;
        reply.contentType = "image/png";
        reply.body = QByteArray(3000, 'x');
        // 3000 bytes in pieces of 1000, 20 ms apart, make three pieces, so progress can be
        // reported before the end. The check below asks for two reports, as pieces may be merged
        // on the way.
        reply.chunkBytes = 1000;
        reply.chunkIntervalMs = 20;
        m_server.setReply(QStringLiteral("/files/f1"), reply);
        ChatEngine *engine = ChatEngine::instance();
        QSignalSpy progress(engine, &ChatEngine::updateTransferProcess);
        QSignalSpy status(engine, &ChatEngine::updateTransferStatus);
        const ChatMsgPtr msg = imageMessage(QStringLiteral("f1"));

        engine->downloadFile(msg, 0);
        QVERIFY(engine->isTransferring(msg));
        QVERIFY(status.wait());
        QVERIFY(!engine->isTransferring(msg));
        QVERIFY(progress.count() >= 2);
        QCOMPARE(progress.last().at(3).toLongLong(), 3000);
        QCOMPARE(status.first().at(1).toInt(), 0);
        QCOMPARE(msg->decodeFromExtra(QStringLiteral("transferState"), 0).toInt(),
                 int(FileTransferStatusDownloadFinished));
        QFile file(engine->getFilePath(QStringLiteral("f1")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), reply.body);
    }

    void failedDownloadIsMarked()
    {
        m_server.setReply(QStringLiteral("/files/gone"), QJsonObject(), 404);
        ChatInClassEngine *engine = ChatInClassEngine::instance();
        QSignalSpy status(engine, &ChatInClassEngine::updateTransferStatus);
        auto msg = std::make_shared<ChatInClassMessage>();
        // Old in-class messages carry the bare file id as their content.
        msg->content = QStringLiteral("gone");

        engine->downloadFile(msg);
        QVERIFY(status.wait());
        QCOMPARE(msg->decodeFromExtra(QStringLiteral("transferState"), 0).toInt(),
                 int(FileTransferStatusDownloadFailed));
        // A failed download leaves nothing at the target path, while the store still records that
        // the id was asked for.
        QVERIFY(!QFile::exists(engine->getFilePath(QStringLiteral("gone"))));
        QCOMPARE(engine->fileStore()->requests().last(), QStringLiteral("gone"));
    }

    void withoutServerOnlyNoted()
    {
        // Neither setDirectory nor setServerUrl is called on this store. A download is then just
        // recorded, a repeated id twice, and no transfer is left running.
        ChatFileStore store(QStringLiteral("unused"));
        store.download(QStringLiteral("a"), {}, {});
        store.download(QStringLiteral("a"), {}, {});
        QCOMPARE(store.requests(), QStringList({ "a", "a" }));
        QVERIFY(!store.isTransferring(QStringLiteral("a")));
    }
};

ORV_TEST_MAIN(tst_ChatEngine)

#include "tst_chatengine.moc"
