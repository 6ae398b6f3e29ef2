/*
 * Drives the contacts picker widget through its model and its trees, checking layout hooks,
 * labels, search, the popup, the blank page, select-all and scrolling. Each test starts from a
 * freshly built contacts tree and opens its own picker, in most cases through the Picker fixture,
 * then acts through clicks, typed text or the handle and reads back the child widgets. Children
 * are mostly looked up by object name, so renaming one in the view breaks tests here. Results that
 * settle through the event loop are polled with the QTRY macros, the others compared at once.
 */
#include "contactstreetext.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreemodel.h"
#include "hub/textbyid.h"
#include "picker/contactsselectview.h"
#include "picker/contactsselectviewmodel.h"
#include "picker/contactstreeview.h"

#include "orvsearchlineedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

using OrvEngine::ClusterID;
using PickerFixture::Picker;

// Qt Test calls init() and cleanup() around every test function, and around every data row of
// sendToEachOther(), so no contacts state carries over between them.
class tst_ContactsSelectView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void layoutHooks();
    void sendToEachOther_data();
    void sendToEachOther();
    void countLabel();
    void searchBox();
    void popupCoversTheTree();
    void popupGroundHidesTheTree();
    void blankPage();
    void selectAllRow();
    void recountClearsSelectAll();
    void adaptiveColumns();
    void scrollPositionKept();

private:
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void tst_ContactsSelectView::init()
{
    m_boxes = std::make_unique<MessageBoxWatcher>();
    PickerFixture::buildTree();
}

void tst_ContactsSelectView::cleanup()
{
    m_boxes.reset();
    ContactsFixture::reset();
}

void tst_ContactsSelectView::layoutHooks()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    // The style sheet's hooks.
    for (const char *name :
         { "leftWidget", "rightWidget", "IM_SpliteLine", "blankWidget", "blankImageLabel",
           "noneContactsLabel", "allMembersLabel", "selectAllCheckBox", "selectDescLabel",
           "cancelBtn", "okBtn", "searchPopupWidget" })
        QVERIFY2(picker.view()->findChild<QWidget *>(QString::fromLatin1(name)), name);
    QVERIFY(picker.view()->styleSheet().contains(QStringLiteral("blankImageLabel")));
    QCOMPARE(picker.view()->findChild<QWidget *>(QStringLiteral("IM_SpliteLine"))->height(), 1);
    QCOMPARE(picker.view()->findChild<QPushButton *>(QStringLiteral("okBtn"))->text(),
             textById("ID_OK"));
    // The tree lays out its rows itself; the chosen list and the popup stay
    // open.
    QCOMPARE(picker.tree()->indentation(), 0);
    QVERIFY(!picker.tree()->rootIsDecorated());
    QVERIFY(picker.chosen()->isAutoExpandAll());
    QVERIFY(picker.search()->isAutoExpandAll());
    QVERIFY(!picker.search()->itemsExpandable());
}

void tst_ContactsSelectView::sendToEachOther_data()
{
    QTest::addColumn<int>("mode");
    // Makes one row for each integer from the first mode to the last, both included. This relies
    // on the enumerators being consecutive; a mode added past LessonRoleRecentChatsModel gets no
    // row until the bound moves.
    for (int mode = InviteToClassModel; mode <= LessonRoleRecentChatsModel; ++mode)
        QTest::newRow(qPrintable(QString::number(mode))) << mode;
}

void tst_ContactsSelectView::sendToEachOther()
{
    QFETCH(int, mode);
    Picker picker(SelectWidgetModel(mode), ClusterID(), {});
    QVERIFY(picker.handle()->isAutoSend());
    QCheckBox *box = nullptr;
    // The box is recognised by its translated caption rather than by an object name; if several
    // matched, the last would win.
    for (QCheckBox *candidate : picker.view()->findChildren<QCheckBox *>()) {
        if (candidate->text() == textById("ID_ContactsSelect_SendToEachOther"))
            box = candidate;
    }
    // The box has to exist in every mode; only its visibility depends on the mode.
    QVERIFY(box);
    QCOMPARE(box->isVisible(), mode == DocCollaboratorModel);
}

void tst_ContactsSelectView::countLabel()
{
    Picker picker(ShareToChatModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setSelectedDescText(QStringLiteral("%1 chosen"));
    });
    auto *label = picker.view()->findChild<QLabel *>(QStringLiteral("selectDescLabel"));
    // The %1 in the description is replaced by the number of chosen contacts, zero at first. The
    // text is polled here, but after the two clicks below it must already read "2 chosen".
    QTRY_COMPARE(label->text(), QStringLiteral("0 chosen"));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    picker.click(picker.tree(), QStringLiteral("friends/friend:Cid"));
    QCOMPARE(label->text(), QStringLiteral("2 chosen"));
}

void tst_ContactsSelectView::searchBox()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    auto *edit = picker.view()->findChild<OrvSearchLineEdit *>();
    QVERIFY(edit);
    QCOMPARE(edit->placeholderText(), textById("ID_Search"));
    QCOMPARE(edit->maxLength(), 50);
    QCOMPARE(edit->placeholderIconPath(), QStringLiteral(":/common/images/common/search.svg"));
    picker.handle()->setSeachLineEditPlaceholderText(QStringLiteral("Find people"));
    QCOMPARE(edit->placeholderText(), QStringLiteral("Find people"));
    QSignalSpy typed(picker.view(), &ContactsSelectView::searchTextChanged);
    QTest::keyClicks(edit, QStringLiteral("An"));
    // The signal fires once per keystroke: "A", then "An", so two emissions, the last carrying the
    // whole text.
    QCOMPARE(typed.count(), 2);
    QCOMPARE(typed.last().at(0).toString(), QStringLiteral("An"));
}

void tst_ContactsSelectView::popupCoversTheTree()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    auto *popup = picker.view()->findChild<QWidget *>(QStringLiteral("searchPopupWidget"));
    auto *stack = picker.view()->findChild<QStackedWidget *>();
    // The popup's geometry is relative to its parent, so the stack's top left corner is mapped
    // into the view's coordinates before comparing. The two agree only while the popup's parent
    // shares the view's origin.
    const auto covered = [&] {
        return popup->geometry() == QRect(stack->mapTo(picker.view(), QPoint(0, 0)), stack->size());
    };
    picker.type(QStringLiteral("Ann"));
    QVERIFY(popup->isVisible());
    QVERIFY(covered());
    picker.view()->window()->resize(800, 600);
    // Resizing the window reaches the view and then the popup through events, so both steps are
    // polled.
    QTRY_COMPARE(picker.view()->width(), 800);
    QTRY_VERIFY(covered());
    picker.type(QString());
    QVERIFY(!popup->isVisible());
}

namespace {

// Counts the paint events an object receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Passes the result of the base class on, which is false, so the watched object still gets its
    // paint event and draws as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void tst_ContactsSelectView::popupGroundHidesTheTree()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    auto *popup = picker.view()->findChild<QWidget *>(QStringLiteral("searchPopupWidget"));
    PaintCounter treePaints;
    // The filter sits on the viewport because a scroll area's contents are painted there, not on
    // the view itself.
    picker.view()->getCommonTreeView()->viewport()->installEventFilter(&treePaints);
    picker.type(QStringLiteral("Ann"));
    QVERIFY(popup->isVisible());
    // The tree's rows under the popup are not painted at all...
    treePaints.paints = 0;
    // grab() renders the view and its children before returning, so the counter, zeroed just
    // above, holds the paints of this one rendering.
    const QImage shown = picker.view()->grab().toImage();
    QCOMPARE(treePaints.paints, 0);
    // ...and the window looks as it does when they are painted first and
    // the popup over them.
    popup->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QImage painted = picker.view()->grab().toImage();
    // Shows that the counter does see the tree's paints, so the zero above was not just a filter
    // that never fired.
    QVERIFY(treePaints.paints > 0);
    QCOMPARE(shown, painted);
}

void tst_ContactsSelectView::blankPage()
{
    // Builds the tree again over the one from init(), this time with the current user alone, which
    // the picker counts as empty.
    PickerFixture::buildTree(R"({"currentUser": {"uid": 100, "nickname": "Me"}})");
    Picker picker(ShareToChatModel, ClusterID(), [](ContactsSelectViewModel *handle) {
        handle->setNoneContactsLabelText(QStringLiteral("Nobody here yet"));
    });
    QTRY_VERIFY(picker.handle()->isEmpty());
    auto *stack = picker.view()->findChild<QStackedWidget *>();
    QCOMPARE(stack->currentIndex(), 1);
    QCOMPARE(picker.view()->findChild<QLabel *>(QStringLiteral("noneContactsLabel"))->text(),
             QStringLiteral("Nobody here yet"));
}

void tst_ContactsSelectView::selectAllRow()
{
    Picker picker(InviteToClassModel, ClusterID(), {});
    QCheckBox *box = picker.view()->getSelectAllCheckBox();
    QSignalSpy selectAll(picker.view(), &ContactsSelectView::selectAll);
    QVERIFY(!box->isVisible());
    box->click();
    // click() works on a hidden button too, so this checks that no signal goes out while
    // select-all is not allowed.
    QCOMPARE(selectAll.count(), 0);
    picker.handle()->setAllowSelectAll(true);
    // Puts the box back to unchecked whatever the hidden click did to it, so that the next click
    // turns it on and the signal carries true.
    picker.handle()->setCheckedSelectAll(false);
    QVERIFY(box->isVisible());
    box->click();
    // The spy has been listening since before the first click, so a count of one also shows that
    // setCheckedSelectAll(false) emitted nothing.
    QCOMPARE(selectAll.count(), 1);
    QCOMPARE(selectAll.first().at(0).toBool(), true);
    QVERIFY(picker.handle()->isSelectedAll());
}

void tst_ContactsSelectView::recountClearsSelectAll()
{
    Picker picker(ShareToChatModel, ClusterID(),
                  [](ContactsSelectViewModel *handle) { handle->setAllowSelectAll(true); });
    picker.handle()->setCheckedSelectAll(true);
    QVERIFY(picker.handle()->isSelectedAll());
    // One checked, the others left: the box no longer says "all".
    picker.click(picker.tree(), QStringLiteral("friends/friend:Ann"));
    QVERIFY(!picker.handle()->isSelectedAll());
}

void tst_ContactsSelectView::adaptiveColumns()
{
    QWidget window;
    auto *handle = ContactsSelectViewModel::createContactsSelectTool(ShareToChatModel, ClusterID(),
                                                                     &window, true);
    QWidget *view = handle->getContactsSelectWidget();
    // The window is given no layout here, so the view is sized by hand to match it.
    view->resize(1000, 500);
    window.resize(1000, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int left = view->findChild<QWidget *>(QStringLiteral("leftWidget"))->width();
    const int right = view->findChild<QWidget *>(QStringLiteral("rightWidget"))->width();
    // The columns should stand at 3 to 2, where left * 2 equals right * 3. Of 1000 pixels that is
    // 600 and 400; 603 and 397 still pass with a difference of 15, while 604 and 396 give 20 and
    // fail.
    QVERIFY2(qAbs(left * 2 - right * 3) < 20,
             qPrintable(QStringLiteral("%1 : %2").arg(left).arg(right)));
}

void tst_ContactsSelectView::scrollPositionKept()
{
    Picker picker(ShareToChatModel, ClusterID(), {});
    ContactsTreeView *tree = picker.tree();
    tree->expandAll();
    tree->verticalScrollBar()->setValue(30);
    // A scroll bar clamps its value to its range, so this confirms that the expanded tree is tall
    // enough to scroll to 30.
    QCOMPARE(tree->verticalScrollBar()->value(), 30);
    picker.view()->updateScrollBarValue(tree);
    tree->verticalScrollBar()->setValue(0);
    // The position is noted at the call, while the bar is at 30, and put back later from the event
    // loop, which undoes the jump to 0 made in between.
    QTRY_COMPARE(tree->verticalScrollBar()->value(), 30);
}

ORV_TEST_MAIN(tst_ContactsSelectView)
#include "tst_contactsselectview.moc"
