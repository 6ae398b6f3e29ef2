/*
 * Registers tooltips for rectangles in a shown list view and looks them up by position; the last
 * test sends a help event through the installed filter instead. init builds model, view and
 * tooltiper afresh for each test, and cleanup takes them down in reverse. The rectangles come from
 * the view's own layout, so the window must be exposed before a test asks for them.
 */
#include "orvtest.h"

#include "abstractitemviewtooltiper.h"

#include <QHelpEvent>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolTip>

#include <memory>

class tst_AbstractItemViewTooltiper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void textInItsRectangleOnly();
    void followsTheRowWhenScrolled();
    void resetForgets();
    void showsMarkupLiterally();

private:
    // In viewport coordinates, so the result is out of date once the view scrolls and has to be
    // asked for again.
    QRect rowRect(int row) const { return m_view->visualRect(m_model->index(row, 0)); }

    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<QListView> m_view;
    std::unique_ptr<AbstractItemViewTooltiper> m_tooltiper;
};

void tst_AbstractItemViewTooltiper::init()
{
    m_model = std::make_unique<QStandardItemModel>();
    for (int row = 0; row < 30; ++row)
        m_model->appendRow(new QStandardItem(QStringLiteral("row %1").arg(row)));
    m_view = std::make_unique<QListView>();
    m_view->setModel(m_model.get());
    // With scrolling per item, a scroll bar value of 20 would mean 20 rows instead of the 20
    // pixels that the scrolling test expects.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->resize(200, 100);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_tooltiper = std::make_unique<AbstractItemViewTooltiper>(m_view.get());
    m_view->viewport()->installEventFilter(m_tooltiper.get());
}

void tst_AbstractItemViewTooltiper::cleanup()
{
    // The tooltip belongs to the application, not to the view, and could otherwise still be
    // visible in the next test.
    QToolTip::hideText();
    m_tooltiper.reset();
    m_view.reset();
    m_model.reset();
}

void tst_AbstractItemViewTooltiper::textInItsRectangleOnly()
{
    const QRect row = rowRect(1);
    // The rectangle starts 50 pixels into row 1 and is 40 wide, so an offset of 60 hits it and 10
    // misses; 60 in row 2 misses as well.
    m_tooltiper->addTooltip(m_model->index(1, 0),
                            qMakePair(QRect(row.left() + 50, row.top(), 40, row.height()),
                                      QStringLiteral("Whole name")));
    QCOMPARE(m_tooltiper->tooltipAt(QPoint(row.left() + 60, row.center().y())),
             QStringLiteral("Whole name"));
    QCOMPARE(m_tooltiper->tooltipAt(QPoint(row.left() + 10, row.center().y())), QString());
    QCOMPARE(m_tooltiper->tooltipAt(QPoint(row.left() + 60, rowRect(2).center().y())), QString());
}

void tst_AbstractItemViewTooltiper::followsTheRowWhenScrolled()
{
    const QRect row = rowRect(3);
    m_tooltiper->addTooltip(m_model->index(3, 0), qMakePair(row, QStringLiteral("Third")));
    // The view moves painted rows by copying them: the row is not painted
    // again, its entry must move along.
    m_view->verticalScrollBar()->setValue(20);
    const QRect moved = rowRect(3);
    QCOMPARE(moved.top(), row.top() - 20);
    QCOMPARE(m_tooltiper->tooltipAt(moved.center()), QStringLiteral("Third"));
}

void tst_AbstractItemViewTooltiper::resetForgets()
{
    const QModelIndex index = m_model->index(0, 0);
    m_tooltiper->addTooltip(index, qMakePair(rowRect(0), QStringLiteral("First")));
    m_tooltiper->resetTooltip(index);
    QCOMPARE(m_tooltiper->tooltipAt(rowRect(0).center()), QString());
    m_tooltiper->addTooltip(index, qMakePair(rowRect(0), QStringLiteral("First")));
    // Rows a reset removed answer nothing, even where new rows now stand.
    m_model->clear();
    // The new item takes row 0 again, so an entry remembered by row number alone would answer for
    // the wrong item.
    m_model->appendRow(new QStandardItem(QStringLiteral("new")));
    QCOMPARE(m_tooltiper->tooltipAt(rowRect(0).center()), QString());
}

void tst_AbstractItemViewTooltiper::showsMarkupLiterally()
{
    const QString name = QStringLiteral("<b>Kit</b> & Co");
    m_tooltiper->addTooltip(m_model->index(0, 0), qMakePair(rowRect(0), name));
    const QPoint at = rowRect(0).center();
    QHelpEvent help(QEvent::ToolTip, at, m_view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // QToolTip renders text that looks like markup, so the name must arrive escaped, and the raw
    // form must not appear at all.
    QVERIFY(QToolTip::text().contains(name.toHtmlEscaped()));
    QVERIFY(!QToolTip::text().contains(name));
}

ORV_TEST_MAIN(tst_AbstractItemViewTooltiper)
#include "tst_abstractitemviewtooltiper.moc"
