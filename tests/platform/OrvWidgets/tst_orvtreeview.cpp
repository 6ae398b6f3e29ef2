/*
 * Checks a tree view that can open its groups by itself and that scrolls through a scroll bar of
 * its own. The expansion tests switch the mode on and then change the model beneath the view, so
 * the view has to react to the model's signals.
 */
#include "orvtest.h"

#include "orvtreeview.h"

#include <QScrollBar>
#include <QStandardItemModel>

#include <memory>

namespace {

void fill(QStandardItemModel *model, int groups)
{
    for (int g = 0; g < groups; ++g) {
        auto *group = new QStandardItem(QStringLiteral("group %1").arg(g));
        for (int c = 0; c < 5; ++c)
            group->appendRow(new QStandardItem(QStringLiteral("child %1").arg(c)));
        model->appendRow(group);
    }
}

} // namespace

class tst_OrvTreeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void autoExpandAll();
    void allExpandedUntilSomethingCloses();
    void ownScrollbarDrivesTheView();
};

void tst_OrvTreeView::autoExpandAll()
{
    QStandardItemModel model;
    fill(&model, 3);
    OrvTreeView view;
    view.setModel(&model);
    // Groups start closed, so the switch has to open rows that are already there.
    QVERIFY(!view.isExpanded(model.index(0, 0)));
    view.setIsAutoExpandAll(true);
    QVERIFY(view.isAutoExpandAll());
    QVERIFY(view.isExpanded(model.index(2, 0)));
    // After a reset and for rows that arrive later.
    model.clear();
    fill(&model, 2);
    QVERIFY(view.isExpanded(model.index(1, 0)));
    auto *late = new QStandardItem(QStringLiteral("late"));
    // The child is attached before the group enters the model, so the view hears of one inserted
    // row that already has something to expand.
    late->appendRow(new QStandardItem(QStringLiteral("child")));
    model.appendRow(late);
    QVERIFY(view.isExpanded(late->index()));
}

void tst_OrvTreeView::allExpandedUntilSomethingCloses()
{
    QStandardItemModel model;
    fill(&model, 3);
    OrvTreeView view;
    view.setModel(&model);
    QVERIFY(!view.isAllExpanded());
    view.setIsAutoExpandAll(true);
    QVERIFY(view.isAllExpanded());
    // One closed group out of three is enough to end the state.
    view.collapse(model.index(1, 0));
    QVERIFY(!view.isAllExpanded());
    // With the mode still on, refilling the model opens everything again and restores the state.
    model.clear();
    fill(&model, 2);
    QVERIFY(view.isAllExpanded());
    // Rows a layout change brings may come closed.
    emit model.layoutChanged();
    QVERIFY(!view.isAllExpanded());
    view.setIsAutoExpandAll(false);
    model.clear();
    // With the mode off, even an empty model, in which no row is closed, does not count as all
    // expanded.
    QVERIFY(!view.isAllExpanded());
}

void tst_OrvTreeView::ownScrollbarDrivesTheView()
{
    QStandardItemModel model;
    // Enough rows to overflow a height of 150, so that both bars have a range holding the values 3
    // and 5.
    fill(&model, 20);
    OrvTreeView view;
    view.setModel(&model);
    view.resize(200, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *own = view.orvScrollbar();
    QCOMPARE(own->parentWidget(), &view);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QTRY_VERIFY(own->isVisible());
    QCOMPARE(own->maximum(), view.verticalScrollBar()->maximum());
    // The two bars are tied in both directions, so each is moved once and the other is read.
    own->setValue(3);
    QCOMPARE(view.verticalScrollBar()->value(), 3);
    view.verticalScrollBar()->setValue(5);
    QCOMPARE(own->value(), 5);
    // Over the rows, at the right edge.
    QCOMPARE(own->geometry().right(), view.viewport()->geometry().right());
}

ORV_TEST_MAIN(tst_OrvTreeView)
#include "tst_orvtreeview.moc"
