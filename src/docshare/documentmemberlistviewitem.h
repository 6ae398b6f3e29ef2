#pragma once

#include "orvcommon_export.h"

#include <QModelIndex>
#include <QStyledItemDelegate>

class AbstractItemViewTooltiper;

// Paints a collaborator of the share panel's list (picture, name, and the
// permission or the author tag) and opens a row's permission menu: can
// edit, can view, remove. A chosen permission goes into the model; a
// removal is handed on by deleteItem, for the panel to ask the server.
class ORVCOMMON_EXPORT DocumentMemberListViewItem : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // tooltiper (may be null) shows the full names of shortened rows.
    explicit DocumentMemberListViewItem(AbstractItemViewTooltiper *tooltiper,
                                        QObject *parent = nullptr);
    ~DocumentMemberListViewItem() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where a row shows its permission and the arrow of its menu.
    QRect permissionRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

Q_SIGNALS:
    void deleteItem(QAbstractItemModel *model, QModelIndex index);

private:
    void showPermissionMenu(QAbstractItemModel *model, const QStyleOptionViewItem &option,
                            const QModelIndex &index);

    AbstractItemViewTooltiper *m_tooltiper;
    QModelIndex m_index;
    bool m_pressed = false;
};
