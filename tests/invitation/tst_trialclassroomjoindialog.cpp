/*
 * Each test drives a TrialClassroomJoinDialog from outside: open() shows it, deliverLink() plays
 * the server's answer by invoking its slot, and a click on a button starts copying, mailing or
 * sending. The results are read where they land: pixels of the grabbed window, the QR code, the
 * clipboard, the captured mail link or the chat engine's sent messages. init() sets up the
 * watchers, the picker tree and the user before every test, and cleanup() takes the dialog down
 * first. The click tests need open() and deliverLink() in that order, as the buttons are disabled
 * until the link is in.
 */
#include "mailcapture.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "qrcodereader.h"
#include "sharepickeranswers.h"
#include "toastwatcher.h"

#include "classjoin/invitationclipboard.h"
#include "invitation/trialclassroomjoindialog.h"

#include "chatengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "movable.h"
#include "waitingspinnerwidget.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using OrvEngine::CourseEngine;

namespace {

// A trial classroom of the picker school (PickerFixture::School): school
// 500, course 40123, class 888, given by "Ms T" from the epoch on. The
// user's login name differs from the nickname others see.
constexpr quint64 School = 500;
constexpr quint64 Course = 40123;
constexpr quint64 Class = 888;
// The "&" is there for the mail test: inside a mailto link it has to be encoded, or it would end
// the body early.
const QString Link = QStringLiteral("https://trial.example/c?a=1&b=2");

} // namespace

class tst_TrialClassroomJoinDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void frame();
    void linkArrives();
    void failedLink();
    void copyNamesTheUserByLoginName();
    void mailKeepsTheLinkAndTheNickname();
    void cardToChats();
    void membersThatFail();

private:
    void open(bool dark = false);
    void deliverLink();
    template<typename T>
    T *child(const char *name) const
    {
        // Looks widgets up by object name, so renaming one in the dialog makes this return null.
        return m_dialog->findChild<T *>(QLatin1String(name));
    }

    QStringList toasts() const { return m_toasts->texts(); }

    std::unique_ptr<ToastWatcher> m_toasts;
    std::unique_ptr<MessageBoxWatcher> m_boxes;
    std::unique_ptr<SharePickerAnswers> m_answers;
    // Declared last and so destroyed first, the same order as in cleanup().
    std::unique_ptr<TrialClassroomJoinDialog> m_dialog;
};

void tst_TrialClassroomJoinDialog::init()
{
    m_boxes = std::make_unique<MessageBoxWatcher>();
    m_toasts = std::make_unique<ToastWatcher>();
    PickerFixture::buildTree();
    auto *core = OrvEngine::CoreEngine::instance();
    // The "&" and "#" of the nickname are delimiters in a URL, and the "%2" of the login name
    // below is a place marker for QString::arg(). Each shows up in a result if a text is built
    // without care for it.
    core->setCurrentUser(100, QStringLiteral("Mo & Co #1"));
    core->setUserName(QStringLiteral("mo.login %2"));
    m_answers = std::make_unique<SharePickerAnswers>();
    OrvEngine::ChatEngine::instance()->clearSentMessages();
}

void tst_TrialClassroomJoinDialog::cleanup()
{
    // The dialog goes before the helpers that watch it. No answer for the share picker may be left
    // over after that.
    m_dialog.reset();
    QCOMPARE(m_answers->pending(), 0);
    m_answers.reset();
    m_toasts.reset();
    m_boxes.reset();
}

// The start time 0 and the length 30 passed here come back as "StartTime" and "MeetingTimeLength"
// in cardToChats().
void tst_TrialClassroomJoinDialog::open(bool dark)
{
    m_dialog = std::make_unique<TrialClassroomJoinDialog>(School, Course, Class,
                                                          QStringLiteral("Ms T"), 0, 30, dark);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

// Calls the slot by name through the meta-object, so the argument types must match its signature
// or invokeMethod() returns false. Dialog and test share a thread, which makes this a direct call:
// its effects are there on return. The fifth argument is 1 here and 3, with a message, in
// failedLink().
void tst_TrialClassroomJoinDialog::deliverLink()
{
    QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), "onGetMeetingClassUrl",
                                      Q_ARG(QString, QStringLiteral("42")), Q_ARG(QString, Link),
                                      Q_ARG(QString, QString()), Q_ARG(int, 0), Q_ARG(int, 1),
                                      Q_ARG(QString, QString())));
}

void tst_TrialClassroomJoinDialog::frame()
{
    open();
    QCOMPARE(m_dialog->size(), QSize(473, 302));
    QVERIFY(m_dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(m_dialog->testAttribute(Qt::WA_TranslucentBackground));
    auto *mover = m_dialog->findChild<Movable *>();
    QVERIFY(mover);
    QCOMPARE(mover->moveTriggerArea(), 34);

    // The border image: its 4 by 4 corners unscaled, its edges 4 pixels
    // thick all along, the middle stretched.
    const QImage image = m_dialog->grab().toImage();
    const QImage source(QStringLiteral(":/images/background.png"));
    const QColor middle = source.pixelColor(8, 8);
    for (const QPoint &p : { QPoint(0, 0), QPoint(3, 3), QPoint(1, 2) })
        QCOMPARE(image.pixelColor(p), source.pixelColor(p));
    // The last pixel of the 473 by 302 window pairs with (15, 15), the last of a 16 by 16 source.
    // Likewise x = 470 below is 3 pixels from the right end, as is 13 in the source.
    QCOMPARE(image.pixelColor(472, 301), source.pixelColor(15, 15));
    QCOMPARE(image.pixelColor(236, 1), source.pixelColor(8, 1));
    QCOMPARE(image.pixelColor(470, 150), source.pixelColor(13, 8));
    // x = 4 is the first column past the left edge, where the stretched middle begins. Only its
    // alpha is compared.
    QCOMPARE(image.pixelColor(4, 150).alpha(), middle.alpha());
}

void tst_TrialClassroomJoinDialog::linkArrives()
{
    // The core engine's sending switch plays no part here.
    OrvEngine::CoreEngine::instance()->setChatSendingDisabled(true);
    open(true);
    for (const char *name : { "sendMsgBtn", "sendEmailBtn", "copyBtn" })
        QVERIFY2(!child<QToolButton>(name)->isEnabled(), name);
    QVERIFY(m_dialog->findChild<WaitingSpinnerWidget *>()->isSpinning());
    deliverLink();
    for (const char *name : { "sendMsgBtn", "sendEmailBtn", "copyBtn" })
        QVERIFY2(child<QToolButton>(name)->isEnabled(), name);
    QCOMPARE(child<QToolButton>("sendMsgBtn")->text(), QStringLiteral("Veltra"));
    QCOMPARE(child<QToolButton>("sendMsgBtn")->iconSize(), QSize(50, 50));
    // Decodes the picture actually shown, so a code that is drawn but unreadable fails too.
    QCOMPARE(QrCodeReader::read(child<QLabel>("QRCodeLabel")->pixmap(Qt::ReturnByValue).toImage()),
             Link);
    // The engine is one shared instance, so the switch is put back for the tests that follow.
    OrvEngine::CoreEngine::instance()->setChatSendingDisabled(false);
}

void tst_TrialClassroomJoinDialog::failedLink()
{
    open();
    QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), "onGetMeetingClassUrl",
                                      Q_ARG(QString, QString()), Q_ARG(QString, QString()),
                                      Q_ARG(QString, QString()), Q_ARG(int, 0), Q_ARG(int, 3),
                                      Q_ARG(QString, QStringLiteral("Classroom is full"))));
    QCOMPARE(m_boxes->texts(), QStringList { QStringLiteral("Classroom is full") });
    QVERIFY(!m_dialog->isVisible());
}

void tst_TrialClassroomJoinDialog::copyNamesTheUserByLoginName()
{
    open();
    deliverLink();
    QTest::mouseClick(child<QToolButton>("copyBtn"), Qt::LeftButton);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // The "%2" of the login name stays text.
    QCOMPARE(copied->text(),
             QStringLiteral("mo.login %2 invites you to a trial classroom. Join here: ") + Link);
    // The marker travels in a format of its own beside the text, so pasting as plain text doesn't
    // show it.
    QCOMPARE(copied->data(InvitationClipboard::mimeFormat()), InvitationClipboard::marker());
    QCOMPARE(toasts(), QStringList { QStringLiteral("Copied") });
}

void tst_TrialClassroomJoinDialog::mailKeepsTheLinkAndTheNickname()
{
    MailCapture mail;
    open();
    deliverLink();
    QTest::mouseClick(child<QToolButton>("sendEmailBtn"), Qt::LeftButton);
    QCOMPARE(mail.links().size(), 1);
    QCOMPARE(mail.subject(), QStringLiteral("Mo & Co #1 invites you to a meeting"));
    QCOMPARE(mail.body(),
             QStringLiteral("Mo & Co #1 invites you to a trial classroom. Join here: ") + Link);
    // Fully encoded, the one bare "&" is the separator before "Body". Without encoding there would
    // be four: that one, one from the nickname in the subject, and two in the body from nickname
    // and link.
    const QString raw = mail.links().first().toString(QUrl::FullyEncoded);
    QCOMPARE(raw.count(QLatin1Char('&')), 1);
    QVERIFY(raw.contains(QLatin1String("&Body=")));
}

void tst_TrialClassroomJoinDialog::cardToChats()
{
    CourseEngine::instance()->setLessonListeners(School, Course, Class, { { 203, 1 } });
    open();
    deliverLink();
    // Queued before the click, because the click is what brings up the picker.
    m_answers->pick({ QStringLiteral("friends/friend:Ann") });
    QTest::mouseClick(child<QToolButton>("sendMsgBtn"), Qt::LeftButton);
    // Sending may take turns of the event loop, hence the wait rather than a plain comparison.
    QTRY_COMPARE(OrvEngine::ChatEngine::instance()->sentMessages().size(), 1);
    const QString tree = m_answers->seen().value(0).tree;
    QVERIFY2(tree.contains(QLatin1String("friend:Cid#303.1~")), qPrintable(tree));
    // The content is compared as one string, so the order of the members counts as well as their
    // values. They stand in the sorted order QJsonObject writes.
    const OrvEngine::SentChatMessage card
            = OrvEngine::ChatEngine::instance()->sentMessages().first();
    QCOMPARE(card.type, int(OrvEngine::ChatMsgTypeInvitation));
    // No teacher id and no class name on this card.
    QCOMPARE(card.content,
             QStringLiteral(R"({"CID":888,"CourseId":40123,"MeetingTimeLength":30,"SID":500,)"
                            R"("StartTime":0,"TeacherName":"Ms T"})"));
}

void tst_TrialClassroomJoinDialog::membersThatFail()
{
    CourseEngine::instance()->setLessonListenersAnswer(CourseEngine::ListenersAnswer::Cancel);
    open();
    deliverLink();
    QTest::mouseClick(child<QToolButton>("sendMsgBtn"), Qt::LeftButton);
    // Gives a picker that would open late the chance to do so before the checks that none was
    // seen.
    QCoreApplication::processEvents();
    QVERIFY(m_answers->seen().isEmpty());
    QVERIFY(m_dialog->findChild<WaitingSpinnerWidget *>()->isSpinning());
    QVERIFY(OrvEngine::ChatEngine::instance()->sentMessages().isEmpty());
}

// The Q_OBJECT class is declared in a .cpp file, so the moc output has to be included here, after
// the full class.
ORV_TEST_MAIN(tst_TrialClassroomJoinDialog)
#include "tst_trialclassroomjoindialog.moc"
