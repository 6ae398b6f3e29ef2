/*
 * Checks that text ids resolve to catalogue entries, that an unknown id comes back unchanged, and
 * that placeholders stay in the text for the caller to fill.
 */
#include "hub/textbyid.h"
#include "orvtest.h"

class tst_TextById : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolvesThroughCatalogue_data();
    void resolvesThroughCatalogue();
    void placeholdersAreLeftToTheCaller();
};

void tst_TextById::resolvesThroughCatalogue_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shared key") << QByteArray("ID_Cancel") << QStringLiteral("Cancel");
    QTest::newRow("hub catalogue")
            << QByteArray("ID_ReplacePrepareWithThisDevice")
            << QStringLiteral("This account is preparing the lesson on another device. Prepare "
                              "it on this device instead?");
    // Getting the id back, not an empty string, keeps a missing text visible on screen.
    QTest::newRow("unknown id gives the id")
            << QByteArray("ID_nosuchcontext_Nothing") << QStringLiteral("ID_nosuchcontext_Nothing");
}

void tst_TextById::resolvesThroughCatalogue()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, expected);
    QCOMPARE(textById(id.constData()), expected);
}

void tst_TextById::placeholdersAreLeftToTheCaller()
{
    const QString text = textById("ID_imsignalobject_SomeOneOfMicrolectures");
    // The draft name depends on this: the hub's text must still contain %1 when the nickname is
    // put in.
    QVERIFY(text.contains(QStringLiteral("%1")));
    QCOMPARE(text.arg(QStringLiteral("Ann")), QStringLiteral("Ann's micro-lecture "));
}

ORV_TEST_MAIN(tst_TextById)
#include "tst_textbyid.moc"
