/*
 * Opens the invitation and sharing panels of a sample class and a sample public course, and paints
 * their two cards. Entries with a panel first put the server's answers in place and point the
 * engine at that server, then build the panel, connect its signals to the log and show it. Class
 * invitations also wait until the contacts tree has been built and told that its sync is complete.
 * The cards are given their data directly and need no server replies from here.
 */
#include "demohost.h"

#include "classjoin/clusterjoinwidget.h"
#include "classjoin/clusterqrcodewidget.h"
#include "classjoin/hoverpixmapwidget.h"
#include "classjoin/joinhoverpixmapwidget.h"
#include "classjoin/liveandplaybacksharewidget.h"
#include "classjoin/publiccoursejoinwidget.h"
#include "contacts/contactstreemodel.h"

#include "avatarmanager.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "localhttpserver.h"
#include "orvutilsqrcode.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QTimer>

using OrvEngine::ClusterID;

namespace {

// Grade 7 Class 1 (30001) of Green Hill School (50001) in the sample data.
constexpr quint64 GreenHill = 50001;
constexpr quint64 Grade7 = 30001;
// The public course; its panels and the sample lesson use the same id, so they have to change
// together.
constexpr quint64 ChessCourse = 70001;

// What the school's server answers about the class, its school and a
// public course's lesson.
void serveInvitations(LocalHttpServer *server)
{
    server->setReply(
            QStringLiteral("/course/api/class/getOpenCourseUrl"),
            LocalHttpServer::okReply(
                    { { "openCourseUrl", "https://in.example.org/join?sn=30001768&from=link" },
                      { "openQRCodeUrl", "https://in.example.org/join?sn=30001768" } }));
    server->setReply(
            QStringLiteral("/school/api/getSchoolAuthInfo"),
            LocalHttpServer::okReply({ { "SID", "50001" }, { "name", "Green Hill School" } }));
    server->setReply(
            QStringLiteral("/school/api/v2/getSchoolSetting"),
            LocalHttpServer::okReply({ { "maxMeetingNum", 60 }, { "serviceVersion", 2 } }));
    server->setReply(QStringLiteral("/course/api/publicClass/getUrl"),
                     LocalHttpServer::okReply(
                             { { "publicClassId", "83746152" },
                               { "publicClassUrl", "https://in.example.org/p?sn=83746152" },
                               { "publicQRCodeUrl", "https://in.example.org/p?sn=83746152" } }));
    server->setReply(QStringLiteral("/classroom/app/class/getWebLiveUrl"),
                     LocalHttpServer::okReply(
                             { { "url", "https://live.example.org/watch/88001?from=share" } }));
    // Has to run before a panel is built, so that the panel's requests go to the sample server.
    OrvEngine::CoreEngine::instance()->setApiBaseUrl(server->baseUrl().toString());
}

// Changes the class record held by the contacts engine, which later entries see as well. That is
// why the flag is written for both values of open and not just switched on. If the class is not in
// the contacts, nothing changes.
void setClassOpen(bool open)
{
    if (const auto cluster = OrvEngine::ContactsEngine::instance()->clusterInfoById(
                ClusterID(Grade7, OrvEngine::ClusterTypeClass))) {
        cluster->setCourseAttr(true);
        cluster->setEveryoneCanJoin(open);
    }
}

// Built anew at each call, with the start two days from now, so the lesson is still to come
// whenever an entry is opened.
OrvEngine::LessonInfo openingsLesson()
{
    OrvEngine::LessonInfo lesson;
    lesson.classId = 88001;
    lesson.courseId = ChessCourse;
    lesson.schoolId = GreenHill;
    lesson.name = QStringLiteral("Chess openings for beginners");
    lesson.teacherUid = 10101;
    lesson.teacherName = QStringLiteral("Ms Zhang");
    lesson.startTime = QDateTime::currentDateTime().addDays(2).toSecsSinceEpoch();
    // In seconds, like the start time: 45 minutes are 2700.
    lesson.length = 45 * 60;
    return lesson;
}

// The panel's signals go to the log, as the client would act on them.
void follow(DemoHost &host, ClusterJoinWidget *panel, const QString &name)
{
    const QPointer<DemoHost> guard(&host);
    // A panel has no parent and can outlive the host, so the host is checked at each line. Passing
    // both texts in one arg() call fills them in a single pass, so a "%2" inside the name would
    // not be replaced.
    const auto log = [guard, name](const QString &what) {
        if (guard)
            guard->log(QStringLiteral("%1: %2").arg(name, what));
    };
    // Reads the selection before closing. With users 10101 and 10102 picked the log says "Grade 7
    // Class 1: invite [10101, 10102]"; with none it says "invite []".
    QObject::connect(panel, &ClusterJoinWidget::signalAccept, panel, [panel, log] {
        QStringList picked;
        for (quint64 uid : panel->getSelectedUsers())
            picked << QString::number(uid);
        log(QStringLiteral("invite [%1]").arg(picked.join(QStringLiteral(", "))));
        // Closing from the panel's own signal works because WA_DeleteOnClose deletes through the
        // event loop, after the emission has returned.
        panel->close();
    });
    QObject::connect(panel, &ClusterJoinWidget::signalReject, panel, [panel, log] {
        log(QStringLiteral("closed"));
        panel->close();
    });
    QObject::connect(panel, &ClusterJoinWidget::onGoToOpenBtnChicked, panel,
                     [log] { log(QStringLiteral("open the class's join settings")); });
}

// The shared tree builds itself on the next turn; then play the engines
// finishing their sync, as at login, before the picker reads it.
void afterContactsSync(std::function<void()> open)
{
    // Asking for the model first creates it if needed, so its own build is queued ahead of the
    // timer below.
    ContactsTreeModel *model = ContactsTreeModel::instance();
    QTimer::singleShot(0, model, [model, open = std::move(open)] {
        emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
        // The slot is looked up by name at run time; in the same thread it runs at once, so the
        // tree is complete before open() builds the picker.
        QMetaObject::invokeMethod(model, "onAllOrgSyncComplete");
        open();
    });
}

void showPanel(ClusterJoinWidget *panel, const QString &title)
{
    // Makes the close() calls in follow() also free the panel, which no one else owns.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(title);
    panel->resize(688, 568);
    panel->show();
}

// The class flag goes into the engine and the same value into the panel's constructor, so both
// agree on whether the class is open.
void inviteToClass(DemoHost &host, bool open, int identity)
{
    serveInvitations(host.server());
    setClassOpen(open);
    const QPointer<DemoHost> guard(&host);
    afterContactsSync([guard, open, identity] {
        // The panel is built on a later turn of the event loop, and the host may have been closed
        // by then.
        if (!guard)
            return;
        auto *panel = new ClusterJoinWidget(GreenHill, Grade7, false, open, identity);
        follow(*guard, panel, QStringLiteral("Grade 7 Class 1"));
        // The selection limits are set before the panel is first shown.
        panel->setContactsSelectConfig(60, true, false);
        showPanel(panel, QStringLiteral("Invite to Grade 7 Class 1"));
    });
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Class join"), QStringLiteral("Invite to a class"),
               [](DemoHost &host) { inviteToClass(host, true, 3); });

ORV_DEMO_ENTRY(QStringLiteral("Class join"),
               QStringLiteral("Invite to a class not open for joining"),
               [](DemoHost &host) { inviteToClass(host, false, 1); });

ORV_DEMO_ENTRY(
        QStringLiteral("Class join"), QStringLiteral("Invite to a public course"),
        [](DemoHost &host) {
            serveInvitations(host.server());
            auto *panel = new PublicCourseJoinWidget(GreenHill, ChessCourse, openingsLesson(),
                                                     nullptr, false, true);
            // follow() takes the base type, so the public course and live-page panels, which
            // derive from it, are logged in the same way as the class panel.
            follow(host, panel, QStringLiteral("Chess openings"));
            const QPointer<DemoHost> guard(&host);
            // The title is asked for when the URL request has finished, not right after
            // construction. The panel is the context object, so the captured pointer is valid
            // whenever the lambda runs.
            QObject::connect(
                    panel, &PublicCourseJoinWidget::onGetUrlFinished, panel, [guard, panel] {
                        if (guard)
                            guard->log(QStringLiteral("e-mail: %1").arg(panel->getEmailTitle()));
                    });
            showPanel(panel, QStringLiteral("Invite to a public course"));
        });

ORV_DEMO_ENTRY(QStringLiteral("Class join"), QStringLiteral("Share a lesson's live page"),
               [](DemoHost &host) {
                   serveInvitations(host.server());
                   auto *panel = new LiveAndPlaybackShareWidget(GreenHill, ChessCourse,
                                                                openingsLesson());
                   follow(host, panel, QStringLiteral("Live page"));
                   showPanel(panel, QStringLiteral("Live and playback"));
               });

ORV_DEMO_ENTRY(QStringLiteral("Class join"), QStringLiteral("Class invitation card"),
               [](DemoHost &host) {
                   // The QR tab paints the card; the frame shows it at its size at scale 1.
                   ClusterQRCodeWidget tab(false, 0, nullptr, false);
                   // The data has to be set before the card is rendered. The tab is a local that
                   // is not shown itself; the frame gets the finished pixmap and lives on after
                   // the tab is gone.
                   tab.setClusterData(Grade7, QString(),
                                      QStringLiteral("https://in.example.org/join?sn=30001768"),
                                      QStringLiteral("Green Hill School"),
                                      QStringLiteral("Grade 7 Class 1"), GreenHill, true);
                   auto *frame = new JoinHoverPixmapWidget;
                   frame->setAttribute(Qt::WA_DeleteOnClose);
                   frame->setPixmap(tab.renderInvitationPixmap(1.64));
                   frame->show();
                   // The size is fixed text, not read from the pixmap, so it does not follow a
                   // change of the scale above.
                   host.log(QStringLiteral("class card painted at 439 x 675"));
               });

ORV_DEMO_ENTRY(
        QStringLiteral("Class join"), QStringLiteral("Public course card"), [](DemoHost &host) {
            QPixmap code;
            // genQrCode() returns encoded image bytes, which are decoded here; bytes that cannot
            // be decoded leave the pixmap null.
            code.loadFromData(
                    OrvUtils::genQrCode(QStringLiteral("https://in.example.org/p?sn=83746152"), 0,
                                        Qt::black, QStringLiteral("#FFFFFF")));
            auto *card = new HoverPixmapWidget;
            card->setAttribute(Qt::WA_DeleteOnClose);
            // The course number is the same as in the QR code's address and in the server's
            // publicClassId. All three have to change together, or the card would show one course
            // and the code lead to another.
            card->setCardData(QStringLiteral("83746152"), QString(), code,
                              QStringLiteral("Enter the ID in the client to join"),
                              openingsLesson(), QStringLiteral("Zhang Min"),
                              AvatarManager::instance().getUserAvatar(10101));
            card->updateScaledLayout(2);
            card->show();
            // Logs the scale the card reports, not the 2 that was asked for, so a difference
            // between them would show.
            host.log(QStringLiteral("public course card laid out at scale %1").arg(card->scale()));
        });
