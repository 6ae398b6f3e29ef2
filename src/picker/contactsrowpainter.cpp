/*
 * Supplies the shared steps with which contacts rows are painted: clear the row, choose an avatar
 * and a name by item type, shorten the name to its space and mark a search match in it. The
 * contact and meeting variants differ in the types they handle and in what they show for someone
 * unknown. Finished pictures go into Qt's global pixmap cache and SVG renderers into a
 * process-wide table, so repeated paints mostly copy. The delete button's hover and press state is
 * tracked separately from mouse events.
 */
#include "picker/contactsrowpainter_p.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include "abstractitemviewtooltiper.h"
#include "avatarmanager.h"
#include "contactsengine.h"
#include "imageop.h"
#include "orvutilshelper.h"
#include "orvutilshighlight.h"

#include <QFontMetrics>
#include <QHash>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionViewItem>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace ContactsRowPainter {

namespace {

// Every row paints a few of the same handful of images; each is parsed
// once per process.
QSvgRenderer *renderer(const QString &path)
{
    // The table has no lock, so painting has to stay on one thread. A file that fails to load is
    // kept as an invalid renderer and not tried again. Callers may hold the returned pointer,
    // because growth of the table moves the shared pointers and not the renderers.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.constFind(path);
    if (found == renderers.constEnd())
        found = renderers.insert(path, std::make_shared<QSvgRenderer>(path));
    return found->get();
}

qreal ratioOf(const QPainter *painter)
{
    const QPaintDevice *device = painter->device();
    // A painter that is not active has no device; 1.0 then stands for plain pixels.
    return device ? device->devicePixelRatioF() : 1.0;
}

// Shaping a picture costs more than the rest of a row, and most rows show
// one of a few pictures: each picture is shaped once per size and pixel
// ratio. A replaced avatar is another pixmap, with a key of its own.
enum class Shape { Disc, RoundedRect };

QPixmap shapedAvatar(const QPixmap &picture, const QSize &size, qreal ratio, Shape shape)
{
    // Everything that changes the result must be in the key. A picture with cache key 123 at 40 x
    // 40, ratio 2, as a disc gives "orv-avatar:123:40x40:2:0".
    const QString key = QStringLiteral("orv-avatar:%1:%2x%3:%4:%5")
                                .arg(picture.cacheKey())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(ratio)
                                .arg(int(shape));
    QPixmap shaped;
    // The cache may drop entries at any time, so a miss is normal and just means shaping again.
    if (QPixmapCache::find(key, &shaped))
        return shaped;
    shaped = shape == Shape::Disc ? ImageOp::magicAvatarSvg(picture, size, ratio)
                                  : ImageOp::roundedRectCoursePixmap(picture, QSizeF(size), ratio);
    QPixmapCache::insert(key, shaped);
    return shaped;
}

void drawUserAvatar(QPainter *painter, const QRect &rect, quint64 uid)
{
    painter->drawPixmap(rect,
                        shapedAvatar(AvatarManager::instance().getUserAvatar(uid), rect.size(),
                                     ratioOf(painter), Shape::Disc));
}

void drawClusterAvatar(QPainter *painter, const QRect &rect, const ClusterID &id)
{
    painter->drawPixmap(rect,
                        shapedAvatar(AvatarManager::instance().getClusterAvatar(id, false),
                                     rect.size(), ratioOf(painter), Shape::RoundedRect));
}

// The friend's avatar; false when the engine does not know the person.
bool drawFriendAvatar(QPainter *painter, const QRect &rect, const ClusterID &id)
{
    // Friends are identified by a cluster id, while avatars are looked up by uid, so the engine
    // has to translate.
    const OrvEngine::UserInfoPtr user
            = OrvEngine::ContactsEngine::instance()->userInfoByClusterId(id);
    if (!user)
        return false;
    drawUserAvatar(painter, rect, user->uid());
    return true;
}

// An empty result means either an unknown cluster or one without a name; callers that must tell
// them apart ask the engine again.
QString clusterName(const ClusterID &id, bool withAlias)
{
    const OrvEngine::ClusterInfoPtr cluster
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(id, false);
    if (!cluster)
        return QString();
    if (withAlias && cluster->userConfig() && !cluster->userConfig()->alias().isEmpty())
        return cluster->userConfig()->alias();
    return cluster->name();
}

} // namespace

bool beginRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
              AbstractItemViewTooltiper *tooltiper)
{
    // Tooltips are added again only while a name is cut short. Without this reset a row that has
    // become wide enough would keep its old one.
    if (tooltiper)
        tooltiper->resetTooltip(index);
    // The item's rectangle starts after the tree's indentation, so the fill is extended to cover
    // that strip as well.
    painter->fillRect(fromLeftEdge(option.rect), QColor(QStringLiteral("#FFFFFF")));
    return Item::isZoomType(index.data(ContactsTreeModel::ItemTypeRole).toInt());
}

QRect fromLeftEdge(const QRect &rect)
{
    QRect out = rect;
    // setLeft() keeps the right edge, so the rectangle grows: left 40 and width 200 become left 0
    // and width 240.
    out.setLeft(0);
    return out;
}

// The font stays changed on the painter; a caller that needs the old one has to save and restore
// it.
void setPixelSize(QPainter *painter, int pixelSize)
{
    QFont font = painter->font();
    font.setPixelSize(pixelSize);
    painter->setFont(font);
}

int rowType(const QModelIndex &index)
{
    if (const auto *proxy = qobject_cast<const ContactsSortFilterModel *>(index.model())) {
        const QModelIndex source = proxy->mapToSource(index);
        // The internal pointer is a ContactsTreeItem only in indexes of this model, so the cast
        // must stay behind this check. It reads the type without going through data(); any other
        // arrangement of models takes the role below.
        if (qobject_cast<const ContactsTreeModel *>(source.model())) {
            const auto *item = static_cast<const Item *>(source.internalPointer());
            return item ? item->type() : 0;
        }
    }
    return index.data(ContactsTreeModel::ItemTypeRole).toInt();
}

int level(const QModelIndex &index)
{
    int ancestors = 0;
    for (QModelIndex at = index.parent(); at.isValid(); at = at.parent())
        ++ancestors;
    // Top-level rows and their children both count as level 0, and a grandchild, with two
    // ancestors, is level 1. The floor keeps a top-level row from becoming -1.
    return std::max(0, ancestors - 1);
}

QRect square(int left, const QRect &area, int size)
{
    // Centred vertically: a size of 30 in an area with top 100 and height 50 starts at 110.
    return QRect(left, area.top() + (area.height() - size) / 2, size, size);
}

QRect squareFromRight(int right, const QRect &area, int size)
{
    // right is the last pixel inside the square, as in QRect::right(), hence the + 1: right 199
    // and size 20 give left 180.
    return square(right - size + 1, area, size);
}

void drawSeparator(QPainter *painter, int left, int right, int y)
{
    // Saved so that the caller's pen, which also colours its text, survives.
    painter->save();
    painter->setPen(QPen(QColor(QStringLiteral("#EEEEEE")), 0.8, Qt::SolidLine));
    painter->drawLine(QPointF(left, y), QPointF(right, y));
    painter->restore();
}

void drawSvg(QPainter *painter, const QString &path, const QRectF &rect)
{
    QSvgRenderer *svg = renderer(path);
    if (!svg->isValid())
        return;
    // Rendered once per size and pixel ratio, then copied: rendering the
    // image again for every row of every paint costs more than the rest of
    // the row. Only where the copy lands on whole pixels as the rendering
    // would.
    const QRect aligned = rect.toAlignedRect();
    // Fractional edges, scaling and rotation go straight to the renderer, since a copied pixmap
    // would be resampled or shifted. A left of 10.5, for example, takes this path.
    if (QRectF(aligned) != rect || painter->transform().type() > QTransform::TxTranslate) {
        svg->render(painter, rect);
        return;
    }
    const qreal ratio = ratioOf(painter);
    const QString key = QStringLiteral("orv-svg:%1:%2x%3:%4")
                                .arg(path)
                                .arg(aligned.width())
                                .arg(aligned.height())
                                .arg(ratio);
    QPixmap image;
    if (!QPixmapCache::find(key, &image)) {
        // At least one pixel each way, because a pixmap of size 0 is null and cannot be painted
        // on.
        image = QPixmap(QSize(std::max(1, qRound(aligned.width() * ratio)),
                              std::max(1, qRound(aligned.height() * ratio))));
        // A new pixmap has undefined content, which would show wherever the image is transparent.
        image.fill(Qt::transparent);
        // Set before the painter opens, so drawing uses logical units: a 16 x 16 image at ratio
        // 1.5 fills 24 x 24 pixels through a 16 x 16 rectangle.
        image.setDevicePixelRatio(ratio);
        QPainter onto(&image);
        svg->render(&onto, QRectF(0, 0, aligned.width(), aligned.height()));
        // The painter has to let go before the pixmap is shared with the cache.
        onto.end();
        QPixmapCache::insert(key, image);
    }
    painter->drawPixmap(aligned, image);
}

void drawContactAvatar(QPainter *painter, const QRect &rect, int type, const ClusterID &id)
{
    switch (type) {
    case Item::FriendItem:
        // The result is ignored: an unknown friend leaves the avatar's place empty.
        drawFriendAvatar(painter, rect, id);
        break;
    case Item::CompanyEmployeeItem:
    case Item::SchoolEmployeeItem:
    case Item::SingleUserItem:
        // For these types the id's number is itself the uid, so no lookup is needed.
        drawUserAvatar(painter, rect, id.id);
        break;
    case Item::ClusterItem:
        drawClusterAvatar(painter, rect, id);
        break;
    case Item::RecentChatItem:
        // A group chat's recent chat looks like the group's own row: the
        // latest chats include them, and a row without picture or name
        // would say nothing of what it is.
        if (id.type == OrvEngine::ClusterTypeUser)
            drawFriendAvatar(painter, rect, id);
        else if (id.type == OrvEngine::ClusterTypeClass || id.type == OrvEngine::ClusterTypeGroup)
            drawClusterAvatar(painter, rect, id);
        break;
    default:
        break;
    }
}

void drawMeetingAvatar(QPainter *painter, const QRect &rect, int type, const ClusterID &id)
{
    switch (type) {
    case Item::FriendItem:
        // Here an unknown friend gets the picture for uid 0 and not a blank. School employees and
        // recent chats have no case in this variant and draw nothing.
        if (!drawFriendAvatar(painter, rect, id))
            drawUserAvatar(painter, rect, 0);
        break;
    case Item::CompanyEmployeeItem:
    case Item::SingleUserItem:
        drawUserAvatar(painter, rect, id.id);
        break;
    case Item::ClusterItem:
    case Item::LessonItem:
        drawClusterAvatar(painter, rect, id);
        break;
    default:
        break;
    }
}

RowName contactName(int type, const ClusterID &id, const QString &nameRole,
                    const QFontMetrics &metrics, int width)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // Prefers the alias, then the cluster's name. A group that the engine knows but that has
    // neither gets a name composed for the given font and width; as that text is made to fit and
    // is not a stored name, it gets no tooltip.
    const auto groupName = [&] {
        RowName name { clusterName(id, true) };
        if (name.text.isEmpty() && id.type == OrvEngine::ClusterTypeGroup
            && contacts->clusterInfoById(id, false)) {
            name.text = contacts->composedClusterName(id, metrics, width);
            name.tooltipAllowed = false;
        }
        return name;
    };
    switch (type) {
    case Item::ClusterItem:
        return groupName();
    case Item::FriendItem:
        return { contacts->userDisplayName(id, 0) };
    case Item::CompanyEmployeeItem:
    case Item::SchoolEmployeeItem:
    case Item::SingleUserItem:
        // People of these types are named by what the model supplied, not by the engine.
        return { nameRole };
    case Item::RecentChatItem:
        if (id.type == OrvEngine::ClusterTypeUser)
            return { contacts->userDisplayName(id, 0) };
        if (id.type == OrvEngine::ClusterTypeClass)
            return { clusterName(id, true) };
        if (id.type == OrvEngine::ClusterTypeGroup)
            return groupName();
        return {};
    default:
        return {};
    }
}

RowName meetingName(int type, const ClusterID &id, const QString &nameRole,
                    const QFontMetrics &metrics, int width)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const OrvEngine::ClusterInfoPtr cluster = contacts->clusterInfoById(id, false);
    RowName name;
    switch (type) {
    case Item::ClusterItem:
    case Item::LessonItem:
        // The plain name is used even where an alias exists, unlike in contactName().
        name.text = cluster ? cluster->name() : QString();
        if (name.text.isEmpty() && id.type == OrvEngine::ClusterTypeGroup && cluster) {
            name.text = contacts->composedClusterName(id, metrics, width);
            name.tooltipAllowed = false;
        }
        break;
    case Item::FriendItem:
        name.text = contacts->userDisplayName(id, 0);
        break;
    case Item::CompanyEmployeeItem:
    case Item::SingleUserItem:
        name.text = nameRole;
        break;
    default:
        break;
    }
    // Catches every type, including those without a case above, so a row has the engine's
    // substitute text where contactName() would return nothing.
    if (name.text.isEmpty()) {
        name.text = QString::fromStdString(contacts->fallbackNameById(id));
        name.tooltipAllowed = false;
    }
    return name;
}

QString shortenedName(const RowName &name, const QFontMetrics &metrics, const QRect &t,
                      int elideMode, AbstractItemViewTooltiper *tooltiper, const QModelIndex &index)
{
    const QString shown = OrvUtilsHelper::limitString(metrics, name.text, t.width(),
                                                      Qt::TextElideMode(elideMode));
    // A tooltip appears only when something was cut off, and then carries the full name.
    if (tooltiper && name.tooltipAllowed && shown != name.text) {
        // Trims the tooltip's area to the text line: a height of 40 with a font height of 20 gives
        // d = 10, which leaves the middle 20 pixels.
        const int d = (t.height() - metrics.height()) / 2;
        tooltiper->addTooltip(index, qMakePair(t.adjusted(0, d, 0, -d), name.text));
    }
    return shown;
}

// Returns markup in every case, so the result has to be drawn as rich text.
QString searchResultText(const QModelIndex &index, const QString &shown, const QString &fullName,
                         const QString &matchSpan)
{
    QString whole = shown;
    OrvUtils::escapeHtmlTag(whole, false);
    const QString filter = index.data(ContactsSortFilterModel::FilterStringRole).toString();
    if (filter.isEmpty())
        return whole;
    const QVariant matchText = index.data(ContactsSortFilterModel::MatchTextRole);
    const QVariant position = index.data(ContactsSortFilterModel::MatchPositionRole);
    // The position counts characters in the text that matched. If that was not this name, the
    // offset means nothing here and the name stays unmarked.
    if (!matchText.isValid() || !position.isValid() || matchText.toString() != fullName)
        return whole;

    // The name may have been shortened since the match was found, so both values are limited to
    // what is shown. With "Smith" found at 10 in "Alexander Smith" and "Alexander S…" shown, at
    // stays 10 and length drops from 5 to 2.
    const int at = std::clamp(position.toInt(), 0, int(shown.size()));
    const int length = std::min(int(filter.size()), int(shown.size()) - at);
    QString before = shown.left(at);
    QString match = shown.mid(at, length);
    QString after = shown.mid(at + length);
    // Escaped only after cutting, because escaping can lengthen the text and would shift the
    // offsets.
    OrvUtils::escapeHtmlTag(before, false);
    OrvUtils::escapeHtmlTag(match, false);
    OrvUtils::escapeHtmlTag(after, false);
    // matchSpan needs a %1 for the match. The other parts are joined outside arg(), so a percent
    // sign in a name is not taken for a placeholder.
    return before + matchSpan.arg(match) + after;
}

// area is the button's rectangle in the coordinates of the mouse event. changed is set only by
// moves that start or end hovering, which tells the caller when to repaint for it.
DeleteButtonTracker::Outcome DeleteButtonTracker::follow(QEvent *event, const QRect &area,
                                                         const QModelIndex &index, bool *changed)
{
    *changed = false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const bool wasHovering = m_hoverIndex.isValid();
        if (area.contains(static_cast<QMouseEvent *>(event)->pos())) {
            m_hoverIndex = index;
            *changed = !wasHovering;
            return MovedIn;
        }
        m_hoverIndex = QModelIndex();
        *changed = wasHovering;
        return MovedOut;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && area.contains(mouse->pos())) {
            m_pressed = true;
            return Pressed;
        }
        // A right press counts as Pressed anywhere in the row, but does not set the pressed state.
        return mouse->button() == Qt::RightButton ? Pressed : Other;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return Other;
        // Any left release ends the pressed state, inside the button or not; the outcome then
        // depends on where the mouse was let go.
        m_pressed = false;
        return area.contains(mouse->pos()) ? Clicked : Other;
    }
    default:
        return Other;
    }
}

// Reports no change, so repainting a button that looked hovered is up to the caller.
void DeleteButtonTracker::reset()
{
    m_hoverIndex = QModelIndex();
    m_pressed = false;
}

} // namespace ContactsRowPainter
