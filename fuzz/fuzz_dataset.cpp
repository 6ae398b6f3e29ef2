// A data set from outside, loaded into the engines and built into the
// contacts tree, as the client does at start-up, with every sync signal.

#include "fuzzsupport.h"

#include "contacts/contactstreemodel.h"

#include "contactsengine.h"
#include "datasetloader.h"
#include "schoolchartmanager.h"
#include "searchdatabaseprocess.h"

#include <QCoreApplication>

namespace {

// Counts rows depth first: a row with two leaf children adds 3. The data() results are dropped, as
// the calls serve to run the model's code for both roles.
int walk(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    int rows = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        index.data(Qt::DisplayRole);
        index.data(Qt::CheckStateRole);
        rows += 1 + walk(model, index);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject set = DataSetLoader::parse(FuzzSupport::bytes(data, size));
    if (!DataSetLoader::load(set))
        return 0;
    // Delivers the old model's deferred deletion before a new one is built, so one input's tree
    // does not carry over into the next. No event loop runs here, so posted events must be sent by
    // hand.
    ContactsTreeModel::release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ContactsTreeModel *model = ContactsTreeModel::instance();
    // Lets the new model's queued calls run before the sync signals arrive.
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    emit SchoolChartManager::instance()->syncComplete();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    QMetaObject::invokeMethod(model, "onAllOrgSyncComplete");
    walk(model);
    QMap<quint64, int> counts;
    SearchDataBaseProcess::getInstance()->getEmployeeCount(QStringLiteral("a"), counts);
    return 0;
}
