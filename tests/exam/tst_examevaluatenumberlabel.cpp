/*
 * Paints the badge into an image and judges it by its pixels: the faint rounded ground, the place,
 * width and colour of the number, and the common look of numbers above 99. Text is told from
 * ground by alpha alone, so the image has to start out transparent. The last test needs no
 * painting and asks a parent widget which child lies under the badge.
 */
#include "orvtest.h"
#include "painttest.h"

#include "exam/examevaluatenumberlabel.h"

#include <QFontMetrics>
#include <QPushButton>

namespace {

QImage render(ExamEvaluateNumberLabel &label)
{
    // DrawChildren without DrawWindowBackground leaves out the widget's own background, so any
    // alpha in the image comes from what the badge paints.
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The text is the only opaque paint on the badge's faint ground.
bool isText(QRgb pixel)
{
    // The ground has alpha 0x0F, which is 15, far below 100. Faint smoothed edges of the glyphs
    // fall below the limit too and are not counted.
    return qAlpha(pixel) > 100;
}

} // namespace

class tst_ExamEvaluateNumberLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shape();
    void text_data();
    void text();
    void numbersAbove99LookAlike();
    void clicksGoThrough();
};

void tst_ExamEvaluateNumberLabel::shape()
{
    ExamEvaluateNumberLabel label;
    QCOMPARE(label.size(), QSize(22, 16));
    QCOMPARE(label.minimumSize(), label.maximumSize());
    QCOMPARE(label.number(), 0);
    const QImage image = render(label);
    // Black at alpha 0x0F along the straight edges, rounded off at the corners.
    QCOMPARE(qAlpha(image.pixel(11, 0)), 0x0F);
    QCOMPARE(qRed(image.pixel(11, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(0, 8)), 0x0F);
    QVERIFY(qAlpha(image.pixel(0, 0)) < 0x0F);
    QVERIFY(qAlpha(image.pixel(21, 15)) < 0x0F);
}

void tst_ExamEvaluateNumberLabel::text_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");

    // "0" at start, "99" for 99 and "99+" for 100 and more; a negative
    // number keeps its minus sign.
    QTest::newRow("0 at start") << 0 << "0";
    QTest::newRow("one digit") << 7 << "7";
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("far above") << 123456 << "99+";
    QTest::newRow("negative") << -5 << "-5";
    QTest::newRow("negative, two digits") << -42 << "-42";
}

void tst_ExamEvaluateNumberLabel::text()
{
    QFETCH(int, number);
    QFETCH(QString, shown);

    ExamEvaluateNumberLabel label;
    // Zero is not set, so its row checks what a new label shows by itself.
    if (number != 0)
        label.setNumber(number);
    const QImage image = render(label);
    const PaintTest::Runs runs = PaintTest::columnRuns(image, image.rect(), isText);
    QVERIFY(!runs.isEmpty());
    // From the start of the first run to the end of the last, so gaps between characters do not
    // matter.
    const int first = runs.first().first;
    const int last = runs.last().second;

    QFont font = label.font();
    font.setPixelSize(12);
    const QRect tight = QFontMetrics(font).tightBoundingRect(shown);
    // "99+" may be wider than the badge in some fonts; it is cut at its edges.
    const int expected = qMin(tight.width(), label.width());
    // Both ends are inclusive: ink in columns 7 to 14 is 8 wide. Two pixels of slack allow for the
    // smoothed edges.
    QVERIFY2(qAbs((last - first + 1) - expected) <= 2,
             qPrintable(QStringLiteral("ink %1..%2, \"%3\" is %4 wide")
                                .arg(first)
                                .arg(last)
                                .arg(shown)
                                .arg(tight.width())));
    // Centred, in #6D6D6D.
    QVERIFY(qAbs((first + last) / 2.0 - 10.5) <= 1.5);
    // One pixel of the exact colour is enough, since smoothing mixes the others with the ground.
    bool textColour = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = first; x <= last; ++x)
            textColour = textColour || image.pixel(x, y) == qRgb(0x6D, 0x6D, 0x6D);
    }
    QVERIFY(textColour);
}

void tst_ExamEvaluateNumberLabel::numbersAbove99LookAlike()
{
    ExamEvaluateNumberLabel label;
    label.setNumber(100);
    const QImage hundred = render(label);
    label.setNumber(1000000);
    QCOMPARE(render(label), hundred);
    label.setNumber(99);
    // Without this, a label that ignored its number would pass as well.
    QVERIFY(render(label) != hundred);
}

void tst_ExamEvaluateNumberLabel::clicksGoThrough()
{
    QWidget entry;
    entry.resize(120, 40);
    auto *button = new QPushButton(QStringLiteral("Evaluations"), &entry);
    button->setGeometry(entry.rect());
    auto *badge = new ExamEvaluateNumberLabel(&entry);
    badge->move(90, 12);
    badge->setNumber(3);
    // The badge lies on top, so childAt would return it if it took mouse events. Its centre, (100,
    // 19), is inside the button.
    badge->raise();
    QCOMPARE(entry.childAt(badge->geometry().center()), button);
}

ORV_TEST_MAIN(tst_ExamEvaluateNumberLabel)
#include "tst_examevaluatenumberlabel.moc"
