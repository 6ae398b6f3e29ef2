/*
 * Checks two properties of the contacts tree after its items have been changed behind the model's
 * back: a later sort leaves the sortable groups in the order a full stable sort would give, and a
 * lookup by id finds the same rows as a walk. A seeded mutator edits the items directly, helpers
 * compute the expected result from the item pointers, and the model's answer is compared with it.
 * A smaller test pins down one rename by exact text. The engine's signals drive the model, so
 * expectations have to be taken before the signal that sorts.
 */
#include "orvtest.h"

#include "contactstreetext.h"

#include "contacts/contactstreemodel.h"

#include "contactsengine.h"
#include "datasetloader.h"
#include "schoolgenerator.h"

#include <QAbstractItemModelTester>
#include <QHash>

#include <algorithm>
#include <random>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// Appends the descendants depth first, each row ahead of its own children; the starting item
// itself is left out. The pointers go stale once a row is deleted, so callers collect again after
// changing the tree.
void collect(AbstractTreeItem *item, QList<Item *> &rows)
{
    for (AbstractTreeItem *child : item->children()) {
        rows << static_cast<Item *>(child);
        collect(child, rows);
    }
}

// What ContactsTreeItem::sort on the root would make of every child list,
// worked out on copies so the tree itself stays as it is.
void wholeSortOrder(const Item *item,
                    QHash<const AbstractTreeItem *, QList<AbstractTreeItem *>> &out)
{
    QList<AbstractTreeItem *> children = item->children();
    // Ties keep their present relative order, so the result depends on when this runs: after the
    // changes and before the model sorts.
    std::stable_sort(children.begin(), children.end(), &Item::compareItem);
    out.insert(item, children);
    if (item->type() != Item::RootItem && !Item::isZoomType(item->type()))
        return;
    for (AbstractTreeItem *child : qAsConst(children)) {
        // Descent goes through zoom rows only. A zoom row that sits under a contact row is
        // therefore never reached and gets no entry in the map.
        if (Item::isZoomType(static_cast<Item *>(child)->type()))
            wholeSortOrder(static_cast<Item *>(child), out);
    }
}

// An item counts as below itself, which lets the caller rule out both a move into its own subtree
// and a move onto itself with one test.
bool isBelow(const AbstractTreeItem *item, const AbstractTreeItem *ancestor)
{
    for (; item; item = item->parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

// Changes the rows directly, as any code holding items may: new names
// (often equal ones, so ties matter), sort numbers and message times, new
// rows anywhere, rows removed, subtrees moved and groups brought in.
class Mutator
{
public:
    Mutator(Item *root, quint32 seed)
        : m_root(root)
        , m_random(seed)
    { }

    // Does nothing on an empty tree. Step numbers restart at 0 with each call, so the ids built
    // from them come up again in later rounds.
    void run(int steps)
    {
        static const char *const names[] = { "", "Ann", "ann", "Bob", "Zed", "Zhang Wei", "张伟" };
        for (int step = 0; step < steps; ++step) {
            // Collected afresh at each step, because the previous step may have deleted or moved a
            // row.
            QList<Item *> rows;
            collect(m_root, rows);
            if (rows.isEmpty())
                return;
            Item *row = rows.at(pick(rows.size()));
            switch (pick(8)) {
            case 0:
            case 1:
                // One time in three the name is copied from a random row, which yields ties even
                // for names outside the table. The 7 must match the size of the table.
                row->setName(pick(3) == 0 ? rows.at(pick(rows.size()))->name()
                                          : QString::fromUtf8(names[pick(7)]));
                break;
            case 2:
                // Gives -1 to 2, so negative, zero and repeated sort numbers all occur.
                row->setSortNum(pick(4) - 1);
                break;
            case 3:
                row->setLastMsgTime(quint32(pick(4)));
                break;
            case 4: {
                static const Item::ItemType kinds[]
                        = { Item::FriendItem, Item::ClusterItem, Item::SchoolEmployeeItem,
                            Item::SchoolDeptZoom, Item::RecentChatItem };
                // The parent is the root one time in four and otherwise the chosen row, whatever
                // its kind, so zoom rows can also end up under contact rows.
                auto *added
                        = new Item(kinds[pick(5)], ClusterID(quint64(900000 + step), 1),
                                   pick(4) == 0 ? static_cast<AbstractTreeItem *>(m_root) : row);
                added->setName(QString::fromUtf8(names[pick(7)]));
                break;
            }
            case 5:
                // Only leaves go, so no subtree is lost with them, and direct children of the root
                // stay.
                if (row->childCount() == 0 && row->parent() != m_root)
                    delete row;
                break;
            case 6: {
                Item *to = rows.at(pick(rows.size()));
                // Moving a row under itself or one of its descendants would make a cycle, and the
                // recursive walks would never end.
                if (!isBelow(to, row) && row->parent() != m_root)
                    to->appendChild(row);
                break;
            }
            case 7: {
                // A group made outside the tree, its rows in no order.
                auto *group
                        = new Item(Item::SchoolDeptZoom, ClusterID(quint64(800000 + step), 100));
                // Four ids are set aside per step, so members made in one run don't clash: step 2
                // uses 700008 to 700011.
                for (int i = 0; i < 4; ++i) {
                    auto *member = new Item(Item::SchoolEmployeeItem,
                                            ClusterID(quint64(700000 + 4 * step + i), 98), group);
                    member->setName(QString::fromUtf8(names[pick(7)]));
                }
                row->appendChild(group);
                break;
            }
            }
        }
    }

private:
    // Returns 0 to n - 1; n must be above zero. Plain modulo on the generator's output keeps the
    // sequence the same for a given seed.
    int pick(int n) { return int(m_random() % quint32(n)); }

    Item *m_root;
    std::mt19937 m_random;
};

} // namespace

class tst_ContactsTreeOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, so the next one doesn't start with this one's
    // fixture state.
    void cleanup() { ContactsFixture::reset(); }

    void changedRowsSortAsTheWholeTree_data();
    void changedRowsSortAsTheWholeTree();
    void renameWithoutSortIsSortedByTheNextSort();
    void rowsByIdMatchAWalk_data();
    void rowsByIdMatchAWalk();
};

void tst_ContactsTreeOrder::changedRowsSortAsTheWholeTree_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    // Steps are per round and the test makes five rounds, so this row makes 15 changes in total
    // and the 400-step row makes 2000.
    QTest::newRow("a few changes") << quint32(1) << 3;
    QTest::newRow("some changes") << quint32(2) << 40;
    QTest::newRow("many changes") << quint32(3) << 400;
    QTest::newRow("some more") << quint32(4) << 40;
}

void tst_ContactsTreeOrder::changedRowsSortAsTheWholeTree()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    DataSetLoader::load(SchoolGenerator::generate(400, seed));
    ContactsTreeModel *model = ContactsFixture::freshModel();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    auto *root = static_cast<Item *>(model->root());
    Mutator mutator(root, seed);

    // The tree is carried over between rounds, so from the second round on the changes hit a tree
    // that has already been sorted.
    for (int round = 0; round < 5; ++round) {
        mutator.run(steps);
        QHash<const AbstractTreeItem *, QList<AbstractTreeItem *>> expected;
        wholeSortOrder(root, expected);
        QList<Item *> rows;
        collect(root, rows);
        QHash<const AbstractTreeItem *, QList<AbstractTreeItem *>> untouched;
        // Snapshots the child lists that the expected order doesn't cover, so that a sort reaching
        // too far is caught as well.
        for (Item *row : qAsConst(rows)) {
            if (!expected.contains(row) && row->childCount() > 0)
                untouched.insert(row, row->children());
        }

        // An added cluster ends with the model's sort of the whole tree.
        emit OrvEngine::ContactsEngine::instance()->signalAddCluster({});

        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const auto *group = static_cast<const Item *>(it.key());
            // Compares item pointers, not names, so swapped rows with equal names fail too.
            QVERIFY2(group->children() == it.value(),
                     qPrintable(
                             QStringLiteral("round %1, children of %2 %3")
                                     .arg(round)
                                     .arg(ContactsTreeText::tagOf(group->type()), group->name())));
        }
        // Rows below a contact row are not the sort's.
        for (auto it = untouched.cbegin(); it != untouched.cend(); ++it)
            QVERIFY(it.key()->children() == it.value());
    }
}

void tst_ContactsTreeOrder::renameWithoutSortIsSortedByTheNextSort()
{
    ContactsFixture::load(R"({"currentUser": {"uid": 100, "nickname": "Me"},
        "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"}],
        "friends": [{"cluster": 301, "uid": 201}],
        "orgChart": {"organisations": [{"id": 400, "name": "Office",
            "employees": [{"uid": 201, "name": "Ann"}, {"uid": 202, "name": "Bob"}]}]}})");
    ContactsTreeModel *model = ContactsFixture::freshModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ContactsTreeText::fill(model,
                           QStringLiteral("[org:Office#400.100[oemp:Ann#201.99 oemp:Bob#202.99]]"));
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // Sorts once before the rename, so the later change of order can only come from the new name.
    emit contacts->signalAddCluster({});

    // Ann's friendship gets an alias: her organisation row is renamed in
    // place, without a sort.
    ContactsFixture::add(R"({"friends": [{"cluster": 301, "uid": 201, "alias": "Zoe"}]})");
    // The update names the friend cluster 301, yet the row expected to change is the employee row
    // of uid 201, the user behind that friendship.
    emit contacts->updateClusterInfo({ ClusterID(301, OrvEngine::ClusterTypeUser) });
    QCOMPARE(ContactsTreeText::dump(model), QStringLiteral("[org:Office[oemp:Zoe oemp:Bob]]"));

    emit contacts->signalAddCluster({});
    QCOMPARE(ContactsTreeText::dump(model), QStringLiteral("[org:Office[oemp:Bob oemp:Zoe]]"));
}

void tst_ContactsTreeOrder::rowsByIdMatchAWalk_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("1") << quint32(1);
    QTest::newRow("2") << quint32(2);
    QTest::newRow("3") << quint32(3);
}

void tst_ContactsTreeOrder::rowsByIdMatchAWalk()
{
    // The rows of an id, found through the tree's index after rows were
    // added, destroyed, moved and given the ids of others (so that many
    // rows share an id), are the rows a walk of the tree finds.
    QFETCH(quint32, seed);
    DataSetLoader::load(SchoolGenerator::generate(400, seed));
    ContactsTreeModel *model = ContactsFixture::freshModel();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    auto *root = static_cast<Item *>(model->root());
    Mutator mutator(root, seed);
    // Separate from the mutator's generator: both start from the same seed but advance
    // independently.
    std::mt19937 random(seed);

    for (int round = 0; round < 6; ++round) {
        mutator.run(80);
        QList<Item *> rows;
        collect(root, rows);
        for (int i = 0; i < 40; ++i) {
            Item *row = rows.at(int(random() % quint32(rows.size())));
            // Ids are taken from the first eight rows of the walk only, so 40 assignments pile up
            // on few ids. The tree must hold at least eight rows here.
            const Item *other = rows.at(int(random() % 8));
            // Only the id is replaced; the row keeps its own cluster type, so rows sharing an id
            // can differ in type.
            row->setValue(ClusterID(other->value().id, row->value().type));
        }
        // In tree order: depth first, each row before its children.
        QHash<QPair<int, quint64>, QList<Item *>> walked;
        // Appending in walk order makes each list the exact sequence the lookup has to return.
        for (Item *row : qAsConst(rows))
            walked[qMakePair(int(row->type()), row->value().id)] << row;
        for (auto it = walked.cbegin(); it != walked.cend(); ++it) {
            std::vector<QModelIndex> found;
            // The expected lists are keyed by item kind and id alone, so the lookup, given type 0,
            // must match rows whatever their cluster type.
            model->indexByValue(QModelIndex(), it.key().first, ClusterID(it.key().second, 0),
                                found);
            QList<Item *> foundRows;
            for (const QModelIndex &index : found)
                foundRows << static_cast<Item *>(index.internalPointer());
            // List equality covers count and order, so a missing, stale or repeated index entry
            // fails as well as a misplaced one.
            QVERIFY2(foundRows == it.value(),
                     qPrintable(QStringLiteral("round %1, kind %2, id %3")
                                        .arg(round)
                                        .arg(it.key().first)
                                        .arg(it.key().second)));
        }
    }
}

ORV_TEST_MAIN(tst_ContactsTreeOrder)
#include "tst_contactstreeorder.moc"
