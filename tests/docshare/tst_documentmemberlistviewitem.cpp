/*
 * Tests the delegate that draws the collaborator rows and opens the permission menu on them.
 * init() loads known people, fills the shared model with six rows and wires up a new view,
 * tooltiper and delegate for each test. The painting tests render one row into an image and look
 * at its pixels, taking the permission area from the delegate itself. The menu tests hand mouse
 * events straight to editorEvent(), with a MenuWatcher told beforehand what to choose, and then
 * watch the model's and the delegate's signals.
 */
#include "menuwatcher.h"
#include "orvtest.h"
#include "painttest.h"
#include "pickerfixture.h"

#include "docshare/documentmemberlistmodel.h"
#include "docshare/documentmemberlistviewitem.h"
#include "hub/textbyid.h"
#include "picker/ydocpermissiontext.h"

#include "abstractitemviewtooltiper.h"
#include "avatarmanager.h"
#include "contactsengine.h"

#include <QListView>
#include <QSignalSpy>

#include <memory>

namespace {

constexpr int Width = 420;

const QString LongName = QStringLiteral("Maximilian Alexander Bartholomew Featherstonehaugh");
const QString MarkupName = QStringLiteral("<b>Kit</b> & Co");

OnlieDocAuth user(quint64 id, int auth, bool author = false)
{
    return { OnlieDocAuth::User, id, auth, author };
}

// One flat colour, so that a single pixel from the middle of the painted picture tells whose
// avatar was used.
QPixmap solid(const QColor &colour)
{
    QPixmap pixmap(60, 60);
    pixmap.fill(colour);
    return pixmap;
}

// Ann (201) with a red picture, Kit (209) whose name looks like markup, a
// very long name (211), and Class One (40123) with a blue picture. Nobody
// knows 999.
void loadPeople()
{
    // The contacts and the avatars live in singletons shared by the whole process, so both are
    // emptied before they are filled; otherwise entries of an earlier test would remain.
    auto *contacts = OrvEngine::ContactsEngine::instance();
    contacts->clear();
    const auto person = [contacts](quint64 uid, const QString &name) {
        auto info = std::make_shared<OrvEngine::UserInfo>(uid, name);
        info->setDisplayName(name);
        contacts->setUser(info);
    };
    person(201, QStringLiteral("Ann"));
    person(209, MarkupName);
    person(211, LongName);
    contacts->setCluster(std::make_shared<OrvEngine::ClusterInfo>(
            OrvEngine::ClusterID(40123, OrvEngine::ClusterTypeClass), QStringLiteral("Class One")));
    AvatarManager::instance().clear();
    AvatarManager::instance().setUserAvatar(201, solid(Qt::red));
    AvatarManager::instance().setClusterAvatar(
            OrvEngine::ClusterID(40123, OrvEngine::ClusterTypeClass), false, solid(Qt::blue));
}

// Places the row where the view has it, 34 px a row: row 1 covers y 34 to 67. Mouse positions must
// be taken from the same rectangle that is passed to editorEvent().
QStyleOptionViewItem optionFor(const QWidget *widget, int row = 0)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, row * 34, Width, 34);
    option.state = QStyle::State_Enabled;
    option.font = PickerFixture::rowFont(13);
    option.widget = widget;
    return option;
}

bool inkIn(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &match)
{
    return !PaintTest::columnRuns(image, area, match).isEmpty();
}

// Red must lie within 39 of 128, and green and blue within 9 of each other. The middle grey (128,
// 128, 128) passes; black and white miss on red by 128 and 127.
bool grey(QRgb pixel)
{
    return qAbs(qRed(pixel) - 0x80) < 40 && qAbs(qGreen(pixel) - qBlue(pixel)) < 10;
}

} // namespace

class tst_DocumentMemberListViewItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void rowContent_data();
    void rowContent();
    void background_data();
    void background();
    void shapeOfTheCard_data();
    void shapeOfTheCard();
    void markupNamesReadAsWritten();
    void longNamesGetTheirTooltip();
    void sizeAndPermissionArea();

    void permissionMenu_data();
    void permissionMenu();
    void authorAndRightClicksOpenNoMenu();
    void choiceDroppedWhenTheListWasRefilled();

private:
    // The model is one object for the whole run and is refilled by init(); the three pointers
    // below are replaced for each test.
    DocumentMemberListModel m_model;
    std::unique_ptr<QListView> m_view;
    std::unique_ptr<AbstractItemViewTooltiper> m_tooltiper;
    std::unique_ptr<DocumentMemberListViewItem> m_delegate;
};

void tst_DocumentMemberListViewItem::init()
{
    loadPeople();
    m_view = std::make_unique<QListView>();
    m_tooltiper = std::make_unique<AbstractItemViewTooltiper>(m_view.get());
    m_delegate = std::make_unique<DocumentMemberListViewItem>(m_tooltiper.get());
    // The tests address these rows by number: 0 the author, 1 Ann, 2 the class, 3 the unknown 999,
    // 4 the long name, 5 the markup name. A new row belongs at the end, or those numbers shift.
    m_model.reset({ user(100, 2, true),
                    user(201, 2),
                    { OnlieDocAuth::ClassOrCourse, 40123, 1 },
                    user(999, 1),
                    user(211, 1),
                    user(209, 2) });
    m_view->setModel(&m_model);
    m_view->setItemDelegate(m_delegate.get());
    m_view->viewport()->installEventFilter(m_tooltiper.get());
    // Seven row heights for six rows, so all of them are visible and get painted without
    // scrolling.
    m_view->resize(Width, 34 * 7);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_DocumentMemberListViewItem::rowContent_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("picture");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("arrow");
    QTest::newRow("a person") << 1 << QColor(Qt::red) << true << true;
    QTest::newRow("a class") << 2 << QColor(Qt::blue) << true << true;
    // Without user info there is no name, and the picture's middle is white, but the arrow stays:
    // the permission of an unknown person can still be changed.
    QTest::newRow("nobody the engine knows") << 3 << QColor(Qt::white) << false << true;
    // 100 is not among the loaded people, so no name is expected. The invalid colour makes the
    // test skip the picture check.
    QTest::newRow("the author") << 0 << QColor() << false << false;
}

void tst_DocumentMemberListViewItem::rowContent()
{
    QFETCH(int, row);
    QFETCH(QColor, picture);
    QFETCH(bool, named);
    QFETCH(bool, arrow);
    // An ignored message is also a required one: the test fails if painting the row does not log
    // it.
    if (row == 3)
        QTest::ignoreMessage(QtInfoMsg, "can not find user info: 999");
    const QModelIndex index = m_model.index(row);
    QStyleOptionViewItem option = optionFor(m_view.get(), row);
    const QImage image = PickerFixture::paintRow(m_delegate.get(), index, QSize(Width, 34));
    // paintRow() draws the row into an image of its own that starts at y 0, while the option has
    // it at row * 34, so the rectangle is moved up before the permission area is computed.
    option.rect.moveTop(0);
    const QRect area = m_delegate->permissionRect(option, index);
    // The picture: 30 x 30 at (40, 2); its middle shows the avatar.
    if (picture.isValid())
        QCOMPARE(image.pixelColor(55, 17), picture);
    // From the start of the name at x 75 to just short of the permission area, so that the
    // permission's text cannot pass for a name.
    QCOMPARE(inkIn(image, QRect(75, 8, area.left() - 76, 18), PaintTest::isInk), named);
    // The arrow is 12 px wide and ends 30 px before the area's right edge, hence 42. With that
    // edge at x 409 it covers 368 to 379.
    const QRect arrowRect(area.right() + 1 - 42, area.top(), 12, area.height());
    QCOMPARE(inkIn(image, arrowRect, PaintTest::isInk), arrow);
    if (row == 0) {
        // The author's tag, in grey, where others have their permission.
        QVERIFY(inkIn(image, area.adjusted(0, 0, -42, 0), grey));
    } else {
        // Nearly black text; the limit of 80 keeps it apart from the grey of the author's tag.
        QVERIFY(inkIn(image, area.adjusted(0, 0, -42, 0), [](QRgb p) { return qGray(p) < 80; }));
    }
}

void tst_DocumentMemberListViewItem::background_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("plain") << int(QStyle::State_None) << QColor(Qt::white);
    QTest::newRow("hovered") << int(QStyle::State_MouseOver) << QColor("#F0F0F0");
    // Both flags are set, to show that the selection's colour wins over the hover colour.
    QTest::newRow("selected") << int(QStyle::State_Selected | QStyle::State_MouseOver)
                              << QColor("#E4E4E4");
}

void tst_DocumentMemberListViewItem::background()
{
    QFETCH(int, state);
    QFETCH(QColor, colour);
    const QImage image = PickerFixture::paintRow(m_delegate.get(), m_model.index(2),
                                                 QSize(Width, 34), QStyle::State(state));
    // x 10 lies left of the picture, which starts at 40, so this pixel shows nothing but the
    // background.
    QCOMPARE(image.pixelColor(10, 17), colour);
}

void tst_DocumentMemberListViewItem::shapeOfTheCard_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("roundTop");
    QTest::addColumn<bool>("roundBottom");
    QTest::newRow("alone") << 1 << 0 << true << true;
    QTest::newRow("first of two") << 2 << 0 << true << false;
    QTest::newRow("last of two") << 2 << 1 << false << true;
    QTest::newRow("in the middle") << 3 << 1 << false << false;
}

void tst_DocumentMemberListViewItem::shapeOfTheCard()
{
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(bool, roundTop);
    QFETCH(bool, roundBottom);
    std::vector<OnlieDocAuth> list;
    for (int i = 0; i < rows; ++i)
        list.push_back(user(201, 1));
    // The shape depends on the row's place in the list, so the six rows from init() give way to
    // exactly as many as the case needs.
    m_model.reset(list);
    const QImage image
            = PickerFixture::paintRow(m_delegate.get(), m_model.index(row), QSize(Width, 34));
    // A rounded corner leaves its outermost pixel (nearly) unpainted.
    const auto unpainted = [&image](int x, int y) { return image.pixelColor(x, y).green() < 128; };
    for (int x : { 0, Width - 1 }) {
        QCOMPARE(unpainted(x, 0), roundTop);
        QCOMPARE(unpainted(x, 33), roundBottom);
    }
    // The middle of the top edge is white in each case, which shows that a missing corner is not
    // just a row that was left unpainted.
    QCOMPARE(image.pixelColor(Width / 2, 0), QColor(Qt::white));
}

void tst_DocumentMemberListViewItem::markupNamesReadAsWritten()
{
    const QImage image
            = PickerFixture::paintRow(m_delegate.get(), m_model.index(5), QSize(Width, 34));
    // The option for row 0 fits here because the image holds row 5 alone, starting at y 0.
    const QRect area = m_delegate->permissionRect(optionFor(nullptr), m_model.index(5));
    const PaintTest::Runs ink
            = PaintTest::columnRuns(image, QRect(75, 5, area.left() - 76, 24), PaintTest::isInk);
    QVERIFY(!ink.isEmpty());
    // The brackets and the tag names are drawn, not applied: the name is as
    // wide as its characters in the row's font.
    const int expected = 75 + QFontMetrics(QFont()).horizontalAdvance(MarkupName);
    // Taken as markup, the name would lose its tags and end far short of this. The 4 px allow for
    // ink that stops a little before or after the last character's advance.
    QVERIFY2(qAbs(ink.last().second - expected) <= 4,
             qPrintable(QStringLiteral("%1 vs %2").arg(ink.last().second).arg(expected)));
}

void tst_DocumentMemberListViewItem::longNamesGetTheirTooltip()
{
    // repaint() paints before it returns, so the rows have been drawn by the time the tooltiper is
    // asked about them.
    m_view->viewport()->repaint();
    const QRect longRow = m_view->visualRect(m_model.index(4));
    const QRect shortRow = m_view->visualRect(m_model.index(1));
    // x 100 is inside the name and 17 is half the row's height. Ann's short name fits and has no
    // tooltip, and neither does x 10, which is left of the name.
    QCOMPARE(m_tooltiper->tooltipAt(longRow.topLeft() + QPoint(100, 17)), LongName);
    QCOMPARE(m_tooltiper->tooltipAt(shortRow.topLeft() + QPoint(80, 17)), QString());
    QCOMPARE(m_tooltiper->tooltipAt(longRow.topLeft() + QPoint(10, 17)), QString());
}

void tst_DocumentMemberListViewItem::sizeAndPermissionArea()
{
    QStyleOptionViewItem option = optionFor(m_view.get());
    // With a widget the hint takes the widget's width, without one the width of the option's
    // rectangle; both are 420 here.
    QCOMPARE(m_delegate->sizeHint(option, m_model.index(1)), QSize(m_view->width(), 34));
    option.widget = nullptr;
    QCOMPARE(m_delegate->sizeHint(option, m_model.index(1)), QSize(Width, 34));

    option.rect = QRect(0, 68, Width, 34);
    const QRect area = m_delegate->permissionRect(option, m_model.index(2));
    QFont font = option.font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    // Its right edge 10 px in from the row's, wide enough for the text, the
    // gap and the arrow, and centred on the row.
    QCOMPARE(area.right(), Width - 11);
    // 12 px of arrow and a 6 px gap make the 18; the 30 is the margin right of the arrow. The text
    // is that of permission 1, which the class in row 2 has.
    QCOMPARE(area.width(), 18 + metrics.horizontalAdvance(ydocPermissionText(1)) + 30);
    QCOMPARE(area.center().y(), option.rect.adjusted(0, 2, 0, -2).center().y());
    QVERIFY(area.height() >= 14 && area.height() <= 30);
}

void tst_DocumentMemberListViewItem::permissionMenu_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("auth");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("can view") << ydocPermissionText(1) << 1 << false;
    // Ann starts with the server's 2, so picking edit counts as a change and leaves the list's own
    // 0 behind.
    QTest::newRow("can edit") << ydocPermissionText(0) << 0 << false;
    // Removing is only asked for through deleteItem: the delegate leaves the row and its
    // permission 2 as they are.
    QTest::newRow("remove") << textById("ID_Remove") << 2 << true;
}

void tst_DocumentMemberListViewItem::permissionMenu()
{
    QFETCH(QString, choice);
    QFETCH(int, auth);
    QFETCH(bool, deleted);
    MenuWatcher menus;
    // Must come before the clicks, because the menu opens while the release is being handled.
    menus.choose(choice);
    QSignalSpy changed(&m_model, &DocumentMemberListModel::signalAuthChanged);
    QSignalSpy removal(m_delegate.get(), &DocumentMemberListViewItem::deleteItem);
    const QModelIndex ann = m_model.index(1);
    const QStyleOptionViewItem option = optionFor(m_view.get(), 1);
    const QPoint at = m_delegate->permissionRect(option, ann).center();
    auto press = PickerFixture::mouseEvent(QEvent::MouseButtonPress, at);
    auto release = PickerFixture::mouseEvent(QEvent::MouseButtonRelease, at);
    QVERIFY(m_delegate->editorEvent(press.get(), &m_model, option, ann));
    QVERIFY(m_delegate->editorEvent(release.get(), &m_model, option, ann));

    QCOMPARE(menus.count(), 1);
    QCOMPARE(menus.lastMenu(),
             (QStringList { ydocPermissionText(0), ydocPermissionText(1), textById("ID_Remove") }));
    // The choice runs once the menu has closed.
    QTRY_COMPARE(changed.count() + removal.count(), 1);
    QCOMPARE(m_model.list()[1].auth, auth);
    QCOMPARE(removal.count(), deleted ? 1 : 0);
    if (deleted) {
        QCOMPARE(removal.first().at(0).value<QAbstractItemModel *>(), &m_model);
        QCOMPARE(removal.first().at(1).toModelIndex(), ann);
    }
}

void tst_DocumentMemberListViewItem::authorAndRightClicksOpenNoMenu()
{
    MenuWatcher menus;
    const QStyleOptionViewItem option = optionFor(m_view.get(), 0);
    const QModelIndex author = m_model.index(0);
    const QPoint at = m_delegate->permissionRect(option, author).center();
    auto press = PickerFixture::mouseEvent(QEvent::MouseButtonPress, at);
    auto release = PickerFixture::mouseEvent(QEvent::MouseButtonRelease, at);
    // Clicks on the author's tag are consumed like those on a permission, so the view does not act
    // on them, but no menu follows.
    QVERIFY(m_delegate->editorEvent(press.get(), &m_model, option, author));
    QVERIFY(m_delegate->editorEvent(release.get(), &m_model, option, author));
    auto right = PickerFixture::mouseEvent(QEvent::MouseButtonPress, at, Qt::RightButton);
    QVERIFY(m_delegate->editorEvent(right.get(), &m_model, optionFor(m_view.get(), 1),
                                    m_model.index(1)));
    // A left press on the name keeps the view's own handling (selection).
    auto name = PickerFixture::mouseEvent(QEvent::MouseButtonPress, QPoint(90, 51));
    // (90, 51) is in row 1: 34 + 17 is its middle, and x 90 is past the start of the name. False
    // hands the event back to the view.
    QVERIFY(!m_delegate->editorEvent(name.get(), &m_model, optionFor(m_view.get(), 1),
                                     m_model.index(1)));
    QVERIFY(!m_delegate->editorEvent(nullptr, &m_model, option, author));
    QCOMPARE(menus.count(), 0);
}

void tst_DocumentMemberListViewItem::choiceDroppedWhenTheListWasRefilled()
{
    MenuWatcher menus;
    menus.choose(ydocPermissionText(1));
    QSignalSpy changed(&m_model, &DocumentMemberListModel::signalAuthChanged);
    const QModelIndex ann = m_model.index(1);
    const QStyleOptionViewItem option = optionFor(m_view.get(), 1);
    const QPoint at = m_delegate->permissionRect(option, ann).center();
    // The release alone is enough to bring up the menu.
    auto release = PickerFixture::mouseEvent(QEvent::MouseButtonRelease, at);
    QVERIFY(m_delegate->editorEvent(release.get(), &m_model, option, ann));
    // A permission-info reply refills the list before the choice runs.
    m_model.reset({ user(100, 2, true), user(211, 2) });
    // The choice waits in the event queue; two rounds also let through a call that the first round
    // has queued.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    // Row 1 now belongs to 211. A choice applied by row number would have turned this 2 into 1,
    // for the wrong person.
    QCOMPARE(m_model.list()[1].auth, 2);
}

ORV_TEST_MAIN(tst_DocumentMemberListViewItem)
#include "tst_documentmemberlistviewitem.moc"
