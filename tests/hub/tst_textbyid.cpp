#include "hub/textbyid.h"
#include "orvtest.h"

class tst_TextById : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolvesThroughCatalogue_data();
    void resolvesThroughCatalogue();
};

void tst_TextById::resolvesThroughCatalogue_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shared key") << QByteArray("ID_Cancel") << QStringLiteral("Cancel");
    QTest::newRow("unknown id gives the id")
            << QByteArray("ID_nosuchcontext_Nothing") << QStringLiteral("ID_nosuchcontext_Nothing");
}

void tst_TextById::resolvesThroughCatalogue()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, expected);
    QCOMPARE(textById(id.constData()), expected);
}

ORV_TEST_MAIN(tst_TextById)
#include "tst_textbyid.moc"
