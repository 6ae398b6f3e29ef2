/*
 * Checks the panels that invite people to a public course against a local HTTP server:
 * LiveAndPlaybackShareWidget offers the live page alone, PublicCourseJoinWidget the link and the
 * code, with the live page as an option. LiveAndPlaybackShareWidget sends its request while it is
 * constructed, so a test sets special replies before it makes the panel. Answers come in through
 * the event loop, which is why results are awaited with the QTRY macros. If the request for the
 * course's link fails, the live page is not asked for.
 */
#include "classjoinfixture.h"
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "qrcodereader.h"

#include "classjoin/clusterqrcodewidget.h"
#include "classjoin/clustersecretwidget.h"
#include "classjoin/liveandplaybacksharewidget.h"
#include "classjoin/publiccoursejoinwidget.h"
#include "hub/textbyid.h"

#include "coreengine.h"
#include "orvhttpmanager.h"
#include "orvtabbar.h"
#include "orvtabwidget.h"
#include "schoolsettingmanager.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace ClassJoinFixture;

namespace {

const QString PublicUrlPath = QStringLiteral("/course/api/publicClass/getUrl");
const QString LivePath = QStringLiteral("/classroom/app/class/getWebLiveUrl");
const QString SchoolPath = QStringLiteral("/school/api/getSchoolAuthInfo");
const QString SettingsPath = QStringLiteral("/school/api/v2/getSchoolSetting");
const QString JoinLink = QStringLiteral("https://in.example.org/p?sn=83746152");
const QString LiveLink = QStringLiteral("https://live.example.org/watch/88001?from=share");

// The two links differ on purpose. publicCourse() expects the code to read as JoinLink, so a panel
// that drew publicQRCodeUrl, with its extra qr=1, would be caught.
QJsonObject publicUrlReply()
{
    return LocalHttpServer::okReply({ { "publicClassId", "83746152" },
                                      { "publicClassUrl", JoinLink },
                                      { "publicQRCodeUrl", JoinLink + "&qr=1" } });
}

// Decodes the picture on the label, so a test compares what a phone would read and not a string
// kept beside it.
QString qrText(const ClusterQRCodeWidget *tab)
{
    const auto *label = tab->findChild<QLabel *>(QStringLiteral("qrCodeLabel"));
    return QrCodeReader::read(label->pixmap(Qt::ReturnByValue).toImage());
}

// The live tab is the one whose copy button copies the link.
ClusterQRCodeWidget *liveTab(const QWidget *panel)
{
    for (ClusterQRCodeWidget *tab : panel->findChildren<ClusterQRCodeWidget *>()) {
        if (tab->findChild<QPushButton *>(QStringLiteral("IM_GreenBgWhiteText_Button"))->text()
            == textById("ID_copylink"))
            return tab;
    }
    // Null is a result that tests use: publicCourse() takes it to mean that the panel has no live
    // tab.
    return nullptr;
}

// The first code tab that is not the live one. Without a live tab liveTab() is null, and the first
// code tab found is taken.
ClusterQRCodeWidget *joinTab(const QWidget *panel)
{
    for (ClusterQRCodeWidget *tab : panel->findChildren<ClusterQRCodeWidget *>()) {
        if (tab != liveTab(panel))
            return tab;
    }
    return nullptr;
}

// Waiting for the window runs the event loop, so replies may already arrive in here. Spies that
// must not miss a signal are connected before this is called.
template<typename P>
void show(P *panel)
{
    panel->resize(688, 568);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
}

} // namespace

class tst_PublicCourseJoinWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void livePanel();
    void livePanelFailure();
    void livePageWithoutUrl();
    void livePageAskedWithEveryDigit();
    void publicCourse_data();
    void publicCourse();
    void publicCourseLinkOnly();
    void publicCourseFailure();
    void publicCourseCopiesItsInvitation();

private:
    // Started once and kept for all tests, so its address stays the same.
    LocalHttpServer m_server;
    // Made anew for each test, so that texts() holds only the boxes of that test.
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

void tst_PublicCourseJoinWidget::initTestCase()
{
    QVERIFY(m_server.start());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
}

void tst_PublicCourseJoinWidget::init()
{
    ClassJoinFixture::load();
    // The engine has a base URL of its own beside that of OrvHttpManager. It is set after load(),
    // so whatever the fixture does to the engine cannot leave it pointing elsewhere.
    OrvEngine::CoreEngine::instance()->setApiBaseUrl(m_server.baseUrl().toString());
    Org::SchoolSettingManager::getInstance()->clear();
    // Every test starts with good replies on all four paths and no recorded requests. A test
    // replaces only the replies that should fail, come late or lack a field, and can count
    // requests from zero.
    m_server.clearReplies();
    m_server.clearRequests();
    m_server.setReply(PublicUrlPath, publicUrlReply());
    m_server.setReply(LivePath, LocalHttpServer::okReply({ { "url", LiveLink } }));
    m_server.setReply(SchoolPath,
                      LocalHttpServer::okReply({ { "SID", "500" }, { "name", "North" } }));
    m_server.setReply(SettingsPath, LocalHttpServer::okReply({ { "serviceVersion", 2 } }));
    QGuiApplication::clipboard()->clear();
    m_boxes = std::make_unique<MessageBoxWatcher>();
}

void tst_PublicCourseJoinWidget::cleanup()
{
    m_boxes.reset();
    // A request can outlive its test, such as the school request that publicCourseFailure() holds
    // back for 5 seconds. Aborting it keeps it out of the next test.
    OrvTest::abortHttpRequests();
}

void tst_PublicCourseJoinWidget::livePanel()
{
    LiveAndPlaybackShareWidget panel(SchoolId, CourseId, lesson());
    // Asked for during construction: a receiver connected now never hears.
    QSignalSpy asked(&panel, &LiveAndPlaybackShareWidget::onGetUrlFinished);
    show(&panel);
    auto *spinner = panel.findChild<WaitingSpinnerWidget *>();
    QVERIFY(spinner->isSpinning());
    QCOMPARE(spinner->text(), textById("ID_Loading"));
    ClusterQRCodeWidget *tab = liveTab(&panel);
    QVERIFY(tab);
    // With a single tab there is nothing to switch to, so the tab bar stays hidden.
    QCOMPARE(panel.findChildren<ClusterQRCodeWidget *>().size(), 1);
    QVERIFY(!panel.findChild<OrvTabWidget *>()->getTabBar()->isVisible());
    // Filled at once with the lesson, before the page's link is known.
    QCOMPARE(tab->findChild<QLabel *>("nameLabel")->text(), QStringLiteral("Openings"));

    QTRY_COMPARE(qrText(tab), LiveLink);
    const RecordedRequest request = m_server.requestsFor(LivePath).first();
    // Both values are JSON numbers here, while the request for the course's link sends its ids as
    // strings, see publicCourse().
    QCOMPARE(request.json(), (QJsonObject { { "classId", 88001 }, { "region", 0 } }));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    const QString tip = tab->findChild<QLabel *>("tipLabel")->text();
    // The tip may be shortened. Without its last character, an ellipsis in that case, it must be a
    // beginning of the full text.
    QVERIFY(textById("ID_Scan_QRCode_Get_Wechat_Link").startsWith(tip.chopped(1))
            || tip == textById("ID_Scan_QRCode_Get_Wechat_Link"));
    QTRY_VERIFY(!spinner->isSpinning());
    QCOMPARE(asked.count(), 0);

    QTest::mouseClick(tab->findChild<QPushButton *>("IM_GreenBgWhiteText_Button"), Qt::LeftButton);
    // The live tab copies the bare link, without the invitation text around it that
    // ClusterSecretWidget adds.
    QCOMPARE(QGuiApplication::clipboard()->text(), LiveLink);
    QCOMPARE(panel.getEmailTitle(), QString());
    QCOMPARE(panel.getEmailContent(), QString());
    // A link-only panel asks nothing else.
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.requestsFor(PublicUrlPath).size(), 0);
}

void tst_PublicCourseJoinWidget::livePanelFailure()
{
    m_server.setReply(LivePath, LocalHttpServer::errorReply(4004, QStringLiteral("no lesson")));
    LiveAndPlaybackShareWidget panel(SchoolId, CourseId, lesson());
    // Connected after the request was sent, yet in time: the reply is handled in the event loop,
    // which does not run before the QTRY below.
    QSignalSpy reject(&panel, &ClusterJoinWidget::signalReject);
    QTRY_COMPARE(reject.count(), 1);
    QCOMPARE(m_boxes->texts(),
             QStringList { WebProxyError::convertGetPublicClassUrlError(0, 4004) });
}

void tst_PublicCourseJoinWidget::livePageWithoutUrl()
{
    // A successful reply that lacks the url does not count as an error: loading ends, the code
    // stays empty and no message box appears.
    m_server.setReply(LivePath, LocalHttpServer::okReply({ { "other", "x" } }));
    LiveAndPlaybackShareWidget panel(SchoolId, CourseId, lesson());
    show(&panel);
    auto *spinner = panel.findChild<WaitingSpinnerWidget *>();
    QTRY_VERIFY(!spinner->isSpinning());
    QVERIFY(liveTab(&panel)
                    ->findChild<QLabel *>("qrCodeLabel")
                    ->pixmap(Qt::ReturnByValue)
                    .isNull());
    QVERIFY(m_boxes->texts().isEmpty());
}

// A lesson id past 2^53 reaches the server whole, still as a JSON number.
void tst_PublicCourseJoinWidget::livePageAskedWithEveryDigit()
{
    OrvEngine::LessonInfo big = lesson();
    big.classId = 1234567890123456789ULL;
    LiveAndPlaybackShareWidget panel(SchoolId, CourseId, big);
    QTRY_COMPARE(m_server.requestsFor(LivePath).size(), 1);
    const RecordedRequest request = m_server.requestsFor(LivePath).first();
    // The raw bytes are compared because a double cannot hold this id: it would round to
    // 1234567890123456768.
    QCOMPARE(request.body, QByteArray("{\"classId\":1234567890123456789,\"region\":0}"));
    // Lets the request finish while the panel still exists.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
}

void tst_PublicCourseJoinWidget::publicCourse_data()
{
    QTest::addColumn<bool>("withLiveLink");
    QTest::newRow("link and code") << false;
    QTest::newRow("with the live page") << true;
}

void tst_PublicCourseJoinWidget::publicCourse()
{
    QFETCH(bool, withLiveLink);
    // The live page answers late, to see what happens before it does.
    m_server.setReply(
            LivePath,
            LocalHttpServer::delayed(LocalHttpServer::okReply({ { "url", LiveLink } }), 400));
    // The fifth argument, when true, leaves the live page as the only tab, see
    // publicCourseLinkOnly(). The last one adds the live tab to the link and the code.
    PublicCourseJoinWidget panel(SchoolId, CourseId, lesson(), nullptr, false, withLiveLink);
    QSignalSpy asked(&panel, &PublicCourseJoinWidget::onGetUrlFinished);
    show(&panel);
    QCOMPARE(panel.findChild<WaitingSpinnerWidget *>()->text(), textById("ID_Loading"));

    QTRY_COMPARE(asked.count(), 1);
    const QJsonObject body = m_server.requestsFor(PublicUrlPath).first().json();
    // toString() gives an empty string for a JSON number, so these lines also check that the three
    // ids are sent as strings.
    QCOMPARE(body.value("schoolId").toString(), QStringLiteral("500"));
    QCOMPARE(body.value("courseId").toString(), QStringLiteral("7001"));
    QCOMPARE(body.value("classId").toString(), QStringLiteral("88001"));
    QCOMPARE(panel.getSNCode(), QStringLiteral("83746152"));
    // The live page was asked for, whether or not it is shown.
    QTRY_COMPARE(m_server.requestsFor(LivePath).size(), 1);
    QCOMPARE(m_server.requestsFor(LivePath).first().json(),
             (QJsonObject { { "classId", 88001 }, { "region", 0 } }));

    ClusterSecretWidget *link = panel.findChild<ClusterSecretWidget *>();
    QVERIFY(link->getInlikeData().contains(JoinLink));
    QVERIFY(link->getInlikeData().contains(QStringLiteral("83746152")));
    QCOMPARE(qrText(joinTab(&panel)), JoinLink);
    QCOMPARE(panel.getEmailTitle(), link->getEmailTitle());
    QCOMPARE(panel.getEmailContent(), link->getInlikeData());
    QCOMPARE(bool(liveTab(&panel)), withLiveLink);
    // The live reply is held back for 400 ms, so the tab is there before its code can be read.
    if (withLiveLink)
        QTRY_COMPARE(qrText(liveTab(&panel)), LiveLink);
    QTRY_VERIFY(!panel.findChild<WaitingSpinnerWidget *>()->isSpinning());
    // The base panel's school request still runs for a public course.
    QTRY_COMPARE(m_server.requestsFor(SchoolPath).size(), 1);
    QTRY_COMPARE(link->findChild<QLabel *>("institutionLabel")->text(), QStringLiteral("North"));
    // The signal belongs to the reply with the course's link. The live page's later reply must not
    // emit it again.
    QCOMPARE(asked.count(), 1);
    QVERIFY(m_boxes->texts().isEmpty());
}

void tst_PublicCourseJoinWidget::publicCourseLinkOnly()
{
    // The live tab is expected although the last argument is false, because the fifth one, true
    // here, asks for the live page alone.
    PublicCourseJoinWidget panel(SchoolId, CourseId, lesson(), nullptr, true, false);
    show(&panel);
    // The tab may not be there at once, so it is tested before qrText(), which looks inside it.
    QTRY_VERIFY(liveTab(&panel) && qrText(liveTab(&panel)) == LiveLink);
    QCOMPARE(panel.findChildren<ClusterQRCodeWidget *>().size(), 1);
    QVERIFY(!panel.findChild<ClusterSecretWidget *>());
    QCOMPARE(panel.getEmailTitle(), QString());
    QCOMPARE(panel.getEmailContent(), QString());
    QCOMPARE(m_server.requestsFor(SchoolPath).size(), 0);
    QCOMPARE(m_server.requestsFor(SettingsPath).size(), 0);
}

void tst_PublicCourseJoinWidget::publicCourseFailure()
{
    m_server.setReply(PublicUrlPath, LocalHttpServer::errorReply(4101, QStringLiteral("closed")));
    // Held back for 5 seconds so that this reply cannot end the loading before the spinner is
    // checked below.
    m_server.setReply(
            SchoolPath,
            LocalHttpServer::delayed(LocalHttpServer::okReply({ { "SID", "500" } }), 5000));
    PublicCourseJoinWidget panel(SchoolId, CourseId, lesson(), nullptr, false, true);
    QSignalSpy reject(&panel, &ClusterJoinWidget::signalReject);
    QSignalSpy asked(&panel, &PublicCourseJoinWidget::onGetUrlFinished);
    show(&panel);
    QTRY_COMPARE(reject.count(), 1);
    QCOMPARE(m_boxes->texts(),
             QStringList { WebProxyError::convertGetPublicClassUrlError(0, 4101) });
    // Rejected, yet still loading until another reply or the time-out.
    QVERIFY(panel.findChild<WaitingSpinnerWidget *>()->isSpinning());
    QCOMPARE(asked.count(), 0);
    // The live page is asked for after the course's link has come, so a failure there leaves no
    // request for it.
    QCOMPARE(m_server.requestsFor(LivePath).size(), 0);
}

void tst_PublicCourseJoinWidget::publicCourseCopiesItsInvitation()
{
    PublicCourseJoinWidget panel(SchoolId, CourseId, lesson(), nullptr, false, false);
    show(&panel);
    ClusterSecretWidget *link = panel.findChild<ClusterSecretWidget *>();
    // Nobody clicks here: the panel copies the invitation by itself once the link is known. init()
    // emptied the clipboard, so a JoinLink in it must come from this panel.
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains(JoinLink), 3000);
    QCOMPARE(QGuiApplication::clipboard()->text(), link->getInlikeData());
}

ORV_TEST_MAIN(tst_PublicCourseJoinWidget)
#include "tst_publiccoursejoinwidget.moc"
