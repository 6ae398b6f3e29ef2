/*
 * Draws the rows of a tree of chosen contacts and handles the mouse on their delete buttons. paint
 * sends group rows to paintZoomItem and contact rows to paintLeafItem. editorEvent follows the
 * mouse over the button and emits checkItem on a click; changing the model is left to the
 * receiver. Painting and hit testing both get the button's place from deleteButton, so the two
 * agree as long as neither computes it on its own.
 */
#include "picker/meetingselectdialogdesttreeitem.h"

#include "picker/contactsrowpainter_p.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include "abstractitemviewtooltiper.h"
#include "orvutilshelper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
namespace Painter = ContactsRowPainter;

namespace {

// The horizontal place depends on the row's right edge alone: with right() at 299 the square is
// placed from 279. paintLeafItem may therefore pass a rectangle whose left edge has moved and
// still match editorEvent, which passes the whole row.
QRect deleteButton(const QRect &row)
{
    return Painter::squareFromRight(row.right() - 20, row, 14);
}

} // namespace

MeetingSelectDialogDestTreeItem::MeetingSelectDialogDestTreeItem(
        AbstractItemViewTooltiper *tooltiper, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_button(std::make_unique<ContactsRowPainter::DeleteButtonTracker>())
    , m_tooltiper(tooltiper)
{ }

// Defined here because unique_ptr needs the complete DeleteButtonTracker, from
// contactsrowpainter_p.h, to delete it.
MeetingSelectDialogDestTreeItem::~MeetingSelectDialogDestTreeItem() = default;

void MeetingSelectDialogDestTreeItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (Painter::beginRow(painter, option, index, m_tooltiper))
        paintZoomItem(painter, option, index);
    else
        paintLeafItem(painter, option, index);
}

QSize MeetingSelectDialogDestTreeItem::sizeHint(const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    // The widget's full width is preferred; the option's rectangle serves when there is no widget.
    const int width = option.widget ? option.widget->width() : option.rect.width();
    const bool group = Item::isZoomType(index.data(Model::ItemTypeRole).toInt());
    return QSize(width, group ? -1 : 52);
}

bool MeetingSelectDialogDestTreeItem::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                  const QStyleOptionViewItem &option,
                                                  const QModelIndex &index)
{
    // A null event is accepted as a request to forget the tracked button state; nothing else is
    // looked at.
    if (!event) {
        m_button->reset();
        return false;
    }
    bool changed = false;
    switch (m_button->follow(event, deleteButton(Painter::fromLeftEdge(option.rect)), index,
                             &changed)) {
    case Painter::DeleteButtonTracker::MovedIn:
    case Painter::DeleteButtonTracker::MovedOut:
        return changed;
    case Painter::DeleteButtonTracker::Pressed:
        // True marks the press as handled, so the base class does not see it.
        return true;
    case Painter::DeleteButtonTracker::Clicked:
        // The receiver may remove the row in response, so index must not be used after this line.
        emit checkItem(model, index);
        return true;
    case Painter::DeleteButtonTracker::Other:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void MeetingSelectDialogDestTreeItem::paintZoomItem(QPainter *painter,
                                                    const QStyleOptionViewItem &option,
                                                    const QModelIndex &index) const
{
    const int type = index.data(Model::ItemTypeRole).toInt();
    const bool open = option.state & QStyle::State_Open;
    QRect r = Painter::fromLeftEdge(option.rect);
    // Saved and restored so that this row's font and pen do not carry over to the next row drawn.
    painter->save();
    painter->fillRect(r, QColor(QStringLiteral("#FFFFFF")));
    r.adjust(12, 0, 0, 0);
    // Outer groups have their arrow near the right edge, leaf groups have it before the title. If
    // the row starts at 0, the title therefore begins at 12 for an outer group and at 24 for a
    // leaf group.
    if (!Item::isLeafZoomType(type)) {
        Painter::drawSvg(painter,
                         open ? QStringLiteral(":/common/images/common/meeting_expand.svg")
                              : QStringLiteral(":/common/images/common/meeting_collapse.svg"),
                         Painter::squareFromRight(r.right() - 16, r, 16));
    } else {
        Painter::drawSvg(painter,
                         open ? QStringLiteral(":/common/images/common/meeting_leaf_expand.svg")
                              : QStringLiteral(":/common/images/common/meeting_leaf_collapse.svg"),
                         Painter::square(r.left(), r, 16));
        r.adjust(12, 0, 0, 0);
    }

    Painter::setPixelSize(painter, 14);
    painter->setPen(QColor(type == Item::CompanyDeptZoom ? QStringLiteral("#333333")
                                                         : QStringLiteral("#000C32")));
    // The two company types show the name stored in the row; the other types have a fixed title
    // that depends on the type.
    const QString title = (type == Item::CompanyZoom || type == Item::CompanyDeptZoom)
            ? index.data(Model::NameRole).toString()
            : Model::itemTypeToString(type);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, title);
    // Measured after the pixel size is set, or the count would be misplaced. A title 56 pixels
    // wide moves the count 69 to the right.
    r.adjust(painter->fontMetrics().horizontalAdvance(title) + 13, 0, 0, 0);
    if (type != Item::CompanyZoom) {
        painter->setPen(QColor(QStringLiteral("#999999")));
        // LeafCountRole belongs to ContactsSortFilterModel; an index whose model does not answer
        // it would show (0).
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("(%1)").arg(index.data(Proxy::LeafCountRole).toInt()));
    }
    painter->restore();
}

void MeetingSelectDialogDestTreeItem::paintLeafItem(QPainter *painter,
                                                    const QStyleOptionViewItem &option,
                                                    const QModelIndex &index) const
{
    QRect r = Painter::fromLeftEdge(option.rect);
    painter->fillRect(r,
                      QColor((option.state & QStyle::State_MouseOver) ? QStringLiteral("#FAFAFA")
                                                                      : QStringLiteral("#FFFFFF")));
    r.adjust(20, 0, 0, 0);
    Painter::drawSeparator(painter, r.left(), r.right() - 12, r.bottom());

    const int type = index.data(Model::ItemTypeRole).toInt();
    const ClusterID id = index.data(Model::ClusterIdRole).value<ClusterID>();
    Painter::drawMeetingAvatar(painter, Painter::square(r.left(), r, 28), type, id);
    // The avatar starts 20 from the left edge and is 28 wide, so the name at 54 leaves a gap of 6.
    r.adjust(34, 0, 0, 0);
    // The name's own rectangle ends 40 before the row's right edge, which keeps long names clear
    // of the delete button.
    const QRect t = r.adjusted(0, 0, -40, 0);

    painter->save();
    Painter::setPixelSize(painter, 14);
    painter->setPen(QColor(QStringLiteral("#000C32")));
    // Taken after setPixelSize, because the name has to be shortened with the metrics of the font
    // it is drawn in.
    const QFontMetrics metrics = painter->fontMetrics();
    const Painter::RowName name = Painter::meetingName(
            type, id, index.data(Model::NameRole).toString(), metrics, t.width());
    const QString shown
            = Painter::shortenedName(name, metrics, t, Qt::ElideRight, m_tooltiper, index);
    painter->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Uses r and not t: t ends 40 further left, and a button placed from it would not lie where
    // editorEvent looks for the click.
    Painter::drawSvg(painter, QStringLiteral(":/common/images/common/meeting_btn_del_normal.svg"),
                     deleteButton(r));
    painter->restore();
}
