#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class LocalHttpServer;
class QListWidget;
class QPlainTextEdit;

class DemoHost;

struct DemoEntry
{
    QString group;
    QString title;
    std::function<void(DemoHost &host)> open;
};

// Entries register themselves from features/*.cpp, so a new feature only
// adds its own file.
class DemoRegistry
{
public:
    static std::vector<DemoEntry> &entries();
    struct Registrar
    {
        Registrar(const QString &group, const QString &title, std::function<void(DemoHost &)> open);
    };
};

#define ORV_DEMO_CONCAT_(a, b) a##b
#define ORV_DEMO_CONCAT(a, b) ORV_DEMO_CONCAT_(a, b)
#define ORV_DEMO_ENTRY(group, title, ...)                                                          \
    static DemoRegistry::Registrar ORV_DEMO_CONCAT(orvDemoEntry_, __LINE__)(group, title,          \
                                                                            __VA_ARGS__)

// The main window of the sample host: the list of entries and a log pane
// where entries print what the library handed back.
class DemoHost : public QWidget
{
    Q_OBJECT
public:
    explicit DemoHost(LocalHttpServer *server, QWidget *parent = nullptr);

    void log(const QString &line);
    LocalHttpServer *server() const { return m_server; }
    // Opens the entry with this title; false when there is none.
    bool openEntry(const QString &title);
    // Top-level window that an entry opened most recently, else this one.
    QWidget *windowToCapture() const;

private:
    void openRow(int row);

    LocalHttpServer *m_server;
    QListWidget *m_list;
    QPlainTextEdit *m_log;
};
