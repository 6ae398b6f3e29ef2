/*
 * Writes pictures and QR codes into a temporary directory, reads them back through OrvUtils and
 * compares sizes, texts and failures; link lookups and the folder probe are checked on plain
 * strings and paths. A method ending in _data fills a table, and Qt Test runs the method of the
 * same name once per row. The picture tests share m_dir, so a file may be written over by a later
 * row or test, and each test writes its file before it reads it. The folder test makes a directory
 * of its own because it finally checks that nothing was left in it.
 */
#include "orvtest.h"

#include "orvutilsfiles.h"
#include "orvutilsimage.h"
#include "orvutilslinks.h"
#include "orvutilsqrcode.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

// The picture helpers of the utilities stand-in: capped decoding, QR codes
// both ways and the link lookups that the image menu relies on.
class tst_OrvUtilsImage : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents together with the test object. The names none.png and missing.png
    // must stay unwritten here, since two tests rely on those files not existing.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void decodingKeepsWithinTheBound_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QByteArray>("format");
        // A default QSize, which is invalid, stands for no bound.
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QSize>("decoded");

        QTest::newRow("small png, no bound")
                << QSize(300, 200) << QByteArray("png") << QSize() << QSize(300, 200);
        // A bound may only shrink: 300 by 200 is not enlarged towards 2000.
        QTest::newRow("small jpeg within")
                << QSize(300, 200) << QByteArray("jpg") << QSize(2000, 2000) << QSize(300, 200);
        // The ratio is kept: 5000 down to 2000 is a factor of 0.4, so 1000 becomes 400.
        QTest::newRow("wide jpeg")
                << QSize(5000, 1000) << QByteArray("jpg") << QSize(2000, 2000) << QSize(2000, 400);
        // Here the height exceeds the bound: 4000 down to 2000 halves both sides, so the width
        // becomes 500 although 1000 was within it.
        QTest::newRow("tall png") << QSize(1000, 4000) << QByteArray("png") << QSize(2000, 2000)
                                  << QSize(500, 2000);
    }

    void decodingKeepsWithinTheBound()
    {
        QFETCH(QSize, stored);
        QFETCH(QByteArray, format);
        QFETCH(QSize, bound);
        QFETCH(QSize, decoded);

        QImage image(stored, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(QStringLiteral("p.") + QString::fromLatin1(format));
        QVERIFY(image.save(path, format.constData()));
        QCOMPARE(OrvUtils::loadFromPath(path, bound).size(), decoded);

        // The same bytes must give the same size when they come from memory instead of a path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(OrvUtils::loadFromData(file.readAll(), bound, true).size(), decoded);
    }

    void undecodableGivesNull()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The beginning resembles a PNG signature, so both the suffix and the first bytes promise
        // a picture that the decoder then cannot read.
        file.write("\x89PNG not really");
        // Closing flushes the bytes; otherwise the loader could find an empty file.
        file.close();
        QVERIFY(OrvUtils::loadFromPath(path, QSize(2000, 2000)).isNull());
        QVERIFY(OrvUtils::loadFromPath(m_dir.filePath(QStringLiteral("none.png"))).isNull());
        QVERIFY(OrvUtils::loadFromData(QByteArray("garbage"), QSize(10, 10), true).isNull());
    }

    void qrCodeRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");

        QTest::newRow("link") << "https://school.example/join?sn=1" << 0;
        QTest::newRow("unicode") << QString::fromUtf8("三年二班 ✓") << 2;
        QTest::newRow("long, high correction") << QString(300, QLatin1Char('x')) << 3;
    }

    void qrCodeRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, level);

        const QImage code = QImage::fromData(
                OrvUtils::genQrCode(text, level, Qt::black, QStringLiteral("#FFFFFF")));
        QVERIFY(!code.isNull());
        // The corner belongs to the quiet border. Without that border the dark finder pattern of
        // the code would start right here.
        QCOMPARE(code.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(OrvUtils::getQRCodeByImage(code), text);

        const QString path = m_dir.filePath(QStringLiteral("code.png"));
        QVERIFY(code.save(path));
        QCOMPARE(OrvUtils::getQRCode(path), text);
    }

    void noCodeGivesEmpty()
    {
        QImage blank(200, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        // The counter has already been raised by other tests, so only the difference means
        // anything.
        const quint64 before = OrvUtils::qrDecodeCount();
        QCOMPARE(OrvUtils::getQRCodeByImage(blank), QString());
        QCOMPARE(OrvUtils::getQRCodeByImage(QImage()), QString());
        QCOMPARE(OrvUtils::getQRCode(m_dir.filePath(QStringLiteral("missing.png"))), QString());
        // Three lookups may cost one decode: a null image and a missing file offer no pixels to
        // search.
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(1));
    }

    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isUrl");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("courseId");
        QTest::addColumn<QString>("key");

        QTest::newRow("class") << "https://s.example/j?sn=A1&cid=9" << true << "A1"
                               << "9"
                               << "";
        QTest::newRow("course by courseId") << "http://s.example/c?courseId=12" << true << ""
                                            << "12"
                                            << "";
        // The blanks around the link must not matter, and percent-decoding turns k%2B1 into k+1.
        QTest::newRow("card") << " https://s.example/u?userSecretKey=k%2B1 " << true << ""
                              << ""
                              << "k+1";
        QTest::newRow("file") << "file:///etc/hosts" << true << ""
                              << ""
                              << "";
        QTest::newRow("mail") << "mailto:ann@s.example" << true << ""
                              << ""
                              << "";
        // A tolerant QUrl would accept the inner blank, so the refusal has to come from
        // stringIsUrl.
        QTest::newRow("spaces inside") << "https://s.example/a b" << false << ""
                                       << ""
                                       << "";
        QTest::newRow("words") << "hello there" << false << ""
                               << ""
                               << "";
        QTest::newRow("empty") << "" << false << ""
                               << ""
                               << "";
    }

    void links()
    {
        QFETCH(QString, text);
        QFETCH(bool, isUrl);
        QFETCH(QString, sn);
        QFETCH(QString, courseId);
        QFETCH(QString, key);

        QCOMPARE(OrvUtils::stringIsUrl(text), isUrl);
        const QUrl url(text.trimmed(), QUrl::TolerantMode);
        QCOMPARE(OrvUtils::getSnFromUrl(url), sn);
        QCOMPARE(OrvUtils::getCourseIDFromUrl(url), courseId);
        QCOMPARE(OrvUtils::getUserSecretKeyFromText(text), key);
    }

    void folderWriteability()
    {
        QTemporaryDir folder;
        QString error;
        QVERIFY(OrvUtils::folderIsWriteable(folder.filePath(QStringLiteral("new.png")), error));
        QVERIFY(error.isEmpty());
        QVERIFY(!OrvUtils::folderIsWriteable(folder.filePath(QStringLiteral("none/new.png")),
                                             error));
        QVERIFY(error.contains(QStringLiteral("none")));
        // Emptied so that the last check proves the next call wrote a message itself.
        error.clear();
        QVERIFY(!OrvUtils::folderIsWriteable(folder.path(), error));
        QVERIFY(!error.isEmpty());
        // The probe leaves nothing behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

ORV_TEST_MAIN(tst_OrvUtilsImage)

#include "tst_orvutilsimage.moc"
