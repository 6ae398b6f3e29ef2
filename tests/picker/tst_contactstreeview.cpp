/*
 * Checks what ContactsTreeView keeps when its model resets, how it reports clicks, and when its
 * pinned group header shows. Each case goes from the shared tree through m_proxy, made in init(),
 * to a view made by makeView(); a reset then comes from refresh(), which keeps the rows, or from
 * the chart sync slot, which builds the school rows anew. Indexes do not outlive a reset, so rows
 * are looked up again by path with find(). The scroll positions rest on the fixed layout that
 * makeView() sets up.
 */
#include "contactstreetext.h"
#include "orvtest.h"
#include "pickerfixture.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "hub/imsignalobject.h"
#include "picker/contactstreeview.h"
#include "picker/selectdialogsrctreeitem.h"

#include "contactsengine.h"
#include "schoolchartmanager.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>

#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;

namespace {

// The filter for all cases here. ExcludeSelf does not take my own staff row out of the tree:
// pressesReportedFirst() clicks it under school:North.
constexpr int ShareFlags = Proxy::ShowFriends | Proxy::ShowGroups | Proxy::ShowOrgMembers
        | Proxy::ExcludeSelf | Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees;

// The constructor switches of the view, in the order makeView() passes them. A case changes the
// one it is about and leaves the rest at these defaults, so a changed default changes the other
// cases as well.
struct Flags
{
    bool rememberExpansion = true;
    bool rememberCurrent = true;
    bool expandByDefault = false;
    bool freezeWidget = true;
};

// Finds the pinned header by class name among the direct children of the view. Returns null when
// the view was made without one, which noPinnedHeaderWithoutTheFlag() relies on.
QWidget *freezeWidgetOf(const QWidget *view)
{
    for (QWidget *child : view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->inherits("ContactsFreezeWidget"))
            return child;
    }
    return nullptr;
}

// The shared tree resets without changing a row, as after every check.
void refresh(Model *model)
{
    // No row is addressed: the role alone asks for the reset, and everything attached to the
    // shared model goes through it.
    model->setData(QModelIndex(), 0, Model::RefreshRole);
}

} // namespace

// QSignalSpy keeps signal arguments as QVariant, which needs a declared and registered type.
// QMouseEvent is no QObject, so its pointer is not known by itself; the declaration has to stand
// at global scope, ahead of the registration in initTestCase().
Q_DECLARE_METATYPE(QMouseEvent *)

class tst_ContactsTreeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void expansionAcrossResets_data();
    void expansionAcrossResets();
    void expandingTwiceThenCollapsingOnce();
    void expansionFollowsRebuiltRows();
    void autoExpandAll();
    void withoutMemoryNothingIsRestored();
    void currentRowAcrossResets();
    void currentRowGone();
    void currentRowUnderItsSchool();
    void pressesReportedFirst();
    void pinnedHeaderFollowsScroll();
    void pinnedHeaderOfAViewWithoutWidth();
    void clickingPinnedHeader();
    void pinnedHeaderAcrossResets();
    void noPinnedHeaderWithoutTheFlag();

private:
    ContactsTreeView *makeView(Flags flags = Flags());
    // Searches the proxy the view shows, so the result can be handed to the view directly. It is
    // invalid when the proxy has no such row, and has to be fetched again after each reset.
    QModelIndex find(const QString &path) const
    {
        return ContactsTreeText::find(m_proxy.get(), path);
    }

    // The shared model, not owned here; ContactsFixture::reset() puts it back in cleanup().
    Model *m_model = nullptr;
    std::unique_ptr<Proxy> m_proxy;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Replaced by each makeView() call, which destroys the view before it.
    std::unique_ptr<ContactsTreeView> m_view;
};

void tst_ContactsTreeView::initTestCase()
{
    // The click signals carry the mouse event.
    qRegisterMetaType<QMouseEvent *>();
}

void tst_ContactsTreeView::init()
{
    m_model = PickerFixture::buildTree();
    m_proxy = std::make_unique<Proxy>(m_model, ShareFlags);
    // Caps the recent chats at five, which bounds the length of the first group that the scroll
    // tests move through.
    m_proxy->filterLatestChats(5);
    // Stays attached for the whole case, so the proxy is checked on each reset the case causes and
    // not just in its first state.
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_proxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// Users go before what they use: the view and the tester point at the proxy, and the proxy at the
// shared model that is reset last.
void tst_ContactsTreeView::cleanup()
{
    m_view.reset();
    m_tester.reset();
    m_proxy.reset();
    ContactsFixture::reset();
}

// Fixes the layout the scroll numbers depend on: no column header above the rows, no indentation,
// and 300 x 200 pixels. The returned pointer belongs to m_view and lasts until the next call or
// cleanup().
ContactsTreeView *tst_ContactsTreeView::makeView(Flags flags)
{
    m_view = std::make_unique<ContactsTreeView>(nullptr, flags.rememberExpansion,
                                                flags.rememberCurrent, flags.expandByDefault,
                                                flags.freezeWidget);
    ContactsTreeView *view = m_view.get();
    view->header()->hide();
    view->setRootIsDecorated(false);
    view->setIndentation(0);
    // Makes the scroll bar count pixels. Counted in rows, values such as 50 would mean something
    // else entirely.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setItemDelegate(new SelectDialogSrcTreeItem(1, 0, nullptr, view));
    view->setModel(m_proxy.get());
    view->resize(300, 200);
    view->show();
    // QVERIFY cannot be used here because it returns without a value. qFail() records the failure
    // and goes on, so the caller still gets its view.
    if (!QTest::qWaitForWindowExposed(view))
        QTest::qFail("view not shown", __FILE__, __LINE__);
    return view;
}

void tst_ContactsTreeView::expansionAcrossResets_data()
{
    QTest::addColumn<bool>("expandByDefault");
    QTest::newRow("collapsed unless opened") << false;
    QTest::newRow("expanded unless closed") << true;
}

// Departs from the default for one row, friends, in the direction that the flag allows, then
// resets. Friends has to keep the departure while the untouched rows, nested ones included, keep
// the default.
void tst_ContactsTreeView::expansionAcrossResets()
{
    QFETCH(bool, expandByDefault);
    Flags flags;
    flags.expandByDefault = expandByDefault;
    ContactsTreeView *view = makeView(flags);
    if (expandByDefault) {
        view->expandAll();
        view->collapse(find(QStringLiteral("friends")));
    } else {
        view->expand(find(QStringLiteral("friends")));
    }
    refresh(m_model);

    // Collapsed by default, friends was opened and stays open (true); expanded by default, it was
    // closed and stays closed (false).
    const bool friendsOpen = !expandByDefault;
    QCOMPARE(view->isExpanded(find(QStringLiteral("friends"))), friendsOpen);
    for (const QString &other :
         { QStringLiteral("recent"), QStringLiteral("school:North"),
           QStringLiteral("school:North/dept:Maths"), QStringLiteral("org:Office") }) {
        QVERIFY2(view->isExpanded(find(other)) == expandByDefault, qPrintable(other));
    }
}

// The second expand must not leave a second entry behind. A memory that held friends twice and
// dropped one on collapse would open it again after the reset.
void tst_ContactsTreeView::expandingTwiceThenCollapsingOnce()
{
    ContactsTreeView *view = makeView();
    const QModelIndex friends = find(QStringLiteral("friends"));
    view->expand(friends);
    view->expand(friends);
    view->collapse(friends);
    refresh(m_model);
    QVERIFY(!view->isExpanded(find(QStringLiteral("friends"))));
}

void tst_ContactsTreeView::expansionFollowsRebuiltRows()
{
    ContactsTreeView *view = makeView();
    view->expand(find(QStringLiteral("school:North")));
    view->expand(find(QStringLiteral("school:North/dept:Music")));
    // Kept just to compare addresses. The sync replaces the item, so this pointer is not to be
    // followed afterwards.
    const auto *before = static_cast<const Item *>(
            m_proxy->mapToSource(find(QStringLiteral("school:North/dept:Music")))
                    .internalPointer());
    // The chart sync builds the school rows anew: found again by value.
    QVERIFY(QMetaObject::invokeMethod(m_model, "onSchoolChartSyncComplete"));
    const QModelIndex music = find(QStringLiteral("school:North/dept:Music"));
    QVERIFY(music.isValid());
    // Proves that the row really is a new item. If the old one had survived, the checks below
    // would say nothing about finding rows by value.
    QVERIFY(m_proxy->mapToSource(music).internalPointer() != before);
    QVERIFY(view->isExpanded(music));
    QVERIFY(view->isExpanded(find(QStringLiteral("school:North"))));
    // Maths was not opened, so it shows that the rebuild opens the remembered rows and not the
    // whole school.
    QVERIFY(!view->isExpanded(find(QStringLiteral("school:North/dept:Maths"))));
}

// Auto-expand wins over the memory: friends was closed by hand and opens again on the reset, along
// with nested rows that nobody had opened.
void tst_ContactsTreeView::autoExpandAll()
{
    ContactsTreeView *view = makeView();
    view->setIsAutoExpandAll(true);
    view->collapse(find(QStringLiteral("friends")));
    refresh(m_model);
    for (const QString &path :
         { QStringLiteral("friends"), QStringLiteral("school:North/dept:Maths"),
           QStringLiteral("org:Office/odept:Desk") })
        QVERIFY2(view->isExpanded(find(path)), qPrintable(path));
}

// The memory for the current row stays on here, yet the reset sends no selectedWith for the
// friends group.
void tst_ContactsTreeView::withoutMemoryNothingIsRestored()
{
    Flags flags;
    flags.rememberExpansion = false;
    ContactsTreeView *view = makeView(flags);
    QSignalSpy selected(ImSignalObject::instance(), &ImSignalObject::selectedWith);
    view->expand(find(QStringLiteral("friends")));
    view->setCurrentIndex(find(QStringLiteral("friends")));
    refresh(m_model);
    QVERIFY(!view->isExpanded(find(QStringLiteral("friends"))));
    QCOMPARE(selected.count(), 0);
}

// The spies exist before the row is made current, so a count of one covers both steps: choosing
// the row and restoring it after the reset are announced once in total.
void tst_ContactsTreeView::currentRowAcrossResets()
{
    ContactsTreeView *view = makeView();
    QSignalSpy selected(ImSignalObject::instance(), &ImSignalObject::selectedWith);
    QSignalSpy invalid(view, &ContactsTreeView::currentInvalid);
    view->expand(find(QStringLiteral("school:North")));
    view->expand(find(QStringLiteral("school:North/dept:Music")));
    view->setCurrentIndex(find(QStringLiteral("school:North/dept:Music/staff:Dan")));
    refresh(m_model);
    // Compared with a fresh lookup, since the index used before the reset is no longer valid.
    QCOMPARE(view->currentIndex(), find(QStringLiteral("school:North/dept:Music/staff:Dan")));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().at(0).value<ClusterID>(), ClusterID(205, 98));
    QCOMPARE(invalid.count(), 0);
    // Dan is also in Maths, which comes first: the row under Music is the
    // one restored.
    QVERIFY(find(QStringLiteral("school:North/dept:Maths/staff:Dan")).isValid());
}

void tst_ContactsTreeView::currentRowGone()
{
    ContactsTreeView *view = makeView();
    QSignalSpy selected(ImSignalObject::instance(), &ImSignalObject::selectedWith);
    QSignalSpy invalid(view, &ContactsTreeView::currentInvalid);
    view->expand(find(QStringLiteral("school:South")));
    view->setCurrentIndex(find(QStringLiteral("school:South/staff:Gus")));
    // The row must have been current to begin with, or its loss could not be seen.
    QVERIFY(view->currentIndex().isValid());
    SchoolChartManager::instance()->removeSchool(510);
    // The slot is called by name. invokeMethod() returns false when there is no slot of that name,
    // and QVERIFY turns this into a failure.
    QVERIFY(QMetaObject::invokeMethod(m_model, "onSchoolChartSyncComplete"));
    QVERIFY(!find(QStringLiteral("school:South")).isValid());
    QVERIFY(!view->currentIndex().isValid());
    // A row that cannot be found again is reported once through currentInvalid, and no
    // selectedWith goes out for it.
    QCOMPARE(invalid.count(), 1);
    QCOMPARE(selected.count(), 0);
}

void tst_ContactsTreeView::currentRowUnderItsSchool()
{
    // A department and a person listed under two schools with the same
    // value and the same parent value: only the school tells them apart.
    ContactsTreeText::fill(
            m_model,
            QStringLiteral("[school:A#1.100[dept:P#5.100[dept:D#7.100 staff:X#9.98]] "
                           "school:B#2.100[dept:P#5.100[dept:D#7.100 staff:X#9.98]]]"));
    for (const auto &school : { std::make_pair(QStringLiteral("school:A"), 1),
                                std::make_pair(QStringLiteral("school:B"), 2) }) {
        for (const QString &row : { QStringLiteral("/dept:P"), QStringLiteral("/dept:P/dept:D"),
                                    QStringLiteral("/dept:P/staff:X") }) {
            // The text form has no place for a school id, so it is written into the source items
            // directly: 1 below school:A and 2 below school:B, matching the values of the school
            // rows. This happens before the view exists.
            auto *item = static_cast<Item *>(
                    m_proxy->mapToSource(find(school.first + row)).internalPointer());
            item->setSchoolId(quint64(school.second));
        }
    }
    ContactsTreeView *view = makeView();
    view->expandAll();
    QSignalSpy selected(ImSignalObject::instance(), &ImSignalObject::selectedWith);
    // Both paths lie under school:B because A comes first: a search that stopped at the first
    // equal value and parent value would land in A and fail the comparison.
    for (const QString &path :
         { QStringLiteral("school:B/dept:P/staff:X"), QStringLiteral("school:B/dept:P/dept:D") }) {
        view->setCurrentIndex(find(path));
        QCOMPARE(view->currentIndex(), find(path));
        refresh(m_model);
        QVERIFY2(view->currentIndex() == find(path), qPrintable(path));
    }
    // One selectedWith for each of the two resets.
    QCOMPARE(selected.count(), 2);
}

void tst_ContactsTreeView::pressesReportedFirst()
{
    ContactsTreeView *view = makeView();
    view->expand(find(QStringLiteral("school:North")));
    // My own staff row: the delegate takes no press on it, so the view
    // makes it current.
    const QModelIndex me = find(QStringLiteral("school:North/staff:Me"));
    view->scrollTo(me);
    QSignalSpy clicks(view, &ContactsTreeView::clickItem);
    // Starts as the clicked row, so the later check fails if the lambda did not run at all. The
    // lambda replaces it with the row that is current while clickItem is sent, which must still be
    // the old one.
    QModelIndex currentAtClick = me;
    connect(view, &ContactsTreeView::clickItem, this,
            [&] { currentAtClick = view->currentIndex(); });
    const QPoint at = view->visualRect(me).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().at(0).value<QModelIndex>(), me);
    QVERIFY(currentAtClick != me);
    QCOMPARE(view->currentIndex(), me);

    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    // A left press with the right button held as well, built by hand because mouseClick() has no
    // way to give the held buttons. Neither this nor the plain right click may add to the count.
    QMouseEvent both(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton | Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &both);
    QCOMPARE(clicks.count(), 1);
}

// The header shows while the rows at the top belong to an open group, and hides when the next row
// starts another one. A group row is 36 high, as is the header, so scrolling to 50 lies 14 pixels
// into the first chat.
void tst_ContactsTreeView::pinnedHeaderFollowsScroll()
{
    ContactsTreeView *view = makeView();
    QWidget *header = freezeWidgetOf(view);
    QVERIFY(header);
    QVERIFY(header->isHidden());
    const QModelIndex recent = find(QStringLiteral("recent"));
    view->expand(recent);
    view->expand(find(QStringLiteral("groups")));

    // The first chat at the top, the second below it: Recent chats pinned.
    view->verticalScrollBar()->setValue(50);
    QVERIFY(header->isVisible());
    QCOMPARE(header->geometry(), QRect(0, 0, view->width(), 36));
    // Also while the group's own row is still the first visible row.
    view->verticalScrollBar()->setValue(10);
    QVERIFY(header->isVisible());

    // The last chat at the top: the row below is a group row.
    const int lastChat
            = view->visualRect(m_proxy->index(m_proxy->rowCount(recent) - 1, 0, recent)).top()
            + view->verticalScrollBar()->value();
    // Five pixels into the last chat, it is still the first visible row, and the group row below
    // it makes the header give way.
    view->verticalScrollBar()->setValue(lastChat + 5);
    QVERIFY(header->isHidden());

    // Into My groups: its header now.
    view->verticalScrollBar()->setValue(lastChat + 42 + 36 + 10);
    QVERIFY(header->isVisible());
    QSignalSpy clicks(view, &ContactsTreeView::clickItem);
    // A click on the header is reported through the view's own clickItem, with the index of the
    // group it stands for. The y of 18 is the middle of its 36 pixels.
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(40, 18));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().at(0).value<QModelIndex>(), find(QStringLiteral("groups")));
}

void tst_ContactsTreeView::pinnedHeaderOfAViewWithoutWidth()
{
    // As a picker scrolled before its first layout: no header picture to
    // paint, and nothing painted on none (the test main fails a case on
    // Qt's warning of painting on nothing).
    ContactsTreeView *view = makeView();
    view->expand(find(QStringLiteral("recent")));
    view->resize(1, 200);
    view->verticalScrollBar()->setValue(50);
    QWidget *header = freezeWidgetOf(view);
    QCOMPARE(header->width(), 1);

    view->resize(300, 200);
    // A new value is needed to get a scroll: a scroll bar set to the value it already has emits
    // nothing. The header now has to take on the restored width.
    view->verticalScrollBar()->setValue(60);
    QVERIFY(header->isVisible());
    QCOMPARE(header->width(), 300);
}

void tst_ContactsTreeView::clickingPinnedHeader()
{
    ContactsTreeView *view = makeView();
    QWidget *header = freezeWidgetOf(view);
    const QModelIndex recent = find(QStringLiteral("recent"));
    view->expand(recent);
    view->expand(find(QStringLiteral("friends")));
    const QModelIndex friends = find(QStringLiteral("friends"));
    // visualRect() counts from the visible top, so the scroll value is added to get a place in the
    // whole content: scrolled to 50, a row seen at -14 lies at 36. Another 60 pixels go past the
    // group row and into the friends.
    const int friendsTop = view->visualRect(friends).top() + view->verticalScrollBar()->value();
    view->verticalScrollBar()->setValue(friendsTop + 60);
    QVERIFY(header->isVisible());

    QSignalSpy clicks(view, &ContactsTreeView::clickItem);
    bool hiddenAtClick = false;
    // Records whether the header was already hidden when the signal went out; checking after the
    // click could not tell the order.
    connect(view, &ContactsTreeView::clickItem, this, [&] { hiddenAtClick = header->isHidden(); });
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(40, 18));
    QVERIFY(hiddenAtClick);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().at(0).value<QModelIndex>(), friends);
    // The click also scrolls the real group row to the top edge, where its pinned copy was.
    QCOMPARE(view->visualRect(friends).top(), 0);
}

void tst_ContactsTreeView::pinnedHeaderAcrossResets()
{
    ContactsTreeView *view = makeView();
    view->resize(300, 100);
    QWidget *header = freezeWidgetOf(view);
    view->expand(find(QStringLiteral("school:North")));
    view->expand(find(QStringLiteral("school:North/dept:Maths")));
    const QModelIndex maths = find(QStringLiteral("school:North/dept:Maths"));
    view->scrollTo(maths, QAbstractItemView::PositionAtTop);
    // Maths is first put at the top edge, then moved 20 pixels past it to bring up the pinned
    // header. The view is made just 100 high above, so that there is enough left to scroll.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 20);
    QVERIFY(header->isVisible());

    // A reset that keeps the department: the header comes back once the
    // view has its rows again.
    refresh(m_model);
    QTRY_VERIFY(header->isVisible());

    // A reset that removes it: the header never reads the freed row.
    SchoolChartManager::instance()->removeSchool(500);
    QVERIFY(QMetaObject::invokeMethod(m_model, "onSchoolChartSyncComplete"));
    // Checked without running events: the header has to be gone as soon as the rows are.
    QVERIFY(header->isHidden());
    // Work put off by the reset gets its turn here, and the two grabs then paint view and header,
    // so that a use of the removed department would come to light.
    QCoreApplication::processEvents();
    view->viewport()->grab();
    header->grab();
}

void tst_ContactsTreeView::noPinnedHeaderWithoutTheFlag()
{
    Flags flags;
    flags.freezeWidget = false;
    ContactsTreeView *view = makeView(flags);
    view->expand(find(QStringLiteral("recent")));
    // The same position brings up the header in pinnedHeaderFollowsScroll(). Without the flag the
    // widget is not created at all, rather than kept hidden.
    view->verticalScrollBar()->setValue(50);
    QCOMPARE(freezeWidgetOf(view), nullptr);
}

ORV_TEST_MAIN(tst_ContactsTreeView)
#include "tst_contactstreeview.moc"
