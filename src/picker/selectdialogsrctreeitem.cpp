/*
 * Draws and measures the rows of a contacts tree and turns a left press into the checkItem signal.
 * paint asks beginRow which kind of row it has and hands it to paintZoomItem or paintLeafItem.
 * Both start from one rectangle and move its left edge along as each piece is drawn, so the order
 * of the drawing steps is also the layout. The mode and the popup flag given at construction
 * decide which pieces a row has, how tall a group row is and whether it can be checked. The row's
 * data is read from the model's roles at each call, and nothing about a row is kept here.
 */
#include "picker/selectdialogsrctreeitem.h"

#include "picker/contactsrowpainter_p.h"
#include "picker/selectwidgetmodel.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include "abstractitemviewtooltiper.h"
#include "orvutilshelper.h"
#include "orvutilshighlight.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QTextOption>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
namespace Painter = ContactsRowPainter;

namespace {

// Group and contact rows share these images, except CheckOffDisabled, which only contact rows use.
const QString CheckOn = QStringLiteral(":/common/images/common/check_on.svg");
const QString CheckOff = QStringLiteral(":/common/images/common/check_off.svg");
const QString CheckPartially = QStringLiteral(":/common/images/common/check_partially.svg");
const QString CheckDisabled = QStringLiteral(":/common/images/common/check_disabled.svg");
const QString CheckOffDisabled = QStringLiteral(":/common/images/common/check_off_disabled.svg");

} // namespace

SelectDialogSrcTreeItem::SelectDialogSrcTreeItem(int mode, int searchPopup,
                                                 AbstractItemViewTooltiper *tooltiper,
                                                 QObject *parent)
    : ContactsItemDelegete(parent)
    , m_mode(mode)
    , m_searchPopup(searchPopup)
    , m_tooltiper(tooltiper)
{ }

SelectDialogSrcTreeItem::~SelectDialogSrcTreeItem() = default;

// Applies from the next paint on, as no repaint is requested here. It affects contact names only:
// group titles are always cut at the right.
void SelectDialogSrcTreeItem::setElideMode(int mode)
{
    m_elideMode = mode;
}

void SelectDialogSrcTreeItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (Painter::beginRow(painter, option, index, m_tooltiper))
        paintZoomItem(painter, option, index);
    else
        paintLeafItem(painter, option, index);
}

QSize SelectDialogSrcTreeItem::sizeHint(const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // The height depends only on the row type and the mode. A height of -1 marks a group row that
    // the mode leaves out; paintZoomItem draws nothing but background below 2 pixels.
    const int type = Painter::rowType(index);
    int height = 42;
    if (Item::isZoomType(type)) {
        switch (m_mode) {
        case InviteToClassModel:
        case PeopleModel:
            // The group types named here keep their 36 pixels, and any other group type collapses
            // to -1.
            height = (type == Item::MyFriendsZoom || type == Item::SchoolZoom
                      || type == Item::SchoolDeptZoom || type == Item::RecentChatsZoom)
                    ? 36
                    : -1;
            break;
        case SingleUsersModel:
            height = -1;
            break;
        case SingleUsersAndSchoolModel:
            height = (type == Item::SchoolZoom || type == Item::SchoolDeptZoom) ? 36 : -1;
            break;
        default:
            height = 36;
            break;
        }
    }
    return QSize(option.rect.width(), height);
}

bool SelectDialogSrcTreeItem::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    const int type = index.data(Model::ItemTypeRole).toInt();
    QRect area = option.rect;
    bool checkable = true;
    if (Item::isZoomType(type)) {
        // When inviting to a class only a 16 pixel square of a group row takes the check, so a
        // press elsewhere on the row goes on to the base class. In the other modes a group cannot
        // be checked at all.
        if (m_mode == InviteToClassModel)
            area = Painter::square(option.rect.left() + 6, option.rect, 16);
        else
            checkable = false;
    } else {
        // On a contact row the whole row counts as the check area, not just the painted box.
        area = Painter::fromLeftEdge(option.rect);
    }

    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // All the conditions must hold: the row accepts presses, it is not forced off, and the
        // left button went down inside the area. RecentChatsZoom is excluded because paintZoomItem
        // gives that row no check box.
        if (checkable && index.data(Model::ProcessPressEventRole).toBool()
            && !index.data(Model::ForceDisableRole).toBool() && mouse->button() == Qt::LeftButton
            && area.contains(mouse->pos()) && type != Item::RecentChatsZoom) {
            emit checkItem(model, index);
            return true;
        }
        // Consumed, so the view neither selects nor opens anything.
        if (mouse->button() == Qt::RightButton)
            return true;
    }
    // The call names QStyledItemDelegate directly, so an override in ContactsItemDelegete would
    // not run.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Goes straight to the group painter without the beginRow test, so index has to be a group row; a
// contact would be drawn with a group icon and a count.
void SelectDialogSrcTreeItem::renderItem(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    paintZoomItem(painter, option, index);
}

int SelectDialogSrcTreeItem::rowHeight(const QModelIndex &index)
{
    // A default option has an empty rectangle, so the width is meaningless here, but the height
    // does not depend on it. The result can be -1 for a group that the mode leaves out.
    return sizeHint(QStyleOptionViewItem(), index).height();
}

void SelectDialogSrcTreeItem::paintZoomItem(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const QColor white(QStringLiteral("#FFFFFF"));
    QRect r = Painter::fromLeftEdge(option.rect);
    // Returns before painter->save, so this exit needs no restore.
    if (r.height() < 2) {
        painter->fillRect(option.rect, white);
        return;
    }
    painter->fillRect(option.rect, white);
    r.adjust(6, 0, 0, 0);
    painter->save();
    Painter::setPixelSize(painter, 13);
    painter->setPen(QColor(QStringLiteral("#1C1F25")));
    // Taken after the pixel size is set, so that measuring and drawing use the same font.
    const QFontMetrics metrics = painter->fontMetrics();

    const int type = index.data(Model::ItemTypeRole).toInt();
    // This row has a title only, with no box, icon, count or arrow. It leaves early and must
    // therefore restore the painter itself.
    if (type == Item::RecentChatsZoom) {
        const QString title = OrvUtilsHelper::limitString(metrics, Model::itemTypeToString(type),
                                                          r.width(), Qt::ElideRight);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter->restore();
        return;
    }

    if (m_mode == InviteToClassModel) {
        QString image;
        // A disabled group shows the same image whatever its check state is.
        if (!index.data(Model::EnabledRole).toBool()) {
            image = CheckDisabled;
        } else {
            switch (index.data(Qt::CheckStateRole).toInt()) {
            case Qt::Checked:
                image = CheckOn;
                break;
            case Qt::Unchecked:
                image = CheckOff;
                break;
            default:
                image = CheckPartially;
                break;
            }
        }
        Painter::drawSvg(painter, image, Painter::square(r.left(), r, 16));
        // Moves past the 16 pixel box and a gap of 8.
        r.adjust(24, 0, 0, 0);
    }

    // Applied after the box is drawn, so the boxes stay in one column while icon and title move
    // in. A row at level 2 shifts by 32 pixels.
    r.adjust(16 * Painter::level(index), 0, 0, 0);

    QString icon = QStringLiteral(":/common/images/common/tree_item_group.svg");
    int iconSize = 16;
    switch (type) {
    case Item::MyFriendsZoom:
        icon = QStringLiteral(":/common/images/common/tree_item_user.svg");
        iconSize = 13;
        break;
    case Item::SchoolZoom:
        icon = QStringLiteral(":/common/images/common/school_chart.svg");
        break;
    case Item::SchoolDeptZoom:
        icon = QStringLiteral(":/common/images/common/school_chart.svg");
        r.adjust(23, 0, 0, 0);
        break;
    default:
        break;
    }
    // Centres a smaller icon in a 16 pixel column: the 13 pixel one starts (16 - 13) / 2 = 1 pixel
    // in. The fixed step of 26 that follows then lines up the titles whatever the icon's size.
    Painter::drawSvg(painter, icon, Painter::square(r.left() + (16 - iconSize) / 2, r, iconSize));
    r.adjust(26, 0, 0, 0);

    QString title;
    // Company and school groups carry a name of their own in the model; the others use the fixed
    // label of their type.
    switch (type) {
    case Item::CompanyZoom:
    case Item::CompanyDeptZoom:
    case Item::SchoolZoom:
    case Item::SchoolDeptZoom:
        title = index.data(Model::NameRole).toString();
        break;
    default:
        title = Model::itemTypeToString(type);
        break;
    }

    r.adjust(0, 0, -10, 0);
    const QString count = QStringLiteral("(%1)").arg(index.data(Proxy::LeafCountRole).toInt());
    const int countWidth = metrics.boundingRect(count).width();
    // The 34 pixels hold the gap of 8 before the count, the gap of 8 after it, the 10 pixel arrow
    // and 8 to spare. With 200 pixels left and a count 30 wide, the title may take 136.
    title = OrvUtilsHelper::limitString(metrics, title, r.width() - countWidth - 34,
                                        Qt::ElideRight);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, title);
    r.adjust(metrics.horizontalAdvance(title) + 8, 0, 0, 0);

    painter->setPen(QColor(QStringLiteral("#8D9AA9")));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, count);
    r.adjust(countWidth + 8, 0, 0, 0);

    // The arrow is drawn only when the flag is 0, so group rows in the search popup have none.
    if (m_searchPopup == 0) {
        Painter::drawSvg(painter,
                         (option.state & QStyle::State_Open)
                                 ? QStringLiteral(":/common/images/common/expand.svg")
                                 : QStringLiteral(":/common/images/common/collapse.svg"),
                         Painter::square(r.left(), r, 10));
    }
    painter->restore();
}

void SelectDialogSrcTreeItem::paintLeafItem(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const QColor white(QStringLiteral("#FFFFFF"));
    QRect r = Painter::fromLeftEdge(option.rect);
    if (r.height() < 2) {
        painter->fillRect(r, white);
        return;
    }
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(r.adjusted(0, 0, -10, 0), QColor(QStringLiteral("#F0F0F0")));
    else
        painter->fillRect(r, white);

    r.adjust(6, 0, 0, 0);
    // Either source is enough: the option handed in by the caller or the model's own check state.
    const bool checked = option.checkState == Qt::Checked
            || index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QString box;
    // An enabled row shows on or off. A disabled row that ignores presses shows CheckDisabled
    // whether checked or not, while one that still processes them keeps the two states apart.
    if (index.data(Model::EnabledRole).toBool())
        box = checked ? CheckOn : CheckOff;
    else if (!index.data(Model::ProcessPressEventRole).toBool())
        box = CheckDisabled;
    else
        box = checked ? CheckDisabled : CheckOffDisabled;
    Painter::drawSvg(painter, box, Painter::square(r.left(), r, 16));

    const int indent = 16 * Painter::level(index);
    // The box is already drawn, so only avatar and name are indented. Level 2 gives 32 + 7 = 39
    // pixels, level 0 gives none. The 5 pixels cut from top and bottom leave 32 of a 42 pixel row,
    // enough for the 30 pixel avatar.
    r.adjust(indent > 0 ? indent + 7 : 0, 5, -20, -5);
    r.adjust(24, 0, 0, 0);

    const int type = index.data(Model::ItemTypeRole).toInt();
    const ClusterID id = index.data(Model::ClusterIdRole).value<ClusterID>();
    Painter::drawContactAvatar(painter, Painter::square(r.left(), r, 30), type, id);

    painter->save();
    Painter::setPixelSize(painter, 13);
    painter->setPen(QColor(QStringLiteral("#1C1F25")));
    const QFontMetrics metrics = painter->fontMetrics();
    // Skips the 30 pixel avatar and a gap of 12. r itself stays as it is, because the popup's text
    // rectangle is derived from it below.
    const QRect t = r.adjusted(42, 0, -10, 0);

    const Painter::RowName name = Painter::contactName(
            type, id, index.data(Model::NameRole).toString(), metrics, t.width());
    const QString shown = Painter::shortenedName(name, metrics, t, m_elideMode, m_tooltiper, index);

    // Only the value 1 turns on match highlighting; any other draws the plain name.
    if (m_searchPopup != 1) {
        painter->drawText(t, Qt::AlignVCenter, shown);
        painter->restore();
        return;
    }

    // Static text is drawn from its top left corner, so one line is centred by hand: a height of
    // 32 and a font height of 16 give an offset of 8.
    const QRect q = r.adjusted(42, (r.height() - metrics.height()) / 2, 0, 0);
    const QString filter = index.data(Proxy::FilterStringRole).toString();
    const QString positions = index.data(Proxy::MatchPositionStringRole).toString();
    // Highlighting by position needs both the filter and the match positions. If either is empty,
    // the rich text branch builds the coloured name instead.
    if (!filter.isEmpty() && !positions.isEmpty()) {
        QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
        textOption.setWrapMode(QTextOption::WordWrap);
        textOption.setTextDirection(Qt::LeftToRight);
        OrvUtils::highlight(painter, q, positions, QColor(QStringLiteral("#009265")),
                            QColor(QStringLiteral("#1C1F25")), textOption, painter->font(), shown,
                            q.width(), 1, 0);
    } else {
        QStaticText text(QStringLiteral("<span style='color:#1C1F25'>%1</span>")
                                 .arg(Painter::searchResultText(
                                         index, shown, name.text,
                                         QStringLiteral("<span style='color:#009265'>%1</span>"))));
        text.setTextFormat(Qt::RichText);
        text.setTextWidth(t.width());
        painter->drawStaticText(q.topLeft(), text);
    }
    painter->restore();
}
