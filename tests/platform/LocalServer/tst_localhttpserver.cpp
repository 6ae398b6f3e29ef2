#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvtest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

class tst_LocalHttpServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void answersAndRecordsJsonPost();
    void reportsServerErrors_data();
    void reportsServerErrors();
    void urlEncodedBodyKeepsReservedCharacters();
    void keepAliveServesSeveralRequests();
    void callbackDroppedWhenContextIsGone();

private:
    QSharedPointer<ResponsePod> post(const QString &path, const QVariantMap &params);

    std::unique_ptr<LocalHttpServer> m_server;
};

void tst_LocalHttpServer::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    OrvHttpManager::setBaseUrl(m_server->baseUrl());
}

QSharedPointer<ResponsePod> tst_LocalHttpServer::post(const QString &path,
                                                      const QVariantMap &params)
{
    QSharedPointer<ResponsePod> result;
    OrvHttpManager::noSetHeaderCommonPost(
            params, [&result](QSharedPointer<ResponsePod> reply) { result = reply; }, path);
    if (!QTest::qWaitFor([&result] { return !result.isNull(); }, 5000))
        return {};
    return result;
}

void tst_LocalHttpServer::answersAndRecordsJsonPost()
{
    m_server->setReply(
            QStringLiteral("/coreapi/app/getByName"),
            LocalHttpServer::okReply({ { QStringLiteral("name"), QStringLiteral("disk") } }));
    QSignalSpy received(m_server.get(), &LocalHttpServer::requestReceived);

    const auto reply = post(QStringLiteral("/coreapi/app/getByName"),
                            { { QStringLiteral("appName"), QStringLiteral("cloudDisk") } });
    QVERIFY(reply);
    QVERIFY(reply->isSuccess());
    QCOMPARE(reply->httpStatus, 200);
    QCOMPARE(reply->data.value(QStringLiteral("name")).toString(), QStringLiteral("disk"));

    QCOMPARE(received.count(), 1);
    const QList<RecordedRequest> recorded
            = m_server->requestsFor(QStringLiteral("coreapi/app/getByName"));
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().method, QByteArray("POST"));
    QCOMPARE(recorded.first().headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(recorded.first().json().value(QStringLiteral("appName")).toString(),
             QStringLiteral("cloudDisk"));
}

void tst_LocalHttpServer::reportsServerErrors_data()
{
    QTest::addColumn<bool>("canned");
    QTest::addColumn<int>("expectedErrorNo");
    QTest::addColumn<bool>("expectNetworkError");

    QTest::newRow("error_info from the server") << true << 20013 << false;
    QTest::newRow("unknown path") << false << 404 << true;
}

void tst_LocalHttpServer::reportsServerErrors()
{
    QFETCH(bool, canned);
    QFETCH(int, expectedErrorNo);
    QFETCH(bool, expectNetworkError);

    if (canned) {
        m_server->setReply(QStringLiteral("/mix/app/register"),
                           LocalHttpServer::errorReply(20013, QStringLiteral("denied")));
    }
    const auto reply = post(QStringLiteral("/mix/app/register"), {});
    QVERIFY(reply);
    QVERIFY(!reply->isSuccess());
    QCOMPARE(reply->errorNo, expectedErrorNo);
    QCOMPARE(reply->networkError != 0, expectNetworkError);
}

void tst_LocalHttpServer::urlEncodedBodyKeepsReservedCharacters()
{
    m_server->setReply(QStringLiteral("/form"), LocalHttpServer::okReply());
    bool done = false;
    OrvHttpManager::postUrlEncoded(
            QStringLiteral("/form"),
            { { QStringLiteral("q"), QStringLiteral("a+b&c=d e") }, { QStringLiteral("n"), 7 } },
            [&done](QSharedPointer<ResponsePod>) { done = true; });
    QTRY_VERIFY(done);

    const RecordedRequest request = m_server->requestsFor(QStringLiteral("/form")).value(0);
    QCOMPARE(request.form().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
             QStringLiteral("a+b&c=d e"));
    QCOMPARE(request.form().queryItemValue(QStringLiteral("n")), QStringLiteral("7"));
}

void tst_LocalHttpServer::keepAliveServesSeveralRequests()
{
    m_server->setReply(QStringLiteral("/a"), LocalHttpServer::okReply());
    int answered = 0;
    for (int i = 0; i < 5; ++i) {
        OrvHttpManager::postJson(QStringLiteral("/a"), { { QStringLiteral("i"), i } },
                                 [&answered](QSharedPointer<ResponsePod> r) {
                                     if (r->isSuccess())
                                         ++answered;
                                 });
    }
    QTRY_COMPARE(answered, 5);
    QCOMPARE(m_server->requests().size(), 5);
}

void tst_LocalHttpServer::callbackDroppedWhenContextIsGone()
{
    m_server->setReply(QStringLiteral("/a"), LocalHttpServer::okReply());
    auto *context = new QObject;
    bool called = false;
    QSignalSpy finished(OrvHttpManager::networkManager(), &QNetworkAccessManager::finished);
    OrvHttpManager::postJson(
            QStringLiteral("/a"), {}, [&called](QSharedPointer<ResponsePod>) { called = true; },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(context)));
    delete context;
    QVERIFY(finished.wait(5000));
    QCOMPARE(m_server->requests().size(), 1);
    QVERIFY(!called);
}

ORV_TEST_MAIN(tst_LocalHttpServer)
#include "tst_localhttpserver.moc"
