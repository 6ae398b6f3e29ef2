/*
 * Checks that HoverPixmapWidget prints a lesson name, a public course id and its note character
 * for character. The test fills a card with setCardData(), lays it out and looks for each value
 * among the texts that the card's labels show. The card itself is never put on screen.
 */
#include "classjoinfixture.h"
#include "orvtest.h"

#include "classjoin/hoverpixmapwidget.h"

#include <QLabel>

using namespace ClassJoinFixture;

// The public course's invitation card shows the values it is given as
// written: the lesson, the public course id and its note come from the
// server and may look like markup.
class tst_HoverPixmapWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ClassJoinFixture::load(); }
    void valuesShownAsWritten_data();
    void valuesShownAsWritten();
};

void tst_HoverPixmapWidget::valuesShownAsWritten_data()
{
    QTest::addColumn<QString>("lessonName");
    QTest::addColumn<QString>("publicCourseId");
    QTest::addColumn<QString>("idNote");

    QTest::newRow("plain") << "Openings"
                           << "83746152"
                           << "Scan to join";
    QTest::newRow("bold, italics and a link") << "<b>Op</b>"
                                              << "<i>8374</i>"
                                              << "<a href=\"y\">z</a>";
    // Taken for markup, these would read Op & E, 8374<5 and <3, and none of them would be found.
    QTest::newRow("entities") << "Op &amp; E"
                              << "8374&lt;5"
                              << "&lt;3";
}

void tst_HoverPixmapWidget::valuesShownAsWritten()
{
    QFETCH(QString, lessonName);
    QFETCH(QString, publicCourseId);
    QFETCH(QString, idNote);

    OrvEngine::LessonInfo openings = lesson();
    openings.name = lessonName;
    HoverPixmapWidget card;
    card.setCardData(publicCourseId, QString(), QPixmap(), idNote, openings, QStringLiteral("Wu"),
                     QPixmap());
    card.updateScaledLayout(1.0);
    QStringList shown;
    for (const QLabel *label : card.findChildren<QLabel *>())
        shown << OrvTest::shownText(label);
    // contains() wants one label whose whole text equals the value, so a shortened value, or one
    // with other words around it, fails. The message then lists what the labels did show.
    for (const QString &value : { lessonName, publicCourseId, idNote })
        QVERIFY2(shown.contains(value), qPrintable(value + " | " + shown.join(" | ")));
}

ORV_TEST_MAIN(tst_HoverPixmapWidget)

#include "tst_hoverpixmapwidget.moc"
