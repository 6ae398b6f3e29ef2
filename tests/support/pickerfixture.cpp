/*
 * Builds a contacts picker over JSON data in a real window and gives tests ways to reach, click,
 * read and paint its rows. buildTree() loads the data and announces the syncs as done. A Picker
 * creates the widget through ContactsSelectViewModel, lays it out in a window it owns, and waits
 * until its three trees have models. Rows are named by paths that ContactsTreeText resolves. The
 * free functions that paint a row, add one or make mouse events work without a Picker.
 */
#include "pickerfixture.h"

#include "contactstreetext.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreemodel.h"
#include "picker/contactsselectview.h"
#include "picker/contactsselectviewmodel.h"
#include "picker/contactstreeview.h"

#include "contactsengine.h"
#include "orvsearchlineedit.h"

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <QtTest>

namespace PickerFixture {

// Ids tie the lists together: cluster ids join friends, clusters and sessions, and uids join
// people across groups and charts, so a changed id must change everywhere. Several entries are
// edge cases: 205 sits in two departments of one school, group 62 has an empty name and no
// session, 209 and 212 have markup in their names, 211 has a very long one, and 212 is in the
// organisation chart but not among the users.
const QByteArray School = R"({"currentUser": {"uid": 100, "nickname": "Me"},
    "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann", "telephone": "86-13912345678"},
              {"uid": 202, "nickname": "Bob"}, {"uid": 203, "nickname": "Cid"},
              {"uid": 205, "nickname": "Dan"}, {"uid": 206, "nickname": "Eve"},
              {"uid": 208, "nickname": "Gus"}, {"uid": 209, "nickname": "<b>Kit</b> & Co"},
              {"uid": 211, "nickname": "Maximilian Alexander Bartholomew Featherstonehaugh"}],
    "friends": [{"cluster": 301, "uid": 201}, {"cluster": 302, "uid": 202, "alias": "Bobby"},
                {"cluster": 303, "uid": 203}, {"cluster": 309, "uid": 209}, {"cluster": 311, "uid": 211}],
    "clusters": [
        {"id": 40123, "type": 0, "name": "Class One", "schoolId": 500, "owner": 100,
         "members": [{"uid": 100, "nickname": "Me", "lessonIdentity": 3}, 205, 206]},
        {"id": 40124, "type": 0, "name": "Class Two", "alias": "Maths 2",
         "members": [{"uid": 100, "lessonIdentity": 4}, 201]},
        {"id": 61, "type": 2, "name": "Chess group", "members": [100, 202]},
        {"id": 62, "type": 2, "name": "", "members": [100, 201, 203]}],
    "sessions": [{"id": 301, "type": 1, "msgTime": 90}, {"id": 40123, "type": 0, "msgTime": 80},
                 {"id": 302, "type": 1, "msgTime": 70}, {"id": 61, "type": 2, "msgTime": 60},
                 {"id": 303, "type": 1, "msgTime": 50}, {"id": 40124, "type": 0, "msgTime": 40}],
    "schoolChart": {"synced": true, "schools": [
        {"id": 500, "name": "North", "employees": [{"uid": 100, "name": "Me"}, {"uid": 206, "name": "Eve"}],
         "departments": [{"id": 600, "name": "Maths", "sort": 1, "employees": [{"uid": 205, "name": "Dan"}, {"uid": 201, "name": "Ann"}]},
                         {"id": 601, "name": "Music", "sort": 2, "employees": [{"uid": 205, "name": "Dan"}]}]},
        {"id": 510, "name": "South", "employees": [{"uid": 208, "name": "Gus"}]}]},
    "orgChart": {"organisations": [{"id": 400, "name": "Office", "employees": [{"uid": 100, "name": "Me"}, {"uid": 208, "name": "Gus"}],
        "departments": [{"id": 450, "name": "Desk", "employees": [{"uid": 202, "name": "Bob"},
                                                                    {"uid": 212, "name": "Ada <i>&</i> Kit"}]}]}]},
    "courses": [{"schoolId": 500, "courseId": 40123, "name": "Class One"}]})";

ContactsTreeModel *buildTree(const QByteArray &json)
{
    ContactsFixture::load(json);
    ContactsTreeModel *model = ContactsFixture::freshModel();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    // Called by name through the meta-object, so renaming the method breaks this at run time and
    // not when compiling.
    QMetaObject::invokeMethod(model, "onAllOrgSyncComplete");
    return model;
}

Picker::Picker(SelectWidgetModel mode, const OrvEngine::ClusterID &target,
               const std::function<void(ContactsSelectViewModel *)> &setUp)
    : m_window(std::make_unique<QWidget>())
{
    m_handle = ContactsSelectViewModel::createContactsSelectTool(mode, target, m_window.get());
    m_view = qobject_cast<ContactsSelectView *>(m_handle->getContactsSelectWidget());
    // Runs before the view is laid out and shown, so its changes are in place when the window
    // first appears.
    if (setUp)
        setUp(m_handle);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_window->resize(688, 524);
    m_window->show();
    // qFail() marks the test as failed but does not leave the constructor, so the steps after it
    // still run.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        QTest::qFail("the picker's window was not shown", __FILE__, __LINE__);
    // qWaitFor() processes events while it waits, so models that are set from queued work can
    // still arrive.
    if (!QTest::qWaitFor(
                [this] { return tree()->model() && chosen()->model() && search()->model(); }))
        QTest::qFail("the picker's trees got no models", __FILE__, __LINE__);
}

// Destroying the window deletes the view too, which became its child through the layout.
Picker::~Picker() = default;

ContactsTreeView *Picker::tree() const
{
    return m_view->getCommonTreeView();
}

ContactsTreeView *Picker::chosen() const
{
    // Depends on the object name the view gives this tree; null when no such child exists.
    return m_view->findChild<ContactsTreeView *>(QStringLiteral("selectedTreeView"));
}

ContactsTreeView *Picker::search() const
{
    return m_view->getSearchPopupTreeView();
}

ContactsSortFilterModel *Picker::treeModel() const
{
    // Null when the tree has no model or one of another class.
    return qobject_cast<ContactsSortFilterModel *>(tree()->model());
}

ContactsSortFilterModel *Picker::chosenModel() const
{
    return qobject_cast<ContactsSortFilterModel *>(chosen()->model());
}

ContactsSortFilterModel *Picker::searchModel() const
{
    return qobject_cast<ContactsSortFilterModel *>(search()->model());
}

namespace {

// Resolves path to an index and brings the row into view. When nothing matches, it fails the test
// with a dump of the tree and returns an invalid index, which callers have to check for.
QModelIndex rowIn(ContactsTreeView *tree, const QString &path)
{
    const QModelIndex index = ContactsTreeText::find(tree->model(), path);
    if (!index.isValid()) {
        QTest::qFail(qPrintable(QStringLiteral("no row %1 in %2")
                                        .arg(path, ContactsTreeText::dump(tree->model()))),
                     __FILE__, __LINE__);
        return index;
    }
    // Only the ancestors are expanded; the row itself stays as it was.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tree->expand(parent);
    tree->scrollTo(index);
    return index;
}

} // namespace

QModelIndex Picker::row(ContactsTreeView *tree, const QString &path) const
{
    return rowIn(tree, path);
}

QModelIndex addRow(QStandardItemModel *model, const QMap<int, QVariant> &roles,
                   const QModelIndex &parent)
{
    auto *item = new QStandardItem;
    // Filled before it joins the model, so views learn of a complete row through one insertion,
    // with no data changes after it.
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        item->setData(it.value(), it.key());
    // itemFromIndex() gives null for an invalid parent, which puts the row at the top level.
    // Either way the model takes ownership of the item.
    if (QStandardItem *owner = model->itemFromIndex(parent))
        owner->appendRow(item);
    else
        model->appendRow(item);
    return item->index();
}

QImage paintRow(QAbstractItemDelegate *delegate, const QModelIndex &index, QSize size,
                QStyle::State state)
{
    QImage image(size, QImage::Format_ARGB32);
    // Pixels the delegate leaves alone keep this magenta, so a test can tell them from painted
    // ones.
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // The row starts at the image's origin, so image coordinates are also row coordinates.
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | state;
    option.font = painter.font();
    delegate->paint(&painter, option, index);
    // The painter has to let go of the image before the caller gets it.
    painter.end();
    return image;
}

QFont rowFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

std::unique_ptr<QMouseEvent> mouseEvent(QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    // The buttons held after the event: a press reports its button, a release none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    return std::make_unique<QMouseEvent>(type, QPointF(pos), QPointF(pos), button, buttons,
                                         Qt::NoModifier);
}

QPoint rowPoint(const QAbstractItemView *view, const QModelIndex &index, QPoint offset)
{
    const QRect rect = view->visualRect(index);
    // A negative x counts from the right edge: -10 in a viewport 300 wide gives 290. The y offset
    // counts from the row's top.
    const int x = offset.x() >= 0 ? offset.x() : view->viewport()->width() + offset.x();
    return QPoint(x, rect.top() + offset.y());
}

void clickRow(ContactsTreeView *tree, const QString &path, QPoint offset)
{
    const QModelIndex index = rowIn(tree, path);
    if (!index.isValid())
        return;
    // Worked out after rowIn() has expanded and scrolled, as both can move the row.
    const QPoint at = rowPoint(tree, index, offset);
    // Moved first, so the view has the pointer over the row before the press.
    QTest::mouseMove(tree->viewport(), at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void Picker::click(ContactsTreeView *tree, const QString &path, QPoint offset) const
{
    clickRow(tree, path, offset);
}

// Walks the chosen tree depth first and joins the cluster ids of its leaves with spaces, in row
// order; an empty tree gives an empty string.
QString Picker::chosenIds() const
{
    QStringList names;
    const QAbstractItemModel *model = chosen()->model();
    // A std::function, because a lambda held by auto could not call itself by name.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            // A row with children adds only what lies below it; a group without any is listed by
            // its own id.
            if (model->hasChildren(index))
                walk(index);
            else
                names << index.data(ContactsTreeModel::ClusterIdRole)
                                 .value<OrvEngine::ClusterID>()
                                 .toString();
        }
    };
    walk(QModelIndex());
    return names.join(QLatin1Char(' '));
}

void Picker::type(const QString &text) const
{
    auto *edit = m_view->findChild<OrvSearchLineEdit *>();
    // Replaces the whole search text in one step, without key events.
    edit->setText(text);
}

} // namespace PickerFixture
