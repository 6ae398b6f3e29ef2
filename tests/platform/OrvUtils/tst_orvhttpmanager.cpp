/*
 * Posts the same parameters through five sending helpers and compares what a local server
 * recorded, above all to show that 64-bit integers are not rounded through a double on the way.
 * Each data row gets a fresh server from init(), so it finds just its own request there. send()
 * turns a Helper value into the matching call, and isJson() picks the body format to expect.
 * cleanup() lets open requests finish before the next init() replaces the server.
 */
#include "orvtest.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvnetworkutil.h"

#include <limits>
#include <memory>

namespace {

// Every way a request leaves the client, each posting params to path.
enum class Helper { CommonPost, PostJson, JsonTask, PostUrlEncoded, UrlEncodeTask };

// The OrvHttpManager calls take a path relative to the base URL set in init(), while the
// OrvNetworkUtil tasks need the full address. Path starts with a slash and is simply appended, so
// base must not end in one. The callbacks are left empty because the tests look at the request,
// not at the reply.
void send(Helper helper, const QUrl &base, const QString &path, const QVariantMap &params)
{
    const QString address = base.toString() + path;
    switch (helper) {
    case Helper::CommonPost:
        OrvHttpManager::noSetHeaderCommonPost(params, {}, path);
        break;
    case Helper::PostJson:
        OrvHttpManager::postJson(path, params, {});
        break;
    case Helper::JsonTask:
        OrvNetworkUtil::instance().getPostByJsonTask(address, params)->run(nullptr, {});
        break;
    case Helper::PostUrlEncoded:
        OrvHttpManager::postUrlEncoded(path, params, {});
        break;
    case Helper::UrlEncodeTask:
        OrvNetworkUtil::instance().getPostByUrlEncodeTask(address, params)->run(nullptr, {});
        break;
    }
}

bool isJson(Helper helper)
{
    return helper == Helper::CommonPost || helper == Helper::PostJson || helper == Helper::JsonTask;
}

} // namespace

// Needed for addColumn and QFETCH to carry a Helper in a QVariant. It specialises a Qt template,
// so it has to stand at global scope and before its first use.
Q_DECLARE_METATYPE(Helper)

class tst_OrvHttpManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void integersKeepEveryDigit_data();
    void integersKeepEveryDigit();
    void nestedValuesAsQtWritesThem();

private:
    std::unique_ptr<LocalHttpServer> m_server;
};

void tst_OrvHttpManager::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    OrvHttpManager::setBaseUrl(m_server->baseUrl());
    m_server->setReply(QStringLiteral("/ids"), LocalHttpServer::okReply());
}

void tst_OrvHttpManager::cleanup()
{
    // A test can pass as soon as its request is recorded, while the client is still waiting for
    // the reply.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
}

void tst_OrvHttpManager::integersKeepEveryDigit_data()
{
    QTest::addColumn<Helper>("helper");
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QByteArray>("digits");

    const QList<QPair<const char *, Helper>> helpers {
        { "noSetHeaderCommonPost", Helper::CommonPost },
        { "postJson", Helper::PostJson },
        { "getPostByJsonTask", Helper::JsonTask },
        { "postUrlEncoded", Helper::PostUrlEncoded },
        { "getPostByUrlEncodeTask", Helper::UrlEncodeTask },
    };
    // 2^53 + 1 is the first positive integer a double can't hold; it would come out as
    // 9007199254740992. UINT64_MAX also overflows a signed 64-bit integer, so signed and unsigned
    // values both need a path of their own.
    const QList<std::tuple<const char *, QVariant, QByteArray>> ids {
        { "2^53 + 1", QVariant::fromValue(quint64(9007199254740993ULL)), "9007199254740993" },
        { "-(2^53 + 1)", QVariant::fromValue(qint64(-9007199254740993LL)), "-9007199254740993" },
        { "INT64_MIN", QVariant::fromValue(std::numeric_limits<qint64>::min()),
          "-9223372036854775808" },
        { "UINT64_MAX", QVariant::fromValue(std::numeric_limits<quint64>::max()),
          "18446744073709551615" },
        { "int", QVariant(-7), "-7" },
    };
    // Five helpers times five ids give 25 rows, with names such as "postJson int".
    for (const auto &[helperName, helper] : helpers) {
        for (const auto &[idName, id, digits] : ids)
            QTest::addRow("%s %s", helperName, idName) << helper << id << digits;
    }
}

void tst_OrvHttpManager::integersKeepEveryDigit()
{
    QFETCH(Helper, helper);
    QFETCH(QVariant, id);
    QFETCH(QByteArray, digits);

    // The quotes need escaping in JSON, and the ampersand needs encoding in a form, where it would
    // otherwise split the field. QVariantMap sorts its keys, so the order of members in the body
    // is fixed and the bytes can be compared.
    send(helper, m_server->baseUrl(), QStringLiteral("/ids"),
         { { QStringLiteral("id"), id },
           { QStringLiteral("name"), QStringLiteral("a \"b\" & c") },
           { QStringLiteral("ratio"), 0.5 } });
    // Sending is asynchronous, so the request is polled for; more than one would fail as well.
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("/ids")).size(), 1);
    const RecordedRequest request = m_server->requestsFor(QStringLiteral("/ids")).first();
    if (isJson(helper)) {
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // Still a JSON number, with every digit; the other members as Qt
        // writes them.
        QCOMPARE(request.body,
                 QByteArray("{\"id\":" + digits + ",\"name\":\"a \\\"b\\\" & c\",\"ratio\":0.5}"));
    } else {
        QCOMPARE(request.form().queryItemValue(QStringLiteral("id")), QString::fromLatin1(digits));
    }
}

// Lists, maps and values Qt parsed go out as QJsonDocument would write
// them, with their integers whole.
void tst_OrvHttpManager::nestedValuesAsQtWritesThem()
{
    // This integer has already been through Qt's JSON parser, so it tests a different route from
    // the plain quint64 in the list.
    const QJsonObject parsed
            = QJsonDocument::fromJson("{\"big\":9007199254740993,\"x\":[1.25,\"t\"]}").object();
    const QVariantMap params {
        { QStringLiteral("list"),
          QVariantList { quint64(18446744073709551615ULL), true, QVariant(),
                         QString::fromUtf8("\xc3\xa9") } },
        { QStringLiteral("map"),
          QVariantMap { { QStringLiteral("b"), 2 }, { QStringLiteral("a"), 1 } } },
        { QStringLiteral("parsed"), parsed },
        { QStringLiteral("texts"), QStringList { QStringLiteral("1"), QStringLiteral("\n") } },
    };
    // The map was filled with b first but comes out sorted by key. An invalid QVariant becomes
    // null, the accented letter stays as raw UTF-8 bytes, and the line feed is written as a
    // backslash and an n.
    const QByteArray expected = "{\"list\":[18446744073709551615,true,null,\"\xc3\xa9\"],"
                                "\"map\":{\"a\":1,\"b\":2},"
                                "\"parsed\":{\"big\":9007199254740993,\"x\":[1.25,\"t\"]},"
                                "\"texts\":[\"1\",\"\\n\"]}";
    OrvHttpManager::postJson(QStringLiteral("/ids"), params, {});
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("/ids")).size(), 1);
    QCOMPARE(m_server->requestsFor(QStringLiteral("/ids")).first().body, expected);
}

ORV_TEST_MAIN(tst_OrvHttpManager)
#include "tst_orvhttpmanager.moc"
