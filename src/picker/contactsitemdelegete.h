#pragma once

#include "orvcommon_export.h"

#include <QStyledItemDelegate>

// Base of the row painters of the contacts trees. The contacts tree view
// asks its delegate through these two operations for the pinned copy of
// the current group row (its frozen header).
class ORVCOMMON_EXPORT ContactsItemDelegete : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ContactsItemDelegete(QObject *parent = nullptr);
    ~ContactsItemDelegete() override;

    // Paints the group row index as the pinned header; the base draws
    // nothing.
    virtual void renderItem(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index);
    // The pinned header's height for the group row index; the base gives 0.
    virtual int rowHeight(const QModelIndex &index);
};
