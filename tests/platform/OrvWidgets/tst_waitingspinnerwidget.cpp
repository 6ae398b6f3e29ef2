/*
 * Starts and stops a spinner over a parent widget and checks which widgets are disabled meanwhile.
 * closeButton takes one spinner through the button mode and back, so its steps depend on their
 * order. Each spinner is owned by its parent, which deletes it.
 */
#include "orvtest.h"

#include "waitingspinnerwidget.h"

#include <QLineEdit>
#include <QToolButton>

// The spinner blocks its parent while it spins; with its close button it
// blocks the parent's other children instead, so the button stays usable.
class tst_WaitingSpinnerWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blocksParent();
    void closeButton();
};

void tst_WaitingSpinnerWidget::blocksParent()
{
    QWidget parent;
    auto *spinner = new WaitingSpinnerWidget(&parent, true, true);
    QVERIFY(!spinner->isCloseButtonVisible());
    QVERIFY(!spinner->findChild<QToolButton *>("closeBtn"));
    parent.show();
    spinner->start();
    QVERIFY(!parent.isEnabled());
    spinner->stop();
    QVERIFY(parent.isEnabled());
}

void tst_WaitingSpinnerWidget::closeButton()
{
    QWidget parent;
    parent.resize(400, 300);
    auto *edit = new QLineEdit(&parent);
    auto *alreadyOff = new QLineEdit(&parent);
    // Disabled before the spinner starts, so stop must not enable it: only children the spinner
    // itself turned off come back.
    alreadyOff->setEnabled(false);
    auto *spinner = new WaitingSpinnerWidget(&parent, true, true);
    spinner->setCloseButtonVisible(true);
    QVERIFY(spinner->isCloseButtonVisible());
    QSignalSpy closes(spinner, &WaitingSpinnerWidget::emitCloseWidget);
    parent.show();
    spinner->start();
    // A second start finds edit already disabled. It must not take that for the earlier state, or
    // stop would leave edit off.
    spinner->start();
    // Disabling the parent would disable the close button along with its other children.
    QVERIFY(parent.isEnabled());
    QVERIFY(!edit->isEnabled());
    auto *button = spinner->findChild<QToolButton *>("closeBtn");
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QVERIFY(spinner->rect().contains(button->geometry()));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(closes.size(), 1);
    // The owner decides when it stops.
    QVERIFY(spinner->isSpinning());
    spinner->stop();
    QVERIFY(edit->isEnabled());
    QVERIFY(!alreadyOff->isEnabled());

    spinner->setCloseButtonVisible(false);
    QVERIFY(!spinner->isCloseButtonVisible());
    spinner->start();
    QVERIFY(!parent.isEnabled());
    spinner->stop();
    QVERIFY(parent.isEnabled());
}

ORV_TEST_MAIN(tst_WaitingSpinnerWidget)
#include "tst_waitingspinnerwidget.moc"
