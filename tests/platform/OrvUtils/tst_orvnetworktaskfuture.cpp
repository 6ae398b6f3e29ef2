/*
 * Starts POST tasks with run() without arguments and attaches a continuation to the future it
 * returns, with a LocalHttpServer as the other end. The tests cover a good reply, a dropped
 * connection and a context deleted while the reply is pending. Each one sets the server's reply,
 * starts the task and then works the event loop until the outcome shows. init() supplies a new
 * server for each test function.
 */
#include "orvtest.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvnetworkutil.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <memory>

// The future form of a network task, as the start-up prompts use it: the
// continuation gets the result on its context's thread, or nothing once
// the context is gone.
class tst_OrvNetworkTaskFuture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void continuationGetsTheReply();
    void failedReplyStillArrives();
    void contextGoneBeforeTheReply();

private:
    QString address(const QString &path) const { return m_server->baseUrl().toString() + path; }

    std::unique_ptr<LocalHttpServer> m_server;
};

void tst_OrvNetworkTaskFuture::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, so the pointer type carried by finished()
    // has to be known to the metatype system.
    qRegisterMetaType<QNetworkReply *>();
}

void tst_OrvNetworkTaskFuture::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
}

void tst_OrvNetworkTaskFuture::continuationGetsTheReply()
{
    QJsonObject data;
    data.insert(QStringLiteral("json_data"), QStringLiteral("{}"));
    m_server->setReply(QStringLiteral("/mix/app/getIgnoreReminder"),
                       LocalHttpServer::okReply(data));
    QObject context;
    std::shared_ptr<OrvNetworkResult> received;
    int calls = 0;
    {
        // The caller keeps neither the task nor the returned future.
        QMap<QString, QVariant> params;
        params.insert(QStringLiteral("macAddress"), QStringLiteral("00:11:22:33:44:55"));
        OrvNetworkUtil::instance()
                .getPostByUrlEncodeTask(address(QStringLiteral("/mix/app/getIgnoreReminder")),
                                        params)
                ->run()
                .then(&context, [&](const std::shared_ptr<OrvNetworkResult> &result) {
                    ++calls;
                    received = result;
                });
    }
    QTRY_COMPARE(calls, 1);
    // A failing QVERIFY returns at once, which keeps the lines below from using a null pointer.
    QVERIFY(received);
    QVERIFY(received->isSuccess());
    QCOMPARE(received->getDataJsonObject().value(QStringLiteral("json_data")).toString(),
             QStringLiteral("{}"));
    const QList<RecordedRequest> requests
            = m_server->requestsFor(QStringLiteral("/mix/app/getIgnoreReminder"));
    QCOMPARE(requests.size(), 1);
    // Full decoding makes the comparison hold whether the colons were sent raw or as %3A.
    QCOMPARE(requests.first().form().queryItemValue(QStringLiteral("macAddress"),
                                                    QUrl::FullyDecoded),
             QStringLiteral("00:11:22:33:44:55"));
}

void tst_OrvNetworkTaskFuture::failedReplyStillArrives()
{
    CannedReply drop;
    // A dropped connection must still complete the future with a result that describes the error,
    // or the continuation would not run.
    drop.fate = CannedReply::Drop;
    m_server->setReply(QStringLiteral("/down"), drop);
    QObject context;
    std::shared_ptr<OrvNetworkResult> received;
    OrvNetworkUtil::instance()
            .getPostByUrlEncodeTask(address(QStringLiteral("/down")), {})
            ->run()
            .then(&context,
                  [&](const std::shared_ptr<OrvNetworkResult> &result) { received = result; });
    // The pointer starts out null, so its being set is the sign that the continuation ran.
    QTRY_VERIFY(received);
    QVERIFY(!received->isSuccess());
    QVERIFY(received->qtNetworkError() != 0);
}

void tst_OrvNetworkTaskFuture::contextGoneBeforeTheReply()
{
    m_server->setReply(QStringLiteral("/late"),
                       LocalHttpServer::delayed(LocalHttpServer::okReply(), 50));
    // Allocated on the heap so that it can be deleted halfway through the test.
    auto *context = new QObject;
    int calls = 0;
    OrvNetworkUtil::instance()
            .getPostByUrlEncodeTask(address(QStringLiteral("/late")), {})
            ->run()
            .then(context, [&calls](const std::shared_ptr<OrvNetworkResult> &) { ++calls; });
    // The spy is attached before the event loop is next spun, so the reply cannot finish
    // unnoticed.
    QSignalSpy replies(OrvHttpManager::networkManager(), &QNetworkAccessManager::finished);
    // Waiting for the request to reach the server places the deletion between request and reply;
    // the delay of 50 holds the reply back meanwhile.
    QTRY_COMPARE(m_server->inFlight(QStringLiteral("/late")), 1);
    delete context;
    // The reply is handed on within the emission that the spy sees.
    QVERIFY(replies.wait());
    // Zero means something only because the spy has already seen the reply finish.
    QCOMPARE(calls, 0);
}

ORV_TEST_MAIN(tst_OrvNetworkTaskFuture)
#include "tst_orvnetworktaskfuture.moc"
