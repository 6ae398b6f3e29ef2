// Building the shared contacts tree from the engines for synthetic schools
// of 10,000 and 100,000 contacts: time from instance() to the end of the
// first build, then the class groups of the contacts engine's sync, and
// the memory the tree keeps per row; then changes arriving from the
// engines once the tree is built. Then the filter proxies over that tree:
// one keystroke in a picker's search popup (the search and the refilter of
// every row it shows), the picker tree filtered afresh, single rows changed
// one by one, and checking and unchecking a whole school, each beside Qt's
// own recursive QSortFilterProxyModel over the same tree and text. Prints
// figures; asserts nothing.

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "contacts/orvsearchnormaldata.h"

#include "benchtools.h"
#include "chatengine.h"
#include "contactsengine.h"
#include "datasetloader.h"
#include "schoolgenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLocale>
#include <QSortFilterProxyModel>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

using namespace BenchTools;

namespace {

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

// Other work on the machine shows as noise; every figure is the median of
// a few rounds.
constexpr int Rounds = 5;

// The picker's contacts tree as the share tool opens it.
constexpr int PickerTreeFlags = ContactsSortFilterModel::ShowFriends
        | ContactsSortFilterModel::ShowGroups | ContactsSortFilterModel::ShowOrgMembers
        | ContactsSortFilterModel::ExcludeSelf | ContactsSortFilterModel::KeepSchoolGroups
        | ContactsSortFilterModel::ShowSchoolEmployees;

void keystrokes(ContactsTreeModel *model)
{
    // The picker's search popup as the share tool opens it.
    const int searchFlags = ContactsSortFilterModel::ShowFriends
            | ContactsSortFilterModel::SearchFriends | ContactsSortFilterModel::ShowGroups
            | ContactsSortFilterModel::SearchGroups | ContactsSortFilterModel::ShowOrgMembers
            | ContactsSortFilterModel::SearchOrgMembers | ContactsSortFilterModel::ExcludeSelf
            | ContactsSortFilterModel::ShowSchoolEmployees
            | ContactsSortFilterModel::SearchSchoolEmployees;
    const QStringList texts { QStringLiteral("z"), QStringLiteral("zh"), QStringLiteral("zha"),
                              QStringLiteral("zhan"), QString() };
    const size_t count = size_t(texts.size());
    std::vector<std::vector<double>> engine(count), ours(count), qt(count);
    std::vector<int> ourRows(count), qtRows(count);
    QElapsedTimer timer;
    // The client's search engine keeps its index on disk; the stand-in
    // reads the engines into memory on its first search, so that happens
    // before anything is timed.
    {
        OrvSearchNormalData warm;
        warm.setSearchModeType(OrvSearchNormalData::SearchModeFriend);
        warm.setSearchUserData(QStringLiteral("warm"), false);
    }
    for (int round = 0; round < Rounds; ++round) {
        // The search engine alone, typed the same way: what is left of a
        // keystroke is the proxy's.
        {
            OrvSearchNormalData data;
            data.setSearchModeType(OrvSearchNormalData::SearchModeFriend
                                   | OrvSearchNormalData::SearchModeCourse
                                   | OrvSearchNormalData::SearchModeEmployee);
            for (size_t i = 0; i < count; ++i) {
                timer.start();
                data.setSearchUserData(texts[int(i)], false);
                engine[i].push_back(ms(timer));
            }
        }
        {
            ContactsSortFilterModel search(model, searchFlags);
            search.setFilterFieldType(0x783);
            walk(&search);
            for (size_t i = 0; i < count; ++i) {
                timer.start();
                search.setFilterString(texts[int(i)]);
                ourRows[i] = walk(&search);
                ours[i].push_back(ms(timer));
            }
        }
        {
            auto proxy = qtProxy(model);
            walk(proxy.get());
            for (size_t i = 0; i < count; ++i) {
                timer.start();
                proxy->setFilterFixedString(texts[int(i)]);
                qtRows[i] = walk(proxy.get());
                qt[i].push_back(ms(timer));
            }
        }
    }
    std::printf("  one keystroke in the search popup (search + refilter of every shown row):\n");
    std::printf("    text     ours: rows   total (search engine, proxy)  |  Qt recursive: rows  "
                "refilter  | ours/Qt (proxy alone/Qt)\n");
    for (size_t i = 0; i < count; ++i) {
        const double total = median(ours[i]);
        const double search = median(engine[i]);
        const double proxy = std::max(0.0, total - search);
        const double qtTotal = median(qt[i]);
        std::printf(
                "    %-7s  %10d  %6.1f ms (%5.1f, %5.1f)     |  %17d  %6.1f ms  | %4.2f (%4.2f)\n",
                qPrintable(QLatin1Char('"') + texts[int(i)] + QLatin1Char('"')), ourRows[i], total,
                search, proxy, qtRows[i], qtTotal, qtTotal > 0 ? total / qtTotal : 0.0,
                qtTotal > 0 ? proxy / qtTotal : 0.0);
    }
}

// The whole picker tree filtered again from scratch, as after the tree's
// reset, beside Qt's proxy laid out again over the same tree.
void refilterTree(ContactsTreeModel *model)
{
    QElapsedTimer timer;
    std::vector<double> ours, qt;
    int ourRows = 0, qtRows = 0;
    {
        ContactsSortFilterModel tree(model, PickerTreeFlags);
        tree.filterLatestChats(5);
        walk(&tree);
        for (int round = 0; round < Rounds; ++round) {
            timer.start();
            tree.refreshUi();
            ourRows = walk(&tree);
            ours.push_back(ms(timer));
        }
    }
    {
        auto proxy = qtProxy(model);
        walk(proxy.get());
        for (int round = 0; round < Rounds; ++round) {
            timer.start();
            proxy->invalidate();
            qtRows = walk(proxy.get());
            qt.push_back(ms(timer));
        }
    }
    std::printf("  the picker tree filtered afresh: ours %.1f ms (%d rows), Qt recursive "
                "%.1f ms (%d rows, no text) | ours/Qt %.2f\n",
                median(ours), ourRows, median(qt), qtRows, median(ours) / median(qt));
}

void checkWholeSchool(ContactsTreeModel *model)
{
    QElapsedTimer timer;
    std::vector<double> ourCheck, ourUncheck, qtCheck, qtUncheck;
    int members = 0;
    for (int round = 0; round < Rounds; ++round) {
        {
            // A picker's tree and its chosen list, both shown in full; each
            // time the walk, the tree's reset and both shown again.
            ContactsSortFilterModel tree(model, PickerTreeFlags);
            tree.filterLatestChats(5);
            ContactsSortFilterModel selected(model, ContactsSortFilterModel::CheckedOnly);
            walk(&tree);
            walk(&selected);
            const QModelIndex school = largestSchool(&tree);
            members = school.data(ContactsSortFilterModel::LeafCountRole).toInt();
            int limit = -1;
            timer.start();
            tree.check(school, limit);
            walk(&tree);
            walk(&selected);
            ourCheck.push_back(ms(timer));
            timer.restart();
            tree.uncheck(largestSchool(&tree));
            walk(&tree);
            walk(&selected);
            ourUncheck.push_back(ms(timer));
        }
        {
            // Qt's proxy has no group check: every person row is checked
            // through it, one after the other, then it is shown.
            auto proxy = qtProxy(model);
            walk(proxy.get());
            std::vector<QPersistentModelIndex> people;
            const std::function<void(const QModelIndex &)> collect
                    = [&](const QModelIndex &parent) {
                          for (int row = 0; row < proxy->rowCount(parent); ++row) {
                              const QModelIndex index = proxy->index(row, 0, parent);
                              if (proxy->hasChildren(index))
                                  collect(index);
                              else if (index.data(ContactsTreeModel::ItemTypeRole).toInt()
                                       == ContactsTreeItem::SchoolEmployeeItem)
                                  people.push_back(index);
                          }
                      };
            collect(largestSchool(proxy.get()));
            timer.start();
            for (const QPersistentModelIndex &index : people)
                proxy->setData(index, int(Qt::Checked), Qt::CheckStateRole);
            walk(proxy.get());
            qtCheck.push_back(ms(timer));
            timer.restart();
            for (const QPersistentModelIndex &index : people)
                proxy->setData(index, int(Qt::Unchecked), Qt::CheckStateRole);
            walk(proxy.get());
            qtUncheck.push_back(ms(timer));
        }
    }
    std::printf("  check all of a school of %d people and show the picker's tree and chosen list,\n"
                "  then uncheck: ours (group check, the tree's reset) check %.1f ms, uncheck %.1f "
                "ms;\n  Qt recursive (one setData per person) check %.1f ms, uncheck %.1f ms | "
                "ours/Qt %.2f, %.2f\n",
                members, median(ourCheck), median(ourUncheck), median(qtCheck), median(qtUncheck),
                median(ourCheck) / median(qtCheck), median(ourUncheck) / median(qtUncheck));
}

// Every friend's row announced changed, one after the other; apart, so
// that a profiler can collect it (callgrind --toggle-collect), once for
// our proxies and once for Qt's.
void announceRows(ContactsTreeModel *model, const QModelIndex &friends, int count)
{
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model->index(row, 0, friends);
        emit model->dataChanged(index, index, { Qt::DecorationRole });
    }
}

Q_NEVER_INLINE void announceToOurs(ContactsTreeModel *model, const QModelIndex &friends, int count)
{
    announceRows(model, friends, count);
}

Q_NEVER_INLINE void announceToQt(ContactsTreeModel *model, const QModelIndex &friends, int count)
{
    announceRows(model, friends, count);
}

// Single rows announced changed one after the other, as when the
// friends' avatars arrive, with a search popup and the chosen list open:
// each change is tested alone, never the whole group again.
void rowsChangedOneByOne(ContactsTreeModel *model)
{
    const QModelIndex friends
            = model->indexByValue(QModelIndex(), ContactsTreeItem::MyFriendsZoom,
                                  OrvEngine::ClusterID(ContactsTreeItem::MyFriendsZoom,
                                                       OrvEngine::ClusterTypeContactsGroup));
    const int count = model->rowCount(friends);
    if (count == 0)
        return;
    // One friend at the end is checked: the chosen list keeps the friends
    // group for that row alone.
    const QModelIndex last = model->index(count - 1, 0, friends);
    model->setData(last, int(Qt::Checked), Qt::CheckStateRole);
    QElapsedTimer timer;
    std::vector<double> ours, qt;
    for (int round = 0; round < Rounds; ++round) {
        {
            ContactsSortFilterModel search(model,
                                           ContactsSortFilterModel::ShowFriends
                                                   | ContactsSortFilterModel::SearchFriends);
            search.setFilterFieldType(0x783);
            search.setFilterString(QStringLiteral("zhan"));
            ContactsSortFilterModel selected(model, ContactsSortFilterModel::CheckedOnly);
            walk(&search);
            walk(&selected);
            timer.start();
            announceToOurs(model, friends, count);
            ours.push_back(ms(timer));
        }
        {
            auto proxy = qtProxy(model);
            proxy->setFilterFixedString(QStringLiteral("zhan"));
            walk(proxy.get());
            timer.start();
            announceToQt(model, friends, count);
            qt.push_back(ms(timer));
        }
    }
    model->setData(last, int(Qt::Unchecked), Qt::CheckStateRole);
    std::printf("  %d friends' rows changed one by one (search popup and chosen list open): "
                "ours %.1f ms, Qt recursive %.1f ms | ours/Qt %.2f\n",
                count, median(ours), median(qt), median(ours) / median(qt));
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
    model->resetCheckState();

    keystrokes(model);
    refilterTree(model);
    rowsChangedOneByOne(model);
    checkWholeSchool(model);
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
