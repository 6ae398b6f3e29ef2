/*
 * Checks highlighted text drawing, email masking, HTML escaping and eliding. The drawing tests
 * render into an off-screen image with draw(), reduce its pixels to runs of highlighted columns,
 * and compare these with runs computed from character ranges by expectedRuns(). Both sides have to
 * use testFont(), because the expected columns follow from its glyph widths. The string helpers
 * are compared with literal results or with Qt's own eliding.
 */
#include "orvtest.h"
#include "painttest.h"

#include "orvutilshelper.h"
#include "orvutilshighlight.h"

#include <QPainter>

using PaintTest::Run;
using PaintTest::Runs;

namespace {

const QColor Highlight(QStringLiteral("#009265"));
const QColor Plain(QStringLiteral("#232323"));
constexpr int Width = 400;
constexpr int Height = 30;

QFont testFont()
{
    // A pixel size keeps the text the same size whatever the screen's DPI.
    QFont font;
    font.setPixelSize(14);
    return font;
}

// The image keeps its full Width even when a smaller width is passed, so ink beyond the rect's
// side would show up. The rect starts at y = 5, which leaves room to notice drawing above it.
QImage draw(const QString &text, const QString &positions, int offset = 0, int width = Width,
            int elideMode = Qt::ElideRight)
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it needs a known background before any colour is
    // searched for.
    image.fill(Qt::white);
    QPainter painter(&image);
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WordWrap);
    OrvUtils::highlight(&painter, QRect(0, 5, width, 20), positions, Highlight, Plain, option,
                        testFont(), text, width, elideMode, offset);
    return image;
}

// "a-b" items: the characters [a, b) of text, as columns.
Runs expectedRuns(const QString &text, const QString &ranges)
{
    Runs runs;
    // Ranges are separated by blanks; an empty string gives no runs, which stands for "nothing
    // highlighted".
    for (const QString &item : ranges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList bounds = item.split(QLatin1Char('-'));
        runs << PaintTest::textColumns(testFont(), text, bounds.at(0).toInt(), bounds.at(1).toInt(),
                                       0);
    }
    return runs;
}

Runs highlighted(const QImage &image)
{
    return PaintTest::columnRuns(image, image.rect(), PaintTest::isHighlight);
}

} // namespace

class tst_OrvUtilsHighlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void positions_data();
    void positions();
    void markupIsDrawnLiterally();
    void drawsAtTheTopOfTheRect();
    void elidedTextNeverHighlightsTheEllipsis();
    void lineBreaksKeepPositions();
    void displayEmail_data();
    void displayEmail();
    void escapeHtmlTag_data();
    void escapeHtmlTag();
    void limitString();
    void limitStringOfLongText_data();
    void limitStringOfLongText();
};

// Position strings come from outside; what does not parse is skipped and
// what lies beyond the text is cut to it.
void tst_OrvUtilsHighlight::positions_data()
{
    QTest::addColumn<QString>("positions");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << "" << 0 << "";
    QTest::newRow("one pair") << "1,3;" << 0 << "1-3";
    QTest::newRow("whole text") << "0,7" << 0 << "0-7";
    QTest::newRow("two pairs") << "0,1;;6,7;" << 0 << "0-1 6-7";
    // The offset shifts both ends of a pair: 0 + 3 and 2 + 3 give 3-5.
    QTest::newRow("after a label") << "0,2;" << 3 << "3-5";
    QTest::newRow("only separators") << ";;;" << 0 << "";
    QTest::newRow("one number") << "1;" << 0 << "";
    QTest::newRow("empty fields") << ",;" << 0 << "";
    QTest::newRow("not numbers") << "a,b;" << 0 << "";
    // A bad item is dropped as a whole, and reading goes on with the next one.
    QTest::newRow("half a number") << "1,x;2,4" << 0 << "2-4";
    QTest::newRow("junk item kept apart") << "0,2;junk;" << 0 << "0-2";
    // The text, "Annabel", has seven characters, so the end 99 is cut to 7.
    QTest::newRow("end beyond the text") << "5,99;" << 0 << "5-7";
    QTest::newRow("start before the text") << "-3,2;" << 0 << "0-2";
    QTest::newRow("reversed") << "4,2;" << 0 << "";
    QTest::newRow("empty pair") << "3,3;" << 0 << "";
    QTest::newRow("wholly beyond") << "99,120;" << 0 << "";
    // 2147483648 is one more than the largest 32-bit int, so the item does not parse and only the
    // second pair counts.
    QTest::newRow("overflowing number") << "2147483648,3;0,1" << 0 << "0-1";
    // The shifted pair, 2147483600 to 2147483602, still fits in an int but lies far beyond the
    // seven characters.
    QTest::newRow("offset beyond the text") << "0,2;" << 2147483600 << "";
    // 3 - 3 and 5 - 3 give 0-2.
    QTest::newRow("negative offset") << "3,5;" << -3 << "0-2";
    // A surplus field is ignored and does not spoil the pair before it.
    QTest::newRow("three fields") << "1,2,3;" << 0 << "1-2";
    QTest::newRow("blanks") << " 1 , 3 ;" << 0 << "1-3";
}

void tst_OrvUtilsHighlight::positions()
{
    QFETCH(QString, positions);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    const QString text = QStringLiteral("Annabel");
    const QImage image = draw(text, positions, offset);
    // The difference is a text for the failure message; empty means that the runs agree.
    const QString difference
            = PaintTest::compareRuns(highlighted(image), expectedRuns(text, expected));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The rest stays in the text colour.
    QVERIFY(!PaintTest::columnRuns(image, image.rect(), PaintTest::isInk).isEmpty());
}

// The same pixels as the text drawn by the painter itself: nothing in it
// is read as markup.
void tst_OrvUtilsHighlight::markupIsDrawnLiterally()
{
    const QString text = QStringLiteral("<b>A&amp;B</b> <img src=x>");
    const QImage drawn = draw(text, QString());

    QImage plain(Width, Height, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    QPainter painter(&plain);
    painter.setFont(testFont());
    painter.setPen(Plain);
    // drawText() with a point takes the baseline, so the ascent is added to the rect's top at 5 to
    // place the glyphs where highlight() puts them.
    painter.drawText(QPoint(0, 5 + QFontMetrics(testFont()).ascent()), text);
    // Painting has to be finished before the image is compared.
    painter.end();
    QCOMPARE(drawn, plain);

    // And a match inside the markup lands on its characters.
    const QString difference
            = PaintTest::compareRuns(highlighted(draw(text, "0,3;")), expectedRuns(text, "0-3"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Callers centre the line themselves (the rect's height is theirs).
void tst_OrvUtilsHighlight::drawsAtTheTopOfTheRect()
{
    const QImage image = draw(QStringLiteral("Annabel"), QString());
    const QFontMetrics metrics(testFont());
    // The bounds start out inverted, so the first ink pixel found sets both.
    int top = Height;
    int bottom = -1;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (PaintTest::isInk(image.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The ink has to lie within one line height from the rect's top; a line centred in the rect's
    // 20 pixels would start lower by half of the spare height.
    QVERIFY(top >= 5);
    QVERIFY(bottom < 5 + metrics.height());
}

void tst_OrvUtilsHighlight::elidedTextNeverHighlightsTheEllipsis()
{
    const QString text = QStringLiteral("Annabel Lee of the Kingdom by the Sea");
    const int width = 90;
    // The second pair, 20 to 37, runs to the end of the text and lies behind the cut. Only 0-2 is
    // expected, so the ellipsis that replaces those characters must stay in the plain colour.
    const QImage image = draw(text, QStringLiteral("0,2;20,37;"), 0, width);
    // Confirms that the text really is too long for 90 pixels in this font; otherwise nothing
    // would be elided and the check would lose its point.
    const QString elided = QFontMetrics(testFont()).elidedText(text, Qt::ElideRight, width);
    QVERIFY(elided.endsWith(QChar(0x2026)));
    const QString difference
            = PaintTest::compareRuns(highlighted(image), expectedRuns(text, "0-2"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(PaintTest::columnRuns(image, image.rect(), PaintTest::isInk).last().second < width);

    // Drawn whole when asked not to elide, cut off at the rect's side.
    const QImage whole
            = draw(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"), QString(), 0, width, Qt::ElideNone);
    const int lastInk = PaintTest::columnRuns(whole, whole.rect(), PaintTest::isInk).last().second;
    QVERIFY(lastInk < width);
    // M is a wide letter with narrow gaps, so text cut at the side has ink within the last few
    // columns.
    QVERIFY(lastInk >= width - 3);
}

void tst_OrvUtilsHighlight::lineBreaksKeepPositions()
{
    // The line feed counts as one character and is drawn like a blank: 1, 2, break, 3, 4 have the
    // indexes 0 to 4, so the pair 3,5 covers "34".
    const QString text = QStringLiteral("12\n34");
    const QString difference
            = PaintTest::compareRuns(highlighted(draw(text, QStringLiteral("3,5;"))),
                                     expectedRuns(QStringLiteral("12 34"), QStringLiteral("3-5")));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_OrvUtilsHighlight::displayEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<QString>("shown");

    // Up to two characters on either side of the @ become stars: john turns into jo** and example
    // into **ample.
    QTest::newRow("address") << "john@example.com" << true << "jo**@**ample.com";
    QTest::newRow("short local part") << "a@b.c" << true << "*@**c";
    // Without an @ the stars fall on the first two characters, as if the @ stood just before the
    // text.
    QTest::newRow("no @") << "nobody" << true << "**body";
    QTest::newRow("@ last") << "abc@" << true << "a**@";
    // The first @ decides: ab and cd are starred, while the second @ and ef stay.
    QTest::newRow("two @") << "ab@cd@ef" << true << "**@**@ef";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("not masked") << "john@example.com" << false << "john@example.com";
    // A character outside the basic plane is one star, never half of one.
    QTest::newRow("emoji in the zone") << "😀a@x.com" << true << "**@**com";
    QTest::newRow("emoji after the zone") << "ab@cd😀" << true << "**@**😀";
    QTest::newRow("emoji before the zone") << "😀abc@de" << true << "😀a**@**";
}

void tst_OrvUtilsHighlight::displayEmail()
{
    QFETCH(QString, email);
    QFETCH(bool, mask);
    QFETCH(QString, shown);
    const QString masked = OrvUtils::displayEmail(email, mask);
    QCOMPARE(masked, shown);
    // Goes through the UTF-16 units: each low surrogate needs a high one before it, and each high
    // one a low one after it.
    for (int i = 0; i < masked.size(); ++i) {
        const QChar c = masked.at(i);
        QVERIFY2(!c.isLowSurrogate() || (i > 0 && masked.at(i - 1).isHighSurrogate()),
                 "half a surrogate pair");
        QVERIFY2(!c.isHighSurrogate()
                         || (i + 1 < masked.size() && masked.at(i + 1).isLowSurrogate()),
                 "half a surrogate pair");
    }
    // Text of the basic plane keeps its length.
    if (email.toUcs4().size() == email.size())
        QCOMPARE(shown.size(), email.size());
}

void tst_OrvUtilsHighlight::escapeHtmlTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lineBreaks");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("markup") << "<b>A & \"B\"</b>" << false
                            << "&lt;b&gt;A &amp; &quot;B&quot;&lt;/b&gt;";
    // The input is taken as plain text, so the & of an existing entity is escaped again.
    QTest::newRow("entity stays text") << "&amp;" << false << "&amp;amp;";
    QTest::newRow("breaks kept") << "a\nb" << false << "a\nb";
    // A carriage return with its line feed gives one <br/>, not two. The inserted tags stay
    // unescaped while the < of the text does not, so escaping must not touch the new tags.
    QTest::newRow("breaks as <br/>") << "a<\r\nb\nc" << true << "a&lt;<br/>b<br/>c";
}

void tst_OrvUtilsHighlight::escapeHtmlTag()
{
    QFETCH(QString, text);
    QFETCH(bool, lineBreaks);
    QFETCH(QString, escaped);
    // The function rewrites its argument in place, so text holds the result afterwards.
    OrvUtils::escapeHtmlTag(text, lineBreaks);
    QCOMPARE(text, escaped);
}

void tst_OrvUtilsHighlight::limitString()
{
    const QFontMetrics metrics(testFont());
    const QString text = QStringLiteral("Annabel Lee of the Kingdom by the Sea");
    // A limit exactly as wide as the text must not cut anything.
    QCOMPARE(OrvUtilsHelper::limitString(metrics, text, metrics.horizontalAdvance(text),
                                         Qt::ElideRight),
             text);
    const QString right = OrvUtilsHelper::limitString(metrics, text, 80, Qt::ElideRight);
    QVERIFY(right.endsWith(QChar(0x2026)));
    // The ellipsis counts towards the limit.
    QVERIFY(metrics.horizontalAdvance(right) <= 80);
    const QString middle = OrvUtilsHelper::limitString(metrics, text, 80, Qt::ElideMiddle);
    // Eliding in the middle keeps both ends: the A of Annabel and the last a of Sea.
    QVERIFY(middle.startsWith(QLatin1Char('A')) && middle.endsWith(QLatin1Char('a')));
    QCOMPARE(OrvUtilsHelper::limitString(metrics, text, 80, Qt::ElideNone), text);

    // A megabyte of characters that take no room: still cut, and marked so.
    const QString invisible = QString(1 << 20, QChar(0x200B));
    // U+200B has no width, so a limit by width alone would let all 1,048,576 characters through;
    // the length has to be bounded as well.
    const QString cut = OrvUtilsHelper::limitString(metrics, invisible, 80, Qt::ElideRight);
    QVERIFY(cut.size() < 1000);
    QVERIFY(cut.endsWith(QChar(0x2026)));
}

void tst_OrvUtilsHighlight::limitStringOfLongText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");

    // 38 characters repeated 500 times make 19,000, far more than 120 pixels can show.
    const QString words = QStringLiteral("Annabel Lee of the Kingdom by the Sea ").repeated(500);
    QTest::newRow("right") << words << int(Qt::ElideRight);
    QTest::newRow("left") << words << int(Qt::ElideLeft);
    QTest::newRow("middle") << words << int(Qt::ElideMiddle);
    // Each emoji takes two UTF-16 units, so shortening the text before measuring must not split a
    // pair.
    QTest::newRow("emoji") << QStringLiteral("😀").repeated(5000) << int(Qt::ElideRight);
}

// Only the part a line can show is measured, with the result the whole
// text gives.
void tst_OrvUtilsHighlight::limitStringOfLongText()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    const QFontMetrics metrics(testFont());
    const auto elide = Qt::TextElideMode(mode);
    const QString shown = OrvUtilsHelper::limitString(metrics, text, 120, elide);
    // Qt's eliding of the whole text is the reference, so any shortcut for long text has to give
    // exactly the same string.
    QCOMPARE(shown, metrics.elidedText(text, elide, 120));
    QVERIFY(metrics.horizontalAdvance(shown) <= 120);
}

ORV_TEST_MAIN(tst_OrvUtilsHighlight)
#include "tst_orvutilshighlight.moc"
