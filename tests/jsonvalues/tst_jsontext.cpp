/*
 * Checks the JSON writer against two references. Where a double can hold the integers, its text
 * must equal QJsonDocument's byte for byte, in both layouts; for larger integers the expected text
 * is written out by hand. Each table feeds one test, which passes the value to JsonText::write()
 * as a QVariant.
 */
#include "orvtest.h"

#include "jsonvalues/jsontext_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using JsonText::Layout;

// Lets a Layout be a column of the test table, which stores its cells by meta type.
Q_DECLARE_METATYPE(Layout)

class tst_JsonText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asQtWritesIt_data();
    void asQtWritesIt();
    void integersKeepEveryDigit_data();
    void integersKeepEveryDigit();
};

// Without integers past 2^53 the text is QJsonDocument's, in both layouts.
void tst_JsonText::asQtWritesIt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Layout>("layout");
    // The integers stop at 2^53 = 9007199254740992, up to which a double holds every whole number.
    // Members out of order, as "z" before "a", check that the writer sorts keys as Qt does.
    const QList<QByteArray> documents {
        "{}",
        "[]",
        R"({"a":1,"b":[],"c":{},"d":[1,[2,{}],{"e":null}],"f":{"g":{"h":[true,false]}}})",
        R"({"quote":"a\"b\\c/d","controls":"\n\t\u0001\u001f","wide":"é中😀","empty":""})",
        R"({"doubles":[0.5,-1.25,1e30,123456.789,-0],"ints":[0,-7,2147483647,9007199254740992]})",
        R"([{"z":1,"a":2,"m":{"y":[],"b":"x"}},"t",3])",
    };
    for (const QByteArray &json : documents) {
        QTest::addRow("compact %s", json.constData()) << json << Layout::Compact;
        QTest::addRow("indented %s", json.constData()) << json << Layout::Indented;
    }
}

void tst_JsonText::asQtWritesIt()
{
    QFETCH(QByteArray, json);
    QFETCH(Layout, layout);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // A typing error in a row would give a null document, and the comparison would say nothing
    // about the row's text.
    QVERIFY(!document.isNull());
    const auto qtLayout
            = layout == Layout::Compact ? QJsonDocument::Compact : QJsonDocument::Indented;
    const QVariant variant = document.isArray() ? QVariant(document.array().toVariantList())
                                                : QVariant(document.object().toVariantMap());
    QCOMPARE(JsonText::write(variant, layout), document.toJson(qtLayout));
    // QJson values themselves are written the same way.
    QCOMPARE(JsonText::write(QVariant::fromValue(document), layout), document.toJson(qtLayout));
}

void tst_JsonText::integersKeepEveryDigit_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("2^53 + 1") << QVariant::fromValue(quint64(9007199254740993ULL))
                              << QByteArray("{\"id\":9007199254740993}");
    QTest::newRow("INT64_MIN") << QVariant::fromValue(std::numeric_limits<qint64>::min())
                               << QByteArray("{\"id\":-9223372036854775808}");
    // Past INT64_MAX a QJsonValue has only a double to offer, so this number can't take the way
    // through QJson and keep its digits.
    QTest::newRow("UINT64_MAX") << QVariant::fromValue(std::numeric_limits<quint64>::max())
                                << QByteArray("{\"id\":18446744073709551615}");
    QTest::newRow("in a list") << QVariant(QVariantList { qint64(9007199254740993LL), 2 })
                               << QByteArray("{\"id\":[9007199254740993,2]}");
    // A QJsonObject nested in a QVariantMap: its integers must survive as well.
    QTest::newRow("parsed") << QVariant::fromValue(
            QJsonDocument::fromJson("{\"n\":1234567890123456789}").object())
                            << QByteArray("{\"id\":{\"n\":1234567890123456789}}");
}

void tst_JsonText::integersKeepEveryDigit()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, json);
    const QVariantMap object { { QStringLiteral("id"), value } };
    // No layout is passed, and the text expected is the compact one.
    QCOMPARE(JsonText::write(object), json);
    // Indented: the same members laid out as Qt does.
    const QByteArray indented = JsonText::write(object, Layout::Indented);
    QVERIFY(indented.startsWith("{\n    \"id\": "));
    QByteArray squeezed = indented;
    // Taking out all blanks and line breaks must leave the compact text. This works only while no
    // row has a blank inside a string or key.
    QCOMPARE(squeezed.replace(' ', QByteArray()).replace('\n', QByteArray()), json);
    QCOMPARE(QString::fromUtf8(json), JsonText::text(object));
}

ORV_TEST_MAIN(tst_JsonText)
#include "tst_jsontext.moc"
