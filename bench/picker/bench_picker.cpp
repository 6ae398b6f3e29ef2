// The contacts picker at school sizes from 10,000 to 100,000 contacts, end
// to end: the shared tree built from the engines, a word typed into a shown
// picker's search box letter by letter with its tree expanded, a whole
// school checked and unchecked with one click, and a cluster added and a
// friend renamed by the engines while a picker is open. Each figure stands
// beside Qt's own answer to the same job in the same run: a recursive
// QSortFilterProxyModel over the same tree, under an expanded QTreeView
// where the job includes a view. A view's update counts until its events
// are processed and the window has been painted (which lays out the rows
// it shows). Prints figures; asserts nothing.

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "contacts/orvsearchnormaldata.h"
#include "picker/contactsselectview.h"
#include "picker/contactsselectviewmodel.h"
#include "picker/contactstreeview.h"

#include "benchtools.h"
#include "contactsengine.h"
#include "datasetloader.h"
#include "orvsearchlineedit.h"
#include "orvtranslations.h"
#include "schoolgenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Proxy = ContactsSortFilterModel;

using namespace BenchTools;

namespace {

// Other work on the machine shows as noise: our figures are the median of
// a few rounds. Qt's view can take many seconds for one keystroke, so its
// rounds stop once they have taken this long.
constexpr int Rounds = 5;
constexpr double QtRoundBudgetMs = 3000;

const QSize WindowSize(688, 524);

// Set from the command line: Qt's side left out (to profile ours alone),
// and the parts to run.
bool withQt = true;
QStringList parts;

bool runs(const char *part)
{
    return parts.isEmpty() || parts.contains(QLatin1String(part));
}

// What a view's update costs once the change is announced: the queued
// work, the delayed layouts, and the paint of the whole window (which lays
// out whatever is still pending and paints the rows in sight).
void settle(QWidget *window)
{
    QCoreApplication::processEvents();
    const QPixmap painted = window->grab();
    Q_UNUSED(painted)
    QCoreApplication::processEvents();
}

// Qt's proxy under a plain expanded QTreeView in a shown window of the
// picker's size.
struct QtView
{
    std::unique_ptr<QSortFilterProxyModel> proxy;
    std::unique_ptr<QWidget> window;
    QTreeView *view = nullptr;

    explicit QtView(QAbstractItemModel *model)
        : proxy(qtProxy(model))
        , window(std::make_unique<QWidget>())
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new QTreeView(window.get());
        view->setHeaderHidden(true);
        view->setModel(proxy.get());
        // A reset of the tree comes through as the proxy's, which collapses
        // every row: expanded again, as the picker restores its rows.
        QObject::connect(proxy.get(), &QAbstractItemModel::modelReset, view,
                         [this] { view->expandAll(); });
        layout->addWidget(view);
        window->resize(WindowSize);
        window->show();
        view->expandAll();
        settle(window.get());
    }
};

// A picker as its callers make one, in a shown window, once its three
// trees have their models; its contacts tree expanded.
class Picker
{
public:
    explicit Picker(SelectWidgetModel mode)
        : m_window(std::make_unique<QWidget>())
    {
        m_handle = ContactsSelectViewModel::createContactsSelectTool(mode, ClusterID(),
                                                                     m_window.get());
        m_view = qobject_cast<ContactsSelectView *>(m_handle->getContactsSelectWidget());
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        m_window->resize(WindowSize);
        m_window->show();
        for (int turn = 0; turn < 1000 && !tree()->model(); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle(m_window.get());
        tree()->expandAll();
        settle(m_window.get());
    }

    QWidget *window() const { return m_window.get(); }
    ContactsTreeView *tree() const { return m_view->getCommonTreeView(); }
    ContactsTreeView *chosen() const
    {
        return m_view->findChild<ContactsTreeView *>(QStringLiteral("selectedTreeView"));
    }
    ContactsTreeView *search() const { return m_view->getSearchPopupTreeView(); }
    Proxy *treeModel() const { return qobject_cast<Proxy *>(tree()->model()); }
    void type(const QString &text) const
    {
        m_view->findChild<OrvSearchLineEdit *>()->setText(text);
    }

private:
    std::unique_ptr<QWidget> m_window;
    ContactsSelectViewModel *m_handle = nullptr;
    ContactsSelectView *m_view = nullptr;
};

// One line of the table.
struct Figure
{
    QString what;
    double ours = 0;
    double qt = 0;
    QString unit = QStringLiteral("ms");
};

struct Size
{
    int contacts = 0;
    int rows = 0;
    std::vector<Figure> figures;
};

// The rows of the tree as Qt's own tree model holds them: its name, kind
// and identity per row, built from the same tree.
void copyRows(const AbstractTreeItem *from, QStandardItem *to)
{
    const QList<AbstractTreeItem *> children = from->children();
    QList<QStandardItem *> rows;
    rows.reserve(children.size());
    for (const AbstractTreeItem *child : children) {
        const auto *item = static_cast<const Item *>(child);
        auto *row = new QStandardItem(item->name());
        row->setData(int(item->type()), ContactsTreeModel::ItemTypeRole);
        row->setData(QVariant::fromValue(item->value()), ContactsTreeModel::ClusterIdRole);
        copyRows(child, row);
        rows.append(row);
    }
    if (!rows.isEmpty())
        to->appendRows(rows);
}

ContactsTreeModel *buildTree(Size &size)
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    // The engine indexes large member lists on first use; done now, the
    // memory below is the tree's own.
    for (const OrvEngine::ClusterInfoPtr &cluster : contacts->allClusters())
        cluster->hasMember(0);
    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    QElapsedTimer timer;
    timer.start();
    ContactsTreeModel *model = ContactsTreeModel::instance();
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    emit contacts->syncAllComplete();
    QMetaObject::invokeMethod(model, "onAllOrgSyncComplete");
    const double build = ms(timer);
    size.rows = countRows(model->root());
    const double ourBytes = double(heapInUse() - heapBefore) / size.rows;

    malloc_trim(0);
    const size_t qtBefore = heapInUse();
    timer.restart();
    auto standard = std::make_unique<QStandardItemModel>();
    copyRows(model->root(), standard->invisibleRootItem());
    const double qtBuild = ms(timer);
    const double qtBytes = double(heapInUse() - qtBefore) / size.rows;
    standard.reset();

    size.figures.push_back({ QStringLiteral("tree built from the engines (Qt: a "
                                            "QStandardItemModel of the same rows)"),
                             build, qtBuild });
    size.figures.push_back(
            { QStringLiteral("memory per row"), ourBytes, qtBytes, QStringLiteral("B") });
    return model;
}

const QStringList &typedTexts()
{
    static const QStringList texts { QStringLiteral("z"), QStringLiteral("zh"),
                                     QStringLiteral("zha"), QStringLiteral("zhan"), QString() };
    return texts;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Qt's view, typed into the same way; its rounds stop at the budget.
std::vector<std::vector<double>> qtTyping(ContactsTreeModel *model)
{
    const QStringList &texts = typedTexts();
    std::vector<std::vector<double>> times(size_t(texts.size()));
    if (!withQt)
        return times;
    QtView qt(model);
    QElapsedTimer timer;
    QElapsedTimer budget;
    budget.start();
    for (int round = 0; round < Rounds && (round == 0 || ms(budget) < QtRoundBudgetMs); ++round) {
        for (int i = 0; i < texts.size(); ++i) {
            timer.start();
            qt.proxy->setFilterFixedString(texts[i]);
            // As the picker's search popup does: every row it shows is
            // expanded.
            qt.view->expandAll();
            settle(qt.window.get());
            times[size_t(i)].push_back(ms(timer));
        }
    }
    return times;
}

// One keystroke until the window is painted; apart, so that a profiler can
// collect keystrokes alone (callgrind --toggle-collect).
Q_NEVER_INLINE double typeOnce(const Picker &picker, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    picker.type(text);
    settle(picker.window());
    return ms(timer);
}

void keystrokes(ContactsTreeModel *model, Size &size)
{
    const QStringList &texts = typedTexts();
    {
        // The client's search engine keeps its index on disk; the stand-in
        // reads the engines into memory on its first search.
        OrvSearchNormalData warm;
        warm.setSearchModeType(OrvSearchNormalData::SearchModeFriend);
        warm.setSearchUserData(QStringLiteral("warm"), false);
    }
    std::vector<std::vector<double>> ours(size_t(texts.size()));
    {
        Picker picker(ShareToChatModel);
        for (int round = 0; round < Rounds; ++round) {
            for (int i = 0; i < texts.size(); ++i)
                ours[size_t(i)].push_back(typeOnce(picker, texts[i]));
        }
    }
    const std::vector<std::vector<double>> qt = qtTyping(model);
    for (int i = 0; i < texts.size(); ++i) {
        size.figures.push_back(
                { QStringLiteral("keystroke %1 in the picker, end to end").arg(quoted(texts[i])),
                  median(ours[size_t(i)]), median(qt[size_t(i)]) });
    }
}

// The popup's proxy alone: the search and the refilter, every row it
// shows asked for as a view would; beside Qt's proxy alone.
void refilterAlone(ContactsTreeModel *model, Size &size)
{
    const int searchFlags = Proxy::ShowFriends | Proxy::SearchFriends | Proxy::ShowGroups
            | Proxy::SearchGroups | Proxy::ShowOrgMembers | Proxy::SearchOrgMembers
            | Proxy::ExcludeSelf | Proxy::ShowSchoolEmployees | Proxy::SearchSchoolEmployees;
    const QStringList &texts = typedTexts();
    std::vector<double> ours, qt;
    QElapsedTimer timer;
    for (int round = 0; round < Rounds; ++round) {
        {
            Proxy search(model, searchFlags);
            search.setFilterFieldType(0x783);
            walk(&search);
            timer.start();
            for (const QString &text : texts) {
                search.setFilterString(text);
                walk(&search);
            }
            ours.push_back(ms(timer) / texts.size());
        }
        if (withQt) {
            auto proxy = qtProxy(model);
            walk(proxy.get());
            timer.start();
            for (const QString &text : texts) {
                proxy->setFilterFixedString(text);
                walk(proxy.get());
            }
            qt.push_back(ms(timer) / texts.size());
        }
    }
    size.figures.push_back({ QStringLiteral("one keystroke: search + refilter of the popup's "
                                            "proxy alone (mean of the five)"),
                             median(ours), median(qt) });

    // The picker's contacts tree filtered afresh, as when a proxy is made
    // or its filter bits change.
    const int treeFlags = Proxy::ShowFriends | Proxy::ShowGroups | Proxy::ShowOrgMembers
            | Proxy::ExcludeSelf | Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees;
    ours.clear();
    qt.clear();
    {
        Proxy tree(model, treeFlags);
        tree.filterLatestChats(5);
        walk(&tree);
        for (int round = 0; round < Rounds; ++round) {
            timer.start();
            tree.refreshUi();
            walk(&tree);
            ours.push_back(ms(timer));
        }
    }
    if (withQt) {
        auto proxy = qtProxy(model);
        walk(proxy.get());
        for (int round = 0; round < Rounds; ++round) {
            timer.start();
            proxy->invalidate();
            walk(proxy.get());
            qt.push_back(ms(timer));
        }
    }
    size.figures.push_back({ QStringLiteral("the picker tree's proxy filtered afresh"),
                             median(ours), median(qt) });
}

void collectPeople(const QAbstractItemModel *model, const QModelIndex &parent,
                   std::vector<QPersistentModelIndex> &people)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->hasChildren(index))
            collectPeople(model, index, people);
        else if (index.data(ContactsTreeModel::ItemTypeRole).toInt() == Item::SchoolEmployeeItem)
            people.push_back(index);
    }
}

// A left click on the check box of a group row in the picker's tree (the
// class picker draws one on group rows).
void clickCheckBox(const Picker &picker, const QModelIndex &row)
{
    ContactsTreeView *tree = picker.tree();
    const QRect rect = tree->visualRect(row);
    const QPoint at(rect.left() + 14, rect.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &release);
}

void checkAll(ContactsTreeModel *model, Size &size)
{
    std::vector<double> ourCheck, ourUncheck, qtCheck, qtUncheck;
    int people = 0;
    bool missed = false;
    QElapsedTimer timer;
    {
        Picker picker(InviteToClassModel);
        for (int round = 0; round < Rounds; ++round) {
            const QModelIndex school = largestSchool(picker.treeModel());
            picker.tree()->scrollTo(school, QAbstractItemView::PositionAtTop);
            settle(picker.window());
            people = school.data(Proxy::LeafCountRole).toInt();
            timer.start();
            clickCheckBox(picker, school);
            settle(picker.window());
            ourCheck.push_back(ms(timer));
            const QModelIndex checked = largestSchool(picker.treeModel());
            missed = missed || checked.data(Qt::CheckStateRole).toInt() != Qt::Checked;
            picker.tree()->scrollTo(checked, QAbstractItemView::PositionAtTop);
            settle(picker.window());
            timer.restart();
            clickCheckBox(picker, checked);
            settle(picker.window());
            ourUncheck.push_back(ms(timer));
            missed = missed
                    || largestSchool(picker.treeModel()).data(Qt::CheckStateRole).toInt()
                            != Qt::Unchecked;
        }
    }
    if (withQt) {
        // Qt's proxy has no group check: each person is checked through it.
        QtView qt(model);
        std::vector<QPersistentModelIndex> rows;
        collectPeople(qt.proxy.get(), largestSchool(qt.proxy.get()), rows);
        QElapsedTimer budget;
        budget.start();
        for (int round = 0; round < Rounds && (round == 0 || ms(budget) < QtRoundBudgetMs);
             ++round) {
            timer.start();
            for (const QPersistentModelIndex &row : rows)
                qt.proxy->setData(row, int(Qt::Checked), Qt::CheckStateRole);
            settle(qt.window.get());
            qtCheck.push_back(ms(timer));
            timer.restart();
            for (const QPersistentModelIndex &row : rows)
                qt.proxy->setData(row, int(Qt::Unchecked), Qt::CheckStateRole);
            settle(qt.window.get());
            qtUncheck.push_back(ms(timer));
        }
    }
    if (missed)
        std::printf("  (the click on the school's check box did not check it every time)\n");
    size.figures.push_back(
            { QStringLiteral("check all of a school of %1 in the picker (Qt: setData per person)")
                      .arg(people),
              median(ourCheck), median(qtCheck) });
    size.figures.push_back(
            { QStringLiteral("uncheck it again"), median(ourUncheck), median(qtUncheck) });
}

// A friend of the tree, renamed by the contacts engine to one of two names
// in turn; returns the engine's signal to send.
std::function<void()> renameFriend(ContactsTreeModel *model, int which)
{
    const QModelIndex friends = model->indexByValue(
            QModelIndex(), Item::MyFriendsZoom,
            ClusterID(Item::MyFriendsZoom, OrvEngine::ClusterTypeContactsGroup));
    const auto chat = model->index(model->rowCount(friends) / 2 + which, 0, friends)
                              .data(ContactsTreeModel::ClusterIdRole)
                              .value<ClusterID>();
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const OrvEngine::UserInfoPtr person = contacts->userInfoByClusterId(chat);
    if (!person)
        return [] {};
    return [contacts, chat, person] {
        auto renamed = std::make_shared<OrvEngine::UserInfo>(*person);
        const QString name = person->nickname().startsWith(QLatin1String("Aaron"))
                ? QStringLiteral("Zoe Renamed")
                : QStringLiteral("Aaron Renamed");
        renamed->setNickname(name);
        renamed->setDisplayName(name);
        contacts->setUser(renamed);
        emit contacts->updateClusterInfo({ chat });
    };
}

std::function<void()> addCluster(quint64 id)
{
    return [id] {
        auto *contacts = OrvEngine::ContactsEngine::instance();
        auto added = std::make_shared<OrvEngine::ClusterInfo>(
                ClusterID(id, OrvEngine::ClusterTypeGroup),
                QStringLiteral("Added group %1").arg(id));
        contacts->setCluster(added);
        emit contacts->signalAddCluster({ added->id() });
    };
}

// One change from the engines until the window is painted; apart, as
// typeOnce.
Q_NEVER_INLINE double changeOnce(QWidget *window, const std::function<void()> &change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    settle(window);
    return ms(timer);
}

void liveUpdates(ContactsTreeModel *model, Size &size)
{
    quint64 nextCluster = 9000000001ULL;
    const auto timeEach
            = [&](QWidget *window, const std::function<std::function<void()>()> &make, int rounds) {
                  std::vector<double> times;
                  for (int round = 0; round < rounds; ++round)
                      times.push_back(changeOnce(window, make()));
                  return median(times);
              };
    int renames = 0;
    const auto nextRename = [&] { return renameFriend(model, renames++ % 2); };
    const auto nextAdd = [&] { return addCluster(nextCluster++); };
    double ourAdd = 0, ourRename = 0, qtAdd = 0, qtRename = 0;
    {
        Picker picker(ShareToChatModel);
        ourAdd = timeEach(picker.window(), nextAdd, Rounds);
        ourRename = timeEach(picker.window(), nextRename, Rounds);
    }
    if (withQt) {
        QtView qt(model);
        qtAdd = timeEach(qt.window.get(), nextAdd, Rounds);
        qtRename = timeEach(qt.window.get(), nextRename, Rounds);
    }
    size.figures.push_back(
            { QStringLiteral("a group added by the engine, picker open"), ourAdd, qtAdd });
    size.figures.push_back(
            { QStringLiteral("a friend renamed by the engine, picker open"), ourRename, qtRename });
}

Size run(int contacts)
{
    Size size;
    size.contacts = contacts;
    DataSetLoader::load(SchoolGenerator::generate(contacts));
    ContactsTreeModel *model = buildTree(size);
    std::printf("contacts %d: %d rows\n", contacts, size.rows);
    std::fflush(stdout);
    if (runs("keystrokes"))
        keystrokes(model, size);
    if (runs("refilter"))
        refilterAlone(model, size);
    if (runs("check"))
        checkAll(model, size);
    if (runs("live"))
        liveUpdates(model, size);

    ContactsTreeModel::release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DataSetLoader::clear();
    return size;
}

void printTable(const std::vector<Size> &sizes)
{
    std::printf("\n%-78s %10s %10s %8s\n", "", "ours", "Qt", "ours/Qt");
    for (const Size &size : sizes) {
        std::printf("contacts %d (%d rows)\n", size.contacts, size.rows);
        for (const Figure &figure : size.figures) {
            const QString what = QStringLiteral("%1 (%2)").arg(figure.what, figure.unit);
            if (figure.qt > 0)
                std::printf("  %-76s %10.1f %10.1f %8.2f\n", qPrintable(what), figure.ours,
                            figure.qt, figure.ours / figure.qt);
            else
                std::printf("  %-76s %10.1f %10s %8s\n", qPrintable(what), figure.ours, "-", "-");
        }
    }
    std::fflush(stdout);
}

// The offscreen platform warns at every shown window that it cannot size
// it; that is noise between the figures.
QtMessageHandler otherMessages = nullptr;

void dropOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        otherMessages(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    otherMessages = qInstallMessageHandler(dropOffscreenNoise);
    QApplication app(argc, argv);
    OrvTranslations::install(&app);
    QCommandLineParser parser;
    const QCommandLineOption locale(QStringLiteral("locale"),
                                    QStringLiteral("Collate names for this locale (zh_CN)."),
                                    QStringLiteral("name"), QStringLiteral("zh_CN"));
    parser.addOption(locale);
    const QCommandLineOption withoutQt(QStringLiteral("without-qt"),
                                       QStringLiteral("Measure ours alone (for a profiler)."));
    parser.addOption(withoutQt);
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Run these parts only: keystrokes, refilter, "
                                                 "check, live (the tree is always built)."),
                                  QStringLiteral("parts"));
    parser.addOption(only);
    parser.addPositionalArgument(QStringLiteral("contacts"),
                                 QStringLiteral("School sizes (10000 25000 50000 100000)."));
    parser.process(app);
    withQt = !parser.isSet(withoutQt);
    parts = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Before the first comparison: localeAwareCompare keeps the locale it
    // first collated with.
    QLocale::setDefault(QLocale(parser.value(locale)));
    std::printf("locale %s\n", qPrintable(QLocale().name()));

    QList<int> counts;
    for (const QString &count : parser.positionalArguments())
        counts << count.toInt();
    if (counts.isEmpty())
        counts = { 10000, 25000, 50000, 100000 };
    std::vector<Size> sizes;
    for (int count : counts)
        sizes.push_back(run(count));
    printTable(sizes);
    return 0;
}
