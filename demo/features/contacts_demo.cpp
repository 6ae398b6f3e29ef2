/*
 * Registers two demo entries that show the shared ContactsTreeModel in plain tree views, one whole
 * and one narrowed by a search field. ContactsDisplayModel sits directly under each view and turns
 * the tree's own roles into display text, tooltips and text colour. In the search entry data
 * passes from the shared model through ContactsSortFilterModel to the display model and then to
 * the view, and typed text travels the other way into the filter. Model resets expand the tree
 * again.
 */
#include "demohost.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreemodel.h"

#include "contactsengine.h"

#include <QBrush>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The tree's own roles carry names and titles; a plain view wants them as
// display text.
class ContactsDisplayModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The index belongs to this proxy, so index.data() with another role comes back into this
    // method, reaches the default branch and is forwarded to the source. That ends the recursion
    // as long as the roles read here are not themselves handled by a case of the switch.
    QVariant data(const QModelIndex &index, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole: {
            const QString name = index.data(ContactsTreeModel::NameRole).toString();
            // Rows without a name of their own show the text for their item type, so no row is
            // left blank for want of a name.
            return name.isEmpty() ? ContactsTreeModel::itemTypeToString(
                           index.data(ContactsTreeModel::ItemTypeRole).toInt())
                                  : name;
        }
        case Qt::ToolTipRole: {
            const QString id = index.data(ContactsTreeModel::ClusterIdRole)
                                       .value<OrvEngine::ClusterID>()
                                       .toString();
            // Through a filter proxy: where the search text was found.
            const QVariant match = index.data(ContactsSortFilterModel::MatchTextRole);
            // No valid match text, as when there is no filter below or no match to report, leaves
            // the id alone as the tooltip.
            if (!match.isValid())
                return id;
            // The three-argument form of arg() fills the markers in one pass, so a "%1" inside a
            // matched text stays as it is. The result has the id on the first line and "field:
            // matched text" on the second.
            return QStringLiteral("%1\n%2: %3")
                    .arg(id,
                         ContactsSortFilterModel::fieldTypeToString(
                                 ContactsSortFilterModel::FieldType(
                                         index.data(ContactsSortFilterModel::MatchFieldRole)
                                                 .toInt())),
                         match.toString());
        }
        // A row whose EnabledRole is false, or absent, takes the palette's disabled text colour.
        case Qt::ForegroundRole:
            if (!index.data(ContactsTreeModel::EnabledRole).toBool())
                return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
            // An invalid variant makes the view use its normal text colour. The source model is
            // not asked for a colour.
            return QVariant();
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

// The view is a top-level window that deletes itself on close, while the model is the shared
// instance and stays. The display proxy is a child of the view and goes with it.
ORV_DEMO_ENTRY(QStringLiteral("Contacts"), QStringLiteral("Contacts tree"), [](DemoHost &host) {
    ContactsTreeModel *model = ContactsTreeModel::instance();

    auto *view = new QTreeView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("Shared contacts tree"));
    view->header()->hide();
    view->setModel(new ContactsDisplayModel(view));
    // The view hands its model back as a QAbstractItemModel, hence the cast; it holds because the
    // line above installed this very proxy. Setting the source resets the proxy, so the view picks
    // up rows that already exist.
    static_cast<QIdentityProxyModel *>(view->model())->setSourceModel(model);
    view->resize(420, 640);
    // A view forgets which rows were expanded when its model resets. This connection is made after
    // the proxy's own, so on a reset the proxy and view are up to date before expandAll runs. The
    // view is the context, which ends the connection when it is closed.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, &QTreeView::expandAll);
    view->show();

    // The first build runs on the next turn; then play the client's engines
    // finishing their sync, and open the organisations the way the client
    // does (the model's slot, called by name).
    QPointer<DemoHost> guard(&host);
    QTimer::singleShot(0, model, [model, guard] {
        emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
        // The slot is looked up by name at run time, so renaming it would still compile and merely
        // make this call fail. On the same thread it runs directly, and the row count logged below
        // is taken after it.
        QMetaObject::invokeMethod(model, "onAllOrgSyncComplete");
        if (guard)
            guard->log(QStringLiteral("contacts tree: %1 top-level rows").arg(model->rowCount()));
    });
});

// The picker's search popup as the share tool opens it: friends, groups,
// organisation members and school staff, each found by the text typed.
ORV_DEMO_ENTRY(
        QStringLiteral("Contacts"), QStringLiteral("Contacts search filter"), [](DemoHost &host) {
            ContactsTreeModel *model = ContactsTreeModel::instance();
            auto *window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(QStringLiteral("Contacts search filter"));
            auto *search = new QLineEdit(window);
            search->setPlaceholderText(QStringLiteral("Search contacts"));
            auto *view = new QTreeView(window);
            view->header()->hide();
            auto *layout = new QVBoxLayout(window);
            layout->addWidget(search);
            layout->addWidget(view);

            // The view owns the filter, so closing the window removes it from the shared model.
            // Each kind of contact has a Show and a Search flag, and the two are passed together
            // here.
            auto *filter = new ContactsSortFilterModel(
                    model,
                    ContactsSortFilterModel::ShowFriends | ContactsSortFilterModel::SearchFriends
                            | ContactsSortFilterModel::ShowGroups
                            | ContactsSortFilterModel::SearchGroups
                            | ContactsSortFilterModel::ShowOrgMembers
                            | ContactsSortFilterModel::SearchOrgMembers
                            | ContactsSortFilterModel::ExcludeSelf
                            | ContactsSortFilterModel::ShowSchoolEmployees
                            | ContactsSortFilterModel::SearchSchoolEmployees,
                    view);
            filter->setFilterFieldType(0x783);
            // The display model has to sit above the filter: its tooltip reads the match roles
            // through its source, and the plain contacts model under the filter is not where those
            // roles come from.
            auto *display = new ContactsDisplayModel(view);
            display->setSourceModel(filter);
            view->setModel(display);
            // Expands the results after each reset of the filter, so matches inside collapsed
            // groups are visible.
            QObject::connect(filter, &QAbstractItemModel::modelReset, view, &QTreeView::expandAll);
            QPointer<DemoHost> guard(&host);
            // The filter text is set first, so the logged count belongs to the new text. Clearing
            // the field still reaches the filter but writes no log line. The count covers
            // top-level rows, not the contacts inside them.
            QObject::connect(search, &QLineEdit::textChanged, filter,
                             [filter, guard](const QString &text) {
                                 filter->setFilterString(text);
                                 if (guard && !text.isEmpty())
                                     guard->log(QStringLiteral("search \"%1\": %2 groups")
                                                        .arg(text)
                                                        .arg(filter->rowCount()));
                             });
            window->resize(420, 640);
            window->show();
            search->setFocus();
            // A first text, so the entry shows matches at once.
            QTimer::singleShot(0, search, [search] { search->setText(QStringLiteral("a")); });
        });
