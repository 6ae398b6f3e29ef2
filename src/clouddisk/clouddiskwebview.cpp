/*
 * Runs a web view whose page, script objects and toolbar all depend on m_fromType, the place that
 * opened it. The constructor registers the bridges the page's scripts talk to, builds the toolbar
 * and only then loads an address through initUrl. From there, page requests arrive as bridge
 * signals and become downloads, sub-windows or signals of this view. News flows the other way as
 * well: storage changes go to the page through m_mainBridge, and homework or exam refreshes
 * through the key kept in m_reloadKey.
 */
#include "clouddiskwebview.h"

#include "clouddisklogging.h"
#include "orvreloadbutton.h"

#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "webbridge/classroomclouddiskbridge.h"
#include "webbridge/clouddownloads.h"
#include "webbridge/imcloudwebbridge.h"
#include "webbridge/imexamcloudwebbride.h"
#include "webbridge/imhomeworkcloudwebbride.h"
#include "webbridge/pageanswer.h"
#include "webbridge/subwindows_p.h"

#include "coreengine.h"
#include "courseengine.h"
#include "model.h"
#include "orvgesture.h"
#include "orvsettings.h"
#include "orvutilsdownload.h"
#include "orvutilsurl.h"
#include "orvutilsweb.h"
#include "qcefwebpage.h"

#include <asyncfuture.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

// How long the reload button stays disabled after a click, however soon the page is back.
constexpr int ReloadPauseMs = 2000;
constexpr int CloudDiskGesture = 0x400000;

const char ReloadStyle[]
        = "QPushButton#reloadBtn {border:none;image: "
          "url(:/common/images/common/clouddisk_reload.svg);}QPushButton#reloadBtn:hover{image: "
          "url(:/common/images/common/clouddisk_reload_hover.svg);}QPushButton#reloadBtn:pressed "
          "{image: url(:/common/images/common/clouddisk_reload_pressed.svg);}"
          "QPushButton#reloadBtn:disabled {image: "
          "url(:/common/images/common/clouddisk_reload_disabled.svg);}";
// clang-format off
const char CloseStyle[] = "QPushButton#closeBtn {border: none; padding: 4px; image: url(:/images/TitleBar/widget_close.svg);}QPushButton#closeBtn:hover {padding: 4px; image: url(:/images/TitleBar/widget_close_hover.svg);}";
// clang-format on

QString webAddress(const QString &path)
{
    return OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getWebBaseUrl(), path });
}

} // namespace

// The order matters: m_mainBridge has to exist before it is registered as "cloudDisk", and the
// objects are registered before initUrl starts the first load. A FromNone view gets the
// "cloudDisk" object and a toolbar, but initUrl finds no page for it.
CloudDiskWebView::CloudDiskWebView(WebSubWindowBridge::FromType fromType, QWidget *parent)
    : OrvWebView(parent)
    , m_fromType(fromType)
{
    setAcceptDrops(true);
    if (m_fromType == WebSubWindowBridge::FromIm
        || m_fromType == WebSubWindowBridge::FromLauncher) {
        auto *cloud = new ImCloudWebBridge(this, this);
        registerObject(cloud, QStringLiteral("myCloudDiskWindow"));
        auto *homework = new ImHomeworkCloudWebBride(this, this, m_fromType);
        registerObject(homework, QStringLiteral("myHomework"));
        auto *exam = new ImExamCloudWebBride(this, this, m_fromType);
        registerObject(exam, QStringLiteral("myExam"));
        // The casts give the list one element type, so the signals that the homework and exam
        // bridges inherit are connected by the same loop as those of the plain cloud bridge.
        for (ImCloudWebBridge *bridge : { cloud, static_cast<ImCloudWebBridge *>(homework),
                                          static_cast<ImCloudWebBridge *>(exam) }) {
            connect(bridge, &ImCloudWebBridge::signalDownloadFile, this,
                    &CloudDiskWebView::downloadFile);
            connect(bridge, &ImCloudWebBridge::signalShareFile, this, &CloudDiskWebView::shareFile);
            connect(bridge, &ImCloudWebBridge::signalWebShare, this, &CloudDiskWebView::webShare);
            connect(bridge, &ImCloudWebBridge::signalOpenResourceCenterFolder, this,
                    &CloudDiskWebView::openResourceCenterFolder);
        }
        connect(homework, &ImHomeworkCloudWebBride::signalOpenSubWidget, this,
                &CloudDiskWebView::openHomeworkSubWidget);
        connect(homework, &ImHomeworkCloudWebBride::sigOpenHomeworkByLauncher, this,
                &CloudDiskWebView::sigOpenHomeworkByLauncher);
        connect(homework, &ImHomeworkCloudWebBride::signalSetReloadMainWidgetCbKey, this,
                &CloudDiskWebView::setHomeworkReloadMainWidgetCbKey);
        connect(exam, &ImExamCloudWebBride::signalOpenSubWidget, this,
                &CloudDiskWebView::openExamSubWidget);
        connect(exam, &ImExamCloudWebBride::sigOpenExamByLauncher, this,
                &CloudDiskWebView::sigOpenExamByLauncher);
        connect(exam, &ImExamCloudWebBride::signalSetReloadMainWidgetCbKey, this,
                &CloudDiskWebView::setExamReloadMainWidgetCbKey);
        connect(exam, &ImExamCloudWebBride::signalDataDownload, this,
                &CloudDiskWebView::dataDownload);
        connect(exam, &ImExamCloudWebBride::signalExportFiles, this,
                &CloudDiskWebView::exportFiles);
    }
    // A reconnect does not disturb a page that has an address; reloadCloudDisk only loads when the
    // view is visible and still empty.
    connect(OrvEngine::CoreEngine::instance(), &OrvEngine::CoreEngine::signalBasicReconnected, this,
            &CloudDiskWebView::reloadCloudDisk);
    // Homework and exam refreshes end in the same slot because both kinds of page leave their key
    // in the single m_reloadKey, where the later one replaces the earlier.
    connect(ImSignalObject::instance(), &ImSignalObject::refreshHomework, this,
            &CloudDiskWebView::answerReloadKey);
    connect(ImSignalObject::instance(), &ImSignalObject::refreshExam, this,
            &CloudDiskWebView::answerReloadKey);

    if (!inClassroom()) {
        m_mainBridge = new CloudDiskBridge(this, m_fromType, this);
        connect(m_mainBridge, &CloudDiskBridge::signalLogin, this, &CloudDiskWebView::signalLogin);
        connect(m_mainBridge, &CloudDiskBridge::signalOpenLocalFile, this,
                &CloudDiskWebView::signalOpenLocalFile);
        connect(m_mainBridge, &CloudDiskBridge::sigOpenFiles, this,
                &CloudDiskWebView::sigOpenFiles);
    } else {
        // Without a model the course and school ids are simply not set. A school id of 0 is not
        // passed on either.
        if (const QPointer<Model> model = Model::getInstance()) {
            setCourseId(QString::number(model->getCourseId()));
            if (model->getSchoolId() != 0)
                setSchoolId(QString::number(model->getSchoolId()));
        }
        auto *classroom = new ClassroomCloudDiskBridge(this, m_fromType, this);
        m_mainBridge = classroom;
        connect(classroom, &ClassroomCloudDiskBridge::imageShowRequested, this,
                &CloudDiskWebView::imageShowRequested);
        connect(classroom, &CloudDiskBridge::hideCloudDisk, this, &CloudDiskWebView::hideCloudDisk);
        connect(classroom, &CloudDiskBridge::signalOpenLocalFile, this,
                &CloudDiskWebView::signalOpenLocalFile);
        registerObject(new ImExamCloudWebBride(this, this, m_fromType), QStringLiteral("myExam"));
    }
    registerObject(m_mainBridge, QStringLiteral("cloudDisk"));

    setOpenLinkPolicy(3);
    setTheme(inClassroom() ? OrvWebView::Dark : OrvWebView::Light);
    if (inClassroom())
        setBackgroundColor(QColor(QStringLiteral("#2c2c2c")));
    captureNonClientArea(m_fromType == WebSubWindowBridge::FromIm ? 60 : 24, QString());
    buildToolbar();
    initUrl();
    connect(OrvEngine::CoreEngine::instance(), &OrvEngine::CoreEngine::signalWebDataChanged, this,
            &CloudDiskWebView::onWebDataChanged);
    connect(OrvEngine::CourseEngine::instance(), &OrvEngine::CourseEngine::signalSchoolInfoChanged,
            this, &CloudDiskWebView::onSchoolInfoChanged);
    OrvGesture::grab(renderPage(), CloudDiskGesture);
}

CloudDiskWebView::~CloudDiskWebView() = default;

bool CloudDiskWebView::inClassroom() const
{
    return m_fromType == WebSubWindowBridge::FromClassroom
            || m_fromType == WebSubWindowBridge::FromClassroomExtendScreen;
}

void CloudDiskWebView::initUrl()
{
    // The launcher picks among local files and a login page, so it leaves before the table of
    // paths and never sets m_pagePath.
    if (m_fromType == WebSubWindowBridge::FromLauncher) {
        loadLauncher();
        return;
    }
    QString path;
    switch (m_fromType) {
    case WebSubWindowBridge::FromIm:
        path = QStringLiteral("/client/cloud/cs/im");
        break;
    case WebSubWindowBridge::FromClassroom:
        path = QStringLiteral("/client/cloud/cs/room");
        break;
    case WebSubWindowBridge::FromClassroomExtendScreen:
        path = QStringLiteral("/client/cloud/cs/room/home/?extendscreen=true");
        break;
    // A place without a page loads nothing, so url() stays empty and m_pagePath keeps its value.
    default:
        return;
    }
    // Records the path of the place, not the one finally loaded. In a classroom whose organization
    // sets teacherDefaultTab to "AuthorizedResources", pagePath() gives "/client/cloud/cs/room"
    // while the view loads "/client/cloud/cs/room/org".
    m_pagePath = path;
    QString toLoad = path;
    if (inClassroom()) {
        // The model and its organization can both be missing; the default tab of the place is then
        // kept.
        const QPointer<Model> model = Model::getInstance();
        if (model && model->getOrganization()
            && model->getOrganization()
                            ->getConfig({ QStringLiteral("clouddisk"),
                                          QStringLiteral("teacherDefaultTab") })
                            .toString()
                    == QLatin1String("AuthorizedResources"))
            toLoad = QStringLiteral("/client/cloud/cs/room/org");
    }
    QString address = webAddress(toLoad);
    OrvUtils::frontEndDebugHook(m_pagePath, address);
    load(QUrl(address), QString());
}

// Tries three sources in turn: the offline package named in the settings, the launcher page
// installed beside the program, and last the login page on the web. An unusable entry or a missing
// file moves on to the next source instead of failing.
void CloudDiskWebView::loadLauncher()
{
    // The entry is a file name inside the package folder; anything that
    // would leave it is not a package of ours.
    const QString folder
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                              + QStringLiteral("/CloudSpacePkg/"));
    const QString entry
            = OrvSettings::instance()
                      ->getSetting(QStringLiteral("cloudspaceOfflinePkgEntry"), QString())
                      .toString();
    // cleanPath drops the trailing slash of the folder, so the separator is added back here and in
    // the prefix test. With the slash, a sibling such as "CloudSpacePkgOld" does not match. The
    // entry "v2/index.html" passes, "../index.html" fails on the dots, and "." fails because it
    // resolves to the folder itself. A harmless name containing two dots in a row, such as
    // "a..b.html", is refused too.
    const QString package = QDir::cleanPath(folder + QLatin1Char('/') + entry);
    const bool inside = !entry.isEmpty() && !QDir::isAbsolutePath(entry)
            && !entry.contains(QLatin1String(".."))
            && package.startsWith(folder + QLatin1Char('/'));
    // An empty entry just means that no package is set, so only a refused one is logged.
    if (!entry.isEmpty() && !inside)
        qCInfo(lcCloudDisk) << "offline package entry outside its folder, not used";
    // isFile also turns down an entry that names a directory.
    if (inside && QFileInfo(package).isFile()) {
        loadLocalPage(package);
        return;
    }
    const QString launcher = QCoreApplication::applicationDirPath() + QStringLiteral("/html")
            + QStringLiteral("/launcher/index.html");
    qCInfo(lcCloudDisk) << "11111111111: "
                        << "CloudDiskWebView::initUrl" << launcher;
    if (QFileInfo::exists(launcher)) {
        loadLocalPage(launcher);
        return;
    }
    const QString login = QStringLiteral("/client/cloud/launcher/login");
    // The login state chooses the host: the core engine's web base address when logged in,
    // otherwise the host of the current server environment.
    if (m_loggedIn)
        load(QUrl(webAddress(login)), QString());
    else
        load(QUrl(OrvUtils::environmentWebHost(OrvUtils::getServerEnvironment()) + login),
             QString());
}

void CloudDiskWebView::loadLocalPage(const QString &path)
{
    // fromLocalFile keeps a "#" or "%" in the path as part of the file name;
    // the login route is the page's own reference "#/login".
    QUrl url = QUrl::fromLocalFile(path);
    // setFragment expects the text without its "#", so the reference is parsed first and yields
    // "/login". The address then ends in "index.html#/login". After login the page opens without a
    // fragment.
    if (!m_loggedIn)
        url.setFragment(QUrl(QStringLiteral("#/login")).fragment());
    load(url, QString());
}

void CloudDiskWebView::showGoodsId(QString goodsId)
{
    load(QUrl(webAddress(QStringLiteral("/client/cloud/cplatform#/Details?gid=%1&fromInvoke=1")
                                 .arg(goodsId))),
         QString());
}

// Does nothing unless the view belongs to the messaging window, the account is a native one and
// the hiding switch is off. A switch that is not configured counts as off, because its default is
// false.
void CloudDiskWebView::showTestBank()
{
    if (m_fromType != WebSubWindowBridge::FromIm)
        return;
    auto *core = OrvEngine::CoreEngine::instance();
    if (!OrvUtils::isNativeAccount(core->currentAccount())
        || core->featureConfigValue(QStringLiteral("hideTeacherInTestBank_HuiDu"), false).toBool())
        return;
    load(QUrl(webAddress(QStringLiteral("/client/cloud/qbank/pc#/CloudVeltraQuestion"))),
         QString());
}

// An empty address stands for the document page of the messaging cloud disk; any other is loaded
// exactly as given. Other places ignore the call.
void CloudDiskWebView::showCloudDiskUrl(const QString &url)
{
    if (m_fromType != WebSubWindowBridge::FromIm)
        return;
    load(QUrl(url.isEmpty() ? webAddress(QStringLiteral("/client/cloud/cs/im/doc")) : url),
         QString());
}

void CloudDiskWebView::updateGemeotry(float scale)
{
    m_scale = scale;
    if (m_fromType == WebSubWindowBridge::FromLauncher) {
        // The cast cuts the fraction off: a scale of 1.25 gives 20 pixels, and 1.3 gives 20 as
        // well, from 20.8. Other places only remember the scale.
        const int side = int(16 * m_scale);
        m_reloadButton->setFixedSize(side, side);
        m_toolbar->adjustSize();
    }
}

void CloudDiskWebView::renetConnectRestoreExtend(const QString &fileInfo, int index)
{
    if (m_mainBridge)
        m_mainBridge->openFiles(fileInfo, index);
}

// Loads the page only where none was loaded before, for instance when the view first opened
// without one. A hidden view is left alone, and so is one that already has an address, whatever
// state its page is in.
void CloudDiskWebView::reloadCloudDisk()
{
    if (isVisible() && url().isEmpty())
        initUrl();
}

void CloudDiskWebView::refreshWebpage()
{
    // The query is removed from the logged address, as it can carry session data.
    qCInfo(lcCloudDisk).noquote() << QStringLiteral("---im clouddisk print: %1 loadFinish flag %2")
                                             .arg(url().toString(QUrl::RemoveQuery))
                                             .arg(isLoadedFinished());
    // A loaded page refreshes itself through its own refresh() function, which avoids a full
    // reload. An empty view has no such function and goes through initUrl instead, if it is
    // visible.
    if (!url().isEmpty())
        page()->runJavaScript(QStringLiteral("refresh()"));
    else
        reloadCloudDisk();
}

void CloudDiskWebView::answerReloadKey()
{
    // The key is empty until a homework or exam page hands one over, and until then there is
    // nobody to answer.
    if (!m_reloadKey.isEmpty())
        page()->runJavaScript(PageAnswer::keyOnly(m_reloadKey));
}

void CloudDiskWebView::setHomeworkReloadMainWidgetCbKey(QString cbkey)
{
    m_reloadKey = cbkey;
}

void CloudDiskWebView::setExamReloadMainWidgetCbKey(QString cbkey)
{
    m_reloadKey = cbkey;
}

void CloudDiskWebView::openResourceCenterFolder(QString jsonStr)
{
    Q_UNUSED(jsonStr)
}

void CloudDiskWebView::downloadFile(QString fileId, QString sourceUrl, QString fileName,
                                    QString iconBase64Data)
{
    Q_UNUSED(fileId)
    Q_UNUSED(iconBase64Data)
    const QString local = CloudDownloads::saveFileDialog(fileName, this);
    // An empty path means that no target was chosen, so nothing is queued.
    if (!local.isEmpty())
        CloudDownloads::queueTransfer(sourceUrl, local);
}

void CloudDiskWebView::dataDownload(QString urlPath)
{
    CloudDownloads::downloadByUrl(urlPath, this);
}

void CloudDiskWebView::exportFiles(QString jsonStr)
{
    // The callbacks hold a guarded pointer instead of this, so one that runs after the view is
    // gone yields null rather than a dangling parent.
    const QPointer<CloudDiskWebView> guard(this);
    CloudDownloads::exportFirstFile(
            jsonStr, this, [guard]() -> QWidget * { return guard.data(); },
            [guard]() -> QWidget * { return guard.data(); });
}

void CloudDiskWebView::openHomeworkSubWidget(QString url, QString size)
{
    emit ImSignalObject::instance()->openHomeworkSubWidget(
            this, url, SubWindows::sizeFromText(size, QSize(740, 600)), 0, false, true);
}

void CloudDiskWebView::openExamSubWidget(QString url, QString size)
{
    emit ImSignalObject::instance()->openExamSubWidget(
            this, url, SubWindows::sizeFromText(size, QSize(740, 600)), 0, false, true);
}

void CloudDiskWebView::onWebDataChanged(const QString &data)
{
    qCInfo(lcCloudDisk) << "signalWebDataChanged" << data;
    // Account data is filed under the user's own id, while onSchoolInfoChanged uses the school's
    // id for the same "sid" field.
    forwardStorage(data, QString::number(OrvEngine::CoreEngine::instance()->currentUid()));
}

void CloudDiskWebView::onSchoolInfoChanged(quint64 sid)
{
    // The answer may come later. Tying it to this drops the callback once the view is destroyed. A
    // null school becomes empty text, which forwardStorage discards.
    AsyncFuture::observe(OrvEngine::CourseEngine::instance()->schoolInfoFuture(sid, true))
            .context(this, [this, sid](OrvEngine::SchoolInfoPtr school) {
                const QString json = school ? school->json : QString();
                qCInfo(lcCloudDisk) << "signalSchoolInfoChanged" << json;
                forwardStorage(json, QString::number(sid));
            });
}

void CloudDiskWebView::forwardStorage(const QString &json, const QString &sid)
{
    // Text that is not a JSON object parses to an empty one, so bad input ends at the next check
    // like data without storage_info.
    const QJsonObject data = QJsonDocument::fromJson(json.toUtf8()).object();
    if (!data.contains(QStringLiteral("storage_info")) || !m_mainBridge)
        return;
    QJsonObject storage = data.value(QStringLiteral("storage_info")).toObject();
    // insert replaces a "sid" already present, so the caller's id wins. For sid "42", a
    // storage_info of {"used":5} goes out as {"used":5,"sid":"42"}.
    storage.insert(QStringLiteral("sid"), sid);
    m_mainBridge->updateStorageState(storage);
}

// Builds the toolbar once, from the constructor. The reload button is common to all places; what
// stands beside it depends on the place: a separator line, nothing for the launcher, or a close
// button.
void CloudDiskWebView::buildToolbar()
{
    m_toolbar = new QWidget(this);
    auto *layout = new QHBoxLayout(m_toolbar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignVCenter);
    m_reloadButton = new OrvReloadButton(inClassroom(), m_toolbar);
    m_reloadButton->setObjectName(QStringLiteral("reloadBtn"));
    if (!inClassroom()) {
        layout->setSpacing(10);
        m_reloadButton->setFixedSize(18, 18);
        m_reloadButton->setStyleSheet(QLatin1String(ReloadStyle));
    } else {
        layout->setSpacing(16);
        m_reloadButton->setFixedSize(76, 24);
        m_reloadButton->setText(textById("ID_Reload"));
    }
    layout->addWidget(m_reloadButton);
    connect(m_reloadButton, &QPushButton::clicked, this, [this] {
        emit signalReloadPage();
        m_reloadButton->setEnabled(false);
        // The button is the timer's context, so the timer's callback is dropped if the button is
        // destroyed within the pause.
        QTimer::singleShot(ReloadPauseMs, m_reloadButton,
                           [button = m_reloadButton] { button->setEnabled(true); });
        reload();
    });
    if (m_fromType == WebSubWindowBridge::FromIm || m_fromType == WebSubWindowBridge::FromNone) {
        auto *line = new QFrame(m_toolbar);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setFixedSize(1, 12);
        line->setStyleSheet(QStringLiteral("border: 1px solid #D3D3D3;"));
        layout->addWidget(line);
    } else if (m_fromType == WebSubWindowBridge::FromLauncher) {
        // Replaces the 18 pixels set above with the launcher's scaled size, by the same formula as
        // updateGemeotry.
        const int side = int(16 * m_scale);
        m_reloadButton->setFixedSize(side, side);
    } else {
        auto *close = new QPushButton(m_toolbar);
        close->setObjectName(QStringLiteral("closeBtn"));
        close->setFixedSize(24, 24);
        close->setStyleSheet(QLatin1String(CloseStyle));
        layout->addWidget(close);
        connect(close, &QPushButton::clicked, this, [this] {
            // The extended screen has its own hide signal, so closing there does not hide the
            // cloud disk of the classroom window.
            if (m_fromType == WebSubWindowBridge::FromClassroomExtendScreen)
                emit hideExtendCloudDisk();
            else
                emit hideCloudDisk();
        });
    }
    // The size must be settled before placeToolbar, which subtracts the toolbar's width.
    m_toolbar->adjustSize();
    m_toolbar->raise();
    placeToolbar();
}

void CloudDiskWebView::placeToolbar()
{
    // A resize can arrive before buildToolbar has run.
    if (!m_toolbar)
        return;
    // topRight() has x equal to width minus 1. In a view 1000 wide it is (999, 0). A classroom
    // toolbar of 76 + 16 + 24 = 116 pixels goes to (873, 3): the negative y offset is subtracted
    // and so moves it down. The launcher ignores the toolbar's width and uses the scale, giving
    // (969, 15) at 1 and (939, 30) at 2.
    const QPoint topRight = rect().topRight();
    QPoint at;
    if (inClassroom())
        at = topRight - QPoint(m_toolbar->width() + 10, -3);
    else if (m_fromType == WebSubWindowBridge::FromLauncher)
        at = topRight - QPoint(qRound(30 * m_scale), qRound(-15 * m_scale));
    else
        at = topRight - QPoint(m_toolbar->width() + 114, -15);
    m_toolbar->move(at);
    m_toolbar->show();
    // Keeps the toolbar above the page, which fills the same area.
    m_toolbar->raise();
}

void CloudDiskWebView::resizeEvent(QResizeEvent *event)
{
    OrvWebView::resizeEvent(event);
    // Runs after the base class has handled the resize and keeps the toolbar at the top right
    // corner.
    placeToolbar();
}
