/*
 * Checks how ContactsSearchDelegate sizes and paints the rows of a ContactsSearchModel by
 * rendering single rows into images and probing their pixels. Each test starts from the model,
 * delegate and search results that init() builds, finds its row by label through row(), and
 * renders it with SearchRowFixture::render. Texts are checked by comparing the columns that carry
 * the highlight colour with columns measured from the expected font and string; grounds, lines and
 * pictures are checked at fixed points. Tests that need other results run a new search on the same
 * model, after which any index must be looked up again. cleanup() tears the shared state down and
 * turns a failed row lookup into a test failure.
 */
#include "orvtest.h"
#include "painttest.h"
#include "searchlisttext.h"
#include "searchrowfixture.h"
#include "searchtreetext.h"

#include "hub/textbyid.h"
#include "search/contactssearchdelegate.h"
#include "search/contactssearchmodel.h"

#include "avatarmanager.h"
#include "contactsengine.h"
#include "datasetloader.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>

#include <memory>

using PaintTest::Run;
using PaintTest::Runs;
using SearchRowFixture::render;

namespace {

// Results of every kind. The friends: a name match; a telephone match
// under an alias; a telephone match at its end without a name; name and
// alias; telephone and e-mail; all four (last). The classes: an alias
// match; a class found through two members; a course-name match under an
// alias; a number match (last). The staff: a name match, one the school
// chart does not know, a telephone match (last).
const char Records[] = "assistant#5{cid=5 course=Algebra course@0,3;} "
                       "friend#201{cid=301 user=Annabel name@0,3;} "
                       "friend#202{cid=302 user=Bob alias=Bobby tel=13912345678 tel@0,5;} "
                       "friend#203{cid=303 tel=13912345678 tel@9,11;} "
                       "friend#204{cid=304 user=Cat alias=Kitty name@0,2; alias@1,3;} "
                       "friend#205{cid=305 user=Dee alias=Dede tel=13800001111 "
                       "email=john@example.com tel@0,3; email@0,4;} "
                       "friend#206{cid=306 user=Eve alias=Evie tel=1 email=e@x name alias tel "
                       "email} "
                       "cluster#7{cid=7 course=Art calias=Artists calias@0,3;} "
                       "cluster#8{cid=8 course=Band course} "
                       "cluster#91/8{cid=8 user=Ann alias=Annie malias@0,2;} "
                       "cluster#92/8{cid=8 user=Bob mname@1,3;} "
                       "cluster#9{cid=9 course=Choir calias=Singers course@0,2;} "
                       "cluster#12345{cid=12345 course=Drama cid@1,3;} "
                       "staff#301{sid=2 uid=301 user=Dan depts=Maths;Physics staff@0,3;} "
                       "staff#302{sid=2 uid=302 user=Nobody staff@0,2;} "
                       "staff#303{sid=2 uid=303 user=Eli tel=13912345678 tel@3,7;}";

// Line is 235 in each channel, only five below Hover, so the checks against these three colours
// pass a slack of 0 to near().
const QColor White(255, 255, 255);
const QColor Hover(240, 240, 240);
const QColor Line(QStringLiteral("#EBEBEB"));

// One text line of a row: the rows it lies in, its style, what it says
// and which of its characters are highlighted ("a-b" items), from x.
struct TextLine
{
    // First pixel row of the band that holds the line.
    int top;
    // First pixel row below the band: a line from 13 to 32 covers rows 13 to 31, and the next one
    // can start at 32.
    int bottom;
    QFont font;
    QString text;
    // Character positions in text, end exclusive and separated by spaces; "0-2 6-7" marks
    // characters 0, 1 and 6. An empty string means that nothing on the line may be highlighted.
    QString ranges;
    // Left edge of the text. 60 suits rows with a picture; the whole-network entry has a smaller
    // icon and starts at 42.
    int x = 60;
};
using TextLines = QVector<TextLine>;

// Bands of a 64-pixel two-line row, and of the three-line friend row.
constexpr int UpperTop = 13, UpperBottom = 32, LowerBottom = 51;

// The label in front of a telephone number. It is looked up rather than written out, so the
// expected positions follow whatever length the text has.
QString tel()
{
    return textById("ID_ContactsSearch_Tel");
}

// Moves a match within a value behind the label drawn before it: with a label of four characters,
// 0 to 3 becomes "4-7".
QString shifted(const QString &label, int from, int to)
{
    return QStringLiteral("%1-%2").arg(label.size() + from).arg(label.size() + to);
}

// Turns the character ranges of a line into the pixel columns they should cover, measured with the
// line's own font from its x. An empty range string is skipped by the split and gives no runs;
// every other item must contain a dash, because both bounds are read without a check.
Runs expectedRuns(const TextLine &line)
{
    Runs runs;
    for (const QString &item : line.ranges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList bounds = item.split(QLatin1Char('-'));
        runs << PaintTest::textColumns(line.font, line.text, bounds.at(0).toInt(),
                                       bounds.at(1).toInt(), line.x);
    }
    return runs;
}

// Highlight colour right of the pictures and icons.
Runs highlighted(const QImage &image, int top, int bottom, int left = 56)
{
    return PaintTest::columnRuns(image, QRect(left, top, image.width() - left, bottom - top),
                                 PaintTest::isHighlight);
}

// Compares the channels one by one and ignores alpha. The default slack allows for small rounding
// when a picture is scaled or smoothed; a slack of 0 asks for the exact colour.
bool near(QRgb pixel, const QColor &colour, int slack = 4)
{
    return std::abs(qRed(pixel) - colour.red()) <= slack
            && std::abs(qGreen(pixel) - colour.green()) <= slack
            && std::abs(qBlue(pixel) - colour.blue()) <= slack;
}

// A picture of one colour, so that a single pixel tells whose picture was drawn. Its 40 pixels
// differ from the 36 of the picture square, so the delegate has to fit it.
QPixmap solid(const QColor &colour)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

// Lets addColumn and QFETCH carry a list of TextLine. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TextLines)

class tst_ContactsSearchDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each data row but after the matching _data function, so a _data
    // function cannot use the model or the delegate.
    void init();
    void hugeNamesDrawAsTheirShownPart_data();
    void hugeNamesDrawAsTheirShownPart();
    void cleanup();

    void sizeHint_data();
    void sizeHint();
    void background_data();
    void background();
    void separatorLines_data();
    void separatorLines();
    void flatRowsAreLeftUnpainted();
    void moreRows();
    void otherNullRows();
    void textLines_data();
    void textLines();
    void wholeNetworkTitleWithoutSearchText();
    void malformedPositions_data();
    void malformedPositions();
    void emptyRows_data();
    void emptyRows();
    void pictures();
    void assistantTag();
    void headerCounts();
    void headerIcons();

private:
    // The row with that label in SearchListText::dump; a test that asks
    // for a row the model does not have fails.
    QModelIndex row(const QString &label);
    QImage renderedWithName(const QString &recordPattern, const QString &label,
                            const QString &name);
    // Set by row() and read by cleanup(), which also clears it so that one missing row does not
    // fail the tests after it.
    bool m_missingRow = false;

    // The tester watches the model through a plain pointer, so the model is declared first and
    // destroyed last of the two.
    std::unique_ptr<ContactsSearchModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<ContactsSearchDelegate> m_delegate;
};

// The tester is attached while the model is still empty, so it also follows the changes the first
// search makes. No search string is given to the delegate here; a test that needs one sets it
// itself.
void tst_ContactsSearchDelegate::init()
{
    SearchFixture::reset();
    m_model = std::make_unique<ContactsSearchModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_delegate = std::make_unique<ContactsSearchDelegate>();
    SearchRowFixture::search(*m_model, QLatin1String(Records));
}

// QVERIFY returns from the function when it fails, so the flag is copied and cleared and
// everything is torn down before the check at the end. The objects go in the reverse order of
// their creation, and the pictures are cleared because AvatarManager is shared by all tests.
void tst_ContactsSearchDelegate::cleanup()
{
    const bool missingRow = m_missingRow;
    m_missingRow = false;
    m_delegate.reset();
    m_tester.reset();
    m_model.reset();
    AvatarManager::instance().clear();
    SearchFixture::reset();
    QVERIFY(!missingRow);
}

// QVERIFY cannot be used here, since it leaves with a plain return and this function has a result.
// A missing row is therefore logged with a dump of the model, remembered in m_missingRow and
// reported by cleanup(); the caller goes on with an invalid index. A found index holds only until
// the next search.
QModelIndex tst_ContactsSearchDelegate::row(const QString &label)
{
    const QModelIndex index = SearchListText::find(m_model.get(), label);
    if (!index.isValid()) {
        qWarning() << "no row" << label << "in" << SearchListText::dump(m_model.get());
        m_missingRow = true;
    }
    return index;
}

// An ordinary result is 64 high and the last of its group 70, as six pixels of gap are added below
// it. The only assistant is also the last one, hence its 70. A friend with both a telephone and an
// e-mail line needs 83. The whole-network user is 60 plus a gap of 5, while the public course
// after it has no gap.
void tst_ContactsSearchDelegate::sizeHint_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("height");

    // Labels are spelled as SearchListText::dump writes them: headers carry their title, results
    // only their kind and number.
    QTest::newRow("friend header") << "friends:Friends" << 64;
    QTest::newRow("class header") << "classes:Classes" << 64;
    QTest::newRow("school header") << "school#2:North" << 64;
    QTest::newRow("assistant") << "assistant#5" << 70;
    QTest::newRow("friend") << "friend#201" << 64;
    QTest::newRow("friend, telephone and e-mail") << "friend#205" << 83;
    QTest::newRow("last friend, all four fields") << "friend#206" << 70;
    QTest::newRow("class") << "cluster#7" << 64;
    QTest::newRow("last class") << "cluster#12345" << 70;
    QTest::newRow("staff") << "staff#301" << 64;
    QTest::newRow("last staff") << "staff#303" << 70;
    QTest::newRow("whole-network header") << "network:\"Search the whole network\"" << 35;
    QTest::newRow("whole-network user") << "netFriend" << 65;
    QTest::newRow("whole-network public course") << "netOpen" << 60;
}

void tst_ContactsSearchDelegate::sizeHint()
{
    QFETCH(QString, label);
    QFETCH(int, height);
    QStyleOptionViewItem option;
    // The width of the hint is taken from the decoration size and its height is not, so 123 must
    // come back and 16 must not.
    option.decorationSize = QSize(123, 16);
    QCOMPARE(m_delegate->sizeHint(option, row(label)), QSize(123, height));
}

void tst_ContactsSearchDelegate::background_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<QColor>("ground");
    // The first pixel row of the gap that closes a group; -1 for none.
    QTest::addColumn<int>("gap");

    // A gap of 64 in a row of 70 leaves rows 64 to 69 unpainted; for the whole-network user the
    // gap is rows 60 to 64.
    QTest::newRow("friend") << "friend#201" << false << White << -1;
    QTest::newRow("friend, hovered") << "friend#201" << true << Hover << -1;
    QTest::newRow("last friend, hovered") << "friend#206" << true << Hover << 64;
    QTest::newRow("last class") << "cluster#12345" << false << White << 64;
    QTest::newRow("last staff, hovered") << "staff#303" << true << Hover << 64;
    QTest::newRow("assistant, hovered") << "assistant#5" << true << Hover << 64;
    QTest::newRow("whole-network entry, hovered") << "netFriend" << true << Hover << 60;
    QTest::newRow("last whole-network entry") << "netOpen" << false << White << -1;
    // Headers never show the hover.
    QTest::newRow("friend header, hovered") << "friends:Friends" << true << White << -1;
    QTest::newRow("school header, hovered") << "school#2:North" << true << White << -1;
    QTest::newRow("whole-network header, hovered")
            << "network:\"Search the whole network\"" << true << White << -1;
}

// Probes five pixels from the right edge, clear of the short texts. The lower probe is two rows
// above the end of the ground, because the very last row can hold a separator line: with a gap at
// 64 it reads row 62, and the line is on 63.
void tst_ContactsSearchDelegate::background()
{
    QFETCH(QString, label);
    QFETCH(bool, hover);
    QFETCH(QColor, ground);
    QFETCH(int, gap);
    const QImage image = render(*m_delegate, row(label),
                                hover ? QStyle::State_Enabled | QStyle::State_MouseOver
                                      : QStyle::State_Enabled);
    QVERIFY(near(image.pixel(395, 5), ground, 0));
    // Without a gap the ground has to reach the bottom of the image, and the loop below has
    // nothing to check.
    const int bottom = gap < 0 ? image.height() : gap;
    QVERIFY(near(image.pixel(395, bottom - 2), ground, 0));
    // The gap must be left as the fixture prepared it, not filled with white, so whatever lies
    // behind the row shows through.
    for (int y = bottom; y < image.height(); ++y)
        QCOMPARE(QColor(image.pixel(395, y)), SearchRowFixture::Unpainted);
}

// The points in lines must have the line colour and those in noLines must not; both sides of an
// edge are given where a line starts or stops.
void tst_ContactsSearchDelegate::separatorLines_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVector<QPoint>>("lines");
    QTest::addColumn<QVector<QPoint>>("noLines");

    using P = QVector<QPoint>;
    // Between results the line is at the top only and starts at the text, so 60 has it and 59 does
    // not. There is none at the bottom, as the next row brings its own.
    QTest::newRow("class") << "cluster#7" << P { { 60, 0 }, { 399, 0 } }
                           << P { { 59, 0 }, { 5, 63 }, { 200, 63 } };
    // The last row of a group is closed by a line over the full width on row 63; row 64 already
    // belongs to the gap.
    QTest::newRow("last class") << "cluster#12345" << P { { 100, 0 }, { 0, 63 }, { 399, 63 } }
                                << P { { 30, 0 }, { 200, 64 } };
    QTest::newRow("assistant") << "assistant#5" << P { { 100, 0 }, { 5, 63 } } << P { { 30, 0 } };
    QTest::newRow("friend header")
            << "friends:Friends" << P { { 0, 0 }, { 399, 0 } } << P { { 5, 63 } };
    QTest::newRow("class header") << "classes:Classes" << P { { 5, 0 } } << P { { 5, 63 } };
    // A school header has no line of its own at either edge, unlike the friend and class headers,
    // which have one at the top.
    QTest::newRow("school header") << "school#2:North" << P {} << P { { 5, 0 }, { 5, 63 } };
    QTest::newRow("whole-network header")
            << "network:\"Search the whole network\"" << P { { 5, 0 } } << P { { 5, 34 } };
    QTest::newRow("whole-network entry")
            << "netFriend" << P { { 5, 0 }, { 5, 59 } } << P { { 5, 64 } };
    QTest::newRow("last whole-network entry") << "netOpen" << P { { 5, 0 }, { 5, 59 } } << P {};
}

// Points are read without a range check, so they must lie inside the rendered row, which is why no
// point below the last whole-network entry is listed.
void tst_ContactsSearchDelegate::separatorLines()
{
    QFETCH(QString, label);
    QFETCH(QVector<QPoint>, lines);
    QFETCH(QVector<QPoint>, noLines);
    const QImage image = render(*m_delegate, row(label));
    for (const QPoint &at : lines)
        QVERIFY2(near(image.pixel(at), Line, 0),
                 qPrintable(QStringLiteral("no line at %1,%2").arg(at.x()).arg(at.y())));
    for (const QPoint &at : noLines)
        QVERIFY2(!near(image.pixel(at), Line, 0),
                 qPrintable(QStringLiteral("a line at %1,%2").arg(at.x()).arg(at.y())));
}

// A row squeezed to one pixel of height must paint nothing. The hover is on so that even a bare
// ground would change the pixels at the two ends.
void tst_ContactsSearchDelegate::flatRowsAreLeftUnpainted()
{
    for (const char *label : { "friend#201", "friends:Friends", "netFriend" }) {
        const QImage image
                = render(*m_delegate, row(QLatin1String(label)), QStyle::State_MouseOver, 400, 1);
        QCOMPARE(QColor(image.pixel(0, 0)), SearchRowFixture::Unpainted);
        QCOMPARE(QColor(image.pixel(399, 0)), SearchRowFixture::Unpainted);
    }
}

// Four friends and four staff of one school are enough to bring up a "more" row for each group.
// Such a row is 35 high: ground on rows 0 to 28, the line on 29 and a gap from 30.
void tst_ContactsSearchDelegate::moreRows()
{
    SearchRowFixture::search(*m_model,
                             "friend#1 friend#2 friend#3 friend#4 "
                             "staff#11{sid=7} staff#12{sid=7} staff#13{sid=7} staff#14{sid=7}",
                             QStringLiteral("more"), false);
    for (const char *label : { "FriendMore", "EmployeeMore#7" }) {
        const QModelIndex index = row(QLatin1String(label));
        QStyleOptionViewItem option;
        QCOMPARE(m_delegate->sizeHint(option, index).height(), 35);
        const QImage image = render(*m_delegate, index, QStyle::State_MouseOver);
        QVERIFY(near(image.pixel(5, 29), Line, 0));
        QVERIFY(near(image.pixel(395, 10), Hover, 0));
        QCOMPARE(QColor(image.pixel(5, 30)), SearchRowFixture::Unpainted);
        // "More" in the highlight colour, from 12 in.
        const Runs more = highlighted(image, 0, 30, 0);
        // An empty list has no first or last run, so this check has to come before the two that
        // read them.
        QVERIFY(!more.isEmpty());
        QVERIFY(more.first().first >= 12);
        QVERIFY(more.last().second < 12
                        + QFontMetrics(SearchRowFixture::secondaryFont())
                                  .horizontalAdvance(textById("ID_More"))
                        + 2);
    }
}

// Rows of some other model: a null node with a kind of its own is 64
// high and shows only its ground and bottom line.
void tst_ContactsSearchDelegate::otherNullRows()
{
    // A plain Qt model offers nothing but the role value, so the two rows show that the string
    // alone decides: "CourseMore" gets the 35 of a "more" row, while "OtherMore" falls back to 64.
    QStandardItemModel other;
    auto *item = new QStandardItem;
    item->setData(QStringLiteral("OtherMore"), ContactsSearchModel::SearchMoreTypeRole);
    other.appendRow(item);
    auto *more = new QStandardItem;
    more->setData(QStringLiteral("CourseMore"), ContactsSearchModel::SearchMoreTypeRole);
    other.appendRow(more);

    QStyleOptionViewItem option;
    QCOMPARE(m_delegate->sizeHint(option, other.index(0, 0)).height(), 64);
    QCOMPARE(m_delegate->sizeHint(option, other.index(1, 0)).height(), 35);
    const QImage image = render(*m_delegate, other.index(0, 0), QStyle::State_MouseOver);
    QVERIFY(near(image.pixel(395, 5), Hover, 0));
    QVERIFY(near(image.pixel(5, 58), Line, 0));
    QCOMPARE(QColor(image.pixel(5, 59)), SearchRowFixture::Unpainted);
    // The probe stops at row 57, just above the line on 58, which would otherwise count as ink.
    QVERIFY(PaintTest::columnRuns(image, QRect(0, 0, 400, 58), PaintTest::isInk).isEmpty());
}

// Each entry lists the lines a row must show, from top to bottom. The labels are part of the
// expected text, so every match in a labelled value is moved by shifted().
void tst_ContactsSearchDelegate::textLines_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<TextLines>("lines");

    const QFont primary = SearchRowFixture::primaryFont();
    const QFont secondary = SearchRowFixture::secondaryFont();
    const QString nick = textById("ID_ContactsSearch_NickName");
    const QString mail = textById("ID_MailBox2");
    const QString contain = textById("ID_ContactsSearch_Contain");
    const QString klass = textById("ID_SettingsWidget_Class");
    const QString number = textById("ID_ContactsSearch_ClusterID");
    const QString comma = textById("ID_comma1");

    // A match in the name itself needs no second line, so the name stands alone in the middle of
    // the row.
    QTest::newRow("friend by name")
            << "friend#201" << TextLines { { 20, 44, primary, "Annabel", "0-3" } };
    // The number's 4th to 7th digits are starred; the match is moved off
    // them.
    QTest::newRow("friend by telephone, under the alias")
            << "friend#202"
            << TextLines { { UpperTop, UpperBottom, primary, "Bobby", "" },
                           { UpperBottom, LowerBottom, secondary, tel() + "139****5678",
                             shifted(tel(), 0, 3) } };
    // Starring keeps the number's length, so a match on its last two digits stays at 9 to 11.
    // Without a name or alias the starred number also serves as the upper line, without a
    // highlight.
    QTest::newRow("friend by the telephone's end, nameless")
            << "friend#203"
            << TextLines { { UpperTop, UpperBottom, primary, "139****5678", "" },
                           { UpperBottom, LowerBottom, secondary, tel() + "139****5678",
                             shifted(tel(), 9, 11) } };
    QTest::newRow("friend by name and alias")
            << "friend#204"
            << TextLines { { UpperTop, UpperBottom, primary, "Kitty", "1-3" },
                           { UpperBottom, LowerBottom, secondary, nick + "Cat",
                             shifted(nick, 0, 2) } };
    // In "john" the last two letters are starred, so the match 0 to 4 shrinks to 0 to 2, just as a
    // telephone match loses its starred digits.
    QTest::newRow("friend by telephone and e-mail")
            << "friend#205"
            << TextLines { { 13, 34, primary, "Dede", "" },
                           { 34, 52, secondary, tel() + "138****1111", shifted(tel(), 0, 3) },
                           { 52, 70, secondary, mail + "jo**@**ample.com", shifted(mail, 0, 2) } };
    // One line, in the middle of the row.
    QTest::newRow("class by alias")
            << "cluster#7" << TextLines { { 22, 44, primary, "Artists", "0-3" } };
    // Both members share one line. The second match starts after "Annie", which is 5 characters,
    // and the comma text; its own 1 to 3 is added to that.
    QTest::newRow("class by two members")
            << "cluster#8"
            << TextLines { { UpperTop, UpperBottom, primary, "Band", "" },
                           { UpperBottom, LowerBottom, secondary, contain + "Annie" + comma + "Bob",
                             shifted(contain, 0, 2) + " "
                                     + shifted(contain, 5 + comma.size() + 1,
                                               5 + comma.size() + 3) } };
    QTest::newRow("class by course name, under the alias")
            << "cluster#9"
            << TextLines { { UpperTop, UpperBottom, primary, "Singers", "" },
                           { UpperBottom, LowerBottom, secondary, klass + "Choir",
                             shifted(klass, 0, 2) } };
    QTest::newRow("class by number") << "cluster#12345"
                                     << TextLines { { UpperTop, UpperBottom, primary, "Drama", "" },
                                                    { UpperBottom, LowerBottom, secondary,
                                                      number + "12345", shifted(number, 1, 3) } };
    QTest::newRow("staff by name") << "staff#301"
                                   << TextLines { { UpperTop, UpperBottom, primary, "Dan", "0-3" },
                                                  { UpperBottom, LowerBottom, secondary,
                                                    QStringLiteral("Maths\uFF1BPhysics"), "" } };
    // Staff telephones are shown whole.
    QTest::newRow("staff by telephone")
            << "staff#303"
            << TextLines { { UpperTop, UpperBottom, primary, "13912345678", "3-7" } };
    QFont title;
    title.setPixelSize(15);
    // The search text is set with a line break in it, which must not show. The highlight covers
    // the space and the four digits, five characters after the title.
    QTest::newRow("whole-network entry")
            << "netFriend"
            << TextLines { { 8, 32, title, textById("ID_Search") + " 1234",
                             shifted(textById("ID_Search"), 0, 5), 42 } };
}

// Checks both directions: each listed line has exactly the expected highlights, and no pixel row
// outside the lines has any.
void tst_ContactsSearchDelegate::textLines()
{
    QFETCH(QString, label);
    QFETCH(TextLines, lines);
    m_delegate->setSearchString(QStringLiteral("12\n34"));
    const QImage image = render(*m_delegate, row(label));

    QVector<bool> inLine(image.height(), false);
    for (const TextLine &line : lines) {
        // Starting two pixels left of the text also catches a highlight that begins too early.
        const QString difference = PaintTest::compareRuns(
                highlighted(image, line.top, line.bottom, line.x - 2), expectedRuns(line));
        QVERIFY2(difference.isEmpty(), qPrintable(line.text + ": " + difference));
        // Something is written on the line.
        QVERIFY(!PaintTest::columnRuns(image, QRect(line.x, line.top, 300, line.bottom - line.top),
                                       PaintTest::isInk)
                         .isEmpty());
        for (int y = line.top; y < line.bottom; ++y)
            inLine[y] = true;
    }
    // A highlight drawn at the wrong height would be missed by the checks above, so every
    // remaining pixel row is searched on its own.
    for (int y = 0; y < image.height(); ++y) {
        if (!inLine.at(y))
            QVERIFY2(highlighted(image, y, y + 1).isEmpty(), qPrintable(QString::number(y)));
    }
}

// The delegate has had no search string since init(), although the model was searched; the title
// must still be written, but without a highlight.
void tst_ContactsSearchDelegate::wholeNetworkTitleWithoutSearchText()
{
    const QImage image = render(*m_delegate, row("netFriend"));
    QVERIFY(highlighted(image, 0, image.height(), 40).isEmpty());
    QVERIFY(!PaintTest::columnRuns(image, QRect(42, 8, 300, 24), PaintTest::isInk).isEmpty());
}

// Positions come from outside; what does not parse or lies beyond the
// name never indexes past it.
void tst_ContactsSearchDelegate::malformedPositions_data()
{
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("ranges");

    // The name used has 7 characters. A range is cut to them, so "5,70" becomes 5 to 7 and "-5,1"
    // becomes 0 to 1; a bad pair is dropped without harming its neighbours.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("separators only") << ";;"
                                     << "";
    QTest::newRow("one number") << "3"
                                << "";
    QTest::newRow("no numbers") << "a,b;"
                                << "";
    QTest::newRow("half a pair") << ",4;"
                                 << "";
    QTest::newRow("junk beside a pair") << "x;0,2;1,y"
                                        << "0-2";
    QTest::newRow("at the end") << "5,7;"
                                << "5-7";
    QTest::newRow("past the end") << "5,70;"
                                  << "5-7";
    QTest::newRow("beyond the end") << "9,12;"
                                    << "";
    QTest::newRow("before the start") << "-5,1;"
                                      << "0-1";
    QTest::newRow("reversed") << "6,2;"
                              << "";
    // The first number does not fit in a 32-bit int.
    QTest::newRow("huge") << "99999999999,2;"
                          << "";
    QTest::newRow("several, one bad") << "0,1;3,x;6,7;"
                                      << "0-1 6-7";
}

// Searches the whole height for highlights, so a stray one anywhere fails. The last check makes
// sure that the name is still written when its positions are dropped.
void tst_ContactsSearchDelegate::malformedPositions()
{
    QFETCH(QString, positions);
    QFETCH(QString, ranges);
    SearchRowFixture::search(*m_model,
                             QStringLiteral("friend#1{user=Annabel name@%1}")
                                     .arg(positions.isEmpty() ? ";" : positions),
                             QStringLiteral("bad"));
    const TextLine line { 20, 44, SearchRowFixture::primaryFont(), "Annabel", ranges };
    const QImage image = render(*m_delegate, row("friend#1"));
    const QString difference
            = PaintTest::compareRuns(highlighted(image, 0, image.height()), expectedRuns(line));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(!PaintTest::columnRuns(image, QRect(60, 20, 300, 24), PaintTest::isInk).isEmpty());
}

void tst_ContactsSearchDelegate::emptyRows_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("label");

    QTest::newRow("staff the school chart does not know")
            << QString::fromLatin1(Records) << "staff#302";
    QTest::newRow("friend without a match") << "friend#1{user=Ann alias=Annie}"
                                            << "friend#1";
}

// Only the ground and the separator lines, not even the picture.
void tst_ContactsSearchDelegate::emptyRows()
{
    QFETCH(QString, records);
    QFETCH(QString, label);
    // Replaces the results of init(), so the row is looked up only afterwards.
    SearchRowFixture::search(*m_model, records, QStringLiteral("empty"));
    const QImage image = render(*m_delegate, row(label));
    // Above the bottom line (and the gap of a last row).
    QVERIFY(PaintTest::columnRuns(image, QRect(0, 2, 400, 54), PaintTest::isInk).isEmpty());
    // The centre of the picture square, where a picture would show first.
    QVERIFY(near(image.pixel(30, 32), White, 0));
}

void tst_ContactsSearchDelegate::pictures()
{
    AvatarManager &avatars = AvatarManager::instance();
    // Friend 201 has the cid 301, the same number as the staff member's user id. Red for the
    // friend and blue for the staff member therefore shows that the pictures go by user id.
    avatars.setUserAvatar(201, solid(Qt::red));
    avatars.setUserAvatar(301, solid(Qt::blue));
    avatars.setClusterAvatar(OrvEngine::ClusterID(8, OrvEngine::ClusterTypeClass), false,
                             solid(Qt::yellow));
    avatars.setClusterAvatar(OrvEngine::ClusterID(5, OrvEngine::ClusterTypeCourse), false,
                             solid(Qt::cyan));
    // The picture square is 36 pixels at (12, 14).
    const struct
    {
        const char *label;
        QColor colour;
    } cases[] = { { "friend#201", Qt::red },
                  { "staff#301", Qt::blue },
                  { "cluster#8", Qt::yellow },
                  { "assistant#5", Qt::cyan } };
    for (const auto &c : cases) {
        const QImage image = render(*m_delegate, row(QLatin1String(c.label)));
        // The square covers 12 to 47 across and 14 to 49 down, so (30, 32) is its centre, (30, 10)
        // lies above it and (52, 32) to its right.
        QVERIFY2(near(image.pixel(30, 32), c.colour), c.label);
        QVERIFY2(!near(image.pixel(30, 10), c.colour), c.label);
        QVERIFY2(!near(image.pixel(52, 32), c.colour), c.label);
    }
    // Discs for people, rounded squares for classes.
    QVERIFY(!near(render(*m_delegate, row("friend#201")).pixel(13, 15), Qt::red));
    // Two pixels in from the corner is already inside a rounded square; a disc would leave this
    // point empty.
    QVERIFY(near(render(*m_delegate, row("cluster#8")).pixel(14, 16), Qt::yellow));
}

void tst_ContactsSearchDelegate::assistantTag()
{
    const QFont primary = SearchRowFixture::primaryFont();
    const QImage image = render(*m_delegate, row("assistant#5"));
    // The tag starts 8 pixels after the full width of the name, which itself starts at 60.
    const int tagLeft = 60 + QFontMetrics(primary).horizontalAdvance(QStringLiteral("Algebra")) + 8;
    // The name's match, then the tag's text in the same colour.
    const Runs runs = highlighted(image, 0, 64);
    QVERIFY(runs.size() >= 2);
    QVERIFY(runs.first().second < tagLeft);
    QVERIFY(runs.last().first > tagLeft);
    QVERIFY(near(image.pixel(tagLeft + 2, 25), QColor(230, 244, 240), 6));
    QVERIFY(near(image.pixel(tagLeft - 3, 25), White, 0));

    // The tag follows the whole name even when the line elides it.
    SearchRowFixture::search(
            *m_model,
            "assistant#6{cid=6 course=\"An assistant of a very long course name\" course}",
            QStringLiteral("long"));
    OrvEngine::ContactsEngine::instance()->setChineseLocale(true);
    const QImage narrow = render(*m_delegate, row("assistant#6"), QStyle::State_Enabled, 200);
    const int fullTagLeft = 60
            + QFontMetrics(primary).horizontalAdvance(
                    QStringLiteral("An assistant of a very long course name"))
            + 8;
    QVERIFY(fullTagLeft > 200);
    // The match has no positions, so any highlight colour here could only come from the tag.
    // Placed after the elided name, the tag would be inside the 200 pixels and would be found.
    QVERIFY(highlighted(narrow, 0, 64).isEmpty());
    OrvEngine::ContactsEngine::instance()->setChineseLocale(false);
}

// Puts the name in place of %1 and searches again, so the images of different names differ only
// through the name.
QImage tst_ContactsSearchDelegate::renderedWithName(const QString &recordPattern,
                                                    const QString &label, const QString &name)
{
    SearchRowFixture::search(*m_model, recordPattern.arg(name));
    return render(*m_delegate, row(label), QStyle::State_MouseOver);
}

// Names come from outside and can be megabytes long; a row draws only what
// its line can show, and draws it as it would a name of that length.
void tst_ContactsSearchDelegate::hugeNamesDrawAsTheirShownPart_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("label");

    QTest::newRow("friend") << "friend#201{cid=301 user=%1 name@0,3;}"
                            << "friend#201";
    QTest::newRow("staff") << "staff#301{sid=2 uid=301 user=%1 depts=Maths staff@0,3;}"
                           << "staff#301";
    QTest::newRow("course") << "assistant#5{cid=5 course=%1 course@0,3;}"
                            << "assistant#5";
}

void tst_ContactsSearchDelegate::hugeNamesDrawAsTheirShownPart()
{
    QFETCH(QString, records);
    QFETCH(QString, label);

    const QString name = QStringLiteral("Wolfgang").repeated(131072); // 1 MiB of text
    const QImage huge = renderedWithName(records, label, name);
    // Far wider than any row, yet short enough to measure whole.
    const QImage wide = renderedWithName(records, label, name.left(3000));
    // The last check keeps this comparison meaningful: two rows that drew no name at all would
    // also be equal.
    QCOMPARE(huge, wide);
    QVERIFY(wide != renderedWithName(records, label, QStringLiteral("Wolfgang")));
}

// A school with no count shows 0, as if its count were set to 0.
void tst_ContactsSearchDelegate::headerCounts()
{
    const QModelIndex school = row("school#2:North");
    const QImage missing = render(*m_delegate, school);
    m_delegate->setEmployeeSearchResultCount(2, 0);
    QCOMPARE(render(*m_delegate, school), missing);
    m_delegate->setEmployeeSearchResultCount(QMap<quint64, int> { { 2, 15 } });
    QVERIFY(render(*m_delegate, school) != missing);
    // Passing a map replaces all counts rather than adding to them, so school 2 loses its 15 and
    // looks as it did at first.
    m_delegate->setEmployeeSearchResultCount(QMap<quint64, int> { { 3, 15 } });
    QCOMPARE(render(*m_delegate, school), missing);

    const QModelIndex friends = row("friends:Friends");
    const QImage noFriends = render(*m_delegate, friends);
    m_delegate->setFriendSearchResultCount(6);
    const QImage sixFriends = render(*m_delegate, friends);
    QVERIFY(sixFriends != noFriends);
    // The count stands after the title, in grey.
    QFont title = QFont();
    title.setPixelSize(14);
    title.setWeight(QFont::Medium);
    // The title starts at 40 and the count 8 pixels after it; the font set above must match the
    // header's for this to hold.
    const int countLeft = 40 + QFontMetrics(title).horizontalAdvance(QStringLiteral("Friends")) + 8;
    QVERIFY(PaintTest::columnRuns(noFriends, QRect(40, 0, countLeft - 44, 64), PaintTest::isInk)
                    .size()
            > 0);
    QVERIFY(!PaintTest::columnRuns(sixFriends, QRect(countLeft, 0, 40, 64), PaintTest::isInk)
                     .isEmpty());
    m_delegate->setCourseSearchResultCount(3);
    QVERIFY(render(*m_delegate, row("classes:Classes")) != render(*m_delegate, friends));
}

void tst_ContactsSearchDelegate::headerIcons()
{
    for (const char *label : { "friends:Friends", "classes:Classes", "school#2:North" }) {
        const QImage image = render(*m_delegate, row(QLatin1String(label)));
        // Looks for the icon in its 16-pixel square at (14, 23); the next check skips the top
        // rows, where a separator line would count as ink.
        QVERIFY2(!PaintTest::columnRuns(image, QRect(14, 23, 16, 16), PaintTest::isInk).isEmpty(),
                 label);
        QVERIFY2(PaintTest::columnRuns(image, QRect(0, 2, 13, 60), PaintTest::isInk).isEmpty(),
                 label);
    }
    for (const char *label : { "netFriend", "netOpen" }) {
        const QImage image = render(*m_delegate, row(QLatin1String(label)));
        QVERIFY2(!PaintTest::columnRuns(image, QRect(12, 20, 20, 20), PaintTest::isInk).isEmpty(),
                 label);
    }
}

ORV_TEST_MAIN(tst_ContactsSearchDelegate)
#include "tst_contactssearchdelegate.moc"
