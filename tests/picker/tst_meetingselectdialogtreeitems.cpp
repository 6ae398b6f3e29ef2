/*
 * Checks the delegates that draw and handle the rows of the meeting picker, one for the source
 * tree and one for the list of chosen contacts. Most cases need no view: they put a row made by
 * row() into a small model of its own and call sizeHint() or editorEvent(), or paint the row into
 * an image and look at its pixels. RowSize, CheckBox and NameLeft describe one layout that both
 * the mouse positions and the pixel checks use. The shared contacts tree is built once for the
 * whole class.
 */
#include "contactstreetext.h"
#include "orvtest.h"
#include "painttest.h"
#include "pickerfixture.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "picker/meetingselectdialogdesttreeitem.h"
#include "picker/meetingselectdialogsrctreeitem.h"

#include "abstractitemviewtooltiper.h"
#include "avatarmanager.h"

#include <QHeaderView>
#include <QPixmap>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
using PickerFixture::addRow;
using PickerFixture::mouseEvent;
using PickerFixture::paintRow;
using Roles = QMap<int, QVariant>;

namespace {

const QSize RowSize(300, 52);
// The check box: 14 x 14, its right edge 20 in from the row's.
const QRect CheckBox(266, 19, 14, 14);
// Where the name starts: the avatar is 28 wide from 34 on and ends at 62, and the name follows 10
// pixels later.
constexpr int NameLeft = 72;

// The roles of a plain enabled, unchecked row. Cases copy the map and override what they are
// about. An empty name turns into Dan, so no row made here has an empty name role.
Roles row(int type, const ClusterID &id = ClusterID(205, 98), const QString &name = {})
{
    return { { Model::ItemTypeRole, type },
             { Model::ClusterIdRole, QVariant(id) },
             { Model::NameRole, name.isEmpty() ? QStringLiteral("Dan") : name },
             { Model::EnabledRole, true },
             { Qt::CheckStateRole, int(Qt::Unchecked) },
             { Proxy::LeafCountRole, 3 } };
}

// Both differences must be large. #4C6DF2 passes with 242 - 76 = 166 and 242 - 109 = 133; the pale
// #B8C5F8 fails with 248 - 184 = 64, and grey or white fails with 0.
bool isBlue(QRgb pixel)
{
    return qBlue(pixel) - qRed(pixel) > 80 && qBlue(pixel) - qGreen(pixel) > 50;
}

// The row starts at the origin, so positions of mouse events and pixels of the image can be read
// as places in the row. No widget is set; a case that needs one adds it.
QStyleOptionViewItem rowOption()
{
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), RowSize);
    return option;
}

} // namespace

class tst_MeetingSelectDialogTreeItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sourceSizeHint_data();
    void sourceSizeHint();
    void destinationSizeHint();
    void sourceReleases_data();
    void sourceReleases();
    void destinationButton();
    void checkImages();
    void friendWithoutRecordShowsUserZero();
    void fallbackNameHasNoTooltip();
    void searchMatch_data();
    void searchMatch();
};

// Built once and not before each case, since the rows under test live in models of their own.
void tst_MeetingSelectDialogTreeItems::initTestCase()
{
    PickerFixture::buildTree();
}

void tst_MeetingSelectDialogTreeItems::cleanupTestCase()
{
    AvatarManager::instance().clear();
    ContactsFixture::reset();
}

// A height of -1 goes with the group titles that a mode does not show. Where titles show, they are
// 48 high in modes 0 and 1 and as tall as a contact, 52, in modes 3, 6, 7 and 8.
void tst_MeetingSelectDialogTreeItems::sourceSizeHint_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("height");

    QTest::newRow("invite: groups hidden") << 0 << int(Item::MyGroupsZoom) << -1;
    QTest::newRow("invite: friends") << 0 << int(Item::MyFriendsZoom) << 48;
    QTest::newRow("people: groups hidden") << 2 << int(Item::MyGroupsZoom) << -1;
    QTest::newRow("share: groups") << 1 << int(Item::MyGroupsZoom) << 48;
    QTest::newRow("single users: no titles") << 4 << int(Item::SchoolZoom) << -1;
    QTest::newRow("single users and school: no titles") << 5 << int(Item::SchoolZoom) << -1;
    QTest::newRow("lesson-role classes: as tall as contacts") << 3 << int(Item::MyGroupsZoom) << 52;
    QTest::newRow("collaborators") << 6 << int(Item::CompanyZoom) << 52;
    QTest::newRow("forwarding") << 7 << int(Item::MyFriendsZoom) << 52;
    QTest::newRow("lesson-role chats") << 8 << int(Item::RecentChatsZoom) << 52;
    QTest::newRow("contact") << 0 << int(Item::FriendItem) << 52;
}

void tst_MeetingSelectDialogTreeItems::sourceSizeHint()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(int, height);
    QStandardItemModel model;
    const QModelIndex index = addRow(&model, row(type));
    MeetingSelectDialogSrcTreeItem delegate(mode, 0, ClusterID(), nullptr);
    // The delegate decides the height alone; the width is passed on from the option.
    QCOMPARE(delegate.sizeHint(rowOption(), index), QSize(RowSize.width(), height));
}

// The chosen list shows contacts without their groups, so a group row gets -1 here whatever the
// picker's mode; this delegate is not given one.
void tst_MeetingSelectDialogTreeItems::destinationSizeHint()
{
    QStandardItemModel model;
    MeetingSelectDialogDestTreeItem delegate(nullptr);
    QCOMPARE(delegate.sizeHint(rowOption(), addRow(&model, row(Item::FriendItem))).height(), 52);
    QCOMPARE(delegate.sizeHint(rowOption(), addRow(&model, row(Item::CompanyZoom))).height(), -1);
}

void tst_MeetingSelectDialogTreeItems::sourceReleases_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("searchPopup");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("checks");
    QTest::addColumn<int>("zoomChecks");

    // The box starts at 300 - 20 - 14 = 266 and (52 - 14) / 2 = 19, so its centre is (272, 25).
    // The other position, x = 60, is well clear of it.
    const QPoint box = CheckBox.center();
    const QPoint title(60, 26);
    const int group = Item::CompanyZoom;
    QTest::newRow("group: on its check box") << group << 0 << true << box << 1 << 0;
    QTest::newRow("group: elsewhere") << group << 0 << true << title << 0 << 1;
    // Same place as in the first row, but popup groups draw no box there, so the release counts as
    // one on the title and sends checkZoomItem.
    QTest::newRow("popup group: has no box") << group << 1 << true << box << 0 << 1;
    QTest::newRow("contact: anywhere") << int(Item::FriendItem) << 0 << true << title << 1 << 0;
    QTest::newRow("popup contact") << int(Item::FriendItem) << 1 << true << box << 1 << 0;
    QTest::newRow("disabled group: nothing") << group << 0 << false << box << 0 << 0;
    QTest::newRow("disabled contact: nothing")
            << int(Item::FriendItem) << 0 << false << title << 0 << 0;
}

// Sends a press and then a release at one place and counts the two signals: checkItem for the row
// itself, checkZoomItem for a group hit beside its box. The data rows expect at most one of them
// per release.
void tst_MeetingSelectDialogTreeItems::sourceReleases()
{
    QFETCH(int, type);
    QFETCH(int, searchPopup);
    QFETCH(bool, enabled);
    QFETCH(QPoint, pos);
    QFETCH(int, checks);
    QFETCH(int, zoomChecks);

    QStandardItemModel model;
    Roles roles = row(type);
    roles[Model::EnabledRole] = enabled;
    // The press roles are not read by these rows.
    roles[Model::ProcessPressEventRole] = false;
    roles[Model::ForceDisableRole] = true;
    const QModelIndex index = addRow(&model, roles);
    MeetingSelectDialogSrcTreeItem delegate(1, searchPopup, ClusterID(), nullptr);
    QSignalSpy checked(&delegate, &MeetingSelectDialogSrcTreeItem::checkItem);
    QSignalSpy zoomed(&delegate, &MeetingSelectDialogSrcTreeItem::checkZoomItem);

    // Presses do nothing; the release acts.
    const auto press = mouseEvent(QEvent::MouseButtonPress, pos);
    delegate.editorEvent(press.get(), &model, rowOption(), index);
    QCOMPARE(checked.count() + zoomed.count(), 0);
    const auto release = mouseEvent(QEvent::MouseButtonRelease, pos);
    delegate.editorEvent(release.get(), &model, rowOption(), index);
    QCOMPARE(checked.count(), checks);
    QCOMPARE(zoomed.count(), zoomChecks);

    const auto right = mouseEvent(QEvent::MouseButtonPress, pos, Qt::RightButton);
    // Returning true marks the right press as handled, which keeps the view from acting on it.
    QVERIFY(delegate.editorEvent(right.get(), &model, rowOption(), index));
}

void tst_MeetingSelectDialogTreeItems::destinationButton()
{
    QStandardItemModel model;
    const QModelIndex index = addRow(&model, row(Item::FriendItem));
    MeetingSelectDialogDestTreeItem delegate(nullptr);
    QSignalSpy checks(&delegate, &MeetingSelectDialogDestTreeItem::checkItem);
    QWidget list;
    // A shape that differs from the usual arrow or hand, so a delegate that set a cursor on the
    // move would be noticed.
    list.setCursor(Qt::IBeamCursor);
    QStyleOptionViewItem option = rowOption();
    option.widget = &list;
    // The delete button sits where the source rows have their check box.
    const auto move = mouseEvent(QEvent::MouseMove, CheckBox.center(), Qt::NoButton);
    QVERIFY(delegate.editorEvent(move.get(), &model, option, index));
    QCOMPARE(list.cursor().shape(), Qt::IBeamCursor);
    const auto elsewhere = mouseEvent(QEvent::MouseButtonRelease, QPoint(100, 26));
    // False leaves the event to the view, and no signal goes out; over the button the same release
    // returns true and sends one checkItem.
    QVERIFY(!delegate.editorEvent(elsewhere.get(), &model, option, index));
    QCOMPARE(checks.count(), 0);
    const auto release = mouseEvent(QEvent::MouseButtonRelease, CheckBox.center());
    QVERIFY(delegate.editorEvent(release.get(), &model, option, index));
    QCOMPARE(checks.count(), 1);
}

void tst_MeetingSelectDialogTreeItems::checkImages()
{
    QStandardItemModel model;
    Roles checkedRoles = row(Item::FriendItem);
    checkedRoles[Qt::CheckStateRole] = int(Qt::Checked);
    // Copied from the checked row, so the two differ in nothing but the enabled role.
    Roles disabledRoles = checkedRoles;
    disabledRoles[Model::EnabledRole] = false;
    const QModelIndex unchecked = addRow(&model, row(Item::FriendItem));
    const QModelIndex checked = addRow(&model, checkedRoles);
    const QModelIndex disabled = addRow(&model, disabledRoles);
    MeetingSelectDialogSrcTreeItem delegate(1, 0, ClusterID(), nullptr);
    // Paints the row in the given state and takes one pixel from the middle of the check box,
    // where the box is filled if checked and white if not.
    const auto image = [&](const QModelIndex &index, QStyle::State state) {
        return QColor(paintRow(&delegate, index, RowSize, state).pixel(CheckBox.center()));
    };
    QCOMPARE(image(checked, QStyle::State_None), QColor(QStringLiteral("#4C6DF2")));
    QCOMPARE(image(checked, QStyle::State_MouseOver), QColor(QStringLiteral("#3D5AD9")));
    QCOMPARE(image(unchecked, QStyle::State_None), QColor(Qt::white));
    // Painted with the mouse over it: a disabled box keeps its pale colour and does not take the
    // hover one.
    QCOMPARE(image(disabled, QStyle::State_MouseOver), QColor(QStringLiteral("#B8C5F8")));
    // The unchecked box takes the hover colour on its rim.
    const QPoint rim(CheckBox.left() + 7, CheckBox.top());
    // The middle of an unchecked box is white, so hovering is looked for on its edge, at (273,
    // 19), halfway along the top.
    QVERIFY(paintRow(&delegate, unchecked, RowSize, QStyle::State_MouseOver).pixel(rim)
            != paintRow(&delegate, unchecked, RowSize).pixel(rim));
}

void tst_MeetingSelectDialogTreeItems::friendWithoutRecordShowsUserZero()
{
    QPixmap red(28, 28);
    red.fill(Qt::red);
    // Red for user 0 serves as a marker: a row that shows it has fallen back to that user. Contact
    // 999 has no friend record and must do so, while 301 has one and must not.
    AvatarManager::instance().setUserAvatar(0, red);
    QStandardItemModel model;
    const QModelIndex unknown = addRow(&model, row(Item::FriendItem, ClusterID(999, 1)));
    const QModelIndex known = addRow(&model, row(Item::FriendItem, ClusterID(301, 1)));
    MeetingSelectDialogSrcTreeItem source(1, 0, ClusterID(), nullptr);
    MeetingSelectDialogDestTreeItem destination(nullptr);
    // The avatar's centre: 34 in, 28 wide, centred in the row.
    QCOMPARE(QColor(paintRow(&source, unknown, RowSize).pixel(48, 26)), QColor(Qt::red));
    QVERIFY(QColor(paintRow(&source, known, RowSize).pixel(48, 26)) != QColor(Qt::red));
    // The chosen rows have their avatar further left, hence x = 34 here against 34 + 14 = 48 in
    // the source rows.
    QCOMPARE(QColor(paintRow(&destination, unknown, RowSize).pixel(34, 26)), QColor(Qt::red));
    // The avatars are shared by the whole process. A failed check above returns before this line,
    // and cleanupTestCase() clears them then.
    AvatarManager::instance().clear();
}

void tst_MeetingSelectDialogTreeItems::fallbackNameHasNoTooltip()
{
    QStandardItemModel model;
    const QString longName = QStringLiteral("Bartholomew Featherstonehaugh of the Upper Valley");
    addRow(&model, row(Item::CompanyEmployeeItem, ClusterID(205, 99), longName));
    // Nothing names this class: it shows its id, which never has a tooltip.
    addRow(&model, row(Item::ClusterItem, ClusterID(12345678901234567ULL, 0)));
    QTreeView view;
    view.header()->hide();
    view.setModel(&model);
    AbstractItemViewTooltiper tooltiper(&view);
    MeetingSelectDialogSrcTreeItem delegate(1, 0, ClusterID(), &tooltiper);
    view.setItemDelegate(&delegate);
    // With the name starting at 72, a width of 150 leaves it 78 pixels at most, too few for the
    // long name.
    view.resize(150, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Forces a paint of both rows before the tooltips are asked for, as the delegate deals with
    // the names while it paints.
    view.viewport()->grab();
    const auto tooltipOf = [&](int row) {
        const QRect rect = view.visualRect(model.index(row, 0));
        // Four pixels into the name, so that the position falls on its text and not on the gap
        // after the avatar.
        return tooltiper.tooltipAt(QPoint(rect.left() + NameLeft + 4, rect.center().y()));
    };
    QCOMPARE(tooltipOf(0), longName);
    QCOMPARE(tooltipOf(1), QString());
}

void tst_MeetingSelectDialogTreeItems::searchMatch_data()
{
    QTest::addColumn<QVariant>("matchText");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    // "Smi" starts at 4 in "Dan Smith" and is 3 long, so characters 4 up to 7 are blue. In the
    // second row the match is in a phone number; position 4 does not apply to the name then, and
    // equal bounds stand for no highlight.
    QTest::newRow("matched in the name") << QVariant(QStringLiteral("Dan Smith")) << 4 << 7;
    QTest::newRow("matched in another field") << QVariant(QStringLiteral("13900001234")) << 0 << 0;
}

void tst_MeetingSelectDialogTreeItems::searchMatch()
{
    QFETCH(QVariant, matchText);
    QFETCH(int, from);
    QFETCH(int, to);
    const QString name = QStringLiteral("Dan Smith");
    QStandardItemModel model;
    Roles roles = row(Item::CompanyEmployeeItem, ClusterID(205, 99), name);
    roles[Proxy::FilterStringRole] = QStringLiteral("Smi");
    roles[Proxy::MatchTextRole] = matchText;
    roles[Proxy::MatchPositionRole] = 4;
    // The meeting rows have no position-string path.
    roles[Proxy::MatchPositionStringRole] = QStringLiteral("0,3");
    const QModelIndex index = addRow(&model, roles);
    MeetingSelectDialogSrcTreeItem delegate(1, 1, ClusterID(), nullptr);
    const QImage image = paintRow(&delegate, index, RowSize);
    // Stays empty when nothing is to be highlighted, and then a single blue column in the name is
    // a failure.
    PaintTest::Runs expected;
    if (from < to)
        expected << PaintTest::textColumns(PickerFixture::rowFont(14), name, from, to, NameLeft);
    // Starts 2 pixels before the name, to catch glyphs that reach over their left edge, and ends
    // at 250, short of the check box place at 266, so that no blue from there is counted.
    const PaintTest::Runs blue
            = PaintTest::columnRuns(image, QRect(NameLeft - 2, 0, 180, 52), isBlue);
    const QString differs = PaintTest::compareRuns(blue, expected);
    // An empty text means that the runs agree; otherwise it says where they differ and becomes the
    // failure message.
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

ORV_TEST_MAIN(tst_MeetingSelectDialogTreeItems)
#include "tst_meetingselectdialogtreeitems.moc"
