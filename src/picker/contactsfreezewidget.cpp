/*
 * Keeps a picture of one group row, painted by the tree view's own delegate, and copies it to the
 * screen on each paint. Changes of group, hover and refresh all pass through setGroupIndex(),
 * which renders the picture or hides the widget. The widget hides itself but never shows itself,
 * so that is up to its user.
 */
#include "picker/contactsfreezewidget.h"

#include "picker/contactsitemdelegete.h"

#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

// The group row in the view's model.
QModelIndex toView(const QAbstractItemView *view, const QModelIndex &sourceIndex)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return sourceIndex;
    // A row that the proxy filters out maps to an invalid index, which callers must expect.
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model))
        return proxy->mapFromSource(sourceIndex);
    return sourceIndex.model() == model ? sourceIndex : QModelIndex();
}

} // namespace

ContactsFreezeWidget::ContactsFreezeWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyleSheet);
    setStyleSheet(QStringLiteral(
            "background: transparent; border: none; border-right: 1px solid #EBEBEB;"));
}

ContactsFreezeWidget::~ContactsFreezeWidget() = default;

void ContactsFreezeWidget::refresh()
{
    setGroupIndex(m_groupIndex, true, true);
}

void ContactsFreezeWidget::setGroupIndex(const QModelIndex &sourceIndex, bool force, bool repaint)
{
    if (!force && m_groupIndex == sourceIndex)
        return;
    m_groupIndex = sourceIndex;
    if (!m_groupIndex.isValid()) {
        hide();
        return;
    }
    auto *view = qobject_cast<QAbstractItemView *>(parentWidget());
    auto *delegate = view ? qobject_cast<ContactsItemDelegete *>(view->itemDelegate()) : nullptr;
    // Without a contacts delegate on the parent view nothing can render the row, so the old
    // picture stays.
    if (!delegate)
        return;

    // The last pixel column is left to the border: a width of 240 gives a picture 239 wide.
    const QSize size(width() - 1, height());
    if (size.isEmpty()) {
        // Not laid out yet: nothing to paint on until it has a size.
        m_pixmap = QPixmap();
        return;
    }
    const qreal ratio = view->devicePixelRatioF();
    // Only a forced call without repaint keeps the picture, and only while its pixel size still
    // fits: 239 x 40 at ratio 2 needs 478 x 80. In the other cases it starts again from
    // transparent.
    if (repaint || !force || m_pixmap.isNull() || m_pixmap.size() != size * ratio) {
        m_pixmap = QPixmap(size * ratio);
        m_pixmap.setDevicePixelRatio(ratio);
        m_pixmap.fill(Qt::transparent);
    }
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = QRect(QPoint(0, 0), size);
    option.state = m_state | QStyle::State_Open;

    if (!ContactsTreeItem::isZoomType(m_groupIndex.data(ContactsTreeModel::ItemTypeRole).toInt())) {
        hide();
        return;
    }
    const QModelIndex viewIndex = toView(view, m_groupIndex);
    if (!viewIndex.isValid()) {
        hide();
        return;
    }
    QPainter painter(&m_pixmap);
    delegate->renderItem(&painter, option, viewIndex);
    painter.end();
    update();
}

void ContactsFreezeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Hidden before the signal, so a receiver that scrolls the view finds the header gone. The
    // event is valid only during this call, which rules out queued receivers.
    hide();
    if (auto *view = qobject_cast<QAbstractItemView *>(parentWidget()))
        emit clicked(toView(view, m_groupIndex), event);
}

void ContactsFreezeWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_state |= QStyle::State_MouseOver;
    // Forced, since the group is unchanged and would otherwise be skipped.
    setGroupIndex(m_groupIndex, true, false);
}

void ContactsFreezeWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_state &= ~QStyle::State_MouseOver;
    // The picture is not cleared, so the delegate has to paint over the hovered look.
    setGroupIndex(m_groupIndex, true, false);
}

void ContactsFreezeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The style sheet's right border shows beside the picture.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.drawPixmap(QRect(0, 0, width() - 1, height()), m_pixmap);
}
