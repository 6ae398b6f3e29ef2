/*
 * Shows the ways to invite people to a class or public course as tabs and feeds them from several
 * asynchronous sources. The constructor builds the tabs and the spinner, then starts the requests.
 * Each reply or engine update stores its part in the shared members (join link, school name,
 * access) and calls setUiData, which hands everything known so far to the tabs. A failed start-up
 * request goes through warnAndReject, which ends in signalReject. Selecting the link tab also
 * copies the invitation, or notes that the copy must wait until the join link arrives.
 */
#include "classjoin/clusterjoinwidget.h"

#include "classjoin/classjoinlogging_p.h"
#include "classjoin/classjoinwidgets_p.h"
#include "classjoin/clusterqrcodewidget.h"
#include "classjoin/clustersecretwidget.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "picker/contactsselectviewmodel.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvnetworkutil.h"
#include "orvtabbar.h"
#include "orvtabwidget.h"
#include "orvutilsmessagebox.h"
#include "orvutilsui.h"
#include "orvutilsurl.h"
#include "schoolsettingmanager.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <asyncfuture.h>

#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using ClassJoinWidgets::centredRow;

namespace {

// Indices into m_pageStack; they must match the order of the addWidget calls in the constructor.
enum Page { PickerPage = 0, BlankPage = 1, NotOpenPage = 2 };

// Every request carries the panel as its context: a reply that arrives
// after the panel is gone is dropped.
QSharedPointer<CommonPostParamPod> contextOf(QObject *panel)
{
    return QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(panel), false, false);
}

// Both parts must hold, and the server's success code is 1, not 0: (0, 1) succeeds, while (0, 0)
// is a failure even though the network worked.
bool succeeded(int networkError, int errorNo)
{
    return networkError == 0 && errorNo == 1;
}

} // namespace

ClusterJoinWidget::ClusterJoinWidget(quint64 schoolId, quint64 clusterId, bool isPublic,
                                     bool isAccess, int identity, QWidget *parent, bool linkOnly,
                                     bool withLiveLink)
    : QWidget(parent)
    , m_schoolId(schoolId)
    , m_clusterId(clusterId)
    , m_isAccess(isAccess)
    , m_identity(identity)
    , m_linkOnly(linkOnly)
    , m_isPublic(isPublic)
{
    QFile styleSheet(QStringLiteral(":/im/qss/OrvCommon/clusterjoinwidget.qss"));
    setStyleSheet(styleSheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(styleSheet.readAll())
                                                       : QString());

    // A generic lambda, because the two tab classes each declare the signal themselves. Slots run
    // in the order they were connected, so signalReject goes out before onGoToOpenBtnChicked.
    const auto forwardGoToSet = [this](auto *tab) {
        connect(tab, &std::remove_pointer_t<decltype(tab)>::onGoToOpenBtnChicked, this,
                &ClusterJoinWidget::signalReject);
        connect(tab, &std::remove_pointer_t<decltype(tab)>::onGoToOpenBtnChicked, this,
                &ClusterJoinWidget::onGoToOpenBtnChicked);
    };
    const auto makeLiveTab = [this, isPublic, identity, &forwardGoToSet] {
        m_liveQrCodeTab = new ClusterQRCodeWidget(isPublic, identity, this, true);
        m_liveQrCodeTab->setCopyButtonText(textById("ID_copylink"));
        forwardGoToSet(m_liveQrCodeTab);
    };
    // The change signal is connected before any tab is selected, so a change reported by the first
    // setCurrentSelected also reaches onCurrentChanged, which reads m_linkTab. That is why
    // m_linkTab is created before this runs.
    const auto makeTabWidget = [this] {
        m_tabWidget = new OrvTabWidget(this);
        m_tabWidget->getTabBar()->setProperty("leftMargin", 24);
        m_tabWidget->setAttribute(Qt::WA_TranslucentBackground);
        connect(m_tabWidget, &OrvTabWidget::currentSelectedChanged, this,
                &ClusterJoinWidget::onCurrentChanged);
    };

    if (!linkOnly) {
        m_picker = ContactsSelectViewModel::createContactsSelectTool(
                InviteToClassModel, OrvEngine::ClusterID(clusterId, OrvEngine::ClusterTypeClass),
                this, false);
        m_picker->setFilterSchool({ schoolId });
        connect(m_picker, &ContactsSelectViewModel::okBtnClicked, this,
                &ClusterJoinWidget::signalAccept);
        connect(m_picker, &ContactsSelectViewModel::cancelBtnClicked, this,
                &ClusterJoinWidget::signalReject);
        // The picker reports its contacts whenever the tree changes; the
        // not-open page stays while the class is closed to this viewer.
        connect(m_picker, &ContactsSelectViewModel::emptyChagned, this,
                &ClusterJoinWidget::choosePage);
        QWidget *pickerWidget = m_picker->getContactsSelectWidget();
        if (pickerWidget->layout())
            pickerWidget->layout()->setContentsMargins(0, 14, 0, 0);

        m_pageStack = new QStackedWidget(this);
        m_pageStack->setObjectName(QStringLiteral("clusterJoinPages"));
        m_pageStack->addWidget(pickerWidget);
        m_pageStack->addWidget(createBlankWidget());
        m_pageStack->addWidget(createDisableOpenClassWidget(identity));
        // The first page goes by the picker alone. The viewer's access counts from the first call
        // of choosePage.
        m_pageStack->setCurrentIndex(m_picker->isEmpty() ? BlankPage : PickerPage);

        m_qrCodeTab = new ClusterQRCodeWidget(isPublic, identity, this, false);
        forwardGoToSet(m_qrCodeTab);
        // Elsewhere in this branch m_liveQrCodeTab stays null, so code that handles all tabs has
        // to check it.
        if (isPublic && withLiveLink)
            makeLiveTab();
        m_linkTab = new ClusterSecretWidget(isPublic, identity, this);
        forwardGoToSet(m_linkTab);

        makeTabWidget();
        // The tab order is relied on elsewhere. A class has contacts at 0, link at 1 and QR code
        // at 2; a public course has link at 0, QR code at 1 and perhaps the live link at 2.
        // onCurrentChanged computes the link index from this, and the blank page's links use the
        // class numbering.
        if (!isPublic) {
            m_tabWidget->addTab(textById("ID_clusterjoin_AddVeltraContacts"), m_pageStack, 14);
            m_tabWidget->addTab(textById("ID_clusterjoin_InLink"), m_linkTab, 14);
            m_tabWidget->addTab(textById("ID_QRC_Invite"), m_qrCodeTab, 14);
            m_tabWidget->setCurrentSelected(1);
        } else {
            m_tabWidget->addTab(textById("ID_clusterjoin_InLink"), m_linkTab, 14);
            m_tabWidget->addTab(textById("ID_QRC_Invite"), m_qrCodeTab, 14);
            if (withLiveLink)
                m_tabWidget->addTab(textById("ID_Live_Playback_Link"), m_liveQrCodeTab, 14);
            // A public course invites no contacts: the picker is kept, unseen.
            m_pageStack->hide();
            m_tabWidget->setCurrentSelected(0);
        }
    } else {
        // A link-only panel has just this tab: m_picker, m_pageStack, m_linkTab and m_qrCodeTab
        // stay null, and the methods below test for that.
        makeLiveTab();
        makeTabWidget();
        m_tabWidget->addTab(textById("\"\""), m_liveQrCodeTab, 14);
        m_tabWidget->getTabBar()->setVisible(false);
    }

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_tabWidget);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(14);
    layout->addLayout(row);

    // Must come before the requests: requestData calls showLoading, which uses the spinner and the
    // timer made here.
    initWaitingSpinnerWidget();

    if (!linkOnly) {
        // The qualified name states what happens anyway: during construction a virtual call does
        // not reach an override. A derived panel has to start its own request. A public course, or
        // a class closed for joining, asks for no link here.
        if (isAccess && !isPublic)
            ClusterJoinWidget::requestData();
        else
            qCInfo(lcClassJoin) << " isAccess isPublic " << isAccess << isPublic;
        requestGetSchoolAuthInfo(schoolId);
        getSchoolSettingInfo();
        connect(OrvEngine::ContactsEngine::instance(),
                &OrvEngine::ContactsEngine::updateClusterInfo, this,
                &ClusterJoinWidget::onUpdateClusterInfo);
    }
}

ClusterJoinWidget::~ClusterJoinWidget() = default;

QWidget *ClusterJoinWidget::createBlankWidget()
{
    // The page has no parent until m_pageStack adopts it in addWidget.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("blankWidget"));
    auto *image = new QLabel(page);
    image->setObjectName(QStringLiteral("blankWidgetImage"));
    image->setFixedHeight(38);
    auto *description = new QLabel(textById("ID_clusterjoin_NoContacts"), page);
    description->setObjectName(QStringLiteral("blankWidgetDesc"));
    description->setAlignment(Qt::AlignCenter);
    auto *action = new QLabel(page);
    action->setObjectName(QStringLiteral("blankWidgetAction"));
    action->setAlignment(Qt::AlignCenter);
    action->setTextFormat(Qt::RichText);
    const auto link = [](const char *href, const char *textId) {
        return QStringLiteral("<a href=\"%1\"><span style=\"%2\">%3</span></a>")
                .arg(QLatin1String(href), QStringLiteral(" text-decoration: none; color:#009265;"),
                     textById(textId));
    };
    // Both links are filled in by one arg call, so a percent sign inside the first cannot be taken
    // for the place of the second. %1 is the QR code link, %2 the invitation link.
    action->setText(textById("ID_clusterjoin_ShareOrInvite")
                            .arg(link("QrCode", "ID_QRC"), link("DeDuri", "ID_InLink")));
    // The href values are only keys, not addresses: QLabel reports them through linkActivated and
    // opens nothing by itself. The targets 1 and 2 are the class panel's tabs, which suffices
    // because a public course keeps this page hidden.
    connect(action, &QLabel::linkActivated, this, [this](const QString &href) {
        setTabWidgetIndex(href == QLatin1String("DeDuri") ? 1 : 2);
    });

    auto *box = new QVBoxLayout(page);
    box->setAlignment(Qt::AlignCenter);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(image);
    box->addSpacing(20);
    box->addWidget(description);
    box->addSpacing(8);
    box->addWidget(action);
    // The selectors name the object names set above; changing one without the other loses the
    // style.
    page->setStyleSheet(QStringLiteral(
            "QWidget#blankWidget QLabel#blankWidgetDesc {background: transparent;font-size: "
            "12px;color: #999999;}QWidget#blankWidget QLabel#blankWidgetAction {background: "
            "transparent;font-size: 14px;color: #000000;}QWidget#blankWidget "
            "QLabel#blankWidgetImage {background: #FFFFFF "
            "url(':/common/images/common/icon_blank.svg') center center "
            "no-repeat;}QWidget#blankWidget{background: #FFFFFF;border: none;}"));
    return page;
}

QWidget *ClusterJoinWidget::createDisableOpenClassWidget(int identity)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("notOpenPage"));
    QLabel *notOpen = ClassJoinWidgets::notOpenLabel("ID_clusterjoin_NotOpenToJoin", page);
    QLabel *contact
            = ClassJoinWidgets::notOpenLabel("ID_clusterjoin_ContactTheHeadTeacherToOpen", page);
    QPushButton *goToSet = ClassJoinWidgets::goToSetButton(page);
    connect(goToSet, &QPushButton::clicked, this, &ClusterJoinWidget::onGoToOpenBtnChicked);
    // Identity 1 cannot change the join setting, so it is told whom to ask; any other identity
    // gets the button instead.
    contact->setVisible(identity == 1);
    goToSet->setVisible(identity != 1);
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(5);
    // The stretches above and below share the spare height equally and keep the rows in the
    // middle.
    box->addStretch();
    box->addLayout(centredRow(notOpen));
    box->addLayout(centredRow(contact));
    box->addLayout(centredRow(goToSet));
    box->addStretch();
    return page;
}

void ClusterJoinWidget::initWaitingSpinnerWidget()
{
    m_timeoutTimer = new QTimer(this);
    m_timeoutTimer->setInterval(20000);
    // The timer repeats every 20 seconds until it is stopped, which requestTimeout does on the
    // first timeout.
    m_timeoutTimer->setSingleShot(false);
    connect(m_timeoutTimer, &QTimer::timeout, this, &ClusterJoinWidget::requestTimeout);
    m_spinner = new WaitingSpinnerWidget(this, true, true);
}

// The meaning of index depends on the kind of panel: 1 is the link tab for a class but the QR tab
// for a public course.
void ClusterJoinWidget::setTabWidgetIndex(int index)
{
    m_tabWidget->setCurrentSelected(index);
}

int ClusterJoinWidget::currentIndex() const
{
    return m_tabWidget->getCurrentSelected();
}

void ClusterJoinWidget::setDisableUsers(const std::vector<quint64> &uids)
{
    if (m_picker)
        m_picker->setDisableUsers(uids);
}

QList<OrvEngine::ClusterID> ClusterJoinWidget::getSelectedContacts()
{
    // Only a link-only panel has no picker. A public course still has its hidden one, and the
    // answer comes from there.
    return m_picker ? m_picker->getSelectedContacts() : QList<OrvEngine::ClusterID>();
}

std::vector<quint64> ClusterJoinWidget::getSelectedUsers()
{
    return m_picker ? m_picker->getSelectedUsers() : std::vector<quint64>();
}

void ClusterJoinWidget::setContactsSelectConfig(int maxChecked, bool selectingCheck, bool unused)
{
    Q_UNUSED(unused)
    if (!m_picker)
        return;
    m_picker->setMaxChecked(maxChecked);
    m_picker->setInvitationModelSelectingCheck(selectingCheck);
    m_picker->setSchoolId(m_schoolId);
}

void ClusterJoinWidget::clearFilterSchool()
{
    if (m_picker)
        m_picker->clearFilterSchool();
}

void ClusterJoinWidget::setIsHaveAccess(bool isHaveAccess)
{
    Q_UNUSED(isHaveAccess)
}

QString ClusterJoinWidget::getSNCode()
{
    // Nothing in this class fills m_publicClassId; it stays empty unless a derived panel sets it.
    return m_publicClassId;
}

void ClusterJoinWidget::setUiText() { }

// The reply passes through two steps: the HTTP manager delivers it raw, then the parser splits it
// into links and error values for onGetOpenCourseUrlFinished. The lambdas hold a bare this, so
// contextOf(this) must stay in the call.
void ClusterJoinWidget::requestData()
{
    qCInfo(lcClassJoin) << " GetOpenCourseUrl request ";
    showLoading(textById("ID_Loading_Ellipsis"));
    OrvHttpManager::requestGetOpenCourseUrl(
            m_schoolId, m_clusterId,
            [this](const ResponsePodPtr &reply) {
                OrvHttpResponseParser::parseRequestGetOpenCourseUrl(
                        reply,
                        [this](const QString &url, const QString &qrUrl, int networkError,
                               int errorNo, const QString &errorString) {
                            onGetOpenCourseUrlFinished(url, qrUrl, networkError, errorNo,
                                                       errorString);
                        });
            },
            contextOf(this));
}

bool ClusterJoinWidget::warnAndReject(const QString &text)
{
    // The box runs its own loop; whoever embeds the panel may delete it
    // meanwhile, and then there is no one left to reject.
    const QPointer<ClusterJoinWidget> guard(this);
    ThemeMessageBox<1>::warning(this, OrvUtils::getMessageBoxTitle(QMessageBox::Warning), text,
                                OrvMessageBox::Ok, OrvMessageBox::NoButton);
    if (!guard)
        return false;
    // A receiver may delete the panel here, so no member is touched afterwards, and callers return
    // at once whatever the result.
    Q_EMIT signalReject();
    return true;
}

void ClusterJoinWidget::onGetOpenCourseUrlFinished(QString openCourseUrl, QString openQRCodeUrl,
                                                   int networkError, int errorNo,
                                                   const QString &errorJsonString)
{
    Q_UNUSED(errorJsonString)
    stopLoading();
    // The spinner is already stopped, so it does not turn behind the warning box. On failure the
    // links keep their former values.
    if (!succeeded(networkError, errorNo)) {
        warnAndReject(WebProxyError::convertGetOpenCourseUrlError(networkError, errorNo));
        return;
    }
    // The links are stored before setUiData, which reads them from the members. It is virtual, so
    // a derived panel's version runs here.
    m_joinLink = openCourseUrl;
    m_joinQrLink = openQRCodeUrl;
    setUiData();
}

// Does not start the spinner itself; a caller that wants one calls showLoading first. The QPointer
// given to run ties the reply to the panel.
void ClusterJoinWidget::requestLivePageUrl(quint64 lessonId)
{
    const QString url
            = OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getApiBaseUrl(),
                                      QStringLiteral("/classroom/app/class/getWebLiveUrl") });
    const QMap<QString, QVariant> body { { QStringLiteral("classId"), qulonglong(lessonId) },
                                         { QStringLiteral("region"), 0 } };
    OrvNetworkUtil::instance().getPostByJsonTask(url, body)->run(
            QPointer<QObject>(this), [this](const std::shared_ptr<OrvNetworkResult> &result) {
                stopLoading();
                if (!result->isSuccess()) {
                    warnAndReject(WebProxyError::convertGetPublicClassUrlError(
                            result->qtNetworkError(), result->getErrorNo()));
                    return;
                }
                // A reply without "url" gives an empty link, not an error. This class's setUiData
                // does not pass m_liveLink on, so an override has to use it.
                m_liveLink = result->getDataJsonObject().value(QStringLiteral("url")).toString();
                setUiData();
            });
}

QString ClusterJoinWidget::linkTabEmailTitle() const
{
    return m_linkTab ? m_linkTab->getEmailTitle() : QString();
}

QString ClusterJoinWidget::linkTabEmailContent() const
{
    return m_linkTab ? m_linkTab->getEmailContent() : QString();
}

void ClusterJoinWidget::requestGetSchoolAuthInfo(quint64 schoolId)
{
    OrvHttpManager::requestGetSchoolAuthInfo(
            schoolId,
            [this](const ResponsePodPtr &reply) {
                OrvHttpResponseParser::parseRequestGetSchoolAuthInfo(
                        reply,
                        [this](const QByteArray &data, int networkError, int errorNo,
                               const QString &errorString) {
                            onGetSchoolInfo(data, networkError, errorNo, errorString);
                        });
            },
            contextOf(this));
}

void ClusterJoinWidget::onGetSchoolInfo(QByteArray replyJsonData, int networkError, int errorNo,
                                        const QString &errorString)
{
    Q_UNUSED(errorString)
    stopLoading();
    if (!succeeded(networkError, errorNo)) {
        warnAndReject(WebProxyError::convertGetSchoolAuthInfoError(networkError, errorNo));
        return;
    }
    // Data that is not valid JSON gives an empty object, which then fails the school check below
    // like a missing SID.
    const QJsonObject school = QJsonDocument::fromJson(replyJsonData).object();
    bool ok = false;
    // The SID is read as a JSON string: "1024" gives 1024, whereas a bare number 1024 gives an
    // empty text, a failed conversion and thus 0. A panel with a non-zero school id then rejects
    // it.
    quint64 sid = school.value(QStringLiteral("SID")).toString().toULongLong(&ok, 10);
    if (!ok)
        sid = 0;
    if (sid != m_schoolId) {
        Q_EMIT signalReject();
        return;
    }
    // Stored only after the ids match, so the tabs never get the name of another school from this
    // reply.
    m_schoolName = school.value(QStringLiteral("name")).toString();
    setUiData();
}

void ClusterJoinWidget::getSchoolSettingInfo()
{
    Org::SchoolSettingManager *manager = Org::SchoolSettingManager::getInstance();
    // This method runs again after every successful answer. Without the disconnect each run would
    // add a connection, and one signal would call the slot several times. Connecting comes before
    // asking, so an answer that follows at once is not missed.
    disconnect(manager, &Org::SchoolSettingManager::getSchoolSettingFinished, this,
               &ClusterJoinWidget::getSchoolSettingFinished);
    connect(manager, &Org::SchoolSettingManager::getSchoolSettingFinished, this,
            &ClusterJoinWidget::getSchoolSettingFinished);
    const Org::SchoolSettingInfoPtr info = manager->getShoolSettingInfo(m_schoolId, false);
    // No settings yet: getSchoolSettingFinished calls this method again when they have been
    // fetched.
    if (!info)
        return;
    // Version 1 hides the institution line; every other value shows it.
    const bool show = info->getSchoolServiceVersion() != 1;
    // The other tabs are null in a link-only panel, so this case has to leave before they are
    // used.
    if (m_linkOnly) {
        m_liveQrCodeTab->setInstitutionVisible(show);
        return;
    }
    m_linkTab->setInstitutionVisible(show);
    m_qrCodeTab->setInstitutionVisible(show);
    if (m_liveQrCodeTab)
        m_liveQrCodeTab->setInstitutionVisible(show);
}

void ClusterJoinWidget::getSchoolSettingFinished(qulonglong schoolId, int networkError, int errorNo,
                                                 const QString &errorString)
{
    // The manager is shared, so its signal may concern a school other than this panel's.
    if (schoolId != m_schoolId)
        return;
    if (succeeded(networkError, errorNo)) {
        getSchoolSettingInfo();
        return;
    }
    qCInfo(lcClassJoin) << "errorNo:" << errorNo << "errorString" << errorString;
    // The retry only asks again; its outcome returns through the same signal. So a failure is
    // followed by another try two seconds later for as long as failures are reported. With this as
    // context, the timer does nothing once the panel is gone.
    QTimer::singleShot(2000, this, [this] {
        Org::SchoolSettingManager::getInstance()->getShoolSettingInfo(m_schoolId, false);
    });
}

void ClusterJoinWidget::onUpdateClusterInfo(const std::vector<OrvEngine::ClusterID> &clusters)
{
    // The update lists many clusters at once; the panel reacts only if its own class is among
    // them.
    const OrvEngine::ClusterID self(m_clusterId, OrvEngine::ClusterTypeClass);
    if (std::find(clusters.begin(), clusters.end(), self) == clusters.end())
        return;
    const OrvEngine::ClusterInfoPtr info
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(self);
    // If the engine has no usable record for the current user, or one without course attributes,
    // the access known so far is kept.
    if (!info || !info->isValid(OrvEngine::CoreEngine::instance()->currentUid())
        || !info->hasCourseAttr())
        return;
    m_isAccess = info->everyoneCanJoin();
    // setUiData also picks the page here, but it is virtual, and an override may not.
    choosePage();
    setUiData();
}

void ClusterJoinWidget::onCourseInfoChanged(qulonglong schoolId, qulonglong courseId)
{
    Q_UNUSED(schoolId)
    if (courseId != m_clusterId)
        return;
    qCInfo(lcClassJoin) << " GetCourseInfoRequest request ";
    const QFuture<OrvEngine::CourseInfoPtr> future
            = OrvEngine::CourseEngine::instance()->getCourseInfo(m_schoolId, courseId, false);
    // The result comes later; context(this) drops the callback if the panel is destroyed first.
    // The future is captured by value so that it can still be read then.
    AsyncFuture::observe(future).context(this, [this, future]() {
        // A future can finish without a result, and result() must not be read in that case; the
        // pointer itself may be null too.
        if (future.resultCount() == 0 || !future.result())
            return;
        m_isAccess = future.result()->everyoneCanJoin;
        choosePage();
        setUiData();
    });
}

void ClusterJoinWidget::choosePage()
{
    // Besides link-only panels, this covers construction: the picker's signal is connected before
    // the stack exists.
    if (!m_pageStack)
        return;
    // Access matters only for identity 1. Identity 1 without access gets the not-open page even if
    // the picker has contacts; identity 2 without access still gets the picker or the blank page.
    if (m_identity == 1 && !m_isAccess)
        m_pageStack->setCurrentIndex(NotOpenPage);
    else
        m_pageStack->setCurrentIndex(m_picker->isEmpty() ? BlankPage : PickerPage);
}

// Called after each reply, so it may run with an empty join link or school name; later calls fill
// in what was missing. Without class info the tabs keep their contents until the next call.
void ClusterJoinWidget::setUiData()
{
    const OrvEngine::ClusterInfoPtr info = OrvEngine::ContactsEngine::instance()->clusterInfoById(
            OrvEngine::ClusterID(m_clusterId, OrvEngine::ClusterTypeClass));
    if (m_linkOnly) {
        if (info)
            m_liveQrCodeTab->setClusterData(m_clusterId, m_publicClassId, m_joinLink, m_schoolName,
                                            info->name(), m_schoolId, m_isAccess);
        return;
    }
    if (!info)
        return;
    choosePage();
    m_linkTab->setClusterData(m_joinLink, m_schoolName, info->name(), m_clusterId, m_schoolId,
                              m_isAccess);
    // The live tab is null unless the public course was given one.
    for (ClusterQRCodeWidget *tab : { m_qrCodeTab, m_liveQrCodeTab }) {
        if (tab)
            tab->setClusterData(m_clusterId, m_publicClassId, m_joinLink, m_schoolName,
                                info->name(), m_schoolId, m_isAccess);
    }
    // Comes last: the link tab must already hold the new link when the copy is made.
    repeatPendingAutoCopy();
}

void ClusterJoinWidget::repeatPendingAutoCopy()
{
    if (m_joinLink.isEmpty())
        return;
    // Goes through onCurrentChanged again, so the copy happens only if the link tab is still
    // current. With the link tab selected at 0 ms and the join link arriving at 1200 ms, the 500
    // ms check sets the flag and the copy follows at 1700 ms.
    if (m_pendingAutoCopy)
        onCurrentChanged(m_tabWidget->getCurrentSelected());
    // Can be cleared after the call, because onCurrentChanged only starts a timer and its check
    // runs later, when the link is known.
    m_pendingAutoCopy = false;
}

void ClusterJoinWidget::onCurrentChanged(int index)
{
    if (!m_linkTab)
        return;
    // Follows the tab order set in the constructor, where only a class has the contacts tab in
    // front.
    const int linkIndex = m_isPublic ? 0 : 1;
    if (index != linkIndex)
        return;
    // The wait and the second look at the current tab keep a quick pass over the link tab from
    // copying anything. An empty link is tested first, so the request is remembered even if the
    // viewer has moved on; repeatPendingAutoCopy then decides by the tab current at that time.
    QTimer::singleShot(500, this, [this, index] {
        if (m_joinLink.isEmpty()) {
            m_pendingAutoCopy = true;
            return;
        }
        if (m_tabWidget->getCurrentSelected() == index)
            m_linkTab->copyBtnSlot(false);
    });
}

void ClusterJoinWidget::showLoading(const QString &text)
{
    m_spinner->setText(text, false);
    m_spinner->start();
    // A timer already running is not restarted, so a second call does not push the timeout back.
    if (!m_timeoutTimer->isActive())
        m_timeoutTimer->start();
}

void ClusterJoinWidget::stopLoading()
{
    m_spinner->stop();
    m_spinner->hide();
    m_spinner->update();
}

void ClusterJoinWidget::requestTimeout()
{
    // The timer repeats, so it has to be stopped here or it would fire every 20 seconds.
    if (m_timeoutTimer->isActive())
        m_timeoutTimer->stop();
    // Ends only the waiting display. The request is not cancelled, and a reply that arrives later
    // is still handled.
    stopLoading();
}

void ClusterJoinWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
}
