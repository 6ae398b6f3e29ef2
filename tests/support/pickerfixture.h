#pragma once

#include "picker/selectwidgetmodel.h"

#include "clusterid.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QStyle>
#include <QVariant>
#include <QtTest>

#include <functional>
#include <memory>

class ContactsSelectView;
class ContactsSelectViewModel;
class ContactsSortFilterModel;
class ContactsTreeModel;
class ContactsTreeView;
class QAbstractItemDelegate;
class QAbstractItemView;
class QStandardItemModel;
class QWidget;

// The contacts picker over a small school, for the picker tests.
namespace PickerFixture {

// Me (100) teaches Class One (40123, a course of North) and Class Two
// (40124, which I call "Maths 2"); Chess group (61) and a group nobody
// named (62). Friends: Ann (301), Bob (302, called Bobby), Cid (303), a
// friend whose name looks like markup (309) and one with a very long name
// (311). North (500): Eve, Maths [Dan, Ann], Music [Dan]; South (510):
// Gus. The organisation Office (400): Gus, Desk [Bob, a name with markup
// (212)]. Recent chats,
// newest first: Ann, Class One, Bobby, Chess group, Cid, Maths 2.
extern const QByteArray School;

// Fills the engines with json and builds a new shared tree, both syncs
// played as at login.
ContactsTreeModel *buildTree(const QByteArray &json = School);

// A picker made as its callers make it, in a shown window, once its three
// trees have their models. setUp runs right after the factory, before the
// trees are filled, as a caller sets its options.
class Picker
{
public:
    Picker(SelectWidgetModel mode, const OrvEngine::ClusterID &target,
           const std::function<void(ContactsSelectViewModel *)> &setUp);
    ~Picker();

    ContactsSelectViewModel *handle() const { return m_handle; }
    ContactsSelectView *view() const { return m_view; }
    ContactsTreeView *tree() const;
    ContactsTreeView *chosen() const;
    ContactsTreeView *search() const;
    ContactsSortFilterModel *treeModel() const;
    ContactsSortFilterModel *chosenModel() const;
    ContactsSortFilterModel *searchModel() const;

    // A row of a tree by its path (ContactsTreeText::find), scrolled into
    // view; fails the test when there is none.
    QModelIndex row(ContactsTreeView *tree, const QString &path) const;
    // A left click (press and release) at offset from the row's top-left
    // corner (its check box by default); at the right end when offset is
    // negative in x (the chosen list's delete button).
    void click(ContactsTreeView *tree, const QString &path, QPoint offset = QPoint(10, 21)) const;
    // What the chosen list shows, as "id_type" values in its order.
    QString chosenIds() const;
    void type(const QString &text) const;

private:
    std::unique_ptr<QWidget> m_window;
    ContactsSelectViewModel *m_handle = nullptr;
    ContactsSelectView *m_view = nullptr;
};

// A row of a stand-in model that answers the contacts roles given (the
// delegates read nothing else), under parent.
QModelIndex addRow(QStandardItemModel *model, const QMap<int, QVariant> &roles,
                   const QModelIndex &parent = QModelIndex());
// The row index painted by delegate into an image of size (its option's
// rectangle), over a magenta ground that shows what the row left unpainted.
QImage paintRow(QAbstractItemDelegate *delegate, const QModelIndex &index, QSize size,
                QStyle::State state = QStyle::State_None);
// The font rows paint their names in (the application's at pixel size).
QFont rowFont(int pixelSize);
// A mouse event at pos for a delegate's editorEvent.
std::unique_ptr<QMouseEvent> mouseEvent(QEvent::Type type, QPoint pos,
                                        Qt::MouseButton button = Qt::LeftButton);

// The point of a row in its view's viewport, offset from the row's top-left
// corner; a negative x counts from the row's right end.
QPoint rowPoint(const QAbstractItemView *view, const QModelIndex &index, QPoint offset);
// A left click on the row at path of any picker's tree (one embedded in a
// panel too), as Picker::click does.
void clickRow(ContactsTreeView *tree, const QString &path, QPoint offset = QPoint(10, 21));

} // namespace PickerFixture

namespace QTest {
// So failed comparisons of identities say which.
template<>
inline char *toString(const OrvEngine::ClusterID &id)
{
    return qstrdup(qPrintable(id.toString()));
}
} // namespace QTest
