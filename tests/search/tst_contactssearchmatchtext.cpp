/*
 * Checks how the contact search delegate prepares results for drawing: it stars out parts of phone
 * numbers and e-mail addresses, joins the matched members of a class into one line, and elides and
 * paints text with highlighted parts. Matches travel beside the text as a string of "start,end;"
 * pairs, counted in UTF-16 units with the end exclusive, so a step that changes the text must also
 * move or cut its pairs. The masking calls that take positions rewrite both arguments in place.
 * Seven of the tests are table driven, and all share one delegate member.
 */
#include "orvtest.h"
#include "painttest.h"
#include "searchtreetext.h"

#include "hub/textbyid.h"
#include "search/contactssearchdelegate.h"

#include <QPainter>
#include <QTextDocument>

#include <memory>

using Node = ContactsSearchDelegate::Node;

class tst_ContactsSearchMatchText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maskTelephone_data();
    void maskTelephone();
    void telephonePositions_data();
    void telephonePositions();
    void emojiTelephonePositions_data();
    void emojiTelephonePositions();
    void emailPositions_data();
    void emailPositions();
    void memberText_data();
    void memberText();
    void memberTextOfNothing();
    void highlightSpan_data();
    void highlightSpan();
    void htmlElidedText_data();
    void htmlElidedText();
    void staticText();

private:
    ContactsSearchDelegate m_delegate;
};

void tst_ContactsSearchMatchText::maskTelephone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    // Counted from 0, characters 3 to 6 become stars: 139, then 1234 masked, then 5678.
    QTest::newRow("eleven digits") << "13912345678"
                                   << "139****5678";
    // The span tags are copied through without being counted, so 139 is still the first three
    // characters and the mask starts after the closing tag.
    QTest::newRow("tags pass uncounted") << "<span>139</span>12345678"
                                         << "<span>139</span>****5678";
    QTest::newRow("tags inside the zone") << "139<span>1234</span>5678"
                                          << "139<span>****</span>5678";
    // "<b>" is ordinary text here and uses up the three characters that stay visible, so the mask
    // falls on 1234.
    QTest::newRow("other tags count") << "<b>12345678"
                                      << "<b>****5678";
    QTest::newRow("three characters") << "123"
                                      << "123";
    // The mask stops where the text ends, so a fourth character alone gives one star and nothing
    // is padded.
    QTest::newRow("four characters") << "1234"
                                     << "123*";
    QTest::newRow("seven characters") << "1234567"
                                      << "123****";
    QTest::newRow("empty") << ""
                           << "";
    // Without its closing bracket this is no tag but five counted characters: "<sp" stays and "an"
    // is masked.
    QTest::newRow("a broken tag") << "<span"
                                  << "<sp**";
    // A character outside the basic plane counts once and is masked whole.
    QTest::newRow("emoji in the zone") << "139😀2345678"
                                       << "139****5678";
    // The first three characters are 1, the emoji and 9, which take four units. Counting units
    // instead would start the mask one character early, at the 9.
    QTest::newRow("emoji before the zone") << "1😀912345678"
                                           << "1😀9****5678";
    QTest::newRow("emoji after the zone") << "1391234😀678"
                                          << "139****😀678";
    // 0xd83d is the first half of a surrogate pair with no second half after it. It counts as one
    // character, so the mask takes it and 234, and 5678 stays.
    QTest::newRow("a lone half") << QStringLiteral("139") + QChar(0xd83d)
                    + QStringLiteral("2345678")
                                 << "139****5678";
}

// This overload hands the masked text back as its result, unlike the one with positions, which
// writes into its arguments.
void tst_ContactsSearchMatchText::maskTelephone()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(m_delegate.processTelphoneString(text), masked);
}

// The rows are matches in 13912345678, whose stars take units 3 up to but not including 7. A pair
// with one end among the stars is cut back to its visible part.
void tst_ContactsSearchMatchText::telephonePositions_data()
{
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("trimmed");

    // 0,3 ends exactly where the zone begins and stays, 4,6 lies inside and goes, and 5,9 starts
    // inside, so its start moves to 7.
    QTest::newRow("inside and from inside") << "0,3;4,6;5,9;"
                                            << "0,3;7,9;";
    QTest::newRow("into the zone") << "1,5;"
                                   << "1,3;";
    // With both ends outside the zone the pair is kept whole, so the highlight runs across the
    // stars too.
    QTest::newRow("over the whole zone") << "2,9;"
                                         << "2,9;";
    // When no pair is left the result is a lone ";" and not an empty string; the empty input below
    // gives the same.
    QTest::newRow("inside only") << "4,6;"
                                 << ";";
    // The start at 3 counts as inside and moves to 7, while the end at 7 counts as outside. What
    // remains is an empty pair, which is kept.
    QTest::newRow("touching the zone's end") << "3,7;"
                                             << "7,7;";
    QTest::newRow("after the zone") << "7,11;"
                                    << "7,11;";
    QTest::newRow("before the zone") << "0,2;"
                                     << "0,2;";
    QTest::newRow("none") << ""
                          << ";";
    // The last pair is read without its separator, and the result has one added.
    QTest::newRow("no trailing separator") << "0,3;8,9"
                                           << "0,3;8,9;";
    // Items that are not two numbers are dropped.
    QTest::newRow("junk") << "x;1,5;,;7,y;"
                          << "1,3;";
    QTest::newRow("one number") << "5;"
                                << ";";
    // 2147483648 is one more than a 32-bit int can hold, so that pair is dropped as malformed
    // while the next one survives.
    QTest::newRow("overflowing") << "2147483648,9;0,1;"
                                 << "0,1;";
    // The first two fields make the pair and the third is ignored.
    QTest::newRow("three fields") << "8,10,12;"
                                  << "8,10;";
}

// The given positions count units of the unmasked number, the expected ones units of the masked
// text. In the first row 9,12 marks 678, which stands at 8 to 11 once the emoji has shrunk to one
// star.
void tst_ContactsSearchMatchText::emojiTelephonePositions_data()
{
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("trimmed");

    // The emoji takes units 3 and 4 and becomes one star: what follows
    // moves one unit left, and the zone is still the four stars.
    QTest::newRow("in the zone, match after it") << "139😀2345678"
                                                 << "0,3;9,12;"
                                                 << "139****5678"
                                                 << "0,3;8,11;";
    // In the unmasked number the zone runs from 3 to 8, because the emoji takes two units. The end
    // at 6 therefore lies inside and is cut to 3.
    QTest::newRow("in the zone, match into it") << "139😀2345678"
                                                << "1,6;"
                                                << "139****5678"
                                                << "1,3;";
    // Before the zone it stays two units, and so does the zone's start.
    QTest::newRow("before the zone") << "1😀912345678"
                                     << "0,3;8,12;"
                                     << "1😀9****5678"
                                     << "0,3;8,12;";
}

void tst_ContactsSearchMatchText::emojiTelephonePositions()
{
    QFETCH(QString, telephone);
    QFETCH(QString, positions);
    QFETCH(QString, shown);
    QFETCH(QString, trimmed);
    m_delegate.processTelphoneString(telephone, positions);
    QCOMPARE(telephone, shown);
    QCOMPARE(positions, trimmed);
}

void tst_ContactsSearchMatchText::telephonePositions()
{
    QFETCH(QString, positions);
    QFETCH(QString, trimmed);
    // A new copy for each row, since the call overwrites the number with its masked form.
    QString telephone = QStringLiteral("13912345678");
    m_delegate.processTelphoneString(telephone, positions);
    QCOMPARE(telephone, QStringLiteral("139****5678"));
    QCOMPARE(positions, trimmed);
}

// Two characters on each side of "@" are masked. The "@" stays readable but belongs to the zone
// when pairs are cut.
void tst_ContactsSearchMatchText::emailPositions_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("trimmed");

    // "@" at 4: the zone is 2 to 6.
    QTest::newRow("into the zone") << "john@example.com"
                                   << "0,4;"
                                   << "jo**@**ample.com"
                                   << "0,2;";
    // The stars end after unit 6, so a pair that starts at 5 starts again at 7.
    QTest::newRow("from inside") << "john@example.com"
                                 << "5,9;"
                                 << "jo**@**ample.com"
                                 << "7,9;";
    // 3,5 covers the "n" and the visible "@". Both count as zone, so the pair goes.
    QTest::newRow("inside") << "john@example.com"
                            << "3,5;"
                            << "jo**@**ample.com"
                            << ";";
    QTest::newRow("over the zone") << "john@example.com"
                                   << "0,16;"
                                   << "jo**@**ample.com"
                                   << "0,16;";
    // Without "@" the zone is the first two characters.
    QTest::newRow("no @") << "nobody"
                          << "0,4;"
                          << "**body"
                          << "2,4;";
    QTest::newRow("junk") << "john@example.com"
                          << "a,b;7,9"
                          << "jo**@**ample.com"
                          << "7,9;";
    // The emoji (units 0 and 1) becomes one star, so "@" moves from 3 to 2.
    QTest::newRow("emoji in the zone") << "😀a@x.com"
                                       << "0,3;6,9;"
                                       << "**@**com"
                                       << "5,8;";
}

void tst_ContactsSearchMatchText::emailPositions()
{
    QFETCH(QString, email);
    QFETCH(QString, positions);
    QFETCH(QString, shown);
    QFETCH(QString, trimmed);
    m_delegate.processEmailString(email, positions);
    QCOMPARE(email, shown);
    QCOMPARE(positions, trimmed);
}

// In the tree text, malias holds the pairs found in the alias and mname those found in the name. A
// member with neither is left out of the line.
void tst_ContactsSearchMatchText::memberText_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("positions");

    const QString comma = textById("ID_comma1");
    // The second member's positions move by the first's length and the
    // separator's.
    const int second = 4 + comma.size();
    // With a separator of one character, Bob would start at 4 + 1 = 5 and his pair 1,3 would
    // become 6,8.
    QTest::newRow("alias and name")
            << "[cluster#8[cluster#1/8{user=Annabel alias=Anna malias@0,2;} "
               "cluster#2/8{user=Bob mname@1,3;}]]"
            << "Anna" + comma + "Bob"
            << QStringLiteral("0,2;%1,%2;").arg(second + 1).arg(second + 3);
    // Name pairs are dropped when the alias is shown, because they index a different string.
    QTest::newRow("alias wins over name")
            << "[cluster#8[cluster#1/8{user=Annabel alias=Anna mname@0,3; malias@1,2;}]]"
            << "Anna"
            << "1,2;";
    // Ann adds neither text nor a separator, so Bob's pair is not moved.
    QTest::newRow("children that matched nothing")
            << "[cluster#8[cluster#1/8{user=Ann} cluster#2/8{user=Bob mname@0,1;}]]"
            << "Bob"
            << "0,1;";
    // An mname without pairs still marks Ann as matched. She is listed with an empty ";" entry,
    // and Bob's pair moves past her three letters and the separator.
    QTest::newRow("a member without positions")
            << "[cluster#8[cluster#1/8{user=Ann mname} cluster#2/8{user=Bob mname@0,1;}]]"
            << "Ann" + comma + "Bob"
            << QStringLiteral(";%1,%2;").arg(3 + comma.size()).arg(4 + comma.size());
    QTest::newRow("several pairs, one malformed")
            << "[cluster#8[cluster#1/8{user=Annabel mname@0,1;x;4,5}]]"
            << "Annabel"
            << "0,1;4,5;";
    // The class number is no fallback here: a class with children of which none matched gives
    // empty text.
    QTest::newRow("no child matched") << "[cluster#8[cluster#1/8{user=Ann}]]"
                                      << ""
                                      << "";
    QTest::newRow("no children: the class number") << "[cluster#8{cid=12345 cid@1,3;}]"
                                                   << "12345"
                                                   << "1,3;";
}

void tst_ContactsSearchMatchText::memberText()
{
    QFETCH(QString, tree);
    QFETCH(QString, text);
    QFETCH(QString, positions);
    // The smart pointer keeps the tree alive during the call. The class node is the root's first
    // child.
    std::unique_ptr<Node> root(SearchTreeText::fill(tree));
    QString madeText;
    QString madePositions;
    m_delegate.processClustNodeString(root->getChilds().first(), madeText, madePositions);
    QCOMPARE(madeText, text);
    QCOMPARE(madePositions, positions);
}

void tst_ContactsSearchMatchText::memberTextOfNothing()
{
    QString text = QStringLiteral("kept");
    QString positions = QStringLiteral("1,2;");
    // A null node leaves both arguments as they were.
    m_delegate.processClustNodeString(nullptr, text, positions);
    QCOMPARE(text, QStringLiteral("kept"));
    QCOMPARE(positions, QStringLiteral("1,2;"));

    // Appended to what the caller gave; nothing appended without a match.
    std::unique_ptr<Node> root(SearchTreeText::fill(
            "[cluster#8[cluster#1/8{user=Ann} cluster#2/8{user=Bo mname@0,1;}]]"));
    // The text is replaced but the positions are appended, so a caller who wants just this node's
    // pairs has to pass in an empty string.
    m_delegate.processClustNodeString(root->getChilds().first(), text, positions);
    QCOMPARE(text, QStringLiteral("Bo"));
    QCOMPARE(positions, QStringLiteral("1,2;0,1;"));
}

void tst_ContactsSearchMatchText::highlightSpan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("span");

    QTest::newRow("plain") << "Ann" << 300
                           << "<span style='font-size:12px; color:#009265;'>Ann</span>";
    // A name that contains markup must be shown as typed, so it is escaped before the span is put
    // around it.
    QTest::newRow("markup is escaped")
            << "<b>A&B</b>" << 300
            << "<span style='font-size:12px; color:#009265;'>&lt;b&gt;A&amp;B&lt;/b&gt;</span>";
}

void tst_ContactsSearchMatchText::highlightSpan()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, span);
    // The last argument becomes the font size in the span, here 12px.
    QCOMPARE(m_delegate.setHighLight(text, width, 12), span);
}

void tst_ContactsSearchMatchText::htmlElidedText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("changed");

    QTest::newRow("fits") << "<b>Ann</b>"
                          << "Ann" << 300 << false;
    // Without plain text to measure, the markup is left alone however narrow the space is.
    QTest::newRow("empty plain text") << "<b>Ann</b>"
                                      << "" << 5 << false;
    QTest::newRow("plain tail at the end") << "<b>Ann</b>abelle of the sea"
                                           << "Annabelle of the sea" << 60 << true;
    // The kept part comes again further on: the tail is still what follows
    // the start.
    QTest::newRow("repeating text") << "<b>abc</b>abcabcabcabcabcabc"
                                    << "abcabcabcabcabcabcabc" << 50 << true;
    // The text is too wide, but all of it sits inside the tag. With no plain tail after the tag
    // there is nothing to cut, so the markup stays.
    QTest::newRow("tail not at the end") << "<b>Annabelle of the sea</b>"
                                         << "Annabelle of the sea" << 60 << false;
}

// The elided text is checked by its properties and not against a fixed string, because where it is
// cut depends on the glyph widths of the font in use.
void tst_ContactsSearchMatchText::htmlElidedText()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QFETCH(int, width);
    QFETCH(bool, changed);
    QImage image(300, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(14);
    // The same font is measured again below, so the width check uses the metrics the painter had.
    painter.setFont(font);
    const QString before = html;
    m_delegate.processHtmlElidedText(&painter, QRect(0, 0, width, 30), html, plain);
    QCOMPARE(html != before, changed);
    if (!changed)
        return;
    // Rendering to plain text removes the tags, which leaves the characters a user would see.
    QTextDocument document;
    document.setHtml(html);
    const QString shown = document.toPlainText();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(QFontMetrics(font).horizontalAdvance(shown) <= width, qPrintable(shown));
    // Without the ellipsis, the rest has to be an unbroken beginning of the plain text.
    QVERIFY(plain.startsWith(shown.chopped(1)));
}

void tst_ContactsSearchMatchText::staticText()
{
    QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QString text = QStringLiteral("<span>Ann</span>abel");
    m_delegate.drawStaticText(&painter, QRect(10, 0, 280, 40), text, QString());
    // Painting has to be finished before the pixels are read.
    painter.end();
    const PaintTest::Runs green
            = PaintTest::columnRuns(image, image.rect(), PaintTest::isHighlight);
    const PaintTest::Runs ink = PaintTest::columnRuns(image, image.rect(), PaintTest::isInk);
    // Checked before the runs are used, since first() and last() need a list that is not empty.
    QVERIFY(!green.isEmpty());
    QVERIFY(green.first().first >= 10);
    // The untagged "abel" is drawn after the highlighted "Ann", so ink has to reach further right
    // than the highlight colour.
    QVERIFY(ink.last().second > green.last().second);
}

ORV_TEST_MAIN(tst_ContactsSearchMatchText)
#include "tst_contactssearchmatchtext.moc"
