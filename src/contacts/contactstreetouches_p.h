#pragma once

#include <QSet>

class AbstractTreeItem;

// The rows one change of the tree touched, for a reset that says which:
// every row created, destroyed, re-valued, renamed, moved or marked by the
// change, and every group above one of them (a group whose rows were
// sorted counts as touched). What a proxy worked out for any other row
// holds after the reset as it did before. Destroyed rows stay listed by
// address, so nothing kept for them survives either.
//
// The tree's rows report themselves (through the tree's index) to the one
// record that is logging, if any.
class ContactsTreeTouches
{
public:
    ContactsTreeTouches() = default;
    ContactsTreeTouches(const ContactsTreeTouches &) = delete;
    ContactsTreeTouches &operator=(const ContactsTreeTouches &) = delete;
    ~ContactsTreeTouches() { stop(); }

    void start();
    void stop();
    void clear() { m_touched.clear(); }
    // The row and every group above it; a no-op while no record logs.
    static void note(const AbstractTreeItem *item)
    {
        if (s_logging)
            s_logging->touch(item);
    }
    void touch(const AbstractTreeItem *item);
    // Rows and groups by address (some may be freed).
    const QSet<const void *> &touched() const { return m_touched; }

private:
    QSet<const void *> m_touched;
    static ContactsTreeTouches *s_logging;
};
