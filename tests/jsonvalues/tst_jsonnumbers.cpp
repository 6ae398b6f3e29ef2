/*
 * Pins down which JSON values count as integers and which are refused. Each row of read() is a
 * piece of JSON that parsed() turns into a QJsonValue; readAs() then reads it as int, qint64 and
 * quint64 and gives the number in decimal or "bad", so that one text column can hold either
 * result. outcome() has a table of its own, because there an unusable value becomes 0 instead of
 * an empty optional. objectKey() covers the overload that looks the value up in an object.
 */
#include "orvtest.h"

#include "jsonvalues/jsonnumbers_p.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

using JsonNumbers::Digits;

namespace {

// The value written in JSON, e.g. "12" or "\"007\"".
QJsonValue parsed(const QByteArray &json)
{
    // Undefined is also what QJsonObject gives for a key it lacks, so an empty text stands for a
    // missing member.
    if (json.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // Qt 5 parses only an array or object at the top level, so the value is wrapped in an array.
    // Text that doesn't parse gives an empty array, and at(0) is then Undefined: a typing error in
    // a row reads as "missing" and yields 42.
    const QJsonDocument document = QJsonDocument::fromJson("[" + json + "]");
    return document.array().at(0);
}

// What a reader made of a value: its number in decimal, or "bad".
template<typename T>
QString readAs(const QJsonValue &value, Digits digits)
{
    // No row holds 42 itself, so a 42 in the results can only be the default.
    const std::optional<T> number = JsonNumbers::read<T>(value, T(42), digits);
    return number ? QString::number(*number) : QStringLiteral("bad");
}

} // namespace

class tst_JsonNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void outcome_data();
    void outcome();
    void objectKey();
};

void tst_JsonNumbers::read_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("asInt");
    QTest::addColumn<QString>("asInt64");
    QTest::addColumn<QString>("asUInt64");
    // Differs from the column before it only in rows whose value is a text that quint64 accepts.
    QTest::addColumn<QString>("asUInt64WithoutTexts");

    // A missing value or null gives the caller's default (42 here).
    QTest::newRow("missing") << QByteArray() << "42"
                             << "42"
                             << "42"
                             << "42";
    QTest::newRow("null") << QByteArray("null") << "42"
                          << "42"
                          << "42"
                          << "42";
    QTest::newRow("zero") << QByteArray("0") << "0"
                          << "0"
                          << "0"
                          << "0";
    QTest::newRow("small") << QByteArray("12") << "12"
                           << "12"
                           << "12"
                           << "12";
    // Refused for unsigned types, not wrapped: -5 would turn into 18446744073709551611.
    QTest::newRow("negative") << QByteArray("-5") << "-5"
                              << "-5"
                              << "bad"
                              << "bad";
    // The value counts, not its spelling: 12.0 and 1e3 are whole numbers and are read as such.
    QTest::newRow("whole double") << QByteArray("12.0") << "12"
                                  << "12"
                                  << "12"
                                  << "12";
    QTest::newRow("exponent") << QByteArray("1e3") << "1000"
                              << "1000"
                              << "1000"
                              << "1000";
    // Neither rounded nor cut to 2.
    QTest::newRow("fraction") << QByteArray("2.5") << "bad"
                              << "bad"
                              << "bad"
                              << "bad";
    // This is 2^32 + 1. Cut to 32 bits it would pass as 1, so int has to refuse it.
    QTest::newRow("past int") << QByteArray("4294967297") << "bad"
                              << "4294967297"
                              << "4294967297"
                              << "4294967297";
    QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << "bad"
                              << "9007199254740993"
                              << "9007199254740993"
                              << "9007199254740993";
    // As a double this would round up to 2^63, which is already outside qint64.
    QTest::newRow("INT64_MAX") << QByteArray("9223372036854775807") << "bad"
                               << "9223372036854775807"
                               << "9223372036854775807"
                               << "9223372036854775807";
    QTest::newRow("INT64_MIN") << QByteArray("-9223372036854775808") << "bad"
                               << "-9223372036854775808"
                               << "bad"
                               << "bad";
    // Qt 5 reads a JSON integer past 64 signed bits as a double, which no
    // longer holds every digit.
    QTest::newRow("UINT64_MAX as a number") << QByteArray("18446744073709551615") << "bad"
                                            << "bad"
                                            << "bad"
                                            << "bad";
    QTest::newRow("big double") << QByteArray("1e30") << "bad"
                                << "bad"
                                << "bad"
                                << "bad";
    // 1e19 lies between 2^63 and 2^64 and would fit quint64, yet it is refused: doubles of that
    // size are 2048 apart, so the digits once written may be gone.
    QTest::newRow("double past 2^63") << QByteArray("1e19") << "bad"
                                      << "bad"
                                      << "bad"
                                      << "bad";
    // A text of digits is read only with Digits::Accepted; the last column refuses the same "12".
    QTest::newRow("digit text") << QByteArray("\"12\"") << "12"
                                << "12"
                                << "12"
                                << "bad";
    QTest::newRow("leading zeros") << QByteArray("\"007\"") << "7"
                                   << "7"
                                   << "7"
                                   << "bad";
    QTest::newRow("negative text") << QByteArray("\"-5\"") << "-5"
                                   << "-5"
                                   << "bad"
                                   << "bad";
    // Above INT64_MAX, a text is the only form in this table that reaches quint64 with every
    // digit.
    QTest::newRow("UINT64_MAX as text") << QByteArray("\"18446744073709551615\"") << "bad"
                                        << "bad"
                                        << "18446744073709551615"
                                        << "bad";
    QTest::newRow("INT64_MIN as text") << QByteArray("\"-9223372036854775808\"") << "bad"
                                       << "-9223372036854775808"
                                       << "bad"
                                       << "bad";
    // 2^64, one more than quint64 holds; wrapped around it would be 0.
    QTest::newRow("past 64 bits as text") << QByteArray("\"18446744073709551616\"") << "bad"
                                          << "bad"
                                          << "bad"
                                          << "bad";
    // A text that is there but empty is an error, unlike a missing value or null, and doesn't fall
    // back to the default.
    QTest::newRow("empty text") << QByteArray("\"\"") << "bad"
                                << "bad"
                                << "bad"
                                << "bad";
    QTest::newRow("lone minus") << QByteArray("\"-\"") << "bad"
                                << "bad"
                                << "bad"
                                << "bad";
    // Nothing but an optional minus and digits is taken, so a blank, a plus sign or a decimal
    // point spoils the text.
    QTest::newRow("blank around") << QByteArray("\" 12\"") << "bad"
                                  << "bad"
                                  << "bad"
                                  << "bad";
    QTest::newRow("plus sign") << QByteArray("\"+12\"") << "bad"
                               << "bad"
                               << "bad"
                               << "bad";
    QTest::newRow("fraction text") << QByteArray("\"1.5\"") << "bad"
                                   << "bad"
                                   << "bad"
                                   << "bad";
    // U+0661 is the Arabic-Indic digit one. It is a digit to Unicode, but only 0 to 9 count here.
    // The doubled backslash leaves the escape for the JSON parser to resolve.
    QTest::newRow("other digits") << QByteArray("\"\\u0661\"") << "bad"
                                  << "bad"
                                  << "bad"
                                  << "bad";
    // A boolean is not taken for 1.
    QTest::newRow("true") << QByteArray("true") << "bad"
                          << "bad"
                          << "bad"
                          << "bad";
    QTest::newRow("object") << QByteArray("{}") << "bad"
                            << "bad"
                            << "bad"
                            << "bad";
    QTest::newRow("array") << QByteArray("[1]") << "bad"
                           << "bad"
                           << "bad"
                           << "bad";
}

void tst_JsonNumbers::read()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, asInt);
    QFETCH(QString, asInt64);
    QFETCH(QString, asUInt64);
    QFETCH(QString, asUInt64WithoutTexts);
    // All four reads share one value, so the columns differ only by target type and by whether
    // texts are accepted.
    const QJsonValue value = parsed(json);
    QCOMPARE(readAs<int>(value, Digits::Accepted), asInt);
    QCOMPARE(readAs<qint64>(value, Digits::Accepted), asInt64);
    QCOMPARE(readAs<quint64>(value, Digits::Accepted), asUInt64);
    QCOMPARE(readAs<quint64>(value, Digits::Refused), asUInt64WithoutTexts);
}

void tst_JsonNumbers::outcome_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("outcome");
    QTest::newRow("one") << QByteArray("1") << 1;
    QTest::newRow("whole double") << QByteArray("1.0") << 1;
    // Numbers other than 1 come through unchanged, so a caller can still tell which error it was.
    QTest::newRow("error number") << QByteArray("20502") << 20502;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    // No success in any of these.
    QTest::newRow("text") << QByteArray("\"1\"") << 0;
    QTest::newRow("true") << QByteArray("true") << 0;
    // Cut to 32 bits this would be 1, the same as the first row, and a failure would look like a
    // success. Cutting the 1.5 of the next row would do the same.
    QTest::newRow("past int, low bits 1") << QByteArray("4294967297") << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << 0;
    QTest::newRow("null") << QByteArray("null") << 0;
}

void tst_JsonNumbers::outcome()
{
    QFETCH(QByteArray, json);
    QFETCH(int, outcome);
    QCOMPARE(JsonNumbers::outcome(parsed(json)), outcome);
}

void tst_JsonNumbers::objectKey()
{
    const QJsonObject object
            = QJsonDocument::fromJson(R"({"id":"9007199254740993","n":1e30})").object();
    // The id is a text and past 2^53: this overload accepts digit texts when no Digits is passed,
    // and keeps the last digit.
    QCOMPARE(JsonNumbers::read<quint64>(object, QLatin1String("id")),
             std::optional<quint64>(9007199254740993ULL));
    QCOMPARE(JsonNumbers::read<quint64>(object, QLatin1String("gone"), quint64(3)),
             std::optional<quint64>(3));
    // The key exists but its value is no integer, so the result is empty, unlike the missing key
    // above, which gave its default.
    QCOMPARE(JsonNumbers::read<quint64>(object, QLatin1String("n")), std::nullopt);
}

ORV_TEST_MAIN(tst_JsonNumbers)
#include "tst_jsonnumbers.moc"
