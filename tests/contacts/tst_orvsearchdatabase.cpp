/*
 * Checks a tree whose nodes own their children, and the search base class that swaps in a fresh
 * tree for each search. The records stored in the nodes keep a shared static count of live copies
 * and a shared log of destroyed ids, which lets the tests see leaks as well as the order in which
 * nodes die. Both are reset before each test function, and the count must be back at zero after
 * it. A small subclass plays the part of a real search: it fills the root it is given and notes
 * the state at that moment.
 */
#include "orvtest.h"

#include "contacts/orvsearchdatabase.h"

#include <memory>

namespace {

// A record that counts its live copies and logs its destruction.
struct Counted
{
    // Raised in the three constructors and lowered in the destructor, so temporaries count for as
    // long as they live.
    static int alive;
    // Ids in order of destruction. Temporaries such as the argument in Node(Counted(11)) are
    // logged too, so a test clears this once its tree is built.
    static QVector<int> destroyed;

    int id = 0;

    Counted() { ++alive; }
    explicit Counted(int value)
        : id(value)
    {
        ++alive;
    }
    Counted(const Counted &other)
        : id(other.id)
    {
        ++alive;
    }
    // Assignment neither starts nor ends a life, so it copies the id and leaves the count alone.
    Counted &operator=(const Counted &other) = default;
    ~Counted()
    {
        --alive;
        // Logs the id held at the end of life, not the one given at construction; Holder relies on
        // this, as it numbers its children after creating them.
        destroyed.append(id);
    }
};

int Counted::alive = 0;
QVector<int> Counted::destroyed;

using Node = OrvSearchNode<Counted>;

QVector<int> ids(const QList<Node *> &nodes)
{
    QVector<int> out;
    for (const Node *node : nodes)
        out.append(node->getDataReference().id);
    return out;
}

// Builds, for each search, a root holding one child per character of the
// text, and notes what it saw when it was called.
class Holder : public OrvSearchDataBase<Counted>
{
public:
    // Null before the first search and again after clear().
    Node *root() const { return m_pRoot; }

    int calls = 0;
    QString seenText;
    bool seenFlag = false;
    // -1 is no possible count, so a callback that did not run cannot pass for one that saw
    // nothing.
    int aliveAtCall = -1;
    int rootChildrenAtCall = -1;
    Node *seenRoot = nullptr;

protected:
    void callbackSearchFunction(const QString &text, Node *rootNode, bool flag) override
    {
        ++calls;
        seenText = text;
        seenFlag = flag;
        // Taken before children are added: 1 means that the records of an earlier tree are already
        // gone.
        aliveAtCall = Counted::alive;
        rootChildrenAtCall = rootNode->getChildCount();
        seenRoot = rootNode;
        for (int i = 0; i < text.size(); ++i) {
            Node *child = new Node;
            // Numbering from 1 leaves 0, the default id, to the root: "abc" gives children 1, 2
            // and 3 under root 0.
            child->getDataReference().id = i + 1;
            rootNode->addNode(child);
        }
    }
};

} // namespace

class tst_OrvSearchDataBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A failed QCOMPARE leaves its test function early and may leave nodes behind; starting
        // from zero keeps that out of the next test.
        Counted::alive = 0;
        Counted::destroyed.clear();
    }
    // Runs after the test function has returned, when its local nodes and smart pointers are gone.
    // A positive count means leaked records, a negative one too many destructions.
    void cleanup() { QCOMPARE(Counted::alive, 0); }

    void newNodeIsAlone();
    void addNodeAppendsInOrder();
    void recordCopyAndReference();
    void removeNode_data();
    void removeNode();
    void isLastNode();
    void deletingANodeDeletesItsSubtreeChildrenFirst();
    void searchReplacesTheTree();
    void clearAndDestroy();
};

void tst_OrvSearchDataBase::newNodeIsAlone()
{
    Node node;
    QCOMPARE(node.getChildCount(), 0);
    QVERIFY(node.getChilds().isEmpty());
    QVERIFY(!node.getParent());
    QVERIFY(!node.isLastNode());
    QCOMPARE(node.getData().id, 0);

    Node withRecord(Counted(5));
    QCOMPARE(withRecord.getDataReference().id, 5);
    QVERIFY(!withRecord.getParent());
}

void tst_OrvSearchDataBase::addNodeAppendsInOrder()
{
    // The root may live on the stack, but nodes added to it must come from new, because the root
    // deletes them.
    Node root;
    Node *a = new Node(Counted(1));
    Node *b = new Node(Counted(2));
    root.addNode(a);
    root.addNode(b);
    QCOMPARE(ids(root.getChilds()), (QVector<int> { 1, 2 }));
    QCOMPARE(a->getParent(), &root);
    QCOMPARE(b->getParent(), &root);

    // The list handed out is a copy.
    QList<Node *> children = root.getChilds();
    children.clear();
    QCOMPARE(root.getChildCount(), 2);
}

void tst_OrvSearchDataBase::recordCopyAndReference()
{
    Node node(Counted(1));
    Counted copy = node.getData();
    copy.id = 9;
    QCOMPARE(node.getDataReference().id, 1);
    node.getDataReference().id = 7;
    QCOMPARE(node.getData().id, 7);
}

void tst_OrvSearchDataBase::removeNode_data()
{
    QTest::addColumn<int>("remove");
    QTest::addColumn<QVector<int>>("left");
    // Ids in the expected order. A node's children go before the node itself, hence 11, 12, 1 for
    // the first row.
    QTest::addColumn<QVector<int>>("destroyed");

    // Children 1 (holding 11 and 12), 2 and 3; -1 removes a node that is
    // not a child.
    QTest::newRow("first, with its subtree")
            << 0 << QVector<int> { 2, 3 } << QVector<int> { 11, 12, 1 };
    QTest::newRow("middle") << 1 << QVector<int> { 1, 3 } << QVector<int> { 2 };
    QTest::newRow("last") << 2 << QVector<int> { 1, 2 } << QVector<int> { 3 };
    QTest::newRow("not a child") << -1 << QVector<int> { 1, 2, 3 } << QVector<int>();
}

void tst_OrvSearchDataBase::removeNode()
{
    QFETCH(int, remove);
    QFETCH(QVector<int>, left);
    QFETCH(QVector<int>, destroyed);

    auto root = std::make_unique<Node>();
    for (int id : { 1, 2, 3 })
        root->addNode(new Node(Counted(id)));
    // Dangling after the removal in the first row, so it is used for building the tree only.
    Node *first = root->getChilds().first();
    first->addNode(new Node(Counted(11)));
    first->addNode(new Node(Counted(12)));
    // A node of another tree, holding a child of its own.
    auto stranger = std::make_unique<Node>(Counted(50));
    stranger->addNode(new Node(Counted(51)));
    Counted::destroyed.clear();
    // Eight here: the root, its three children, the two grandchildren, and the stranger with its
    // child. The first row destroys three and leaves five.
    const int aliveBefore = Counted::alive;

    // The stranger belongs to its unique_ptr, so removeNode must leave a node that is not its
    // child alone; deleting it here would free it twice.
    root->removeNode(remove < 0 ? stranger.get() : root->getChilds().at(remove));
    QCOMPARE(ids(root->getChilds()), left);
    QCOMPARE(Counted::destroyed, destroyed);
    QCOMPARE(Counted::alive, aliveBefore - destroyed.size());
    QCOMPARE(stranger->getChildCount(), 1);
}

// The answer follows the current siblings: adding a second node takes the status from the first,
// and removing it gives the status back.
void tst_OrvSearchDataBase::isLastNode()
{
    Node root;
    QVERIFY(!root.isLastNode());
    Node *only = new Node(Counted(1));
    root.addNode(only);
    QVERIFY(only->isLastNode());
    Node *second = new Node(Counted(2));
    root.addNode(second);
    QVERIFY(!only->isLastNode());
    QVERIFY(second->isLastNode());
    root.removeNode(second);
    QVERIFY(only->isLastNode());
}

void tst_OrvSearchDataBase::deletingANodeDeletesItsSubtreeChildrenFirst()
{
    Node *root = new Node(Counted(0));
    Node *a = new Node(Counted(1));
    a->addNode(new Node(Counted(3)));
    root->addNode(a);
    root->addNode(new Node(Counted(2)));
    Counted::destroyed.clear();
    delete root;
    // Depth first: 3 goes before its parent 1, then the sibling 2, and the root 0 last.
    QCOMPARE(Counted::destroyed, (QVector<int> { 3, 1, 2, 0 }));
}

void tst_OrvSearchDataBase::searchReplacesTheTree()
{
    Holder holder;
    QVERIFY(!holder.root());
    QCOMPARE(holder.getSearchText(), QString());

    holder.setSearchUserData(QStringLiteral("abc"), true);
    QCOMPARE(holder.calls, 1);
    QCOMPARE(holder.seenText, QStringLiteral("abc"));
    QCOMPARE(holder.getSearchText(), QStringLiteral("abc"));
    QVERIFY(holder.seenFlag);
    // The builder works on the very node that the holder keeps, not on one that is swapped in
    // afterwards.
    QCOMPARE(holder.seenRoot, holder.root());
    QCOMPARE(holder.rootChildrenAtCall, 0);
    // Only the new root's record lives when the builder starts.
    QCOMPARE(holder.aliveAtCall, 1);
    QCOMPARE(holder.root()->getChildCount(), 3);
    QCOMPARE(holder.root()->getDataReference().id, 0);

    Counted::destroyed.clear();
    holder.setSearchUserData(QStringLiteral("de"), false);
    QCOMPARE(holder.calls, 2);
    QVERIFY(!holder.seenFlag);
    // The first tree (three children and the root) went before the second
    // was built.
    QCOMPARE(Counted::destroyed, (QVector<int> { 1, 2, 3, 0 }));
    // Had the old tree outlived the start of the second build, this would be 5: four old records
    // and the new root's.
    QCOMPARE(holder.aliveAtCall, 1);
    QCOMPARE(holder.rootChildrenAtCall, 0);
    QCOMPARE(holder.root()->getChildCount(), 2);
}

void tst_OrvSearchDataBase::clearAndDestroy()
{
    {
        // The inner scope ends the holder's life before the log is compared, so its destructor is
        // tested as well.
        Holder holder;
        holder.setSearchUserData(QStringLiteral("xyz"), false);
        QCOMPARE(Counted::alive, 4);
        holder.clear();
        QVERIFY(!holder.root());
        QCOMPARE(Counted::alive, 0);
        // Clearing a holder that is already empty must do no harm, and a search must still work
        // afterwards.
        holder.clear();
        holder.setSearchUserData(QStringLiteral("xy"), false);
        QCOMPARE(Counted::alive, 3);
        Counted::destroyed.clear();
    }
    // Every node of the last tree exactly once.
    QCOMPARE(Counted::destroyed, (QVector<int> { 1, 2, 0 }));
}

// The moc output is included after this because the Q_OBJECT class is declared in this source file
// and not in a header.
ORV_TEST_MAIN(tst_OrvSearchDataBase)
#include "tst_orvsearchdatabase.moc"
