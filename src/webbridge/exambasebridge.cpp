/*
 * Answers the calls a web page makes and sends later results back to it as script. Course queries
 * read the contacts engine and return JSON text at once, while link, person and image-edit
 * requests are handed to other client services. Sub windows go from openWindow to connectWindow,
 * and their results return through answerSubWindow under the opener's key. The constructor builds
 * the loading spinner first, because the methods that start, stop and update it use it without a
 * null check. Committed image edits reach the page through onCommitExamEditImgs, whichever service
 * reports them.
 */
#include "exambasebridge.h"

#include "pageanswer.h"
#include "safelinks.h"
#include "subwindows_p.h"
#include "webbridgelogging.h"

#include "exam/examuploadobject.h"
#include "hub/imsignalobject.h"
#include "hub/loadingspinner_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "jsonvalues/jsonnumbers_p.h"
#include "share/sharetochattool.h"

#include "clusterinfo.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "extension.h"
#include "fileuploadmanager.h"
#include "icoursewaremgr.h"
#include "ipptmgr.h"
#include "orvutilsjson.h"
#include "orvutilstext.h"
#include "orvutilsurl.h"
#include "orvwebview.h"
#include "qcefwebpage.h"
#include "waitingspinnerwidget.h"
#include "websubwindow.h"
#include "websubwindowmanger.h"

#include <QCursor>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QSet>
#include <QTimer>
#include <QVariant>

namespace {

// 300000 ms is five minutes.
constexpr int ExamLoadingTimeoutMs = 300000;

// A filter's values: those that are no number of T match nothing, yet
// still make the filter one, so a filter of bad values finds no course.
template<typename T>
QSet<T> filterValues(const QJsonObject &filter, const char *key, bool &given)
{
    QSet<T> values;
    const QJsonArray array = filter.value(QLatin1String(key)).toArray();
    // Taken from the raw array, before conversion: ["abc"] sets given but yields an empty set, so
    // nothing matches. A missing key, a value that is no array, or [] leaves given false and the
    // filter off.
    given = !array.isEmpty();
    for (const QJsonValue &v : array) {
        if (const std::optional<T> value = JsonNumbers::read<T>(v))
            values.insert(*value);
    }
    return values;
}

} // namespace

ExamBaseBridge::ExamBaseBridge(OrvWebView *view, QObject *parent,
                               WebSubWindowBridge::FromType fromType)
    : WebSubWindowBridge(view, parent)
    , m_fromType(fromType)
{
    initLoadingWidget();
    connect(FileUploadManager::instance(), &FileUploadManager::uploadProgress, this,
            &ExamBaseBridge::onUploadProgress);
    connect(this, &ExamBaseBridge::signalUploadExamImage, this, &ExamBaseBridge::onUploadExamImage);
    m_pixmapWatcher = new QFutureWatcher<QPixmap>(this);
    connect(m_pixmapWatcher, &QFutureWatcher<QPixmap>::finished, this,
            &ExamBaseBridge::adjustPixmapfinish);
    // These commits arrive for the whole life of the bridge; those of the courseware manager are
    // connected only once examEditImgs has used it.
    if (ExamUploadObject *uploads = ExamUploadObject::instance())
        connect(uploads, &ExamUploadObject::signalCommitExamEditImgsInfo, this,
                &ExamBaseBridge::onCommitExamEditImgs);
}

ExamBaseBridge::~ExamBaseBridge() = default;

// The view can be gone by the time an answer is ready; the script is then dropped without notice.
void ExamBaseBridge::runJs(const QString &script)
{
    if (OrvWebView *view = webView())
        view->webPage()->runJavaScript(script);
}

void ExamBaseBridge::webUserInfo(QString jsonStr)
{
    QJsonParseError error;
    // Taking object() before the error check does no harm: a failed parse gives a null document
    // and so an empty object. Valid JSON that is an array also gives an empty object, but passes
    // the check, so the signal goes out with both ids 0.
    const QJsonObject request = QJsonDocument::fromJson(jsonStr.toUtf8(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return;
    // Anything that is no id names nobody: 0.
    const auto id = [&request](const char *key) {
        return JsonNumbers::read<quint64>(request, QLatin1String(key)).value_or(0);
    };
    emit ImSignalObject::instance()->signalViewPersonInfo(id("personId"), id("courseId"),
                                                          QCursor::pos());
}

void ExamBaseBridge::linkView(QString url)
{
    // In a classroom the link belongs to the IPptMgr alone: without that manager nothing opens,
    // and there is no fallback to the branch below.
    if (m_fromType == WebSubWindowBridge::FromClassroom) {
        if (auto *ppt = Extension::instance()->getObject<IPptMgr>())
            ppt->linkView(url);
        return;
    }
    // fromUserInput also accepts an address typed without a scheme and gives a bare host name
    // http.
    SafeLinks::openWebLink(QUrl::fromUserInput(url));
}

void ExamBaseBridge::linkShare(QString jsonStr)
{
    QJsonParseError error;
    const QJsonObject request = QJsonDocument::fromJson(jsonStr.toUtf8(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return;
    // A missing "url", or one that is no string, is passed on as empty text.
    ShareToChatTool::instance()->shareText(request.value(QStringLiteral("url")).toString(),
                                           webView());
}

void ExamBaseBridge::refreshExamList(QString cbKey)
{
    // Nothing is fetched here; the page is called back at once with its key and no data.
    runJs(PageAnswer::keyOnly(cbKey));
}

// The list is the return value; cbKey is only logged. An empty text means a bad request or an
// unusable course, whereas a valid course without matching members gives an empty array.
QString ExamBaseBridge::courseTeacherList(QString requestData, QString cbKey)
{
    qCInfo(lcWebBridge) << "courseTeacherList" << requestData << cbKey;
    const QJsonObject request = PageAnswer::objectOrEmpty(requestData);
    if (request.isEmpty())
        return QString();
    const std::optional<quint64> courseId
            = JsonNumbers::read<quint64>(request, QLatin1String("courseId"));
    if (!courseId)
        return QString();
    const OrvEngine::ClusterID clusterId(*courseId, OrvEngine::ClusterTypeClass);
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const OrvEngine::ClusterInfoPtr cluster = contacts->clusterInfoById(clusterId, false);
    const quint64 uid = OrvEngine::CoreEngine::instance()->currentUid();
    if (!cluster || !cluster->isValid(uid))
        return QString();

    QJsonArray teachers;
    for (const OrvEngine::ClusterMemberInfoPtr &member : cluster->members()) {
        // Only lesson identities 3 and 4 count as teaching members; null entries in the member
        // list are passed over as well.
        if (!member || (member->lessonIdentity() != 3 && member->lessonIdentity() != 4))
            continue;
        const bool cancelled = OrvUtils::isAccountCancellation(member->telephone());
        // Asked for one member at a time. If the map has no entry for the id, value() gives an
        // empty nickName rather than dropping the member.
        const QMap<quint64, QString> names = contacts->clusterMemberNicknames(
                clusterId, { member->id() }, {}, false, false, false, false, false);
        // "0" is an account in use, "1" a cancelled one that still has a nickname, "2" a cancelled
        // one without. The test uses the member's own nickname, not the class nickname looked up
        // above.
        QString cancel = QStringLiteral("0");
        if (cancelled)
            cancel = member->nickname().isEmpty() ? QStringLiteral("2") : QStringLiteral("1");
        // Ids go out as text because JavaScript numbers are exact only up to 2^53:
        // 9007199254740993 sent as a number would arrive as 9007199254740992.
        teachers.append(QJsonObject {
                { QStringLiteral("uid"), QString::number(member->id()) },
                { QStringLiteral("nickName"), names.value(member->id()) },
                { QStringLiteral("role"),
                  member->identity() == 255 ? QStringLiteral("2") : QStringLiteral("1") },
                { QStringLiteral("cancel"), cancel } });
    }
    return PageAnswer::compact(teachers);
}

QString ExamBaseBridge::getAllMyCoursesInfo(QString requestData)
{
    // A missing or malformed filter reads as an empty object, which leaves all three filters off
    // and lists every course. Filters that are given must all match.
    const QJsonObject filter
            = OrvUtils::stringToJsonObject(requestData).value(QStringLiteral("filter")).toObject();
    bool bySchool = false;
    bool byIdentity = false;
    bool byLessonIdentity = false;
    const QSet<quint64> schools = filterValues<quint64>(filter, "bySchoolId", bySchool);
    const QSet<int> identities = filterValues<int>(filter, "byIdentity", byIdentity);
    const QSet<int> lessonIdentities
            = filterValues<int>(filter, "byLessonIdentity", byLessonIdentity);

    auto *contacts = OrvEngine::ContactsEngine::instance();
    const quint64 uid = OrvEngine::CoreEngine::instance()->currentUid();
    // Covers only the courses that end up in the list, since filtered ones are skipped before the
    // sync check. It stays true when the list is empty.
    bool allSynced = true;
    QJsonArray courses;
    for (const OrvEngine::ClusterInfoPtr &cluster : contacts->allCourseClusters()) {
        if (!cluster)
            continue;
        if (bySchool && !schools.contains(cluster->schoolId()))
            continue;
        QJsonObject course;
        // Both stay 0 when the user is not found among the members. The filters then compare
        // against 0, so byIdentity [0] keeps such a course, and its entry has no identity keys.
        quint8 identity = 0;
        quint8 lessonIdentity = 0;
        if (const OrvEngine::ClusterMemberInfoPtr me = cluster->getMember(uid)) {
            identity = me->identity();
            lessonIdentity = quint8(me->lessonIdentity());
            course.insert(QStringLiteral("identity"), QString::number(identity));
            course.insert(QStringLiteral("lessonIdentity"), QString::number(lessonIdentity));
        }
        if (byIdentity && !identities.contains(identity))
            continue;
        if (byLessonIdentity && !lessonIdentities.contains(lessonIdentity))
            continue;
        course.insert(QStringLiteral("clusterId"), QString::number(cluster->id().id));
        course.insert(QStringLiteral("clusterName"), cluster->name());
        course.insert(QStringLiteral("schoolId"), QString::number(cluster->schoolId()));
        course.insert(QStringLiteral("clusterStatus"), QString::number(cluster->status()));
        const bool synced = contacts->isClusterSyncComplete(cluster->id());
        course.insert(QStringLiteral("isSyncComplete"), synced);
        allSynced = allSynced && synced;
        courses.append(course);
    }
    return OrvUtils::jsonObjectToString({ { QStringLiteral("coursesInfo"), courses },
                                          { QStringLiteral("isSyncAllComplete"), allSynced } });
}

QString ExamBaseBridge::getSomeClusterInfo(QString clusterIdsInJson)
{
    Q_UNUSED(clusterIdsInJson)
    return QString();
}

void ExamBaseBridge::getGroupUserInfo(QString groupId, QString userIdsInJson, QString cbKey)
{
    Q_UNUSED(groupId)
    Q_UNUSED(userIdsInJson)
    runJs(PageAnswer::keyAndData(cbKey, QString()));
}

void ExamBaseBridge::initLoadingWidget()
{
    m_loadingWidget = createLoadingSpinner(webView());
    m_loadingWidget->setCloseButtonVisible(true);
    // This spinner and its timer are this class's own: a subclass's
    // loadingTimeOutSlot serves the subclass's spinner.
    const auto timedOut = [this] { ExamBaseBridge::loadingTimeOutSlot(); };
    // Closing the spinner by hand takes the same route as the timeout, message box included.
    connect(m_loadingWidget, &WaitingSpinnerWidget::emitCloseWidget, this, timedOut);
    // Only set up here, not started. A QTimer repeats unless made single-shot, so it fires every
    // interval until stopLoading stops it.
    m_loadingTimer = new QTimer(this);
    m_loadingTimer->setInterval(ExamLoadingTimeoutMs);
    connect(m_loadingTimer, &QTimer::timeout, this, timedOut);
}

// Stops first, so that a spinner already running starts again with the new text. The timer is left
// alone: a time limit needs its own start.
void ExamBaseBridge::startLoading(const QString &text)
{
    m_loadingWidget->stop();
    m_loadingWidget->setText(text, true);
    m_loadingWidget->start();
}

// Ends only the display and its timer; the upload fields, such as m_uploadFiles and m_uploadIndex,
// are not reset here.
void ExamBaseBridge::stopLoading()
{
    if (m_loadingTimer->isActive())
        m_loadingTimer->stop();
    m_loadingWidget->stop();
    m_loadingWidget->hide();
    m_loadingWidget->repaint();
}

// percent is shown as given, without clamping: 42 puts "42%" after the uploading text, so the
// caller keeps it within 0 to 100.
void ExamBaseBridge::updateLoadingProcess(int percent)
{
    m_loadingWidget->setText(textById("ID_Uploading") + QString::number(percent) + QLatin1Char('%'),
                             true);
}

void ExamBaseBridge::loadingTimeOutSlot()
{
    ThemeMessageBox<1>::information(webView(), textById("ID_Information"),
                                    textById("ID_timeoutoccurred_OperationCanceled"),
                                    OrvMessageBox::Ok, OrvMessageBox::NoButton);
    stopLoading();
}

void ExamBaseBridge::openSubWindow(QString requestData, QString cbKey)
{
    qCInfo(lcWebBridge) << "openSubWindow" << requestData << cbKey;
    const QJsonObject request = PageAnswer::objectOrEmpty(requestData);
    if (request.isEmpty())
        return;
    // A null window means there is nothing new to wire up; neither this exit nor the one above
    // sends an answer under cbKey.
    WebSubWindow *window = openWindow(request, cbKey, webView());
    if (!window)
        return;
    // The window is the parent of its bridge, so the bridge is deleted along with it.
    auto *inner = new WebSubWindowBridge(window->webView(), window);
    window->initWebBridge(inner, QStringLiteral("cloudDisk"));
    connectWindow(window, true, false);
}

void ExamBaseBridge::closeSubWindow(QString cbKey)
{
    // Every window wired by connectWindow receives this signal, so the key has to travel with it.
    emit signalCloseSubWindow(cbKey);
}

WebSubWindow *ExamBaseBridge::openWindow(QJsonObject request, const QString &cbKey, QWidget *parent)
{
    return SubWindows::open(std::move(request), cbKey, webView(), parent);
}

// Call once per window: a lambda connection cannot be made unique, so a second call would answer
// each result twice. The two flags are captured by value and hold for the window's whole life.
void ExamBaseBridge::connectWindow(WebSubWindow *window, bool resultAsObject, bool cloudDiskForm)
{
    connect(window, &WebSubWindow::signalCbKeyData, this,
            [this, resultAsObject, cloudDiskForm](const QString &key, const QString &result,
                                                  const QString &expand) {
                answerSubWindow(key, result, expand, resultAsObject, cloudDiskForm);
            });
    connect(this, &OrvWebBridge::signalCloseSubWindow, window, &WebSubWindow::passiveCloseWindow);
}

// The flags act on different layers: resultAsObject shapes the envelope's content, cloudDiskForm
// chooses the script call that carries it.
void ExamBaseBridge::answerSubWindow(const QString &cbKey, const QString &result,
                                     const QString &expand, bool resultAsObject, bool cloudDiskForm)
{
    const QString envelope = PageAnswer::resultEnvelope(result, expand, resultAsObject);
    runJavaScript(cloudDiskForm ? PageAnswer::subWindowResult(cbKey, envelope)
                                : PageAnswer::keyAndData(cbKey, envelope));
}

void ExamBaseBridge::examEditImgs(QString data, QString cbKey)
{
    Q_UNUSED(cbKey)
    QJsonParseError error;
    // Parsed only to reject malformed text; the managers below get the original string, not a
    // rebuilt one.
    QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcWebBridge) << "parse json error!";
        return;
    }
    if (m_fromType != WebSubWindowBridge::FromClassroom) {
        if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>()) {
            courseware->examEditImgs(data, false, webView());
            // Each edit request comes through here again. Without UniqueConnection, a third
            // request would leave three connections, and one commit would reach the page three
            // times.
            connect(courseware, &ICoursewareMgr::signalCommitExamEditImgs, this,
                    &ExamBaseBridge::onCommitExamEditImgs, Qt::UniqueConnection);
        }
        return;
    }
    if (auto *ppt = Extension::instance()->getObject<IPptMgr>())
        ppt->examEditImgs(data, true, nullptr);
}

// A retry goes on with its key unparsed; without the service it is dropped and the page gets no
// answer from here.
void ExamBaseBridge::examFailEditImgsReloadUpload(QString data, QString cbKey)
{
    if (ExamUploadObject *uploads = ExamUploadObject::instance())
        uploads->examFailEditImgsReloadUpload(data, cbKey);
}

void ExamBaseBridge::examDeleteEditImageItem(QString data, QString cbKey)
{
    if (ExamUploadObject *uploads = ExamUploadObject::instance())
        uploads->examDeleteEditImageItem(data, cbKey);
}

// The fixed key lets a commit reach the page without the cbKey of the request that opened the
// editor, which examEditImgs does not keep.
void ExamBaseBridge::onCommitExamEditImgs(QJsonObject imageObject)
{
    runJs(PageAnswer::fixedKey(PageAnswer::compact(imageObject)));
}
