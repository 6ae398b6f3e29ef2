/*
 * Draws a tree whose visible scroll bar is a second one laid over the rows, while the hidden
 * native bar stays the source of range and value. The two bars push their values to each other,
 * and updateGeometries copies over range, steps and position after the base class has worked them
 * out. Separately, m_allExpanded records whether the auto-expansion still covers the whole model:
 * expandEverything sets it, while a collapse, a layout change or an insert without auto-expansion
 * clears it.
 */
#include "orvtreeview.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <vector>

namespace {

// The style sheet below repeats this width as 8px, so change both together. The handle's 1px side
// margins leave it 6 pixels wide, which the 3px radius rounds fully.
constexpr int ScrollbarWidth = 8;

} // namespace

OrvTreeView::OrvTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_orvScrollbar(new QScrollBar(Qt::Vertical, this))
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_orvScrollbar->setObjectName(QStringLiteral("orvScrollbar"));
    m_orvScrollbar->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
            "QScrollBar::handle:vertical { background: #C9CDD4; border-radius: 3px;"
            " min-height: 24px; margin: 0 1px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_orvScrollbar->hide();

    QScrollBar *native = verticalScrollBar();
    connect(native, &QScrollBar::rangeChanged, this, &OrvTreeView::syncScrollbar);
    connect(native, &QScrollBar::valueChanged, m_orvScrollbar, &QScrollBar::setValue);
    // The two-way link does not loop, because setValue emits valueChanged just when the value
    // really changes.
    connect(m_orvScrollbar, &QScrollBar::valueChanged, native, &QScrollBar::setValue);
    connect(this, &QTreeView::collapsed, this, [this] { m_allExpanded = false; });
}

OrvTreeView::~OrvTreeView() = default;

void OrvTreeView::setIsAutoExpandAll(bool autoExpand)
{
    // Turning the setting off leaves the rows as they are; it collapses nothing.
    m_autoExpandAll = autoExpand;
    m_allExpanded = false;
    if (autoExpand && model())
        expandEverything();
}

void OrvTreeView::setModel(QAbstractItemModel *newModel)
{
    if (QAbstractItemModel *old = model())
        disconnect(old, &QAbstractItemModel::layoutChanged, this, nullptr);
    // Cleared before the base call, since QTreeView::setModel resets the view and, with
    // auto-expansion on, reset() sets the flag again. Clearing it afterwards would lose that
    // result.
    m_allExpanded = false;
    QTreeView::setModel(newModel);
    // Rows that a layout change brings in come unexpanded.
    if (newModel) {
        connect(newModel, &QAbstractItemModel::layoutChanged, this,
                [this] { m_allExpanded = false; });
    }
}

void OrvTreeView::reset()
{
    // The base reset forgets which rows were expanded, so expanding has to come after it.
    QTreeView::reset();
    m_allExpanded = false;
    if (m_autoExpandAll && model())
        expandEverything();
}

void OrvTreeView::expandEverything()
{
    // QTreeView::expandAll lays every row out at once and keeps a
    // persistent index for each of them, leaves included, only to drop
    // them all at the next reset. Marking just the rows that have children
    // while a layout is pending gives the same rows, laid out once.
    QAbstractItemModel *rows = model();
    if (!rows) {
        m_allExpanded = true;
        return;
    }
    // With a layout pending, expand() just records the row as expanded instead of laying out its
    // children at once.
    scheduleDelayedItemsLayout();
    {
        // expandAll announces nothing row by row either.
        const QSignalBlocker blocker(this);
        // A stack of parents still to visit replaces recursion. Leaves are skipped, so the stack
        // holds the root and rows with children.
        std::vector<QModelIndex> pending { rootIndex() };
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int row = 0, count = rows->rowCount(parent); row < count; ++row) {
                const QModelIndex index = rows->index(row, 0, parent);
                if (!rows->hasChildren(index))
                    continue;
                expand(index);
                pending.push_back(index);
            }
        }
    }
    viewport()->update();
    m_allExpanded = true;
}

void OrvTreeView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    if (!m_autoExpandAll) {
        m_allExpanded = false;
        return;
    }
    for (int row = start; row <= end; ++row) {
        const QModelIndex index = model()->index(row, 0, parent);
        if (model()->hasChildren(index))
            expandRecursively(index);
    }
    // The parent may have been a leaf until now and so skipped by expandEverything. An invalid
    // parent means top-level rows, which need no expanding above them.
    if (parent.isValid())
        expand(parent);
}

void OrvTreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    placeScrollbar();
}

void OrvTreeView::updateGeometries()
{
    QTreeView::updateGeometries();
    placeScrollbar();
    // A changed page step alone emits no rangeChanged, so the copy is refreshed here too.
    syncScrollbar();
}

void OrvTreeView::placeScrollbar()
{
    const QRect area = viewport()->geometry();
    // QRect::right() is left + width - 1, hence the + 1: a viewport 200 wide at x 0 has right()
    // 199, and the bar starts at 192 and covers 192 to 199.
    m_orvScrollbar->setGeometry(area.right() - ScrollbarWidth + 1, area.top(), ScrollbarWidth,
                                area.height());
}

void OrvTreeView::syncScrollbar()
{
    const QScrollBar *native = verticalScrollBar();
    // The range goes first because setValue clamps to it. With the bar still at 0 to 99, a native
    // value of 300 would become 99 and be pushed back to the native bar.
    m_orvScrollbar->setRange(native->minimum(), native->maximum());
    m_orvScrollbar->setPageStep(native->pageStep());
    m_orvScrollbar->setSingleStep(native->singleStep());
    m_orvScrollbar->setValue(native->value());
    m_orvScrollbar->setVisible(native->maximum() > native->minimum());
}
