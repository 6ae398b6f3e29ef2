/*
 * Tests the delegate that paints rows of chosen contacts and handles the mouse on them. Built with
 * 1 it offers a delete button, built with 6 a permission text that opens a menu. Rows are role
 * maps put into a QStandardItemModel, and mouse events go straight to editorEvent without a view;
 * results are read from its return value, the checkItem signal, the cursor and painted pixels. The
 * menu tests must queue their choice before they send the release, because editorEvent does not
 * return until the menu has closed.
 */
#include "contactstreetext.h"
#include "orvtest.h"
#include "painttest.h"
#include "pickerfixture.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "hub/textbyid.h"
#include "picker/selectdialogdesttreeitem.h"
#include "picker/ydocpermissiontext.h"

#include "orvmenuex.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

#include <functional>

using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
using PickerFixture::addRow;
using PickerFixture::mouseEvent;
using PickerFixture::paintRow;
using Roles = QMap<int, QVariant>;

namespace {

const QSize RowSize(300, 42);
// The delete button: 14 x 14, its right edge 10 pixels in from the row's,
// centred in the row without 2 pixels at top and bottom.
const QRect Button(276, 14, 14, 14);
// QRect::center rounds down, which gives (282, 20) for columns 276 to 289 and rows 14 to 27.
const QPoint OnButton = Button.center();
const QPoint OffButton(150, 21);

// A checked person's row. The permission tests vary the permission, the delete button tests leave
// it at 0.
Roles personRow(int permission = 0)
{
    return { { Model::ItemTypeRole, int(Item::SchoolEmployeeItem) },
             { Model::NameRole, QStringLiteral("Dan") },
             { Model::ClusterIdRole, QVariant(OrvEngine::ClusterID(205, 98)) },
             { Model::PermissionRole, permission },
             { Qt::CheckStateRole, int(Qt::Checked) } };
}

// Holds what a view would fill in before it calls the delegate. The row starts at the origin, so
// Button and the mouse positions apply without translation. A widget passed in lends its font,
// which decides how wide the permission text is, and receives the cursor that hoverAndPress reads
// back.
QStyleOptionViewItem rowOption(const QWidget *widget = nullptr)
{
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), RowSize);
    option.widget = widget;
    if (widget)
        option.font = widget->font();
    return option;
}

// Names the state of the painted button by its fill colour, sampled at (283, 16). An unexpected
// colour comes back as its hex name, so a failed comparison shows what was painted.
QString buttonImage(const QImage &row)
{
    // Inside the button's circle, off its cross.
    const QColor pixel(row.pixel(Button.left() + 7, Button.top() + 2));
    if (pixel == QColor(QStringLiteral("#F2F3F5")))
        return QStringLiteral("normal");
    if (pixel == QColor(QStringLiteral("#E5E6EB")))
        return QStringLiteral("hover");
    if (pixel == QColor(QStringLiteral("#C9CDD4")))
        return QStringLiteral("pressed");
    return pixel.name();
}

// Runs choose on the menu the delegate opens, once it is on screen.
void onMenu(const std::function<void(OrvMenuEx *)> &choose)
{
    // The zero timer fires inside the event loop that the menu runs, so onMenu has to be called
    // before the event that opens the menu. The lambda keeps its own copy of choose, as the
    // reference parameter is gone by then. A failing QVERIFY in here marks the test as failed but
    // leaves only the lambda; the test function goes on.
    QTimer::singleShot(0, [choose] {
        auto *menu = qobject_cast<OrvMenuEx *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        choose(menu);
        // Closing the menu lets the waiting editorEvent call return.
        menu->close();
    });
}

// Drops the separators, so that positions match the test data: 0 and 1 are the permissions, 2 is
// the removal.
QList<QAction *> entries(const OrvMenuEx *menu)
{
    QList<QAction *> out;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            out << action;
    }
    return out;
}

} // namespace

// Qt Test runs initTestCase before the other slots and cleanupTestCase after them; a slot ending
// in _data supplies the rows for the slot it is named after.
class tst_SelectDialogDestTreeItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sizeHint();
    void deleteButton_data();
    void deleteButton();
    void hoverAndPress();
    void permissionArea();
    void permissionMenu_data();
    void permissionMenu();
    void menuEntryAfterAReset();
    void groupCountIsTheLeafCount();
};

void tst_SelectDialogDestTreeItem::initTestCase()
{
    PickerFixture::buildTree();
}

void tst_SelectDialogDestTreeItem::cleanupTestCase()
{
    ContactsFixture::reset();
}

void tst_SelectDialogDestTreeItem::sizeHint()
{
    QStandardItemModel model;
    const QModelIndex person = addRow(&model, personRow());
    const QModelIndex group = addRow(&model, { { Model::ItemTypeRole, int(Item::SchoolZoom) } });
    SelectDialogDestTreeItem delegate(1, nullptr);
    QWidget list;
    list.resize(233, 100);
    // Without a widget the width is that of the option's rectangle, 300; with one it is the
    // widget's own width, 233, although the rectangle still says 300.
    QCOMPARE(delegate.sizeHint(rowOption(), person), QSize(RowSize.width(), 42));
    QCOMPARE(delegate.sizeHint(rowOption(&list), person), QSize(233, 42));
    // The list reads as a flat column: groups take no height.
    QCOMPARE(delegate.sizeHint(rowOption(), group).height(), -1);
}

void tst_SelectDialogDestTreeItem::deleteButton_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("removed");

    QTest::newRow("press and release on the button") << OnButton << OnButton << true;
    QTest::newRow("press on it, release elsewhere") << OnButton << OffButton << false;
    // The release position alone decides about the removal. Where the press landed changes just
    // what the press itself returns.
    QTest::newRow("press elsewhere, release on it") << OffButton << OnButton << true;
    QTest::newRow("click elsewhere on the row") << OffButton << OffButton << false;
    // QRect::right is the last column inside, 289, so this release at 290 is the first one that
    // misses.
    QTest::newRow("just outside the button") << OnButton << QPoint(Button.right() + 1, 21) << false;
}

void tst_SelectDialogDestTreeItem::deleteButton()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, removed);
    QStandardItemModel model;
    const QModelIndex index = addRow(&model, personRow());
    SelectDialogDestTreeItem delegate(1, nullptr);
    QCOMPARE(delegate.deleteButtonRect(rowOption(), index), Button);
    QSignalSpy checks(&delegate, &SelectDialogDestTreeItem::checkItem);
    const auto down = mouseEvent(QEvent::MouseButtonPress, press);
    const auto up = mouseEvent(QEvent::MouseButtonRelease, release);
    // The press is consumed only over the button and the release only when it removes the row, so
    // a press on the button followed by a release elsewhere gives true, then false.
    QCOMPARE(delegate.editorEvent(down.get(), &model, rowOption(), index), Button.contains(press));
    QCOMPARE(delegate.editorEvent(up.get(), &model, rowOption(), index), removed);
    QCOMPARE(checks.count(), removed ? 1 : 0);
    // A right press is consumed wherever it lands.
    const auto right = mouseEvent(QEvent::MouseButtonPress, OffButton, Qt::RightButton);
    QVERIFY(delegate.editorEvent(right.get(), &model, rowOption(), index));
    QCOMPARE(checks.count(), removed ? 1 : 0);
}

// Takes one delegate through hover, press, leaving and forgetting. The delegate remembers the
// hovered row and the pressed state between calls, so the steps build on each other and their
// order matters. For moves, the value returned by editorEvent tells whether the button's look
// changed.
void tst_SelectDialogDestTreeItem::hoverAndPress()
{
    QStandardItemModel model;
    const QModelIndex index = addRow(&model, personRow());
    const QModelIndex other = addRow(&model, personRow());
    QWidget list;
    SelectDialogDestTreeItem delegate(1, nullptr);
    // A move reports no button of its own, as in Qt's real move events; the other types used here
    // report the left one.
    const auto event = [&](QEvent::Type type, QPoint at) {
        const auto e
                = mouseEvent(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton);
        return delegate.editorEvent(e.get(), &model, rowOption(&list), index);
    };
    QCOMPARE(buttonImage(paintRow(&delegate, index, RowSize)), QStringLiteral("normal"));

    QVERIFY(event(QEvent::MouseMove, OnButton));
    QCOMPARE(list.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(buttonImage(paintRow(&delegate, index, RowSize)), QStringLiteral("hover"));
    // Only the hovered row's button changes.
    QCOMPARE(buttonImage(paintRow(&delegate, other, RowSize)), QStringLiteral("normal"));
    // Moving within the button needs no repaint.
    QVERIFY(!event(QEvent::MouseMove, OnButton + QPoint(1, 1)));

    QVERIFY(event(QEvent::MouseButtonPress, OnButton));
    QCOMPARE(buttonImage(paintRow(&delegate, index, RowSize)), QStringLiteral("pressed"));

    // Leaving changes the image from pressed to normal, hence true. The next move, still outside
    // the button, changes nothing and gives false.
    QVERIFY(event(QEvent::MouseMove, OffButton));
    QCOMPARE(list.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(buttonImage(paintRow(&delegate, index, RowSize)), QStringLiteral("normal"));
    QVERIFY(!event(QEvent::MouseMove, OffButton + QPoint(5, 0)));

    // A null event forgets hover and press.
    QVERIFY(event(QEvent::MouseMove, OnButton));
    QVERIFY(!delegate.editorEvent(nullptr, &model, rowOption(&list), index));
    QCOMPARE(buttonImage(paintRow(&delegate, index, RowSize)), QStringLiteral("normal"));
}

// With 6, deleteButtonRect returns the area of the permission text: 18 pixels more than the text
// is wide, ending at the same column 289 as the delete button.
void tst_SelectDialogDestTreeItem::permissionArea()
{
    QStandardItemModel model;
    SelectDialogDestTreeItem delegate(6, nullptr);
    QWidget list;
    // The expected width is measured in the list's font at 13 pixels; a delegate measuring in
    // another size would give another area.
    QFont font = list.font();
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    // The menu offers 0 and 1; 7 covers a value beyond those two.
    for (int permission : { 0, 1, 7 }) {
        const QModelIndex index = addRow(&model, personRow(permission));
        const QRect area = delegate.deleteButtonRect(rowOption(&list), index);
        QCOMPARE(area.width(), 18 + metrics.boundingRect(ydocPermissionText(permission)).width());
        QCOMPARE(area.right(), Button.right());
        // A low font does not shrink the area below 14 pixels.
        QCOMPARE(area.height(), std::max(metrics.height(), 14));
    }
}

// The entry is a position in the menu without separators. For "read to edit" the row starts at 1,
// entry 0 is triggered and the row ends at 0. Removing leaves the permission as it was and shows
// up as a checkItem signal instead.
void tst_SelectDialogDestTreeItem::permissionMenu_data()
{
    QTest::addColumn<int>("permission");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("newPermission");
    QTest::addColumn<bool>("removed");

    QTest::newRow("edit to read") << 0 << 1 << 1 << false;
    QTest::newRow("read to edit") << 1 << 0 << 0 << false;
    QTest::newRow("remove") << 0 << 2 << 0 << true;
}

void tst_SelectDialogDestTreeItem::permissionMenu()
{
    QFETCH(int, permission);
    QFETCH(int, entry);
    QFETCH(int, newPermission);
    QFETCH(bool, removed);

    QStandardItemModel model;
    const QModelIndex index = addRow(&model, personRow(permission));
    SelectDialogDestTreeItem delegate(6, nullptr);
    QSignalSpy checks(&delegate, &SelectDialogDestTreeItem::checkItem);
    QWidget list;
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect area = delegate.deleteButtonRect(rowOption(&list), index);

    // Follows the menu without owning it, so that its deletion can be observed at the end.
    QPointer<OrvMenuEx> shown;
    QStringList texts;
    QList<bool> marked;
    // Capturing the locals by reference works because the lambda runs while editorEvent below is
    // still waiting for the menu; texts and marked are filled when that call returns.
    onMenu([&](OrvMenuEx *menu) {
        shown = menu;
        for (QAction *action : entries(menu)) {
            texts << action->text();
            marked << !action->icon().isNull();
        }
        entries(menu).value(entry)->trigger();
    });
    const auto up = mouseEvent(QEvent::MouseButtonRelease, area.center());
    QVERIFY(delegate.editorEvent(up.get(), &model, rowOption(&list), index));

    QCOMPARE(texts,
             QStringList({ ydocPermissionText(0), ydocPermissionText(1), textById("ID_Remove") }));
    // The current permission carries the check image.
    QCOMPARE(marked, QList<bool>({ permission == 0, permission == 1, false }));
    // The entries act once the menu has closed.
    QTRY_COMPARE(index.data(Model::PermissionRole).toInt(), newPermission);
    QTRY_COMPARE(checks.count(), removed ? 1 : 0);
    // The second argument of checkItem is the index of the row to take out.
    if (removed)
        QCOMPARE(checks.first().at(1).value<QModelIndex>(), index);
    // Nothing else owns the menu: it goes once it is done.
    QTRY_VERIFY(shown.isNull());
}

void tst_SelectDialogDestTreeItem::menuEntryAfterAReset()
{
    // The model resets between the choice and the queued entry (the shared
    // tree resets after every check): the row is gone and the entry does
    // nothing.
    for (int entry : { 1, 2 }) {
        // A fresh model, delegate and spies for both entries, 1 changing the permission and 2
        // removing the row, so the counts start from zero.
        QStandardItemModel model;
        addRow(&model, personRow(0));
        // The menu belongs to the second of two rows. Two rows are added again after the clear, so
        // row 1 exists once more, and an entry that remembered just the row number would hit the
        // new one.
        const QModelIndex index = addRow(&model, personRow(0));
        SelectDialogDestTreeItem delegate(6, nullptr);
        QSignalSpy checks(&delegate, &SelectDialogDestTreeItem::checkItem);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QWidget list;
        onMenu([&](OrvMenuEx *menu) {
            entries(menu).value(entry)->trigger();
            // Clearing resets the model and makes index invalid; the last check therefore asks the
            // model for a new index.
            model.clear();
            addRow(&model, personRow(0));
            addRow(&model, personRow(0));
        });
        const QRect area = delegate.deleteButtonRect(rowOption(&list), index);
        const auto up = mouseEvent(QEvent::MouseButtonRelease, area.center());
        QVERIFY(delegate.editorEvent(up.get(), &model, rowOption(&list), index));
        // Delivers the queued entry. Without these two calls the counts would be zero simply
        // because nothing had run yet.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(checks.count(), 0);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model.index(1, 0).data(Model::PermissionRole).toInt(), 0);
    }
}

void tst_SelectDialogDestTreeItem::groupCountIsTheLeafCount()
{
    // Only a view that gives group rows a height shows them; their count is
    // the proxy's leaf count.
    QStandardItemModel model;
    const Roles base { { Model::ItemTypeRole, int(Item::CompanyZoom) },
                       { Model::NameRole, QStringLiteral("Office") } };
    // The three rows differ in their counts alone: child and leaf count are 1 and 12, 12 and 1,
    // and 12 and 12. The first has to look like the third, which shows that the child count is not
    // drawn, and the second has to look different.
    Roles leaves = base;
    leaves[Model::ChildCountRole] = 1;
    leaves[Proxy::LeafCountRole] = 12;
    Roles children = base;
    children[Model::ChildCountRole] = 12;
    children[Proxy::LeafCountRole] = 1;
    Roles both = base;
    both[Model::ChildCountRole] = 12;
    both[Proxy::LeafCountRole] = 12;
    const QModelIndex byLeaves = addRow(&model, leaves);
    const QModelIndex byChildren = addRow(&model, children);
    const QModelIndex twelve = addRow(&model, both);
    SelectDialogDestTreeItem delegate(1, nullptr);
    const QImage expected = paintRow(&delegate, twelve, QSize(300, 36));
    QCOMPARE(paintRow(&delegate, byLeaves, QSize(300, 36)), expected);
    QVERIFY(paintRow(&delegate, byChildren, QSize(300, 36)) != expected);
}

ORV_TEST_MAIN(tst_SelectDialogDestTreeItem)
#include "tst_selectdialogdesttreeitem.moc"
