/*
 * Draws the chosen contacts and handles the button at the right end of each row. deleteButtonRect
 * is the one source of that button's place: painting, mouse tracking and the menu position all ask
 * it. editorEvent feeds mouse events to the shared DeleteButtonTracker, whose hover and press
 * state paintLeafItem reads back to pick the button image. In DocCollaboratorModel the button is
 * the permission text with an arrow, and a click opens a menu whose entries write the permission
 * to the model or report checkItem; in other modes the click reports checkItem directly.
 */
#include "picker/selectdialogdesttreeitem.h"

#include "picker/contactsrowpainter_p.h"
#include "picker/selectwidgetmodel.h"
#include "picker/ydocpermissiontext.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "hub/textbyid.h"

#include "abstractitemviewtooltiper.h"
#include "orvmenuex.h"
#include "orvutilshelper.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <algorithm>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Model = ContactsTreeModel;
using Proxy = ContactsSortFilterModel;
namespace Painter = ContactsRowPainter;

namespace {

const QString MenuCheck = QStringLiteral(":/common/images/common/ydoc_menu_check.svg");

// The option holds its widget as const, hence the cast. Without a widget nothing happens.
void setCursor(const QStyleOptionViewItem &option, Qt::CursorShape shape)
{
    if (auto *widget = const_cast<QWidget *>(option.widget))
        widget->setCursor(shape);
}

} // namespace

SelectDialogDestTreeItem::SelectDialogDestTreeItem(int mode, AbstractItemViewTooltiper *tooltiper,
                                                   QObject *parent)
    : ContactsItemDelegete(parent)
    , m_mode(mode)
    , m_button(std::make_unique<ContactsRowPainter::DeleteButtonTracker>())
    , m_tooltiper(tooltiper)
{ }

// Defined here because the unique_ptr needs the complete DeleteButtonTracker to delete it, and the
// header only declares that class.
SelectDialogDestTreeItem::~SelectDialogDestTreeItem() = default;

// Only stores the value; names follow it the next time their rows are painted.
void SelectDialogDestTreeItem::setElideMode(int mode)
{
    m_elideMode = mode;
}

void SelectDialogDestTreeItem::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (Painter::beginRow(painter, option, index, m_tooltiper))
        paintZoomItem(painter, option, index);
    else
        paintLeafItem(painter, option, index);
}

QSize SelectDialogDestTreeItem::sizeHint(const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // Prefers the width of the whole widget and falls back on the rectangle in the option when
    // there is no widget.
    const int width = option.widget ? option.widget->width() : option.rect.width();
    // Group rows take no height: the list reads as a flat column of people.
    const bool group = Item::isZoomType(Painter::rowType(index));
    return QSize(width, group ? -1 : 42);
}

// The area ends at b's right edge in both modes. With b ending at 289, a plain button is 14 wide
// and covers 276 to 289. A permission text 40 wide gives a width of 58, so the area covers 232 to
// 289. QRect counts its right edge as part of the rectangle, which is why 13 is taken off and 1
// added.
QRect SelectDialogDestTreeItem::deleteButtonRect(const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    const QRect b = Painter::fromLeftEdge(option.rect).adjusted(0, 2, -10, -2);
    if (m_mode != DocCollaboratorModel)
        return QRect(b.right() - 13, b.top() + (b.height() - 14) / 2, 14, 14);
    QFont font = option.font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const QString text = ydocPermissionText(index.data(Model::PermissionRole).toInt());
    // The 18 holds the arrow, 12 wide, and a gap of 6 between it and the text.
    const int width = 18 + metrics.boundingRect(text).width();
    // At least 14, the height of the arrow, so that the arrow fits into the area even with a low
    // font.
    const int height = std::max(metrics.height(), 14);
    return QRect(b.right() - width + 1, b.top() + (b.height() - height) / 2, width, height);
}

bool SelectDialogDestTreeItem::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    // A null event makes the tracker forget its hover and press. It has to be caught before the
    // event is used below.
    if (!event) {
        m_button->reset();
        return false;
    }
    bool changed = false;
    // The area is worked out anew for each event, since in the collaborator mode its width follows
    // the row's current permission text.
    switch (m_button->follow(event, deleteButtonRect(option, index), index, &changed)) {
    case Painter::DeleteButtonTracker::MovedIn:
        setCursor(option, Qt::PointingHandCursor);
        return changed;
    case Painter::DeleteButtonTracker::MovedOut:
        setCursor(option, Qt::ArrowCursor);
        return changed;
    case Painter::DeleteButtonTracker::Pressed:
        return true;
    case Painter::DeleteButtonTracker::Clicked:
        // In the collaborator mode a click reports nothing yet; checkItem follows only if the
        // menu's remove entry is chosen.
        if (m_mode == DocCollaboratorModel)
            showPermissionMenu(model, option, index);
        else
            emit checkItem(model, index);
        return true;
    case Painter::DeleteButtonTracker::Other:
        break;
    }
    // Events the tracker has no use for go straight to QStyledItemDelegate, past the direct base
    // ContactsItemDelegete.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void SelectDialogDestTreeItem::showPermissionMenu(QAbstractItemModel *model,
                                                  const QStyleOptionViewItem &option,
                                                  const QModelIndex &index)
{
    // The permission and the area are read before the menu runs, while the index is sure to be
    // current. A row without the role reads as 0 and has the first entry ticked; a value other
    // than 0 or 1 ticks neither.
    const int permission = index.data(Model::PermissionRole).toInt();
    const QRect area = deleteButtonRect(option, index);
    // The entries act after the menu has closed, when the row may be gone:
    // a reset in between leaves a plain index dangling.
    const QPointer<QAbstractItemModel> guard(model);
    const QPersistentModelIndex row(index);
    // Holds its own copies of guard and row, so it still works after this function has returned.
    // If the model is gone or the row was removed, the choice is dropped silently.
    const auto setPermission = [guard, row](int value) {
        if (guard && row.isValid())
            guard->setData(row, value, Model::PermissionRole);
    };

    auto *menu = new OrvMenuEx(false, nullptr);
    QAction *edit = menu->addActionWithSvgIcon(permission == 0 ? MenuCheck : QString(),
                                               ydocPermissionText(0), this, nullptr,
                                               Qt::RightToLeft, QKeySequence());
    // With this as the context object, a queued call is dropped if the delegate is destroyed
    // before it is delivered.
    connect(
            edit, &QAction::triggered, this, [setPermission] { setPermission(0); },
            Qt::QueuedConnection);
    QAction *read = menu->addActionWithSvgIcon(permission == 1 ? MenuCheck : QString(),
                                               ydocPermissionText(1), this, nullptr,
                                               Qt::RightToLeft, QKeySequence());
    connect(
            read, &QAction::triggered, this, [setPermission] { setPermission(1); },
            Qt::QueuedConnection);
    menu->addSeparator();
    QAction *remove = menu->addActionWithSvgIcon(QStringLiteral("Remove"), textById("ID_Remove"),
                                                 this, nullptr, Qt::RightToLeft, QKeySequence());
    connect(
            remove, &QAction::triggered, this,
            [this, guard, row] {
                if (guard && row.isValid())
                    emit checkItem(guard, row);
            },
            Qt::QueuedConnection);

    // Has to come before the width is read below, as the position depends on the menu's final
    // size.
    menu->adjustSize();
    QPoint at = option.widget ? option.widget->mapToGlobal(area.topRight()) : area.topRight();
    // Puts the menu's right end 40 beyond the button's and its top just under the button. With the
    // button's right edge at 289 and a menu 120 wide, the menu starts at 209.
    at.rx() += 40 - menu->width();
    at.ry() += area.height();
    menu->exec(at);
    // The menu has no parent to take it; the queued entries need nothing of
    // it.
    menu->deleteLater();
}

void SelectDialogDestTreeItem::paintZoomItem(QPainter *painter, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    const QColor white(QStringLiteral("#FFFFFF"));
    QRect r = Painter::fromLeftEdge(option.rect);
    // The usual case for groups, as sizeHint gives them no height: there is no room for text or
    // icons, so the row is only filled.
    if (r.height() <= 1) {
        painter->fillRect(r, white);
        return;
    }
    r.adjust(8, 0, 0, 0);
    const int type = index.data(Model::ItemTypeRole).toInt();
    const QString title = (type == Item::CompanyZoom || type == Item::CompanyDeptZoom)
            ? index.data(Model::NameRole).toString()
            : Model::itemTypeToString(type);

    painter->save();
    Painter::setPixelSize(painter, 14);
    painter->setPen(QColor(QStringLiteral("#666")));
    painter->fillRect(r, white);
    // The two arrows differ in shape, so their boxes do too: in a row 42 high the open one is 16
    // high and the closed one 20, both centred.
    if (option.state & QStyle::State_Open) {
        Painter::drawSvg(painter, QStringLiteral(":/common/images/common/expand.svg"),
                         QRect(r.left() + 12, r.top() + 13, 10, r.height() - 26));
    } else {
        Painter::drawSvg(painter, QStringLiteral(":/common/images/common/collapse.svg"),
                         QRect(r.left() + 12, r.top() + 11, 10, r.height() - 22));
    }
    painter->drawText(r.adjusted(34, 0, 0, 0), Qt::AlignVCenter, title);
    // The count sits in a slot 16 wide that ends 14 before the right edge.
    painter->drawText(QRect(r.left() + r.width() - 30, r.top(), 16, r.height()), Qt::AlignVCenter,
                      QString::number(index.data(Proxy::LeafCountRole).toInt()));
    painter->restore();
}

void SelectDialogDestTreeItem::paintLeafItem(QPainter *painter, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    QRect r = Painter::fromLeftEdge(option.rect).adjusted(0, 0, -6, 0);
    if (r.height() <= 1) {
        painter->fillRect(r, QColor(QStringLiteral("#FFFFFF")));
        return;
    }
    painter->fillRect(r,
                      QColor((option.state & QStyle::State_MouseOver) ? QStringLiteral("#F0F0F0")
                                                                      : QStringLiteral("#FFFFFF")));
    // Takes 12 off the height, so a row of 42 leaves 30 and the avatar below becomes a square of
    // 30.
    r.adjust(8, 6, -10, -6);

    const int type = index.data(Model::ItemTypeRole).toInt();
    const ClusterID id = index.data(Model::ClusterIdRole).value<ClusterID>();
    Painter::drawContactAvatar(painter, QRect(r.left(), r.top(), 30, r.height()), type, id);

    painter->save();
    Painter::setPixelSize(painter, 13);
    painter->setPen(QColor(QStringLiteral("#1C1F25")));
    // Taken after the pixel size is set, because the name is measured and shortened with these
    // metrics and must match the font it is drawn in.
    const QFontMetrics metrics = painter->fontMetrics();
    const QRect area = deleteButtonRect(option, index);
    // The name starts 12 after the avatar and stops 16 before the button, however wide that is. In
    // a row ending at 299 with a button 14 wide, the button starts at 276 and the name's room ends
    // at 259.
    const QRect t = r.adjusted(42, 0, -(area.width() + 10), 0);
    const Painter::RowName name = Painter::contactName(
            type, id, index.data(Model::NameRole).toString(), metrics, t.width());
    const QString shown = Painter::shortenedName(name, metrics, t, m_elideMode, m_tooltiper, index);
    painter->drawText(t, Qt::AlignVCenter, shown);
    painter->restore();

    if (m_mode == DocCollaboratorModel) {
        // In the font the area was measured with, so the text never runs
        // into the arrow whatever the view's own font is.
        painter->save();
        QFont font = option.font;
        font.setPixelSize(13);
        painter->setFont(font);
        painter->setPen(QColor(QStringLiteral("#1C1F25")));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          ydocPermissionText(index.data(Model::PermissionRole).toInt()));
        painter->restore();
        // Fills the last 12 of the area, the part deleteButtonRect reserved beside the text.
        Painter::drawSvg(painter, QStringLiteral(":/common/images/common/expand.svg"),
                         QRect(area.right() - 11, area.top() + (area.height() - 14) / 2, 12, 14));
        // Collaborator rows end here, so they get no delete icon.
        return;
    }
    QString button = QStringLiteral(":/common/images/common/btn_del_hollow_normal.svg");
    // Validity is tested as well because two invalid indexes compare equal. The pressed image is
    // used only on the hovered row; all others keep the normal one.
    if (m_button->hoverIndex().isValid() && m_button->hoverIndex() == index) {
        button = m_button->isPressed()
                ? QStringLiteral(":/common/images/common/btn_del_hollow_pressed.svg")
                : QStringLiteral(":/common/images/common/btn_del_hollow_hover.svg");
    }
    Painter::drawSvg(painter, button, area);
}
