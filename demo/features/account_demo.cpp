/*
 * Puts the account set-up dialogs on screen against a sample server. An entry first prepares what
 * its dialog will read, which is replies and handlers on the host's server or flags in the
 * settings, and then creates and shows the dialog. Results come back through signals or server
 * handlers and end up as lines in the host's log. Handlers and dialogs can outlast the host, so
 * they reach it through a QPointer. The three teen-mode entries share one service object, which
 * keeps its state from one opening to the next.
 */
#include "demohost.h"

#include "account/bindinstallplacewidget.h"
#include "account/teenmodewidget.h"

#include "coreengine.h"
#include "localhttpserver.h"
#include "orvcustomnormaldialog.h"
#include "orvsettings.h"
#include "teenmodeservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// The sample school's departments: North School (101) with two campuses,
// South School (102) without a campus level.
const char kNorthTree[] = R"([
    {"campusId": 11, "name": "West campus", "children": [
        {"stageId": 21, "name": "Primary", "children": [
            {"gradeId": 31, "name": "Grade 1", "children": [
                {"courseId": 41, "name": "Class 1"}, {"courseId": 42, "name": "Class 2"}]},
            {"gradeId": 32, "name": "Grade 2", "children": [{"courseId": 44, "name": "Class 1"}]}]}]},
    {"campusId": 12, "name": "East campus", "children": [
        {"stageId": 24, "name": "Junior", "children": [
            {"gradeId": 34, "name": "Grade 7", "children": [{"courseId": 45, "name": "Class 3"}]}]}]}])";
// The outermost array holds a stage (stageId 22) where the other tree has campuses, so a class
// sits three levels deep here and four there. The level shows in the id key, not in the depth.
const char kSouthTree[] = R"([
    {"stageId": 22, "name": "Primary", "children": [
        {"gradeId": 33, "name": "Grade 3", "children": [{"courseId": 43, "name": "Class 5"}]}]}])";

CannedReply json(const QJsonObject &object)
{
    // Sets the body alone; the other fields of the reply keep their defaults.
    CannedReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// The install-place requests on the sample server; stored is what the
// server holds for this machine (type 0: nothing).
void serveInstallPlace(DemoHost &host, const QJsonObject &stored)
{
    LocalHttpServer *server = host.server();
    // The paths registered below start with a slash, so the base address is given without one at
    // its end.
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(
            server->baseUrl().toString(QUrl::StripTrailingSlash));
    QJsonArray schools;
    schools.append(
            QJsonObject { { QStringLiteral("SID"), QStringLiteral("101") },
                          { QStringLiteral("schoolName"), QStringLiteral("North School") } });
    schools.append(
            QJsonObject { { QStringLiteral("SID"), QStringLiteral("102") },
                          { QStringLiteral("schoolName"), QStringLiteral("South School") } });
    server->setReply(QStringLiteral("/api/veltra.api.php"),
                     LocalHttpServer::okReply({ { QStringLiteral("schoolList"), schools } }));
    server->setReply(QStringLiteral("/mix/app/getRegisterInfo"), LocalHttpServer::okReply(stored));
    server->setHandler(
            QStringLiteral("/coreapi/app/courseDepartList"), [](const RecordedRequest &request) {
                // toString() gives an empty string for a missing SID and also for a numeric one,
                // so anything but the string "101" is answered with the South School's tree.
                const bool north = request.json().value(QStringLiteral("SID")).toString()
                        == QLatin1String("101");
                // The department tree is a JSON array, while the other replies here hand okReply
                // an object, so the array is put under "data" by hand.
                QJsonObject reply = LocalHttpServer::okReply();
                reply.insert(QStringLiteral("data"),
                             QJsonDocument::fromJson(north ? kNorthTree : kSouthTree).array());
                return json(reply);
            });
    // The handler stays with the server after this function returns and may run when the host is
    // gone, so it holds a guarded pointer and not the reference.
    const QPointer<DemoHost> guard(&host);
    server->setHandler(
            QStringLiteral("/mix/app/register"), [guard](const RecordedRequest &request) {
                const QJsonObject params = request.json();
                if (guard) {
                    // Runs the logging in the host's thread: directly if the handler is already
                    // there, else queued. A queued call can arrive after the host has been
                    // destroyed, hence the second check inside.
                    QMetaObject::invokeMethod(guard, [guard, params] {
                        if (guard) {
                            guard->log(QStringLiteral("registered: %1, %2 (type %3)")
                                               .arg(params.value(QStringLiteral("schoolName"))
                                                            .toString(),
                                                    params.value(QStringLiteral("installStation"))
                                                            .toString(),
                                                    params.value(QStringLiteral("schoolType"))
                                                            .toString()));
                        }
                    });
                }
                return json(LocalHttpServer::okReply());
            });
}

// The server is set up before the dialog exists, so the first request the dialog makes already
// finds the base address and the replies.
void openInstallPlace(DemoHost &host, const QJsonObject &stored)
{
    serveInstallPlace(host, stored);
    auto *dialog = new BindInstallPlaceWidget(BindInstallPlaceWidget::InitFromSettings);
    const QPointer<DemoHost> guard(&host);
    // With the host as context object the connection ends with the host, even if the dialog is
    // still open.
    QObject::connect(dialog, &QDialog::finished, &host, [guard](int result) {
        if (guard)
            guard->log(QStringLiteral("install-place dialog closed (%1)")
                               .arg(result == QDialog::Accepted
                                            ? QStringLiteral("registered")
                                            : QStringLiteral("not registered")));
    });
    dialog->show();
}

// The client's frame around the teen-mode widget: it shows the widget's
// titles, hands the close button to the widget and closes once the widget
// says its flow has ended.
class TeenModeFrame : public OrvCustomNormalDialog
{
public:
    // The first title is set by hand because a title the widget emits in its own constructor comes
    // before the connection and is missed. Later ones arrive through setTitle.
    TeenModeFrame(DemoHost &host, TeenModeWidget::TeenModeState state)
        : OrvCustomNormalDialog(1, nullptr, Qt::WindowFlags(), nullptr, false)
        , m_host(&host)
        , m_widget(new TeenModeWidget(nullptr, state))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setTitleText(QStringLiteral("Youth mode"));
        setCenterWidget(m_widget, true);
        connect(m_widget, &TeenModeWidget::setTitle, this, &OrvCustomNormalDialog::setTitleText);
        connect(m_widget, &TeenModeWidget::closeWidget, this, [this](int code) {
            if (m_host)
                m_host->log(QStringLiteral("teen mode: flow ended with code %1").arg(code));
            // The qualified call is needed: a plain reject() would reach the override below, which
            // hands the request back to the widget, and the frame would not close.
            OrvCustomNormalDialog::reject();
        });
    }

    // A close request does not close the frame by itself. It goes to the widget, whose closeWidget
    // signal then leads to the base class's reject(). If the widget is already gone nobody could
    // send that signal, so the frame closes directly.
    void reject() override
    {
        if (m_widget)
            m_widget->onDialogClosed();
        else
            OrvCustomNormalDialog::reject();
    }

private:
    QPointer<DemoHost> m_host;
    QPointer<TeenModeWidget> m_widget;
};

// The sample account's teen mode on the sample server; its password, once
// set up, is "1234".
TeenModeService &teenModeService(DemoHost &host)
{
    // Both statics live until the program ends. The service is installed on the server of the
    // first host that asks; later calls return the same object without looking at their host.
    static TeenModeService service;
    static bool installed = false;
    if (!installed) {
        service.install(*host.server());
        installed = true;
    }
    return service;
}

// Service and settings are written before the frame is built, because the frame's constructor
// creates the widget, which may read them at once.
void openTeenMode(DemoHost &host, bool on, TeenModeWidget::TeenModeState state)
{
    TeenModeService &service = teenModeService(host);
    OrvSettings *settings = OrvSettings::instance(QString());
    if (on) {
        // Set again at each opening, so that a changed password or used-up tries from an earlier
        // run do not carry over in the shared service.
        service.password = QStringLiteral("1234");
        service.triesLeft = 5;
        settings->setEnabledTeenModeConfig(TeenModeConfigEnabled, true);
        settings->setEnabledTeenModeConfig(TeenModeConfigAddFriends, true);
    } else {
        settings->setEnabledTeenModeConfig(TeenModeConfigEnabled, false);
    }
    (new TeenModeFrame(host, state))->show();
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Account set-up"), QStringLiteral("Install-place registration"),
               [](DemoHost &host) { openInstallPlace(host, QJsonObject()); });

// The commas between the braces below split the lambda into several macro arguments; the variadic
// end of ORV_DEMO_ENTRY joins them again.
ORV_DEMO_ENTRY(QStringLiteral("Account set-up"),
               QStringLiteral("Install-place registration, a stored classroom"),
               [](DemoHost &host) {
                   // The ids follow one path through the North School's tree: campus 11, stage 21,
                   // grade 31, class 42. Change them together with kNorthTree, or the stored place
                   // matches no branch.
                   const QJsonObject levels {
                       { QStringLiteral("area_name"), QStringLiteral("West campus") },
                       { QStringLiteral("area_id"), 11 },
                       { QStringLiteral("stage_name"), QStringLiteral("Primary") },
                       { QStringLiteral("stage_id"), 21 },
                       { QStringLiteral("grade_name"), QStringLiteral("Grade 1") },
                       { QStringLiteral("grade_id"), 31 },
                       { QStringLiteral("class_name"), QStringLiteral("Class 2") },
                       { QStringLiteral("class_id"), 42 }
                   };
                   // installStation is the four level names run together without separators.
                   // installStationJson carries the same place as a string of JSON text, not as a
                   // nested object.
                   openInstallPlace(
                           host,
                           { { QStringLiteral("schoolType"), 1 },
                             { QStringLiteral("schoolUid"), QStringLiteral("101") },
                             { QStringLiteral("schoolName"), QStringLiteral("North School") },
                             { QStringLiteral("installStation"),
                               QStringLiteral("West campusPrimaryGrade 1Class 2") },
                             { QStringLiteral("installStationJson"),
                               QString::fromUtf8(
                                       QJsonDocument(levels).toJson(QJsonDocument::Compact)) } });
               });

// Starts with the enabled flag cleared, whatever an earlier entry left in the settings.
ORV_DEMO_ENTRY(QStringLiteral("Account set-up"), QStringLiteral("Teen mode: switch on"),
               [](DemoHost &host) { openTeenMode(host, false, TeenModeWidget::InitTeenMode); });

ORV_DEMO_ENTRY(QStringLiteral("Account set-up"),
               QStringLiteral("Teen mode: settings (password 1234)"),
               [](DemoHost &host) { openTeenMode(host, true, TeenModeWidget::ConfigTeenMode); });

ORV_DEMO_ENTRY(QStringLiteral("Account set-up"),
               QStringLiteral("Teen mode: verify (password 1234)"),
               [](DemoHost &host) { openTeenMode(host, true, TeenModeWidget::VerifyTeenMode); });
