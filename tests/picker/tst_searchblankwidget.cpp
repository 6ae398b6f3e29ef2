/*
 * Checks a text banner widget by painting it off screen and reading the pixels back, and by asking
 * for its visibility, text and owner. Tests build their own parent and get the banner from
 * createInstance, so no state passes between them. The painting tests set a white ground through
 * the parent's style sheet, size the banner, call showWidget and then scan the grabbed image for
 * dark pixels.
 */
#include "orvtest.h"
#include "painttest.h"

#include "picker/searchblankwidget.h"

#include <QFontMetrics>
#include <QPointer>

namespace {

QImage shot(SearchBlankWidget *banner)
{
    return banner->grab().toImage();
}

bool isGreyText(QRgb pixel)
{
    // The white ground has grey value 255 and text in #666666 has 102, so the limit of 230 keeps
    // strokes and drops the faintest smoothed edges.
    return qGray(pixel) < 230;
}

} // namespace

class tst_SearchBlankWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeWithoutText();
    void emptyTextPaintsOnlyTheGround();
    void longTextWrapsCentred();
    void hideKeepsTextShowReplacesIt();
    void parentOwnsIt();
};

void tst_SearchBlankWidget::madeWithoutText()
{
    QWidget parent;
    SearchBlankWidget *banner = SearchBlankWidget::createInstance(&parent);
    QCOMPARE(banner->parentWidget(), &parent);
    QCOMPARE(banner->text(), QString());
    // A QWidget subclass draws a style sheet background only with this attribute or with paint
    // code of its own.
    QVERIFY(banner->testAttribute(Qt::WA_StyledBackground));
}

void tst_SearchBlankWidget::emptyTextPaintsOnlyTheGround()
{
    QWidget parent;
    parent.setStyleSheet(QStringLiteral("SearchBlankWidget { background: #FFFFFF; }"));
    SearchBlankWidget *banner = SearchBlankWidget::createInstance(&parent);
    banner->resize(300, 50);
    banner->showWidget(QString());
    QVERIFY(PaintTest::columnRuns(shot(banner), banner->rect(), isGreyText).isEmpty());
}

void tst_SearchBlankWidget::longTextWrapsCentred()
{
    QWidget parent;
    parent.setStyleSheet(QStringLiteral("SearchBlankWidget { background: #FFFFFF; }"));
    SearchBlankWidget *banner = SearchBlankWidget::createInstance(&parent);
    banner->resize(200, 80);
    const QString text
            = QStringLiteral("No contact matches what you typed, try a name or a number");
    banner->showWidget(text);
    const QImage image = shot(banner);
    // The text in grey #666666.
    bool grey = false;
    // One solid pixel is enough. Smoothed edges blend into other greys, so the comparison is exact
    // and the scan stops at the first hit.
    for (int y = 0; y < image.height() && !grey; ++y) {
        for (int x = 0; x < image.width() && !grey; ++x)
            grey = QColor(image.pixel(x, y)) == QColor(QStringLiteral("#666666"));
    }
    QVERIFY(grey);
    // Several lines, none reaching into the 20 pixels on the right.
    const PaintTest::Runs columns = PaintTest::columnRuns(image, image.rect(), isGreyText);
    QVERIFY(!columns.isEmpty());
    // A last inked column of 165 leaves 14 up to column 179; with the first ink at 12 the two
    // sides differ by 2, within the 8 allowed below.
    QVERIFY(columns.last().second < 200 - 20);
    int lines = 0;
    bool inLine = false;
    // A line is counted where an inked row follows an empty one: ink in rows 10 to 20 and 26 to 36
    // gives two.
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = isGreyText(image.pixel(x, y));
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    QVERIFY(lines >= 2);
    // Centred in the 180 pixels left of the margin.
    QVERIFY(qAbs(columns.first().first - (179 - columns.last().second)) <= 8);
}

void tst_SearchBlankWidget::hideKeepsTextShowReplacesIt()
{
    QWidget parent;
    // isVisible is true only when the ancestors are shown too, so the parent has to be shown
    // first.
    parent.show();
    SearchBlankWidget *banner = SearchBlankWidget::createInstance(&parent);
    banner->showWidget(QStringLiteral("Nothing"));
    QVERIFY(banner->isVisible());
    banner->hideWidget();
    QVERIFY(banner->isHidden());
    QCOMPARE(banner->text(), QStringLiteral("Nothing"));
    banner->showWidget(QStringLiteral("Still nothing"));
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text(), QStringLiteral("Still nothing"));
}

void tst_SearchBlankWidget::parentOwnsIt()
{
    QPointer<SearchBlankWidget> banner;
    {
        // Leaving this block destroys the parent and with it its children; the QPointer then turns
        // null by itself.
        QWidget parent;
        banner = SearchBlankWidget::createInstance(&parent);
    }
    QVERIFY(banner.isNull());
}

ORV_TEST_MAIN(tst_SearchBlankWidget)
#include "tst_searchblankwidget.moc"
