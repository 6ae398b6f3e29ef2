/*
 * Draws the source rows and turns mouse clicks on them into signals. Painting and clicking both
 * split rows into groups and leaves: beginRow decides it for paint, the item type for editorEvent.
 * What a row shows is read from its index and the style option at each call, so the delegate keeps
 * no state per row. checkBox gives the box its place for drawing and for hit testing alike, and a
 * search popup value of 1 takes the box away from group rows in both.
 */
#include "picker/meetingselectdialogsrctreeitem.h"

#include "picker/contactsrowpainter_p.h"
#include "picker/selectwidgetmodel.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include "abstractitemviewtooltiper.h"
#include "orvutilshelper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
namespace Painter = ContactsRowPainter;

namespace {

// The check box at the right end of a row.
QRect checkBox(const QRect &row)
{
    // Depends on the row's right edge, so callers may indent the left side first but must not move
    // the right side before asking. The painters pass an indented rectangle and editorEvent the
    // full row, and both must mean the same box.
    return Painter::squareFromRight(row.right() - 20, row, 14);
}

QString checkImage(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Enabled is tested first: a disabled row gets this one image whether or not it is checked or
    // hovered. A row without the role reads as false and so counts as disabled.
    if (!index.data(Model::EnabledRole).toBool())
        return QStringLiteral(":/common/images/common/meeting_check_on_disable.svg");
    const bool hover = option.state & QStyle::State_MouseOver;
    // The option may not have been filled from the model, so the model's own role is asked as
    // well. A missing role reads as 0, which is unchecked, and a partly checked row is drawn as
    // unchecked too.
    const bool checked = option.checkState == Qt::Checked
            || index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    if (checked) {
        return hover ? QStringLiteral(":/common/images/common/meeting_check_on_hover.svg")
                     : QStringLiteral(":/common/images/common/meeting_check_on_normal.svg");
    }
    return hover ? QStringLiteral(":/common/images/common/meeting_check_off_hover.svg")
                 : QStringLiteral(":/common/images/common/meeting_check_off_normal.svg");
}

} // namespace

// The mode only affects row heights in sizeHint. The tooltiper is kept as a plain pointer that
// painting hands on, so it must stay valid for as long as rows are painted.
MeetingSelectDialogSrcTreeItem::MeetingSelectDialogSrcTreeItem(int mode, int searchPopup,
                                                               const ClusterID &clusterId,
                                                               AbstractItemViewTooltiper *tooltiper,
                                                               QObject *parent)
    : QStyledItemDelegate(parent)
    , m_mode(mode)
    , m_searchPopup(searchPopup)
    , m_clusterId(clusterId)
    , m_tooltiper(tooltiper)
{ }

MeetingSelectDialogSrcTreeItem::~MeetingSelectDialogSrcTreeItem() = default;

void MeetingSelectDialogSrcTreeItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (Painter::beginRow(painter, option, index, m_tooltiper))
        paintZoomItem(painter, option, index);
    else
        paintLeafItem(painter, option, index);
}

// Leaf rows are 52 high in every mode. A group row depends on the mode: with PeopleModel a
// MyGroupsZoom row gets -1, which leaves it without a height, while a MyFriendsZoom row gets 48.
// The single-user modes give -1 to every group, and a mode not listed keeps 52.
QSize MeetingSelectDialogSrcTreeItem::sizeHint(const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    const int type = index.data(Model::ItemTypeRole).toInt();
    int height = 52;
    if (Item::isZoomType(type)) {
        switch (m_mode) {
        case InviteToClassModel:
        case PeopleModel:
            height = type == Item::MyGroupsZoom ? -1 : 48;
            break;
        case ShareToChatModel:
            height = 48;
            break;
        case SingleUsersModel:
        case SingleUsersAndSchoolModel:
            height = -1;
            break;
        default:
            break;
        }
    }
    return QSize(option.rect.width(), height);
}

bool MeetingSelectDialogSrcTreeItem::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                 const QStyleOptionViewItem &option,
                                                 const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The same rectangle the painters start from, so a click is judged against what was drawn.
        const QRect row = Painter::fromLeftEdge(option.rect);
        if (mouse->button() == Qt::LeftButton && row.contains(mouse->pos())
            && index.data(Model::EnabledRole).toBool()) {
            // A leaf reports checkItem wherever it is hit. A group does so only inside its check
            // box, and elsewhere reports checkZoomItem. With a search popup value of 1 no box is
            // drawn on groups, so the whole group row reports checkZoomItem.
            if (!Item::isZoomType(index.data(Model::ItemTypeRole).toInt()))
                emit checkItem(model, index);
            else if (m_searchPopup != 1 && checkBox(row).contains(mouse->pos()))
                emit checkItem(model, index);
            else
                emit checkZoomItem(index);
        }
    } else if (event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // A right press ends here as handled and does not reach the base class. A release goes on
        // to it even after a signal was sent.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void MeetingSelectDialogSrcTreeItem::paintZoomItem(QPainter *painter,
                                                   const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    const int type = index.data(Model::ItemTypeRole).toInt();
    const bool leafGroup = Item::isLeafZoomType(type);
    QRect r = Painter::fromLeftEdge(option.rect);
    painter->save();
    painter->fillRect(r, QColor(QStringLiteral("#FFFFFF")));
    // Each level indents by 12: a leaf group at level 2 starts at 18 + 24 = 42. Only the left side
    // moves, which keeps the check box below in its place.
    r.adjust((leafGroup ? 18 : 16) + 12 * Painter::level(index), 0, 0, 0);

    // Must come before the leaf group branch, which pulls the right edge in by 12 and would shift
    // the box away from where editorEvent tests for it.
    if (m_searchPopup != 1)
        Painter::drawSvg(painter, checkImage(option, index), checkBox(r));

    if (leafGroup) {
        Painter::drawSvg(
                painter,
                (option.state & QStyle::State_Open)
                        ? QStringLiteral(":/common/images/common/meeting_leaf_expand.svg")
                        : QStringLiteral(":/common/images/common/meeting_leaf_collapse.svg"),
                Painter::square(r.left(), r, 16));
        r.adjust(28, 0, -12, 0);
    }

    QString icon;
    switch (type) {
    case Item::MyGroupsZoom:
        icon = QStringLiteral(":/common/images/common/zoom_group.svg");
        break;
    case Item::MyFriendsZoom:
        icon = QStringLiteral(":/common/images/common/zoom_friend.svg");
        break;
    case Item::CompanyZoom:
        icon = QStringLiteral(":/common/images/common/zoom_company.svg");
        break;
    default:
        break;
    }
    // Types without an icon, such as CompanyDeptZoom, keep their title at the current left edge
    // instead of leaving a gap of 30.
    if (!icon.isEmpty()) {
        Painter::drawSvg(painter, icon, Painter::square(r.left(), r, 24));
        r.adjust(30, 0, 0, 0);
    }

    Painter::drawSeparator(painter, r.left(), r.right() + (leafGroup ? 0 : 16), r.bottom());

    Painter::setPixelSize(painter, 14);
    painter->setPen(QColor(type == Item::CompanyDeptZoom ? QStringLiteral("#333333")
                                                         : QStringLiteral("#000C32")));
    const QFontMetrics metrics = painter->fontMetrics();
    // A row that has no leaf count reads as 0 and shows "(0)".
    const QString count = QStringLiteral("(%1)").arg(index.data(Proxy::LeafCountRole).toInt());
    const int countWidth = metrics.horizontalAdvance(count);
    // Company and department rows carry their own name; the other groups are titled by their type.
    QString title = (type == Item::CompanyZoom || type == Item::CompanyDeptZoom)
            ? index.data(Model::NameRole).toString()
            : Model::itemTypeToString(type);
    // Leaves room for the count, the gap of 12 before it and 32 at the right end for the check
    // box. With a width of 200 and a count 24 wide the title gets 132; the count then starts at
    // 144 and ends at 168.
    title = OrvUtilsHelper::limitString(metrics, title, r.width() - (32 + 12 + countWidth),
                                        Qt::ElideRight);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, title);
    r.adjust(metrics.horizontalAdvance(title) + 12, 0, 0, 0);
    painter->setPen(QColor(QStringLiteral("#999999")));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, count);
    painter->restore();
}

void MeetingSelectDialogSrcTreeItem::paintLeafItem(QPainter *painter,
                                                   const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    QRect r = Painter::fromLeftEdge(option.rect);
    painter->fillRect(r,
                      QColor((option.state & QStyle::State_MouseOver) ? QStringLiteral("#FAFAFA")
                                                                      : QStringLiteral("#FFFFFF")));
    // The separator is drawn after the background fill, which would otherwise cover it, and starts
    // at the indent: 34 + 24 = 58 at level 2.
    r.adjust(34 + 12 * Painter::level(index), 0, 0, 0);
    Painter::drawSeparator(painter, r.left(), r.right() - 12, r.bottom());

    const int type = index.data(Model::ItemTypeRole).toInt();
    const ClusterID id = index.data(Model::ClusterIdRole).value<ClusterID>();
    Painter::drawMeetingAvatar(painter, Painter::square(r.left(), r, 28), type, id);
    r.adjust(38, 0, 0, 0);
    // A separate rectangle for the name, 32 short of the right end, so that r keeps its right edge
    // for the check box drawn last.
    const QRect t = r.adjusted(0, 0, -32, 0);

    painter->save();
    Painter::setPixelSize(painter, 14);
    painter->setPen(QColor(QStringLiteral("#000C32")));
    const QFontMetrics metrics = painter->fontMetrics();
    const Painter::RowName name = Painter::meetingName(
            type, id, index.data(Model::NameRole).toString(), metrics, t.width());
    // Both the shortened and the full name go on to the search text below, so name must be kept
    // next to shown.
    const QString shown
            = Painter::shortenedName(name, metrics, t, Qt::ElideRight, m_tooltiper, index);

    if (m_searchPopup == 1) {
        QStaticText text(QStringLiteral("<span style='color:#000C32'>%1</span>")
                                 .arg(Painter::searchResultText(
                                         index, shown, name.text,
                                         QStringLiteral("<span style='color:#4C6DF2'>%1</span>"))));
        text.setTextFormat(Qt::RichText);
        text.setTextWidth(t.width());
        // Static text is placed by its top left corner and has no vertical alignment, so one line
        // is centred by hand: in a row 52 high with a font height of 20 it starts 16 below the
        // top.
        painter->drawStaticText(QPoint(t.left(), t.top() + (t.height() - metrics.height()) / 2),
                                text);
    } else {
        painter->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

    // Unlike group rows, leaves show their check box in a search popup too.
    Painter::drawSvg(painter, checkImage(option, index), checkBox(r));
    painter->restore();
}
