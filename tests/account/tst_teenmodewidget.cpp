/*
 * Drives the teen-mode widget as a user would, by keys, clicks and closing the frame, and checks
 * what it shows, emits, stores and sends. Requests go over real HTTP to a local server on which a
 * scripted teen-mode service holds the password, the tries left and the saved restrictions. Before
 * each test init() resets the settings, the service, the request list and the log; open() then
 * creates the widget and the spies on its signals, so it has to come before the lookup helpers. A
 * test that needs teen mode already on stores that first. Many tests end by searching the settings
 * files and the captured log for the passwords they used.
 */
#include "orvtest.h"

#include "account/teenmodewidget.h"

#include "messageboxwatcher.h"

#include "coreengine.h"
#include "localhttpserver.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvplaintextlabel.h"
#include "orvsettings.h"
#include "orvutilsmessagebox.h"
#include "orvwordwrapcheckbox.h"
#include "simplemessagepopup.h"
#include "teenmodeservice.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDirIterator>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

namespace {

// The paths come from the service's own constants, so the lookups with requestsFor() and the
// replies set for a path use the same strings as the service.
const QString kSetPassword = QLatin1String(TeenModeService::setPasswordPath);
const QString kCheckPassword = QLatin1String(TeenModeService::checkPasswordPath);
const QString kResetPassword = QLatin1String(TeenModeService::resetPasswordPath);
const QString kSetConfig = QLatin1String(TeenModeService::setConfigPath);
const QString kClose = QLatin1String(TeenModeService::closePath);

// Wraps an object as a reply body and leaves the other fields of the reply at their defaults. An
// empty object becomes the body {}, which is still valid JSON.
CannedReply json(const QJsonObject &object)
{
    CannedReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// The passwords of the stories below; neither may ever show up in a log
// line or in the settings.
const QString kPassword = QStringLiteral("9361");
// Differs from kPassword in each position, so one digit is enough to tell which entry a box holds:
// the last box shows 1 for kPassword and 8 for this one.
const QString kNewPassword = QStringLiteral("2748");

// Everything the process logs, whichever thread or category.
QStringList &logLines()
{
    // A function-local static is built on first use, so the message handler finds the list ready
    // whenever it is called.
    static QStringList lines;
    return lines;
}

// Keeps just the text and passes nothing on to the previous handler. While a test runs, its
// messages therefore land in logLines() and are not printed by this handler.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines() << message;
}

OrvSettings *settings()
{
    return OrvSettings::instance(QString());
}

// Teen mode on with restrictions 1 and 3 stored, as after an earlier set-up.
void storeTeenModeOn()
{
    // The four restrictions are written in the order of their check boxes: indexes 0 to 3 get off,
    // on, off, on, which is the list configureAndSave() expects to see. Call this before open(),
    // as the page the widget starts on depends on the stored switch.
    settings()->setEnabledTeenModeConfig(TeenModeConfigEnabled, true);
    settings()->setEnabledTeenModeConfig(TeenModeConfigCreateClass, false);
    settings()->setEnabledTeenModeConfig(TeenModeConfigCreatePublicClass, true);
    settings()->setEnabledTeenModeConfig(TeenModeConfigAddFriends, false);
    settings()->setEnabledTeenModeConfig(TeenModeConfigOpenBrowserInClassroom, true);
}

} // namespace

// Each test works on one widget and reaches it through m_widget. The server and the service live
// as long as the test object, while the spies, the box watcher and the log are renewed for each
// test or each open().
class tst_TeenModeWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase() once, and init() and cleanup() around each test function and
    // around each row of its data. A slot ending in _data fills the table for the slot of the same
    // name without that ending.
    void initTestCase();
    void init();
    void cleanup();

    void stateFollowsTheStoredSwitch_data();
    void stateFollowsTheStoredSwitch();
    void passwordBoxes_data();
    void passwordBoxes();
    void backspaceTakesTheDigitBefore();
    void readingAndFillingTheBoxes();

    void setUp();
    void setUpWithTwoDifferentEntries();
    void setUpUndoneWhenTheFrameCloses();
    void closingTheFrameElsewhereSendsNothing();
    void verify_data();
    void verify();
    void configureAndSave();
    void switchOff();
    void changePassword();
    void failedRequestsShowTheWarningBox_data();
    void failedRequestsShowTheWarningBox();
    void uncheckingEveryRestriction();
    void forgetPasswordCopiesTheAddress();
    void widgetGoneWhileTheForgetDialogIsOpen_data();
    void widgetGoneWhileTheForgetDialogIsOpen();
    void secondLoadingReplacesTheFirst();

private:
    TeenModeWidget *open(TeenModeWidget::TeenModeState state);
    QLineEdit *box(int n) const;
    QPushButton *button(const QString &objectName, const QString &text = QString()) const;
    OrvPlainTextLabel *label(const char *name) const;
    // Types keys as a user does, each to the box that has the focus.
    void type(const QString &keys);
    // The set-up, from the start to its restrictions, with kPassword.
    void reachRestrictions();
    void clickAndWait(QPushButton *button);
    void verifyNoPasswordKept(const QStringList &passwords);

    std::unique_ptr<LocalHttpServer> m_server;
    // User 5005's teen mode on the server.
    TeenModeService m_teenMode;
    // Counts finished replies of the shared network manager, not of one widget. Clear it before an
    // action whose replies are to be counted.
    std::unique_ptr<QSignalSpy> m_replies;
    // A QPointer, because the widget can go away during a test; it then turns null, and the delete
    // in cleanup() does nothing.
    QPointer<TeenModeWidget> m_widget;
    std::unique_ptr<QSignalSpy> m_titles;
    std::unique_ptr<QSignalSpy> m_closes;
    // Owned by the test object: created in init() and deleted in cleanup().
    MessageBoxWatcher *m_boxes = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
};

void tst_TeenModeWidget::initTestCase()
{
    // QSignalSpy can record an argument only if its type is known to the meta-type system; the
    // finished signal carries a QNetworkReply pointer.
    qRegisterMetaType<QNetworkReply *>();
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    // Set once the server has started. A failed start leaves the function at the QVERIFY above,
    // before any address is handed out.
    OrvHttpManager::setBaseUrl(m_server->baseUrl());
    m_teenMode.install(*m_server);
}

void tst_TeenModeWidget::init()
{
    OrvTest::resetSettings();
    OrvEngine::CoreEngine::instance()->setCurrentUser(5005, QStringLiteral("Mia"));
    // Fixed starting point on the service: kPassword is the right password and three tries are
    // left. One wrong entry therefore leads to "2 tries left", unless a test sets triesLeft
    // itself.
    m_teenMode.password = kPassword;
    m_teenMode.triesLeft = 3;
    m_teenMode.configs = QJsonObject();
    m_teenMode.overrides.clear();
    // Tests read requestsFor(...).first() and compare total counts, so requests of an earlier test
    // must not remain in the list.
    m_server->clearRequests();
    m_replies = std::make_unique<QSignalSpy>(OrvHttpManager::networkManager(),
                                             &QNetworkAccessManager::finished);
    m_boxes = new MessageBoxWatcher;
    logLines().clear();
    // Installed last, after the list was emptied, so the log holds what is written from here until
    // cleanup() puts the previous handler back.
    m_previousHandler = qInstallMessageHandler(captureLog);
}

void tst_TeenModeWidget::cleanup()
{
    // Restored before the widget is deleted, so messages from its destruction go to the usual
    // handler again.
    qInstallMessageHandler(m_previousHandler);
    delete m_widget;
    delete m_boxes;
    m_boxes = nullptr;
    // A request still out belongs to this test: its reply must not count
    // as one of the next test's.
    QTRY_VERIFY(OrvTest::httpRequestsDone());
}

TeenModeWidget *tst_TeenModeWidget::open(TeenModeWidget::TeenModeState state)
{
    // The spies can be attached only once the widget exists, so signals emitted by its constructor
    // are not counted. Those emitted while it is being shown are.
    m_widget = new TeenModeWidget(nullptr, state);
    m_titles = std::make_unique<QSignalSpy>(m_widget.data(), &TeenModeWidget::setTitle);
    m_closes = std::make_unique<QSignalSpy>(m_widget.data(), &TeenModeWidget::closeWidget);
    m_widget->show();
    // Keys go to the focus widget, and there is one only in an active window. A timeout here does
    // not fail the test: the warning goes to logLines(), and type() fails later if nothing has the
    // focus.
    if (!QTest::qWaitForWindowActive(m_widget))
        qWarning("the teen-mode widget did not become active");
    return m_widget;
}

// Counts from 1, as the tests speak of the boxes, and relies on findChildren() returning them in
// the order of entry. The object name is matched exactly as spelled. A number outside the range
// gives null, because value() returns a default instead of asserting.
QLineEdit *tst_TeenModeWidget::box(int n) const
{
    const QList<QLineEdit *> boxes
            = m_widget->findChildren<QLineEdit *>(QStringLiteral("passwordLineEidt"));
    return boxes.value(n - 1);
}

// Several buttons share an object name, for instance the Next of the password page and the OK of
// the restrictions, so the text picks one. Without a text the first match is returned, and without
// a match null. The text is compared at the time of the call: a button found as "Next" stays the
// same object when it later reads "OK".
QPushButton *tst_TeenModeWidget::button(const QString &objectName, const QString &text) const
{
    for (QPushButton *each : m_widget->findChildren<QPushButton *>(objectName)) {
        if (text.isEmpty() || each->text() == text)
            return each;
    }
    return nullptr;
}

OrvPlainTextLabel *tst_TeenModeWidget::label(const char *name) const
{
    return m_widget->findChild<OrvPlainTextLabel *>(QString::fromLatin1(name));
}

// Asks for the focus widget again for each key, since an accepted digit moves the focus to the
// next box. With the focus in box 1, "12" fills boxes 1 and 2 and leaves the focus in box 3. A
// failed check marks the test as failed but returns only from this helper; the caller runs on.
void tst_TeenModeWidget::type(const QString &keys)
{
    for (const QChar key : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "no box has the focus");
        QTest::keyClick(target, key.toLatin1());
    }
}

// The first Next only leads to the second entry and sends nothing, hence the plain click; the
// second one sends the password and is waited for. The focus is set by hand just once, because the
// widget puts it back in box 1 for the second entry. If the request fails, the widget stays at the
// second entry, which failedRequestsShowTheWarningBox() makes use of.
void tst_TeenModeWidget::reachRestrictions()
{
    open(TeenModeWidget::InitTeenMode);
    box(1)->setFocus();
    type(kPassword);
    QPushButton *next
            = button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next"));
    next->click();
    type(kPassword);
    clickAndWait(next);
}

// For clicks that send a request; on any other click the wait would run its full 5 seconds and
// fail. A failed or dropped request ends the wait too, because the manager emits finished for
// those as well.
void tst_TeenModeWidget::clickAndWait(QPushButton *button)
{
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    // Cleared before the click, so that an earlier reply does not pass for this one.
    m_replies->clear();
    button->click();
    // QSignalSpy::wait() waits for a further emission. If the reply already came in during
    // click(), waiting would time out, so the count is looked at first.
    if (m_replies->isEmpty())
        QVERIFY(m_replies->wait(5000));
    // The reply is handed on within the emission the spy saw.
    QCoreApplication::processEvents();
}

void tst_TeenModeWidget::verifyNoPasswordKept(const QStringList &passwords)
{
    // Writes pending changes to disk first; the search below reads the files themselves, not the
    // settings object.
    settings()->sync();
    QDirIterator files(OrvTest::settingsDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        for (const QString &password : passwords)
            QVERIFY2(!content.contains(password.toLatin1()), qPrintable(file.fileName()));
    }
    // A plain substring search, as in the files above: a line with 19361 also counts as containing
    // 9361. Bear this in mind when adding numbers to log messages or choosing test passwords.
    for (const QString &line : qAsConst(logLines())) {
        for (const QString &password : passwords)
            QVERIFY2(!line.contains(password), qPrintable(line));
    }
}

// With the stored switch off, the set-up page appears whatever was asked for. With it on, asking
// to verify gives the bare password page with OK, while asking for the set-up or a change gives
// the password page that leads on to the restrictions, with Next and the change button.
void tst_TeenModeWidget::stateFollowsTheStoredSwitch_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("requested");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("nextText");
    QTest::addColumn<bool>("forgetShown");
    QTest::addColumn<bool>("changeShown");
    QTest::addColumn<bool>("settingsPage");

    const QString setUp = QStringLiteral(
            "Switching youth mode on needs a password of its own. Choose four digits.");
    const QString verify = QStringLiteral("Enter the youth mode password");
    QTest::newRow("off, verify asked") << false << 2 << setUp << "Next" << false << false << true;
    QTest::newRow("off, configure asked")
            << false << 1 << setUp << "Next" << false << false << true;
    QTest::newRow("on, verify asked") << true << 2 << verify << "OK" << true << false << false;
    QTest::newRow("on, set-up asked") << true << 0 << verify << "Next" << true << true << true;
    QTest::newRow("on, change asked") << true << 3 << verify << "Next" << true << true << true;
}

void tst_TeenModeWidget::stateFollowsTheStoredSwitch()
{
    QFETCH(bool, on);
    QFETCH(int, requested);
    QFETCH(QString, hint);
    QFETCH(QString, nextText);
    QFETCH(bool, forgetShown);
    QFETCH(bool, changeShown);
    QFETCH(bool, settingsPage);
    if (on)
        storeTeenModeOn();
    // The table holds the state as an int, so the enum itself needs no meta-type registration to
    // be a column.
    open(static_cast<TeenModeWidget::TeenModeState>(requested));
    QCOMPARE(m_widget->size(), QSize(400, 177));
    QCOMPARE(label("titleLabel")->text(), hint);
    QCOMPARE(m_titles->count(), 0);
    // button() gives null when no button has this text, so the lookup also checks the caption.
    QPushButton *next = button(QStringLiteral("IM_GreenBgWhiteText_Button"), nextText);
    QVERIFY(next);
    QVERIFY(!next->isEnabled());
    QCOMPARE(button(QStringLiteral("forgetPwdBtn"))->isVisible(), forgetShown);
    QCOMPARE(button(QStringLiteral("changePwdBtn"))->isVisible(), changeShown);
    // findChildren() also returns hidden widgets. The four check boxes exist behind the password
    // page already, and in the verify state they are not created at all.
    QCOMPARE(m_widget->findChildren<OrvWordWrapCheckBox *>().size(), settingsPage ? 4 : 0);
}

// In "1+23" the plus is refused in box 2 and the focus stays there, so 2 and 3 fill boxes 2 and 3.
// Box 4 has the focus but is empty, and Next stays disabled. The fourth digit has no box to move
// on to, so the focus remains in box 4.
void tst_TeenModeWidget::passwordBoxes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("focusedBox");
    QTest::addColumn<bool>("nextEnabled");
    QTest::newRow("four digits") << "0719"
                                 << "0719" << 4 << true;
    QTest::newRow("two digits") << "07"
                                << "07  " << 3 << false;
    QTest::newRow("a plus sign") << "+"
                                 << "    " << 1 << false;
    QTest::newRow("a minus sign and letters") << "-ab"
                                              << "    " << 1 << false;
    QTest::newRow("a plus between digits") << "1+23"
                                           << "123 " << 4 << false;
}

void tst_TeenModeWidget::passwordBoxes()
{
    QFETCH(QString, keys);
    QFETCH(QString, password);
    QFETCH(int, focusedBox);
    QFETCH(bool, nextEnabled);
    open(TeenModeWidget::InitTeenMode);
    box(1)->setFocus();
    type(keys);
    // An empty box is written as a space, so the string also shows where the gaps are: "07" typed
    // gives "07" and two spaces.
    QString shown;
    for (int n = 1; n <= 4; ++n)
        shown += box(n)->text().isEmpty() ? QStringLiteral(" ") : box(n)->text();
    QCOMPARE(shown, password);
    QCOMPARE(QApplication::focusWidget(), box(focusedBox));
    QCOMPARE(button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next"))
                     ->isEnabled(),
             nextEnabled);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(box(n)->echoMode(), QLineEdit::Password);
}

void tst_TeenModeWidget::backspaceTakesTheDigitBefore()
{
    open(TeenModeWidget::InitTeenMode);
    box(1)->setFocus();
    type(QStringLiteral("12"));
    QCOMPARE(QApplication::focusWidget(), box(3));
    // In an empty box: the digit before goes, and the focus with it.
    QTest::keyClick(box(3), Qt::Key_Backspace);
    QCOMPARE(box(2)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), box(2));
    // In a filled box: its own digit goes, the focus stays.
    type(QStringLiteral("5"));
    QCOMPARE(QApplication::focusWidget(), box(3));
    // The 5 just typed into box 2 moved the focus on to box 3, so it has to be brought back to try
    // Backspace in a filled box.
    box(2)->setFocus();
    QTest::keyClick(box(2), Qt::Key_Backspace);
    QCOMPARE(box(2)->text(), QString());
    QCOMPARE(box(1)->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), box(2));
    // In the first box, empty: nothing.
    box(1)->clear();
    box(1)->setFocus();
    QTest::keyClick(box(1), Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), box(1));

    // Pasted text counts as typed: the first digit fits, a sign does not.
    QApplication::clipboard()->setText(QStringLiteral("86"));
    // Box 1 was emptied above. Pasting "86" leaves just the 8 in it and moves the focus on as
    // typing would; the 6 does not spill over into box 2.
    box(1)->setFocus();
    box(1)->paste();
    QCOMPARE(box(1)->text(), QStringLiteral("8"));
    QCOMPARE(QApplication::focusWidget(), box(2));
    QApplication::clipboard()->setText(QStringLiteral("+"));
    box(2)->paste();
    QCOMPARE(box(2)->text(), QString());
}

// Sets the texts directly and out of order, 1 and 3 before 2 and 4, to show that Next depends on
// what the boxes hold and not on keys typed in sequence.
void tst_TeenModeWidget::readingAndFillingTheBoxes()
{
    open(TeenModeWidget::InitTeenMode);
    box(1)->setText(QStringLiteral("4"));
    box(3)->setText(QStringLiteral("6"));
    // Next waits for all four.
    QPushButton *next
            = button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next"));
    QVERIFY(!next->isEnabled());
    box(2)->setText(QStringLiteral("5"));
    box(4)->setText(QStringLiteral("7"));
    QVERIFY(next->isEnabled());
    // Moves on to the second entry with emptied boxes. The lone 4 typed there is dropped by the
    // step back, which fills in 4, 5, 6, 7 from the first entry.
    next->click();
    QCOMPARE(box(1)->text(), QString());
    type(QStringLiteral("4"));
    // Back a step: the boxes get the first entry again, ready for Next.
    QCOMPARE(m_titles->last().first().toString(), QStringLiteral("Confirm the password"));
    button(QStringLiteral("IM_WhiteBgBlackText_Button"))->click();
    QCOMPARE(box(1)->text(), QStringLiteral("4"));
    QCOMPARE(box(2)->text(), QStringLiteral("5"));
    QCOMPARE(box(4)->text(), QStringLiteral("7"));
    QVERIFY(next->isEnabled());
    QVERIFY(!button(QStringLiteral("IM_WhiteBgBlackText_Button"))->isVisible());
    QCOMPARE(m_titles->last().first().toString(), QStringLiteral("Set a youth mode password"));
}

void tst_TeenModeWidget::setUp()
{
    open(TeenModeWidget::InitTeenMode);
    m_teenMode.password.clear();
    box(1)->setFocus();
    type(kPassword);
    QPushButton *next
            = button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next"));
    // A plain click: the first entry is only remembered by the widget and no request goes out
    // until the second one matches.
    next->click();
    QCOMPARE(label("titleLabel")->text(), QStringLiteral("Enter the four digits again"));
    QVERIFY(!next->isEnabled());
    QCOMPARE(QApplication::focusWidget(), box(1));
    type(kPassword);
    clickAndWait(next);
    const QList<RecordedRequest> set = m_server->requestsFor(kSetPassword);
    QCOMPARE(set.size(), 1);
    // toString() gives an empty string for a JSON number, so this also checks that the user id is
    // sent as text.
    QCOMPARE(set.first().json().value(QStringLiteral("UID")).toString(), QStringLiteral("5005"));
    QCOMPARE(set.first().json().value(QStringLiteral("password")).toString(), kPassword);

    // The restrictions, every one checked, and no way to switch off yet.
    QCOMPARE(m_titles->last().first().toString(), QStringLiteral("Youth mode"));
    const QList<OrvWordWrapCheckBox *> restrictions
            = m_widget->findChildren<OrvWordWrapCheckBox *>();
    QCOMPARE(restrictions.size(), 4);
    for (OrvWordWrapCheckBox *restriction : restrictions)
        QVERIFY(restriction->isChecked());
    QVERIFY(!button(QStringLiteral("disableTeenModeBtn"))->isVisible());
    // As high as the hint, the four restrictions (the last one counting
    // twice, as the client lays it out), the OK button and the spacing.
    int expected = label("titleLabel")->height() + restrictions.last()->height() + 32 + 48;
    for (OrvWordWrapCheckBox *restriction : restrictions)
        expected += restriction->height();
    QCOMPARE(m_widget->size(), QSize(400, expected));
    QPushButton *ok = button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("OK"));
    QVERIFY(ok && ok->isDefault());

    // Restrictions 1 and 3 cleared by the user.
    restrictions.at(1)->checkBox()->click();
    restrictions.at(3)->checkBox()->click();
    clickAndWait(ok);
    // The configs value is itself a string of compact JSON with sorted keys, so it can be compared
    // literally. The restrictions at indexes 1 and 3 were unchecked and give the two zeros,
    // setOpenCourse and setRoomBrowser; the other two stay 1.
    const QJsonObject config = m_server->requestsFor(kSetConfig).first().json();
    QCOMPARE(config.value(QStringLiteral("password")).toString(), kPassword);
    QCOMPARE(config.value(QStringLiteral("configs")).toString(),
             QStringLiteral("{\"setAddFriend\":1,\"setCreateClass\":1,\"setOpenCourse\":0,"
                            "\"setRoomBrowser\":0}"));
    QCOMPARE(m_closes->count(), 1);
    QCOMPARE(m_closes->first().first().toInt(), int(TeenModeWidget::CloseSetUpFinished));
    // The stored values have to agree with what was sent: the switch is on, and indexes 0 to 3
    // read on, off, on, off.
    QVERIFY(settings()->isEnabledTeenModeConfig(TeenModeConfigEnabled));
    QVERIFY(settings()->isEnabledTeenModeConfig(TeenModeConfigCreateClass));
    QVERIFY(!settings()->isEnabledTeenModeConfig(TeenModeConfigCreatePublicClass));
    QVERIFY(settings()->isEnabledTeenModeConfig(TeenModeConfigAddFriends));
    QVERIFY(!settings()->isEnabledTeenModeConfig(TeenModeConfigOpenBrowserInClassroom));
    verifyNoPasswordKept({ kPassword });
}

void tst_TeenModeWidget::setUpWithTwoDifferentEntries()
{
    open(TeenModeWidget::InitTeenMode);
    box(1)->setFocus();
    type(kPassword);
    QPushButton *next
            = button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next"));
    next->click();
    type(kNewPassword);
    // The entries are compared within the widget, so there is no reply to wait for.
    next->click();
    QCOMPARE(label("changePwdTipLabel")->text(),
             QStringLiteral("The two entries differ. Please try again."));
    QVERIFY(label("changePwdTipLabel")->isVisible());
    // Nothing sent; the second entry stays for the user to correct.
    QCOMPARE(m_server->requests().size(), 0);
    // The last box shows 8, the end of kNewPassword; a 1 would mean the first entry had been put
    // back.
    QCOMPARE(box(4)->text(), kNewPassword.right(1));
    verifyNoPasswordKept({ kPassword, kNewPassword });
}

void tst_TeenModeWidget::setUpUndoneWhenTheFrameCloses()
{
    reachRestrictions();

    // Closed on the restrictions: the password is on the server, so teen
    // mode is switched off again first. A failure keeps the widget open.
    m_teenMode.overrides.insert(kClose, LocalHttpServer::errorReply(8, QStringLiteral("busy")));
    // The reply to the set-up is still in the spy. Without clearing it, the count of 1 below would
    // be met before the close request was answered.
    m_replies->clear();
    m_widget->onDialogClosed();
    // The frame's close is no button click, so clickAndWait() does not apply; QTRY_COMPARE runs
    // the event loop until the reply and the box have arrived.
    QTRY_COMPARE(m_replies->count(), 1);
    QTRY_COMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(m_closes->count(), 0);

    m_teenMode.overrides.clear();
    m_replies->clear();
    m_widget->onDialogClosed();
    QTRY_COMPARE(m_replies->count(), 1);
    QTRY_COMPARE(m_closes->count(), 1);
    QCOMPARE(m_closes->first().first().toInt(), int(TeenModeWidget::CloseByUser));
    // Both attempts went to the server: the one answered with an error and the one that succeeded.
    QCOMPARE(m_server->requestsFor(kClose).size(), 2);
    QCOMPARE(m_server->requestsFor(kClose).last().json().value(QStringLiteral("UID")).toString(),
             QStringLiteral("5005"));
    QVERIFY(!settings()->isEnabledTeenModeConfig(TeenModeConfigEnabled));
    verifyNoPasswordKept({ kPassword });
}

// Counterpart of setUpUndoneWhenTheFrameCloses(): here the second entry is still open and no
// password has reached the server, so there is nothing to undo. The close signal comes at once,
// which is why it is compared without waiting.
void tst_TeenModeWidget::closingTheFrameElsewhereSendsNothing()
{
    open(TeenModeWidget::InitTeenMode);
    box(1)->setFocus();
    type(kPassword);
    button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next"))->click();
    m_widget->onDialogClosed();
    QCOMPARE(m_closes->count(), 1);
    QCOMPARE(m_closes->first().first().toInt(), int(TeenModeWidget::CloseByUser));
    QCOMPARE(m_server->requests().size(), 0);
}

// triesLeft is the number before the attempt, and a wrong entry uses one up: 4 becomes the 3 in
// the message, and 1 becomes 0, which brings the other text. A closeCode of -1 means that the
// widget must stay open.
void tst_TeenModeWidget::verify_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("triesLeft");
    QTest::addColumn<int>("closeCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("right password") << kPassword << 3 << 4 << QString();
    QTest::newRow("wrong, three tries left")
            << kNewPassword << 4 << -1 << "Wrong password. 3 tries left today.";
    QTest::newRow("wrong, no tries left")
            << kNewPassword << 1 << -1 << "Too many wrong passwords today. Try again tomorrow.";
}

void tst_TeenModeWidget::verify()
{
    QFETCH(QString, entered);
    QFETCH(int, triesLeft);
    QFETCH(int, closeCode);
    QFETCH(QString, error);
    storeTeenModeOn();
    // Replaces the 3 set by init(), before the entry is sent.
    m_teenMode.triesLeft = triesLeft;
    open(TeenModeWidget::VerifyTeenMode);
    box(1)->setFocus();
    type(entered);
    clickAndWait(button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("OK")));
    QCOMPARE(m_server->requestsFor(kCheckPassword)
                     .first()
                     .json()
                     .value(QStringLiteral("password"))
                     .toString(),
             entered);
    if (closeCode >= 0) {
        QCOMPARE(m_closes->count(), 1);
        QCOMPARE(m_closes->first().first().toInt(), closeCode);
    } else {
        QCOMPARE(m_closes->count(), 0);
        QCOMPARE(label("changePwdTipLabel")->text(), error);
        QVERIFY(label("changePwdTipLabel")->isVisible());
        QCOMPARE(box(4)->text(), entered.right(1));
    }
    // A wrong password is reported in the label on the page, not in a message box; those are for
    // failed requests.
    QCOMPARE(m_boxes->texts().size(), 0);
    verifyNoPasswordKept({ kPassword, kNewPassword });
}

void tst_TeenModeWidget::configureAndSave()
{
    storeTeenModeOn();
    open(TeenModeWidget::ConfigTeenMode);
    box(1)->setFocus();
    type(kPassword);
    clickAndWait(button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next")));
    QCOMPARE(m_widget->size(), QSize(400, 207));
    QVERIFY(button(QStringLiteral("disableTeenModeBtn"))->isVisible());
    const QList<OrvWordWrapCheckBox *> restrictions
            = m_widget->findChildren<OrvWordWrapCheckBox *>();
    QList<bool> checked;
    for (OrvWordWrapCheckBox *restriction : restrictions)
        checked << restriction->isChecked();
    // What storeTeenModeOn() stored, in the order of the check boxes. The click below turns index
    // 0 on, so setCreateClass is sent as 1 while setAddFriend, index 2, stays 0.
    QCOMPARE(checked, QList<bool>({ false, true, false, true }));
    restrictions.at(0)->checkBox()->click();
    clickAndWait(button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("OK")));
    // The restrictions page does not ask for the password again: the widget carries the one
    // entered on the first page over to this request.
    QCOMPARE(m_server->requestsFor(kSetConfig)
                     .first()
                     .json()
                     .value(QStringLiteral("password"))
                     .toString(),
             kPassword);
    QCOMPARE(m_teenMode.configs.value(QStringLiteral("setCreateClass")).toInt(), 1);
    QCOMPARE(m_teenMode.configs.value(QStringLiteral("setAddFriend")).toInt(), 0);
    QCOMPARE(m_closes->first().first().toInt(), int(TeenModeWidget::CloseConfigSaved));
    QVERIFY(settings()->isEnabledTeenModeConfig(TeenModeConfigCreateClass));
    verifyNoPasswordKept({ kPassword });
}

// The button for switching off sits on the restrictions page, so the password has to be entered
// before it can be used.
void tst_TeenModeWidget::switchOff()
{
    storeTeenModeOn();
    open(TeenModeWidget::ConfigTeenMode);
    box(1)->setFocus();
    type(kPassword);
    clickAndWait(button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next")));
    clickAndWait(button(QStringLiteral("disableTeenModeBtn")));
    QCOMPARE(m_server->requestsFor(kClose).size(), 1);
    QCOMPARE(m_closes->first().first().toInt(), int(TeenModeWidget::CloseTeenModeDisabled));
    QVERIFY(!settings()->isEnabledTeenModeConfig(TeenModeConfigEnabled));
    // The restrictions keep what they were.
    QVERIFY(settings()->isEnabledTeenModeConfig(TeenModeConfigCreatePublicClass));
    QVERIFY(settings()->isEnabledTeenModeConfig(TeenModeConfigOpenBrowserInClassroom));
    verifyNoPasswordKept({ kPassword });
}

void tst_TeenModeWidget::changePassword()
{
    storeTeenModeOn();
    open(TeenModeWidget::ConfigTeenMode);
    button(QStringLiteral("changePwdBtn"))->click();
    QCOMPARE(m_titles->last().first().toString(), QStringLiteral("Change password"));
    QVERIFY(!button(QStringLiteral("forgetPwdBtn"))->isVisible());
    QPushButton *next
            = button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("Next"));

    // A wrong old password keeps the user at the first step.
    box(1)->setFocus();
    type(kNewPassword);
    // The old password is checked by the server at this first step. The service starts with 3
    // tries and this entry uses one, hence the 2 in the message.
    clickAndWait(next);
    QCOMPARE(label("changePwdTipLabel")->text(),
             QStringLiteral("Wrong password. 2 tries left today."));
    QCOMPARE(label("titleLabel")->text(), QStringLiteral("Enter the current youth mode password"));

    // The rejected entry stays in the boxes, and each box holds one digit, so they are emptied
    // before the right password is typed.
    for (int n = 1; n <= 4; ++n)
        box(n)->clear();
    box(1)->setFocus();
    type(kPassword);
    clickAndWait(next);
    QCOMPARE(m_titles->last().first().toString(), QStringLiteral("Enter a new password"));
    QVERIFY(!label("changePwdTipLabel")->isVisible());
    QCOMPARE(box(1)->text(), QString());

    type(kNewPassword);
    // Only the first and the last step of the change send a request; this one just goes on to the
    // second entry. It is the same button throughout, and its caption turns from Next to OK, so
    // the pointer is kept instead of looking it up again.
    next->click();
    QCOMPARE(next->text(), QStringLiteral("OK"));
    QCOMPARE(label("titleLabel")->text(), QStringLiteral("Enter the new four digits again"));
    type(QStringLiteral("1111"));
    next->click();
    QCOMPARE(label("changePwdTipLabel")->text(),
             QStringLiteral("The two entries differ. Please try again."));
    QCOMPARE(m_server->requestsFor(kResetPassword).size(), 0);

    // Back one step: the new password is there again.
    button(QStringLiteral("IM_WhiteBgBlackText_Button"))->click();
    QCOMPARE(next->text(), QStringLiteral("Next"));
    QCOMPARE(box(4)->text(), kNewPassword.right(1));
    next->click();
    box(1)->setFocus();
    type(kNewPassword);
    clickAndWait(next);
    // The request carries both passwords: the old one from the first step, still remembered by the
    // widget, and the new one.
    const QJsonObject reset = m_server->requestsFor(kResetPassword).first().json();
    QCOMPARE(reset.value(QStringLiteral("password")).toString(), kPassword);
    QCOMPARE(reset.value(QStringLiteral("newPassword")).toString(), kNewPassword);
    QCOMPARE(m_teenMode.password, kNewPassword);
    QCOMPARE(m_closes->first().first().toInt(), int(TeenModeWidget::ClosePasswordChanged));
    verifyNoPasswordKept({ kPassword, kNewPassword, QStringLiteral("1111") });
}

// The expected text is built with WebProxyError instead of being spelled out, so each row pins the
// pair of codes a failure is reported with: 0 and 20502 for an error from the server, 0 and 0 for
// a body that can't be used, 2 and -1 for a dropped connection.
void tst_TeenModeWidget::failedRequestsShowTheWarningBox_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("wrong password on setPassword")
            << LocalHttpServer::errorReply(20502, QStringLiteral("x")) << false
            << WebProxyError::convertSettingTeenModeError(0, 20502);
    QTest::newRow("a body that is no reply")
            << QJsonObject() << false << WebProxyError::convertSettingTeenModeError(0, 0);
    // The outcome is a number: the text "1" is no success.
    QTest::newRow("outcome as a text")
            << QJsonObject { { "error_info", QJsonObject { { "errno", "1" }, { "error", "" } } } }
            << false << WebProxyError::convertSettingTeenModeError(0, 0);
    QTest::newRow("connection dropped")
            << QJsonObject() << true << WebProxyError::convertSettingTeenModeError(2, -1);
}

void tst_TeenModeWidget::failedRequestsShowTheWarningBox()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, dropped);
    QFETCH(QString, boxText);
    CannedReply canned = json(reply);
    if (dropped)
        canned.fate = CannedReply::Drop;
    // An empty object would be sent as {}, which parses. The row is about a body that does not, so
    // the text is replaced.
    if (reply.isEmpty() && !dropped)
        canned.body = "not json";
    // Has to be in place before reachRestrictions(), whose last click sends the password. This
    // time the helper ends on the second entry and not on the restrictions.
    m_server->setReply(kSetPassword, canned);
    reachRestrictions();
    QTRY_COMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(m_boxes->texts().first(), boxText);
    QCOMPARE(m_boxes->titles().first(), OrvUtils::getMessageBoxTitle(QMessageBox::Warning));
    // Nothing else changed: the second entry, and the same step.
    QCOMPARE(box(4)->text(), kPassword.right(1));
    QCOMPARE(label("titleLabel")->text(), QStringLiteral("Enter the four digits again"));
    // The check boxes exist from the start, so finding one says nothing; that it is hidden shows
    // that the page did not change.
    QVERIFY(!m_widget->findChildren<OrvWordWrapCheckBox *>().first()->isVisible());
    QVERIFY(m_widget->isEnabled());
    verifyNoPasswordKept({ kPassword });
    // Puts the service's own replies back on the server. init() clears the service's overrides but
    // does not install it again.
    m_teenMode.install(*m_server);
}

// After a set-up all four restrictions are checked, so one click on each unchecks them all.
void tst_TeenModeWidget::uncheckingEveryRestriction()
{
    reachRestrictions();
    const QList<OrvWordWrapCheckBox *> restrictions
            = m_widget->findChildren<OrvWordWrapCheckBox *>();
    QPushButton *ok = button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("OK"));
    for (OrvWordWrapCheckBox *restriction : restrictions)
        restriction->checkBox()->click();
    // The last uncheck stands; OK waits for a restriction again.
    QVERIFY(!restrictions.last()->isChecked());
    QVERIFY(!ok->isEnabled());
    // One popup after four clicks: the first three unchecks bring none, only the one that leaves
    // nothing checked does.
    const QList<SimpleMessagePopup *> toasts = m_widget->findChildren<SimpleMessagePopup *>();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first()->text(), QStringLiteral("Keep at least one restriction."));
    QCOMPARE(toasts.first()->durationMs(), 3000);
    restrictions.at(2)->checkBox()->click();
    QVERIFY(ok->isEnabled());
}

void tst_TeenModeWidget::forgetPasswordCopiesTheAddress()
{
    storeTeenModeOn();
    open(TeenModeWidget::VerifyTeenMode);
    // A known text beforehand, so that the address found later must have been put there by the
    // dialog.
    QApplication::clipboard()->setText(QStringLiteral("something of the user's"));
    QString copied;
    QString title;
    QStringList toasts;
    // The dialog is modal and holds click() below until it is closed. The timer is therefore set
    // beforehand and fires in the dialog's event loop, where it reads everything and presses OK;
    // without that the click would not return.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<OrvCustomNormalDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Read before OK is pressed: the address is copied when the dialog opens, not when it is
        // confirmed.
        copied = QApplication::clipboard()->text();
        title = dialog->titleText();
        for (SimpleMessagePopup *toast : dialog->findChildren<SimpleMessagePopup *>())
            toasts << toast->text();
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okBtn")))
            ok->click();
    });
    button(QStringLiteral("forgetPwdBtn"))->click();
    QCOMPARE(copied, QStringLiteral("youth-support@veltra.example"));
    QCOMPARE(title, QStringLiteral("Reset the password"));
    QCOMPARE(toasts, QStringList({ QStringLiteral("The address has been copied.") }));
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(m_closes->count(), 0);
}

void tst_TeenModeWidget::widgetGoneWhileTheForgetDialogIsOpen_data()
{
    QTest::addColumn<bool>("deleted");
    // The client closes the frame (a late reply asked it to), or deletes
    // the widget outright.
    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

// Takes the widget away while its own button handler is still waiting for the dialog. After the
// dialog ends, that handler runs on with the widget possibly gone and must not touch it.
void tst_TeenModeWidget::widgetGoneWhileTheForgetDialogIsOpen()
{
    QFETCH(bool, deleted);
    storeTeenModeOn();
    open(TeenModeWidget::VerifyTeenMode);
    bool dialogShown = false;
    QTimer::singleShot(0, this, [&] {
        // Only noted here and checked after the click, since a failed QVERIFY would leave just the
        // lambda, before it closed or deleted the widget.
        dialogShown = qobject_cast<OrvCustomNormalDialog *>(QApplication::activeModalWidget());
        if (deleted)
            delete m_widget.data();
        else
            m_widget->close();
    });
    button(QStringLiteral("forgetPwdBtn"))->click();
    QVERIFY(dialogShown);
    // Deletion after a close may come later, through the event loop, so this is given time.
    QTRY_VERIFY(!m_widget);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_TeenModeWidget::secondLoadingReplacesTheFirst()
{
    // The set-up's restrictions are being saved when the user closes the
    // frame: two requests, one spinner.
    m_server->setReply(kSetConfig, LocalHttpServer::delayed(LocalHttpServer::okReply(), 100));
    reachRestrictions();
    // Not clickAndWait(): the save has to be still under way when the frame is closed. The delay
    // of 100 ms on its reply keeps it open.
    button(QStringLiteral("IM_GreenBgWhiteText_Button"), QStringLiteral("OK"))->click();
    QCOMPARE(m_widget->findChildren<WaitingSpinnerWidget *>().size(), 1);
    m_widget->onDialogClosed();
    QCOMPARE(m_widget->findChildren<WaitingSpinnerWidget *>().size(), 1);
    // Counts the widget's own active timers of 300000 ms, that is five minutes. Looking at direct
    // children only leaves out timers that belong to a spinner or another child. A second loading
    // has to replace the running timer along with the spinner, so the count stays at 1.
    const auto runningTimeouts = [this] {
        int running = 0;
        for (QTimer *timer :
             m_widget->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            running += timer->isActive() && timer->interval() == 300000 ? 1 : 0;
        return running;
    };
    QCOMPARE(runningTimeouts(), 1);
    // Both replies: every spinner is gone and the widget takes input again.
    m_replies->clear();
    // The save and the close request. The spinner and the timeout must be gone once both are
    // answered.
    QTRY_COMPARE(m_replies->count(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_widget->findChildren<WaitingSpinnerWidget *>().size(), 0);
    QCOMPARE(runningTimeouts(), 0);
    QVERIFY(m_widget->isEnabled());
    m_teenMode.install(*m_server);
}

// The test class is declared in a source file and not in a header, so the output of moc has to be
// included after it for the class's signals and slots to link.
ORV_TEST_MAIN(tst_TeenModeWidget)
#include "tst_teenmodewidget.moc"
