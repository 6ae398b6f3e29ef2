/*
 * Answers share picker dialogs as they open, from a queue the test fills beforehand. An event
 * filter on the application notices a shown dialog that holds a picker, answerWhenReady polls
 * until its tree has rows and it is enabled, and answer then records what was shown and plays the
 * next queued answer. Answers are used in the order they were queued, one per dialog, so they must
 * be queued before the dialog becomes ready.
 */
#include "sharepickeranswers.h"

#include "contactstreetext.h"
#include "pickerfixture.h"

#include "classjoin/clusterjoinwidget.h"
#include "picker/contactsselectview.h"
#include "picker/contactstreeview.h"

#include "orvcustomnormaldialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The picker fills its trees on later turns of the event loop.
constexpr int ReadyPollMs = 5;
// With 5 ms between attempts this waits for about 5 seconds.
constexpr int ReadyAttempts = 1000;

ContactsSelectView *pickerIn(QDialog *dialog)
{
    return dialog->findChild<ContactsSelectView *>();
}

QPushButton *visibleOpenButton(QDialog *dialog)
{
    for (QPushButton *button :
         dialog->findChildren<QPushButton *>(QStringLiteral("goToSetButton"))) {
        if (button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

} // namespace

SharePickerAnswers::SharePickerAnswers()
{
    // A filter on the application sees the events of dialogs created later too, so none has to be
    // registered.
    qApp->installEventFilter(this);
}

SharePickerAnswers::~SharePickerAnswers()
{
    qApp->removeEventFilter(this);
}

void SharePickerAnswers::pick(const QStringList &rows, const std::function<void()> &beforeOk)
{
    // The wrapper accepts an empty beforeOk, so answer can call the action of a Pick without
    // testing it.
    m_answers.enqueue({ Kind::Pick, rows, [beforeOk](QDialog *) {
                           if (beforeOk)
                               beforeOk();
                       } });
}

void SharePickerAnswers::cancel()
{
    m_answers.enqueue({ Kind::Cancel, {}, {} });
}

void SharePickerAnswers::close()
{
    m_answers.enqueue({ Kind::Close, {}, {} });
}

void SharePickerAnswers::goToOpen()
{
    m_answers.enqueue({ Kind::GoToOpen, {}, {} });
}

void SharePickerAnswers::act(const std::function<void(QDialog *)> &action)
{
    m_answers.enqueue({ Kind::Act, {}, action });
}

bool SharePickerAnswers::eventFilter(QObject *watched, QEvent *event)
{
    // The answer is only scheduled here, as the dialog is still being shown; the event itself goes
    // on as usual.
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<OrvCustomNormalDialog *>(watched)) {
            if (pickerIn(dialog))
                answerWhenReady(dialog, 0);
        }
    }
    return QObject::eventFilter(watched, event);
}

void SharePickerAnswers::answerWhenReady(QPointer<QDialog> dialog, int attempt)
{
    // The dialog may be gone before the timer fires; the guarded pointer is then null and the
    // queued answer stays for the next picker.
    QTimer::singleShot(attempt == 0 ? 0 : ReadyPollMs, this, [this, dialog, attempt] {
        if (!dialog)
            return;
        ContactsSelectView *picker = pickerIn(dialog);
        // A panel around the picker holds it disabled while it loads, and
        // shows its open button once the class is known not to be open.
        bool ready = picker && picker->getCommonTreeView()->model()
                && picker->getCommonTreeView()->model()->rowCount() > 0 && picker->isEnabled();
        if (ready && !m_answers.isEmpty() && m_answers.head().kind == Kind::GoToOpen)
            ready = visibleOpenButton(dialog) != nullptr;
        // Once the attempts are used up the answer is tried anyway, instead of polling for ever.
        if (!ready && attempt < ReadyAttempts) {
            answerWhenReady(dialog, attempt + 1);
            return;
        }
        answer(dialog);
    });
}

void SharePickerAnswers::answer(QDialog *dialog)
{
    ContactsSelectView *picker = pickerIn(dialog);
    ContactsTreeView *tree = picker->getCommonTreeView();
    // Recorded before anything is clicked, so the tree is as it opened, and an unexpected picker
    // is recorded too.
    Seen seen;
    seen.title = dialog->windowTitle();
    seen.flags = dialog->windowFlags();
    seen.classJoinPanel = dialog->findChild<ClusterJoinWidget *>() != nullptr;
    if (tree->model())
        seen.tree = ContactsTreeText::dump(tree->model(), QModelIndex(),
                                           ContactsTreeText::WithValues);
    m_seen << seen;

    if (m_answers.isEmpty()) {
        QTest::qFail("a share picker opened that the test did not expect", __FILE__, __LINE__);
        // qFail only records the failure and returns. Rejecting the dialog lets code that waits
        // for it go on.
        dialog->reject();
        return;
    }
    // Taken off the queue before it is played, so a picker opened by the answer itself gets the
    // next one.
    const Answer answer = m_answers.dequeue();
    switch (answer.kind) {
    case Kind::Cancel:
        QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                          Qt::LeftButton);
        return;
    case Kind::Close:
        dialog->close();
        return;
    case Kind::GoToOpen:
        if (QPushButton *button = visibleOpenButton(dialog)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        QTest::qFail("the panel shows no button to open the class", __FILE__, __LINE__);
        dialog->reject();
        return;
    case Kind::Act:
        answer.action(dialog);
        return;
    case Kind::Pick:
        break;
    }
    for (const QString &path : answer.rows) {
        const QModelIndex index = ContactsTreeText::find(tree->model(), path);
        if (!index.isValid()) {
            QTest::qFail(qPrintable(QStringLiteral("no row %1 in %2").arg(path, seen.tree)),
                         __FILE__, __LINE__);
            dialog->reject();
            return;
        }
        PickerFixture::clickRow(tree, path);
    }
    // Runs with the rows already clicked but before OK is checked, so beforeOk can still look at
    // or change the selection.
    answer.action(dialog);
    auto *ok = picker->findChild<QPushButton *>(QStringLiteral("okBtn"));
    // A click on a disabled button does nothing and would leave the dialog open.
    if (!ok->isEnabled()) {
        QTest::qFail("the picker's OK stayed disabled", __FILE__, __LINE__);
        dialog->reject();
        return;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
}
