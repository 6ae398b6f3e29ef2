/*
 * Sends canned server replies through OrvHttpManager and OrvHttpResponseParser and checks what
 * reaches the last callback: a value, a network error, and the server's error number and text.
 * Answers arrive asynchronously, so the callbacks fill a local Parsed and the test polls its done
 * flag before comparing. init() starts a new server for each row, and one test destroys it again
 * to force a network error. The getIntValue rows make no request and check the integer conversion
 * alone.
 */
#include "orvtest.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvutilsjson.h"

#include <QJsonDocument>

#include <limits>
#include <memory>

namespace {

// Holds the arguments of one parser callback. Tests assign it from a braced list in field order,
// and three of the fields are plain ints, so reordering them would mix up values without a compile
// error.
struct Parsed
{
    // Tells a callback that delivered zeros from one that has not run yet.
    bool done = false;
    int num = 0;
    QJsonObject data;
    int networkError = 0;
    int errorNo = 0;
    QString errorString;
};

// Text that doesn't parse gives an empty object and no error, so a typo in a row would look like
// an empty reply.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class tst_OrvHttpResponseParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void courseStudentNum_data();
    void courseStudentNum();
    void courseStudentNumWithoutServer();
    void schoolSetting_data();
    void schoolSetting();
    void getIntValue_data();
    void getIntValue();

private:
    std::unique_ptr<LocalHttpServer> m_server;
};

void tst_OrvHttpResponseParser::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    OrvHttpManager::setBaseUrl(m_server->baseUrl());
}

void tst_OrvHttpResponseParser::courseStudentNum_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("errorNo");
    QTest::addColumn<QString>("errorString");

    // The error number of a successful reply is 1, not 0.
    QTest::newRow("a number") << LocalHttpServer::okReply({ { QStringLiteral("studentNum"), 42 } })
                              << 42 << 1 << "";
    QTest::newRow("a number as text")
            << LocalHttpServer::okReply({ { QStringLiteral("studentNum"), QStringLiteral("7") } })
            << 7 << 1 << "";
    QTest::newRow("refused") << LocalHttpServer::errorReply(20001, QStringLiteral("denied")) << -1
                             << 20001 << "denied";
    // The count in data is ignored when error_info is absent: both the count and the error number
    // become -1, although 3 was sent.
    QTest::newRow("no error_info: no answer at all")
            << json(R"({"data": {"studentNum": 3}})") << -1 << -1 << "";
    // Success doesn't guarantee a count; callers have to check for -1 as well as look at the error
    // number.
    QTest::newRow("success without a count") << LocalHttpServer::okReply() << -1 << 1 << "";
}

void tst_OrvHttpResponseParser::courseStudentNum()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, num);
    QFETCH(int, errorNo);
    QFETCH(QString, errorString);
    m_server->setReply(QStringLiteral("/course/api/course/getStudentNum"), reply);
    Parsed parsed;
    OrvHttpManager::requestGetCourseStudentNum(500, 801, [&parsed](ResponsePodPtr response) {
        OrvHttpResponseParser::parseRequestGetCourseStudentNum(
                response, [&parsed](int n, int networkError, int number, const QString &text) {
                    parsed = { true, n, {}, networkError, number, text };
                });
    });
    QTRY_VERIFY(parsed.done);
    QCOMPARE(parsed.num, num);
    // A refusal still arrives as a proper HTTP answer, so it shows in the error number and not as
    // a network error.
    QCOMPARE(parsed.networkError, 0);
    QCOMPARE(parsed.errorNo, errorNo);
    QCOMPARE(parsed.errorString, errorString);
    // value(0) gives a default request if none was recorded, so the compares below fail instead of
    // reading past the end of the list.
    const RecordedRequest request
            = m_server->requestsFor(QStringLiteral("/course/api/course/getStudentNum")).value(0);
    // The ids are passed as integers but must travel as JSON strings; toString() on a JSON number
    // would give an empty string and fail here.
    QCOMPARE(request.json().value(QStringLiteral("schoolId")).toString(), QStringLiteral("500"));
    QCOMPARE(request.json().value(QStringLiteral("courseId")).toString(), QStringLiteral("801"));
}

void tst_OrvHttpResponseParser::courseStudentNumWithoutServer()
{
    // The base URL still points at the address of the destroyed server, so the request finds
    // nobody to answer it.
    m_server.reset();
    Parsed parsed;
    OrvHttpManager::requestGetCourseStudentNum(500, 801, [&parsed](ResponsePodPtr response) {
        OrvHttpResponseParser::parseRequestGetCourseStudentNum(
                response, [&parsed](int n, int networkError, int number, const QString &text) {
                    parsed = { true, n, {}, networkError, number, text };
                });
    });
    QTRY_VERIFY(parsed.done);
    QCOMPARE(parsed.num, -1);
    // Just non-zero, since the exact code depends on how the connection fails.
    QVERIFY(parsed.networkError != 0);
    QVERIFY(!parsed.errorString.isEmpty());
}

void tst_OrvHttpResponseParser::schoolSetting_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("dataRequired");
    QTest::addColumn<int>("errorNo");
    QTest::addColumn<int>("maxMeetingNum");

    const QJsonObject settings { { QStringLiteral("maxMeetingNum"), 60 } };
    QTest::newRow("settings") << LocalHttpServer::okReply(settings) << false << 1 << 60;
    QTest::newRow("refused") << LocalHttpServer::errorReply(30001, QStringLiteral("busy")) << false
                             << 30001 << 0;
    // This row and the next send the same reply, a success without data. Only dataRequired
    // differs, and it alone turns error number 1 into -1.
    QTest::newRow("no data, not needed")
            << json(R"({"error_info": {"errno": 1}})") << false << 1 << 0;
    QTest::newRow("no data, needed") << json(R"({"error_info": {"errno": 1}})") << true << -1 << 0;
}

void tst_OrvHttpResponseParser::schoolSetting()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, dataRequired);
    QFETCH(int, errorNo);
    QFETCH(int, maxMeetingNum);
    m_server->setReply(QStringLiteral("/school/api/v2/getSchoolSetting"), reply);
    Parsed parsed;
    OrvHttpManager::requestGetSchoolSettingV2(
            500, [&parsed, dataRequired](ResponsePodPtr response) {
                // dataRequired is captured by value and passed on after the callback, so it
                // decides how the parser treats a reply that lacks data.
                OrvHttpResponseParser::commonParseDataObjectAndErrors(
                        response,
                        [&parsed](const QJsonObject &data, int networkError, int number,
                                  const QString &text) {
                            parsed = { true, 0, data, networkError, number, text };
                        },
                        dataRequired);
            });
    QTRY_VERIFY(parsed.done);
    QCOMPARE(parsed.errorNo, errorNo);
    // No fallback is passed, so the rows without settings expect 0 for the missing key.
    QCOMPARE(OrvUtils::getIntValue(parsed.data, QStringLiteral("maxMeetingNum")), maxMeetingNum);
}

void tst_OrvHttpResponseParser::getIntValue_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<int>("value");

    // The fallback passed by the test is -5, a value no row contains, so a conversion that failed
    // can't be confused with a real 0. Text is accepted even with spaces around it, so " 34 "
    // gives 34.
    QTest::newRow("number") << json(R"({"n": 12})") << 12;
    QTest::newRow("text") << json(R"({"n": " 34 "})") << 34;
    QTest::newRow("not a number") << json(R"({"n": "many"})") << -5;
    QTest::newRow("missing") << json(R"({})") << -5;
    // 1e12 is a whole number but lies above the int maximum of 2147483647, so the fallback is
    // returned and not a truncated value.
    QTest::newRow("too large") << json(R"({"n": 1e12})") << -5;
    // A boolean isn't treated as 1.
    QTest::newRow("bool") << json(R"({"n": true})") << -5;
}

void tst_OrvHttpResponseParser::getIntValue()
{
    QFETCH(QJsonObject, object);
    QFETCH(int, value);
    QCOMPARE(OrvUtils::getIntValue(object, QStringLiteral("n"), -5), value);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
ORV_TEST_MAIN(tst_OrvHttpResponseParser)
#include "tst_orvhttpresponseparser.moc"
