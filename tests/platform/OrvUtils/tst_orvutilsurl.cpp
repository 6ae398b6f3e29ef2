/*
 * Checks how pieces of a URL are joined and that the stored interface language loses its country.
 * init runs before each test and each data row, so that a locale set by one does not carry over.
 */
#include "orvsettings.h"
#include "orvtest.h"
#include "orvutilsurl.h"

class tst_OrvUtilsUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { OrvTest::resetSettings(); }
    void urlSplicing_data();
    void urlSplicing();
    void uiLocaleHasNoCountry();
};

void tst_OrvUtilsUrl::urlSplicing_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << QStringList { "http://h:1", "classroom/app" }
                           << "http://h:1/classroom/app";
    QTest::newRow("both slashes") << QStringList { "http://h/api/", "/a/b" } << "http://h/api/a/b";
    // Slashes at a joint shrink to one, but the two of the scheme and the one ending the last
    // piece stay.
    QTest::newRow("doubled") << QStringList { "http://h//", "//a", "b/" } << "http://h/a/b/";
    QTest::newRow("empty pieces") << QStringList { "", "http://h", "", "x" } << "http://h/x";
    QTest::newRow("none") << QStringList {} << QString();
}

void tst_OrvUtilsUrl::urlSplicing()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, url);
    QCOMPARE(OrvUtils::urlSplicing(parts), url);
}

void tst_OrvUtilsUrl::uiLocaleHasNoCountry()
{
    OrvSettings *settings = OrvSettings::instance();
    settings->setUiLocaleLang(QLocale(QLocale::Chinese, QLocale::Taiwan));
    // QLocale picks a default country when given AnyCountry, so the expected value is built the
    // same way.
    QCOMPARE(settings->getUiLocaleLang(), QLocale(QLocale::Chinese, QLocale::AnyCountry));
    settings->setUiLocaleLang(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(settings->getUiLocaleLang().language(), QLocale::English);
}

ORV_TEST_MAIN(tst_OrvUtilsUrl)
#include "tst_orvutilsurl.moc"
