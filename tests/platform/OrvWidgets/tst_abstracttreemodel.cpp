/*
 * Builds a minimal model on AbstractTreeModel and checks that changes to its rows are signalled
 * correctly. NamedItem holds a name, NamedTreeModel returns it for display, and names() reads one
 * level back through the public model interface. A single model is carried through the test, so
 * each check depends on the steps before it, while QAbstractItemModelTester reports inconsistent
 * changes as failures.
 */
#include "abstracttreemodel.h"
#include "orvtest.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

namespace {

class NamedItem : public AbstractTreeItem
{
public:
    explicit NamedItem(const QString &name, AbstractTreeItem *parent = nullptr)
        : AbstractTreeItem(parent)
        , m_name(name)
    { }
    AbstractTreeItem *clone() const override { return new NamedItem(*this); }
    QString toString() const override { return m_name; }

private:
    QString m_name;
};

class NamedTreeModel : public AbstractTreeModel
{
public:
    // The root item never shows up as a row: it stands behind the invalid index, whose children
    // are the top level.
    NamedTreeModel()
        : AbstractTreeModel(new NamedItem(QStringLiteral("root")))
    { }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return itemFromIndex(index)->toString();
    }
};

// Joins the names of one level with blanks, as in "a b c", so names used here must not contain
// blanks themselves.
QString names(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList out;
    for (int row = 0; row < model.rowCount(parent); ++row)
        out << model.index(row, 0, parent).data().toString();
    return out.join(QLatin1Char(' '));
}

} // namespace

class tst_AbstractTreeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsComeAndGoThroughTheModel();
};

// Rows added and taken out through the model are announced so that
// persistent indexes (and so proxies and views) follow them.
void tst_AbstractTreeModel::rowsComeAndGoThroughTheModel()
{
    NamedTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    const QModelIndex a = model.appendItem(new NamedItem(QStringLiteral("a")));
    model.appendItem(new NamedItem(QStringLiteral("b")));
    const QModelIndex c = model.appendItem(new NamedItem(QStringLiteral("c")));
    model.appendItem(new NamedItem(QStringLiteral("a1")), a);
    QCOMPARE(names(model), QStringLiteral("a b c"));
    QCOMPARE(names(model, a), QStringLiteral("a1"));
    QCOMPARE(inserted.count(), 4);
    // The fourth insertion went below a, and the first argument of the signal is the parent.
    QCOMPARE(inserted.last().at(0).value<QModelIndex>(), QModelIndex(a));

    // The plain index c goes stale when a row before it is removed; the persistent one is moved by
    // the model, here from row 2 to row 1.
    const QPersistentModelIndex keptC(c);
    model.removeItem(model.index(1, 0));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(names(model), QStringLiteral("a c"));
    QCOMPARE(keptC.row(), 1);
    QCOMPARE(keptC.data().toString(), QStringLiteral("c"));

    // A whole subtree goes with its row; nothing else is touched.
    const QPersistentModelIndex child(model.index(0, 0, model.index(0, 0)));
    model.removeItem(model.index(0, 0));
    QVERIFY(!child.isValid());
    QCOMPARE(names(model), QStringLiteral("c"));
    // The invalid index stands for the root, and removing it must change nothing.
    model.removeItem(QModelIndex());
    QCOMPARE(model.rowCount(), 1);
}

ORV_TEST_MAIN(tst_AbstractTreeModel)
#include "tst_abstracttreemodel.moc"
