/*
 * Drives the items of the start-up chain one at a time by emitting the signals of the engines they
 * listen to, then checks when an item decides and whether it wants its prompt. A decision shows as
 * triggerProcess and hasTriggered(), the wish as isActiced(), and an item can be decided without
 * being wanted. Engines, settings and the chain are shared by the whole process, so init()
 * rebuilds them before each test, and a test that calls newLogin() again has to configure the
 * engines after it. Some items decide inside the signal, others from the event loop or after a
 * reply from the local HTTP server, which is why some tests check at once and others wait.
 */
#include "orvtest.h"

#include "popupchainfixture.h"

#include "startup/popupssrategyauthnormalitem.h"
#include "startup/popupssrategyclasslistitem.h"
#include "startup/popupssrategyforceupgradeitem.h"
#include "startup/popupssrategymanager.h"
#include "startup/popupssrategyopsitem.h"
#include "startup/popupssrategyscreenitem.h"

#include "hub/imsignalobject.h"

#include "coreengine.h"
#include "courseengine.h"
#include "localhttpserver.h"
#include "loginobject.h"
#include "noticeengine.h"
#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "popupactivitymanager.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

using Item = PopupsSrategyBaseItem;

namespace {

// Used both to prepare the server's reply and to look up the recorded requests, so the two cannot
// drift apart.
const QString kIgnoreReminder = QStringLiteral("/mix/app/getIgnoreReminder");

OrvEngine::CoreEngine *core()
{
    return OrvEngine::CoreEngine::instance();
}

OrvSettings *settings()
{
    return OrvSettings::instance(QString());
}

// Every item of level 0 decided and not wanted, so the rest of the chain
// may go on: the state after an ordinary login.
void decideLevelZero()
{
    // The sync signal decides its items before it returns, but the guide answers
    // signalWebDataChanged from the event loop. Without processEvents() at the end the guide would
    // still be undecided and would hold back the lower levels.
    Q_EMIT core()->signalsSysMsgSyncFinised();
    Q_EMIT core()->signalWebDataChanged(QStringLiteral("{}"));
    QCoreApplication::processEvents();
}

// The json_data member is a string that itself holds JSON, so a reply is parsed twice. A test can
// therefore put broken text in it while the reply around it stays well formed.
QJsonObject reminderReply(const QString &jsonData)
{
    QJsonObject data;
    data.insert(QStringLiteral("json_data"), jsonData);
    return LocalHttpServer::okReply(data);
}

} // namespace

// Qt Test calls initTestCase() once and init() before every test function and every data row, so
// rows do not inherit an item's state from each other.
class tst_PopupsSrategyItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void forcedUpgradeShowsOnEveryRefusalWhileLoggedIn();
    void forcedUpgradeWithoutLoginObjectAtSignalTime();
    void forcedGrayUpgradeOncePerConnection_data();
    void forcedGrayUpgradeOncePerConnection();
    void guideFollowsTheUserConfiguration();

    void suggestedUpgradeDecision_data();
    void suggestedUpgradeDecision();
    void ignoreReminderReply_data();
    void ignoreReminderReply();
    void ignoreReminderReplyForAReleasedChain();
    void suggestedUpgradeAgainAfterReconnect();

    void weakPasswordOnceAndClosed();
    void avatarPromptByName_data();
    void avatarPromptByName();
    void schoolNotice_data();
    void schoolNotice();

    void screenDecidedAtSyncOrByTheActivityManager();
    void maintenanceNoticeShowsEachTime();
    void classListFromTheSnapshot_data();
    void classListFromTheSnapshot();
    void classListClearedWhenTheClientSkipsIt();

private:
    // Started once and kept for all tests; init() empties its replies and requests, so request
    // counts begin at zero in each row.
    std::unique_ptr<LocalHttpServer> m_server;
};

void tst_PopupsSrategyItems::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, so the pointer type carried by
    // QNetworkAccessManager::finished has to be known to the meta-type system before a spy is set
    // on that signal.
    qRegisterMetaType<QNetworkReply *>();
    m_server = std::make_unique<LocalHttpServer>();
    // A failure here makes Qt Test skip the test functions, so none of them runs against a server
    // that is not listening.
    QVERIFY(m_server->start());
}

void tst_PopupsSrategyItems::init()
{
    // Must come first: it resets the engines, so an API address or MAC address set before it would
    // not last.
    PopupChainFixture::newLogin();
    m_server->clearReplies();
    m_server->clearRequests();
    core()->setApiBaseUrl(m_server->baseUrl().toString());
    core()->setMacAddress(QStringLiteral("00:1A:2B:3C:4D:5E"));
}

void tst_PopupsSrategyItems::forcedUpgradeShowsOnEveryRefusalWhileLoggedIn()
{
    // The login object has to be handed to newLogin(), because the item listens to the object that
    // is set while the chain is built.
    OrvEngine::LoginObject login;
    PopupChainFixture::newLogin(&login);
    auto *item = qobject_cast<PopupsSrategyForceUpgradeItem *>(
            PopupChainFixture::item(Item::PopupForceUpgrade));
    QVERIFY(item);
    // Created after newLogin(), since a recorder only listens to the items that exist when it is
    // made.
    DoitRecorder doits;

    // Not logged in yet: what the server said is kept, nothing shows.
    Q_EMIT login.signalCheckInForce(2, QStringLiteral("too old"), QStringLiteral("8.1"),
                                    QStringLiteral("https://example.org/a"), QStringLiteral("p"));
    QVERIFY(!item->isActiced());
    uint code = 0;
    QString hint, version, link, plain;
    item->getUpgradeInfo(code, hint, version, link, plain);
    QCOMPARE(code, 2u);
    QCOMPARE(hint, QStringLiteral("too old"));
    QCOMPARE(version, QStringLiteral("8.1"));
    QCOMPARE(link, QStringLiteral("https://example.org/a"));
    QCOMPARE(plain, QStringLiteral("p"));

    // From here on the same signal leads to a prompt. The chain's pass runs inside the emission,
    // so the recorder can be read on the next line without waiting.
    login.setLogined(true);
    Q_EMIT login.signalCheckInForce(3, QStringLiteral("upgrade now"), QStringLiteral("9.0"),
                                    QStringLiteral("https://example.org/b"), QString());
    QCOMPARE(doits.shown(), QStringLiteral("1"));
    Q_EMIT login.signalCheckInForce(3, QStringLiteral("upgrade now"), QStringLiteral("9.0"),
                                    QStringLiteral("https://example.org/b"), QString());
    // The second, identical refusal gives another 1: this item is not limited to one showing per
    // login, unlike a prompt whose calledDoit flag keeps it quiet in later passes.
    QCOMPARE(doits.shown(), QStringLiteral("1 1"));
    item->getUpgradeInfo(code, hint, version, link, plain);
    QCOMPARE(code, 3u);
    QCOMPARE(version, QStringLiteral("9.0"));
}

void tst_PopupsSrategyItems::forcedUpgradeWithoutLoginObjectAtSignalTime()
{
    auto login = std::make_unique<OrvEngine::LoginObject>();
    // The object itself must outlive the emission below; only the engine's pointer to it is
    // dropped in between.
    PopupChainFixture::newLogin(login.get());
    DoitRecorder doits;
    // The client dropped its login object; the item still hears the old
    // one and takes the missing object as logged in.
    core()->setLoginObject(nullptr);
    Q_EMIT login->signalCheckInForce(1, QStringLiteral("x"), QString(), QString(), QString());
    QCOMPARE(doits.shown(), QStringLiteral("1"));
}

// The prompt is expected only when a release is offered and forced and is not installed yet. Each
// of the last three rows breaks exactly one of these conditions.
void tst_PopupsSrategyItems::forcedGrayUpgradeOncePerConnection_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("active");
    QTest::newRow("offered and forced") << true << true << false << true;
    QTest::newRow("installed already") << true << true << true << false;
    QTest::newRow("not forced") << true << false << false << false;
    QTest::newRow("not offered") << false << true << false << false;
}

void tst_PopupsSrategyItems::forcedGrayUpgradeOncePerConnection()
{
    QFETCH(bool, offered);
    QFETCH(bool, forced);
    QFETCH(bool, installed);
    QFETCH(bool, active);
    Item *item = PopupChainFixture::item(Item::PopupForceGrayUpgrade);
    QSignalSpy triggers(item, &Item::triggerProcess);
    core()->setGrayRelease(offered, forced, installed);
    Q_EMIT core()->signalsSysMsgSyncFinised();
    // The item triggers in every row, wanted or not, because the chain waits for a decision and
    // not for a wish.
    QCOMPARE(triggers.count(), 1);
    QVERIFY(item->hasTriggered());
    QCOMPARE(item->isActiced(), active);

    // Decided once per connection, whatever the engine says later.
    core()->setGrayRelease(true, true, false);
    // The engine now holds the values of the first row, which would make the prompt wanted. In the
    // other rows an unchanged isActiced() proves that the item did not decide again; in the first
    // row the trigger count does.
    Q_EMIT core()->signalsSysMsgSyncFinised();
    QCOMPARE(triggers.count(), 1);
    QCOMPARE(item->isActiced(), active);

    // A reconnect undoes the decision without a word, and the next sync
    // decides again.
    Q_EMIT core()->signalBasicReconnected();
    QCOMPARE(triggers.count(), 1);
    QVERIFY(!item->hasTriggered());
    QVERIFY(!item->isActiced());
    Q_EMIT core()->signalsSysMsgSyncFinised();
    QCOMPARE(triggers.count(), 2);
    // The offered and forced release set before the reconnect still stands, so the new decision is
    // positive in every row, also in those that began with an unwanted prompt.
    QVERIFY(item->isActiced());
}

void tst_PopupsSrategyItems::guideFollowsTheUserConfiguration()
{
    Item *item = PopupChainFixture::item(Item::PopupUserGuidance);
    QSignalSpy triggers(item, &Item::triggerProcess);
    Q_EMIT core()->signalWebDataChanged(QStringLiteral("{}"));
    // Decided from the event loop, never inside the engine's signal.
    QCOMPARE(triggers.count(), 0);
    // QTRY_COMPARE runs the event loop until the count fits or the time is up, which gives the
    // queued decision its chance.
    QTRY_COMPARE(triggers.count(), 1);
    QVERIFY(item->hasTriggered());
    QVERIFY(!item->isActiced());
    core()->setUserConfig(QStringLiteral("userGuidance"), true);
    // No signal is emitted between setting the value and this check, so the item reads the
    // configuration each time it is asked and keeps no copy from the moment it decided.
    QVERIFY(item->isActiced());
    Q_EMIT core()->signalWebDataChanged(QStringLiteral("{}"));
    QCoreApplication::processEvents();
    // The second report finds the item decided already, so it does not trigger another pass.
    QCOMPARE(triggers.count(), 1);
}

// The asks column says whether the server is questioned before the item triggers, and active is
// the wish right after the sync, before any reply. A question is expected only when the prompt is
// wanted, reminders may be stopped and they have not been stopped here; with a local stop the item
// settles without asking.
void tst_PopupsSrategyItems::suggestedUpgradeDecision_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("canStopReminders");
    QTest::addColumn<bool>("suggested");
    QTest::addColumn<int>("reminderType");
    QTest::addColumn<int>("noMoreReminders");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("active");

    QTest::newRow("gray release without reminder choice")
            << true << false << false << false << false << 0 << 0 << false << true;
    QTest::newRow("gray release, reminders may stop, not stopped")
            << true << false << false << true << false << 0 << 0 << true << true;
    QTest::newRow("gray release, reminders stopped here")
            << true << false << false << true << false << 0 << 1 << false << false;
    // A forced release overrides the user's stop: noMoreReminders is 1 as in the row above, yet
    // the prompt stays wanted and the server is not asked.
    QTest::newRow("forced gray release, reminders stopped")
            << true << true << false << true << false << 0 << 1 << false << true;
    QTest::newRow("forced gray release")
            << true << true << false << false << false << 0 << 0 << false << true;
    // Once the gray version is installed its offer no longer counts, and with no suggestion from
    // the login object nothing is left to show.
    QTest::newRow("gray version installed, no suggestion")
            << true << false << true << false << false << 0 << 0 << false << false;
    // With reminder type 0 the stop is not looked at: noMoreReminders is 1 and the prompt is still
    // wanted. The next two rows use type 2, where the stored stop does count.
    QTest::newRow("upgrade suggested, reminder type 0")
            << false << false << false << false << true << 0 << 1 << false << true;
    QTest::newRow("upgrade suggested, reminders may stop")
            << false << false << false << false << true << 2 << 0 << true << true;
    QTest::newRow("upgrade suggested, reminders stopped")
            << false << false << false << false << true << 2 << 1 << false << false;
    QTest::newRow("nothing to upgrade")
            << false << false << false << false << false << 2 << 0 << false << false;
}

void tst_PopupsSrategyItems::suggestedUpgradeDecision()
{
    QFETCH(bool, offered);
    QFETCH(bool, forced);
    QFETCH(bool, installed);
    QFETCH(bool, canStopReminders);
    QFETCH(bool, suggested);
    QFETCH(int, reminderType);
    QFETCH(int, noMoreReminders);
    QFETCH(bool, asks);
    QFETCH(bool, active);

    OrvEngine::LoginObject login;
    login.setLogined(true);
    login.setNeedShowUpgradeSuggest(suggested);
    // The login object is filled in before the chain is built around it. The address, the MAC
    // address, the release and the settings come after, because newLogin() resets the engines and
    // settings and would undo them, including what init() had set.
    PopupChainFixture::newLogin(&login);
    core()->setApiBaseUrl(m_server->baseUrl().toString());
    core()->setMacAddress(QStringLiteral("00:1A:2B:3C:4D:5E"));
    core()->setGrayRelease(offered, forced, installed, canStopReminders);
    // The two values live in different places: the reminder type in the background configuration,
    // the user's stop among the ordinary settings.
    settings()->setBackgroundConfig(QStringLiteral("reminderType"), reminderType);
    settings()->setSetting(QStringLiteral("UpgradeNoMoreReminders"), noMoreReminders);
    // The reply carries no stop, so in the rows that ask, the answer leaves the prompt wanted.
    m_server->setReply(kIgnoreReminder, reminderReply(QStringLiteral("{}")));

    Item *item = PopupChainFixture::item(Item::PopupGrayUpgrade);
    QSignalSpy triggers(item, &Item::triggerProcess);
    Q_EMIT core()->signalsSysMsgSyncFinised();
    QCOMPARE(item->isActiced(), active);
    // When nothing is asked, the trigger comes inside the sync signal, so these rows are complete
    // without running the event loop.
    if (!asks) {
        QCOMPARE(triggers.count(), 1);
        QVERIFY(item->hasTriggered());
        QCOMPARE(m_server->requestsFor(kIgnoreReminder).size(), 0);
        return;
    }
    // Decided and wanted, but not triggered until the server has answered.
    QCOMPARE(triggers.count(), 0);
    QVERIFY(!item->hasTriggered());
    // Runs the event loop until the reply has made the item trigger, and returns false if that
    // does not happen within the spy's time limit.
    QVERIFY(triggers.wait());
    QVERIFY(item->hasTriggered());
    const QList<RecordedRequest> requests = m_server->requestsFor(kIgnoreReminder);
    QCOMPARE(requests.size(), 1);
    // The colons of the MAC address may be percent-encoded in the form, so the value is fully
    // decoded before it is compared with the plain text.
    QCOMPARE(requests.first().form().queryItemValue(QStringLiteral("macAddress"),
                                                    QUrl::FullyDecoded),
             QStringLiteral("00:1A:2B:3C:4D:5E"));
}

// Only the value 1, as a number or as text, stops the prompt and is written to the settings. Zero,
// another number, a missing member, unreadable text and a refusal all leave the prompt wanted and
// the setting at 0.
void tst_PopupsSrategyItems::ignoreReminderReply_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("stored");

    QTest::newRow("asked on another device")
            << reminderReply(QStringLiteral("{\"UpgradeNoMoreReminders\": 1}")) << false << 1;
    QTest::newRow("asked, as text")
            << reminderReply(QStringLiteral("{\"UpgradeNoMoreReminders\": \"1\"}")) << false << 1;
    QTest::newRow("not asked") << reminderReply(QStringLiteral("{\"UpgradeNoMoreReminders\": 0}"))
                               << true << 0;
    QTest::newRow("another value")
            << reminderReply(QStringLiteral("{\"UpgradeNoMoreReminders\": 2}")) << true << 0;
    QTest::newRow("no such member") << reminderReply(QStringLiteral("{}")) << true << 0;
    QTest::newRow("unreadable json_data")
            << reminderReply(QStringLiteral("{UpgradeNoMoreReminders")) << true << 0;
    // A refusal still has to make the item trigger; otherwise an unwilling server would hold up
    // the lower prompts for good.
    QTest::newRow("server refuses")
            << LocalHttpServer::errorReply(5, QStringLiteral("busy")) << true << 0;
}

void tst_PopupsSrategyItems::ignoreReminderReply()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, active);
    QFETCH(int, stored);
    // Offered, not forced, not installed, and reminders may stop: the combination that makes the
    // item ask the server.
    core()->setGrayRelease(true, false, false, true);
    // The reply has to be in place before decideLevelZero(), because the sync in there sends the
    // question.
    m_server->setReply(kIgnoreReminder, reply);
    decideLevelZero();
    // The screen item decides at the same sync; only the suggested upgrade
    // can show.
    DoitRecorder doits;
    Item *item = PopupChainFixture::item(Item::PopupGrayUpgrade);
    QSignalSpy triggers(item, &Item::triggerProcess);
    QVERIFY(triggers.wait());
    QVERIFY(item->hasTriggered());
    QCOMPARE(item->isActiced(), active);
    // The default of 0 means that an unwritten setting and a stored 0 look the same here.
    QCOMPARE(settings()->getSetting(QStringLiteral("UpgradeNoMoreReminders"), 0).toInt(), stored);
    // The 4 is the type of the suggested upgrade. It can appear because level 0 and the screen are
    // decided and unwanted by now; when the reply stops the prompt, the pass sends no doit at all.
    QCOMPARE(doits.shown(), active ? QStringLiteral("4") : QString());
}

void tst_PopupsSrategyItems::ignoreReminderReplyForAReleasedChain()
{
    core()->setGrayRelease(true, false, false, true);
    // The delay leaves time to release the chain while the request is still open.
    m_server->setReply(
            kIgnoreReminder,
            LocalHttpServer::delayed(
                    reminderReply(QStringLiteral("{\"UpgradeNoMoreReminders\":1}")), 50));
    // The spy sits on the shared network manager, because the item that asked will be gone when
    // the reply arrives.
    QSignalSpy replies(OrvHttpManager::networkManager(), &QNetworkAccessManager::finished);
    QPointer<Item> item = PopupChainFixture::item(Item::PopupGrayUpgrade);
    Q_EMIT core()->signalsSysMsgSyncFinised();
    // Waits until the server holds the request, so that the release falls between question and
    // answer.
    QTRY_COMPARE(m_server->inFlight(kIgnoreReminder), 1);
    PopupsSrategyManager::getInstance()->release();
    // The released items are left to deferred deletion, which an ordinary processEvents() does not
    // carry out. The events are delivered explicitly so that the item is really gone before the
    // reply comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(item.isNull());
    // The reply is handed on within the emission the spy sees, and finds
    // no item: nothing is written for it.
    QVERIFY(replies.wait());
    // The reply said 1, so a 0 here shows that nobody stored it.
    QCOMPARE(settings()->getSetting(QStringLiteral("UpgradeNoMoreReminders"), 0).toInt(), 0);
}

void tst_PopupsSrategyItems::suggestedUpgradeAgainAfterReconnect()
{
    core()->setGrayRelease(true, false, false, false);
    Item *item = PopupChainFixture::item(Item::PopupGrayUpgrade);
    Q_EMIT core()->signalsSysMsgSyncFinised();
    QVERIFY(item->hasTriggered() && item->isActiced());
    // Only calledDoit and canReset are changed; triggered and active keep what the sync set. The
    // item now looks as if its prompt had been shown and had to be kept, and each of the four
    // flags differs from its starting value.
    PopupChainFixture::Flags flags = PopupChainFixture::flags(item);
    flags.calledDoit = true;
    flags.canReset = false;
    PopupChainFixture::setFlags(item, flags);

    Q_EMIT core()->signalBasicReconnected();
    flags = PopupChainFixture::flags(item);
    // The reconnect brings back all four starting values. A calledDoit left over would keep the
    // prompt from showing again on the new connection.
    QVERIFY(!flags.triggered && !flags.active && !flags.calledDoit && flags.canReset);
    core()->setGrayRelease(false, false, false, false);
    Q_EMIT core()->signalsSysMsgSyncFinised();
    QVERIFY(item->hasTriggered());
    // The offer was withdrawn after the reconnect, so a negative result can only come from a new
    // decision.
    QVERIFY(!item->isActiced());
}

void tst_PopupsSrategyItems::weakPasswordOnceAndClosed()
{
    Item *item = PopupChainFixture::item(Item::PopupWeakPasswd);
    QSignalSpy triggers(item, &Item::triggerProcess);
    core()->setWeakPassword(true);
    Q_EMIT core()->signalUserInfoGet();
    // The item answers signalUserInfoGet from the event loop, so nothing has happened yet when the
    // signal returns.
    QCOMPARE(triggers.count(), 0);
    QTRY_COMPARE(triggers.count(), 1);
    QVERIFY(item->hasTriggered() && item->isActiced());

    // A second report of the user's information changes nothing.
    core()->setWeakPassword(false);
    // The engine now reports no weak password, yet the item keeps its first decision until the
    // prompt is closed.
    Q_EMIT core()->signalUserInfoGet();
    QCoreApplication::processEvents();
    QCOMPARE(triggers.count(), 1);
    QVERIFY(item->isActiced());

    Q_EMIT ImSignalObject::instance()->signalWeakPasswdClosed();
    // Closing withdraws the wish and triggers again. The second trigger matters, because it starts
    // the pass in which the avatar prompt may take its turn.
    QCOMPARE(triggers.count(), 2);
    QVERIFY(!item->isActiced());
}

void tst_PopupsSrategyItems::avatarPromptByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("active");
    QTest::newRow("no name") << QString() << QStringLiteral("ann@school.org") << true;
    QTest::newRow("the account as shown")
            << QStringLiteral("a**@**hool.org") << QStringLiteral("ann@school.org") << true;
    QTest::newRow("a name of the user's own")
            << QStringLiteral("Ann Lee") << QStringLiteral("ann@school.org") << false;
    QTest::newRow("the account itself")
            << QStringLiteral("ann@school.org") << QStringLiteral("ann@school.org") << false;
    QTest::newRow("a name, no account") << QStringLiteral("Ann") << QString() << false;
}

void tst_PopupsSrategyItems::avatarPromptByName()
{
    QFETCH(QString, name);
    QFETCH(QString, account);
    QFETCH(bool, active);
    core()->setCurrentUser(11, name);
    core()->setCurrentAccount(account);
    Item *item = PopupChainFixture::item(Item::PopupUserAvatar);
    Q_EMIT core()->signalUserInfoGet();
    // Delivers the queued decision, which signalUserInfoGet only schedules.
    QCoreApplication::processEvents();
    QVERIFY(item->hasTriggered());
    QCOMPARE(item->isActiced(), active);

    // A later report with another name changes nothing.
    core()->setCurrentUser(11, active ? QStringLiteral("Chosen") : QString());
    // The new name would reverse the result: wanted rows now have a real name and the others have
    // none. An unchanged isActiced() therefore proves that the first decision holds.
    Q_EMIT core()->signalUserInfoGet();
    QCoreApplication::processEvents();
    QCOMPARE(item->isActiced(), active);
}

// Kind 2 stands for a school user in state 1 or 3, kind 1 for a user who has only applied, and
// kind 0 for no notice. The state matters only to a school user: the last row has state 1 without
// a school and shows nothing. An organisation member gets no notice even with the setting on.
void tst_PopupsSrategyItems::schoolNotice_data()
{
    QTest::addColumn<bool>("schoolUser");
    QTest::addColumn<bool>("organizationUser");
    QTest::addColumn<bool>("appliedSchool");
    QTest::addColumn<int>("state");
    QTest::addColumn<QVariant>("noticeSetting");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("kind");

    QTest::newRow("school unverified (1)")
            << true << false << false << 1 << QVariant() << true << 2;
    QTest::newRow("school unverified (3)")
            << true << false << false << 3 << QVariant() << true << 2;
    QTest::newRow("school verified") << true << false << false << 2 << QVariant() << false << 0;
    QTest::newRow("applied, setting unset")
            << false << false << true << 0 << QVariant() << true << 1;
    QTest::newRow("applied, setting off")
            << false << false << true << 0 << QVariant(false) << false << 0;
    QTest::newRow("organisation member")
            << false << true << true << 0 << QVariant(true) << false << 0;
    QTest::newRow("no school at all") << false << false << false << 1 << QVariant() << false << 0;
}

void tst_PopupsSrategyItems::schoolNotice()
{
    QFETCH(bool, schoolUser);
    QFETCH(bool, organizationUser);
    QFETCH(bool, appliedSchool);
    QFETCH(int, state);
    QFETCH(QVariant, noticeSetting);
    QFETCH(bool, active);
    QFETCH(int, kind);
    core()->setSchoolAuth(schoolUser, organizationUser, appliedSchool, state);
    // An invalid QVariant leaves the setting unwritten, which tests the case where it was never
    // set; that case counts as on.
    if (noticeSetting.isValid())
        settings()->setSetting(QStringLiteral("NOT_AUTH_SCHOOL_NOTICE"), noticeSetting);
    auto *item = qobject_cast<PopupsSrategyAuthNormalItem *>(
            PopupChainFixture::item(Item::PopupAuthNormal));
    QVERIFY(item);
    QSignalSpy triggers(item, &Item::triggerProcess);
    Q_EMIT core()->signalSchoolInfoGetFinished();
    QTRY_COMPARE(triggers.count(), 1);
    QCOMPARE(item->isActiced(), active);
    QCOMPARE(int(item->getAuthNormalType()), kind);
    // The chain may take this notice back whatever was decided, so a higher prompt can drop it.
    QVERIFY(item->isCanReset());

    Q_EMIT core()->signalSchoolInfoGetFinished();
    QCoreApplication::processEvents();
    QCOMPARE(triggers.count(), 1);
}

void tst_PopupsSrategyItems::screenDecidedAtSyncOrByTheActivityManager()
{
    auto *item
            = qobject_cast<PopupsSrategyScreenItem *>(PopupChainFixture::item(Item::PopupScreen));
    QVERIFY(item);
    // The arguments are kept as given and handed back unchanged, with their order and types.
    item->setArgList({ 1, QStringLiteral("campaign") });
    QCOMPARE(item->getArgList(), QVariantList({ 1, QStringLiteral("campaign") }));

    PopupActivityManager *activities = PopupActivityManager::instance();
    // Set before the sync, because the item looks at it then: while the activity manager still has
    // work, the item leaves itself undecided.
    activities->setNeedProcess(true);
    decideLevelZero();
    QVERIFY(!item->hasTriggered());
    DoitRecorder doits;
    // The result reaches the item inside this call, and its trigger runs a pass at once. With
    // level 0 decided, that pass shows the screen, type 8.
    activities->finishProcessing(true);
    QVERIFY(item->hasTriggered() && item->isActiced());
    QCOMPARE(doits.shown(), QStringLiteral("8"));

    // Asked nothing: decided at the sync, and not wanted.
    PopupChainFixture::newLogin();
    // newLogin() has deleted the item used so far, so the pointer must be fetched again.
    item = qobject_cast<PopupsSrategyScreenItem *>(PopupChainFixture::item(Item::PopupScreen));
    decideLevelZero();
    QVERIFY(item->hasTriggered());
    QVERIFY(!item->isActiced());
}

void tst_PopupsSrategyItems::maintenanceNoticeShowsEachTime()
{
    // Level 0 and the screen have to be decided, or the pass would never come down to the
    // maintenance notice at level 2.
    decideLevelZero();
    Q_EMIT core()->signalUserInfoGet();
    QCoreApplication::processEvents();
    auto *item = qobject_cast<PopupsSrategyOpsItem *>(PopupChainFixture::item(Item::PopupOps));
    QVERIFY(item);
    // No notice has arrived yet and the item already counts as decided, so a quiet server does not
    // leave it open.
    QVERIFY(item->hasTriggered());
    // Created only now, so that prompts shown during the preparation are not recorded.
    DoitRecorder doits;
    OrvEngine::NoticeEngine *notices = OrvEngine::NoticeEngine::instance();
    Q_EMIT notices->signalServerInMaintenance(QStringLiteral("Back at 6"), true);
    Q_EMIT notices->signalServerInMaintenance(QStringLiteral("Back at 7"), false);
    // Both notices show, although the first had already sent doit for the same item.
    QCOMPARE(doits.shown(), QStringLiteral("9 9"));
    QString hint;
    bool firstLogin = true;
    item->getServerInMaintenanceInfo(hint, firstLogin);
    // A later notice replaces both the text and the first-login mark of the earlier one.
    QCOMPARE(hint, QStringLiteral("Back at 7"));
    QCOMPARE(firstLogin, false);
}

// The item should be wanted only if a lesson in progress belongs to a course of the snapshot;
// lesson 999 is on but belongs to none.
void tst_PopupsSrategyItems::classListFromTheSnapshot_data()
{
    QTest::addColumn<QList<quint64>>("inProgress");
    QTest::addColumn<bool>("active");
    QTest::newRow("a lesson of the second course is on") << QList<quint64> { 202 } << true;
    QTest::newRow("no lesson is on") << QList<quint64> {} << false;
    QTest::newRow("a lesson of no snapshot course is on") << QList<quint64> { 999 } << false;
}

void tst_PopupsSrategyItems::classListFromTheSnapshot()
{
    QFETCH(QList<quint64>, inProgress);
    QFETCH(bool, active);
    OrvEngine::CourseEngine *courses = OrvEngine::CourseEngine::instance();
    // Two courses of school 1 with a lesson each; lesson 999 belongs to
    // none of them.
    for (quint64 course : { 10, 20 }) {
        auto snapshot = OrvEngine::SnapshotCoursePtr::create();
        snapshot->schoolId = 1;
        snapshot->courseId = course;
        courses->addCourseSnapshot(snapshot);
        auto lesson = OrvEngine::SnapshotLessonPtr::create();
        lesson->schoolId = 1;
        lesson->courseId = course;
        // Course 10 gets lesson 200 + 10 / 10 = 201 and course 20 gets lesson 202, the one named
        // in the first data row.
        lesson->lessonId = 200 + course / 10;
        courses->setSnapshotLessons(1, course, { lesson });
    }
    for (quint64 lesson : inProgress)
        courses->setLessonInProgress(lesson, true);

    // Built by hand, because the chain holds no item of this type, as the next check confirms. It
    // lives on the stack and belongs to the test.
    PopupsSrategyClassListItem item;
    QCOMPARE(PopupChainFixture::item(Item::PopupClassList), nullptr);
    QList<QString> order;
    connect(&item, &Item::triggerProcess, this, [&order] { order << QStringLiteral("trigger"); });
    connect(&item, &PopupsSrategyClassListItem::hasSnapshotCompleted, this,
            [&order] { order << QStringLiteral("completed"); });
    Q_EMIT courses->signalSnapshotCompleted();
    // The trigger has to come first, so that whoever listens to hasSnapshotCompleted finds the
    // item already decided.
    QCOMPARE(order, QList<QString>({ QStringLiteral("trigger"), QStringLiteral("completed") }));
    QVERIFY(item.hasTriggered());
    QCOMPARE(item.isActiced(), active);

    // Turns lesson 202 to the opposite of the expected result. A second decision would then
    // reverse isActiced() in every row, so the unchanged value shows that the first one stands.
    courses->setLessonInProgress(202, !active);
    Q_EMIT courses->signalSnapshotCompleted();
    QCOMPARE(order.size(), 2);
    QCOMPARE(item.isActiced(), active);
}

void tst_PopupsSrategyItems::classListClearedWhenTheClientSkipsIt()
{
    OrvEngine::CourseEngine *courses = OrvEngine::CourseEngine::instance();
    auto snapshot = OrvEngine::SnapshotCoursePtr::create();
    snapshot->schoolId = 1;
    snapshot->courseId = 10;
    courses->addCourseSnapshot(snapshot);
    auto lesson = OrvEngine::SnapshotLessonPtr::create();
    lesson->schoolId = 1;
    lesson->courseId = 10;
    lesson->lessonId = 77;
    courses->setSnapshotLessons(1, 10, { lesson });
    courses->setLessonInProgress(77, true);
    PopupsSrategyClassListItem item;
    Q_EMIT courses->signalSnapshotCompleted();
    QVERIFY(item.isActiced());
    // Set up after the snapshot signal, so that only the trigger caused by skipping the class list
    // is counted.
    QSignalSpy triggers(&item, &Item::triggerProcess);
    Q_EMIT ImSignalObject::instance()->signalNotProcessEnterClassWidget();
    QCOMPARE(triggers.count(), 1);
    // The wish is withdrawn although lesson 77 is still in progress.
    QVERIFY(!item.isActiced());
}

ORV_TEST_MAIN(tst_PopupsSrategyItems)
#include "tst_popupssrategyitems.moc"
