/*
 * Runs ClusterJoinWidget against a local HTTP server and checks its tabs, requests, warnings,
 * pages and contact picker. init() gives the contacts tree, the settings and the server a known
 * state; a test then changes replies or class access and only afterwards creates a Panel, because
 * the widget sends its requests as it starts up. Replies arrive through the event loop, so results
 * are awaited with the QTRY macros. Message boxes are recorded by m_boxes, and closing requests
 * are seen as signalReject. Several tests call the widget's methods by name through QMetaObject,
 * so those methods have to stay invokable under the same names.
 */
#include "classjoinfixture.h"
#include "contactstreetext.h"
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "qrcodereader.h"

#include "classjoin/clusterjoinwidget.h"
#include "classjoin/clusterqrcodewidget.h"
#include "classjoin/clustersecretwidget.h"
#include "classjoin/invitationclipboard.h"
#include "contacts/contactstreemodel.h"
#include "hub/textbyid.h"
#include "picker/contactstreeview.h"

#include "contactsengine.h"
#include "courseengine.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvmessagebox.h"
#include "orvtabbar.h"
#include "orvtabwidget.h"
#include "orvtrack.h"
#include "orvutilsmessagebox.h"
#include "schoolsettingmanager.h"
#include "simplemessagepopup.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

using OrvEngine::ClusterID;

namespace {

// Class One (40123) of North (500), of which I (100, "Me") am a member;
// the picker offers North's staff: Eve, and Dan and Ann in Maths.
constexpr quint64 North = 500;
constexpr quint64 ClassOne = 40123;

const QString LinkPath = QStringLiteral("/course/api/class/getOpenCourseUrl");
const QString SchoolPath = QStringLiteral("/school/api/getSchoolAuthInfo");
const QString SettingsPath = QStringLiteral("/school/api/v2/getSchoolSetting");
const QString JoinLink = QStringLiteral("https://in.example.org/join?sn=556677&c=40123");

// The two addresses differ so that a test can tell them apart: the QR code is expected to read as
// JoinLink, without the added "&qr=1".
QJsonObject linkReply()
{
    return LocalHttpServer::okReply(
            { { "openCourseUrl", JoinLink }, { "openQRCodeUrl", JoinLink + "&qr=1" } });
}

// The id is passed as a JSON value, not as a number or string, so that schoolIdentity() can send
// it in either form.
QJsonObject schoolReply(const QJsonValue &sid, const QString &name = QStringLiteral("North School"))
{
    return LocalHttpServer::okReply({ { "SID", sid }, { "name", name } });
}

// The version decides whether the tabs show the school's name: 1 hides it, 2 shows it.
QJsonObject settingsReply(int serviceVersion)
{
    return LocalHttpServer::okReply({ { "serviceVersion", serviceVersion } });
}

// Changes the class record held by the contacts engine. The record has to exist, so the tree must
// have been built first. A test that wants an open panel to notice the change emits
// updateClusterInfo itself.
void setClassAccess(bool everyoneCanJoin, bool courseAttr = true)
{
    const auto info = OrvEngine::ContactsEngine::instance()->clusterInfoById(
            ClusterID(ClassOne, OrvEngine::ClusterTypeClass));
    info->setCourseAttr(courseAttr);
    info->setEveryoneCanJoin(everyoneCanJoin);
}

// A panel as the client shows it, with what it is made of.
struct Panel
{
    // The arguments are in order of how often tests set them, which is not the order the widget
    // takes them in. The widget is shown and exposed before a test goes on, because many checks
    // ask isVisible(), which is false for children of a hidden window.
    Panel(bool isAccess, int identity = 0, bool isPublic = false, bool linkOnly = false,
          bool withLiveLink = false)
        : panel(new ClusterJoinWidget(North, ClassOne, isPublic, isAccess, identity, nullptr,
                                      linkOnly, withLiveLink))
    {
        panel->resize(688, 568);
        panel->show();
        if (!QTest::qWaitForWindowExposed(panel.data()))
            QTest::qFail("the panel was not shown", __FILE__, __LINE__);
    }
    // The QPointer is null if the widget has already been deleted, and deleting null does nothing.
    ~Panel() { delete panel; }

    OrvTabWidget *tabs() const { return panel->findChild<OrvTabWidget *>(); }
    QStringList tabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < tabs()->count(); ++i)
            titles << tabs()->getTabBar()->tabText(i);
        return titles;
    }
    // Null for a link-only panel, as is pages(); linkOnlyPanel() relies on this.
    ClusterSecretWidget *linkTab() const { return panel->findChild<ClusterSecretWidget *>(); }
    QList<ClusterQRCodeWidget *> qrTabs() const
    {
        return panel->findChildren<ClusterQRCodeWidget *>();
    }
    QStackedWidget *pages() const
    {
        return panel->findChild<QStackedWidget *>(QStringLiteral("clusterJoinPages"));
    }
    WaitingSpinnerWidget *spinner() const { return panel->findChild<WaitingSpinnerWidget *>(); }
    // Picks the timer by its period of 20 seconds among the widget's direct children, and gives
    // null when there is none. If the period changes, this has to change with it.
    QTimer *timeoutTimer() const
    {
        for (QTimer *timer : panel->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (timer->interval() == 20000)
                return timer;
        }
        return nullptr;
    }
    ContactsTreeView *tree() const
    {
        return panel->findChild<ContactsTreeView *>(QStringLiteral("commonTreeView"));
    }

    QPointer<ClusterJoinWidget> panel;
};

} // namespace

class tst_ClusterJoinWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void classPanelStartsUp();
    void classPanelWithoutAccess();
    void publicCoursePanel_data();
    void publicCoursePanel();
    void linkOnlyPanel();

    void automaticCopy_data();
    void automaticCopy();
    void noAutomaticCopyAwayFromTheLinkTab();

    void schoolIdentity_data();
    void schoolIdentity();
    void failedRequestsWarnThenReject_data();
    void failedRequestsWarnThenReject();
    void panelDeletedWhileItsWarningIsOpen();
    void replyAfterThePanelIsGone();

    void settingsRetriedEveryTwoSeconds();
    void institutionFollowsTheServiceVersion_data();
    void institutionFollowsTheServiceVersion();

    void spinnerAndTimeout();

    void pages_data();
    void pages();
    void blankPageLinksSelectTabs_data();
    void blankPageLinksSelectTabs();
    void classUpdatesFollowTheEngine();
    void courseUpdates();
    void goToSetReachesTheCaller();

    void shareToolPicksContacts();
    void pickerOperations();

private:
    // One server serves the whole run; its replies and recorded requests are emptied before each
    // test.
    LocalHttpServer m_server;
    // Made anew for each test, so the recorded texts and titles start out empty.
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void tst_ClusterJoinWidget::initTestCase()
{
    QVERIFY(m_server.start());
    // Set once, since the server keeps running under the same address for all the tests.
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
}

void tst_ClusterJoinWidget::init()
{
    OrvTest::resetSettings();
    // The tree has to come before setClassAccess(), which looks the class up in the contacts
    // engine.
    PickerFixture::buildTree();
    setClassAccess(true);
    // Settings kept from an earlier test must not stand in for the request that this test expects
    // to see.
    Org::SchoolSettingManager::getInstance()->clear();
    m_server.clearReplies();
    m_server.clearRequests();
    // These are the replies for the ordinary case. A test replaces one of them before it creates
    // its panel.
    m_server.setReply(LinkPath, linkReply());
    m_server.setReply(SchoolPath, schoolReply(QStringLiteral("500")));
    m_server.setReply(SettingsPath, settingsReply(2));
    // The picker asks how many students the class's course may hold.
    m_server.setReply(QStringLiteral("/course/api/course/getStudentNum"),
                      LocalHttpServer::okReply({ { "studentNum", 100 } }));
    OrvTrack::instance()->clearRecentEvents();
    QGuiApplication::clipboard()->clear();
    m_boxes = std::make_unique<MessageBoxWatcher>();
}

void tst_ClusterJoinWidget::cleanup()
{
    m_boxes.reset();
    // Requests still under way are dropped before the contacts are reset, so that a late reply
    // cannot reach the next test.
    OrvTest::abortHttpRequests();
    ContactsFixture::reset();
}

void tst_ClusterJoinWidget::classPanelStartsUp()
{
    Panel p(true);
    QCOMPARE(p.tabTitles(),
             (QStringList { textById("ID_clusterjoin_AddVeltraContacts"),
                            textById("ID_clusterjoin_InLink"), textById("ID_QRC_Invite") }));
    // A class panel opens on the link tab, the second of three; the contacts tab is at 0 and the
    // QR code at 2.
    QCOMPARE(p.panel->currentIndex(), 1);
    QCOMPARE(p.tabs()->getTabBar()->property("leftMargin").toInt(), 24);
    QCOMPARE(p.tabs()->widget(0), p.pages());
    QVERIFY(p.spinner()->isSpinning());
    QCOMPARE(p.spinner()->text(), textById("ID_Loading_Ellipsis"));

    QTRY_COMPARE(m_server.requestsFor(LinkPath).size(), 1);
    const QJsonObject asked = m_server.requestsFor(LinkPath).first().json();
    // toString() gives an empty string for a JSON number, so these two checks also require that
    // the ids are sent as text.
    QCOMPARE(asked.value("schoolId").toString(), QStringLiteral("500"));
    QCOMPARE(asked.value("classId").toString(), QStringLiteral("40123"));
    QTRY_COMPARE(m_server.requestsFor(SchoolPath).size(), 1);
    QTRY_COMPARE(m_server.requestsFor(SettingsPath).size(), 1);

    // Once both replies are in, every tab shows the class with its link.
    QTRY_VERIFY(p.linkTab()->getInlikeData().contains(JoinLink));
    QTRY_VERIFY(p.linkTab()->findChild<QLabel *>("institutionLabel")->text()
                == QStringLiteral("North School"));
    const QLabel *code = p.qrTabs().first()->findChild<QLabel *>("qrCodeLabel");
    // Decodes the picture actually shown, so the check covers the drawing of the code as well as
    // the link behind it.
    QCOMPARE(QrCodeReader::read(code->pixmap(Qt::ReturnByValue).toImage()), JoinLink);
    QCOMPARE(p.qrTabs().first()->findChild<QLabel *>("nameLabel")->text(),
             QStringLiteral("Class One"));
    QTRY_VERIFY(!p.spinner()->isSpinning());
    QVERIFY(m_boxes->texts().isEmpty());
    // The code stays empty even though the join link just received carries sn=556677.
    QCOMPARE(p.panel->getSNCode(), QString());
}

void tst_ClusterJoinWidget::classPanelWithoutAccess()
{
    // Has to be announced before the panel exists, because the message is logged while it starts
    // up. The test fails if the message never comes.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("isAccess isPublic.*false false"));
    Panel p(false);
    QTRY_COMPARE(m_server.requestsFor(SchoolPath).size(), 1);
    QTRY_COMPARE(m_server.requestsFor(SettingsPath).size(), 1);
    // Looked at only after the other two requests have arrived, which gives an unwanted link
    // request time to show up.
    QVERIFY(m_server.requestsFor(LinkPath).isEmpty());
    QVERIFY(!p.spinner()->isSpinning());
    // The school reply fills the tabs; without access they offer no copy.
    QTRY_VERIFY(p.linkTab()->findChild<QWidget *>("notOpenNotice")->isVisible());
    QVERIFY(!p.linkTab()->findChild<QPushButton *>("IM_GreenBgWhiteText_Button")->isVisible());
}

void tst_ClusterJoinWidget::publicCoursePanel_data()
{
    QTest::addColumn<bool>("withLiveLink");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("link and code")
            << false
            << QStringList { textById("ID_clusterjoin_InLink"), textById("ID_QRC_Invite") };
    QTest::newRow("with the live link")
            << true
            << QStringList { textById("ID_clusterjoin_InLink"), textById("ID_QRC_Invite"),
                             textById("ID_Live_Playback_Link") };
}

void tst_ClusterJoinWidget::publicCoursePanel()
{
    QFETCH(bool, withLiveLink);
    QFETCH(QStringList, titles);
    Panel p(true, 0, true, false, withLiveLink);
    QCOMPARE(p.tabTitles(), titles);
    QCOMPARE(p.panel->currentIndex(), 0);
    // The contacts pages exist in this panel too, but no tab leads to them.
    QVERIFY(!p.pages()->isVisible());
    // The live link tab is a ClusterQRCodeWidget as well, hence two of them. Their copy buttons
    // tell them apart below.
    QCOMPARE(p.qrTabs().size(), withLiveLink ? 2 : 1);
    if (withLiveLink) {
        QStringList copyTexts;
        for (ClusterQRCodeWidget *tab : p.qrTabs())
            copyTexts << tab->findChild<QPushButton *>("IM_GreenBgWhiteText_Button")->text();
        // Sorted so that the result does not depend on the order in which the tabs are found; the
        // expected list therefore has to be in sorted order as well.
        copyTexts.sort();
        QCOMPARE(copyTexts, (QStringList { textById("ID_CopyQRC"), textById("ID_copylink") }));
    }
    // A public course's link comes from its own panel, not from here.
    QTRY_COMPARE(m_server.requestsFor(SchoolPath).size(), 1);
    QVERIFY(m_server.requestsFor(LinkPath).isEmpty());
}

void tst_ClusterJoinWidget::linkOnlyPanel()
{
    Panel p(true, 0, true, true);
    QCOMPARE(p.tabs()->count(), 1);
    QVERIFY(!p.tabs()->getTabBar()->isVisible());
    QCOMPARE(p.qrTabs().size(), 1);
    QVERIFY(!p.linkTab());
    QVERIFY(!p.pages());
    // This panel has no picker. The calls that configure one must still be accepted, and the
    // getters must give empty lists.
    p.panel->setDisableUsers({ 205 });
    p.panel->setContactsSelectConfig(3, true, false);
    p.panel->clearFilterSchool();
    QVERIFY(p.panel->getSelectedContacts().isEmpty());
    QVERIFY(p.panel->getSelectedUsers().empty());
    // Nothing is asked of the server by the panel itself.
    QTest::qWait(50);
    // The short wait before this gives a stray request time to reach the server.
    QVERIFY(m_server.requests().isEmpty());
}

void tst_ClusterJoinWidget::automaticCopy_data()
{
    QTest::addColumn<int>("replyDelayMs");
    QTest::newRow("link known within the half second") << 0;
    // The link arrives after the half second: the copy waits for it.
    QTest::newRow("link arrives later") << 800;
}

void tst_ClusterJoinWidget::automaticCopy()
{
    QFETCH(int, replyDelayMs);
    // With 0 ms the link is there when the half second ends; with 800 ms it comes about 300 ms
    // later and the copy has to follow it. The timeout of 3000 ms below covers both.
    m_server.setReply(LinkPath, LocalHttpServer::delayed(linkReply(), replyDelayMs));
    Panel p(true);
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains(JoinLink), 3000);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), p.linkTab()->getInlikeData());
    // The extra format marks the clipboard content as an invitation, next to the plain text that
    // other programs read.
    QCOMPARE(data->data("DeDuri_Desktop_Format"), InvitationClipboard::marker());
    // Exactly one toast means that the copy was made once, also when it had to wait for the link.
    QCOMPARE(p.linkTab()->findChildren<SimpleMessagePopup *>().size(), 1);
    QCOMPARE(p.linkTab()->findChildren<SimpleMessagePopup *>().first()->text(),
             textById("ID_publiclesson_InLinkHasBeenCopied"));
    // The panel copied, not the user: no usage event.
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
}

void tst_ClusterJoinWidget::noAutomaticCopyAwayFromTheLinkTab()
{
    Panel p(true);
    // Leaves the link tab before the half second is over. The clipboard was emptied in init(), so
    // text found in it later could only come from the panel.
    p.panel->setTabWidgetIndex(2);
    QTRY_VERIFY(p.linkTab()->getInlikeData().contains(JoinLink));
    // Longer than the half second after which the automatic copy would have been made.
    QTest::qWait(600);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void tst_ClusterJoinWidget::schoolIdentity_data()
{
    QTest::addColumn<QJsonValue>("sid");
    QTest::addColumn<bool>("rejected");
    QTest::newRow("the panel's school") << QJsonValue("500") << false;
    QTest::newRow("another school") << QJsonValue("510") << true;
    QTest::newRow("not a number") << QJsonValue("North") << true;
    // The same id as in the first row, but as a JSON number: it is turned away, because the id is
    // accepted as text only.
    QTest::newRow("a number, not text") << QJsonValue(500) << true;
}

void tst_ClusterJoinWidget::schoolIdentity()
{
    QFETCH(QJsonValue, sid);
    QFETCH(bool, rejected);
    // The name holds markup on purpose. It must appear letter for letter, which the plain text
    // format of the label ensures.
    m_server.setReply(SchoolPath, schoolReply(sid, QStringLiteral("<b>North</b> & Co")));
    Panel p(false);
    QSignalSpy reject(p.panel.data(), &ClusterJoinWidget::signalReject);
    QTRY_COMPARE(m_server.requestsFor(SchoolPath).size(), 1);
    if (rejected) {
        QTRY_COMPARE(reject.count(), 1);
    } else {
        QLabel *institution = p.linkTab()->findChild<QLabel *>("institutionLabel");
        QTRY_COMPARE(institution->text(), QStringLiteral("<b>North</b> & Co"));
        QCOMPARE(institution->textFormat(), Qt::PlainText);
        QCOMPARE(reject.count(), 0);
    }
    // A school that is not the panel's is turned away without a word.
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('|')));
}

void tst_ClusterJoinWidget::failedRequestsWarnThenReject_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("join link") << LinkPath << WebProxyError::convertGetOpenCourseUrlError(0, 3201);
    QTest::newRow("school") << SchoolPath << WebProxyError::convertGetSchoolAuthInfoError(0, 3201);
}

void tst_ClusterJoinWidget::failedRequestsWarnThenReject()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    // Only the row's own request fails; the other replies stay as init() set them, so exactly one
    // warning and one reject are expected.
    m_server.setReply(path, LocalHttpServer::errorReply(3201, QStringLiteral("denied")));
    Panel p(true);
    QSignalSpy reject(p.panel.data(), &ClusterJoinWidget::signalReject);
    QTRY_COMPARE(reject.count(), 1);
    // Compared as soon as the reject arrives, so the warning has to have been shown before it.
    QCOMPARE(m_boxes->texts(), QStringList { text });
    QCOMPARE(m_boxes->titles(), QStringList { OrvUtils::getMessageBoxTitle(QMessageBox::Warning) });
}

void tst_ClusterJoinWidget::panelDeletedWhileItsWarningIsOpen()
{
    m_server.setReply(LinkPath, LocalHttpServer::errorReply(3201, QStringLiteral("denied")));
    // Held back for five seconds so that the failed link request is the only one to open a
    // warning.
    m_server.setReply(SchoolPath, LocalHttpServer::delayed(schoolReply("500"), 5000));
    auto *panel = new ClusterJoinWidget(North, ClassOne, false, true, 0);
    panel->show();
    QSignalSpy reject(panel, &ClusterJoinWidget::signalReject);
    // Tells when the panel is gone, and gives the callback null instead of a dangling pointer
    // should it run again.
    QPointer<ClusterJoinWidget> guard(panel);
    // Whoever embeds the panel closes it while the warning is still open.
    m_boxes->setWhileOpen([&](OrvMessageBox *) { delete guard.data(); });
    QTRY_COMPARE(m_boxes->texts().size(), 1);
    QTRY_VERIFY(!guard);
    QCoreApplication::processEvents();
    // When the warning returns, the panel no longer exists, so the step that normally follows it,
    // the reject, must not happen.
    QCOMPARE(reject.count(), 0);
}

void tst_ClusterJoinWidget::replyAfterThePanelIsGone()
{
    m_server.setReply(LinkPath, LocalHttpServer::delayed(linkReply(), 1000));
    {
        Panel p(true);
        // Waits until the server holds the request. Deleting the panel earlier could mean that
        // nothing was ever asked.
        QTRY_COMPARE(m_server.inFlight(LinkPath), 1);
    }
    QTRY_COMPARE(m_server.inFlight(LinkPath), 0);
    // Gives the client time to handle the end of the request; with the panel gone it must neither
    // crash nor show a warning.
    QTest::qWait(50);
    QVERIFY(m_boxes->texts().isEmpty());
}

void tst_ClusterJoinWidget::settingsRetriedEveryTwoSeconds()
{
    int asked = 0;
    // The first request gets an error, the later ones a valid answer with service version 1, which
    // is the version that hides the school's name.
    m_server.setHandler(SettingsPath, [&asked](const RecordedRequest &) {
        CannedReply reply;
        reply.body = QJsonDocument(++asked == 1 ? LocalHttpServer::errorReply(5001, "busy")
                                                : settingsReply(1))
                             .toJson();
        return reply;
    });
    Panel p(false);
    // However often the settings are read, the panel listens once.
    for (int i = 0; i < 3; ++i)
        QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "getSchoolSettingInfo"));
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE(m_server.requestsFor(SettingsPath).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor(SettingsPath).size(), 2, 5000);
    // The clock starts after the panel was made and may miss the beginning of the two seconds, so
    // 1900 ms is enough.
    QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
    // The second answer hides the institution line in every tab.
    QTRY_VERIFY(!p.linkTab()->findChild<QLabel *>("institutionLabel")->isVisible());
    for (ClusterQRCodeWidget *tab : p.qrTabs())
        QVERIFY(!tab->findChild<QLabel *>("institutionLabel")->isVisible());
    QTest::qWait(100);
    // A valid answer ends the retries. Had each of the three extra calls set up a retry of its
    // own, more than two requests would be counted here.
    QCOMPARE(m_server.requestsFor(SettingsPath).size(), 2);
}

void tst_ClusterJoinWidget::institutionFollowsTheServiceVersion_data()
{
    QTest::addColumn<int>("serviceVersion");
    QTest::addColumn<bool>("shown");
    QTest::newRow("personal service") << 1 << false;
    QTest::newRow("school service") << 2 << true;
}

void tst_ClusterJoinWidget::institutionFollowsTheServiceVersion()
{
    QFETCH(int, serviceVersion);
    QFETCH(bool, shown);
    m_server.setReply(SettingsPath, settingsReply(serviceVersion));
    // A public course with the live link has two QR tabs besides the link tab, which is the one on
    // top.
    Panel p(false, 0, true, false, true);
    QTRY_COMPARE(m_server.requestsFor(SettingsPath).size(), 1);
    QTRY_VERIFY(p.linkTab()->findChild<QLabel *>("institutionLabel")->isVisible() == shown);
    QCOMPARE(p.qrTabs().size(), 2);
    // The QR tabs are not on top, so isVisible() would be false whatever the version.
    // isVisibleTo() asks whether the label would show if its tab did.
    for (ClusterQRCodeWidget *tab : p.qrTabs())
        QCOMPARE(tab->findChild<QLabel *>("institutionLabel")->isVisibleTo(tab), shown);
}

void tst_ClusterJoinWidget::spinnerAndTimeout()
{
    // Both replies are held back so that the spinner and its timer are still at work during the
    // first checks. The school's reply stays away for the whole test.
    m_server.setReply(LinkPath, LocalHttpServer::delayed(linkReply(), 300));
    m_server.setReply(SchoolPath, LocalHttpServer::delayed(schoolReply("500"), 5000));
    Panel p(true);
    QTimer *timer = p.timeoutTimer();
    QVERIFY(timer && timer->isActive());
    QVERIFY(!timer->isSingleShot());
    // Once the remaining time has dropped below this value, a restarted timer would show about
    // 20000 ms again and fail the second comparison.
    const int first = timer->remainingTime();
    QTRY_VERIFY(timer->remainingTime() < first);
    // A second request inside the period does not start it again.
    QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "requestData"));
    QVERIFY(timer->remainingTime() < first);

    // The time-out only stops the spinner; a late reply is still handled.
    QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "requestTimeout"));
    // The slot was called directly rather than after 20 seconds. The timer repeats, so the slot
    // itself has to stop it.
    QVERIFY(!timer->isActive());
    QVERIFY(!p.spinner()->isVisible());
    QSignalSpy reject(p.panel.data(), &ClusterJoinWidget::signalReject);
    QTRY_VERIFY(p.linkTab()->getInlikeData().contains(JoinLink));
    QCOMPARE(reject.count(), 0);
    QVERIFY(m_boxes->texts().isEmpty());
}

void tst_ClusterJoinWidget::pages_data()
{
    QTest::addColumn<QByteArray>("dataSet");
    QTest::addColumn<int>("identity");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("page");
    // Pages: 0 is the picker, 1 the page for when there is nobody to invite, 2 the notice that
    // joining is not open. Identity 1 may not open the class and gets page 2; identity 0 may, and
    // keeps the picker. An empty data set leaves the tree from init().
    QTest::newRow("contacts to invite") << QByteArray() << 0 << true << 0;
    QTest::newRow("not open, may not change it") << QByteArray() << 1 << false << 2;
    QTest::newRow("not open, may change it") << QByteArray() << 0 << false << 0;
    QTest::newRow("no contacts") << QByteArray(R"({"currentUser": {"uid": 100, "nickname": "Me"},
                "clusters": [{"id": 40123, "type": 0, "name": "Class One", "schoolId": 500,
                              "courseAttr": true, "everyoneCanJoin": true, "members": [100]}]})")
                                 << 0 << true << 1;
}

void tst_ClusterJoinWidget::pages()
{
    QFETCH(QByteArray, dataSet);
    QFETCH(int, identity);
    QFETCH(bool, open);
    QFETCH(int, page);
    if (!dataSet.isEmpty())
        PickerFixture::buildTree(dataSet);
    // Comes after the tree is rebuilt, because a new tree brings a new record for the class.
    setClassAccess(open);
    Panel p(open, identity);
    // A class panel opens on the link tab, while the pages belong to the contacts tab.
    p.panel->setTabWidgetIndex(0);
    QTRY_COMPARE(m_server.requestsFor(SchoolPath).size(), 1);
    QTRY_COMPARE(p.pages()->currentIndex(), page);
    if (page == 2) {
        QWidget *notOpen = p.pages()->currentWidget();
        // The hint has to be visible, not merely present: this user is told to ask the head
        // teacher and is not offered the button that leads to the settings.
        bool hint = false;
        for (QLabel *label : notOpen->findChildren<QLabel *>())
            hint |= label->isVisible()
                    && label->text() == textById("ID_clusterjoin_ContactTheHeadTeacherToOpen");
        QVERIFY(hint);
        QVERIFY(!notOpen->findChild<QPushButton *>("goToSetButton")->isVisible());
    }
}

void tst_ClusterJoinWidget::blankPageLinksSelectTabs_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("tab");
    // The link's address is used as a key: the same word stands in the label's href and is passed
    // on when the link is activated.
    QTest::newRow("invitation link") << "DeDuri" << 1;
    QTest::newRow("QR code") << "QrCode" << 2;
}

void tst_ClusterJoinWidget::blankPageLinksSelectTabs()
{
    QFETCH(QString, link);
    QFETCH(int, tab);
    Panel p(false);
    auto *action = p.panel->findChild<QLabel *>("blankWidgetAction");
    QCOMPARE(action->textFormat(), Qt::RichText);
    QVERIFY(action->text().contains(QStringLiteral("href=\"%1\"").arg(link)));
    QVERIFY(action->text().contains(" text-decoration: none; color:#009265;"));
    p.panel->setTabWidgetIndex(0);
    // Emits the label's signal by name in place of a click on the text, whose position depends on
    // the font.
    QVERIFY(QMetaObject::invokeMethod(action, "linkActivated", Q_ARG(QString, link)));
    QCOMPARE(p.panel->currentIndex(), tab);
}

void tst_ClusterJoinWidget::classUpdatesFollowTheEngine()
{
    // Identity 1 is used because it gets the notice page when the class is closed; identity 0
    // would stay on the picker.
    Panel p(true, 1);
    QTRY_VERIFY(p.linkTab()->getInlikeData().contains(JoinLink));
    auto *contacts = OrvEngine::ContactsEngine::instance();
    QWidget *notice = p.linkTab()->findChild<QWidget *>("notOpenNotice");
    QVERIFY(!notice->isVisible());

    // Another class, or a class without the course attribute: no change.
    setClassAccess(false, false);
    // The right class is announced, but its record lacks the course attribute, so the panel has to
    // leave everything as it is.
    emit contacts->updateClusterInfo({ ClusterID(ClassOne, OrvEngine::ClusterTypeClass) });
    QVERIFY(!notice->isVisible());
    setClassAccess(false);
    // The record is now closed and has its attribute back, but a different class is announced. The
    // panel must go by the announced id and not simply read its record again.
    emit contacts->updateClusterInfo({ ClusterID(40124, OrvEngine::ClusterTypeClass) });
    QVERIFY(!notice->isVisible());

    // The panel's class comes second in the list, so looking at the first entry alone would miss
    // it.
    emit contacts->updateClusterInfo({ ClusterID(40124, OrvEngine::ClusterTypeClass),
                                       ClusterID(ClassOne, OrvEngine::ClusterTypeClass) });
    QVERIFY(notice->isVisible());
    QCOMPARE(p.pages()->currentIndex(), 2);
    QVERIFY(p.qrTabs()
                    .first()
                    ->findChild<QWidget *>("notOpenOverlay")
                    ->isVisibleTo(p.qrTabs().first()));

    // Opening the class again has to undo both changes: the notice goes and the picker returns.
    setClassAccess(true);
    emit contacts->updateClusterInfo({ ClusterID(ClassOne, OrvEngine::ClusterTypeClass) });
    QVERIFY(!notice->isVisible());
    QCOMPARE(p.pages()->currentIndex(), 0);
}

void tst_ClusterJoinWidget::courseUpdates()
{
    Panel p(true, 1);
    QTRY_VERIFY(p.linkTab()->getInlikeData().contains(JoinLink));
    // This course has the panel's own ids and is closed to new members. It is stored before any
    // change is announced, so that the panel can find it.
    auto course = QSharedPointer<OrvEngine::CourseInfo>::create();
    course->schoolId = North;
    course->courseId = ClassOne;
    course->everyoneCanJoin = false;
    OrvEngine::CourseEngine::instance()->setCourseInfo(course);
    QWidget *notice = p.linkTab()->findChild<QWidget *>("notOpenNotice");

    // Course 99 is not the panel's, so nothing may change. The argument types given to Q_ARG have
    // to match the slot's signature, or invokeMethod() returns false and the check fails.
    QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "onCourseInfoChanged",
                                      Q_ARG(qulonglong, North), Q_ARG(qulonglong, 99)));
    QCoreApplication::processEvents();
    QVERIFY(!notice->isVisible());
    // The test also fails if this message does not come, so it shows that the matching id led to a
    // request, unlike the call before.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("GetCourseInfoRequest request"));
    QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "onCourseInfoChanged",
                                      Q_ARG(qulonglong, North), Q_ARG(qulonglong, ClassOne)));
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(p.pages()->currentIndex(), 2);
}

void tst_ClusterJoinWidget::goToSetReachesTheCaller()
{
    // Set before the panel is created, so that it starts with the class closed. Identity 0 is the
    // one that gets the button.
    setClassAccess(false);
    Panel p(false, 0);
    QSignalSpy reject(p.panel.data(), &ClusterJoinWidget::signalReject);
    QSignalSpy goToSet(p.panel.data(), &ClusterJoinWidget::onGoToOpenBtnChicked);
    QTRY_VERIFY(p.linkTab()->findChild<QWidget *>("notOpenNotice")->isVisible());
    QTest::mouseClick(p.linkTab()->findChild<QPushButton *>("goToSetButton"), Qt::LeftButton);
    // One click sends both signals: the panel asks to be closed, and the caller is told to open
    // the settings.
    QCOMPARE(reject.count(), 1);
    QCOMPARE(goToSet.count(), 1);
}

void tst_ClusterJoinWidget::shareToolPicksContacts()
{
    // As the share-to-chat tool embeds it: no parent, in its dialog.
    auto *panel = new ClusterJoinWidget(North, ClassOne, false, true, 0, nullptr, false, false);
    panel->setFixedSize(688, 568);
    panel->setTabWidgetIndex(0);
    // 205 is Dan, whose row must be disabled below; Eve is 206.
    panel->setDisableUsers({ 205 });
    OrvCustomNormalDialog dialog(true, 5, nullptr, Qt::WindowFlags(), nullptr);
    dialog.setTitleText(textById("ID_SelectContacts"));
    dialog.setCenterWidget(panel, true);
    connect(panel, &ClusterJoinWidget::signalAccept, &dialog, &QDialog::accept);
    connect(panel, &ClusterJoinWidget::signalReject, &dialog, &QDialog::reject);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Shown without being modal, so that the test keeps control and can click while the dialog is
    // open.
    dialog.setModal(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tree = panel->findChild<ContactsTreeView *>(QStringLiteral("commonTreeView"));
    QTRY_VERIFY(tree->model() && tree->model()->rowCount() > 0);
    // A disabled widget takes no mouse input, so clicks made before this point would be lost.
    QTRY_VERIFY(panel->isEnabled());

    const QModelIndex dan
            = ContactsTreeText::find(tree->model(), "school:North/dept:Maths/staff:Dan");
    QVERIFY(!dan.data(ContactsTreeModel::EnabledRole).toBool());
    PickerFixture::clickRow(tree, QStringLiteral("school:North/staff:Eve"));
    // The click on the disabled row must have no effect, so Eve is the only one picked.
    PickerFixture::clickRow(tree, QStringLiteral("school:North/dept:Maths/staff:Dan"));
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("okBtn")), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    // The selection is read after the dialog has been accepted, so it has to outlast the closing.
    const QList<ClusterID> picked = panel->getSelectedContacts();
    QCOMPARE(picked.size(), 1);
    QCOMPARE(panel->getSelectedUsers(), std::vector<quint64> { 206 });
}

void tst_ClusterJoinWidget::pickerOperations()
{
    Panel p(false);
    QSignalSpy reject(p.panel.data(), &ClusterJoinWidget::signalReject);
    p.panel->setTabWidgetIndex(0);
    // The first value is the largest number of contacts that may be picked, here one.
    p.panel->setContactsSelectConfig(1, true, false);
    auto *tree = p.tree();
    QTRY_VERIFY(tree->model() && tree->model()->rowCount() > 0);
    QTRY_VERIFY(p.panel->isEnabled());
    // Eve fills the only place. The click on Ann is refused with a message that names the limit,
    // and Eve stays picked.
    PickerFixture::clickRow(tree, QStringLiteral("school:North/staff:Eve"));
    PickerFixture::clickRow(tree, QStringLiteral("school:North/dept:Maths/staff:Ann"));
    // With the selecting check, the maximum of one refuses the second pick.
    QCOMPARE(p.panel->getSelectedUsers().size(), size_t(1));
    QCOMPARE(p.panel->getSelectedUsers().front(), quint64(206));
    QCOMPARE(m_boxes->texts(), QStringList { textById("ID_ContactsSelect_SelectedMost").arg(1) });
    QTest::mouseClick(p.panel->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                      Qt::LeftButton);
    QCOMPARE(reject.count(), 1);
    // Taking the access away afterwards must be accepted as well, and leaves the code empty.
    p.panel->setIsHaveAccess(false);
    QCOMPARE(p.panel->getSNCode(), QString());
}

ORV_TEST_MAIN(tst_ClusterJoinWidget)
#include "tst_clusterjoinwidget.moc"
