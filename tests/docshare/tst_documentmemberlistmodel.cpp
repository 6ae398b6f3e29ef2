/*
 * Checks the list model that holds a document's collaborators: what each role returns, which edits
 * are accepted and announced, and how rows are removed or put back. Tests fill a fresh model with
 * the same three rows through reset(), act on it, and read the outcome from list(), the roles and
 * signal spies. Two numberings of the permission meet here: the rows arrive with the server's 1
 * for view and 2 for edit, while an edit through setData() stores 1 for view and 0 for edit.
 * Several tests attach Qt's model tester, which turns a broken model contract into a test failure.
 */
#include "orvtest.h"

#include "docshare/documentmemberlistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

OnlieDocAuth user(quint64 id, int auth, bool author = false)
{
    return { OnlieDocAuth::User, id, auth, author };
}

OnlieDocAuth course(quint64 id, int auth)
{
    return { OnlieDocAuth::ClassOrCourse, id, auth, false };
}

// The author (100), the class 40123 that may view and Ann (201) who may
// edit, as the server reports them.
std::vector<OnlieDocAuth> document()
{
    return { user(100, 2, true), course(40123, 1), user(201, 2) };
}

} // namespace

class tst_DocumentMemberListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rolesOfEachRow();
    void setData_data();
    void setData();
    void refusedEdits();
    void resetAndRemove();
    void restoredPermissionIsNotAChange();
    void travelsInAVariant();
};

void tst_DocumentMemberListModel::rolesOfEachRow()
{
    DocumentMemberListModel model;
    // Attached before reset(), so that it also watches the model being filled.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.reset(document());
    QCOMPARE(model.rowCount(), 3);
    // The list is flat: a row taken as parent has no rows of its own.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    QCOMPARE(model.index(1).data(Qt::DisplayRole).value<OnlieDocAuth>(), course(40123, 1));
    // The edit role counts as the picker does: 1 view, anything else edit.
    QCOMPARE(model.index(0).data(Qt::EditRole).toInt(), 0);
    QCOMPARE(model.index(1).data(Qt::EditRole).toInt(), 1);
    QCOMPARE(model.index(2).data(Qt::EditRole).toInt(), 0);
    QVERIFY(!model.index(2).data(Qt::DecorationRole).isValid());
    QVERIFY(!model.index(3).data(Qt::DisplayRole).isValid());
    // list() keeps the server's numbers: Ann is still 2 here, although her edit role above read 0.
    QCOMPARE(model.list(), document());
}

void tst_DocumentMemberListModel::setData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("reported");
    // The server's 2 differs from the list's 0 for edit: choosing edit on an
    // edit row is still reported.
    QTest::newRow("edit where the server said edit") << 2 << 0 << 0 << true;
    QTest::newRow("view where the server said edit") << 2 << 1 << 1 << true;
    // Here 1 is stored and 1 is asked for: setData() still succeeds and emits dataChanged, but
    // signalAuthChanged stays silent.
    QTest::newRow("view where it is view already") << 1 << 1 << 1 << false;
    QTest::newRow("edit where it is view") << 1 << 0 << 0 << true;
    QTest::newRow("any other value reads as view") << 1 << 7 << 1 << true;
}

void tst_DocumentMemberListModel::setData()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(bool, reported);
    DocumentMemberListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.reset(document());
    QSignalSpy changed(&model, &DocumentMemberListModel::signalAuthChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(row), value, Qt::EditRole));
    QCOMPARE(model.list()[size_t(row)].auth, stored);
    QCOMPARE(changed.count(), reported ? 1 : 0);
    if (reported)
        QCOMPARE(changed.first().first().value<OnlieDocAuth>(), model.list()[size_t(row)]);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.first().at(0).toModelIndex(), model.index(row));
    QCOMPARE(data.first().at(1).toModelIndex(), model.index(row));
}

void tst_DocumentMemberListModel::refusedEdits()
{
    DocumentMemberListModel model;
    model.reset(document());
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!model.setData(model.index(1), 0, Qt::DisplayRole));
    QVERIFY(!model.setData(QModelIndex(), 0, Qt::EditRole));
    // With three rows, row 7 has no valid index, so this is refused just as the empty index above
    // is.
    QVERIFY(!model.setData(model.index(7), 0, Qt::EditRole));
    QCOMPARE(data.count(), 0);
    QCOMPARE(model.list(), document());
}

void tst_DocumentMemberListModel::resetAndRemove()
{
    DocumentMemberListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.reset(document());
    QCOMPARE(reset.count(), 1);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.remove(model.index(1));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(model.list(), (std::vector<OnlieDocAuth> { user(100, 2, true), user(201, 2) }));
    model.remove(QModelIndex());
    model.remove(model.index(5));
    QCOMPARE(removed.count(), 1);
    // rowOf() goes by kind and id and ignores the permission: 201 is stored with 2 and asked for
    // with 1. The answer is 1 rather than 2 because the class in front of it has been removed.
    QCOMPARE(model.rowOf(user(201, 1)), 1);
    QCOMPARE(model.rowOf(course(40123, 1)), -1);
    model.reset({});
    QCOMPARE(model.rowCount(), 0);
}

void tst_DocumentMemberListModel::restoredPermissionIsNotAChange()
{
    DocumentMemberListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.reset(document());
    QSignalSpy changed(&model, &DocumentMemberListModel::signalAuthChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    // Putting a permission back must not look like a new choice, so signalAuthChanged stays
    // silent. The two calls give one dataChanged between them: 201 is on the list and 999 is not.
    model.restoreAuth(user(201, 0), 2);
    model.restoreAuth(user(999, 0), 2);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(data.count(), 1);
    QCOMPARE(model.list()[2].auth, 2);
}

void tst_DocumentMemberListModel::travelsInAVariant()
{
    DocumentMemberListModel model;
    // The lookup by name finds the type only if it was registered under exactly this spelling.
    QCOMPARE(QMetaType::type("OnlieDocAuth"), qMetaTypeId<OnlieDocAuth>());
    const QVariant value = QVariant::fromValue(course(7, 1));
    QCOMPARE(value.value<OnlieDocAuth>(), course(7, 1));
    QCOMPARE(value.toString(), QStringLiteral("class 7 view"));
    QCOMPARE(QVariant::fromValue(user(100, 2, true)).toString(),
             QStringLiteral("user 100 edit author"));
}

ORV_TEST_MAIN(tst_DocumentMemberListModel)
#include "tst_documentmemberlistmodel.moc"
