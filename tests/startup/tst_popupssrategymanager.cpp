/*
 * Checks how the manager walks the chain when an item emits triggerProcess: which items receive
 * doit, in what order, and which wanted prompts lose their wish to a higher level. The
 * table-driven part writes raw flags into the items and starts one pass by hand, while the later
 * tests reach the same states through engine signals. The last two tests change the chain from
 * within a doit receiver. Manager, items and engines are shared, so init() builds a fresh chain
 * before each test or row.
 */
#include "orvtest.h"

#include "popupchainfixture.h"

#include "startup/popupssrategymanager.h"

#include "hub/imsignalobject.h"

#include "coreengine.h"
#include "loginobject.h"
#include "noticeengine.h"
#include "popupactivitymanager.h"

#include <QPointer>
#include <QRegularExpression>

using Item = PopupsSrategyBaseItem;
using PopupChainFixture::Flags;

namespace {

// Puts the chain's items into the states a line names, one token per
// item: its type followed by t (triggered), a (active), d (its prompt was
// shown already) and k (the chain must keep it). "1a 2t 3t 8 4ta" says:
// the forced upgrade is wanted, the forced gray upgrade and the guide are
// decided and not wanted, the screen is undecided, and the suggested
// upgrade is decided and wanted. Items not named are decided and not
// wanted. The forced upgrade and the maintenance notice count as decided
// whatever the line says; the guide's wish is the user's configuration,
// and a wanted screen is one the activity manager has found.
void applyStates(const QString &line)
{
    const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    PopupActivityManager *activities = PopupActivityManager::instance();
    // Forgets a screen found for an earlier line, which would otherwise still count as wanted.
    activities->reset();
    // Matches a token for item 8 that carries the mark a, such as 8ta or 8tak. The activity
    // manager must then have a screen to offer, since the flag alone does not make the screen
    // wanted.
    if (tokens.filter(QRegularExpression(QStringLiteral("^8.*a"))).size() == 1) {
        activities->setNeedProcess(true);
        // Announced before the flags below are set, so its pass is undone.
        activities->finishProcessing(true);
    }
    // All nine items start as decided and not wanted, with calledDoit false and canReset true from
    // the defaults of Flags. This also wipes whatever the pass above has marked.
    for (int type = 1; type <= 9; ++type)
        PopupChainFixture::setFlags(PopupChainFixture::item(type), Flags { true, false });
    for (const QString &token : tokens) {
        // The first group is the item's type, the second its marks: 4ta gives type 4 and "ta",
        // while a bare 8 gives no marks and so makes the screen undecided.
        const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("^(\\d+)([tadk]*)$")).match(token);
        QVERIFY2(match.hasMatch(), qPrintable(token));
        const int type = match.captured(1).toInt();
        const QString marks = match.captured(2);
        // Starts from new flags and not from the item's present ones, so a token without t really
        // takes back the decision made in the loop above.
        Flags flags;
        flags.triggered = marks.contains(QLatin1Char('t'));
        flags.active = marks.contains(QLatin1Char('a'));
        flags.calledDoit = marks.contains(QLatin1Char('d'));
        flags.canReset = !marks.contains(QLatin1Char('k'));
        PopupChainFixture::setFlags(PopupChainFixture::item(type), flags);
        // The guide answers from the user configuration and not from its raw flag, so both have to
        // say the same.
        if (type == Item::PopupUserGuidance) {
            OrvEngine::CoreEngine::instance()->setUserConfig(QStringLiteral("userGuidance"),
                                                             flags.active);
        }
    }
}

// Items whose prompt was wanted before the pass and is not after it.
QString dropped(const QList<int> &activeBefore)
{
    QStringList types;
    for (int type : activeBefore) {
        // Reads the raw flag, because isActiced() of some items answers from other sources.
        if (!PopupChainFixture::flags(PopupChainFixture::item(type)).active)
            types << QString::number(type);
    }
    return types.join(QLatin1Char(' '));
}

QList<int> activeItems()
{
    QList<int> types;
    // The order of the chain, level by level: 1 2 3, then 8, then 4 5 6 7 9. The expected strings
    // of dropped prompts follow it, which is why 8 comes before 4 there.
    for (int type : { 1, 2, 3, 8, 4, 5, 6, 7, 9 }) {
        if (PopupChainFixture::flags(PopupChainFixture::item(type)).active)
            types << type;
    }
    return types;
}

void runPass()
{
    // Any item's triggerProcess starts a pass. Emitting it directly leaves the flags as
    // applyStates() set them, whereas an engine signal would make items decide anew.
    Q_EMIT PopupChainFixture::item(Item::PopupOps)->triggerProcess();
}

} // namespace

class tst_PopupsSrategyManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void itemsByType_data();
    void itemsByType();
    void releaseEmptiesAndInitBuildsAfresh();
    void initOnABuiltChainChangesNothing();

    void decisionPass_data();
    void decisionPass();

    void laterLowPromptIsDroppedWhileAHighOneShows();
    void screenClosedLetsTheUnclearedLowPromptsShow();
    void weakPasswordClosedLetsTheAvatarPromptShow();

    void doitReceiverReleasingTheChainEndsThePass();
    void doitReceiverRebuildingTheChainEndsThePass();
};

void tst_PopupsSrategyManager::init()
{
    PopupChainFixture::newLogin();
}

// Level 0 goes before 1 and 1 before 2, so the screen, type 8, stands ahead of the suggested
// upgrade, type 4. An empty class name marks a type for which the chain has no item; its level of
// -1 is not compared.
void tst_PopupsSrategyManager::itemsByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("level");
    QTest::newRow("forced upgrade") << 1 << "PopupsSrategyForceUpgradeItem" << 0;
    QTest::newRow("forced gray upgrade") << 2 << "PopupsSrategyForceGrayUpgradeItem" << 0;
    QTest::newRow("guide") << 3 << "PopupsSrategyUserGuianceItem" << 0;
    QTest::newRow("suggested upgrade") << 4 << "PopupsSrategyGrayUpgradeItem" << 2;
    QTest::newRow("weak password") << 5 << "PopupsSrategyWeakupPasswdItem" << 2;
    QTest::newRow("name and avatar") << 6 << "PopupsSrategyUserAvatarItem" << 2;
    QTest::newRow("school not verified") << 7 << "PopupsSrategyAuthNormalItem" << 2;
    QTest::newRow("activity screen") << 8 << "PopupsSrategyScreenItem" << 1;
    QTest::newRow("maintenance") << 9 << "PopupsSrategyOpsItem" << 2;
    QTest::newRow("class list is not in the chain") << 10 << QString() << -1;
    QTest::newRow("unknown type") << 11 << QString() << -1;
}

void tst_PopupsSrategyManager::itemsByType()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    QFETCH(int, level);
    Item *item = PopupChainFixture::item(type);
    if (className.isEmpty()) {
        QCOMPARE(item, nullptr);
        return;
    }
    QVERIFY(item);
    QCOMPARE(QString::fromLatin1(item->metaObject()->className()), className);
    QCOMPARE(int(item->type()), type);
    QCOMPARE(int(item->level()), level);
    // As the QObject parent, the manager owns the items.
    QCOMPARE(item->parent(), PopupsSrategyManager::getInstance());
}

void tst_PopupsSrategyManager::releaseEmptiesAndInitBuildsAfresh()
{
    PopupsSrategyManager *manager = PopupsSrategyManager::getInstance();
    QPointer<Item> old = PopupChainFixture::item(Item::PopupOps);
    Q_EMIT OrvEngine::NoticeEngine::instance()->signalServerInMaintenance(QStringLiteral("down"),
                                                                          false);
    // Level 0 is still undecided, so the notice cannot show, but the wish is recorded. That gives
    // the old item a state that the new one must not inherit.
    QVERIFY(PopupChainFixture::flags(old).active);

    manager->release();
    for (int type = 1; type <= 10; ++type)
        QCOMPARE(PopupChainFixture::item(type), nullptr);
    // release() empties the chain at once but leaves the items to deferred deletion, so they
    // vanish only when these events are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    // A pass over an empty chain does nothing.
    Q_EMIT OrvEngine::CoreEngine::instance()->signalsSysMsgSyncFinised();

    manager->init();
    Item *fresh = PopupChainFixture::item(Item::PopupOps);
    QVERIFY(fresh);
    const Flags flags = PopupChainFixture::flags(fresh);
    // The flags are back at their defaults: the wish for the maintenance notice went away with the
    // old item.
    QVERIFY(!flags.active && !flags.triggered && !flags.calledDoit && flags.canReset);
}

void tst_PopupsSrategyManager::initOnABuiltChainChangesNothing()
{
    Item *before = PopupChainFixture::item(Item::PopupUserAvatar);
    PopupsSrategyManager::getInstance()->init();
    QCOMPARE(PopupChainFixture::item(Item::PopupUserAvatar), before);
}

// The shown column lists the types in the order they receive doit, and dropped lists the wanted
// prompts whose active flag the pass clears. A level is held back until all items above it are
// decided, and a wanted prompt clears the decided, wanted ones below it.
void tst_PopupsSrategyManager::decisionPass_data()
{
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("dropped");

    // Item 2 is the undecided one; item 1 also lacks its t but counts as decided regardless.
    QTest::newRow("nothing decided at level 0 holds every level back") << "1 2 3t 8t 4ta 5ta"
                                                                       << ""
                                                                       << "";
    // The forced upgrade shows at once, yet 8 and 4 keep their wish: nothing is dropped while item
    // 2 leaves level 0 open.
    QTest::newRow("a wanted level-0 prompt shows beside an undecided one") << "1a 2 3t 8ta 4ta"
                                                                           << "1"
                                                                           << "";
    // Item 6 is missing from the dropped ones because it was never wanted.
    QTest::newRow("a level-0 prompt drops the screen and the wanted low prompts")
            << "1a 2t 3t 8ta 4ta 5ta 6t 7ta 9a"
            << "1"
            << "8 4 5 7 9";
    QTest::newRow("two level-0 prompts show in one pass") << "1a 2ta 3t 8t"
                                                          << "1 2"
                                                          << "";
    QTest::newRow("the guide shows as the user's configuration asks") << "3ta 8t"
                                                                      << "3"
                                                                      << "";
    QTest::newRow("an undecided screen holds the low prompts back") << "8 4ta 5ta 9a"
                                                                    << ""
                                                                    << "";
    QTest::newRow("the screen shows and drops the low prompts") << "8ta 4ta 9a"
                                                                << "8"
                                                                << "4 9";
    QTest::newRow("two low prompts show in list order") << "8t 7ta 9a"
                                                        << "7 9"
                                                        << "";
    QTest::newRow("an undecided low prompt holds back none of its level") << "8t 4 5ta 9a"
                                                                          << "5 9"
                                                                          << "";
    // The d stops item 1 from showing again, but it is still wanted, so it goes on clearing 8 and
    // 4.
    QTest::newRow("a prompt shown before keeps the lower ones down") << "1ad 8ta 4ta"
                                                                     << ""
                                                                     << "8 4";
    // 4a has no t, so its wish is not final and stays; 5ta is decided and is cleared.
    QTest::newRow("an undecided prompt of a lower level is left alone") << "1a 8t 4a 5ta"
                                                                        << "1"
                                                                        << "5";
    // The mark k saves 8 and 4, but the school notice is dropped in spite of it.
    QTest::newRow("a prompt the chain must keep stays wanted") << "1a 8tak 4tak 7tak"
                                                               << "1"
                                                               << "7";
    QTest::newRow("the avatar prompt waits for the weak-password item") << "8t 5 6ta"
                                                                        << ""
                                                                        << "";
    // Item 6 is neither shown nor dropped. It keeps its wish and can follow in a later pass, once
    // item 5 is no longer wanted.
    QTest::newRow("the avatar prompt stays quiet beside a weak password") << "8t 5ta 6ta"
                                                                          << "5"
                                                                          << "";
    QTest::newRow("the avatar prompt shows once the password is done") << "8t 5t 6ta"
                                                                       << "6"
                                                                       << "";
}

void tst_PopupsSrategyManager::decisionPass()
{
    QFETCH(QString, states);
    QFETCH(QString, shown);
    QFETCH(QString, dropped);
    applyStates(states);
    const QList<int> activeBefore = activeItems();
    // Created after applyStates(), which may itself run a pass when it announces a screen.
    DoitRecorder doits;
    runPass();
    QCOMPARE(doits.shown(), shown);
    // The fetched variable hides the function of the same name, so the call needs the leading
    // colons.
    QCOMPARE(::dropped(activeBefore), dropped);
    for (const QString &type : shown.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY(PopupChainFixture::flags(PopupChainFixture::item(type.toInt())).calledDoit);

    // A second pass over the same states shows nothing again.
    doits.clear();
    // Prompts already shown are still wanted here; their calledDoit flag alone keeps them from
    // receiving doit again.
    runPass();
    QCOMPARE(doits.shown(), QString());
}

void tst_PopupsSrategyManager::laterLowPromptIsDroppedWhileAHighOneShows()
{
    OrvEngine::LoginObject login;
    login.setLogined(true);
    PopupChainFixture::newLogin(&login);
    DoitRecorder doits;
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    // These signals settle level 0 and the screen first, so that only the forced upgrade stands
    // between the notice and its showing.
    Q_EMIT core->signalsSysMsgSyncFinised();
    Q_EMIT core->signalWebDataChanged(QStringLiteral("{}"));
    QCoreApplication::processEvents();
    Q_EMIT login.signalCheckInForce(3, QStringLiteral("Please upgrade"), QStringLiteral("9.0"),
                                    QStringLiteral("https://example.org/get"), QString());
    QCOMPARE(doits.shown(), QStringLiteral("1"));

    // The maintenance notice comes while the forced upgrade is still wanted.
    Q_EMIT OrvEngine::NoticeEngine::instance()->signalServerInMaintenance(QStringLiteral("down"),
                                                                          true);
    QCOMPARE(doits.shown(), QStringLiteral("1"));
    // Showing once does not end the hold of the forced upgrade: while it is wanted, each pass
    // clears the lower prompts that have come up since.
    QVERIFY(!PopupChainFixture::item(Item::PopupOps)->isActiced());
}

void tst_PopupsSrategyManager::screenClosedLetsTheUnclearedLowPromptsShow()
{
    PopupChainFixture::newLogin();
    PopupActivityManager *activities = PopupActivityManager::instance();
    // Must be set before the sync, or the screen would be decided there as not wanted and the
    // weak-password prompt would show at once.
    activities->setNeedProcess(true);
    DoitRecorder doits;
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    core->setWeakPassword(true);
    // A real name keeps the avatar prompt out of the test.
    core->setCurrentUser(7, QStringLiteral("Ann"));
    Q_EMIT core->signalsSysMsgSyncFinised();
    Q_EMIT core->signalWebDataChanged(QStringLiteral("{}"));
    Q_EMIT core->signalUserInfoGet();
    QCoreApplication::processEvents();
    // The activity manager is still asking: nothing below level 0 shows.
    QCOMPARE(doits.shown(), QString());

    activities->finishProcessing(true);
    QCOMPARE(doits.shown(), QStringLiteral("8"));
    // The weak password was decided and wanted when the screen showed, so it was cleared. It does
    // not come back when the screen closes, which is why the last check finds 7 and no 5.
    QVERIFY(!PopupChainFixture::item(Item::PopupWeakPasswd)->isActiced());

    // The screen's item hears that the screen is no longer wanted; the
    // school notice has not been decided before, so it was not dropped.
    core->setSchoolAuth(true, false, false, 1);
    // Withdraws the screen before the school information arrives; in the other order the school
    // notice would be cleared like the weak password.
    activities->finishProcessing(false);
    Q_EMIT core->signalSchoolInfoGetFinished();
    QCoreApplication::processEvents();
    QCOMPARE(doits.shown(), QStringLiteral("8 7"));
}

void tst_PopupsSrategyManager::weakPasswordClosedLetsTheAvatarPromptShow()
{
    PopupChainFixture::newLogin();
    DoitRecorder doits;
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    core->setWeakPassword(true);
    // Without a name the avatar prompt is wanted too, so it competes with the weak password in the
    // same pass.
    core->setCurrentUser(7, QString());
    Q_EMIT core->signalsSysMsgSyncFinised();
    Q_EMIT core->signalWebDataChanged(QStringLiteral("{}"));
    Q_EMIT core->signalUserInfoGet();
    QCoreApplication::processEvents();
    QCOMPARE(doits.shown(), QStringLiteral("5"));

    Q_EMIT ImSignalObject::instance()->signalWeakPasswdClosed();
    // Closing the weak-password prompt triggers a new pass within this emission, and the waiting
    // avatar prompt shows without any further report from the engine.
    QCOMPARE(doits.shown(), QStringLiteral("5 6"));
}

void tst_PopupsSrategyManager::doitReceiverReleasingTheChainEndsThePass()
{
    applyStates(QStringLiteral("8t 7ta 9a"));
    // Connected before the lambda below. Qt calls receivers in the order of connection, so the 7
    // is recorded before the chain is released.
    DoitRecorder doits;
    PopupsSrategyManager *manager = PopupsSrategyManager::getInstance();
    connect(PopupChainFixture::item(Item::PopupAuthNormal), &Item::doit, manager,
            [manager] { manager->release(); });
    QPointer<Item> ops = PopupChainFixture::item(Item::PopupOps);
    runPass();
    QCOMPARE(doits.shown(), QStringLiteral("7"));
    // The released item still exists, because its deferred deletion has not been delivered. Its
    // flags can therefore be read to show that the pass did not go on to it, although 9 was wanted
    // and next in line.
    QVERIFY(ops);
    QVERIFY(!PopupChainFixture::flags(ops).calledDoit);
    QCOMPARE(PopupChainFixture::item(Item::PopupOps), nullptr);
}

void tst_PopupsSrategyManager::doitReceiverRebuildingTheChainEndsThePass()
{
    applyStates(QStringLiteral("8t 7ta 9a"));
    DoitRecorder doits;
    PopupsSrategyManager *manager = PopupsSrategyManager::getInstance();
    connect(PopupChainFixture::item(Item::PopupAuthNormal), &Item::doit, manager, [manager] {
        manager->release();
        manager->init();
    });
    // Remembers the item of the old chain, so that old and new can be told apart after the
    // rebuild.
    QPointer<Item> oldOps = PopupChainFixture::item(Item::PopupOps);
    runPass();
    QCOMPARE(doits.shown(), QStringLiteral("7"));
    // The pass may continue neither with the rest of the old list nor with the items that have
    // taken its place, so both maintenance items are checked for a doit.
    QVERIFY(!PopupChainFixture::flags(oldOps).calledDoit);
    Item *newOps = PopupChainFixture::item(Item::PopupOps);
    QVERIFY(newOps && newOps != oldOps);
    QVERIFY(!PopupChainFixture::flags(newOps).calledDoit);
}

ORV_TEST_MAIN(tst_PopupsSrategyManager)
#include "tst_popupssrategymanager.moc"
