/*
 * Registers two demo entries that open the document sharing panel on one sample document, once
 * owned by the current user and once by somebody else. serveDocument prepares the local server's
 * answers on permissions, then openPanel creates the panel and logs the targets it reports for
 * sharing. The entries differ just in the owner id they pass.
 */
#include "demohost.h"

#include "docshare/orvdocumentsharewidget.h"

#include "coreengine.h"
#include "localhttpserver.h"

#include <QJsonArray>
#include <QPointer>
#include <QStringList>

using OrvEngine::ClusterID;

namespace {

// The same number is part of the link below, so the two have to change together.
constexpr quint64 LessonPlan = 880042;
const QString LessonPlanLink = QStringLiteral("https://docs.example.org/d/880042?from=share");

// The lesson plan is shared with Grade 7 Class 1 (view) and Zhang Min
// (edit); link sharing is open for viewing. Every change is accepted.
void serveDocument(LocalHttpServer *server)
{
    const QString base = QStringLiteral("/cloudspace/api/onlineDoc/");
    server->setReply(
            base + QStringLiteral("getAuthInfo"),
            LocalHttpServer::okReply(
                    { { "authorUid", "10001" },
                      { "docAuth", 1 },
                      { "courseAuths",
                        QJsonArray { QJsonObject { { "courseId", 30001 }, { "auth", 1 } } } },
                      { "userAuths",
                        QJsonArray { QJsonObject { { "uid", "10101" }, { "auth", 2 } } } } }));
    for (const char *path : { "editFileAuth", "editAuth", "addAuth" })
        server->setReply(base + QLatin1String(path), LocalHttpServer::okReply());
}

// Takes the owner's uid because the panel is told who owns the document, apart from the authorUid
// in the canned reply. The panel is created without a parent and the host is the context of the
// connection, so no report is delivered once the host is gone.
void openPanel(DemoHost &host, quint64 owner, bool viewOnly)
{
    serveDocument(host.server());
    auto *panel = new OrvDocumentShareWidget(LessonPlan, owner, viewOnly);
    panel->setUrl(LessonPlanLink);
    const QPointer<DemoHost> guard(&host);
    QObject::connect(panel, &OrvDocumentShareWidget::signalShareToVeltra, &host,
                     [guard](const QList<ClusterID> &targets) {
                         // The ids are joined with commas inside the brackets; an empty target
                         // list is logged as "[]".
                         QStringList ids;
                         for (const ClusterID &id : targets)
                             ids << id.toString();
                         if (guard)
                             guard->log(QStringLiteral("share the document to [%1]")
                                                .arg(ids.join(QStringLiteral(", "))));
                     });
    // With no parent, the position is in screen coordinates.
    panel->move(80, 40);
    panel->show();
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Document sharing"), QStringLiteral("Share my lesson plan"),
               [](DemoHost &host) {
                   openPanel(host, OrvEngine::CoreEngine::instance()->currentUid(), false);
               });

// 10101 is also the uid listed under userAuths with auth 2, so the owner here is a person the
// canned reply already knows.
ORV_DEMO_ENTRY(QStringLiteral("Document sharing"), QStringLiteral("Share a colleague's document"),
               [](DemoHost &host) { openPanel(host, 10101, false); });
