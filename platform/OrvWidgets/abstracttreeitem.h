#pragma once

#include <QList>
#include <QString>

// A node of a tree model: owns its children, knows its parent. Copying an
// item copies what derived classes add, never its place in a tree: a copy
// starts with no parent and no children, and assignment leaves both alone,
// since one child cannot sit in two lists.
class AbstractTreeItem
{
public:
    // A given parent takes the new item as its last child.
    explicit AbstractTreeItem(AbstractTreeItem *parent = nullptr);
    AbstractTreeItem(const AbstractTreeItem &other);
    AbstractTreeItem &operator=(const AbstractTreeItem &other);
    // Destroys the children and leaves the parent's child list.
    virtual ~AbstractTreeItem();

    virtual AbstractTreeItem *clone() const = 0;
    virtual QString toString() const;

    QList<AbstractTreeItem *> children() const { return m_children; }
    // The child list itself, for reordering in place. Adding or removing
    // entries through it bypasses ownership; use appendChild and
    // removeChild for that.
    QList<AbstractTreeItem *> &refChildren() { return m_children; }
    int childCount() const { return m_children.size(); }
    AbstractTreeItem *child(int row) const { return m_children.value(row); }
    AbstractTreeItem *parent() const { return m_parent; }
    // Position among the parent's children; 0 for an item without parent.
    int row() const;

    // Takes ownership of child (out of its old parent first) and appends it.
    virtual void appendChild(AbstractTreeItem *child);
    // Destroys every child.
    void removeChild();

private:
    void detachFromParent();

    AbstractTreeItem *m_parent = nullptr;
    QList<AbstractTreeItem *> m_children;
    // Last known position in the parent's list. Reordering or removing
    // siblings leaves it stale; row() notices and renumbers all siblings
    // at once, so walks after a sort stay linear.
    mutable int m_row = 0;
};
