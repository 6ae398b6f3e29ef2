/*
 * Lists registered demo entries by group and opens one when its row is activated or its title is
 * asked for. Registrar objects fill a shared list, which the host's constructor sorts and turns
 * into rows holding indexes into it. Both ways of opening end in openRow, which looks the entry up
 * again by index. Entries therefore have to be registered before the host is built, and the list
 * must keep its order afterwards.
 */
#include "demohost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

std::vector<DemoEntry> &DemoRegistry::entries()
{
    // Created on first use, so registrars that are static objects in other files can add entries
    // whatever the order of static initialisation.
    static std::vector<DemoEntry> list;
    return list;
}

DemoRegistry::Registrar::Registrar(const QString &group, const QString &title,
                                   std::function<void(DemoHost &)> open)
{
    entries().push_back({ group, title, std::move(open) });
}

DemoHost::DemoHost(LocalHttpServer *server, QWidget *parent)
    : QWidget(parent)
    , m_server(server)
    , m_list(new QListWidget(this))
    , m_log(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("OrvCommon sample host"));
    resize(960, 640);

    auto &entries = DemoRegistry::entries();
    // Sorts the shared list itself, bringing each group together for the headers below; being
    // stable, it keeps the registration order within a group.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DemoEntry &a, const DemoEntry &b) { return a.group < b.group; });
    QString group;
    for (const DemoEntry &entry : entries) {
        if (entry.group != group) {
            group = entry.group;
            auto *header = new QListWidgetItem(group, m_list);
            QFont font = header->font();
            font.setBold(true);
            header->setFont(font);
            // Enabled but not selectable. A header also carries no UserRole data, so activating it
            // opens nothing.
            header->setFlags(Qt::ItemIsEnabled);
        }
        auto *item = new QListWidgetItem(QStringLiteral("    ") + entry.title, m_list);
        // The loop variable is a reference into the vector, so subtracting the start gives the
        // entry's index. A copy would break this.
        item->setData(Qt::UserRole, int(&entry - entries.data()));
    }
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QVariant index = item->data(Qt::UserRole);
        if (index.isValid())
            openRow(index.toInt());
    });

    m_log->setReadOnly(true);
    m_log->setPlaceholderText(QStringLiteral("What the library hands back shows here."));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Features (double-click to open)"), this));
    left->addWidget(m_list);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Log"), this));
    right->addWidget(m_log);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
}

void DemoHost::log(const QString &line)
{
    m_log->appendPlainText(line);
}

bool DemoHost::openEntry(const QString &title)
{
    const auto &entries = DemoRegistry::entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The whole title must match, apart from case; if two entries share a title, the first in
        // sorted order opens.
        if (entries[i].title.compare(title, Qt::CaseInsensitive) == 0) {
            openRow(int(i));
            return true;
        }
    }
    return false;
}

QWidget *DemoHost::windowToCapture() const
{
    // A modal dialog blocks the other windows, so it is preferred. Otherwise a visible top-level
    // widget other than the host, a menu or a tooltip is taken, with the host itself as the last
    // resort.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *w = *it;
        if (w != this && w->isVisible() && !w->inherits("QMenu") && !w->inherits("QToolTip"))
            return w;
    }
    return const_cast<DemoHost *>(this);
}

void DemoHost::openRow(int row)
{
    const DemoEntry &entry = DemoRegistry::entries().at(size_t(row));
    // Logged before opening, so whatever the entry logs appears below its own heading.
    log(QStringLiteral("> %1: %2").arg(entry.group, entry.title));
    entry.open(*this);
}
