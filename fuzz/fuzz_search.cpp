// A search text from outside, through the search engine and a filter proxy
// over the contacts tree of a synthetic school whose names hold the
// characters that trip text handling.

#include "fuzzsupport.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreemodel.h"
#include "contacts/orvsearchnormaldata.h"

#include "contactsengine.h"
#include "datasetloader.h"
#include "schoolchartmanager.h"
#include "schoolgenerator.h"
#include "searchdatabaseprocess.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

// Made once in LLVMFuzzerInitialize and kept for the whole process, so an input pays only for its
// own search. The filter text of one input stays in the proxy until the next one replaces it.
ContactsSortFilterModel *g_proxy = nullptr;
OrvSearchNormalData *g_grouped = nullptr;

// Goes down the tree depth first through column 0. Each row is asked for its roles because a model
// may work out texts and match positions only when data is called. A row counts as one plus its
// descendants.
int walk(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    int rows = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        for (int role : { int(Qt::DisplayRole), int(ContactsSortFilterModel::MatchTextRole),
                          int(ContactsSortFilterModel::MatchPositionStringRole) })
            index.data(role);
        rows += 1 + walk(model, index);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareApplication();
    QJsonObject set = SchoolGenerator::generate(300, 7);
    QJsonArray users = set.value(QStringLiteral("users")).toArray();
    const QStringList odd { QStringLiteral("😀a@x.com"), QStringLiteral("<b>&amp;%1</b>"),
                            QStringLiteral("..\\/\u2028"), QString(QChar(0x200B)).repeated(40),
                            QStringLiteral("张伟 Zhang") };
    for (int i = 0; i < users.size() && i < odd.size(); ++i) {
        QJsonObject user = users.at(i).toObject();
        user.insert(QStringLiteral("nickname"), odd.at(i));
        user.insert(QStringLiteral("telephone"), QStringLiteral("86-1391234567") + odd.at(i));
        // Qt's JSON classes hand out copies, so the changed user is written back into the array
        // here, and the array into the set below, before the set is loaded.
        users[i] = user;
    }
    set.insert(QStringLiteral("users"), users);
    DataSetLoader::load(set);
    ContactsTreeModel *model = ContactsTreeModel::instance();
    // No event loop runs here, so calls queued for the model are delivered by hand, before the
    // proxy is built on it.
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    emit SchoolChartManager::instance()->syncComplete();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    // The low 26 bits are set and CheckedOnly is then cleared, which leaves the other options on.
    const int everything = 0x3FFFFFF & ~ContactsSortFilterModel::CheckedOnly;
    g_proxy = new ContactsSortFilterModel(model, everything);
    g_proxy->setFilterFieldType(0x7FF);
    g_grouped = new OrvSearchNormalData;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    // The filter has to be in place before the walk, which then reads the rows this text leaves.
    g_proxy->setFilterString(text);
    walk(g_proxy);
    g_grouped->setSearchUserData(text, false);
    auto *engine = SearchDataBaseProcess::getInstance();
    SearchDataBaseProcess::Records records;
    engine->getFriendCount(text, records);
    QMap<quint64, int> counts;
    engine->getEmployeeCount(text, counts);
    return 0;
}
