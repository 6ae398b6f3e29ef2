/*
 * Draws a collaborator's row with picture, name and permission, and opens a menu to change the
 * permission or remove the collaborator. permissionRect gives the area for drawing, for testing
 * clicks and for placing the menu, so the three agree. The delegate does not alter the list
 * itself: a chosen permission goes to the model through setData, and a removal is only announced
 * with deleteItem.
 */
#include "docshare/documentmemberlistviewitem.h"

#include "docshare/docsharelogging_p.h"
#include "docshare/onliedocauth.h"
#include "hub/textbyid.h"
#include "picker/ydocpermissiontext.h"

#include "abstractitemviewtooltiper.h"
#include "avatarmanager.h"
#include "contactsengine.h"
#include "imageop.h"
#include "orvmenuex.h"
#include "orvutilshelper.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStaticText>
#include <QSvgRenderer>

namespace {

// The picture's 30 pixels plus 2 above and 2 below, matching the offset used in paint.
constexpr int RowHeight = 34;
constexpr int PictureSide = 30;
constexpr qreal CornerRadius = 3;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

struct RowLook
{
    QString name;
    QPixmap picture;
};

// Looks up name and picture in the contacts. An unknown user or class gives an empty look, and the
// row is then painted without them. The ratio is the device pixel ratio the picture is made for.
RowLook lookOf(const OnlieDocAuth &row, qreal ratio)
{
    RowLook look;
    auto *contacts = OrvEngine::ContactsEngine::instance();
    if (row.type == OnlieDocAuth::User) {
        const OrvEngine::UserInfoPtr user = contacts->userInfoByUid(row.id);
        if (!user) {
            qCInfo(lcDocShare) << "can not find user info:" << row.id;
            return look;
        }
        look.name = user->displayName();
        look.picture = ImageOp::magicAvatarSvg(AvatarManager::instance().getUserAvatar(user->uid()),
                                               QSize(PictureSide, PictureSide), ratio);
        return look;
    }
    const OrvEngine::ClusterID target(row.id, OrvEngine::ClusterTypeClass);
    const OrvEngine::ClusterInfoPtr cluster = contacts->clusterInfoById(target);
    if (!cluster)
        return look;
    look.name = cluster->name();
    look.picture = ImageOp::roundedRectCoursePixmap(
            AvatarManager::instance().getClusterAvatar(target, false),
            QSizeF(PictureSide, PictureSide), ratio);
    return look;
}

// The rows together read as one card with rounded outer corners.
QPainterPath rowShape(const QRect &r, int row, int rows)
{
    QPainterPath shape;
    // The rounded rectangle and the square strip overlap. With the default odd-even rule the
    // overlap would stay unfilled.
    shape.setFillRule(Qt::WindingFill);
    const bool first = row == 0;
    const bool last = row == rows - 1;
    if (!first && !last) {
        shape.addRect(r);
        return shape;
    }
    shape.addRoundedRect(r, CornerRadius, CornerRadius);
    // Squares off the corners that touch the neighbouring row. In a row from y 0 to 33 the strip
    // covers 30 to 33, enough for the radius of 3. A single row is both first and last and keeps
    // four round corners.
    if (first && !last)
        shape.addRect(QRect(r.left(), r.bottom() - 3, r.width(), 4));
    else if (last && !first)
        shape.addRect(QRect(r.left(), r.top(), r.width(), 4));
    return shape;
}

// Used for measuring as well as drawing; with different fonts the text would not fit its area.
QFont permissionFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

} // namespace

DocumentMemberListViewItem::DocumentMemberListViewItem(AbstractItemViewTooltiper *tooltiper,
                                                       QObject *parent)
    : QStyledItemDelegate(parent)
    , m_tooltiper(tooltiper)
{
    registerOnlieDocAuthMetaType();
}

DocumentMemberListViewItem::~DocumentMemberListViewItem() = default;

QSize DocumentMemberListViewItem::sizeHint(const QStyleOptionViewItem &option,
                                           const QModelIndex &) const
{
    return QSize(option.widget ? option.widget->width() : option.rect.width(), RowHeight);
}

// The area is right-aligned, 10 pixels from the row's edge, and as wide as the permission text
// plus 48. For a row 300 by 34 at the origin, a text 40 wide and a font 16 high, it starts at x
// 202, is 88 wide and ends at 289. Vertically it is centred to the font height, from y 9 to 24.
QRect DocumentMemberListViewItem::permissionRect(const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    QRect rect = option.rect;
    rect.setLeft(0);
    rect.adjust(0, 2, -10, -2);
    const QFontMetrics metrics(permissionFont(option.font));
    const int w
            = 18 + metrics.horizontalAdvance(ydocPermissionText(index.data(Qt::EditRole).toInt()));
    const int m = std::max(14, metrics.height());
    QRect area(rect.right() - (w + 30) + 1, rect.top(), w + 30, rect.height());
    const int inset = (area.height() - m) / 2;
    area.adjust(0, inset, 0, -inset);
    return area;
}

void DocumentMemberListViewItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    // Dropped at each paint and added again below only if the name is shortened, so a name that
    // fits after a resize keeps no old tooltip.
    if (m_tooltiper)
        m_tooltiper->resetTooltip(index);
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QColor ground = Qt::white;
    if (option.state & QStyle::State_Selected)
        ground = QColor("#E4E4E4");
    else if (option.state & QStyle::State_MouseOver)
        ground = QColor("#F0F0F0");
    // The row count tells rowShape which row is last; an index without a model counts as a single
    // row.
    const int rows = index.model() ? index.model()->rowCount(index.parent()) : 1;
    painter->fillPath(rowShape(r, index.row(), rows), ground);

    const OnlieDocAuth row = index.data(Qt::DisplayRole).value<OnlieDocAuth>();
    const RowLook look = lookOf(row, painter->device()->devicePixelRatioF());
    if (!look.picture.isNull())
        painter->drawPixmap(r.left() + 40, r.top() + 2, look.picture);

    // Measured while the painter still has the row's own font; the permission font is set further
    // down.
    const int fontHeight = painter->fontMetrics().height();
    // The left margin of 75 is the picture's offset of 40, its width of 30 and a gap of 5. The
    // right margin of 99 is kept for the permission, so a row 300 wide leaves 126 for the name.
    QRect nameRect = r.adjusted(75, 0, -99, 0);
    nameRect.setTop(r.top() + (r.height() - fontHeight) / 2);
    const QString shown = OrvUtilsHelper::limitString(painter->fontMetrics(), look.name,
                                                      nameRect.width(), Qt::ElideRight);
    if (shown != look.name && m_tooltiper) {
        m_tooltiper->addTooltip(
                index,
                { QRect(nameRect.left(), nameRect.top(), nameRect.width(), fontHeight),
                  look.name });
    }
    // Names are the people's own: escaped after shortening, so they read as
    // written inside the rich text.
    QStaticText name(QStringLiteral("<span style='color:#111111'>%1</span>").arg(escaped(shown)));
    name.setTextFormat(Qt::RichText);
    name.setTextWidth(nameRect.width());
    painter->drawStaticText(nameRect.topLeft(), name);

    const QRect area = permissionRect(option, index);
    painter->setFont(permissionFont(option.font));
    if (!row.isAuthor) {
        painter->setPen(QColor("#232323"));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          ydocPermissionText(index.data(Qt::EditRole).toInt()));
        QSvgRenderer arrow(QStringLiteral(":/common/images/common/expand.svg"));
        // Starts 6 pixels after the text, whatever its width: the area is 48 wider than the text
        // and the arrow begins 42 before its end.
        const QRect arrowRect(area.right() + 1 - 42, area.center().y() - 7, 12, 14);
        arrow.render(painter, arrowRect);
    } else {
        painter->setPen(QColor("#808080"));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          textById("ID_documentmember_Author"));
    }
    painter->restore();
}

// Takes the mouse events that concern the permission area and leaves the rest to the base class.
// The menu opens on release, not on press.
bool DocumentMemberListViewItem::editorEvent(QEvent *event, QAbstractItemModel *model,
                                             const QStyleOptionViewItem &option,
                                             const QModelIndex &index)
{
    // A null event just resets the stored press state.
    if (!event) {
        m_index = QModelIndex();
        m_pressed = false;
        return false;
    }
    const auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (mouse && event->type() == QEvent::MouseButtonPress) {
        // Right presses are consumed, so the base class does not see them.
        if (mouse->button() == Qt::RightButton)
            return true;
        if (mouse->button() == Qt::LeftButton
            && permissionRect(option, index).contains(mouse->pos())) {
            m_pressed = true;
            m_index = index;
            return true;
        }
    } else if (mouse && event->type() == QEvent::MouseButtonRelease
               && mouse->button() == Qt::LeftButton) {
        m_pressed = false;
        // The author's permission cannot be changed here: a left release anywhere on that row is
        // consumed and no menu opens.
        if (index.data(Qt::DisplayRole).value<OnlieDocAuth>().isAuthor)
            return true;
        if (permissionRect(option, index).contains(mouse->pos())) {
            showPermissionMenu(model, option, index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void DocumentMemberListViewItem::showPermissionMenu(QAbstractItemModel *model,
                                                    const QStyleOptionViewItem &option,
                                                    const QModelIndex &index)
{
    // The current permission decides which of the two entries shows the check mark: 0 for edit, 1
    // for view.
    const int permission = index.data(Qt::EditRole).toInt();
    const QString check = QStringLiteral(":/common/images/common/ydoc_menu_check.svg");
    OrvMenuEx menu(false);
    QAction *edit
            = menu.addActionWithSvgIcon(permission == 0 ? check : QString(), ydocPermissionText(0),
                                        nullptr, nullptr, Qt::RightToLeft, QKeySequence());
    QAction *view
            = menu.addActionWithSvgIcon(permission == 1 ? check : QString(), ydocPermissionText(1),
                                        nullptr, nullptr, Qt::RightToLeft, QKeySequence());
    menu.addSeparator();
    QAction *remove = menu.addActionWithSvgIcon(QString(), textById("ID_Remove"), nullptr, nullptr,
                                                Qt::RightToLeft, QKeySequence());

    // The choice runs once the menu has closed; by then the list may have
    // been refilled, so it follows the row, and is dropped with it.
    const QPersistentModelIndex row(index);
    const QPointer<QAbstractItemModel> target(model);
    // Captured by value because the queued call can run after this function has returned and the
    // local menu is gone.
    const auto setPermission = [row, target](int value) {
        if (target && row.isValid())
            target->setData(row, value, Qt::EditRole);
    };
    connect(
            edit, &QAction::triggered, this, [setPermission] { setPermission(0); },
            Qt::QueuedConnection);
    connect(
            view, &QAction::triggered, this, [setPermission] { setPermission(1); },
            Qt::QueuedConnection);
    connect(
            remove, &QAction::triggered, this,
            [this, row, target] {
                if (target && row.isValid())
                    Q_EMIT deleteItem(target, row);
            },
            Qt::QueuedConnection);

    const QRect area = permissionRect(option, index);
    // The menu has to take its final size first, as its width is used for the position.
    menu.adjustSize();
    QPoint at = option.widget ? option.widget->mapToGlobal(area.topRight()) : area.topRight();
    // Puts the menu directly below the area and lets it reach about 40 pixels past its right edge.
    // With the area ending at 289 and a menu 120 wide, the left edge lands at 209.
    at += QPoint(-(menu.width() - 40), area.height());
    menu.exec(at);
}
