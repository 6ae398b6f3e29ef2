#include "orvtest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// The folders of a source tree and which of them include which, read from
// the include lines of their C and C++ files. A name is looked up as the
// compiler looks it up: a quoted one beside the including file first, then
// any from the top of the tree; a name that lands in no folder of the tree
// (a system or Qt header, a stand-in's bare name) makes no edge.
class FolderGraph
{
public:
    explicit FolderGraph(const QString &root);

    int edgeCount() const;
    // Each knot of folders that reach each other, as closed paths from its
    // first folder ("src/a -> src/b -> src/a"): one path per folder of the
    // knot not yet on an earlier path.
    QStringList loops() const;
    // The first include line that makes the edge from -> to, with its file.
    QString evidence(const QString &from, const QString &to) const;
    // The folders of a path from loops(), without the tree's name.
    QStringList foldersOf(const QString &loop) const;

private:
    void readFile(const QString &path);
    QString folderOf(const QString &path) const;
    QList<QStringList> knots() const;
    QStringList shortestPath(const QString &from, const QString &to,
                             const QSet<QString> &within) const;

    QDir m_root;
    QString m_prefix;
    QSet<QString> m_folders;
    // from -> to -> the first include line that makes the edge.
    QMap<QString, QMap<QString, QString>> m_edges;
};

FolderGraph::FolderGraph(const QString &root)
    : m_root(QDir::cleanPath(QFileInfo(root).absoluteFilePath()))
    , m_prefix(m_root.dirName() + QLatin1Char('/'))
{
    const QStringList folders = m_root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    m_folders = QSet<QString>(folders.cbegin(), folders.cend());

    static const QSet<QString> sourceSuffixes
            = { QStringLiteral("h"),   QStringLiteral("hh"),  QStringLiteral("hpp"),
                QStringLiteral("hxx"), QStringLiteral("c"),   QStringLiteral("cc"),
                QStringLiteral("cpp"), QStringLiteral("cxx"), QStringLiteral("inl"),
                QStringLiteral("ipp") };
    QStringList files;
    QDirIterator it(m_root.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (sourceSuffixes.contains(QFileInfo(path).suffix().toLower()))
            files.append(path);
    }
    // Sorted, so that the evidence of an edge is the same on every run.
    files.sort();
    for (const QString &path : qAsConst(files))
        readFile(path);
}

void FolderGraph::readFile(const QString &path)
{
    const QString own = folderOf(path);
    if (own.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression includeLine(
            QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"])"),
            QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(file.readAll());
    const QString beside = QFileInfo(path).absolutePath();
    auto matches = includeLine.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const bool quoted = match.captured(1) == QLatin1String("\"");
        const QString name = match.captured(2).trimmed();
        const QString besideFile = QDir::cleanPath(beside + QLatin1Char('/') + name);
        QString target;
        if (quoted && QFileInfo::exists(besideFile)) {
            target = folderOf(besideFile);
        } else {
            const QString folder
                    = folderOf(QDir::cleanPath(m_root.absolutePath() + QLatin1Char('/') + name));
            if (m_folders.contains(folder))
                target = folder;
        }
        if (target.isEmpty() || target == own)
            continue;
        QString &line = m_edges[own][target];
        if (line.isEmpty())
            line = QStringLiteral("%1%2: #include %3%4%5")
                           .arg(m_prefix, m_root.relativeFilePath(path), match.captured(1), name,
                                quoted ? QStringLiteral("\"") : QStringLiteral(">"));
    }
}

// The top folder of a path inside the tree; empty outside it and for a
// file at the top.
QString FolderGraph::folderOf(const QString &path) const
{
    const QString relative = m_root.relativeFilePath(path);
    if (relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return QString();
    const int slash = relative.indexOf(QLatin1Char('/'));
    return slash > 0 ? relative.left(slash) : QString();
}

int FolderGraph::edgeCount() const
{
    int count = 0;
    for (const auto &targets : m_edges)
        count += targets.size();
    return count;
}

// The strongly connected components of more than one folder (Tarjan),
// each sorted, in the order of their first folders.
QList<QStringList> FolderGraph::knots() const
{
    QStringList nodes(m_folders.cbegin(), m_folders.cend());
    nodes.sort();
    QMap<QString, int> index;
    QMap<QString, int> low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QStringList> found;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &node) {
        index[node] = low[node] = next++;
        stack.append(node);
        onStack.insert(node);
        const auto targets = m_edges.value(node);
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            const QString &target = it.key();
            if (!index.contains(target)) {
                visit(target);
                low[node] = std::min(low[node], low[target]);
            } else if (onStack.contains(target)) {
                low[node] = std::min(low[node], index[target]);
            }
        }
        if (low[node] != index[node])
            return;
        QStringList component;
        QString member;
        do {
            member = stack.takeLast();
            onStack.remove(member);
            component.append(member);
        } while (member != node);
        if (component.size() > 1) {
            component.sort();
            found.append(component);
        }
    };
    for (const QString &node : qAsConst(nodes)) {
        if (!index.contains(node))
            visit(node);
    }
    std::sort(found.begin(), found.end(),
              [](const QStringList &a, const QStringList &b) { return a.first() < b.first(); });
    return found;
}

QStringList FolderGraph::shortestPath(const QString &from, const QString &to,
                                      const QSet<QString> &within) const
{
    QMap<QString, QString> cameFrom;
    QQueue<QString> queue;
    queue.enqueue(from);
    cameFrom.insert(from, QString());
    while (!queue.isEmpty()) {
        const QString node = queue.dequeue();
        if (node == to)
            break;
        const auto targets = m_edges.value(node);
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            if (within.contains(it.key()) && !cameFrom.contains(it.key())) {
                cameFrom.insert(it.key(), node);
                queue.enqueue(it.key());
            }
        }
    }
    QStringList path;
    for (QString node = to; !node.isEmpty(); node = cameFrom.value(node))
        path.prepend(node);
    return path;
}

QStringList FolderGraph::loops() const
{
    QStringList lines;
    for (const QStringList &knot : knots()) {
        const QSet<QString> within(knot.cbegin(), knot.cend());
        const QString &first = knot.first();
        QSet<QString> shown = { first };
        for (const QString &member : knot) {
            if (shown.contains(member))
                continue;
            QStringList path = shortestPath(first, member, within);
            path += shortestPath(member, first, within).mid(1);
            for (const QString &folder : qAsConst(path))
                shown.insert(folder);
            QStringList named;
            for (const QString &folder : qAsConst(path))
                named.append(m_prefix + folder);
            lines.append(named.join(QStringLiteral(" -> ")));
        }
    }
    return lines;
}

QString FolderGraph::evidence(const QString &from, const QString &to) const
{
    return m_edges.value(from).value(to);
}

QStringList FolderGraph::foldersOf(const QString &loop) const
{
    QStringList folders = loop.split(QStringLiteral(" -> "));
    for (QString &folder : folders)
        folder.remove(0, m_prefix.size());
    return folders;
}

// A tree of source files under "src", one entry per file: its path, a
// colon, then its text ("a/one.cpp: #include \"b/two.h\"").
bool writeTree(const QString &top, const QStringList &files)
{
    for (const QString &entry : files) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        const QString path = top + QStringLiteral("/src/") + entry.left(colon).trimmed();
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly))
            return false;
        file.write(entry.mid(colon + 1).trimmed().toUtf8() + '\n');
    }
    return true;
}

} // namespace

class tst_IncludeLoops : public QObject
{
    Q_OBJECT

private slots:
    void loopsFound_data();
    void loopsFound();
    void sourceTreeHasNoLoop();
};

void tst_IncludeLoops::loopsFound_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("loops");

    QTest::newRow("one way down") << QStringList {
        "a/a.cpp: #include \"b/b.h\"",
        "b/b.h: #include \"c/c.h\"",
        "c/c.h: #pragma once",
    } << QStringList {};
    QTest::newRow("two folders") << QStringList {
        "a/a.cpp: #include \"b/b.h\"",
        "b/b.cpp: #include \"a/a.h\"",
    } << QStringList { "src/a -> src/b -> src/a" };
    QTest::newRow("through a third folder") << QStringList {
        "a/a.cpp: #include \"b/b.h\"",
        "b/b.cpp: #include \"c/c.h\"",
        "c/c.cpp: #include \"a/a.h\"",
        "d/d.cpp: #include \"a/a.h\"",
    } << QStringList { "src/a -> src/b -> src/c -> src/a" };
    QTest::newRow("angle brackets and spaces") << QStringList {
        "a/a.cpp: #  include   <b/b.h>",
        "b/b.cpp:   #include<a/a.h>",
    } << QStringList { "src/a -> src/b -> src/a" };
    QTest::newRow("a header of its own folder") << QStringList {
        "a/a.cpp: #include \"a.h\"\n#include \"a/other.h\"",
        "a/a.h: #pragma once",
        "b/b.cpp: #include \"a/a.h\"\n#include \"b.h\"",
    } << QStringList {};
    QTest::newRow("names outside the tree") << QStringList {
        "a/a.cpp: #include <sys/types.h>\n#include <QtCore/qglobal.h>\n#include \"coreengine.h\"",
        "b/b.cpp: #include \"a/a.h\"\n#include \"../../platform/b.h\"",
    } << QStringList {};
    QTest::newRow("a path up and over") << QStringList {
        "a/a.cpp: #include \"../b/b.h\"",
        "b/b.h: #pragma once",
        "b/b.cpp: #include \"a/a.h\"",
    } << QStringList { "src/a -> src/b -> src/a" };
    QTest::newRow("a file below a folder") << QStringList {
        "a/inner/x.cpp: #include \"b/b.h\"",
        "b/b.cpp: #include \"a/inner/x.h\"",
    } << QStringList { "src/a -> src/b -> src/a" };
    QTest::newRow("a subfolder beside the file wins") << QStringList {
        "a/a.cpp: #include \"b/b.h\"",
        "a/b/b.h: #pragma once",
        "b/b.cpp: #include \"a/a.h\"",
    } << QStringList {};
    QTest::newRow("a commented line") << QStringList {
        "a/a.cpp: // #include \"b/b.h\"",
        "b/b.cpp: #include \"a/a.h\"",
    } << QStringList {};
    QTest::newRow("only C and C++ files") << QStringList {
        "a/notes.md: #include \"b/b.h\"",
        "a/a.qrc: #include \"b/b.h\"",
        "b/b.cpp: #include \"a/a.h\"",
    } << QStringList {};
    QTest::newRow("two knots") << QStringList {
        "a/a.cpp: #include \"b/b.h\"",
        "b/b.cpp: #include \"a/a.h\"",
        "c/c.cpp: #include \"d/d.h\"\n#include \"b/b.h\"",
        "d/d.cpp: #include \"c/c.h\"",
    } << QStringList { "src/a -> src/b -> src/a", "src/c -> src/d -> src/c" };
    QTest::newRow("one knot of three folders") << QStringList {
        "a/a.cpp: #include \"b/b.h\"\n#include \"c/c.h\"",
        "b/b.cpp: #include \"a/a.h\"",
        "c/c.cpp: #include \"a/a.h\"",
    } << QStringList { "src/a -> src/b -> src/a", "src/a -> src/c -> src/a" };
}

void tst_IncludeLoops::loopsFound()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, loops);

    QTemporaryDir top;
    QVERIFY(top.isValid());
    QVERIFY(writeTree(top.path(), files));
    const FolderGraph graph(top.path() + QStringLiteral("/src"));
    QCOMPARE(graph.loops(), loops);
    for (const QString &loop : qAsConst(loops)) {
        const QStringList folders = graph.foldersOf(loop);
        for (int i = 0; i + 1 < folders.size(); ++i)
            QVERIFY2(!graph.evidence(folders.at(i), folders.at(i + 1)).isEmpty(), qPrintable(loop));
    }
}

// No folder of the library includes a folder that includes it back,
// directly or through others: every folder builds on those below it.
void tst_IncludeLoops::sourceTreeHasNoLoop()
{
    const FolderGraph graph(QStringLiteral(ORV_SOURCE_TREE));
    // A tree that was not found, or read wrongly, would have no loop either.
    QVERIFY2(graph.edgeCount() > 10, ORV_SOURCE_TREE);

    QString report;
    for (const QString &loop : graph.loops()) {
        report += QStringLiteral("\n  ") + loop;
        const QStringList folders = graph.foldersOf(loop);
        for (int i = 0; i + 1 < folders.size(); ++i)
            report += QStringLiteral("\n      ") + graph.evidence(folders.at(i), folders.at(i + 1));
    }
    QVERIFY2(report.isEmpty(),
             qPrintable(QStringLiteral("folders that include each other:") + report));
}

ORV_TEST_MAIN(tst_IncludeLoops)
#include "tst_includeloops.moc"
