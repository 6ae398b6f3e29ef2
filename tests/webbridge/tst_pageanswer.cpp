/*
 * Compares the scripts and JSON texts built by PageAnswer with exact expected strings, without a
 * page or an engine. Each test slot has a _data slot that fills its table. The tables build on
 * each other: first the escaping of one text, then the callback calls that put escaped texts
 * between quotes, then the result and expand envelope that such a call can carry, and last the
 * parsing of incoming text. In forms_data the script is already made while the table is filled, so
 * forms only compares two strings.
 */
#include "orvtest.h"

#include "webbridge/pageanswer.h"

#include <QJsonArray>

// The answer scripts as text: what reaches the engine, character for
// character. Whether a page then receives the texts unchanged is
// tst_pagebridges' part.
class tst_PageAnswer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escape_data();
    void escape();
    void forms_data();
    void forms();
    void envelope_data();
    void envelope();
    void parse_data();
    void parse();
};

void tst_PageAnswer::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "abc"
                           << "abc";
    // The expected texts are C++ literals too, so each backslash in them is written twice:
    // "it\\'s" is it\'s in the script.
    QTest::newRow("quote") << "it's"
                           << "it\\'s";
    // A backslash before a quote is doubled, the quote's own is not.
    QTest::newRow("backslash then quote") << "\\'"
                                          << "\\\\\\'";
    QTest::newRow("line ends") << "a\r\nb"
                               << "a\\r\\nb";
    // JavaScript counts U+2028 and U+2029 as line ends, and before ES2019 a raw one inside a
    // quoted string was a syntax error, so they are written as escapes.
    QTest::newRow("js line separators")
            << QString::fromUtf8("a\u2028b\u2029c") << "a\\u2028b\\u2029c";
    QTest::newRow("control characters") << QStringLiteral("\u0000a\tb\u001f\u007f\u0085\u009fc")
                                        << "\\u0000a\\u0009b\\u001f\\u007f\\u0085\\u009fc";
    QTest::newRow("empty") << ""
                           << "";
    // Answers of megabytes are written in one go: every kind, many times.
    QTest::newRow("long") << QString::fromUtf8("a'\\\r\n\u2028\u2029b").repeated(100000)
                          << QStringLiteral("a\\'\\\\\\r\\n\\u2028\\u2029b").repeated(100000);
}

void tst_PageAnswer::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(PageAnswer::escapeForScript(text), escaped);
}

void tst_PageAnswer::forms_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("key only") << PageAnswer::keyOnly("k1") << "window.orvClientAPI.callback('k1')";
    QTest::newRow("key and data") << PageAnswer::keyAndData("k1", "[1]")
                                  << "window.orvClientAPI.callback('k1', '[1]')";
    QTest::newRow("fixed key") << PageAnswer::fixedKey("{}")
                               << "window.orvClientAPI.callback('commitExamEditImgs', '{}')";
    // This form differs from keyAndData in its spaces, one before the comma and one at the end,
    // and the comparison holds them fixed.
    QTest::newRow("sub window") << PageAnswer::subWindowResult("k", "{}")
                                << "window.orvClientAPI.callback('k' , '{}') ";
    // One pass: the key's "%2" stays text and the data lands once.
    QTest::newRow("placeholders in key")
            << PageAnswer::keyAndData("%2%1", "d") << "window.orvClientAPI.callback('%2%1', 'd')";
    QTest::newRow("placeholders in data")
            << PageAnswer::keyAndData("k", "%1") << "window.orvClientAPI.callback('k', '%1')";
    // Unescaped, the first quote of this key would close the literal and alert(1) would become a
    // statement of its own. Escaped, the whole key stays one argument.
    QTest::newRow("quote in key") << PageAnswer::keyOnly("');alert(1);('")
                                  << "window.orvClientAPI.callback('\\');alert(1);(\\'')";
    QTest::newRow("escapes in key and data")
            << PageAnswer::subWindowResult("k'\n", QString::fromUtf8("d\\\u2028"))
            << "window.orvClientAPI.callback('k\\'\\n' , 'd\\\\\\u2028') ";
    QTest::newRow("empty key") << PageAnswer::keyAndData("", "")
                               << "window.orvClientAPI.callback('', '')";
    // A backslash in a JSON text value: two from the writer, four in the script.
    QTest::newRow("backslash in json")
            << PageAnswer::keyAndData("k", PageAnswer::compact(QJsonArray { "a\\b" }))
            << "window.orvClientAPI.callback('k', '[\"a\\\\\\\\b\"]')";
}

void tst_PageAnswer::forms()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QCOMPARE(script, expected);
}

void tst_PageAnswer::envelope_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expand");
    QTest::addColumn<bool>("asObject");
    QTest::addColumn<QString>("envelope");
    QTest::newRow("word as string") << "done"
                                    << "" << false << R"({"expand":{},"result":"done"})";
    // "done" does not parse as an object, so with asObject set the result becomes {} and the word
    // is not passed on. The row before keeps it as a string.
    QTest::newRow("word as object") << "done"
                                    << "" << true << R"({"expand":{},"result":{}})";
    // Without asObject the result stays text, so its quotes are escaped once more inside the
    // envelope, while expand is put in as an object in both modes.
    QTest::newRow("json kept as string")
            << R"({"a":1})"
            << R"({"b":2})" << false << R"({"expand":{"b":2},"result":"{\"a\":1}"})";
    QTest::newRow("json as object")
            << R"({"a":1})"
            << R"({"b":2})" << true << R"({"expand":{"b":2},"result":{"a":1}})";
    QTest::newRow("array is no object") << "[1]"
                                        << "[2]" << true << R"({"expand":{},"result":{}})";
    // Ids a page hands on reach the other page whole.
    QTest::newRow("ids past 2^53")
            << R"({"id":9007199254740993})"
            << R"({"ids":[-9223372036854775808]})" << true
            << R"({"expand":{"ids":[-9223372036854775808]},"result":{"id":9007199254740993}})";
}

void tst_PageAnswer::envelope()
{
    QFETCH(QString, result);
    QFETCH(QString, expand);
    QFETCH(bool, asObject);
    QFETCH(QString, envelope);
    QCOMPARE(PageAnswer::resultEnvelope(result, expand, asObject), envelope);
}

void tst_PageAnswer::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("members");
    QTest::newRow("object") << R"({"a":1,"b":2})" << true << 2;
    // An array is valid JSON, so ok is true, but it gives no object and the member count is 0.
    QTest::newRow("array") << "[1,2]" << true << 0;
    QTest::newRow("not json") << "hello" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void tst_PageAnswer::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, members);
    // Has to be set up before the call that logs. It also makes the test fail if the message never
    // comes, so the log line is part of what is checked.
    if (!ok)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^parse json error!"));
    // Starts as the opposite of the expected value, so the last comparison passes only if
    // parseObject really writes the flag.
    bool parsed = !ok;
    QCOMPARE(PageAnswer::parseObject(text, &parsed).size(), members);
    QCOMPARE(parsed, ok);
}

ORV_TEST_MAIN(tst_PageAnswer)
#include "tst_pageanswer.moc"
