/*
 * Plays the events that follow a login and shows how the start-up code answers them.
 * PopupChainWindow first puts the shared engines into a known state, then restarts the prompt
 * chain and watches its items; its buttons emit engine signals, and each prompt the chain lets
 * through arrives in onDoit. The second entry emits the new-user guide's signals and logs what the
 * hub and the tracker send out as a result. Both work on program-wide objects, so the settings
 * made here outlast the windows, while their connections do not.
 */
#include "demohost.h"

#include "startup/popupssrategyauthnormalitem.h"
#include "startup/popupssrategyforceupgradeitem.h"
#include "startup/popupssrategymanager.h"
#include "startup/popupssrategyopsitem.h"
#include "startup/userguidancehelper.h"

#include "hub/imsignalobject.h"

#include "coreengine.h"
#include "localhttpserver.h"
#include "loginobject.h"
#include "noticeengine.h"
#include "orvtrack.h"
#include "popupactivitymanager.h"

#include <QGridLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Item = PopupsSrategyBaseItem;

QString typeName(Item::PopupsSrategyType type)
{
    // Takes the enum key from Qt's meta data and drops its first five characters, so a key of
    // twelve characters keeps its last seven. A value without a key gives an empty name.
    return QString::fromLatin1(QMetaEnum::fromType<Item::PopupsSrategyType>().valueToKey(type))
            .mid(5);
}

// What a client does with the chain: it watches every item's doit and
// shows the prompt. Here the window lists the items, their state and the
// prompts the chain let through, and its buttons play the engines of one
// login in the order the client's engines report it.
class PopupChainWindow : public QWidget
{
public:
    PopupChainWindow(DemoHost &host)
        : m_host(&host)
        , m_login(new OrvEngine::LoginObject(this))
    {
        // The entry below keeps no pointer to the window, so closing it has to free it.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Start-up prompts after a login"));
        resize(760, 460);

        // A teacher whose password is weak, who never chose a name, and
        // whose school is not verified yet; a server that suggests an
        // upgrade and has not heard of "no more reminders" for this machine.
        OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
        // The account state is set before the chain is started further down, so the items find it
        // complete when they decide.
        core->setCurrentUser(20301, QString());
        core->setCurrentAccount(QStringLiteral("ann.lee@north.example"));
        core->setWeakPassword(true);
        core->setSchoolAuth(true, false, false, 1);
        core->setGrayRelease(true, false, false, true);
        core->setMacAddress(QStringLiteral("00:1A:2B:3C:4D:5E"));
        // Requests go to the demo's own server, which has to know the reply set below before
        // anything asks for it.
        core->setApiBaseUrl(host.server()->baseUrl().toString());
        // The value of json_data is itself JSON in a string, hence the escaped quotes: the
        // receiver has to parse twice.
        QJsonObject reminder;
        reminder.insert(QStringLiteral("json_data"),
                        QStringLiteral("{\"UpgradeNoMoreReminders\":0}"));
        host.server()->setReply(QStringLiteral("/mix/app/getIgnoreReminder"),
                                LocalHttpServer::okReply(reminder));
        // The login object is marked as logged in before the core engine gets it, so nobody sees
        // it there in the other state.
        m_login->setLogined(true);
        core->setLoginObject(m_login);
        // The activity manager is shared too; resetting it removes what an earlier run of this
        // window left behind.
        PopupActivityManager::instance()->reset();
        PopupActivityManager::instance()->setNeedProcess(true);

        // The chain of a new login listens to this login object.
        PopupsSrategyManager *chain = PopupsSrategyManager::getInstance();
        // Release comes before init because the chain is a singleton that may still hold the items
        // of an earlier login. Both must follow setLoginObject, or the chain would start without
        // this login object.
        chain->release();
        chain->init();

        // Created before the items are connected, since refresh() writes to it without checking.
        m_items = new QTreeWidget(this);
        m_items->setHeaderLabels({ QStringLiteral("Prompt"), QStringLiteral("Level"),
                                   QStringLiteral("Decided"), QStringLiteral("Wanted"),
                                   QStringLiteral("Shown") });
        m_items->setRootIsDecorated(false);
        // In the chain's order: by level, then as each level decides them.
        for (int type : { 1, 2, 3, 8, 4, 5, 6, 7, 9 }) {
            // The chain may have no item of a type; that type then has no row.
            Item *item = chain->getPopupItem(static_cast<Item::PopupsSrategyType>(type));
            if (!item)
                continue;
            // Connected after init(), so decisions made during init() send nothing here. The
            // refresh at the end of the constructor shows them.
            connect(item, &Item::triggerProcess, this, [this] { refresh(); });
            connect(item, &Item::doit, this, [this, item] { onDoit(item); });
            // The items belong to the chain and not to this window, so only guarded pointers are
            // kept.
            m_watched << item;
        }
        // onDoit writes to this label, so it has to exist before an item can report.
        m_shown = new QLabel(QStringLiteral("Prompts shown: none yet"), this);
        m_shown->setWordWrap(true);

        auto *buttons = new QGridLayout;
        int n = 0;
        // The helper may refer to the constructor's locals because it is used only in here. The
        // click handler runs later and therefore copies the action.
        const auto addButton = [&](const QString &text, std::function<void()> action) {
            auto *button = new QPushButton(text, this);
            // The table is refreshed after each action, as an item may change its state without a
            // signal that this window listens to.
            connect(button, &QPushButton::clicked, this, [this, action] {
                action();
                refresh();
            });
            // Three buttons to a row: the fifth has n = 4 and lands in row 1, column 1, both
            // counted from 0.
            buttons->addWidget(button, n / 3, n % 3);
            ++n;
        };
        // The buttons emit the engines' own signals, so the chain cannot tell them from a real
        // login. The core pointer is copied into each action.
        addButton(QStringLiteral("System messages synced"),
                  [core] { Q_EMIT core->signalsSysMsgSyncFinised(); });
        addButton(QStringLiteral("Web data in"),
                  [core] { Q_EMIT core->signalWebDataChanged(QStringLiteral("{}")); });
        // This one calls the activity manager instead of emitting a signal, and reports with false
        // that no screen was shown.
        addButton(QStringLiteral("Activity screen: none today"),
                  [] { PopupActivityManager::instance()->finishProcessing(false); });
        addButton(QStringLiteral("User info in"), [core] { Q_EMIT core->signalUserInfoGet(); });
        addButton(QStringLiteral("Weak-password warning closed"),
                  [] { Q_EMIT ImSignalObject::instance()->signalWeakPasswdClosed(); });
        addButton(QStringLiteral("School info in"),
                  [core] { Q_EMIT core->signalSchoolInfoGetFinished(); });
        // Unlike the login steps before it, this notice can be pressed at any point to see how the
        // chain treats it.
        addButton(QStringLiteral("Server maintenance notice"), [] {
            Q_EMIT OrvEngine::NoticeEngine::instance()->signalServerInMaintenance(
                    QStringLiteral("Maintenance from 22:00 to 23:00"), false);
        });
        // Emitted by this window's own login object, the one given to the core engine before the
        // chain was started.
        addButton(QStringLiteral("Check-in refuses this version"), [this] {
            Q_EMIT m_login->signalCheckInForce(
                    426, QStringLiteral("This version is too old"), QStringLiteral("9.0.1"),
                    QStringLiteral("https://download.example/9.0.1"), QString());
        });
        // Lets the chain be tried with a reconnect after prompts have already been shown.
        addButton(QStringLiteral("Connection lost and back"),
                  [core] { Q_EMIT core->signalBasicReconnected(); });

        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Press the engine events in order; the chain "
                                                    "lets through what may show now."),
                                     this));
        layout->addLayout(buttons);
        layout->addWidget(m_items, 1);
        layout->addWidget(m_shown);
        // Fills the table for the first time, with whatever init() has already decided.
        refresh();
    }

private:
    void refresh()
    {
        // The rows are rebuilt from scratch, so the table cannot keep a row whose item has gone.
        m_items->clear();
        // qAsConst keeps the loop from detaching, and so copying, the shared list.
        for (const QPointer<Item> &item : qAsConst(m_watched)) {
            // An item is deleted when the chain is released, for instance by a second window; its
            // pointer is then null.
            if (!item)
                continue;
            auto *row = new QTreeWidgetItem(m_items);
            row->setText(0, typeName(item->type()));
            row->setText(1, QString::number(item->level()));
            // The three flags are separate: an item can have decided without wanting to show, or
            // want to show while the chain has not let it through yet.
            row->setText(2, item->hasTriggered() ? QStringLiteral("yes") : QStringLiteral("-"));
            row->setText(3, item->isActiced() ? QStringLiteral("yes") : QStringLiteral("-"));
            row->setText(4, item->isCalledDoit() ? QStringLiteral("yes") : QStringLiteral("-"));
        }
        m_items->resizeColumnToContents(0);
    }

    void onDoit(Item *item)
    {
        // Stays empty for item types without a branch below, which are then listed by name alone.
        QString detail;
        // The casts pick the item classes that carry details of their own. The values come back
        // through reference arguments, so the variables are declared first.
        if (auto *upgrade = qobject_cast<PopupsSrategyForceUpgradeItem *>(item)) {
            uint code = 0;
            QString hint, version, link, plain;
            upgrade->getUpgradeInfo(code, hint, version, link, plain);
            // The link and the plain text are fetched because the call returns them together, but
            // they are not shown.
            detail = QStringLiteral(": %1 (%2)").arg(hint, version);
        } else if (auto *ops = qobject_cast<PopupsSrategyOpsItem *>(item)) {
            QString hint;
            bool firstLogin = false;
            ops->getServerInMaintenanceInfo(hint, firstLogin);
            detail = QStringLiteral(": %1").arg(hint);
        } else if (auto *auth = qobject_cast<PopupsSrategyAuthNormalItem *>(item)) {
            // The kind is an enum and is logged as its number.
            detail = QStringLiteral(": notice kind %1").arg(int(auth->getAuthNormalType()));
        }
        // Prompts are added in the order they arrive and are not removed, so an item that shows
        // twice is listed twice.
        m_shownTypes << typeName(item->type()) + detail;
        m_shown->setText(QStringLiteral("Prompts shown: ")
                         + m_shownTypes.join(QStringLiteral(", ")));
        if (m_host)
            m_host->log(QStringLiteral("prompt: %1").arg(m_shownTypes.last()));
        // Brings the Shown column up to date for the item that has just been let through.
        refresh();
    }

    QPointer<DemoHost> m_host;
    // A child of the window, so it is deleted along with it.
    OrvEngine::LoginObject *m_login;
    QTreeWidget *m_items = nullptr;
    QLabel *m_shown = nullptr;
    // In the order of the table's rows; entries may turn null.
    QList<QPointer<Item>> m_watched;
    // The history behind the label. It starts empty with each new window.
    QStringList m_shownTypes;
};

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Start-up"), QStringLiteral("Start-up prompts after a login"),
               [](DemoHost &host) { (new PopupChainWindow(host))->show(); });

ORV_DEMO_ENTRY(
        QStringLiteral("Start-up"), QStringLiteral("New-user guide steps"), [](DemoHost &host) {
            // The helper is fetched before a button can emit through it, so it exists by the time
            // of the first step.
            UserGuidanceHelper *guide = UserGuidanceHelper::getInstance();
            // The page addresses are given as paths such as /homework/create, so the base address
            // is set before the first step can run.
            OrvEngine::CoreEngine::instance()->setWebBaseUrl(
                    QStringLiteral("https://web.example"));
            auto *window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(QStringLiteral("New-user guide steps"));
            auto *layout = new QVBoxLayout(window);
            layout->addWidget(
                    new QLabel(QStringLiteral("The client's guide emits these steps; the helper "
                                              "opens the page through the hub and records them."),
                               window));
            const QPointer<DemoHost> guard(&host);
            const auto log = [guard](const QString &line) {
                if (guard)
                    guard->log(line);
            };
            ImSignalObject *hub = ImSignalObject::instance();
            // The window is the receiver of these connections. While it is open they log matching
            // hub signals from elsewhere too; once it is closed they are gone.
            QObject::connect(hub, &ImSignalObject::openStudyActivityWidget, window,
                             [log](const QSharedPointer<OpenStudyActivityDetailFromToDoPod> &pod) {
                                 log(QStringLiteral("hub: open study activity %1").arg(pod->url));
                             });
            QObject::connect(
                    hub, &ImSignalObject::signalCreateClusterNotice, window,
                    [log](bool, qulonglong, const OrvEngine::ClusterID &id, QWidget *) {
                        log(QStringLiteral("hub: create a notice for %1").arg(id.toString()));
                    });
            QObject::connect(hub, &ImSignalObject::menuCreateCourse, window,
                             [log] { log(QStringLiteral("hub: create a course")); });
            // Logs just one of the tracked fields. If an event lacks it, the value is empty and
            // the line ends after the colon.
            QObject::connect(
                    OrvTrack::instance(), &OrvTrack::tracked, window,
                    [log](const QString &name, const QVariantMap &fields) {
                        log(QStringLiteral("track %1: %2")
                                    .arg(name,
                                         fields.value(QStringLiteral("trigger_nodes")).toString()));
                    });
            // Class 30001 of the sample school is a course the
            // contacts engine knows.
            const struct
            {
                // Each entry pairs a button's text with the signal it emits, so another step needs
                // only one more entry.
                QString text;
                std::function<void()> step;
            } steps[] = {
                { QStringLiteral("Step 1: set homework"),
                  [guide] {
                      // The step is emitted on the helper from outside, just as a click in the
                      // guide would do it; what follows is seen only through the log.
                      Q_EMIT guide->clickedNPCStep1Item(QStringLiteral("/homework/create"), 30001);
                  } },
                { QStringLiteral("Step 2: send a class notice"),
                  [guide] { Q_EMIT guide->clickedNPCStep2Item(30001); } },
                { QStringLiteral("Step 3: create a course"),
                  [guide] { Q_EMIT guide->clickedNPCStep3Item(30001); } },
            };
            for (const auto &step : steps) {
                auto *button = new QPushButton(step.text, window);
                // The connection stores its own copy of the function, so the local array may end
                // with this lambda while the buttons go on working.
                QObject::connect(button, &QPushButton::clicked, window, step.step);
                layout->addWidget(button);
            }
            window->resize(420, 200);
            window->show();
        });
