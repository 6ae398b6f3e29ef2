/*
 * Implements one row of the contacts tree together with the bookkeeping that must accompany
 * changes to it. A change of value, name, sort number or message time is reported to
 * ContactsTreeIndex, so that later lookups and partial sorts see it. Check, repeat and enabled
 * state bump one revision counter shared by all rows instead, and a checked row also leaves a mark
 * on the groups above it. How two rows compare is left to ContactsTreeSort; the code here decides
 * which levels get sorted.
 */
#include "contacts/contactstreeitem.h"

#include "contacts/contactstreeindex_p.h"
#include "contacts/contactstreesort_p.h"

#include "contactsengine.h"

namespace {

// Shared by all trees; ContactsTreeModel::setCheckState copies it onto each row it checks or
// unchecks.
int g_defaultPermission = 0;

} // namespace

quint64 ContactsTreeItem::s_stateRevision = 0;

ContactsTreeItem::ContactsTreeItem(ItemType type, const OrvEngine::ClusterID &value,
                                   AbstractTreeItem *parent)
    : AbstractTreeItem(parent)
    , m_type(type)
    , m_value(value)
{
    // A row made without a parent is in no tree yet; appendChild reports it once it is attached.
    if (parent)
        ContactsTreeIndex::itemCreated(this);
}

// m_orderChanged and m_mayHoldChecked are left out on purpose of their meaning: they describe a
// row's standing in its own tree, so the copy starts with both false.
ContactsTreeItem::ContactsTreeItem(const ContactsTreeItem &other)
    : AbstractTreeItem(other)
    , m_type(other.m_type)
    , m_value(other.m_value)
    , m_name(other.m_name)
    , m_checkState(other.m_checkState)
    , m_isEnable(other.m_isEnable)
    , m_forceProcessPressEvent(other.m_forceProcessPressEvent)
    , m_isForceDisable(other.m_isForceDisable)
    , m_sortNum(other.m_sortNum)
    , m_schoolId(other.m_schoolId)
    , m_permission(other.m_permission)
    , m_isRepeat(other.m_isRepeat)
    , m_uid(other.m_uid)
    , m_lastMsgTime(other.m_lastMsgTime)
    , m_isLatestChat(other.m_isLatestChat)
{ }

ContactsTreeItem &ContactsTreeItem::operator=(const ContactsTreeItem &other)
{
    if (this == &other)
        return *this;
    AbstractTreeItem::operator=(other);
    // Must come before m_value is overwritten: the index files the row under its id and is given
    // both the old and the new one.
    ContactsTreeIndex::valueChanging(this, m_value.id, other.m_value.id);
    m_type = other.m_type;
    m_value = other.m_value;
    m_name = other.m_name;
    m_checkState = other.m_checkState;
    m_isEnable = other.m_isEnable;
    m_forceProcessPressEvent = other.m_forceProcessPressEvent;
    m_isForceDisable = other.m_isForceDisable;
    m_sortNum = other.m_sortNum;
    m_schoolId = other.m_schoolId;
    m_permission = other.m_permission;
    m_isRepeat = other.m_isRepeat;
    m_uid = other.m_uid;
    m_lastMsgTime = other.m_lastMsgTime;
    m_isLatestChat = other.m_isLatestChat;
    ++s_stateRevision;
    // The state was assigned directly, past setCheckState, so the groups above have to be marked
    // here.
    if (m_checkState != Qt::Unchecked)
        markCheckedAbove();
    ContactsTreeIndex::orderChanging(this);
    return *this;
}

ContactsTreeItem::~ContactsTreeItem()
{
    // Members are destroyed only after this body, so the row's id is still readable while the
    // index drops it.
    ContactsTreeIndex::itemDestroyed(this);
}

AbstractTreeItem *ContactsTreeItem::clone() const
{
    // The copy has no parent, so the field is written directly and there is nothing above to mark.
    // Each child is cloned completely before it is appended, so appendChild carries a checked
    // row's mark up one level at a time.
    auto *copy = new ContactsTreeItem(m_type, m_value);
    copy->m_checkState = m_checkState;
    for (AbstractTreeItem *child : children())
        copy->appendChild(child->clone());
    return copy;
}

QString ContactsTreeItem::toString() const
{
    return m_value.toString();
}

void ContactsTreeItem::appendChild(AbstractTreeItem *child)
{
    auto *item = static_cast<ContactsTreeItem *>(child);
    // Asked before the base class re-parents the row, because afterwards its parent chain leads
    // into the new tree and the old one can't be found from it.
    ContactsTreeIndex *from = item ? ContactsTreeIndex::subtreeLeaving(item) : nullptr;
    AbstractTreeItem::appendChild(child);
    // Only a child the base class really attached here is reported as arrived.
    if (item && item->parent() == this) {
        ContactsTreeIndex::subtreeArrived(from, item);
        // Checked rows that come with it, or are it, mark their new groups.
        if (item->m_mayHoldChecked || item->m_checkState != Qt::Unchecked)
            item->markCheckedAbove();
    }
}

void ContactsTreeItem::markCheckedAbove()
{
    // With root > A > B > row, the first checked row marks B, A and the root; the next one under B
    // stops at B at once. Clearing marks must therefore cover the whole tree, or a leftover mark
    // would end this walk too early.
    for (AbstractTreeItem *above = parent(); above; above = above->parent()) {
        auto *group = static_cast<ContactsTreeItem *>(above);
        if (group->m_mayHoldChecked)
            break;
        group->m_mayHoldChecked = true;
    }
}

void ContactsTreeItem::setValue(const OrvEngine::ClusterID &value)
{
    ContactsTreeIndex::valueChanging(this, m_value.id, value.id);
    m_value = value;
}

void ContactsTreeItem::setName(const QString &name)
{
    const OrvEngine::ClusterInfoPtr cluster
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(m_value, false);
    if (cluster)
        setName(name, *cluster);
    else
        setShownName(name);
}

void ContactsTreeItem::setName(const QString &name, const OrvEngine::ClusterInfo &cluster)
{
    const OrvEngine::ClusterUserConfigPtr &config = cluster.userConfig();
    setShownName(config && !config->alias().isEmpty() ? config->alias() : name);
}

void ContactsTreeItem::setShownName(const QString &shown)
{
    // An unchanged name leaves the row unflagged, which keeps the next partial sort small.
    if (shown == m_name)
        return;
    m_name = shown;
    ContactsTreeIndex::orderChanging(this);
}

void ContactsTreeItem::setSortNum(int sortNum)
{
    if (sortNum == m_sortNum)
        return;
    m_sortNum = sortNum;
    ContactsTreeIndex::orderChanging(this);
}

void ContactsTreeItem::setLastMsgTime(quint32 time)
{
    if (time == m_lastMsgTime)
        return;
    m_lastMsgTime = time;
    ContactsTreeIndex::orderChanging(this);
}

void ContactsTreeItem::setIsForceDisable(bool disable)
{
    m_isForceDisable = disable;
    m_isEnable = !disable;
    ++s_stateRevision;
}

QList<OrvEngine::ClusterID> ContactsTreeItem::values() const
{
    QList<OrvEngine::ClusterID> list;
    list.reserve(childCount());
    for (AbstractTreeItem *child : children())
        list.append(static_cast<ContactsTreeItem *>(child)->m_value);
    return list;
}

ContactsTreeItem *ContactsTreeItem::childByValue(const OrvEngine::ClusterID &value) const
{
    // Looks at direct children only, in row order, and ignores their kind; a value held by two
    // kinds gives the first row.
    for (AbstractTreeItem *child : children()) {
        auto *item = static_cast<ContactsTreeItem *>(child);
        if (item->m_value == value)
            return item;
    }
    return nullptr;
}

void ContactsTreeItem::sort()
{
    // The row's own children are sorted whatever its kind, but the descent starts only from the
    // root or a group and enters only groups, so children of a contact row below keep their order.
    ContactsTreeSort::sortChildren(refChildren());
    if (m_type != RootItem && !isZoomType(m_type))
        return;
    for (AbstractTreeItem *child : children()) {
        auto *item = static_cast<ContactsTreeItem *>(child);
        if (isZoomType(item->m_type))
            item->sort();
    }
}

bool ContactsTreeItem::isZoomType(int type)
{
    // Relies on the group kinds being numbered without gaps from 1 to 11: 5 is a group, while 12
    // (FriendItem) and 255 (RootItem) are not.
    return type >= MyGroupsZoom && type <= RecentChatsZoom;
}

bool ContactsTreeItem::isLeafZoomType(int type)
{
    return type == CompanyDeptZoom || type == SchoolDeptZoom || type == SchoolClassZoom;
}

ContactsTreeItem::ItemType ContactsTreeItem::valueToType(const OrvEngine::ClusterID &value)
{
    switch (value.type) {
    case OrvEngine::ClusterTypeClass:
    case OrvEngine::ClusterTypeGroup:
        return ClusterItem;
    case OrvEngine::ClusterTypeSchoolStaff:
        return SchoolEmployeeItem;
    case OrvEngine::ClusterTypeOrgMember:
        return CompanyEmployeeItem;
    default:
        return FriendItem;
    }
}

// Kinds may share a number, as CompanyZoom and SchoolZoom share 2, and the numbers don't follow
// the enum: PublicCourseItemB is 21 there but gets 10, ahead of PublicCourseItemC with 20 and 11.
// Kinds not listed, such as MyGroupsZoom, get 0.
int ContactsTreeItem::toSortNum(int type)
{
    switch (type) {
    case NewFriendsZoom:
        return -1;
    case MyFriendsZoom:
    case SingleUsersZoom:
        return 1;
    case CompanyZoom:
    case SchoolZoom:
        return 2;
    case PublicCourseZoom:
        return 3;
    case CompanyEmployeeItem:
    case SchoolEmployeeItem:
        return 4;
    case FriendItem:
        return 5;
    case ClusterItem:
        return 6;
    case CompanyDeptZoom:
    case SchoolDeptZoom:
    case SchoolClassZoom:
        return 7;
    case LessonItem:
        return 8;
    case PublicCourseItemA:
        return 9;
    case PublicCourseItemB:
        return 10;
    case PublicCourseItemC:
        return 11;
    case SingleUserItem:
        return 13;
    default:
        return 0;
    }
}

bool ContactsTreeItem::compareItem(const AbstractTreeItem *a, const AbstractTreeItem *b)
{
    // With a null on either side neither row counts as before the other.
    if (!a || !b)
        return false;
    return ContactsTreeSort::lessItems(static_cast<const ContactsTreeItem *>(a),
                                       static_cast<const ContactsTreeItem *>(b),
                                       ContactsTreeSort::Collation::current());
}

bool ContactsTreeItem::compareString(const QString &a, const QString &b)
{
    return ContactsTreeSort::Collation::current().less(a, b);
}

void ContactsTreeItem::setDefaultPermission(int permission)
{
    g_defaultPermission = permission;
}

int ContactsTreeItem::defaultPermission()
{
    return g_defaultPermission;
}
