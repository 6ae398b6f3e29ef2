#pragma once

#include "orvcommon_export.h"

#include <QStyledItemDelegate>

// Draws the rows of the install-place dialog's lists: one line of text on
// white, grey under the mouse, every row 30 pixels high.
class ORVCOMMON_EXPORT TextListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TextListItemDelegate(QObject *parent = nullptr);
    ~TextListItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
