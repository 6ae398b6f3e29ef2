#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The contacts search keeps its results in a small tree: every node holds
// one record, header rows included. Both templates are instantiated over
// the search engine's record (see orvsearchnormaldata.h).

template<typename T>
class OrvSearchNode
{
public:
    OrvSearchNode() = default;
    explicit OrvSearchNode(const T &data)
        : m_data(data)
    { }
    // Deletes the whole subtree, children first in their order.
    ~OrvSearchNode()
    {
        for (OrvSearchNode *child : qAsConst(m_children))
            delete child;
    }

    int getChildCount() const { return m_children.size(); }
    QList<OrvSearchNode *> getChilds() const { return m_children; }
    OrvSearchNode *getParent() const { return m_parent; }
    T getData() const { return m_data; }
    T &getDataReference() { return m_data; }
    const T &getDataReference() const { return m_data; }

    // Takes ownership of child and appends it. A child already in the list,
    // or held by another parent, is not looked for: adding it twice would
    // delete it twice.
    void addNode(OrvSearchNode *child)
    {
        child->m_parent = this;
        m_children.append(child);
    }
    // Deletes child with its subtree; a pointer that is not a child is left
    // alone.
    void removeNode(OrvSearchNode *child)
    {
        const int at = m_children.indexOf(child);
        if (at < 0)
            return;
        m_children.removeAt(at);
        delete child;
    }
    // The last child of its parent; false without a parent.
    bool isLastNode() const
    {
        return m_parent && !m_parent->m_children.isEmpty() && m_parent->m_children.last() == this;
    }

private:
    Q_DISABLE_COPY(OrvSearchNode)

    OrvSearchNode *m_parent = nullptr;
    QList<OrvSearchNode *> m_children;
    T m_data {};
};

// Holds the result tree of the last search and its text. A derived class
// builds the tree in callbackSearchFunction. Destroyed only as the derived
// object, hence the protected, non-virtual destructor.
template<typename T>
class OrvSearchDataBase
{
public:
    using Node = OrvSearchNode<T>;

    OrvSearchDataBase() = default;

    // Deletes the whole tree.
    void clear()
    {
        delete m_pRoot;
        m_pRoot = nullptr;
    }
    // Replaces the tree by the one built for text; flag is handed to the
    // builder.
    void setSearchUserData(const QString &text, bool flag)
    {
        clear();
        m_searchText = text;
        m_pRoot = new Node;
        callbackSearchFunction(m_searchText, m_pRoot, flag);
    }
    QString getSearchText() const { return m_searchText; }

protected:
    ~OrvSearchDataBase() { clear(); }
    virtual void callbackSearchFunction(const QString &text, Node *root, bool flag) = 0;

    Node *m_pRoot = nullptr;
    QString m_searchText;

private:
    Q_DISABLE_COPY(OrvSearchDataBase)
};
