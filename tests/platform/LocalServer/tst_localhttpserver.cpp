/*
 * Runs a LocalHttpServer on the test's machine and checks both what it sends and what it records.
 * Each test starts with a new server and points OrvHttpManager at it, registers canned replies by
 * path, then sends requests and compares the answers with the recorded requests and in-flight
 * counts. Some tests go through OrvHttpManager and see parsed replies; others use a
 * QNetworkAccessManager directly to see the raw status, headers and body. Replies must be
 * registered before the request goes out, and spies must exist before the signal they count.
 */
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvtest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <atomic>

// Lets a CannedReply be a column of test data, as fatesOfAReply_data and its QFETCH need. The
// macro has to stand at global scope.
Q_DECLARE_METATYPE(CannedReply)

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
    void fatesOfAReply_data();
    void fatesOfAReply();
    void delayedReplyLetsOthersThrough();
    void extraDelayHoldsEveryReply();
    void slowBodyArrivesInChunks();
    void countsRequestsInFlight();
    void servesFromItsOwnThread();

private:
    // Blocks in an event loop until the reply is in. The result is null when none came in time, so
    // callers check the pointer before reading it.
    QSharedPointer<ResponsePod> post(const QString &path, const QVariantMap &params);

    std::unique_ptr<LocalHttpServer> m_server;
};

void tst_LocalHttpServer::init()
{
    // Runs before each test function and each data row, so recorded requests, canned replies and
    // in-flight counts start from nothing. The base URL is static in OrvHttpManager and has to be
    // set again, because the server it pointed at before is replaced here.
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
    // Created before the post, since a spy counts only what is emitted after it is connected.
    QSignalSpy received(m_server.get(), &LocalHttpServer::requestReceived);

    const auto reply = post(QStringLiteral("/coreapi/app/getByName"),
                            { { QStringLiteral("appName"), QStringLiteral("cloudDisk") } });
    QVERIFY(reply);
    QVERIFY(reply->isSuccess());
    QCOMPARE(reply->httpStatus, 200);
    QCOMPARE(reply->data.value(QStringLiteral("name")).toString(), QStringLiteral("disk"));

    QCOMPARE(received.count(), 1);
    // Asked for without the leading slash, though the reply was set with one: both spellings must
    // lead to the same path.
    const QList<RecordedRequest> recorded
            = m_server->requestsFor(QStringLiteral("coreapi/app/getByName"));
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().method, QByteArray("POST"));
    // The header name is looked up in lower case, whatever case the client sent it in.
    QCOMPARE(recorded.first().headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(recorded.first().json().value(QStringLiteral("appName")).toString(),
             QStringLiteral("cloudDisk"));
}

void tst_LocalHttpServer::reportsServerErrors_data()
{
    // The column canned decides whether the test registers a reply at all; without one the path is
    // unknown to the server.
    QTest::addColumn<bool>("canned");
    QTest::addColumn<int>("expectedErrorNo");
    QTest::addColumn<bool>("expectNetworkError");

    // The two rows fail at different levels. A canned error arrives over a working connection, so
    // errorNo is 20013 from the reply and networkError stays 0. For the unknown path errorNo is
    // the HTTP status, 404, and networkError is set.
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
    // The value holds characters with a meaning of their own in a form body. Sent unescaped,
    // "a+b&c=d e" would end at the & and leave a second field named c, and the + could be read as
    // a space.
    OrvHttpManager::postUrlEncoded(
            QStringLiteral("/form"),
            { { QStringLiteral("q"), QStringLiteral("a+b&c=d e") }, { QStringLiteral("n"), 7 } },
            [&done](QSharedPointer<ResponsePod>) { done = true; });
    QTRY_VERIFY(done);

    // With value(0) an empty list gives a default request, so a missing one shows as a failed
    // comparison and not as an access out of range.
    const RecordedRequest request = m_server->requestsFor(QStringLiteral("/form")).value(0);
    // FullyDecoded turns the percent escapes back into characters; the default form of
    // queryItemValue may leave some of them encoded.
    QCOMPARE(request.form().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
             QStringLiteral("a+b&c=d e"));
    QCOMPARE(request.form().queryItemValue(QStringLiteral("n")), QStringLiteral("7"));
}

void tst_LocalHttpServer::keepAliveServesSeveralRequests()
{
    m_server->setReply(QStringLiteral("/a"), LocalHttpServer::okReply());
    int answered = 0;
    // The five posts start without waiting for one another. Only successful replies count, so a
    // single failed one keeps answered below 5 and the wait below runs out.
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
    // The spy stores the signal's QNetworkReply pointer in a QVariant, which needs the type
    // registered.
    qRegisterMetaType<QNetworkReply *>();
    // The callback is expected to stay silent, so the end of the exchange has to be seen
    // elsewhere: on the manager that sends the request.
    QSignalSpy finished(OrvHttpManager::networkManager(), &QNetworkAccessManager::finished);
    OrvHttpManager::postJson(
            QStringLiteral("/a"), {}, [&called](QSharedPointer<ResponsePod>) { called = true; },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(context)));
    // No event loop has run since the post, so the reply cannot have been delivered yet. The
    // QPointer handed over above turns null here.
    delete context;
    QVERIFY(finished.wait(5000));
    // Losing the context drops the callback but not the request, which still reaches the server.
    QCOMPARE(m_server->requests().size(), 1);
    QVERIFY(!called);
}

namespace {

// The defaults are also what fetch returns when it gives up: status 0 with NoError. A dropped
// connection has status 0 too but carries an error, so the two can be told apart.
struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray disposition;
};

// A plain GET, so what the server sent is seen without the utilities' parsing.
Fetched fetch(const QUrl &url, int timeoutMs = 5000)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects must not be followed, or the 302 and its Location header would be replaced by the
    // answer of the target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waits a second longer than the transfer timeout, 6000 ms against 5000 by default, so that
    // the reply's own abort comes first and is reported as an error.
    if (!finished.wait(timeoutMs + 1000))
        return {};
    // Everything is copied out before the reply is deleted.
    Fetched result { reply->error(),
                     reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     reply->readAll(), reply->rawHeader("Location"),
                     reply->rawHeader("Content-Disposition") };
    delete reply;
    return result;
}

} // namespace

void tst_LocalHttpServer::fatesOfAReply_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("failed");

    // A dropped request gets no status line, so the status attribute is unset and toInt gives 0.
    CannedReply drop;
    drop.fate = CannedReply::Drop;
    CannedReply lateDrop = drop;
    lateDrop.delayMs = 50;
    QTest::newRow("answered after a delay")
            << LocalHttpServer::delayed(LocalHttpServer::okReply(), 100) << 200 << false;
    QTest::newRow("dropped") << drop << 0 << true;
    QTest::newRow("dropped after a delay") << lateDrop << 0 << true;
    // A redirect left unfollowed is no error for the client, hence 302 with failed set to false.
    QTest::newRow("redirected") << LocalHttpServer::redirect("/elsewhere.png") << 302 << false;
    QTest::newRow("no content") << LocalHttpServer::noContent() << 204 << false;
    QTest::newRow("attachment") << LocalHttpServer::attachment("a b.pdf", "%PDF") << 200 << false;
}

void tst_LocalHttpServer::fatesOfAReply()
{
    QFETCH(CannedReply, reply);
    QFETCH(int, status);
    QFETCH(bool, failed);

    m_server->setReply(QStringLiteral("/x"), reply);
    const Fetched result = fetch(m_server->baseUrl().resolved(QUrl(QStringLiteral("/x"))));
    QCOMPARE(result.status, status);
    QCOMPARE(result.error != QNetworkReply::NoError, failed);
    if (status == 302)
        QCOMPARE(result.location, QByteArray("/elsewhere.png"));
    QCOMPARE(result.body, reply.body);
    // Only the attachment row has both extra headers and status 200. The redirect row ends at 302
    // and so expects no disposition. The quotes keep the space inside the file name.
    QCOMPARE(result.disposition,
             reply.headers.isEmpty() || status != 200
                     ? QByteArray()
                     : QByteArray("attachment; filename=\"a b.pdf\""));
    // Whether answered, delayed or dropped, the request must have left the in-flight count by the
    // time the client is done.
    QCOMPARE(m_server->inFlight(), 0);
}

void tst_LocalHttpServer::extraDelayHoldsEveryReply()
{
    m_server->setReply(QStringLiteral("/x"), LocalHttpServer::okReply());
    // Applies on top of the canned reply, which has no delay of its own. One second leaves room to
    // look at the count while the answer is held.
    m_server->setExtraDelay(1000);
    QSignalSpy received(m_server.get(), &LocalHttpServer::requestReceived);
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(m_server->baseUrl().resolved(QUrl("/x")))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // Returns when the request arrives, not when it is answered, so the next check falls within
    // the delay.
    QVERIFY(received.wait(5000));
    // Without the extra delay the answer went out with the request's arrival.
    QCOMPARE(m_server->inFlight(QStringLiteral("/x")), 1);
    QVERIFY(finished.wait(5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(m_server->inFlight(QStringLiteral("/x")), 0);
}

void tst_LocalHttpServer::delayedReplyLetsOthersThrough()
{
    CannedReply hang;
    // A hanging request stays open and counted until dropHung ends it.
    hang.fate = CannedReply::Hang;
    m_server->setReply(QStringLiteral("/hang"), hang);
    m_server->setReply(QStringLiteral("/quick"), LocalHttpServer::okReply());

    QNetworkAccessManager manager;
    QNetworkReply *hung = manager.get(
            QNetworkRequest(m_server->baseUrl().resolved(QUrl(QStringLiteral("/hang")))));
    QSignalSpy hungFinished(hung, &QNetworkReply::finished);
    // The quick request proves something only if the hanging one has already reached the server,
    // so wait for that first.
    QTRY_COMPARE(m_server->inFlight(QStringLiteral("/hang")), 1);

    QCOMPARE(fetch(m_server->baseUrl().resolved(QUrl(QStringLiteral("/quick")))).status, 200);
    QCOMPARE(hungFinished.count(), 0);

    // The client tries an unanswered GET once more on a new connection:
    // that one is dropped as well.
    CannedReply drop;
    drop.fate = CannedReply::Drop;
    // Has to be replaced before dropHung. With the hanging reply still set, the client's second
    // try would hang as well and hungFinished would not fire.
    m_server->setReply(QStringLiteral("/hang"), drop);
    m_server->dropHung();
    QVERIFY(hungFinished.wait(5000));
    QVERIFY(hung->error() != QNetworkReply::NoError);
    QCOMPARE(m_server->inFlight(), 0);
    delete hung;
}

void tst_LocalHttpServer::slowBodyArrivesInChunks()
{
    CannedReply slow;
    slow.contentType = "application/octet-stream";
    slow.body = QByteArray(4000, 'x');
    // 4000 bytes in pieces of 1000 make four chunks, sent 30 ms apart.
    slow.chunkBytes = 1000;
    slow.chunkIntervalMs = 30;
    m_server->setReply(QStringLiteral("/file.bin"), slow);

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(
            QNetworkRequest(m_server->baseUrl().resolved(QUrl(QStringLiteral("/file.bin")))));
    // readyRead, not downloadProgress, which the client throttles.
    QSignalSpy arrived(reply, &QNetworkReply::readyRead);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(reply->readAll(), slow.body);
    // Three and not four, since the client may take two neighbouring chunks in one readyRead.
    QVERIFY(arrived.count() >= 3);
    delete reply;
}

void tst_LocalHttpServer::countsRequestsInFlight()
{
    m_server->setReply(QStringLiteral("/slow"),
                       LocalHttpServer::delayed(LocalHttpServer::okReply(), 150));
    QNetworkAccessManager manager;
    QList<QNetworkReply *> replies;
    // Four stays below the six connections that QNetworkAccessManager opens to one host, so all of
    // them can be waiting at the server together during the 150 ms delay.
    for (int i = 0; i < 4; ++i)
        replies.append(manager.get(
                QNetworkRequest(m_server->baseUrl().resolved(QUrl(QStringLiteral("/slow"))))));
    QTRY_COMPARE(m_server->inFlight(QStringLiteral("/slow")), 4);
    QTRY_COMPARE(m_server->inFlight(QStringLiteral("/slow")), 0);
    // The peak outlasts the requests: the current count is back at 0 here, while the highest one
    // is still 4.
    QCOMPARE(m_server->peakInFlight(QStringLiteral("/slow")), 4);
    QCOMPARE(m_server->peakInFlight(QStringLiteral("/other")), 0);
    qDeleteAll(replies);

    m_server->clearRequests();
    // Clearing the recorded requests resets the peak as well.
    QCOMPARE(m_server->peakInFlight(QStringLiteral("/slow")), 0);
}

void tst_LocalHttpServer::servesFromItsOwnThread()
{
    // A server of its own, because the one from init was started with start and not with
    // startInThread.
    LocalHttpServer threaded;
    QVERIFY(threaded.startInThread());
    // Written by the handler on the server's thread and read by the test, hence atomic.
    std::atomic<QThread *> servingThread { nullptr };
    threaded.setHandler(QStringLiteral("/a"), [&servingThread](const RecordedRequest &) {
        servingThread = QThread::currentThread();
        CannedReply reply;
        reply.body = "{}";
        return reply;
    });
    QSignalSpy received(&threaded, &LocalHttpServer::requestReceived);

    QNetworkAccessManager manager;
    QNetworkReply *reply
            = manager.get(QNetworkRequest(threaded.baseUrl().resolved(QUrl(QStringLiteral("/a")))));
    // Spins the client's loop by hand until the reply finishes, with user input held back; the
    // server must answer from its own thread meanwhile.
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    delete reply;

    QVERIFY(servingThread.load() != nullptr);
    QVERIFY(servingThread.load() != QThread::currentThread());
    // Polled, since the signal comes from a server on another thread and may be counted only after
    // the answer has arrived.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(threaded.requestsFor(QStringLiteral("/a")).size(), 1);
}

ORV_TEST_MAIN(tst_LocalHttpServer)
#include "tst_localhttpserver.moc"
