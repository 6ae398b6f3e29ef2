/*
 * Paints each row directly from the model's display text without calling the base class, so
 * selection, focus, icons and check marks leave no trace in it.
 */
#include "account/textlistitemdelegate.h"

#include <QPainter>

TextListItemDelegate::TextListItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

TextListItemDelegate::~TextListItemDelegate() = default;

void TextListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->fillRect(option.rect,
                      hovered ? QColor(232, 234, 237) : QColor(QStringLiteral("#FFFFFF")));
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect rect = option.rect.adjusted(10, 0, 0, 0);
    // The view hands the same painter on to further rows, so the font and pen set below must not
    // outlast this one.
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(QColor(QStringLiteral("#111111")));
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QSize TextListItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(400, 30);
}
