#include "demohost.h"

#include "contacts/contactstreemodel.h"

#include "contactsengine.h"

#include <QBrush>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPalette>
#include <QTimer>
#include <QTreeView>

namespace {

// The tree's own roles carry names and titles; a plain view wants them as
// display text.
class ContactsDisplayModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole: {
            const QString name = index.data(ContactsTreeModel::NameRole).toString();
            return name.isEmpty() ? ContactsTreeModel::itemTypeToString(
                           index.data(ContactsTreeModel::ItemTypeRole).toInt())
                                  : name;
        }
        case Qt::ToolTipRole:
            return index.data(ContactsTreeModel::ClusterIdRole)
                    .value<OrvEngine::ClusterID>()
                    .toString();
        case Qt::ForegroundRole:
            if (!index.data(ContactsTreeModel::EnabledRole).toBool())
                return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
            return QVariant();
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Contacts"), QStringLiteral("Contacts tree"), [](DemoHost &host) {
    ContactsTreeModel *model = ContactsTreeModel::instance();

    auto *view = new QTreeView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("Shared contacts tree"));
    view->header()->hide();
    view->setModel(new ContactsDisplayModel(view));
    static_cast<QIdentityProxyModel *>(view->model())->setSourceModel(model);
    view->resize(420, 640);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, &QTreeView::expandAll);
    view->show();

    // The first build runs on the next turn; then play the client's engines
    // finishing their sync, and open the organisations the way the client
    // does (the model's slot, called by name).
    QPointer<DemoHost> guard(&host);
    QTimer::singleShot(0, model, [model, guard] {
        emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
        QMetaObject::invokeMethod(model, "onAllOrgSyncComplete");
        if (guard)
            guard->log(QStringLiteral("contacts tree: %1 top-level rows").arg(model->rowCount()));
    });
});
