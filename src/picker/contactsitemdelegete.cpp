/*
 * Supplies neutral defaults for the pinned header: rendering leaves the caller's picture
 * untouched, and the height is 0 for an invalid index too.
 */
#include "picker/contactsitemdelegete.h"

ContactsItemDelegete::ContactsItemDelegete(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

ContactsItemDelegete::~ContactsItemDelegete() = default;

void ContactsItemDelegete::renderItem(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    Q_UNUSED(painter)
    Q_UNUSED(option)
    Q_UNUSED(index)
}

int ContactsItemDelegete::rowHeight(const QModelIndex &index)
{
    Q_UNUSED(index)
    return 0;
}
