#include "contacts/contactstreetouches_p.h"

#include "abstracttreeitem.h"

ContactsTreeTouches *ContactsTreeTouches::s_logging = nullptr;

void ContactsTreeTouches::start()
{
    s_logging = this;
}

void ContactsTreeTouches::stop()
{
    if (s_logging == this)
        s_logging = nullptr;
}

void ContactsTreeTouches::touch(const AbstractTreeItem *item)
{
    if (!item)
        return;
    m_touched.insert(item);
    // A listed group has its groups above listed too, unless it moved
    // since: then it is touched again and its new groups are listed here.
    for (const AbstractTreeItem *above = item->parent(); above; above = above->parent()) {
        if (m_touched.contains(above))
            break;
        m_touched.insert(above);
    }
}
