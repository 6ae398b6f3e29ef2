/*
 * Checks a popup of eraser buttons: what a click sends and keeps, what setting a type from code
 * changes, when the popup hides, where its children sit and which pixels its bubble covers. The
 * tests reach the buttons by object name through button(), and checked() turns their check marks
 * into one string that a row can state as its expected value. Picking goes through simulated
 * clicks on a shown menu, while setEraserType is called directly and must stay silent.
 */
#include "orvtest.h"

#include "canvas/erasermenu.h"

#include <QGraphicsEffect>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Finds a button by its object name; findChild gives null for an unknown one, so a button renamed
// in the menu has to be renamed here too.
QToolButton *button(EraserMenu &menu, const char *name)
{
    return menu.findChild<QToolButton *>(QLatin1String(name));
}

// The names of the checked buttons, in layout order.
QString checked(EraserMenu &menu)
{
    QStringList names;
    for (const char *name : { "clearBtn", "sEraserBtn", "mEraserBtn", "lEraserBtn" }) {
        if (button(menu, name)->isChecked())
            names.append(QLatin1String(name));
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

class tst_EraserMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithNothingPicked();
    void pickingEmitsAndHides_data();
    void pickingEmitsAndHides();
    void settingChecksWithoutSignal_data();
    void settingChecksWithoutSignal();
    void leavingHides();
    void layout();
    void paintsABubble_data();
    void paintsABubble();
};

void tst_EraserMenu::startsWithNothingPicked()
{
    EraserMenu menu;
    QSignalSpy changed(&menu, &EraserMenu::eraserChanged);
    // Type 0 is also what a pick of the small eraser gives, so the type alone cannot show that
    // nothing is picked; the empty list of checked buttons does.
    QCOMPARE(menu.getEraserType(), EraserType(0));
    QCOMPARE(checked(menu), QString());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!button(menu, "clearBtn")->isCheckable());
    QVERIFY(menu.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
}

void tst_EraserMenu::pickingEmitsAndHides_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("checkedAfter");
    QTest::newRow("medium") << QStringList { "mEraserBtn" } << QList<int> { 1 } << 1
                            << "mEraserBtn";
    QTest::newRow("small then large") << QStringList { "sEraserBtn", "lEraserBtn" }
                                      << QList<int> { 0, 2 } << 2 << "lEraserBtn";
    // Clearing all is passed on and never kept.
    QTest::newRow("medium then clear")
            << QStringList { "mEraserBtn", "clearBtn" } << QList<int> { 1, 3 } << 1 << "mEraserBtn";
}

void tst_EraserMenu::pickingEmitsAndHides()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, emitted);
    QFETCH(int, kept);
    QFETCH(QString, checkedAfter);
    // Declared before the menu, so the menu is destroyed first and the host never deletes a child
    // that lives on the stack.
    QWidget host;
    EraserMenu menu(&host);
    host.show();
    QSignalSpy changed(&menu, &EraserMenu::eraserChanged);
    for (const QString &name : clicks) {
        // A pick hides the menu, so it is shown again before the next click.
        menu.show();
        QTest::mouseClick(button(menu, qPrintable(name)), Qt::LeftButton);
        QVERIFY(!menu.isVisible());
    }
    QList<int> seen;
    for (const QList<QVariant> &signal : changed)
        seen.append(signal.first().value<EraserType>());
    // Comparing the whole list checks order and number at once: "medium then clear" must give 1, 3
    // and nothing more, although 3 is not kept.
    QCOMPARE(seen, emitted);
    QCOMPARE(menu.getEraserType(), EraserType(kept));
    QCOMPARE(checked(menu), checkedAfter);
}

void tst_EraserMenu::settingChecksWithoutSignal_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("checkedAfter");
    QTest::newRow("large") << QList<int> { 2 } << "lEraserBtn";
    QTest::newRow("small then medium") << QList<int> { 0, 1 } << "mEraserBtn";
    // 3 is stored and leaves the buttons as they were.
    QTest::newRow("large then clear") << QList<int> { 2, 3 } << "lEraserBtn";
    QTest::newRow("clear alone") << QList<int> { 3 } << "";
}

void tst_EraserMenu::settingChecksWithoutSignal()
{
    QFETCH(QList<int>, types);
    QFETCH(QString, checkedAfter);
    EraserMenu menu;
    QSignalSpy changed(&menu, &EraserMenu::eraserChanged);
    for (int type : types)
        menu.setEraserType(EraserType(type));
    QCOMPARE(changed.count(), 0);
    // The last type set wins, so a row needs at least one type.
    QCOMPARE(menu.getEraserType(), EraserType(types.last()));
    QCOMPARE(checked(menu), checkedAfter);
}

void tst_EraserMenu::leavingHides()
{
    QWidget host;
    EraserMenu menu(&host);
    host.show();
    menu.show();
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once, so the visibility can be read on the next line without an event
    // loop.
    QCoreApplication::sendEvent(&menu, &leave);
    QVERIFY(!menu.isVisible());
}

void tst_EraserMenu::layout()
{
    QWidget host;
    EraserMenu menu(&host);
    host.show();
    menu.show();
    QCOMPARE(menu.size(), QSize(202, 72));
    // Clear, separator, then the sizes from small to large, left to right
    // within the margins.
    int x = 16;
    for (const char *name : { "clearBtn", "line", "sEraserBtn", "mEraserBtn", "lEraserBtn" }) {
        QWidget *child = menu.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(child, name);
        QVERIFY(child->x() >= x);
        QCOMPARE(child->size(), QByteArray(name) == "line" ? QSize(1, 14) : QSize(20, 20));
        // right() is the last pixel inside the child, so the next one must leave three free
        // pixels: a child at 16, 20 wide, ends at 35, and its neighbour may start at 39.
        x = child->geometry().right() + 4;
    }
    QVERIFY(x - 4 <= 202 - 16);
    QVERIFY(button(menu, "sEraserBtn")
                    ->styleSheet()
                    .contains(QLatin1String(":/homework/images/homework/erarser-s_hover.svg")));
}

void tst_EraserMenu::paintsABubble_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QList<QPoint>>("inside");
    QTest::addColumn<QList<QPoint>>("outside");
    // The body spans 6 to 195 by 6 to 65.
    QTest::newRow("down") << int(Qt::DownArrow)
                          << QList<QPoint> { { 100, 35 }, { 7, 7 }, { 53, 70 }, { 50, 66 } }
                          << QList<QPoint> { { 2, 2 }, { 199, 35 }, { 40, 70 }, { 100, 70 } };
    // x 199 lies past the body's edge at 195, so it is white at the arrow's height, 35, and clear
    // at 25. (53, 70), inside the arrow of the row above, is clear here.
    QTest::newRow("right") << int(Qt::RightArrow)
                           << QList<QPoint> { { 100, 35 }, { 199, 35 }, { 196, 33 } }
                           << QList<QPoint> { { 53, 70 }, { 199, 25 }, { 201, 44 } };
}

void tst_EraserMenu::paintsABubble()
{
    QFETCH(int, arrow);
    QFETCH(QList<QPoint>, inside);
    QFETCH(QList<QPoint>, outside);
    EraserMenu menu(nullptr, Qt::ArrowType(arrow));
    // The shadow would blur the edges read below.
    menu.graphicsEffect()->setEnabled(false);
    QImage image(menu.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill the alpha checks would read leftovers.
    image.fill(Qt::transparent);
    // DrawChildren is left out of the flags, so the buttons cannot cover the points read from the
    // bubble.
    menu.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (const QPoint &at : inside)
        QVERIFY2(image.pixelColor(at) == QColor(Qt::white), qPrintable(QString::number(at.x())));
    for (const QPoint &at : outside)
        QVERIFY2(image.pixelColor(at).alpha() == 0, qPrintable(QString::number(at.x())));
}

ORV_TEST_MAIN(tst_EraserMenu)
#include "tst_erasermenu.moc"
