/*
 * Tests the dialog that waits for a meeting link and then offers it by chat, mail or clipboard. A
 * test opens the dialog, hands it the link or an error by calling its slot by name, presses a
 * button and looks at what came out: clipboard data, a mail link, a chat message, a toast or a
 * message box. The engines and the clipboard are shared by the whole program, so what tests change
 * there has to be prepared anew before a dialog opens. Time-outs are triggered by hand instead of
 * being waited for.
 */
#include "mailcapture.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "qrcodereader.h"
#include "sharepickeranswers.h"
#include "toastwatcher.h"

#include "classjoin/invitationclipboard.h"
#include "invitation/meetingjoindialog.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "framelessmanager.h"
#include "waitingspinnerwidget.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

using OrvEngine::CourseEngine;
using ListenersAnswer = OrvEngine::CourseEngine::ListenersAnswer;

namespace {

// The meeting of the picker school (PickerFixture::School): school 500,
// course 40123, the lesson 777 "Maths %1" given by Dan (205, whom the
// contacts engine knows as Dan), starting at the epoch.
constexpr quint64 School = 500;
constexpr quint64 Course = 40123;
constexpr quint64 Lesson = 777;
// The "&" and "=" would break up the query of a mail link if they went in unescaped.
const QString Link = QStringLiteral("https://meet.example/j?a=1&b=2");

OrvEngine::LessonInfo lesson(quint64 teacherUid = 205)
{
    OrvEngine::LessonInfo info;
    info.classId = Lesson;
    info.courseId = Course;
    info.schoolId = School;
    info.name = QStringLiteral("Maths %1");
    info.teacherUid = teacherUid;
    // Differs from the name the contacts engine has for 205, so a test can tell which of the two
    // was used.
    info.teacherName = QStringLiteral("Mr D");
    info.startTime = 0;
    info.length = 45;
    return info;
}

// The text expected on the clipboard and in the mail. Teacher and link are appended, because arg()
// would take the "%1" of the lesson's name for its own place marker.
QString notice(const QString &teacher, const QString &link = Link)
{
    return QStringLiteral("Time: 1970-01-01 08:00\nMeeting: Maths %1\nHost: ") + teacher
            + QStringLiteral("\nJoin the meeting: ") + link;
}

} // namespace

class tst_MeetingJoinDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void waitsForTheLink();
    void frameFollowsTheTheme_data();
    void frameFollowsTheTheme();
    void linkArrives_data();
    void linkArrives();
    void failedLink_data();
    void failedLink();
    void copiedInvitation_data();
    void copiedInvitation();
    void copyIdBeforeTheLink();
    void mailKeepsTheLinkAndTheNickname();
    void mailWithoutAMailProgram();
    void cardToChats();
    void cardWithAnIdAboveDoublePrecision();
    void membersThatNeverCome_data();
    void membersThatNeverCome();

private:
    // The school goes to the dialog apart from info, so the two can differ.
    void open(const OrvEngine::LessonInfo &info = lesson(), quint64 school = School,
              bool dark = false);
    void deliverLink(const QString &link = Link);
    // Searches the whole dialog by object name and gives null when no child of that type has the
    // name.
    template<typename T>
    T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QLatin1String(name));
    }
    WaitingSpinnerWidget *spinner() const { return m_dialog->findChild<WaitingSpinnerWidget *>(); }
    // Looks at direct children only, since a deeper search could return a timer that belongs to a
    // child widget such as the spinner.
    QTimer *timeoutTimer() const
    {
        return m_dialog->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    }

    QStringList toasts() const { return m_toasts->texts(); }

    // Members are destroyed in reverse order, so the dialog, declared last, goes before the
    // watchers and the picker's answers that observe it.
    std::unique_ptr<ToastWatcher> m_toasts;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<SharePickerAnswers> m_answers;
    std::unique_ptr<MeetingJoinDialog> m_dialog;
};

void tst_MeetingJoinDialog::init()
{
    // The watchers are in place before any dialog opens, so nothing it shows early is missed.
    m_boxes = std::make_unique<MessageBoxWatcher>();
    m_toasts = std::make_unique<ToastWatcher>();
    PickerFixture::buildTree();
    // These engine settings and messages outlive a test. Without the reset, a bar on sending set
    // by one test would grey out the chat button in the next.
    OrvEngine::CoreEngine::instance()->setChatSendingDisabled(false);
    m_answers = std::make_unique<SharePickerAnswers>();
    OrvEngine::ChatEngine::instance()->clearSentMessages();
    QGuiApplication::clipboard()->clear();
}

void tst_MeetingJoinDialog::cleanup()
{
    // The dialog goes first, while the picker's answers still exist. The check after it makes sure
    // that no prepared answer was left unused.
    m_dialog.reset();
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    m_toasts.reset();
    m_boxes.reset();
}

// A failed check in here or in deliverLink() is recorded but ends only the helper, and the test
// goes on from its next line.
void tst_MeetingJoinDialog::open(const OrvEngine::LessonInfo &info, quint64 school, bool dark)
{
    m_dialog = std::make_unique<MeetingJoinDialog>(school, Course, info, dark);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void tst_MeetingJoinDialog::deliverLink(const QString &link)
{
    // The slot is found by name and argument types. If either stops matching, the call returns
    // false and the check reports it. A network error of 0 together with an error number of 1
    // stands for success.
    QVERIFY(QMetaObject::invokeMethod(
            m_dialog.get(), "onGetMeetingClassUrl", Q_ARG(QString, QStringLiteral("123 456 789")),
            Q_ARG(QString, link), Q_ARG(QString, QStringLiteral("https://meet.example/qr")),
            Q_ARG(int, 0), Q_ARG(int, 1), Q_ARG(QString, QString())));
}

void tst_MeetingJoinDialog::waitsForTheLink()
{
    open();
    QCOMPARE(m_dialog->size(), QSize(500, 345));
    QVERIFY(m_dialog->windowFlags() & Qt::FramelessWindowHint);
    // The native window handle exists only after the dialog has been shown, which open() has done.
    QVERIFY(FramelessManager::instance()->isManaged(m_dialog->windowHandle()));
    QVERIFY(spinner()->isSpinning());
    QCOMPARE(spinner()->text(), QStringLiteral("Loading"));
    QCOMPARE(timeoutTimer()->interval(), 10000);
    QVERIFY(timeoutTimer()->isActive());
    for (const char *name : { "sendMsgBtn", "sendEmailBtn", "copyBtn" }) {
        auto *button = child<QToolButton>(name);
        // isEnabled() is also false while a parent is disabled, so this covers the buttons
        // together with the dialog that holds them.
        QVERIFY2(button && !button->isEnabled(), name);
        QCOMPARE(button->size(), QSize(75, 80));
    }
    // The spinner holds the whole dialog while it waits.
    QVERIFY(!m_dialog->isEnabled());
}

void tst_MeetingJoinDialog::frameFollowsTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void tst_MeetingJoinDialog::frameFollowsTheTheme()
{
    QFETCH(bool, dark);
    open(lesson(), School, dark);
    // The theme given to the constructor has to reach the options of the window's frame, while the
    // title bar height is the same for both themes.
    const FramelessManager::Options options = FramelessManager::options(m_dialog->windowHandle());
    QCOMPARE(options.dark, dark);
    QCOMPARE(options.titleBarHeight, 44);
}

void tst_MeetingJoinDialog::linkArrives_data()
{
    QTest::addColumn<bool>("sendingDisabled");
    QTest::newRow("may send") << false;
    QTest::newRow("sending barred") << true;
}

void tst_MeetingJoinDialog::linkArrives()
{
    QFETCH(bool, sendingDisabled);
    // Set before the dialog opens. The bar takes away only the chat button; mail and copying stay
    // usable.
    OrvEngine::CoreEngine::instance()->setChatSendingDisabled(sendingDisabled);
    open();
    deliverLink();
    QVERIFY(!spinner()->isSpinning());
    QVERIFY(!timeoutTimer()->isActive());
    QCOMPARE(child<QLabel>("meetingIdLabel")->text(), QStringLiteral("123 456 789"));
    const QPixmap code = child<QLabel>("QRCodeLabel")->pixmap(Qt::ReturnByValue);
    QCOMPARE(code.size(), QSize(180, 180));
    // Reading the code back from the label shows that it holds the join link itself and not the
    // separate address passed as the third argument.
    QCOMPARE(QrCodeReader::read(code.toImage()), Link);
    // Being enabled here takes two things: the button is switched on and the dialog is released by
    // the spinner.
    QVERIFY(child<QToolButton>("sendEmailBtn")->isEnabled());
    QVERIFY(child<QToolButton>("copyBtn")->isEnabled());
    QCOMPARE(child<QToolButton>("sendMsgBtn")->isEnabled(), !sendingDisabled);
}

void tst_MeetingJoinDialog::failedLink_data()
{
    QTest::addColumn<int>("networkError");
    QTest::addColumn<int>("errorNo");
    QTest::addColumn<QString>("errorString");
    QTest::addColumn<QString>("shown");

    // With a network error of 0 the answer's own text is shown as it came.
    QTest::newRow("refused") << 0 << 2 << QStringLiteral("Too many meetings")
                             << QStringLiteral("Too many meetings");
    // Here the answer has no text, so the dialog writes its own and puts the network error into
    // it.
    QTest::newRow("no network")
            << 99 << 0 << QString()
            << QStringLiteral("The network is unavailable (99). Please try again later.");
}

void tst_MeetingJoinDialog::failedLink()
{
    QFETCH(int, networkError);
    QFETCH(int, errorNo);
    QFETCH(QString, errorString);
    QFETCH(QString, shown);

    open();
    QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), "onGetMeetingClassUrl",
                                      Q_ARG(QString, QString()), Q_ARG(QString, QString()),
                                      Q_ARG(QString, QString()), Q_ARG(int, networkError),
                                      Q_ARG(int, errorNo), Q_ARG(QString, errorString)));
    // Comparing with a list of one also shows that no second box came up.
    QCOMPARE(m_boxes->texts(), QStringList { shown });
    QCOMPARE(m_boxes->titles(), QStringList { QStringLiteral("Information") });
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!spinner()->isSpinning());
}

void tst_MeetingJoinDialog::copiedInvitation_data()
{
    QTest::addColumn<quint64>("teacherUid");
    QTest::addColumn<QString>("teacher");

    QTest::newRow("no teacher id keeps the lesson's name") << quint64(0) << QStringLiteral("Mr D");
    QTest::newRow("an unknown teacher keeps it too") << quint64(4242) << QStringLiteral("Mr D");
    QTest::newRow("a known teacher by their name") << quint64(201) << QStringLiteral("Ann");
}

void tst_MeetingJoinDialog::copiedInvitation()
{
    QFETCH(quint64, teacherUid);
    QFETCH(QString, teacher);

    // Ann shows her school name to others.
    auto ann = std::make_shared<OrvEngine::UserInfo>(201, QStringLiteral("ann"));
    // The user was created as "ann", so the capital in the expected "Ann" proves that the display
    // name was taken.
    ann->setDisplayName(QStringLiteral("Ann"));
    OrvEngine::ContactsEngine::instance()->setUser(ann);
    open(lesson(teacherUid));
    deliverLink();
    QTest::mouseClick(child<QToolButton>("copyBtn"), Qt::LeftButton);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // The start of the epoch in Shanghai, and a "%1" of the lesson's name
    // left as it is.
    QCOMPARE(copied->text(), notice(teacher));
    // Besides the text the clipboard carries a marker under a format of its own, which is compared
    // in full, and one more format that is only checked for presence.
    QCOMPARE(copied->data(InvitationClipboard::mimeFormat()), InvitationClipboard::marker());
    QVERIFY(copied->formats().contains(QStringLiteral("DeDuri_Desktop_Format")));
    QCOMPARE(toasts(), QStringList { QStringLiteral("Copied") });
}

void tst_MeetingJoinDialog::copyIdBeforeTheLink()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    open();
    // The spinner holds the dialog while it waits, for ten seconds at most.
    QVERIFY(!m_dialog->isEnabled());
    // Ends the wait at once. Until then the dialog is disabled and would ignore the click below.
    QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), "loadingTimeOutSlot"));
    QTest::mouseClick(child<QPushButton>("copyIdBtn"), Qt::LeftButton);
    // With no id yet, copying replaces "before" with an empty text and still shows the toast.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(toasts(), QStringList { QStringLiteral("Copied") });

    // A link that comes after the time-out is still taken, and the id can be copied then.
    deliverLink();
    QTest::mouseClick(child<QPushButton>("copyIdBtn"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("123 456 789"));
}

void tst_MeetingJoinDialog::mailKeepsTheLinkAndTheNickname()
{
    // Nearly every sign in this name has a meaning in a URL: "&" parts query items, "#" starts the
    // fragment, "+" may be read as a space and "%" begins an escape.
    OrvEngine::CoreEngine::instance()->setCurrentUser(100, QStringLiteral("A&B, #1 /+ 50%"));
    MailCapture mail;
    // With teacher id 0 the lesson's own teacher name stays in the body.
    open(lesson(0));
    deliverLink();
    QTest::mouseClick(child<QToolButton>("sendEmailBtn"), Qt::LeftButton);
    QCOMPARE(mail.links().size(), 1);
    QCOMPARE(mail.subject(), QStringLiteral("A&B, #1 /+ 50% invites you to a meeting"));
    QCOMPARE(mail.body(), notice(QStringLiteral("Mr D")));
    // The subject and the body are the only two query items.
    const QString raw = mail.links().first().toString(QUrl::FullyEncoded);
    QVERIFY2(raw.startsWith(QLatin1String("mailto:?subject=")), qPrintable(raw));
    // The one "&" left parts subject and body, so those in the nickname and in the link must have
    // been escaped.
    QCOMPARE(raw.count(QLatin1Char('&')), 1);
    QVERIFY(raw.contains(QLatin1String("&Body=")));
    QVERIFY(!raw.contains(QLatin1Char('#')));
    QVERIFY(m_boxes->texts().isEmpty());
}

void tst_MeetingJoinDialog::mailWithoutAMailProgram()
{
    open();
    deliverLink();
    // No MailCapture exists in this test, so nothing takes the mail link and the dialog answers
    // with a box.
    QTest::mouseClick(child<QToolButton>("sendEmailBtn"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(),
             QStringList { QStringLiteral("No mail program is set up on this computer") });
}

void tst_MeetingJoinDialog::cardToChats()
{
    // Ann (201) and Dan (205) attend already: Ann's chat and both in the
    // staff chart cannot be picked.
    CourseEngine::instance()->setLessonListeners(School, Course, Lesson,
                                                 { { 205, 1 }, { 201, 3 } });
    open();
    deliverLink();
    // The answer is prepared before the click, since the picker asks for it as soon as it opens.
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    QTest::mouseClick(child<QToolButton>("sendMsgBtn"), Qt::LeftButton);
    QVERIFY(spinner()->isSpinning());
    // The card is sent only after the lesson's members have been fetched and the picker answered,
    // so the test has to let the event loop run.
    QTRY_COMPARE(OrvEngine::ChatEngine::instance()->sentMessages().size(), 1);
    QVERIFY(!spinner()->isSpinning());

    const QString tree = m_answers->seen().value(0).tree;
    // Ann has two rows, one as a friend and one in the staff chart, so barring her has to reach
    // both.
    for (const char *row : { "friend:Ann#301.1~", "staff:Ann#201.98~", "staff:Dan#205.98~" })
        QVERIFY2(tree.contains(QLatin1String(row)), qPrintable(tree));

    const OrvEngine::SentChatMessage card
            = OrvEngine::ChatEngine::instance()->sentMessages().first();
    QCOMPARE(card.operation, QStringLiteral("sendNoAttachChatMsg"));
    QCOMPARE(card.type, int(OrvEngine::ChatMsgTypeInvitation));
    QCOMPARE(card.targets, std::vector<OrvEngine::ClusterID> { OrvEngine::ClusterID(303, 1) });
    QCOMPARE(card.extra, QString());
    QVERIFY(card.userIds.empty());
    // Compared as exact text: keys in sorted order, no spaces, the teacher's id as a string.
    // Unlike the copied notice, the card keeps the lesson's "Mr D" even though the contacts engine
    // knows 205 as Dan.
    QCOMPARE(card.content,
             QStringLiteral(R"({"CID":777,"ClassName":"Maths %1","CourseId":40123,)"
                            R"("MeetingTimeLength":45,"SID":500,"StartTime":0,)"
                            R"("TeacherName":"Mr D","TeacherUID":"205"})"));
    QCOMPARE(toasts(), QStringList { QStringLiteral("Shared") });
}

void tst_MeetingJoinDialog::cardWithAnIdAboveDoublePrecision()
{
    // 2^53 + 1 is the first integer a double cannot hold.
    constexpr quint64 BigSchool = (quint64(1) << 53) + 1;
    // Only the constructor gets the big id and info still says 500, so the card's SID has to come
    // from the constructor.
    open(lesson(), BigSchool);
    deliverLink();
    m_answers->pick({ QStringLiteral("friends/friend:Cid") });
    QTest::mouseClick(child<QToolButton>("sendMsgBtn"), Qt::LeftButton);
    QTRY_COMPARE(OrvEngine::ChatEngine::instance()->sentMessages().size(), 1);
    const QString content = OrvEngine::ChatEngine::instance()->sentMessages().first().content;
    // A trip through a double would turn the final 3 into a 2, so the digits are looked up in the
    // raw text before any parsing.
    QVERIFY2(content.contains(QLatin1String("\"SID\":9007199254740993,")), qPrintable(content));
    const QJsonObject card = QJsonDocument::fromJson(content.toUtf8()).object();
    QCOMPARE(card.value(QLatin1String("SID")).toVariant().toULongLong(), BigSchool);
    // The school id must stay a JSON number however large it is, while the teacher's id is a
    // string.
    QVERIFY(card.value(QLatin1String("SID")).isDouble());
    QVERIFY(card.value(QLatin1String("TeacherUID")).isString());
}

void tst_MeetingJoinDialog::membersThatNeverCome_data()
{
    QTest::addColumn<int>("answer");
    // The enum goes through the table as an int, which needs no meta-type of its own, and is cast
    // back in the test.
    QTest::newRow("the fetch fails") << int(ListenersAnswer::Cancel);
    QTest::newRow("it never ends") << int(ListenersAnswer::Never);
}

void tst_MeetingJoinDialog::membersThatNeverCome()
{
    QFETCH(int, answer);
    CourseEngine::instance()->setLessonListenersAnswer(ListenersAnswer(answer));
    open();
    deliverLink();
    QTest::mouseClick(child<QToolButton>("sendMsgBtn"), Qt::LeftButton);
    // Gives a failing fetch the chance to report before the checks below.
    QCoreApplication::processEvents();
    // No picker and no card; the spinner stays until its time-out ends it.
    QVERIFY(m_answers->seen().isEmpty());
    QVERIFY(spinner()->isSpinning());
    // The link's arrival stopped this timer, so finding it active shows that the click started it
    // again for the fetch.
    QVERIFY(timeoutTimer()->isActive());
    QCOMPARE(timeoutTimer()->interval(), 10000);
    QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), "loadingTimeOutSlot"));
    QVERIFY(!spinner()->isSpinning());
    QVERIFY(OrvEngine::ChatEngine::instance()->sentMessages().isEmpty());
    // The dialog may go while the fetch is still open.
    m_dialog.reset();
    QCoreApplication::processEvents();
}

ORV_TEST_MAIN(tst_MeetingJoinDialog)
#include "tst_meetingjoindialog.moc"
