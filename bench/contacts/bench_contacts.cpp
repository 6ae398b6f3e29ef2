// Building the shared contacts tree from the engines for synthetic schools
// of 10,000 and 100,000 contacts: time from instance() to the end of the
// first build, then the class groups of the contacts engine's sync, and
// the memory the tree keeps per row; then changes arriving from the
// engines once the tree is built. Prints figures; asserts nothing.

#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "datasetloader.h"
#include "schoolgenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLocale>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

int countRows(const AbstractTreeItem *item)
{
    int rows = 0;
    for (const AbstractTreeItem *child : item->children())
        rows += 1 + countRows(child);
    return rows;
}

const ContactsTreeItem *largestGroup(const AbstractTreeItem *item)
{
    const ContactsTreeItem *best = nullptr;
    for (const AbstractTreeItem *child : item->children()) {
        const ContactsTreeItem *candidate = largestGroup(child);
        if (!candidate || candidate->childCount() < child->childCount())
            candidate = static_cast<const ContactsTreeItem *>(child);
        if (!best || candidate->childCount() > best->childCount())
            best = candidate;
    }
    return best;
}

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct LiveUpdates
{
    double addedCluster = 0;
    int addedClusterResets = 0;
    double renamedFriend = 0;
    int renamedFriendResets = 0;
    double newMessage = 0;
    int newMessageRemoved = 0;
    int newMessageInserted = 0;
    int recentChats = 0;
};

// How often the model resets while change runs.
int resetsDuring(ContactsTreeModel *model, const std::function<void()> &change)
{
    int count = 0;
    const QMetaObject::Connection connection = QObject::connect(
            model, &QAbstractItemModel::modelReset, model, [&count] { ++count; });
    change();
    QObject::disconnect(connection);
    return count;
}

// An added class, a friend's new name and a new message in the oldest
// recent chat, each from its engine signal until the model has announced it.
LiveUpdates liveUpdates(ContactsTreeModel *model)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    LiveUpdates live;
    QElapsedTimer timer;

    auto added = std::make_shared<OrvEngine::ClusterInfo>(
            OrvEngine::ClusterID(9000000001ULL, OrvEngine::ClusterTypeClass),
            QStringLiteral("Added class"));
    contacts->setCluster(added);
    live.addedClusterResets = resetsDuring(model, [&] {
        timer.start();
        emit contacts->signalAddCluster({ added->id() });
        live.addedCluster = ms(timer);
    });

    const QModelIndex friends
            = model->indexByValue(QModelIndex(), ContactsTreeItem::MyFriendsZoom,
                                  OrvEngine::ClusterID(ContactsTreeItem::MyFriendsZoom,
                                                       OrvEngine::ClusterTypeContactsGroup));
    const auto chat = model->index(model->rowCount(friends) / 2, 0, friends)
                              .data(ContactsTreeModel::ClusterIdRole)
                              .value<OrvEngine::ClusterID>();
    if (const OrvEngine::UserInfoPtr person = contacts->userInfoByClusterId(chat)) {
        auto renamed = std::make_shared<OrvEngine::UserInfo>(*person);
        renamed->setNickname(QStringLiteral("Aaron Renamed"));
        renamed->setDisplayName(QStringLiteral("Aaron Renamed"));
        contacts->setUser(renamed);
        live.renamedFriendResets = resetsDuring(model, [&] {
            timer.start();
            emit contacts->updateClusterInfo({ chat });
            live.renamedFriend = ms(timer);
        });
    }

    const QModelIndex recent
            = model->indexByValue(QModelIndex(), ContactsTreeItem::RecentChatsZoom,
                                  OrvEngine::ClusterID(ContactsTreeItem::RecentChatsZoom,
                                                       OrvEngine::ClusterTypeContactsGroup));
    live.recentChats = model->rowCount(recent);
    if (live.recentChats > 0) {
        auto message = std::make_shared<OrvEngine::Session>();
        message->clusterID = model->index(live.recentChats - 1, 0, recent)
                                     .data(ContactsTreeModel::ClusterIdRole)
                                     .value<OrvEngine::ClusterID>();
        message->msgTime = 0xffffffffu;
        int removed = 0;
        int inserted = 0;
        const auto rowsIn = QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                                             [&inserted] { ++inserted; });
        const auto rowsOut = QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                                              [&removed] { ++removed; });
        timer.start();
        emit OrvEngine::ChatEngine::instance()->updateSessions({ message });
        live.newMessage = ms(timer);
        QObject::disconnect(rowsIn);
        QObject::disconnect(rowsOut);
        live.newMessageRemoved = removed;
        live.newMessageInserted = inserted;
    }
    return live;
}

void run(int contacts)
{
    DataSetLoader::load(SchoolGenerator::generate(contacts));
    // The engine indexes large member lists on first use; do it now so
    // that the memory below is the tree's own.
    for (const OrvEngine::ClusterInfoPtr &cluster :
         OrvEngine::ContactsEngine::instance()->allClusters())
        cluster->hasMember(0);
    malloc_trim(0);
    const size_t heapBefore = heapInUse();

    QElapsedTimer timer;
    timer.start();
    ContactsTreeModel *model = ContactsTreeModel::instance();
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [&resets] { ++resets; });
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    const double build = ms(timer);
    const int buildResets = resets;

    timer.restart();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    const double classGroups = ms(timer);
    const int classGroupResets = resets - buildResets;

    const int rows = countRows(model->root());
    const size_t heapAfter = heapInUse();

    // The same whole-tree sort the model ends every rebuild with, on a tree
    // that is sorted already.
    timer.restart();
    static_cast<ContactsTreeItem *>(model->root())->sort();
    const double resort = ms(timer);

    // The largest group shuffled and sorted with compareItem alone, then
    // with the keyed sort.
    const ContactsTreeItem *group = largestGroup(model->root());
    QList<AbstractTreeItem *> children = group->children();
    std::mt19937 random(1);
    std::shuffle(children.begin(), children.end(), random);
    const QList<AbstractTreeItem *> shuffled = children;
    timer.restart();
    std::stable_sort(children.begin(), children.end(), &ContactsTreeItem::compareItem);
    const double directSort = ms(timer);
    auto *copy = const_cast<ContactsTreeItem *>(group);
    copy->refChildren() = shuffled;
    timer.restart();
    copy->sort();
    const double keyedSort = ms(timer);

    // Checking people one by one, as "check all" of a picker does.
    std::vector<QModelIndex> staff;
    model->indexByZoomType(QModelIndex(), ContactsTreeItem::SchoolDeptZoom, staff);
    std::vector<QModelIndex> people;
    for (const QModelIndex &department : staff) {
        for (int row = 0; row < model->rowCount(department); ++row) {
            const QModelIndex index = model->index(row, 0, department);
            if (index.data(ContactsTreeModel::ItemTypeRole).toInt()
                == ContactsTreeItem::SchoolEmployeeItem)
                people.push_back(index);
        }
    }
    timer.restart();
    for (const QModelIndex &index : people)
        model->setData(index, int(Qt::Checked), Qt::CheckStateRole);
    const double checkAll = ms(timer);

    const LiveUpdates live = liveUpdates(model);

    std::printf("contacts %d: %d rows\n", contacts, rows);
    std::printf("  first build (instance to end of onInitComplete)  %8.1f ms  (%d reset)\n", build,
                buildResets);
    std::printf("  class groups (contacts engine sync)              %8.1f ms  (%d reset)\n",
                classGroups, classGroupResets);
    std::printf("  tree ready                                       %8.1f ms\n",
                build + classGroups);
    std::printf("  memory kept by the tree                          %8.1f bytes/row\n",
                double(heapAfter - heapBefore) / rows);
    std::printf("  whole-tree sort                                  %8.1f ms\n", resort);
    std::printf("  largest group (%d rows): keyed sort %.1f ms, compareItem sort %.1f ms\n",
                group->childCount(), keyedSort, directSort);
    std::printf("  check %zu staff rows one by one                 %8.1f ms\n", people.size(),
                checkAll);
    std::printf("  one added class (engine signal to end of reset)  %8.2f ms  (%d reset)\n",
                live.addedCluster, live.addedClusterResets);
    std::printf("  one renamed friend (same)                        %8.2f ms  (%d reset)\n",
                live.renamedFriend, live.renamedFriendResets);
    std::printf(
            "  a new message in the oldest of %d recent chats   %8.2f ms  (%d rows out, %d in)\n",
            live.recentChats, live.newMessage, live.newMessageRemoved, live.newMessageInserted);
    std::fflush(stdout);

    ContactsTreeModel::release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DataSetLoader::clear();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption locale(QStringLiteral("locale"),
                                    QStringLiteral("Collate names for this locale (zh_CN)."),
                                    QStringLiteral("name"), QStringLiteral("zh_CN"));
    parser.addOption(locale);
    parser.addPositionalArgument(QStringLiteral("contacts"),
                                 QStringLiteral("School sizes to build."));
    parser.process(app);
    // Before the first comparison: localeAwareCompare keeps the locale it
    // first collated with.
    QLocale::setDefault(QLocale(parser.value(locale)));
    std::printf("locale %s\n", qPrintable(QLocale().name()));

    QList<int> sizes;
    for (const QString &size : parser.positionalArguments())
        sizes << size.toInt();
    if (sizes.isEmpty())
        sizes = { 10000, 100000 };
    for (int size : sizes)
        run(size);
    return 0;
}
