/*
 * Tests the delegate that paints the rows a picker offers for choosing and turns presses on them
 * into checkItem signals. The first constructor argument is a mode that decides which groups get a
 * height and a check box; the second is 0 for the tree and 1 for the popup, whose groups show no
 * arrow. Tests fill a QStandardItemModel with role values, then call the delegate directly or
 * paint a row into an image and compare pixels, runs of inked columns or whole images. One test
 * uses a real tree view, for the tooltips. The contacts set up in initTestCase are shared until
 * cleanupTestCase resets them.
 */
#include "contactstreetext.h"
#include "orvtest.h"
#include "painttest.h"
#include "pickerfixture.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "picker/selectdialogsrctreeitem.h"

#include "abstractitemviewtooltiper.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
using PickerFixture::addRow;
using PickerFixture::paintRow;
using Roles = QMap<int, QVariant>;

namespace {

// A check box of 16 pixels, 6 from the left, centred in a row of 42.
const QPoint CheckBoxPixel(9, 16);
// Where contact names start: 6 + 24 past the check box, then 42 past the
// avatar.
constexpr int NameLeft = 72;

// A contact that can be checked: enabled, taking presses, not force-disabled and unchecked. Tests
// overwrite single roles in the returned map before they add the row.
Roles staffRow(const QString &name)
{
    return { { Model::ItemTypeRole, int(Item::SchoolEmployeeItem) },
             { Model::NameRole, name },
             { Model::ClusterIdRole, QVariant(OrvEngine::ClusterID(205, 98)) },
             { Model::EnabledRole, true },
             { Model::ProcessPressEventRole, true },
             { Model::ForceDisableRole, false },
             { Qt::CheckStateRole, int(Qt::Unchecked) } };
}

// A group that can be checked. The leaf count is a role of the sorting proxy, while the others
// belong to the tree model or Qt; a plain model holds them together, so no proxy is needed here.
Roles groupRow(int type)
{
    return { { Model::ItemTypeRole, type },      { Model::NameRole, QStringLiteral("North") },
             { Model::EnabledRole, true },       { Model::ProcessPressEventRole, true },
             { Model::ForceDisableRole, false }, { Qt::CheckStateRole, int(Qt::Unchecked) },
             { Proxy::LeafCountRole, 4 } };
}

// Names the check box image by the colour of one pixel. The comparison is exact, so the sampled
// point has to lie in a flat part of the box, off smoothed edges. Other colours come back as their
// hex name and show up in the failure message.
QString colourName(QRgb pixel)
{
    const QColor c(pixel);
    if (c == QColor(QStringLiteral("#009265")))
        return QStringLiteral("on");
    if (c == QColor(Qt::white))
        return QStringLiteral("off");
    if (c == QColor(QStringLiteral("#DCDFE6")))
        return QStringLiteral("disabled");
    if (c == QColor(QStringLiteral("#F2F3F5")))
        return QStringLiteral("off disabled");
    return c.name();
}

// Finds the highlighted columns of the name. The scan begins at column 70, two before the name, so
// that a glyph reaching left of its origin is still counted whole.
PaintTest::Runs highlighted(const QImage &image)
{
    return PaintTest::columnRuns(image, QRect(NameLeft - 2, 0, image.width(), image.height()),
                                 PaintTest::isHighlight);
}

} // namespace

// Qt Test calls the matching _data slot first and then runs the test once for each row it added.
class tst_SelectDialogSrcTreeItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sizeHint_data();
    void sizeHint();
    void rowHeightFollowsSizeHint();
    void presses_data();
    void presses();
    void contactCheckBox_data();
    void contactCheckBox();
    void groupCheckBox_data();
    void groupCheckBox();
    void flatRowIsWhite();
    void groupCountIsTheLeafCount();
    void arrowOnlyInTheTree();
    void searchMatch_data();
    void searchMatch();
    void markupIsShownLiterally();
    void tooltipOnlyForShortenedNames();
    void groupChatAmongRecentChats();
    void cleanupTestCase();
};

void tst_SelectDialogSrcTreeItem::initTestCase()
{
    PickerFixture::buildTree();
}

void tst_SelectDialogSrcTreeItem::cleanupTestCase()
{
    ContactsFixture::reset();
}

// Heights are 36 for a group title, 42 for a contact and -1 for a title that takes no room in the
// given mode. The same type can differ between modes: MyGroupsZoom gives -1 in modes 0 and 2, but
// 36 in mode 1.
void tst_SelectDialogSrcTreeItem::sizeHint_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("height");

    QTest::newRow("invite: friends") << 0 << int(Item::MyFriendsZoom) << 36;
    QTest::newRow("invite: school") << 0 << int(Item::SchoolZoom) << 36;
    QTest::newRow("invite: department") << 0 << int(Item::SchoolDeptZoom) << 36;
    QTest::newRow("invite: recent chats") << 0 << int(Item::RecentChatsZoom) << 36;
    QTest::newRow("invite: groups hidden") << 0 << int(Item::MyGroupsZoom) << -1;
    QTest::newRow("invite: organisation hidden") << 0 << int(Item::CompanyZoom) << -1;
    QTest::newRow("invite: contact") << 0 << int(Item::FriendItem) << 42;
    QTest::newRow("people: groups hidden") << 2 << int(Item::MyGroupsZoom) << -1;
    QTest::newRow("people: friends") << 2 << int(Item::MyFriendsZoom) << 36;
    // Mode 4 drops the title but keeps contacts at 42, so hiding a title says nothing about the
    // rows below it.
    QTest::newRow("single users: no titles") << 4 << int(Item::MyFriendsZoom) << -1;
    QTest::newRow("single users: contact") << 4 << int(Item::SingleUserItem) << 42;
    QTest::newRow("single users and school: school") << 5 << int(Item::SchoolZoom) << 36;
    QTest::newRow("single users and school: department") << 5 << int(Item::SchoolDeptZoom) << 36;
    QTest::newRow("single users and school: users hidden") << 5 << int(Item::SingleUsersZoom) << -1;
    QTest::newRow("share: groups") << 1 << int(Item::MyGroupsZoom) << 36;
    QTest::newRow("share: organisation") << 1 << int(Item::CompanyZoom) << 36;
    QTest::newRow("collaborators: department") << 6 << int(Item::CompanyDeptZoom) << 36;
    QTest::newRow("forward: contact") << 7 << int(Item::ClusterItem) << 42;
}

void tst_SelectDialogSrcTreeItem::sizeHint()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(int, height);
    QStandardItemModel model;
    const QModelIndex index = addRow(&model, { { Model::ItemTypeRole, type } });
    SelectDialogSrcTreeItem delegate(mode, 0, nullptr);
    QStyleOptionViewItem option;
    // The height of 10 equals none of the expected ones, so a hint that merely copied the
    // rectangle would fail; the width of 321 has to come through unchanged.
    option.rect = QRect(0, 0, 321, 10);
    QCOMPARE(delegate.sizeHint(option, index), QSize(321, height));
}

void tst_SelectDialogSrcTreeItem::rowHeightFollowsSizeHint()
{
    QStandardItemModel model;
    const QModelIndex school = addRow(&model, groupRow(Item::SchoolZoom));
    const QModelIndex friends = addRow(&model, groupRow(Item::MyFriendsZoom));
    SelectDialogSrcTreeItem delegate(5, 0, nullptr);
    // The call goes through the base class, so the picker's own heights can come back only by
    // virtual dispatch. In mode 5 that is 36 for the school and -1 for friends.
    ContactsItemDelegete &base = delegate;
    QCOMPARE(base.rowHeight(school), 36);
    QCOMPARE(base.rowHeight(friends), -1);
}

// emitted tells whether checkItem is sent, consumed is what editorEvent returns. The two part ways
// for the right button, which is consumed without checking the row.
void tst_SelectDialogSrcTreeItem::presses_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("processPress");
    QTest::addColumn<bool>("forceDisabled");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<bool>("consumed");

    // QFETCH needs the exact type of the column, so the enum values are stored as int and the
    // button is converted back in the test.
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    const int staff = Item::SchoolEmployeeItem;
    QTest::newRow("contact: anywhere on the row")
            << 1 << staff << true << true << false << left << QPoint(250, 30) << true << true;
    QTest::newRow("contact: no presses")
            << 1 << staff << true << false << false << left << QPoint(10, 20) << false << false;
    // Taking presses is not enough here: a force-disabled contact ignores them, while the merely
    // disabled one in the next row still sends checkItem.
    QTest::newRow("contact: force-disabled")
            << 1 << staff << false << true << true << left << QPoint(10, 20) << false << false;
    QTest::newRow("contact: disabled, presses kept, so the picker can explain")
            << 1 << staff << false << true << false << left << QPoint(10, 20) << true << true;
    QTest::newRow("contact: right button is consumed")
            << 1 << staff << true << true << false << right << QPoint(10, 20) << false << true;
    // For groups the position counts. In this row x = 10 falls into the check box; in the next one
    // x = 40 lies beyond it, so the press is neither sent nor consumed.
    QTest::newRow("invite: group's check box") << 0 << int(Item::SchoolZoom) << true << true
                                               << false << left << QPoint(10, 20) << true << true;
    QTest::newRow("invite: group outside its box")
            << 0 << int(Item::SchoolZoom) << true << true << false << left << QPoint(40, 20)
            << false << false;
    QTest::newRow("invite: recent chats have no box")
            << 0 << int(Item::RecentChatsZoom) << true << true << false << left << QPoint(10, 20)
            << false << false;
    // The same point as for the group in mode 0, but mode 1 gives groups no check box to press, so
    // the left press is left unhandled.
    QTest::newRow("share: groups are never checked here")
            << 1 << int(Item::SchoolZoom) << true << true << false << left << QPoint(10, 20)
            << false << false;
    QTest::newRow("share: right button on a group")
            << 1 << int(Item::SchoolZoom) << true << true << false << right << QPoint(10, 20)
            << false << true;
}

void tst_SelectDialogSrcTreeItem::presses()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(bool, enabled);
    QFETCH(bool, processPress);
    QFETCH(bool, forceDisabled);
    QFETCH(int, button);
    QFETCH(QPoint, pos);
    QFETCH(bool, emitted);
    QFETCH(bool, consumed);

    QStandardItemModel model;
    // Group rows start from the contact's roles as well; the type set next is what makes the
    // delegate treat them as groups.
    Roles roles = staffRow(QStringLiteral("Dan"));
    roles[Model::ItemTypeRole] = type;
    roles[Model::EnabledRole] = enabled;
    roles[Model::ProcessPressEventRole] = processPress;
    roles[Model::ForceDisableRole] = forceDisabled;
    const QModelIndex index = addRow(&model, roles);
    SelectDialogSrcTreeItem delegate(mode, 0, nullptr);
    QSignalSpy checks(&delegate, &SelectDialogSrcTreeItem::checkItem);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 42);
    const auto press
            = PickerFixture::mouseEvent(QEvent::MouseButtonPress, pos, Qt::MouseButton(button));
    // The event is passed in directly, so its position is compared with the option's rectangle
    // alone and no view takes part.
    QCOMPARE(delegate.editorEvent(press.get(), &model, option, index), consumed);
    QCOMPARE(checks.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(checks.first().at(1).value<QModelIndex>(), index);
}

void tst_SelectDialogSrcTreeItem::contactCheckBox_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("processPress");
    QTest::addColumn<QString>("image");

    QTest::newRow("checked") << int(Qt::Checked) << true << true << "on";
    QTest::newRow("unchecked") << int(Qt::Unchecked) << true << true << "off";
    // Without presses a disabled box looks the same whether checked or not. With presses the state
    // shows: checked gives "disabled", unchecked gives "off disabled".
    QTest::newRow("disabled") << int(Qt::Unchecked) << false << false << "disabled";
    QTest::newRow("disabled, checked") << int(Qt::Checked) << false << false << "disabled";
    QTest::newRow("disabled with presses, checked")
            << int(Qt::Checked) << false << true << "disabled";
    QTest::newRow("disabled with presses, unchecked")
            << int(Qt::Unchecked) << false << true << "off disabled";
}

void tst_SelectDialogSrcTreeItem::contactCheckBox()
{
    QFETCH(int, state);
    QFETCH(bool, enabled);
    QFETCH(bool, processPress);
    QFETCH(QString, image);
    QStandardItemModel model;
    Roles roles = staffRow(QStringLiteral("Dan"));
    roles[Qt::CheckStateRole] = state;
    roles[Model::EnabledRole] = enabled;
    roles[Model::ProcessPressEventRole] = processPress;
    const QModelIndex index = addRow(&model, roles);
    SelectDialogSrcTreeItem delegate(1, 0, nullptr);
    const QImage row = paintRow(&delegate, index, QSize(300, 42));
    // The box covers columns 6 to 21 and rows 13 to 28 of the 42 pixel row, which puts the sampled
    // point (9, 16) three pixels in from its left and top edges.
    QCOMPARE(colourName(row.pixel(CheckBoxPixel)), image);
}

// image is the colour near the corner and middle the one at the centre. Both are needed: a partly
// checked box shares its corner colour with a checked one and differs from it just in the middle.
void tst_SelectDialogSrcTreeItem::groupCheckBox_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("middle");

    QTest::newRow("checked") << int(Qt::Checked) << true << "on"
                             << "on";
    QTest::newRow("partly") << int(Qt::PartiallyChecked) << true << "on"
                            << "off";
    QTest::newRow("unchecked") << int(Qt::Unchecked) << true << "off"
                               << "off";
    QTest::newRow("disabled") << int(Qt::Checked) << false << "disabled"
                              << "disabled";
}

void tst_SelectDialogSrcTreeItem::groupCheckBox()
{
    QFETCH(int, state);
    QFETCH(bool, enabled);
    QFETCH(QString, image);
    QFETCH(QString, middle);
    QStandardItemModel model;
    Roles roles = groupRow(Item::SchoolZoom);
    roles[Qt::CheckStateRole] = state;
    roles[Model::EnabledRole] = enabled;
    const QModelIndex index = addRow(&model, roles);
    // Mode 0 is used because its groups have check boxes.
    SelectDialogSrcTreeItem delegate(0, 0, nullptr);
    // In a row of 36 the box starts at row 10, so the corner sample at (9, 13) is again three
    // pixels in and three down.
    const QImage row = paintRow(&delegate, index, QSize(300, 36));
    // A corner of the box, and its middle, where the partly checked box
    // has its bar.
    QCOMPARE(colourName(row.pixel(9, 13)), image);
    QCOMPARE(colourName(row.pixel(11, 17)), middle);
}

// Paints a contact and a group into an image one pixel high. No slice of check box, avatar, name
// or arrow may show: the 300 pixels have to be plain white.
void tst_SelectDialogSrcTreeItem::flatRowIsWhite()
{
    QStandardItemModel model;
    const QModelIndex contact = addRow(&model, staffRow(QStringLiteral("Dan")));
    const QModelIndex group = addRow(&model, groupRow(Item::SchoolZoom));
    SelectDialogSrcTreeItem delegate(0, 0, nullptr);
    for (const QModelIndex &index : { contact, group }) {
        const QImage row = paintRow(&delegate, index, QSize(300, 1));
        for (int x = 0; x < row.width(); ++x)
            QCOMPARE(QColor(row.pixel(x, 0)), QColor(Qt::white));
    }
}

void tst_SelectDialogSrcTreeItem::groupCountIsTheLeafCount()
{
    // The tree's own child count (257) and the proxy's leaf count (516)
    // swapped between two rows: the row drawn like the one with both at 12
    // is the one whose leaf count is 12.
    QStandardItemModel model;
    Roles leaves = groupRow(Item::SchoolZoom);
    leaves[Model::ChildCountRole] = 1;
    leaves[Proxy::LeafCountRole] = 12;
    Roles children = leaves;
    children[Model::ChildCountRole] = 12;
    children[Proxy::LeafCountRole] = 1;
    // Copied from leaves, so its leaf count is 12 already and raising the child count makes both
    // 12.
    Roles both = leaves;
    both[Model::ChildCountRole] = 12;
    const QModelIndex byLeaves = addRow(&model, leaves);
    const QModelIndex byChildren = addRow(&model, children);
    const QModelIndex twelve = addRow(&model, both);
    SelectDialogSrcTreeItem delegate(1, 0, nullptr);
    const QImage expected = paintRow(&delegate, twelve, QSize(300, 36));
    // This row differs from the reference in the child count alone, 1 against 12, so equal images
    // show that the child count is not drawn. The next row differs in the leaf count alone and has
    // to look different.
    QCOMPARE(paintRow(&delegate, byLeaves, QSize(300, 36)), expected);
    QVERIFY(paintRow(&delegate, byChildren, QSize(300, 36)) != expected);
}

// Paints the same group open and closed. In the tree the arrow makes the two images differ; in the
// popup nothing depends on the open state, so they have to be equal.
void tst_SelectDialogSrcTreeItem::arrowOnlyInTheTree()
{
    QStandardItemModel model;
    const QModelIndex index = addRow(&model, groupRow(Item::SchoolZoom));
    SelectDialogSrcTreeItem tree(1, 0, nullptr);
    QVERIFY(paintRow(&tree, index, QSize(300, 36), QStyle::State_Open)
            != paintRow(&tree, index, QSize(300, 36)));
    SelectDialogSrcTreeItem popup(1, 1, nullptr);
    QCOMPARE(paintRow(&popup, index, QSize(300, 36), QStyle::State_Open),
             paintRow(&popup, index, QSize(300, 36)));
}

// from and to bound the expected highlight in characters of the name, with to excluded; 0 and 0
// stand for no highlight. An invalid QVariant leaves its role unset.
void tst_SelectDialogSrcTreeItem::searchMatch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QVariant>("matchText");
    QTest::addColumn<QVariant>("position");
    QTest::addColumn<QVariant>("positions");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    const QString dan = QStringLiteral("Dan Smith");
    // "Smi" starts at 4 and has three characters, so the highlight runs from 4 to 7.
    QTest::newRow("matched in the name")
            << dan << "Smi" << QVariant(dan) << QVariant(4) << QVariant() << 4 << 7;
    // The cached position belongs to the text that matched. As that text is not the name, position
    // 4 says nothing about the name and must not be used on it.
    QTest::newRow("matched in another text: no highlight")
            << dan << "Smi" << QVariant(QStringLiteral("dan.smith@school")) << QVariant(4)
            << QVariant() << 0 << 0;
    QTest::newRow("no cached match")
            << dan << "Smi" << QVariant() << QVariant() << QVariant() << 0 << 0;
    // The name has nine characters, so a start of 50 leaves nothing to highlight.
    QTest::newRow("position past the name")
            << dan << "Smi" << QVariant(dan) << QVariant(50) << QVariant() << 0 << 0;
    // A start below zero is taken as 0: the three characters of "Dan" give 0 to 3.
    QTest::newRow("negative position")
            << dan << "Dan" << QVariant(dan) << QVariant(-3) << QVariant() << 0 << 3;
    // Starting at 4, the eight characters of the filter would end at 12; the highlight is cut at
    // the name's length, 9.
    QTest::newRow("match running past the end")
            << dan << "Smithers" << QVariant(dan) << QVariant(4) << QVariant() << 4 << 9;
    QTest::newRow("no filter") << dan << "" << QVariant(dan) << QVariant(4) << QVariant() << 0 << 0;
    // The position string works without a cached match text: "1,3" highlights the characters from
    // 1 up to, but not including, 3, the "an" of "Dan".
    QTest::newRow("by position string")
            << dan << "an" << QVariant() << QVariant() << QVariant(QStringLiteral("1,3")) << 1 << 3;
}

void tst_SelectDialogSrcTreeItem::searchMatch()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QVariant, matchText);
    QFETCH(QVariant, position);
    QFETCH(QVariant, positions);
    QFETCH(int, from);
    QFETCH(int, to);

    QStandardItemModel model;
    Roles roles = staffRow(name);
    roles[Proxy::FilterStringRole] = filter;
    // The role is set only for a valid value, so that the delegate meets a row on which it is
    // really absent.
    if (matchText.isValid())
        roles[Proxy::MatchTextRole] = matchText;
    if (position.isValid())
        roles[Proxy::MatchPositionRole] = position;
    if (positions.isValid())
        roles[Proxy::MatchPositionStringRole] = positions;
    const QModelIndex index = addRow(&model, roles);
    SelectDialogSrcTreeItem delegate(1, 1, nullptr);
    const QImage row = paintRow(&delegate, index, QSize(300, 42));

    PaintTest::Runs expected;
    // The expected columns are measured in the 13 pixel row font from the place where names start.
    // With from equal to to the list stays empty, and a highlight found in the row is then a
    // failure.
    if (from < to)
        expected << PaintTest::textColumns(PickerFixture::rowFont(13), name, from, to, NameLeft);
    // compareRuns describes the difference in words and returns an empty string when the runs
    // agree; the text becomes the failure message.
    const QString differs = PaintTest::compareRuns(highlighted(row), expected);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // The name is drawn whole either way.
    QVERIFY(!PaintTest::columnRuns(row, QRect(NameLeft, 0, 200, 42), PaintTest::isInk).isEmpty());
}

// Draws a name that contains tags and an ampersand, once without a filter and once with a match.
// In both cases the characters have to appear as they are.
void tst_SelectDialogSrcTreeItem::markupIsShownLiterally()
{
    const QString name = QStringLiteral("<b>Kit</b> & Co");
    const QFont font = PickerFixture::rowFont(13);
    // Where the name ends if its 16 characters are drawn unchanged.
    const int end = NameLeft + QFontMetrics(font).horizontalAdvance(name);
    for (const QString &filter : { QString(), QStringLiteral("Kit") }) {
        QStandardItemModel model;
        Roles roles = staffRow(name);
        roles[Proxy::FilterStringRole] = filter;
        roles[Proxy::MatchTextRole] = name;
        // Position 3 is counted in the raw name, tag included: "Kit" follows the three characters
        // of "<b>". The position is also set for the empty filter, which still means no highlight.
        roles[Proxy::MatchPositionRole] = 3;
        const QModelIndex index = addRow(&model, roles);
        SelectDialogSrcTreeItem delegate(1, 1, nullptr);
        // The row is 400 wide instead of 300, which leaves the name more room to be drawn in full.
        const QImage row = paintRow(&delegate, index, QSize(400, 42));
        const PaintTest::Runs ink
                = PaintTest::columnRuns(row, QRect(NameLeft, 0, 320, 42), PaintTest::isInk);
        QVERIFY(!ink.isEmpty());
        // Interpreted markup would drop "<b>", "</b>" and turn "&" into
        // an entity: the text would end far sooner.
        QVERIFY2(qAbs(ink.last().second - end) <= 2,
                 qPrintable(QStringLiteral("%1 ends at %2, expected %3")
                                    .arg(filter, QString::number(ink.last().second),
                                         QString::number(end))));
        if (!filter.isEmpty()) {
            // The match covers characters 3 to 6 of the raw name, so the highlight has to start
            // after the drawn "<b>".
            const PaintTest::Runs expected { PaintTest::textColumns(font, name, 3, 6, NameLeft) };
            const QString differs = PaintTest::compareRuns(highlighted(row), expected);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }
}

void tst_SelectDialogSrcTreeItem::tooltipOnlyForShortenedNames()
{
    QStandardItemModel model;
    const QString longName = QStringLiteral(
            "Maximilian Alexander Bartholomew Featherstonehaugh of the Upper Valley");
    addRow(&model, staffRow(QStringLiteral("Dan")));
    addRow(&model, staffRow(longName));
    // A group nobody named: its name is made from the members and fitted
    // already.
    addRow(&model,
           { { Model::ItemTypeRole, int(Item::ClusterItem) },
             { Model::ClusterIdRole, QVariant(OrvEngine::ClusterID(62, 2)) },
             { Model::EnabledRole, true } });
    QTreeView view;
    // With no header, branch decoration or indentation, rows begin at the left edge of the
    // viewport, so NameLeft holds in view coordinates too.
    view.header()->hide();
    view.setRootIsDecorated(false);
    view.setIndentation(0);
    view.setModel(&model);
    // Declared before the delegate, which receives its address, and therefore destroyed after it.
    AbstractItemViewTooltiper tooltiper(&view);
    SelectDialogSrcTreeItem delegate(1, 0, &tooltiper);
    view.setItemDelegate(&delegate);
    // At a width of 200 at most 128 pixels remain for names: enough for "Dan", far too few for the
    // long one.
    view.resize(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Has the rows painted before the tooltips are asked for, whatever the window system has
    // delivered so far.
    view.viewport()->grab();

    // Asks ten pixels into the name, at the middle of the row's height.
    const auto tooltipOf = [&](int row) {
        const QRect rect = view.visualRect(model.index(row, 0));
        return tooltiper.tooltipAt(QPoint(NameLeft + 10, rect.center().y()));
    };
    QCOMPARE(tooltipOf(0), QString());
    QCOMPARE(tooltipOf(1), longName);
    QCOMPARE(tooltipOf(2), QString());
    // The check box and avatar part of the row has no tooltip.
    QCOMPARE(tooltiper.tooltipAt(QPoint(10, view.visualRect(model.index(1, 0)).center().y())),
             QString());
}

void tst_SelectDialogSrcTreeItem::groupChatAmongRecentChats()
{
    // The latest chats include group chats: such a row looks like the
    // group's own row, name and picture, rather than a blank one.
    QStandardItemModel model;
    // The name role is empty, so a name that appears in the painted row can only have come from
    // the cluster id.
    Roles group = staffRow(QString());
    group[Model::ClusterIdRole] = QVariant(OrvEngine::ClusterID(61, 2));
    group[Model::ItemTypeRole] = int(Item::ClusterItem);
    Roles chat = group;
    chat[Model::ItemTypeRole] = int(Item::RecentChatItem);
    // The same kind of row with an id for which no name is expected, to show what a chat without a
    // known group looks like.
    Roles nobody = chat;
    nobody[Model::ClusterIdRole] = QVariant(OrvEngine::ClusterID(99999, 2));
    SelectDialogSrcTreeItem delegate(1, 0, nullptr);
    const QImage groupRow = paintRow(&delegate, addRow(&model, group), QSize(300, 42));
    QCOMPARE(paintRow(&delegate, addRow(&model, chat), QSize(300, 42)), groupRow);
    const QImage unknown = paintRow(&delegate, addRow(&model, nobody), QSize(300, 42));
    // Ink in the name area rules out that the two equal images above were equal because both were
    // blank. The unknown id, in contrast, has to leave that area empty.
    QVERIFY(!PaintTest::columnRuns(groupRow, QRect(NameLeft, 0, 200, 42), PaintTest::isInk)
                     .isEmpty());
    QVERIFY(PaintTest::columnRuns(unknown, QRect(NameLeft, 0, 200, 42), PaintTest::isInk)
                    .isEmpty());
}

// The test class is declared in this source file, so the output of moc is included after it.
ORV_TEST_MAIN(tst_SelectDialogSrcTreeItem)
#include "tst_selectdialogsrctreeitem.moc"
