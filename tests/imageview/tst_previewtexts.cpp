/*
 * Crosses three places that show foreign text with three strings full of markup, nine rows in all,
 * and checks that each string reads back unchanged. The place's name selects the window and the
 * loader: a pixmap with a title for the cloud file, a list of path and caption pairs for the other
 * two.
 */
#include "orvtest.h"

#include "previewfixture.h"

#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

// Names and captions that come from a server or a sender, shown by the
// two preview windows as written: markup in them is text, never bold
// letters, pictures or links.
class tst_PreviewTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAsWritten_data();
    void shownAsWritten();
};

void tst_PreviewTexts::shownAsWritten_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");

    const QStringList places { "cloud file's title", "caption in ImagePreview",
                               "caption in ChatImagePreview" };
    // Each string would change if read as HTML: the last one would show as "Tom & Jerry <3.png".
    const QList<QPair<const char *, QString>> texts {
        { "bold and italics", QStringLiteral("<b>Mia</b> & <i>Co</i>.png") },
        { "a picture and a link", QStringLiteral("<img src=\"x.png\"><a href=\"y\">z</a>.jpg") },
        { "entities", QStringLiteral("Tom &amp; Jerry &lt;3.png") },
    };
    for (const QString &where : places) {
        for (const auto &text : texts)
            QTest::addRow("%s, %s", qPrintable(where), text.first) << where << text.second;
    }
}

void tst_PreviewTexts::shownAsWritten()
{
    QFETCH(QString, where);
    QFETCH(QString, text);

    const QPixmap pixmap = QPixmap::fromImage(picture(QSize(200, 150)));
    if (where == QLatin1String("cloud file's title")) {
        ImagePreview window(nullptr, true);
        window.load(pixmap, true, QStringLiteral("/f/9"), 9, text, 2);
        QCOMPARE(OrvTest::shownText(Probe::titleLabel(window)), text);
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    // Captions are loaded with a path, so the picture must exist on disk first.
    QVERIFY(pixmap.save(path));
    if (where == QLatin1String("caption in ImagePreview")) {
        ImagePreview window(nullptr, true);
        window.load({ { path, text } }, 0);
        // Had the caption been set as HTML, the plain text would lack its tags: <b>Mia</b> would
        // come back as Mia.
        QCOMPARE(Probe::description(window)->toPlainText(), text);
    } else {
        // Takes whatever the two comparisons above let through, so a new place needs its own
        // branch.
        ChatImagePreview window;
        window.load({ { path, text } }, 0);
        QCOMPARE(Probe::description(window)->toPlainText(), text);
    }
}

ORV_TEST_MAIN(tst_PreviewTexts)

#include "tst_previewtexts.moc"
