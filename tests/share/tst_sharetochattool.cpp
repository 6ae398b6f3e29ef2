/*
 * Checks what each share method of ShareToChatTool sends, to whom and in what order, and which
 * toasts, warnings and usage events go with it. A test scripts the picker through m_answers, calls
 * the tool, and compares the chat engine's record, turned into text by sends(), with the expected
 * lines. Chats that exist are served within the call; people from the charts are served later,
 * when their new chat has been made, so those sends are awaited with QTRY_COMPARE. The tool and
 * the engines are singletons that keep their state between tests, which is why init() resets them.
 */
#include "contactstreetext.h"
#include "localhttpserver.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "sharepickeranswers.h"
#include "textoverride.h"
#include "toastwatcher.h"

#include "share/sharetochattool.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "orvhttpmanager.h"
#include "orvtrack.h"

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <memory>

using OrvEngine::ChatEngine;
using OrvEngine::ChatMsg;
using OrvEngine::ChatMsgPtr;
using OrvEngine::ClusterID;
using OrvEngine::ContactsEngine;
using Answer = OrvEngine::ContactsEngine::SingleClustersAnswer;

namespace {

// The picker school (PickerFixture::School): friends Ann (chat 301), Bobby
// (302) and Cid (303); classes Class One (40123) and Maths 2 (40124), the
// Chess group (61). In the charts Ann (201) has a one-to-one chat with me,
// Eve (206) and Gus (208, in the organisation Office too) have none. Here
// the Chess group has everyone but its owner muted, and I am muted in
// Maths 2.
QByteArray mutedSchool()
{
    // The replacements depend on the exact spelling in PickerFixture::School. Where a text is not
    // found, replace() changes nothing and says nothing, and the chat stays unmuted.
    QByteArray json = PickerFixture::School;
    json.replace(R"("name": "Chess group")", R"("name": "Chess group", "muteAll": true)");
    json.replace(R"("alias": "Maths 2")", R"("alias": "Maths 2", "muted": [100])");
    return json;
}

// Paths of picker rows. One person can have several: Ann is a friend here and a member of staff in
// StaffAnn, and both rows lead to chat 301.
const QString Ann = QStringLiteral("friends/friend:Ann");
const QString Bobby = QStringLiteral("friends/friend:Bobby");
const QString Cid = QStringLiteral("friends/friend:Cid");
const QString ClassOne = QStringLiteral("groups/cluster:Class One");
const QString Chess = QStringLiteral("groups/cluster:Chess group");
const QString Maths2 = QStringLiteral("groups/cluster:Maths 2");
const QString StaffAnn = QStringLiteral("school:North/dept:Maths/staff:Ann");
const QString StaffEve = QStringLiteral("school:North/staff:Eve");
const QString OrgGus = QStringLiteral("org:Office/oemp:Gus");

// One line of text for each recorded message, in the order of sending, so that a whole share can
// be compared at once and a failure shows what was sent.
QStringList sends()
{
    QStringList lines;
    for (const OrvEngine::SentChatMessage &message : ChatEngine::instance()->sentMessages())
        lines << message.describe();
    return lines;
}

// The line sends() gives for the text "hi". The argument is the target and not the content:
// "301_1" gives sendTextMsg [301_1] content="hi".
QString text(const char *content)
{
    return QStringLiteral("sendTextMsg [%1] content=\"hi\"").arg(QLatin1String(content));
}

ChatMsgPtr message(quint64 localId, const QString &extra = QString())
{
    auto msg = std::make_shared<ChatMsg>();
    msg->localID = localId;
    msg->extra = extra;
    return msg;
}

// One share method, called with its window.
using Share = std::function<void(ShareToChatTool *, QWidget *)>;

} // namespace

// Lets a Share be a test data column, so that one test body can run over many share methods.
Q_DECLARE_METATYPE(Share)

class tst_ShareToChatTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void targetMix_data();
    void targetMix();
    void chartPeopleWaitForTheirChats();
    void chatsNeverMadeGetNothing();
    void mutedWarningSeparator_data();
    void mutedWarningSeparator();
    void pickerDialog_data();
    void pickerDialog();
    void parentClosedWhilePicking();
    void windowClosedWhileTheMutedWarningIsOpen_data();
    void windowClosedWhileTheMutedWarningIsOpen();

    void emptyText();
    void learningActivityCard_data();
    void learningActivityCard();
    void assistantMessage();
    void myCard();
    void contactCardReportsItsPage();
    void noAttachWithBarredUsers();
    void attachmentOutlivesTheCallersBuffer();
    void localFile();
    void localImage();
    void forwardedMessages();
    void forwardedToChartPeopleLater();
    void qrCodePanel();
    void qrCodePanelAsksToOpenTheClass();
    void qrCodePanelParentClosed();
    void shareExtra_data();
    void shareExtra();
    void onlineDocumentEvents_data();
    void onlineDocumentEvents();

private:
    QStringList toasts() const { return m_toasts->texts(); }

    LocalHttpServer m_server;
    std::unique_ptr<ToastWatcher> m_toasts;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<SharePickerAnswers> m_answers;
    // The singleton, not owned by the test.
    ShareToChatTool *m_tool = nullptr;
};

void tst_ShareToChatTool::initTestCase()
{
    // The class-join panel asks for the class's join link, the school's
    // identity and settings, and its picker for the course's size.
    QVERIFY(m_server.start());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    // These replies are set once for all tests; init() does not touch them. The class and school
    // numbers are the 40123 and 500 that the panel tests pass.
    m_server.setReply(QStringLiteral("/course/api/class/getOpenCourseUrl"),
                      LocalHttpServer::okReply(
                              { { "openCourseUrl", "https://in.example.org/join?c=40123" },
                                { "openQRCodeUrl", "https://in.example.org/join?c=40123&qr=1" } }));
    m_server.setReply(QStringLiteral("/school/api/getSchoolAuthInfo"),
                      LocalHttpServer::okReply({ { "SID", "500" }, { "name", "North" } }));
    m_server.setReply(QStringLiteral("/school/api/v2/getSchoolSetting"),
                      LocalHttpServer::okReply({ { "serviceVersion", 2 } }));
    m_server.setReply(QStringLiteral("/course/api/course/getStudentNum"),
                      LocalHttpServer::okReply({ { "studentNum", 100 } }));
}

void tst_ShareToChatTool::init()
{
    m_boxes = std::make_unique<MessageBoxWatcher>();
    m_toasts = std::make_unique<ToastWatcher>();
    // Built anew for each test because some tests change it while the picker is open: one ends my
    // membership of Class One, another removes the class.
    PickerFixture::buildTree(mutedSchool());
    m_answers = std::make_unique<SharePickerAnswers>();
    m_tool = ShareToChatTool::instance();
    // The setting would otherwise carry over from a test that stopped at a failed check before
    // putting it back.
    m_tool->setTopMost(false);
    ChatEngine::instance()->clearSentMessages();
    OrvTrack::instance()->clearRecentEvents();
    OrvTrack::instance()->clearShareCardForwardPage();
    OrvTrack::instance()->setShareClassCount(0);
    OrvTrack::instance()->setShareFriendCount(0);
}

void tst_ShareToChatTool::cleanup()
{
    // Each scripted answer must have met a picker; one left over means that the dialog did not
    // open.
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    m_toasts.reset();
    m_boxes.reset();
    // Requests of a panel that is gone must not answer into the next test.
    for (QNetworkReply *reply : OrvHttpManager::networkManager()->findChildren<QNetworkReply *>())
        reply->abort();
}

void tst_ShareToChatTool::targetMix_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("toast");

    // Targets go in the order of the picker's chosen list: chats, then
    // people.
    QTest::newRow("friends and a class")
            << QStringList { Ann, ClassOne } << QStringList { text("40123_0"), text("301_1") }
            << QStringList() << true;
    // The row picked is the school person 201, but the target is her chat 301.
    QTest::newRow("staff with a chat goes to the chat")
            << QStringList { StaffAnn } << QStringList { text("301_1") } << QStringList() << true;
    QTest::newRow("muted group and a friend")
            << QStringList { Chess, Bobby } << QStringList { text("302_1") }
            << QStringList { QStringLiteral("You are muted in Chess group, so nothing was sent "
                                            "there") }
            << true;
    QTest::newRow("everything muted")
            << QStringList { Chess, Maths2 } << QStringList()
            << QStringList { QStringLiteral("You are muted in Chess group, Class Two, so nothing "
                                            "was sent there") }
            << false;
}

void tst_ShareToChatTool::targetMix()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, warnings);
    QFETCH(bool, toast);

    m_answers->pick(rows);
    m_tool->shareText(QStringLiteral("hi"), nullptr);
    // All targets of these rows have chats or are muted, so the result can be compared without the
    // event loop.
    QCOMPARE(sends(), sent);
    QCOMPARE(m_boxes->texts(), warnings);
    QCOMPARE(toasts(), toast ? QStringList { QStringLiteral("Shared") } : QStringList());
    // Nobody here lacks a chat. For Ann's staff row this shows that her existing chat was used and
    // no new one asked for.
    QVERIFY(ContactsEngine::instance()->singleClustersRequests().empty());
    // Usage counts go with plain text: the classes and friends picked.
    if (toast) {
        // The Chess group is a group and no class, and Ann's staff row is no friend: neither
        // counts. No row has both Ann and Bobby, so the friend count is 0 or 1.
        QCOMPARE(OrvTrack::instance()->shareClassCount(), rows.contains(ClassOne) ? 1u : 0u);
        QCOMPARE(OrvTrack::instance()->shareFriendCount(),
                 uint(rows.contains(Ann) || rows.contains(Bobby)));
    }
}

void tst_ShareToChatTool::chartPeopleWaitForTheirChats()
{
    // Eve is picked before Gus, yet Gus comes first in the request and in the sends below: the
    // order is the chosen list's and not that of picking.
    m_answers->pick({ StaffEve, ClassOne, OrgGus });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    m_tool->shareText(QStringLiteral("hi"), nullptr);

    // The class at once, the toast before the people's chats exist, one
    // request for both people.
    QCOMPARE(sends(), QStringList { text("40123_0") });
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
    const auto requests = ContactsEngine::instance()->singleClustersRequests();
    QCOMPARE(int(requests.size()), 1);
    QStringList people;
    for (const ClusterID &id : requests.front())
        people << id.toString();
    // The ids still name people, 98 being the type of school staff and 99 that of organisation
    // members. The chats made for them have type 1 and keep the user id, so 208_99 becomes 208_1.
    // The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(people, (QStringList { QStringLiteral("208_99"), QStringLiteral("206_98") }));
    QTRY_COMPARE(sends(), (QStringList { text("40123_0"), text("208_1"), text("206_1") }));
}

void tst_ShareToChatTool::chatsNeverMadeGetNothing()
{
    // Holds the answer back, so that the state between the request and the new chat can be looked
    // at.
    ContactsEngine::instance()->setSingleClustersAnswer(Answer::Never);
    m_answers->pick({ StaffEve, Cid });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    m_tool->shareText(QStringLiteral("hi"), nullptr);
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
    // Gives a wrongly queued send the chance to show up before the list is compared.
    QCoreApplication::processEvents();
    QCOMPARE(sends(), QStringList { text("303_1") });
    // A late answer is still served, by then without the window that shared.
    ContactsEngine::instance()->answerHeldSingleClusters();
    QTRY_COMPARE(sends(), (QStringList { text("303_1"), text("206_1") }));
}

void tst_ShareToChatTool::mutedWarningSeparator_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("names");

    // The chats' own names, not the user's aliases for them.
    QTest::newRow("comma") << QStringLiteral(", ") << QStringLiteral("Chess group, Class Two");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("Chess group.Class Two");
    QTest::newRow("bar") << QStringLiteral("|") << QStringLiteral("Chess group|Class Two");
    QTest::newRow("spaced bar") << QStringLiteral(" | ")
                                << QStringLiteral("Chess group | Class Two");
    // Characters such as the dot, bar, plus and bracket have a meaning in regular expressions.
    // Here they must come out as plain text between the names, with none after the last.
    QTest::newRow("plus") << QStringLiteral("+") << QStringLiteral("Chess group+Class Two");
    QTest::newRow("bracket") << QStringLiteral("(") << QStringLiteral("Chess group(Class Two");
    QTest::newRow("ideographic") << QStringLiteral("、")
                                 << QStringLiteral("Chess group、Class Two");
}

void tst_ShareToChatTool::mutedWarningSeparator()
{
    QFETCH(QString, separator);
    QFETCH(QString, names);

    // With the sentence cut down to "[%1]", the brackets show exactly where the list of names
    // begins and ends, so a leftover separator could not hide in the wording.
    const TextOverride texts(
            { { QStringLiteral("ID_ShareToChatTool_comma"), separator },
              { QStringLiteral("ID_ShareToChatTool_muted"), QStringLiteral("[%1]") } });
    m_answers->pick({ Chess, Maths2 });
    m_tool->shareText(QStringLiteral("hi"), nullptr);
    QCOMPARE(m_boxes->texts(), QStringList { QLatin1Char('[') + names + QLatin1Char(']') });
    QVERIFY(sends().isEmpty());
}

void tst_ShareToChatTool::pickerDialog_data()
{
    QTest::addColumn<bool>("topMost");
    QTest::newRow("ordinary window") << false;
    QTest::newRow("stay on top") << true;
}

// Cancelling makes the call return false and leaves no trace: no message, no toast and no warning.
void tst_ShareToChatTool::pickerDialog()
{
    QFETCH(bool, topMost);
    m_tool->setTopMost(topMost);
    m_answers->cancel();
    QVERIFY(!m_tool->shareLocalFile(QStringLiteral("/tmp/a.txt"), nullptr));
    // Put back before the checks, since a failed QCOMPARE leaves the function at once.
    m_tool->setTopMost(false);

    // value(0) gives an empty record if no picker was opened, so the test fails at the title
    // instead of reading past the end of the list.
    const SharePickerAnswers::Seen seen = m_answers->seen().value(0);
    QCOMPARE(seen.title, QStringLiteral("Share to chats"));
    QCOMPARE(bool(seen.flags & Qt::WindowStaysOnTopHint), topMost);
    // Staying on top changes the type of the window as well as the hint: a dialog then, an
    // ordinary window otherwise.
    QCOMPARE(seen.flags & Qt::WindowType_Mask, topMost ? Qt::Dialog : Qt::Window);
    QVERIFY(sends().isEmpty());
    QVERIFY(toasts().isEmpty());
    QVERIFY(m_boxes->texts().isEmpty());
}

void tst_ShareToChatTool::parentClosedWhilePicking()
{
    auto *window = new QWidget;
    window->show();
    const QPointer<QWidget> guard(window);
    // The window is deleted inside the picker's own event loop, while the share method is still on
    // the stack. The method has to notice this on return, report false and send nothing.
    m_answers->act([window](QDialog *) { delete window; });
    QVERIFY(!m_tool->shareLocalImageFile(QStringLiteral("/tmp/a.png"), window));
    QVERIFY(!guard);
    QVERIFY(sends().isEmpty());
}

void tst_ShareToChatTool::windowClosedWhileTheMutedWarningIsOpen_data()
{
    QTest::addColumn<Share>("share");

    // Each lambda is wrapped in Share because the value streamed into a row must have the type of
    // its column; the lambda's own type would not match.
    QTest::newRow("text") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareText(QStringLiteral("hi"), window);
    });
    QTest::newRow("local image") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareLocalImageFile(QStringLiteral("/tmp/shot.png"), window);
    });
    QTest::newRow("local file") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareLocalFile(QStringLiteral("/tmp/a.pdf"), window);
    });
    // The invitation dialogs send their card so.
    QTest::newRow("message without attachment")
            << Share([](ShareToChatTool *tool, QWidget *window) {
                   tool->shareNoAttachChatMsg(OrvEngine::ChatMsgTypeInvitation, QStringLiteral("c"),
                                              QString(), {}, {}, window);
               });
    QTest::newRow("assistant message") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareAssistantMsg(QStringLiteral("{}"), QString(), window);
    });
    // The 5 is the length of "thumb": the method takes a size and a bare pointer.
    QTest::newRow("message with attachment") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareAttachChatMsg(OrvEngine::ChatMsgTypeMicrolecture, 5, "thumb",
                                 QStringLiteral("c"), QString(), window);
    });
    QTest::newRow("question paper") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareQuestionsExamPaper(9, 1, QStringLiteral("paper"), window);
    });
    QTest::newRow("ready-made cloud file") << Share([](ShareToChatTool *tool, QWidget *window) {
        tool->shareSharedCloudFile(OrvEngine::ChatMsgTypeCloudFile, QStringLiteral("{}"), QString(),
                                   window, false, {}, 0, 0);
    });
}

// The sharing window closes while the user reads that some chats are
// muted: the others still get the share, and the toast shows on its own.
void tst_ShareToChatTool::windowClosedWhileTheMutedWarningIsOpen()
{
    QFETCH(Share, share);

    auto *window = new QWidget;
    window->show();
    const QPointer<QWidget> guard(window);
    // The Chess group is muted, so the warning opens, and the window is deleted while it is up.
    // The QPointer turns null with that, so a second warning would delete nothing, and the test
    // below can see that the window is gone.
    m_boxes->setWhileOpen([guard](OrvMessageBox *) { delete guard.data(); });
    m_answers->pick({ Chess, Bobby });
    share(m_tool, window);
    QVERIFY(!guard);
    QCOMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(sends().size(), 1);
    // Each row sends another kind of message, so the target alone is compared: Bobby's chat, the
    // one that is not muted.
    QVERIFY2(sends().first().contains(QLatin1String("[302_1]")), qPrintable(sends().first()));
    QCOMPARE(m_toasts->toasts().size(), 1);
    // The toast cannot hang on the deleted window; it has to be shown without a parent.
    QVERIFY(!m_toasts->toasts().first().hadParent);
}

void tst_ShareToChatTool::emptyText()
{
    m_answers->pick({ Cid });
    m_tool->shareText(QString(), nullptr);
    // An empty text is sent all the same; its line just has no content part.
    QCOMPARE(sends(), QStringList { QStringLiteral("sendTextMsg [303_1]") });
}

void tst_ShareToChatTool::learningActivityCard_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("content");

    // The card has the same six members whatever comes in. Missing ones are empty texts, and a
    // member of another name is dropped.
    QTest::newRow("title and a member of another key")
            << QStringLiteral(R"({"title": "T", "other": 1})") << true
            << QStringLiteral(
                       R"({"from":"","imgUrl":"","linkDes":"","linkName":"","linkUrl":"","title":"T"})");
    // The number 7 under "from" counts as missing, since it is not a text.
    QTest::newRow("all six, one not a text")
            << QStringLiteral(R"({"title": "T", "linkDes": "D", "linkName": "N", "imgUrl": "I",)"
                              R"( "linkUrl": "U", "from": 7})")
            << true
            << QStringLiteral(
                       R"({"from":"","imgUrl":"I","linkDes":"D","linkName":"N","linkUrl":"U","title":"T"})");
    // Valid JSON, but no object to take members from: the card goes out with all six empty, and
    // the call succeeds.
    QTest::newRow("an array")
            << QStringLiteral("[1, 2]") << true
            << QStringLiteral(
                       R"({"from":"","imgUrl":"","linkDes":"","linkName":"","linkUrl":"","title":""})");
    // Only text that does not parse makes the call fail.
    QTest::newRow("not JSON") << QStringLiteral("{title") << false << QString();
}

void tst_ShareToChatTool::learningActivityCard()
{
    QFETCH(QString, json);
    QFETCH(bool, result);
    QFETCH(QString, content);

    // Confirms the picker without picking more, so Bobby, checked beforehand through the ids
    // passed in, is the sole target.
    m_answers->pick({});
    QCOMPARE(
            m_tool->shareLMSActivity(json, nullptr, { ClusterID(302, OrvEngine::ClusterTypeUser) }),
            result);
    // Opened with Bobby checked, in the forwarding style.
    const SharePickerAnswers::Seen seen = m_answers->seen().value(0);
    QCOMPARE(seen.title, QStringLiteral("Forward to"));
    QVERIFY2(seen.tree.contains(QLatin1String("friend:Bobby#302.1*")), qPrintable(seen.tree));
    // The line from sends() has the quotes of the content escaped, so the expected card gets the
    // same treatment, on a copy.
    QCOMPARE(sends(),
             result ? QStringList { QStringLiteral("sendAttachChatMsg [302_1] type=23 "
                                                   "content=\"%1\"")
                                            .arg(QString(content).replace(QLatin1Char('"'),
                                                                          QLatin1String("\\\""))) }
                    : QStringList());
    QVERIFY(toasts().isEmpty());
    // Sharing to Bobby counts as one friend, though this share shows no toast.
    QCOMPARE(OrvTrack::instance()->shareFriendCount(), result ? 1u : 0u);
}

void tst_ShareToChatTool::assistantMessage()
{
    m_answers->pick({ ClassOne });
    m_tool->shareAssistantMsg(QStringLiteral("{}"), QStringLiteral("{\"k\":1}"), nullptr);
    QCOMPARE(sends(),
             QStringList { QStringLiteral(
                     R"(sendCustomMsg [40123_0] type=22 content="{}" extra="{\"k\":1}")") });
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
}

void tst_ShareToChatTool::myCard()
{
    OrvTrack::instance()->setShareCardForwardPage(QStringLiteral("P"));
    // Without targets nothing is sent, but the remembered page is cleared, so it cannot be
    // reported with a later card.
    m_tool->shareMyCard(QStringLiteral("card"), {}, nullptr);
    QCOMPARE(OrvTrack::instance()->shareCardForwardPage(), QString());
    QVERIFY(sends().isEmpty());

    // The caller's targets, no picker; a chart person through their chat.
    m_tool->shareMyCard(QStringLiteral("card"),
                        { ClusterID(303, OrvEngine::ClusterTypeUser),
                          ClusterID(201, OrvEngine::ClusterTypeSchoolStaff) },
                        nullptr);
    // The staff id 201 was turned into chat 301 before sending. Both cards are sent within the
    // call, with one toast for the two.
    QCOMPARE(sends(),
             (QStringList {
                     QStringLiteral("sendNoAttachChatMsg [303_1] type=3 content=\"card\""),
                     QStringLiteral("sendNoAttachChatMsg [301_1] type=3 content=\"card\"") }));
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
    QVERIFY(m_answers->seen().isEmpty());
}

void tst_ShareToChatTool::contactCardReportsItsPage()
{
    OrvTrack *track = OrvTrack::instance();
    track->setShareCardForwardPage(QStringLiteral("P"));
    // A cancelled card share uses up the page without reporting it, which is why the page is set
    // again before the next share.
    m_answers->cancel();
    m_tool->shareNoAttachChatMsg(OrvEngine::ChatMsgTypeCard, QStringLiteral("c"), QString(), {}, {},
                                 nullptr);
    QCOMPARE(track->shareCardForwardPage(), QString());
    QVERIFY(track->recentEvents().isEmpty());

    track->setShareCardForwardPage(QStringLiteral("P"));
    m_answers->pick({ Cid });
    m_tool->shareNoAttachChatMsg(OrvEngine::ChatMsgTypeCard, QStringLiteral("c"), QString(), {}, {},
                                 nullptr);
    // One event, holding the page, and the page is cleared after it.
    QCOMPARE(track->recentEvents().size(), 1);
    QCOMPARE(track->recentEvents().first().name, QStringLiteral("FriendDetails"));
    QCOMPARE(track->recentEvents().first().fields,
             (QVariantMap { { QStringLiteral("tab_name"), QStringLiteral("P") } }));
    QCOMPARE(track->shareCardForwardPage(), QString());

    // Another kind of message reports no page.
    track->setShareCardForwardPage(QStringLiteral("P"));
    m_answers->pick({ Cid });
    m_tool->shareNoAttachChatMsg(OrvEngine::ChatMsgTypeInvitation, QStringLiteral("c"), QString(),
                                 {}, {}, nullptr);
    // Still the one event of the card before, as the record was not emptied in between. The page
    // stays too, ready for the next card.
    QCOMPARE(track->recentEvents().size(), 1);
    QCOMPARE(track->shareCardForwardPage(), QStringLiteral("P"));
}

void tst_ShareToChatTool::noAttachWithBarredUsers()
{
    m_answers->pick({ Ann });
    // The first list of ids travels with the message and appears as users=[7 8]. The second bars
    // people from the picker: 202 is Bobby and 206 is Eve.
    m_tool->shareNoAttachChatMsg(OrvEngine::ChatMsgTypeInvitation, QStringLiteral("c"),
                                 QStringLiteral("e"), { 7, 8 }, { 202, 206 }, nullptr);
    // Bob and Eve are shown but cannot be picked; the ids go with the send.
    const QString tree = m_answers->seen().value(0).tree;
    // A trailing tilde in the tree's text marks a row that cannot be picked. The bar names user
    // 202, yet it hits the row of chat 302.
    QVERIFY2(tree.contains(QLatin1String("friend:Bobby#302.1~")), qPrintable(tree));
    QVERIFY2(tree.contains(QLatin1String("staff:Eve#206.98~")), qPrintable(tree));
    QCOMPARE(sends(),
             QStringList { QStringLiteral("sendNoAttachChatMsg [301_1] type=12 "
                                          "content=\"c\" extra=\"e\" users=[7 8]") });
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
}

void tst_ShareToChatTool::attachmentOutlivesTheCallersBuffer()
{
    // Cid's message goes within the call, Eve's only when her chat is made, by which time the
    // buffer below no longer exists.
    m_answers->pick({ StaffEve, Cid });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    {
        QByteArray buffer("thumbnail");
        m_tool->shareAttachChatMsg(OrvEngine::ChatMsgTypeMicrolecture, quint64(buffer.size()),
                                   buffer.constData(), QStringLiteral("c"), QString(), nullptr);
        // Overwritten before it is freed, so a send that kept the pointer would carry wrong bytes.
        // The tool has to copy the thumbnail during the call.
        buffer.fill('x');
    }
    QTRY_COMPARE(ChatEngine::instance()->sentMessages().size(), 2);
    for (const OrvEngine::SentChatMessage &sent : ChatEngine::instance()->sentMessages())
        QCOMPARE(sent.attachment, QByteArray("thumbnail"));
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
}

void tst_ShareToChatTool::localFile()
{
    // Gus is picked first but sent to last, since his chat has yet to be made. The call returns
    // true without waiting for him, and the space in the path must arrive unchanged.
    m_answers->pick({ OrgGus, Bobby });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    QVERIFY(m_tool->shareLocalFile(QStringLiteral("/tmp/a b.pdf"), nullptr));
    QCOMPARE(sends(), QStringList { QStringLiteral("sendFileMsg [302_1] path=\"/tmp/a b.pdf\"") });
    // The new chat is found by the person's user id.
    QTRY_COMPARE(sends(),
                 (QStringList { QStringLiteral("sendFileMsg [302_1] path=\"/tmp/a b.pdf\""),
                                QStringLiteral("sendFileMsg [208_1] path=\"/tmp/a b.pdf\"") }));
}

void tst_ShareToChatTool::localImage()
{
    // One muted chat among the targets brings a warning but no failure: Ann gets the image and the
    // call returns true.
    m_answers->pick({ Ann, Maths2 });
    QVERIFY(m_tool->shareLocalImageFile(QStringLiteral("/tmp/shot.png"), nullptr));
    QCOMPARE(sends(),
             QStringList { QStringLiteral("sendImageMsg [301_1] path=\"/tmp/shot.png\"") });
    QCOMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });

    m_answers->pick({ Maths2 });
    // With all targets muted nothing is left to send to, and the call returns false.
    QVERIFY(!m_tool->shareLocalImageFile(QStringLiteral("/tmp/shot.png"), nullptr));
}

void tst_ShareToChatTool::forwardedMessages()
{
    // I leave Class One while picking; its record stays but is no longer
    // valid for me.
    m_answers->pick({ Ann, Bobby, Cid, ClassOne, StaffAnn }, [] {
        ContactsFixture::add(R"({"clusters": [{"id": 40123, "type": 0, "name": "Class One",
                               "members": [{"uid": 100, "valid": false}, 205]}]})");
    });
    QVERIFY(m_tool->shareMultiMessages({ message(1), message(2) }, nullptr));
    // Class One is left out. Ann was picked in two rows, as a friend and as staff, and chat 301
    // stands in the list twice: targets are not merged. All of them share one forward call.
    QCOMPARE(sends(),
             QStringList { QStringLiteral("forwardChatMsgs [301_1 302_1 303_1 301_1] "
                                          "messages=[1 2]") });
    QVERIFY(toasts().isEmpty());
    QCOMPARE(m_answers->seen().value(0).title, QStringLiteral("Share to chats"));
}

void tst_ShareToChatTool::forwardedToChartPeopleLater()
{
    // A class whose record is gone by the time the user confirms is
    // forwarded to.
    m_answers->pick({ StaffEve, OrgGus, ClassOne }, [] {
        ContactsEngine::instance()->removeCluster(ClusterID(40123, OrvEngine::ClusterTypeClass));
    });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    QVERIFY(m_tool->shareMultiMessages({ message(5) }, nullptr));
    QCOMPARE(sends(), QStringList { QStringLiteral("forwardChatMsgs [40123_0] messages=[5]") });
    // The people whose chats had to be made are served by a second forward call, together and in
    // the order of the chosen list.
    QTRY_COMPARE(sends(),
                 (QStringList { QStringLiteral("forwardChatMsgs [40123_0] messages=[5]"),
                                QStringLiteral("forwardChatMsgs [208_1 206_1] messages=[5]") }));
}

void tst_ShareToChatTool::qrCodePanel()
{
    // Inviting to Class One: the panel's picker offers people only.
    m_tool->setTopMost(true);
    m_answers->pick({ QStringLiteral("friends/friend:Cid"), StaffEve });
    QTest::ignoreMessage(QtInfoMsg, "createSingleCluster");
    // The 202 bars Bobby, and 500 and 40123 are the school and the class that the server's replies
    // belong to.
    m_tool->shareNoAttachQrCode(OrvEngine::ChatMsgTypeInvitation, QStringLiteral("c"), QString(),
                                {}, { 202 }, 500, 40123, 0, true, 0, nullptr);
    m_tool->setTopMost(false);
    const SharePickerAnswers::Seen seen = m_answers->seen().value(0);
    QVERIFY(seen.classJoinPanel);
    QCOMPARE(seen.title, QStringLiteral("Select contacts"));
    QVERIFY(!(seen.flags & Qt::WindowStaysOnTopHint));
    QVERIFY2(seen.tree.contains(QLatin1String("friend:Bobby#302.1~")), qPrintable(seen.tree));
    // As with the ordinary picker, Cid's invitation goes at once and Eve's waits for her chat. No
    // toast is shown on this way.
    QCOMPARE(sends(),
             QStringList { QStringLiteral("sendNoAttachChatMsg [303_1] type=12 content=\"c\"") });
    QVERIFY(toasts().isEmpty());
    QTRY_COMPARE(sends().size(), 2);
    QCOMPARE(sends().last(), QStringLiteral("sendNoAttachChatMsg [206_1] type=12 content=\"c\""));
}

void tst_ShareToChatTool::qrCodePanelAsksToOpenTheClass()
{
    // The spy has to listen before the panel opens, or a signal sent too early would go unseen and
    // the first count would prove nothing.
    QSignalSpy asked(m_tool, &ShareToChatTool::onGoToOpenBtnChicked);
    m_answers->goToOpen();
    // A class that is not open: its link tab offers the button to a viewer
    // who may change the setting.
    m_tool->shareNoAttachQrCode(OrvEngine::ChatMsgTypeInvitation, QStringLiteral("c"), QString(),
                                {}, {}, 500, 40123, 1, false, 0, nullptr);
    // The panel has closed; the client hears of it on a later turn.
    QCOMPARE(asked.count(), 0);
    // wait() runs the event loop until the signal comes and gives false if it does not. The exact
    // count after it rules out a second signal in the same turn.
    QVERIFY(asked.wait());
    QCOMPARE(asked.count(), 1);
    QVERIFY(sends().isEmpty());
}

void tst_ShareToChatTool::qrCodePanelParentClosed()
{
    auto *window = new QWidget;
    window->show();
    // The panel runs in its own event loop while its parent is deleted. The call must come back
    // from that and send no invitation.
    m_answers->act([window](QDialog *) { delete window; });
    m_tool->shareNoAttachQrCode(OrvEngine::ChatMsgTypeInvitation, QStringLiteral("c"), QString(),
                                {}, {}, 500, 40123, 0, true, 0, window);
    QVERIFY(sends().isEmpty());
}

void tst_ShareToChatTool::shareExtra_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("shared");

    // The direction is the lowest of the four direction bits set; with the
    // bit above it set too, the message becomes a shared one and the old
    // direction's states go.
    QTest::newRow("upload with the bit above") << 0x3 << 0x4000;
    // Without 0x2 the upload has not got far enough to be shared, and the state is passed on as it
    // is.
    QTest::newRow("upload alone stays") << 0x1 << 0x1;
    // 0x280 is 0x80 with 0x200. The bit above 0x80 is 0x100, which is missing, so nothing changes.
    QTest::newRow("download with failure, no bit above") << 0x280 << 0x280;
    // 0x980 is 0x80, 0x100 and 0x800. The bit above the direction is set, and 0x800 goes along
    // with the other two.
    QTest::newRow("download with the bit above and finished") << 0x980 << 0x4000;
    // With no direction bit at all the message becomes a shared one straight away.
    QTest::newRow("no direction") << 0x0 << 0x4000;
    // 0x600000 is 0x200000, the direction, with 0x400000, the bit above it.
    QTest::newRow("forward with the bit above") << 0x600000 << 0x4000;
    // 0x83 is 0x1, 0x2 and 0x80. The lowest direction, 0x1, decides, and its states alone are
    // removed: 0x80 stays and 0x4000 is added, which makes 0x4080.
    QTest::newRow("upload before download") << 0x83 << 0x4080;
}

void tst_ShareToChatTool::shareExtra()
{
    QFETCH(int, state);
    QFETCH(int, shared);

    const ChatMsgPtr msg = message(9);
    msg->encodeToExtra(QStringLiteral("transferState"), state);
    msg->encodeToExtra(QStringLiteral("localPath"), QStringLiteral("/tmp/a.pdf"));
    const QString before = msg->extra;
    QString extra;
    // Called by name through the meta-object, where argument types are matched as text; hence the
    // full OrvEngine::ChatMsgPtr although a shorter name is in scope. A method that is renamed or
    // has other parameters shows up as false here and not when building.
    QVERIFY(QMetaObject::invokeMethod(m_tool, "makeShareExtra", Q_RETURN_ARG(QString, extra),
                                      Q_ARG(OrvEngine::ChatMsgPtr, msg)));
    const QJsonObject object = QJsonDocument::fromJson(extra.toUtf8()).object();
    QCOMPARE(object.value(QLatin1String("transferState")).toInt(), shared);
    QCOMPARE(object.value(QLatin1String("localPath")).toString(), QStringLiteral("/tmp/a.pdf"));
    // The new extra is a changed copy. The original message keeps its own state, since it still
    // stands in the chat it came from.
    QCOMPARE(msg->extra, before);
}

void tst_ShareToChatTool::onlineDocumentEvents_data()
{
    QTest::addColumn<int>("publicType");
    QTest::addColumn<QString>("targets");
    QTest::addColumn<QStringList>("events");

    // Targets are written as id and type, so 40123.0 is a class and 301.1 a one-to-one chat. One
    // event is reported for each kind, classes first, with the number of targets of that kind.
    QTest::newRow("a class and two friends, can view")
            << 1 << QStringLiteral("40123.0 301.1 302.1")
            << QStringList { QStringLiteral("可查看 Veltra班级 1"),
                             QStringLiteral("可查看 Veltra好友 2") };
    QTest::newRow("one friend, not public")
            << 0 << QStringLiteral("301.1")
            << QStringList { QStringLiteral("未公开 Veltra好友 1") };
    QTest::newRow("a class, can edit") << 2 << QStringLiteral("40123.0")
                                       << QStringList { QStringLiteral("可编辑 Veltra班级 1") };
    // An unknown permission is reported with an empty text, which leaves the space at the front of
    // the expected line.
    QTest::newRow("unknown permission")
            << 9 << QStringLiteral("301.1") << QStringList { QStringLiteral(" Veltra好友 1") };
    // The types 98 and 99 are people from the charts, neither classes nor friends, so there is
    // nothing to count and no event.
    QTest::newRow("chart people only") << 1 << QStringLiteral("206.98 208.99") << QStringList();
}

void tst_ShareToChatTool::onlineDocumentEvents()
{
    QFETCH(int, publicType);
    QFETCH(QString, targets);
    QFETCH(QStringList, events);

    const std::vector<ClusterID> ids = ContactsTreeText::clusterIds(targets);
    QTest::ignoreMessage(QtInfoMsg, "OrvTrack ShareCDocuments : 77");
    // This method reports a share and does not perform one: the events are checked below, and the
    // chat engine must have nothing to show.
    m_tool->sendShareCDocuments(77, QList<ClusterID>(ids.cbegin(), ids.cend()), publicType);
    QStringList seen;
    for (const OrvTrackEvent &event : OrvTrack::instance()->recentEvents()) {
        QCOMPARE(event.name, QStringLiteral("ShareCDocuments"));
        QCOMPARE(event.fields.value(QStringLiteral("file_id")).toULongLong(), 77ull);
        seen << QStringLiteral("%1 %2 %3")
                        .arg(event.fields.value(QStringLiteral("public_type")).toString(),
                             event.fields.value(QStringLiteral("share_type")).toString(),
                             event.fields.value(QStringLiteral("share_type_amount")).toString());
    }
    // Comparing the whole list also catches an event too many, such as one with a count of zero.
    QCOMPARE(seen, events);
    QVERIFY(sends().isEmpty());
}

ORV_TEST_MAIN(tst_ShareToChatTool)
#include "tst_sharetochattool.moc"
