/*
 * Carries out what the cloud-disk page asks of the client: opening files and links, sub windows,
 * class chats, a loading spinner and notices about school data. Most requests branch on where the
 * page runs, which is fixed by m_fromType at construction: in a classroom they go to the IPptMgr
 * plug-in, elsewhere to the hub's signals or the courseware plug-in. Plug-ins are looked up at
 * each use and may be absent, in which case the request is dropped. School notices depend on
 * m_courseId, so resetCourseId has to name the class first.
 */
#include "clouddiskbridge.h"

#include "pageanswer.h"
#include "safelinks.h"
#include "subwindows_p.h"
#include "webbridgelogging.h"

#include "hub/imsignalobject.h"
#include "hub/loadingspinner_p.h"
#include "hub/textbyid.h"
#include "jsonvalues/jsonnumbers_p.h"

#include "clusterinfo.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "extension.h"
#include "iclassroommgr.h"
#include "icoursewaremgr.h"
#include "ipptmgr.h"
#include "orvutilsui.h"
#include "orvutilsurl.h"
#include "orvwebview.h"
#include "waitingspinnerwidget.h"
#include "websubwindow.h"

#include <asyncfuture.h>

#include <QDesktopServices>
#include <QJsonDocument>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QVariant>

namespace {

// Upper limit for the spinner: 30 seconds, after which it goes away even if nobody calls
// stopLoading.
constexpr int LoadingGuardMs = 30000;

} // namespace

CloudDiskBridge::CloudDiskBridge(OrvWebView *view, WebSubWindowBridge::FromType fromType,
                                 QObject *parent)
    : ExamBaseBridge(view, parent, fromType)
    , m_fromType(fromType)
{
    // Creates the spinner and timer that startLoading uses without a null check, so it has to run
    // before any loading can start.
    initLoadingWidget();
    connect(OrvEngine::CourseEngine::instance(), &OrvEngine::CourseEngine::signalSchoolInfoChanged,
            this, &CloudDiskBridge::onSchoolInfoChanged);
}

CloudDiskBridge::~CloudDiskBridge() = default;

void CloudDiskBridge::initLoadingWidget()
{
    m_loadingWidget = createLoadingSpinner(webView());
    // The timer is a child of the bridge and goes with it. It is a repeating one; stopLoading,
    // called from its timeout slot, is what ends it after the first round.
    m_loadingTimer = new QTimer(this);
    m_loadingTimer->setInterval(LoadingGuardMs);
    connect(m_loadingTimer, &QTimer::timeout, this, &CloudDiskBridge::loadingTimeOutSlot);
}

// May be called while a spinner is already up: the old run is stopped, the text replaced and the
// timer restarted. A second call after 20 seconds therefore gives the spinner until second 50, not
// 30.
void CloudDiskBridge::startLoading(const QString &text)
{
    m_loadingWidget->stop();
    m_loadingWidget->setText(text, true);
    m_loadingWidget->start();
    m_loadingWidget->setVisible(true);
    m_loadingTimer->start();
}

// Ends spinner and timer together, so an old timeout can't cut short a later loading. It may be
// called at any time, also when nothing is loading.
void CloudDiskBridge::stopLoading()
{
    if (m_loadingTimer && m_loadingTimer->isActive())
        m_loadingTimer->stop();
    if (m_loadingWidget) {
        m_loadingWidget->stop();
        m_loadingWidget->hide();
        m_loadingWidget->repaint();
    }
}

void CloudDiskBridge::loadingTimeOutSlot()
{
    stopLoading();
}

// Returns true when the caller must stop. The user's notice goes through the IPptMgr plug-in, but
// the refusal holds without it too.
bool CloudDiskBridge::refuseOnExtendedScreen()
{
    if (m_fromType != WebSubWindowBridge::FromClassroomExtendScreen)
        return false;
    if (auto *ppt = Extension::instance()->getObject<IPptMgr>())
        emit ppt->extendFileNoSupport(textById("ID_Exten_CanNot_AddFile"));
    return true;
}

// The extended screen counts as classroom as well. Code that must treat it differently has to ask
// refuseOnExtendedScreen first, as openSubWindow does.
bool CloudDiskBridge::clouddiskInClassroom() const
{
    return m_fromType == WebSubWindowBridge::FromClassroom
            || m_fromType == WebSubWindowBridge::FromClassroomExtendScreen;
}

// True as soon as one valid class lists the current user with member status 0 and lesson identity
// 3 or 4. Clusters that are not classes are skipped, and a user found in no class gives false.
bool CloudDiskBridge::isTeacher()
{
    const quint64 uid = OrvEngine::CoreEngine::instance()->currentUid();
    for (const OrvEngine::ClusterInfoPtr &cluster :
         OrvEngine::ContactsEngine::instance()->allClusters()) {
        if (!cluster || !cluster->isValid(uid) || cluster->id().type != OrvEngine::ClusterTypeClass)
            continue;
        for (const OrvEngine::ClusterMemberInfoPtr &member : cluster->vaildMmembers()) {
            if (member->id() != uid)
                continue;
            if (member->memberStatus() == 0
                && (member->lessonIdentity() == 3 || member->lessonIdentity() == 4))
                return true;
            // The user's own entry was found but doesn't qualify, so the rest of this class is
            // skipped and the search goes on with the next one.
            break;
        }
    }
    return false;
}

bool CloudDiskBridge::isTeacherInAllCluster()
{
    return isTeacher();
}

// Tells the page its surroundings: "classroom" or "im", and "1" for isPopWeb when it runs in a
// window made by openSubWindow. The flag is sent as text, not as a boolean.
QString CloudDiskBridge::getAppProductEnv()
{
    return PageAnswer::compact(QJsonObject {
            { QStringLiteral("env"),
              clouddiskInClassroom() ? QStringLiteral("classroom") : QStringLiteral("im") },
            { QStringLiteral("isPopWeb"),
              m_isPopWeb ? QStringLiteral("1") : QStringLiteral("0") } });
}

void CloudDiskBridge::setIsPopWeb(bool isPopWeb)
{
    m_isPopWeb = isPopWeb;
}

void CloudDiskBridge::setIsPopWeb()
{
    m_isPopWeb = false;
}

// 0 is the answer outside a classroom and also when the plug-in is missing, so the page can't tell
// the two apart.
int CloudDiskBridge::getWebShowType()
{
    if (!clouddiskInClassroom())
        return 0;
    if (auto *ppt = Extension::instance()->getObject<IPptMgr>())
        return ppt->getWebShowType();
    qCInfo(lcWebBridge) << "IPptMgr is nullptr";
    return 0;
}

// Opens a list of files given as a JSON array. Types 1 and 2 are web pages, an exam and a
// homework, and are opened by address; any other type passes the whole list on to a viewer
// plug-in. Bad JSON, an index out of range or an unreadable type opens nothing.
void CloudDiskBridge::openFiles(QString fileInfos, int currentIndex)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::openFiles";
    QJsonParseError error;
    const QJsonArray files = QJsonDocument::fromJson(fileInfos.toUtf8(), &error).array();
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcWebBridge) << "parse json error!";
        return;
    }
    if (currentIndex < 0 || currentIndex >= files.size())
        return;
    // The range check above guarantees at least one entry, so index 0 exists.
    const QJsonObject first = files.at(0).toObject();
    const std::optional<int> kind = JsonNumbers::read<int>(first, QLatin1String("fileType"));
    if (!kind) {
        qCInfo(lcWebBridge) << "file of no readable type: nothing opened";
        return;
    }
    const int fileType = *kind;
    if (fileType == 1 || fileType == 2) {
        const QString url = first.value(QStringLiteral("url")).toVariant().toString();
        const QString address = OrvUtils::urlSplicing(
                { OrvEngine::CoreEngine::instance()->getWebBaseUrl(), url });
        QString size = first.value(QStringLiteral("size")).toVariant().toString();
        // Filled in as text, not just as a QSize, because the classroom branch below sends the
        // text itself on as windowSize.
        if (size.isEmpty())
            size = QStringLiteral("740*600");
        const QSize windowSize = SubWindows::sizeFromText(size, QSize(740, 600));
        if (fileType == 2) {
            emit ImSignalObject::instance()->openHomeworkSubWidget(webView(), address, windowSize,
                                                                   0, false, true);
            return;
        }
        if (!clouddiskInClassroom()) {
            emit ImSignalObject::instance()->openExamSubWidget(webView(), address, windowSize, 0,
                                                               false, true);
            return;
        }
        // In a classroom an exam goes out through syncLink. It gets the page's own url, not the
        // address joined with the web base used by the window branches.
        auto *ppt = Extension::instance()->getObject<IPptMgr>();
        if (!ppt) {
            qCInfo(lcWebBridge) << "IPptMgr is nullptr";
            return;
        }
        ppt->syncLink(
                1,
                PageAnswer::compact(QJsonObject {
                        { QStringLiteral("fileId"), QStringLiteral("paper") },
                        { QStringLiteral("title"),
                          first.value(QStringLiteral("userFileName")).toVariant().toString() },
                        { QStringLiteral("link"), url },
                        { QStringLiteral("windowSize"), size } }));
        emit hideCloudDisk();
        return;
    }
    if (clouddiskInClassroom()) {
        auto *ppt = Extension::instance()->getObject<IPptMgr>();
        if (!ppt) {
            qCInfo(lcWebBridge) << "IPptMgr is nullptr";
            return;
        }
        // Lets the plug-in decide when the disk hides. This line runs on every open, and without
        // UniqueConnection a second file would add a second connection and emit hideCloudDisk
        // twice.
        connect(ppt, &IPptMgr::hideCloudDisk, this, &CloudDiskBridge::hideCloudDisk,
                Qt::UniqueConnection);
        ppt->openCloudFiles(fileInfos, currentIndex, webView(), m_fromType);
        return;
    }
    if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
        courseware->viewFileList(fileInfos, currentIndex,
                                 m_fromType == WebSubWindowBridge::FromNone, m_courseId, webView());
}

void CloudDiskBridge::previewImages(QString urls)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::previewImages";
    if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
        courseware->imgsView(urls, true, 0);
}

// In a classroom the plug-in shows the link and the disk hides; elsewhere it goes to SafeLinks.
// QUrl::fromUserInput completes addresses typed without a scheme in both cases.
void CloudDiskBridge::linkView(QString url)
{
    if (clouddiskInClassroom()) {
        auto *ppt = Extension::instance()->getObject<IPptMgr>();
        if (!ppt) {
            qCInfo(lcWebBridge) << "IPptMgr is nullptr";
            return;
        }
        ppt->linkView(QUrl::fromUserInput(url).toString());
        emit hideCloudDisk();
        return;
    }
    SafeLinks::openWebLink(QUrl::fromUserInput(url));
}

void CloudDiskBridge::jumpToClass(const quint64 &classId)
{
    if (classId == 0)
        return;
    const OrvEngine::ClusterID id(classId, OrvEngine::ClusterTypeClass);
    // The chat with the class is requested first and then activated; id 0 never gets this far.
    emit ImSignalObject::instance()->chatWith(id, false, false, false, false);
    emit ImSignalObject::instance()->chatWithAndActive(id, 4, true);
}

void CloudDiskBridge::runCallBack(const QString &cbKey)
{
    runJavaScript(PageAnswer::keyOnly(cbKey));
}

void CloudDiskBridge::openLocalFile()
{
    emit signalOpenLocalFile();
}

void CloudDiskBridge::login()
{
    emit signalLogin();
}

// The engine reports changes for any school, and only those of the current course's school go on
// to the page. If the class belongs to school 7, a change of 7 is passed on and one of 9 is
// dropped. A class not found in the contacts passes nothing.
void CloudDiskBridge::onSchoolInfoChanged(quint64 sid)
{
    const OrvEngine::ClusterInfoPtr cluster
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(
                    OrvEngine::ClusterID(m_courseId, OrvEngine::ClusterTypeClass));
    if (cluster && cluster->schoolId() == sid)
        commonNotice(QStringLiteral("schoolInfoChanged"),
                     { { QStringLiteral("sid"), QString::number(sid) } });
}

// Switches the bridge to another class. The id is stored first because the request looks the class
// up by m_courseId.
void CloudDiskBridge::resetCourseId(quint64 courseId)
{
    m_courseId = courseId;
    requestSchoolStorageInfo();
}

void CloudDiskBridge::requestSchoolStorageInfo()
{
    const OrvEngine::ClusterInfoPtr cluster
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(
                    OrvEngine::ClusterID(m_courseId, OrvEngine::ClusterTypeClass));
    if (!cluster)
        return;
    const quint64 sid = cluster->schoolId();
    // The page is told once the school's data has arrived, with the same notice as for a later
    // change, so it needs one handler for both. The context ties the callback to this bridge: if
    // it is destroyed first, the callback doesn't run.
    AsyncFuture::observe(OrvEngine::CourseEngine::instance()->schoolInfoFuture(sid, true))
            .context(this, [this, sid] {
                commonNotice(QStringLiteral("schoolInfoChanged"),
                             { { QStringLiteral("sid"), QString::number(sid) } });
            });
}

void CloudDiskBridge::schoolInfoAbnormalPopup(QString requestData)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(requestData.toUtf8(), &error);
    // Both ids stay 0 for unreadable requests, and the popup is still signalled. One bad id clears
    // the other too, so the receiver never gets half a pair.
    quint64 schoolId = 0;
    quint64 courseId = 0;
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        // Ids that are no numbers make the request as unreadable as bad JSON.
        JsonNumbers::ObjectReader numbers(doc.object());
        schoolId = numbers.number<quint64>("schoolId");
        courseId = numbers.number<quint64>("courseId");
        if (!numbers.ok()) {
            schoolId = 0;
            courseId = 0;
        }
    }
    emit ImSignalObject::instance()->signalSchoolInfoAbnormalPopup(schoolId, courseId, 3, true);
}

// Opens a further cloud-disk page in its own window, with a bridge of its own. The extended screen
// is refused before the request is parsed, and an empty or unreadable request opens nothing.
void CloudDiskBridge::openSubWindow(QString requestData, QString cbKey)
{
    qCInfo(lcWebBridge) << "openSubWindow" << requestData << cbKey;
    if (refuseOnExtendedScreen())
        return;
    const QJsonObject request = PageAnswer::objectOrEmpty(requestData);
    if (request.isEmpty())
        return;
    // Only a real JSON boolean counts. If isAutoHide is missing or of another type, the disk hides
    // in a classroom and stays elsewhere.
    const QJsonValue autoHide = request.value(QStringLiteral("isAutoHide"));
    const bool isAutoHide = autoHide.isBool() ? autoHide.toBool() : clouddiskInClassroom();
    // In a classroom the window belongs to the classroom widget, if there is one, and not to the
    // web view. The same widget also picks the screen for centring.
    QWidget *parent = webView();
    if (clouddiskInClassroom()) {
        if (auto *classroom = Extension::instance()->getObject<IClassRoomMgr>()) {
            if (QWidget *widget = classroom->classroomWidget())
                parent = widget;
        }
    }
    WebSubWindow *window = openWindow(request, cbKey, parent);
    if (!window)
        return;
    // The window owns the inner bridge, which lives as long as it does. It inherits m_fromType, so
    // the new page sees the same surroundings, and is marked as a pop-up before the page can reach
    // it as "cloudDisk".
    auto *inner = new CloudDiskBridge(window->webView(), m_fromType, window);
    inner->setIsPopWeb(true);
    window->initWebBridge(inner, QStringLiteral("cloudDisk"));
    if (QScreen *screen = OrvUtils::screen(parent)) {
        const QRect available = screen->availableGeometry();
        // Keeps the top edge of a window taller than the screen visible. With 700 pixels available
        // and a window of 900, m is -200: centring puts the top at -100, and subtracting m / 2
        // moves it down by 100 to 0. For a window that fits, m is 0 and it stays centred.
        const int m = qMin(0, available.height() - window->height());
        window->move(available.center() - window->rect().center() - QPoint(0, m / 2));
    }
    connectWindow(window, true, true);
    if (isAutoHide)
        emit hideCloudDisk();
}

void CloudDiskBridge::closeSubWindow(QString cbKey)
{
    emit signalCloseSubWindow(cbKey);
}

// Classroom only: the plug-in opens the window and gets cbKey, the key closeSyncSubWindow later
// uses to name the window to close. Elsewhere the request is ignored.
void CloudDiskBridge::openSyncSubWindow(QString requestData, QString cbKey)
{
    const QJsonObject request = PageAnswer::objectOrEmpty(requestData);
    if (request.isEmpty()) {
        qCInfo(lcWebBridge) << "openSyncSubWindow: empty request";
        return;
    }
    if (!clouddiskInClassroom())
        return;
    const QString url = request.value(QStringLiteral("url")).toString();
    if (auto *ppt = Extension::instance()->getObject<IPptMgr>())
        ppt->openSyncSubWindow(QUrl::fromUserInput(url).toString(), true, 6, cbKey);
    else
        qCInfo(lcWebBridge) << "IPptMgr is nullptr";
}

void CloudDiskBridge::closeSyncSubWindow(QString cbKey)
{
    if (!clouddiskInClassroom())
        return;
    if (auto *ppt = Extension::instance()->getObject<IPptMgr>())
        ppt->closeSyncSubWindow(cbKey);
    else
        qCInfo(lcWebBridge) << "IPptMgr is nullptr";
}
