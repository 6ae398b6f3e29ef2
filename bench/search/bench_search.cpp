// One search, as each keystroke of a picker or of the search list runs it,
// for synthetic schools of 10,000 and 100,000 contacts: the grouped tree
// of the search list and the flat records of the filter proxies (a picker
// has three), typed on letter by letter and as a fresh text, the first
// search after the engines announced a change, and what the engine's index
// costs to build and keep. Prints figures; asserts nothing.

#include "contacts/orvsearchnormaldata.h"

#include "benchtools.h"
#include "contactsengine.h"
#include "datasetloader.h"
#include "schoolgenerator.h"
#include "searchdatabaseprocess.h"

#include <QApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

using namespace BenchTools;

namespace {

// Shares nothing with any text below, so the next search scans the whole
// index instead of narrowing the last one.
const QString Unrelated = QStringLiteral("~");

int countNodes(const OrvSearchNormalData::Node *node)
{
    int count = 0;
    for (const OrvSearchNormalData::Node *child : node->getChilds())
        count += 1 + countNodes(child);
    return count;
}

struct Row
{
    int groupedNodes = 0;
    int flatRecords = 0;
    double grouped = 0;
    double firstFlat = 0;
    double threeFlat = 0;
    double freshGrouped = 0;
    double freshThreeFlat = 0;
};

void run(int contacts)
{
    DataSetLoader::load(SchoolGenerator::generate(contacts));
    auto *engine = SearchDataBaseProcess::getInstance();

    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    QElapsedTimer timer;
    timer.start();
    SearchDataBaseProcess::Records none;
    engine->getFriendCount(Unrelated, none);
    const double indexBuild = ms(timer);
    const double indexMemory = double(heapInUse() - heapBefore) / (1024.0 * 1024.0);

    OrvSearchNormalData grouped;
    OrvSearchNormalData proxies[3];
    OrvSearchNormalData *flat[3] = { &proxies[0], &proxies[1], &proxies[2] };
    for (OrvSearchNormalData *data : flat)
        data->setSearchModeType(OrvSearchNormalData::SearchModeFriend
                                | OrvSearchNormalData::SearchModeCourse
                                | OrvSearchNormalData::SearchModeEmployee);

    const QStringList texts { QStringLiteral("z"),
                              QStringLiteral("zh"),
                              QStringLiteral("zha"),
                              QStringLiteral("zhan"),
                              QString(),
                              QStringLiteral("wei"),
                              QStringLiteral("138"),
                              QStringLiteral("grade 1"),
                              QStringLiteral("张") };
    // Each figure is the median of a few runs: freeing the trees of the
    // run before makes single runs jumpy.
    constexpr int Runs = 5;
    QVector<QVector<Row>> runs(Runs, QVector<Row>(texts.size()));
    for (QVector<Row> &rows : runs) {
        // Typed on, one letter after the other: the engine still holds the
        // matches of the text before. The search list first, then a
        // picker's three proxies.
        for (int i = 0; i < texts.size(); ++i) {
            timer.restart();
            grouped.setSearchUserData(texts[i], false);
            rows[i].grouped = ms(timer);
            rows[i].groupedNodes = countNodes(grouped.getRootNode());
        }
        engine->getFriendCount(Unrelated, none);
        for (int i = 0; i < texts.size(); ++i) {
            timer.restart();
            flat[0]->setSearchUserData(texts[i], false);
            rows[i].firstFlat = ms(timer);
            flat[1]->setSearchUserData(texts[i], false);
            flat[2]->setSearchUserData(texts[i], false);
            rows[i].threeFlat = ms(timer);
            rows[i].flatRecords = flat[0]->getRootNode()->getChildCount();
        }
        // Fresh: each text looked for from scratch.
        for (int i = 0; i < texts.size(); ++i) {
            engine->getFriendCount(Unrelated, none);
            timer.restart();
            grouped.setSearchUserData(texts[i], false);
            rows[i].freshGrouped = ms(timer);
            engine->getFriendCount(Unrelated, none);
            timer.restart();
            for (OrvSearchNormalData *data : flat)
                data->setSearchUserData(texts[i], false);
            rows[i].freshThreeFlat = ms(timer);
        }
    }
    QVector<Row> rows(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        auto median = [&runs, i](double Row::*field) {
            QVector<double> values;
            for (const QVector<Row> &run : runs)
                values << run[i].*field;
            std::sort(values.begin(), values.end());
            return values[Runs / 2];
        };
        rows[i] = runs[0][i];
        for (double Row::*field : { &Row::grouped, &Row::firstFlat, &Row::threeFlat,
                                    &Row::freshGrouped, &Row::freshThreeFlat })
            rows[i].*field = median(field);
    }

    // The first keystroke after the engines announced a change: the index
    // reads again only what changed.
    auto *engines = OrvEngine::ContactsEngine::instance();
    OrvEngine::ClusterInfoPtr someFriend;
    for (const OrvEngine::ClusterInfoPtr &cluster : engines->allClusters()) {
        if (cluster->id().type == OrvEngine::ClusterTypeUser) {
            someFriend = cluster;
            break;
        }
    }
    const quint64 friendUid = someFriend->targetMember(SchoolGenerator::currentUid())->id();
    engines->userInfoByUid(friendUid)->setNickname(QStringLiteral("Zhang Renamed"));
    emit engines->updateUserInfo({ friendUid });
    engine->getFriendCount(Unrelated, none);
    timer.restart();
    grouped.setSearchUserData(QStringLiteral("zhan"), false);
    const double afterRename = ms(timer);

    auto added = std::make_shared<OrvEngine::ClusterInfo>(
            OrvEngine::ClusterID(990001, OrvEngine::ClusterTypeGroup),
            QStringLiteral("Zhang family group"));
    added->setMembers(
            { std::make_shared<OrvEngine::ClusterMemberInfo>(SchoolGenerator::currentUid()) });
    engines->setCluster(added);
    emit engines->signalAddCluster({ added->id() });
    engine->getFriendCount(Unrelated, none);
    timer.restart();
    grouped.setSearchUserData(QStringLiteral("zhan"), false);
    const double afterAdd = ms(timer);

    std::printf("contacts %d: index built in %.1f ms, %.1f MB\n", contacts, indexBuild,
                indexMemory);
    std::printf("  %-8s | %-26s | %-38s\n", "", "search list (grouped)",
                "picker (flat, 3 proxies)");
    std::printf("  %-8s | %7s %8s %9s | %7s %9s %9s %9s\n", "text", "nodes", "typed", "fresh",
                "records", "1st typed", "3 typed", "3 fresh");
    for (int i = 0; i < texts.size(); ++i) {
        const Row &row = rows[i];
        std::printf("  %-8s | %7d %5.2f ms %6.2f ms | %7d %6.2f ms %6.2f ms %6.2f ms\n",
                    texts[i].isEmpty() ? "(empty)" : qPrintable(texts[i]), row.groupedNodes,
                    row.grouped, row.freshGrouped, row.flatRecords, row.firstFlat, row.threeFlat,
                    row.freshThreeFlat);
    }
    std::printf("  \"zhan\" after one renamed friend %.2f ms, after one added cluster %.2f ms "
                "(typed on: %.2f ms)\n",
                afterRename, afterAdd, rows[3].grouped);
    std::fflush(stdout);
    DataSetLoader::clear();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = { 10000, 100000 };
    for (int size : sizes)
        run(size);
    return 0;
}
