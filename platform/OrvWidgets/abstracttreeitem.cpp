/*
 * Maintains the links of a tree whose nodes own their children through raw pointers. Construction
 * with a parent, appendChild and detachFromParent change both sides of a link together. The row
 * number is only a cache, so it is compared with the parent's list before it is used.
 */
#include "abstracttreeitem.h"

AbstractTreeItem::AbstractTreeItem(AbstractTreeItem *parent)
{
    if (parent) {
        m_parent = parent;
        m_row = parent->m_children.size();
        parent->m_children.append(this);
    }
}

AbstractTreeItem::AbstractTreeItem(const AbstractTreeItem &) { }

AbstractTreeItem &AbstractTreeItem::operator=(const AbstractTreeItem &)
{
    return *this;
}

AbstractTreeItem::~AbstractTreeItem()
{
    removeChild();
    detachFromParent();
}

QString AbstractTreeItem::toString() const
{
    return QString();
}

int AbstractTreeItem::row() const
{
    if (!m_parent)
        return 0;
    const QList<AbstractTreeItem *> &siblings = m_parent->m_children;
    if (m_row < siblings.size() && siblings.at(m_row) == this)
        return m_row;
    // Reached when the cached row is stale. If row 0 of three is removed, the last item still
    // holds 2, which is outside a list of two; renumbering gives it 1.
    for (int i = 0; i < siblings.size(); ++i)
        siblings.at(i)->m_row = i;
    return m_row;
}

void AbstractTreeItem::appendChild(AbstractTreeItem *child)
{
    if (!child || child == this)
        return;
    // Has to run before m_parent is overwritten, since it searches the old parent's list. It also
    // comes before the size is read: re-appending an existing child moves it to the end with the
    // right row.
    child->detachFromParent();
    child->m_parent = this;
    child->m_row = m_children.size();
    m_children.append(child);
}

void AbstractTreeItem::removeChild()
{
    // The children keep their parent pointer while they are destroyed, so
    // derived destructors can still find the tree they belonged to; the
    // list is already empty, so none of them searches it.
    const QList<AbstractTreeItem *> doomed = std::move(m_children);
    m_children = QList<AbstractTreeItem *>();
    for (AbstractTreeItem *child : doomed)
        delete child;
}

void AbstractTreeItem::detachFromParent()
{
    if (!m_parent)
        return;
    QList<AbstractTreeItem *> &siblings = m_parent->m_children;
    if (m_row < siblings.size() && siblings.at(m_row) == this)
        siblings.removeAt(m_row);
    else
        siblings.removeOne(this);
    m_parent = nullptr;
}
