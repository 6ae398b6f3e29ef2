/*
 * Runs POST tasks made by OrvNetworkUtil against a LocalHttpServer and checks both ends: the
 * request the server recorded and the OrvNetworkResult the callback received. A test gives the
 * server a reply for a path, runs a task on that path with a Delivery callback, and then spins the
 * event loop until the delivery count moves. init() replaces the server before each test function
 * and data row, so canned replies and recorded requests do not carry over. The later tests turn to
 * lifetime and threads: a task nobody holds, a guard destroyed before the reply, and a run started
 * off the GUI thread.
 */
#include "orvtest.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvnetworkutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <memory>
#include <thread>

// Lets a whole canned reply travel as a test data column; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(CannedReply)

namespace {

// Where and how often a task's callback ran.
struct Delivery
{
    int calls = 0;
    std::shared_ptr<OrvNetworkResult> result;
    QThread *thread = nullptr;

    // The lambda captures this, so the Delivery has to stay in place and outlive every run that
    // was given its callback.
    OrvNetworkTask::Callback callback()
    {
        return [this](std::shared_ptr<OrvNetworkResult> r) {
            ++calls;
            result = std::move(r);
            // Taken inside the callback, so it names the thread the task delivered on, whatever
            // thread called run().
            thread = QThread::currentThread();
        };
    }
};

CannedReply json(const QJsonObject &object)
{
    CannedReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

} // namespace

class tst_OrvNetworkTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void postsUrlEncoded();
    void postsJson();
    void readsTheReply_data();
    void readsTheReply();
    void dataArray();
    void keepsItselfAliveUntilTheReply();
    void guardGoneMeansNoCallback();
    void runFromAnotherThreadCallsBackOnTheGuiThread();

private:
    // The path is appended with no separator, so it has to bring its own leading slash.
    QString address(const QString &path) const { return m_server->baseUrl().toString() + path; }

    std::unique_ptr<LocalHttpServer> m_server;
};

void tst_OrvNetworkTask::init()
{
    // The new server is built before the assignment destroys the old one, so both exist for a
    // moment.
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
}

void tst_OrvNetworkTask::postsUrlEncoded()
{
    m_server->setReply(QStringLiteral("/mix/app/getIgnoreReminder"), LocalHttpServer::okReply());
    Delivery delivery;
    // The first value contains a space and the characters that structure a form: a raw & would end
    // the field and a raw + could be read as a space. The second is 2^64 - 1, which neither a
    // signed 64-bit integer nor a double can hold exactly, so a detour through either would change
    // its digits.
    auto task = OrvNetworkUtil::instance().getPostByUrlEncodeTask(
            address(QStringLiteral("/mix/app/getIgnoreReminder")),
            { { QStringLiteral("macAddress"), QStringLiteral("00:11 &+=") },
              { QStringLiteral("sid"), quint64(18446744073709551615ULL) } });
    task->run(nullptr, delivery.callback());
    // The result pointer is null until the callback has run, so this wait has to come before
    // anything reads it.
    QTRY_COMPARE(delivery.calls, 1);
    QVERIFY(delivery.result->isSuccess());

    const auto requests = m_server->requestsFor(QStringLiteral("/mix/app/getIgnoreReminder"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].headers.value("content-type"),
             QByteArray("application/x-www-form-urlencoded"));
    const QUrlQuery form = requests[0].form();
    // FullyDecoded is asked for because the default decoding may leave some percent sequences as
    // they are.
    QCOMPARE(form.queryItemValue(QStringLiteral("macAddress"), QUrl::FullyDecoded),
             QStringLiteral("00:11 &+="));
    QCOMPARE(form.queryItemValue(QStringLiteral("sid")), QStringLiteral("18446744073709551615"));
}

void tst_OrvNetworkTask::postsJson()
{
    m_server->setReply(
            QStringLiteral("/classroom/app/class/getWebLiveUrl"),
            LocalHttpServer::okReply({ { QStringLiteral("url"), QStringLiteral("u") } }));
    Delivery delivery;
    // The task is only a temporary here, so the reply arrives only if the task outlives the
    // caller's last reference.
    OrvNetworkUtil::instance()
            .getPostByJsonTask(
                    address(QStringLiteral("/classroom/app/class/getWebLiveUrl")),
                    { { QStringLiteral("classId"), quint64(42) }, { QStringLiteral("region"), 0 } })
            ->run(nullptr, delivery.callback());
    QTRY_COMPARE(delivery.calls, 1);
    QCOMPARE(delivery.result->getDataJsonObject().value(QStringLiteral("url")).toString(),
             QStringLiteral("u"));

    const auto requests
            = m_server->requestsFor(QStringLiteral("/classroom/app/class/getWebLiveUrl"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].headers.value("content-type"), QByteArray("application/json"));
    // toInt() gives 0 for a JSON string, so 42 also proves that the id was sent as a number.
    QCOMPARE(requests[0].json().value(QStringLiteral("classId")).toInt(), 42);
    QCOMPARE(requests[0].json().value(QStringLiteral("region")).toInt(), 0);
}

// The rows separate a server that answered with a refusal from an exchange that failed; only the
// last two expect networkFailed. Their errorString column is left empty because readsTheReply()
// does not compare it for failed exchanges.
void tst_OrvNetworkTask::readsTheReply_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("networkFailed");
    QTest::addColumn<int>("errorNo");
    QTest::addColumn<QString>("errorString");

    QTest::newRow("success") << json(LocalHttpServer::okReply()) << true << false << 1
                             << "fallback";
    QTest::newRow("refused by the server")
            << json(LocalHttpServer::errorReply(20001, QStringLiteral("denied"))) << false << false
            << 20001 << "denied";
    // Success is number 1, as in the first row, so 0 has to count as a refusal. The empty server
    // message gives way to the caller's fallback text.
    QTest::newRow("errno 0 is no success")
            << json(LocalHttpServer::errorReply(0, QString())) << false << false << 0 << "fallback";
    // Without error_info the number becomes -1, which cannot be mistaken for the success value 1.
    QTest::newRow("no error_info") << json({ { QStringLiteral("data"), QJsonObject() } }) << false
                                   << false << -1 << "fallback";
    CannedReply dropped;
    dropped.fate = CannedReply::Drop;
    QTest::newRow("connection dropped") << dropped << false << true << -1 << "";
    CannedReply broken;
    // Qt reports HTTP status 500 as a network error, so networkFailed is expected although a
    // response did arrive.
    broken.status = 500;
    broken.body = "not json";
    QTest::newRow("server error page") << broken << false << true << -1 << "";
}

void tst_OrvNetworkTask::readsTheReply()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, success);
    QFETCH(bool, networkFailed);
    QFETCH(int, errorNo);
    QFETCH(QString, errorString);

    m_server->setReply(QStringLiteral("/r"), reply);
    Delivery delivery;
    OrvNetworkUtil::instance()
            .getPostByUrlEncodeTask(address(QStringLiteral("/r")), {})
            ->run(nullptr, delivery.callback());
    QTRY_COMPARE(delivery.calls, 1);
    const auto &result = delivery.result;
    QCOMPARE(result->isSuccess(), success);
    QCOMPARE(result->qtNetworkError() != 0, networkFailed);
    QCOMPARE(result->getErrorNo(), errorNo);
    // For a failed exchange only the presence of a text is checked, not its wording.
    if (networkFailed)
        QVERIFY(!result->getErrorString(QStringLiteral("fallback")).isEmpty());
    else
        QCOMPARE(result->getErrorString(QStringLiteral("fallback")), errorString);
}

void tst_OrvNetworkTask::dataArray()
{
    QJsonObject reply = LocalHttpServer::okReply();
    // insert() replaces any value already stored under data.
    reply.insert(QStringLiteral("data"), QJsonArray { 1, 2, 3 });
    m_server->setReply(QStringLiteral("/a"), reply);
    Delivery delivery;
    OrvNetworkUtil::instance()
            .getPostByUrlEncodeTask(address(QStringLiteral("/a")), {})
            ->run(nullptr, delivery.callback());
    QTRY_COMPARE(delivery.calls, 1);
    QCOMPARE(delivery.result->getDataJsonArray(), (QJsonArray { 1, 2, 3 }));
    // Asking for an object when data holds an array yields an empty object.
    QVERIFY(delivery.result->getDataJsonObject().isEmpty());
}

void tst_OrvNetworkTask::keepsItselfAliveUntilTheReply()
{
    m_server->setReply(QStringLiteral("/slow"),
                       LocalHttpServer::delayed(LocalHttpServer::okReply(), 100));
    Delivery delivery;
    // A weak pointer observes the task without prolonging its life.
    std::weak_ptr<OrvNetworkTask> watch;
    {
        auto task = OrvNetworkUtil::instance().getPostByUrlEncodeTask(
                address(QStringLiteral("/slow")), {});
        watch = task;
        task->run(nullptr, delivery.callback());
    }
    // The test's own strong reference ended with the block, so a task still alive here is held by
    // something other than its caller.
    QVERIFY(!watch.expired());
    QTRY_COMPARE(delivery.calls, 1);
    // Retried, because the task may be released only some time after its callback has returned.
    QTRY_VERIFY(watch.expired());
}

void tst_OrvNetworkTask::guardGoneMeansNoCallback()
{
    m_server->setReply(QStringLiteral("/slow"),
                       LocalHttpServer::delayed(LocalHttpServer::okReply(), 100));
    Delivery gone;
    Delivery kept;
    auto guard = std::make_unique<QObject>();
    QObject living;
    auto task = OrvNetworkUtil::instance().getPostByUrlEncodeTask(address(QStringLiteral("/slow")),
                                                                  {});
    // One task is run twice with different guards. The second run is the control: its callback
    // proves that replies get through.
    task->run(guard.get(), gone.callback());
    task->run(&living, kept.callback());
    guard.reset();
    QTRY_COMPARE(kept.calls, 1);
    // A callback that must not come cannot be waited for. Instead the test waits for the surviving
    // run, then for the server to have nothing in flight, then handles pending events once more
    // before it expects zero calls.
    QTRY_COMPARE(m_server->inFlight(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(gone.calls, 0);
}

void tst_OrvNetworkTask::runFromAnotherThreadCallsBackOnTheGuiThread()
{
    m_server->setReply(QStringLiteral("/t"), LocalHttpServer::okReply());
    Delivery delivery;
    std::thread worker([&] {
        OrvNetworkUtil::instance()
                .getPostByUrlEncodeTask(address(QStringLiteral("/t")), {})
                ->run(nullptr, delivery.callback());
    });
    // Joined before the first check, because a failing QTRY_COMPARE returns from the function, and
    // destroying a joinable std::thread terminates the program.
    worker.join();
    QTRY_COMPARE(delivery.calls, 1);
    QCOMPARE(delivery.thread, qApp->thread());
}

ORV_TEST_MAIN(tst_OrvNetworkTask)
#include "tst_orvnetworktask.moc"
