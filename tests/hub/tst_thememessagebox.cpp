/*
 * Tests the themed message boxes in their three forms: helpers that block and return the clicked
 * button, helpers that return at once and answer through a callback, and boxes that are created
 * first and opened later. A blocking helper runs its own event loop, so the answer has to be
 * scheduled with a zero timer before the call. The callback forms need no timer; the test clicks
 * the button itself and then waits for the box to be deleted. All cases find boxes through
 * shownBoxes, so cleanup removes leftovers.
 */
#include "hub/thememessagebox.h"
#include "orvtest.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

using Box0 = ThemeMessageBox<0>;
using Box1 = ThemeMessageBox<1>;
using ModalHelper
        = std::function<OrvMessageBox::StandardButton(QWidget *, const QString &, const QString &)>;
// Lets the helper and the button type travel through a QVariant, as test data columns require. The
// macro must stand outside any namespace.
Q_DECLARE_METATYPE(ModalHelper)
Q_DECLARE_METATYPE(OrvMessageBox::StandardButton)

namespace {

// Clicks a button of the box that is on screen once the event loop runs,
// which for a modal helper is inside its exec().
void answerNextBox(OrvMessageBox::StandardButton which, QPointer<OrvMessageBox> *seen,
                   OrvMessageBox::Theme *seenTheme)
{
    // The caller must schedule this before the blocking call and keep both targets alive until
    // that call returns, because the lambda writes through the pointers.
    QTimer::singleShot(0, [which, seen, seenTheme] {
        const QList<OrvMessageBox *> boxes = OrvMessageBox::shownBoxes();
        QVERIFY(!boxes.isEmpty());
        *seen = boxes.last();
        *seenTheme = (*seen)->theme();
        // The click goes last, since it ends the helper's exec and leads to the deletion of the
        // box.
        QVERIFY((*seen)->isModal());
        (*seen)->button(which)->click();
    });
}

} // namespace

class tst_ThemeMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void modalHelpersReturnTheClickedButton_data();
    void modalHelpersReturnTheClickedButton();
    void modalHelperUnderAParent();
    void escapeAnswersCancel();
    void createDoesNotShow();
    void createdBoxGoesWithItsParent();
    void callbackFormReturnsAtOnce();
    void callbackNeverRunsAfterItsContextIsGone();
    void connectAndOpenOnACreatedBox();
};

void tst_ThemeMessageBox::cleanup()
{
    // Boxes a failed case left open must not answer the next case.
    for (OrvMessageBox *box : OrvMessageBox::shownBoxes())
        delete box;
}

void tst_ThemeMessageBox::modalHelpersReturnTheClickedButton_data()
{
    QTest::addColumn<ModalHelper>("helper");
    QTest::addColumn<int>("theme");
    QTest::addColumn<OrvMessageBox::StandardButton>("clicked");

    const auto buttons = OrvMessageBox::StandardButtons(OrvMessageBox::Ok | OrvMessageBox::Cancel);
    using Modal = OrvMessageBox::StandardButton (*)(QWidget *, const QString &, const QString &,
                                                    OrvMessageBox::StandardButtons,
                                                    OrvMessageBox::StandardButton);
    // Fixes the buttons and the default, so a row needs only the function. The parameter type
    // Modal also selects the blocking overload, as information has a callback form too.
    const auto helper = [buttons](Modal function) {
        return ModalHelper(
                [function, buttons](QWidget *parent, const QString &title, const QString &text) {
                    return function(parent, title, text, buttons, OrvMessageBox::Ok);
                });
    };
    QTest::newRow("theme 1 information") << helper(&Box1::information) << 1 << OrvMessageBox::Ok;
    // The default is Ok in all rows, so those that click Cancel would fail if a helper returned
    // its default instead of the real answer.
    QTest::newRow("theme 1 warning") << helper(&Box1::warning) << 1 << OrvMessageBox::Cancel;
    QTest::newRow("theme 1 critical") << helper(&Box1::critical) << 1 << OrvMessageBox::Ok;
    QTest::newRow("theme 1 question") << helper(&Box1::question) << 1 << OrvMessageBox::Cancel;
    QTest::newRow("theme 0 information")
            << helper(&Box0::information) << 0 << OrvMessageBox::Cancel;
    QTest::newRow("theme 0 warning") << helper(&Box0::warning) << 0 << OrvMessageBox::Ok;
}

void tst_ThemeMessageBox::modalHelpersReturnTheClickedButton()
{
    QFETCH(ModalHelper, helper);
    QFETCH(int, theme);
    QFETCH(OrvMessageBox::StandardButton, clicked);

    // The row name makes the title unique, so the expected log messages cannot be confused with
    // those of another row.
    const QString title = QStringLiteral("Title %1").arg(QTest::currentDataTag());
    const QString text = QStringLiteral("Text");
    QPointer<OrvMessageBox> seen;
    // No row expects -1, so the theme comparison fails if the timer never reached a box. That
    // matters for the null check further down, because an unset QPointer is null as well.
    OrvMessageBox::Theme seenTheme = OrvMessageBox::Theme(-1);
    answerNextBox(clicked, &seen, &seenTheme);
    // Logged three times: by the box, before exec and after it.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(title)));
    QCOMPARE(helper(nullptr, title, text), clicked);
    QCOMPARE(int(seenTheme), theme);
    // The box was shown and deleted itself inside exec.
    QVERIFY(seen.isNull());
    QVERIFY(OrvMessageBox::shownBoxes().isEmpty());
}

void tst_ThemeMessageBox::modalHelperUnderAParent()
{
    QWidget parent;
    parent.show();
    OrvMessageBox *seen = nullptr;
    QTimer::singleShot(0, [&seen, &parent] {
        seen = OrvMessageBox::shownBoxes().value(0);
        QVERIFY(seen);
        QCOMPARE(seen->parentWidget(), &parent);
        seen->button(OrvMessageBox::Ok)->click();
    });
    QCOMPARE(Box1::information(&parent, QStringLiteral("t"), QStringLiteral("x"), OrvMessageBox::Ok,
                               OrvMessageBox::Ok),
             OrvMessageBox::Ok);
    // Only compared with null: the box has been deleted by now and must not be dereferenced. The
    // parent outlives the call, so the empty child list shows that the box was deleted by itself.
    QVERIFY(seen);
    QCOMPARE(parent.findChildren<OrvMessageBox *>().size(), 0);
}

// Escape must answer Cancel even though Ok is the default. Closing a box that has no Cancel button
// yields NoButton, which callers have to handle as a separate outcome.
void tst_ThemeMessageBox::escapeAnswersCancel()
{
    QTimer::singleShot(0, [] {
        OrvMessageBox *box = OrvMessageBox::shownBoxes().value(0);
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(Box1::question(nullptr, QStringLiteral("t"), QStringLiteral("x"),
                            OrvMessageBox::Ok | OrvMessageBox::Cancel, OrvMessageBox::Ok),
             OrvMessageBox::Cancel);

    QTimer::singleShot(0, [] {
        OrvMessageBox *box = OrvMessageBox::shownBoxes().value(0);
        QVERIFY(box);
        box->close();
    });
    QCOMPARE(Box1::information(nullptr, QStringLiteral("t"), QStringLiteral("x"), OrvMessageBox::Ok,
                               OrvMessageBox::Ok),
             OrvMessageBox::NoButton);
}

// A created box has to stay hidden and alive until the caller opens it, which leaves time to
// adjust it first.
void tst_ThemeMessageBox::createDoesNotShow()
{
    QPointer<Box1> box
            = Box1::create(nullptr, QStringLiteral("t"), QStringLiteral("x"),
                           OrvMessageBox::Ok | OrvMessageBox::Cancel, OrvMessageBox::Cancel, {});
    QVERIFY(box);
    QVERIFY(!box->isVisible());
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(box->theme(), OrvMessageBox::FreshTheme);
    QCOMPARE(box->title(), QStringLiteral("t"));
    QCOMPARE(box->text(), QStringLiteral("x"));
    QVERIFY(box->button(OrvMessageBox::Ok));
    QVERIFY(box->button(OrvMessageBox::Cancel));
    // Runs any pending deferred deletion now, so the check after it shows that create did not
    // schedule one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box);
    // WA_DeleteOnClose acts on closing, and this box was never opened or closed, so without a
    // parent it has to be deleted by hand.
    delete box;
}

// An unopened box is owned by its parent. The parent is on the heap so that it can be deleted in
// the middle of the case.
void tst_ThemeMessageBox::createdBoxGoesWithItsParent()
{
    auto *parent = new QWidget;
    QPointer<Box0> box = Box0::create(parent, QStringLiteral("t"), QStringLiteral("x"),
                                      OrvMessageBox::Ok, OrvMessageBox::Ok, {});
    QCOMPARE(box->theme(), OrvMessageBox::ClassicTheme);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box);
    delete parent;
    QVERIFY(box.isNull());
}

void tst_ThemeMessageBox::callbackFormReturnsAtOnce()
{
    QObject context;
    QList<OrvMessageBox::StandardButton> answers;
    Box1::information(nullptr, QStringLiteral("t"), QStringLiteral("x"), &context,
                      [&answers](OrvMessageBox::StandardButton button) { answers << button; });
    // Still empty because no button was clicked and the helper did not wait for one.
    QVERIFY(answers.isEmpty());

    const QList<OrvMessageBox *> boxes = OrvMessageBox::shownBoxes();
    QCOMPARE(boxes.size(), 1);
    QPointer<OrvMessageBox> box = boxes.first();
    QVERIFY(!box->isModal());
    QVERIFY(box->button(OrvMessageBox::Ok));
    // This form is given no button set, and the box then offers Ok alone.
    QVERIFY(!box->button(OrvMessageBox::Cancel));
    box->button(OrvMessageBox::Ok)->click();
    // The callback runs during the click, whereas the box is deleted later through the event loop;
    // the last count shows that closing and deletion do not answer again.
    QCOMPARE(answers, QList<OrvMessageBox::StandardButton> { OrvMessageBox::Ok });
    QTRY_VERIFY(box.isNull());
    QCOMPARE(answers.size(), 1);
}

void tst_ThemeMessageBox::callbackNeverRunsAfterItsContextIsGone()
{
    auto *context = new QObject;
    int calls = 0;
    Box1::information(nullptr, QStringLiteral("t"), QStringLiteral("x"), context,
                      [&calls](OrvMessageBox::StandardButton) { ++calls; });
    QPointer<OrvMessageBox> box = OrvMessageBox::shownBoxes().value(0);
    QVERIFY(box);
    // Deleting the context cuts the connection, so the callback can no longer touch what it
    // captured. The click must still close and delete the box.
    delete context;
    box->button(OrvMessageBox::Ok)->click();
    QCOMPARE(calls, 0);
    QTRY_VERIFY(box.isNull());
}

void tst_ThemeMessageBox::connectAndOpenOnACreatedBox()
{
    QObject context;
    OrvMessageBox::StandardButton answer = OrvMessageBox::NoButton;
    Box1 *box = Box1::create(nullptr, QStringLiteral("t"), QStringLiteral("x"),
                             OrvMessageBox::Ok | OrvMessageBox::Cancel, OrvMessageBox::Ok, {});
    // Changes made between create and connectAndOpen have to survive the opening, as the text
    // check below confirms.
    box->button(OrvMessageBox::Ok)->setText(QStringLiteral("Replace"));
    // The raw pointer dangles once the closed box is deleted, so the final check goes through this
    // guard.
    QPointer<Box1> guard(box);
    Box1::connectAndOpen(box, &context,
                         [&answer](OrvMessageBox::StandardButton button) { answer = button; });
    QVERIFY(box->isVisible());
    QCOMPARE(OrvMessageBox::shownBoxes().value(0), box);
    QCOMPARE(box->button(OrvMessageBox::Ok)->text(), QStringLiteral("Replace"));
    box->button(OrvMessageBox::Cancel)->click();
    // Cancel differs from both the initial NoButton and the default Ok, so only the real click can
    // produce it.
    QCOMPARE(answer, OrvMessageBox::Cancel);
    QTRY_VERIFY(guard.isNull());
}

ORV_TEST_MAIN(tst_ThemeMessageBox)
#include "tst_thememessagebox.moc"
