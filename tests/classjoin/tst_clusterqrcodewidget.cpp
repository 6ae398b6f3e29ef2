/*
 * Drives a ClusterQRCodeWidget in a shown window and checks what a user would get from it: labels,
 * the drawn QR code, clipboard contents, saved pictures, toasts, message boxes and tracked events.
 * A test builds a Tab, fills it through setClusterData() for a class or setData() for a public
 * course, then clicks a button or calls a slot and inspects the result. Pictures are checked by
 * reading their QR code back and comparing it with JoinLink. Settings, clipboard and the event
 * list are shared by the whole process, so init() prepares them before each test, and helpers that
 * answer dialogs must exist before the click that opens one.
 */
#include "classjoinfixture.h"
#include "filedialoganswerer.h"
#include "linktrap.h"
#include "messageboxwatcher.h"
#include "orvtest.h"
#include "qrcodereader.h"

#include "classjoin/clusterqrcodewidget.h"
#include "classjoin/qrcodelabel.h"
#include "hub/textbyid.h"

#include "imagepreviewwidget.h"
#include "orvsettings.h"
#include "orvtrack.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace ClassJoinFixture;

namespace {

// The QR checks compare the decoded text with this whole string, so a dropped or re-encoded query
// part such as "&from=qr" would fail them.
const QString JoinLink = QStringLiteral("https://in.example.org/join?sn=83746152&from=qr");

// A tab in a shown window, as the panel shows it.
struct Tab
{
    // The window has to be on screen before a test looks at it: isVisible() is true only when the
    // ancestors are shown too, and label positions are settled by the layout.
    Tab(bool isPublic, int identity = 0, bool liveMode = false)
        : window(std::make_unique<QWidget>())
    {
        // The window is the Qt parent, so destroying it destroys the tab as well; tab is a plain
        // pointer that must not be used or deleted after that.
        tab = new ClusterQRCodeWidget(isPublic, identity, window.get(), liveMode);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab);
        window->resize(688, 568);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Looks a child up by its object name and type at any depth under the tab. The result is null
    // when either does not match, so renaming an object in the widget breaks these tests at run
    // time, not when they are built.
    template<typename T = QLabel>
    T *child(const char *name) const
    {
        return tab->findChild<T *>(QLatin1String(name));
    }
    QPushButton *saveButton() const { return child<QPushButton>("IM_WhiteBgGreenText_Button"); }
    QPushButton *copyButton() const { return child<QPushButton>("IM_GreenBgWhiteText_Button"); }
    QWidget *overlay() const { return child<QWidget>("notOpenOverlay"); }
    QWidget *card() const { return child<QWidget>("clusterQRCodeCard"); }

    // Owns the whole widget tree. panelGoneWhileSaving() resets it early to delete the tab in the
    // middle of a save.
    std::unique_ptr<QWidget> window;
    ClusterQRCodeWidget *tab = nullptr;
};

QImage clipboardImage()
{
    return QGuiApplication::clipboard()->image();
}

// The bounding box of the dark pixels of image inside area.
QRect darkBounds(const QImage &image, const QRect &area)
{
    // Starts as a null rectangle, and uniting with a null rectangle gives the other one, so the
    // first dark pixel sets the bounds. With no dark pixel the result stays invalid, which callers
    // can test with isValid().
    QRect bounds;
    // QRect's bottom() and right() are the last row and column inside the area, hence the <= in
    // both loops: an area at y 206 with height 141 is scanned through row 346.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 60)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// is not a test itself but supplies the rows for the slot of the same name, and init() and
// cleanup() run around each row.
class tst_ClusterQRCodeWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void classCard_data();
    void classCard();
    void notOpen_data();
    void notOpen();
    void publicCourseCard();
    void teacherShownLiterally();
    void teacherFromTheLessonWhenUnknown();
    void lessonTime_data();
    void lessonTime();
    void tipText();
    void institutionHidden();

    void copyCard_data();
    void copyCard();
    void copyLinkInLiveMode();
    void saveCard_data();
    void saveCard();
    void saveRefused_data();
    void saveRefused();
    void saveCancelled();
    void panelGoneWhileSaving();

    void onePreviewAtATime_data();
    void onePreviewAtATime();

    void invitationCardPainted();
    void invitationCardBackgroundByScale();
    void saveInvitationCard();
    void copyInvitationCard();
    void copyInvitationCardWithoutFile();
    void copyInvitationCardNeverThroughALink();
    void noPublicCourseCard();

private:
    // Lives for one test row: made in init() and dropped in cleanup(), so the texts it holds
    // belong to the current row alone.
    std::unique_ptr<MessageBoxWatcher> m_boxes;
};

// Resets what tests share. Without the clearing, a check such as "exactly one event" or "no
// picture on the clipboard" would depend on which test ran before.
void tst_ClusterQRCodeWidget::init()
{
    ClassJoinFixture::load();
    OrvTrack::instance()->clearRecentEvents();
    QGuiApplication::clipboard()->clear();
    m_boxes = std::make_unique<MessageBoxWatcher>();
}

void tst_ClusterQRCodeWidget::cleanup()
{
    m_boxes.reset();
}

// The two flags say whether a name is too long for its label. The markup row is short, so it must
// come through unshortened with its tags and "&amp;" as typed; the last row adds quotes and double
// spaces, which a careless conversion to HTML would lose in the tooltip.
void tst_ClusterQRCodeWidget::classCard_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("school");
    QTest::addColumn<bool>("nameElided");
    QTest::addColumn<bool>("schoolElided");
    QTest::newRow("short") << "Class Seven"
                           << "North School" << false << false;
    QTest::newRow("markup kept as text") << "<b>Seven</b> &amp; co"
                                         << "<i>North</i>" << false << false;
    QTest::newRow("long names") << QString(60, QLatin1Char('M')) << QString(60, QLatin1Char('S'))
                                << true << true;
    QTest::newRow("spaces and quotes") << "7 \"A\"  " + QString(50, QLatin1Char('x'))
                                       << "North  " + QString(80, QLatin1Char('y')) << true << true;
}

void tst_ClusterQRCodeWidget::classCard()
{
    QFETCH(QString, className);
    QFETCH(QString, school);
    QFETCH(bool, nameElided);
    QFETCH(bool, schoolElided);
    Tab t(false);
    t.tab->setClusterData(ClassId, QStringLiteral("83746152"), JoinLink, school, className,
                          SchoolId, true);

    QLabel *name = t.child("nameLabel");
    // Plain text format keeps a class called "<b>Seven</b>" from being shown as a bold "Seven".
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(name->text() != className, nameElided);
    QLabel *institution = t.child("institutionLabel");
    QCOMPARE(institution->textFormat(), Qt::PlainText);
    QCOMPARE(institution->text() != school, schoolElided);
    if (!schoolElided)
        QCOMPARE(institution->text(), school);
    // Every tooltip shows the full name exactly, whatever it holds.
    for (auto [label, full, elided] : { std::make_tuple(name, className, nameElided),
                                        std::make_tuple(institution, school, schoolElided) }) {
        // A name that fits needs no tooltip. A shortened one gets a rich text tooltip, and turning
        // that back into plain text must give the full name, double spaces included.
        if (!elided) {
            QVERIFY(label->toolTip().isEmpty());
            continue;
        }
        QVERIFY(isRichText(label->toolTip()));
        QCOMPARE(plainText(label->toolTip()), full);
    }

    // The code on the card reads back as the join link.
    QLabel *qr = t.child("qrCodeLabel");
    QCOMPARE(qr->size(), QSize(116, 116));
    QCOMPARE(QrCodeReader::read(qr->pixmap(Qt::ReturnByValue).toImage()), JoinLink);
    QCOMPARE(t.child("tipLabel")->text(), textById("ID_clusterqrcode_ScanQRCToJoinClass"));
    // A pixel near the middle of the avatar tells which picture was used: red is expected for the
    // class, while publicCourseCard() expects blue for the course.
    QVERIFY(t.child("avatarLabel")->pixmap(Qt::ReturnByValue).toImage().pixelColor(22, 22)
            == QColor(Qt::red));
    // The time row belongs to lessons, so a class card must keep it hidden.
    QVERIFY(!t.child("timeLabel")->isVisible());
    QVERIFY(t.saveButton()->isVisible());
    QVERIFY(t.copyButton()->isVisible());
    QVERIFY(!t.overlay()->isVisible());
}

void tst_ClusterQRCodeWidget::notOpen_data()
{
    QTest::addColumn<int>("identity");
    QTest::newRow("head teacher's assistant (may not change it)") << 1;
    QTest::newRow("head teacher") << 0;
    QTest::newRow("other identity") << 3;
}

// Passing false as the last argument of setClusterData() puts the notice over the code and hides
// the save and copy buttons and the tip. The identity decides what the notice offers: 1 gets the
// line about contacting the head teacher, 0 and 3 get the button that leads to the setting.
void tst_ClusterQRCodeWidget::notOpen()
{
    QFETCH(int, identity);
    Tab t(false, identity);
    // The spy is connected before any click, since it records only signals sent after it was made.
    QSignalSpy goToSet(t.tab, &ClusterQRCodeWidget::onGoToOpenBtnChicked);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QStringLiteral("North"),
                          QStringLiteral("Seven"), SchoolId, false);

    QVERIFY(t.overlay()->isVisible());
    QVERIFY(!t.saveButton()->isVisible());
    QVERIFY(!t.copyButton()->isVisible());
    QVERIFY(!t.child("tipLabel")->isVisible());
    // The notice covers the code, top edges in line, 42 px into the card.
    QCOMPARE(t.overlay()->pos(), QPoint(42, t.child("qrCodeLabel")->y()));
    auto *button = t.child<QPushButton>("goToSetButton");
    QLabel *contact = nullptr;
    // This label is found by its text instead of an object name, so the check depends on the
    // notice using exactly this text ID.
    for (QLabel *label : t.overlay()->findChildren<QLabel *>()) {
        if (label->text() == textById("ID_clusterjoin_ContactTheHeadTeacherToOpen"))
            contact = label;
    }
    QVERIFY(contact);
    QCOMPARE(contact->isVisible(), identity == 1);
    QCOMPARE(button->isVisible(), identity != 1);
    if (button->isVisible()) {
        // Clicked only where the button is shown; for identity 1 the hidden button is the expected
        // result and there is no signal to count.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(goToSet.count(), 1);
    }

    // Access granted later: back to the join state.
    t.tab->setClusterData(ClassId, QString(), JoinLink, QStringLiteral("North"),
                          QStringLiteral("Seven"), SchoolId, true);
    QVERIFY(!t.overlay()->isVisible());
    QVERIFY(t.copyButton()->isVisible());
}

void tst_ClusterQRCodeWidget::publicCourseCard()
{
    // The public card uses a smaller code than the class card, 82 px instead of 116, which leaves
    // room for the time, duration and teacher rows.
    Tab t(true);
    OrvEngine::LessonInfo openings = lesson();
    t.tab->setData(QStringLiteral("83746152"), JoinLink, QStringLiteral("North School"), openings,
                   qint64(CourseId));

    QCOMPARE(t.child("nameLabel")->text(), QStringLiteral("Openings"));
    QCOMPARE(t.child("qrCodeLabel")->size(), QSize(82, 82));
    QCOMPARE(QrCodeReader::read(t.child("qrCodeLabel")->pixmap(Qt::ReturnByValue).toImage()),
             JoinLink);
    QCOMPARE(t.child("avatarLabel")->pixmap(Qt::ReturnByValue).toImage().pixelColor(22, 22),
             QColor(Qt::blue));
    const QString tip = t.child("tipLabel")->text();
    // The tip may be shortened to fit. Dropping its last character removes a possible ellipsis,
    // and what is left must be the start of the full text; an unshortened tip passes as well.
    QVERIFY(textById("ID_clusterqrcode_ScanQRCToJoinPublicClass").startsWith(tip.chopped(1)));
    // The tooltip stays empty here whether or not the tip was cut, unlike tipText(), where a tip
    // set by setTipText() gets one.
    QVERIFY(t.child("tipLabel")->toolTip().isEmpty());
    QCOMPARE(plainText(t.child("durationLabel")->text()),
             textById("ID_Duration") + QStringLiteral(": 45 min"));
    QCOMPARE(plainText(t.child("teacherLabel")->text()),
             textById("ID_Teacher") + QStringLiteral(": Wu Lei"));
    for (const char *name : { "timeLabel", "durationLabel", "teacherLabel", "tipLabel" })
        QVERIFY2(t.child(name)->isVisible(), name);
    QVERIFY(!t.overlay()->isVisible());
    QVERIFY(t.saveButton()->isVisible());

    // A class after a course: the lesson rows go again.
    t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                          SchoolId, true);
    QVERIFY(!t.child("teacherLabel")->isVisible());
}

// Names come from users, so a teacher name with an ampersand, tags and quotes must appear as typed
// even though the label's text is run through plainText() before the comparison.
void tst_ClusterQRCodeWidget::teacherShownLiterally()
{
    Tab t(true);
    OrvEngine::LessonInfo openings = lesson();
    openings.teacherUid = 0;
    openings.teacherName = QStringLiteral("A&B <i>x</i> \"q\"");
    // The length is in seconds: 61 * 60 = 3660 must show as "61 min", with no split into hours and
    // minutes.
    openings.length = 61 * 60;
    t.tab->setData(QString(), JoinLink, QString(), openings, qint64(CourseId));
    QCOMPARE(plainText(t.child("teacherLabel")->text()),
             textById("ID_Teacher") + QStringLiteral(": A&B <i>x</i> \"q\""));
    QCOMPARE(plainText(t.child("durationLabel")->text()),
             textById("ID_Duration") + QStringLiteral(": 61 min"));
}

// With the lesson left as it is, publicCourseCard() expects "Wu Lei". Here the teacher's id is one
// that cannot be found, and the card must fall back to "Mr Wu".
void tst_ClusterQRCodeWidget::teacherFromTheLessonWhenUnknown()
{
    Tab t(true);
    OrvEngine::LessonInfo openings = lesson();
    openings.teacherUid = 999;
    // Has to be announced before setData() logs it. Qt Test also fails the test if the announced
    // message never arrives, so this line proves that the lookup was tried and missed.
    QTest::ignoreMessage(QtInfoMsg, "can not find user info: 999");
    t.tab->setData(QString(), JoinLink, QString(), openings, qint64(CourseId));
    QCOMPARE(plainText(t.child("teacherLabel")->text()),
             textById("ID_Teacher") + QStringLiteral(": Mr Wu"));
}

// The year-first date with the Beijing label needs both a Chinese interface and a zone in China.
// Changing either one gives the month-first date with a UTC offset. In early March Berlin is still
// on winter time, hence +01:00.
void tst_ClusterQRCodeWidget::lessonTime_data()
{
    QTest::addColumn<QLocale>("interface");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");
    const QString beijing = textById("ID_clustersecret_BeijingTime");
    QTest::newRow("chinese in china") << QLocale(QLocale::Chinese) << QByteArray("Asia/Shanghai")
                                      << "2024/03/05 09:30 (" + beijing + ")";
    QTest::newRow("english in china") << QLocale(QLocale::English) << QByteArray("Asia/Shanghai")
                                      << QStringLiteral("03/05/2024 09:30 (UTC+08:00)");
    QTest::newRow("chinese in berlin") << QLocale(QLocale::Chinese) << QByteArray("Europe/Berlin")
                                       << QStringLiteral("03/05/2024 09:30 (UTC+01:00)");
}

void tst_ClusterQRCodeWidget::lessonTime()
{
    QFETCH(QLocale, interface);
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    // Zone and interface language must be in place before setData(), which builds the text.
    // lesson() is also called under the zone, and the expected clock time is 09:30 in both zones.
    TimeZoneScope tz(zone);
    OrvSettings::instance()->setUiLocaleLang(interface);
    Tab t(true);
    t.tab->setData(QString(), JoinLink, QString(), lesson(), qint64(CourseId));
    QCOMPARE(plainText(t.child("timeLabel")->text()), textById("ID_Time") + ": " + expected);
}

// A tip set by the caller is shortened to one that ends in an ellipsis (U+2026), with the full
// wording in the tooltip. The tags and the "&amp;" in it must survive as plain characters.
void tst_ClusterQRCodeWidget::tipText()
{
    Tab t(false, 0, true);
    const QString tip = QStringLiteral("Scan <b>this</b> with &amp; phone ") + QString(40, 'w');
    t.tab->setTipText(tip);
    QLabel *label = t.child("tipLabel");
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QVERIFY(isRichText(label->toolTip()));
    QCOMPARE(plainText(label->toolTip()), tip);
}

void tst_ClusterQRCodeWidget::institutionHidden()
{
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QStringLiteral("North"),
                          QStringLiteral("Seven"), SchoolId, false);
    // Taken before hiding the label, to show afterwards that the code really moved up. Access is
    // off in this test so that the notice is on screen and can be followed.
    const int before = t.child("qrCodeLabel")->y();
    t.tab->setInstitutionVisible(false);
    QVERIFY(!t.child("institutionLabel")->isVisible());
    // The content moved up, and the notice with it once the layout ran.
    QTRY_VERIFY(t.child("qrCodeLabel")->y() < before);
    QTRY_COMPARE(t.overlay()->pos(), QPoint(42, t.child("qrCodeLabel")->y()));
    t.tab->setInstitutionVisible(true);
    QVERIFY(t.child("institutionLabel")->isVisible());
}

// The copied picture is less tall than the saved one: 375 against 380 rows for a class, 390
// against 398 for a public course. The sizes in saveCard_data() are therefore separate on purpose
// and should not be merged with these.
void tst_ClusterQRCodeWidget::copyCard_data()
{
    QTest::addColumn<bool>("isPublic");
    QTest::addColumn<QSize>("size");
    QTest::newRow("class") << false << QSize(280, 375);
    QTest::newRow("public course") << true << QSize(280, 390);
}

void tst_ClusterQRCodeWidget::copyCard()
{
    QFETCH(bool, isPublic);
    QFETCH(QSize, size);
    Tab t(isPublic);
    if (isPublic)
        t.tab->setData(QString(), JoinLink, QString(), lesson(), qint64(CourseId));
    else
        t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                              SchoolId, true);
    // The button handler runs inside this call, so the clipboard, the event and the toast can be
    // checked right after it.
    QTest::mouseClick(t.copyButton(), Qt::LeftButton);

    const QImage copied = clipboardImage();
    QCOMPARE(copied.size(), size);
    QCOMPARE(QrCodeReader::read(copied), JoinLink);
    const auto events = OrvTrack::instance()->recentEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QStringLiteral("ShareClass"));
    // The tracked values are fixed Chinese strings and not translated texts: the content is "QR
    // code" and the tab name here is "copy QR code". saveCard() expects "save picture" as its tab
    // name.
    QCOMPARE(events.first().fields.value("share_content").toString(), QStringLiteral("二维码"));
    QCOMPARE(events.first().fields.value("tab_name").toString(), QStringLiteral("复制二维码"));
    QCOMPARE(toasts(t.tab), QStringList { textById("ID_Copied") });
}

// In live mode the copy button hands out the link as text and no picture, and the press is not
// tracked, although the toast is the same as for a copied card.
void tst_ClusterQRCodeWidget::copyLinkInLiveMode()
{
    Tab t(true, 0, true);
    t.tab->setCopyButtonText(textById("ID_copylink"));
    t.tab->setData(QString(), JoinLink, QString(), lesson(), qint64(CourseId));
    QTest::mouseClick(t.copyButton(), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), JoinLink);
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
    QCOMPARE(toasts(t.tab), QStringList { textById("ID_Copied") });
}

void tst_ClusterQRCodeWidget::saveCard_data()
{
    QTest::addColumn<bool>("isPublic");
    QTest::addColumn<QSize>("size");
    QTest::newRow("class") << false << QSize(280, 380);
    QTest::newRow("public course") << true << QSize(280, 398);
}

void tst_ClusterQRCodeWidget::saveCard()
{
    QFETCH(bool, isPublic);
    QFETCH(QSize, size);
    // Two folders keep the two uses of the setting apart: the dialog must propose a file in start,
    // and after saving into target the setting must point to target.
    QTemporaryDir start;
    QTemporaryDir target;
    OrvSettings::instance()->setSaveAsFilesPath(start.path());
    Tab t(isPublic);
    if (isPublic)
        t.tab->setData(QString(), JoinLink, QString(), lesson(), qint64(CourseId));
    else
        t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                              SchoolId, true);
    const QString file = target.filePath(QStringLiteral("class card.png"));
    // Must exist before the click. The click does not return until the save dialog has been
    // answered, so nothing placed after it could supply the file name.
    FileDialogAnswerer dialogs({ file });
    QTest::mouseClick(t.saveButton(), Qt::LeftButton);

    QCOMPARE(dialogs.shown().size(), 1);
    const FileDialogAnswerer::Shown offered = dialogs.shown().first();
    QCOMPARE(offered.caption, textById("ID_SaveFile"));
    // The folder is escaped because a path may hold characters with a meaning in a pattern. The
    // date and the six digits after it change from run to run, so only their shape is checked.
    QVERIFY2(QRegularExpression(QRegularExpression::escape(start.path())
                                + "/veltraqr_gkk-1_\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.png")
                     .match(offered.proposedFile)
                     .hasMatch(),
             qPrintable(offered.proposedFile));
    QCOMPARE(offered.nameFilters,
             QStringList { textById("ID_clusterqrcode_PngFiles") + QStringLiteral(" (*.png)") });
    const QImage saved(file);
    QCOMPARE(saved.size(), size);
    QCOMPARE(QrCodeReader::read(saved), JoinLink);
    QCOMPARE(OrvSettings::instance()->getSaveAsFilesPath(), target.path());
    QCOMPARE(toasts(t.tab), QStringList { textById("ID_UserQRCode_PictureSaved") });
    QCOMPARE(OrvTrack::instance()->recentEvents().first().fields.value("tab_name").toString(),
             QStringLiteral("保存图片"));
    QVERIFY(m_boxes->texts().isEmpty());
}

// Two ways to fail after a file was chosen: a folder that does not exist, and a good folder with a
// suffix that Qt cannot write. They lead to different messages.
void tst_ClusterQRCodeWidget::saveRefused_data()
{
    QTest::addColumn<QString>("relativeName");
    QTest::addColumn<bool>("folderRefused");
    QTest::newRow("folder missing") << "missing/card.png" << true;
    // The folder takes files, but no picture can be written under a
    // suffix no image writer knows.
    QTest::newRow("write fails") << "card.unknownformat" << false;
}

void tst_ClusterQRCodeWidget::saveRefused()
{
    QFETCH(QString, relativeName);
    QFETCH(bool, folderRefused);
    QTemporaryDir start;
    QTemporaryDir target;
    OrvSettings::instance()->setSaveAsFilesPath(start.path());
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                          SchoolId, true);
    const QString file = target.filePath(relativeName);
    FileDialogAnswerer dialogs({ file });
    QTest::mouseClick(t.saveButton(), Qt::LeftButton);

    QCOMPARE(m_boxes->texts().size(), 1);
    // For the missing folder only the folder's name is looked for in the message, while the failed
    // write must show exactly the general text.
    if (folderRefused)
        QVERIFY(m_boxes->texts().first().contains(QStringLiteral("missing")));
    else
        QCOMPARE(m_boxes->texts().first(), textById("ID_SAVEFAILED"));
    QVERIFY(!QFile::exists(file));
    // A failed save must not move the remembered folder, so the next dialog still starts where the
    // last good one did.
    QCOMPARE(OrvSettings::instance()->getSaveAsFilesPath(), start.path());
    QVERIFY(toasts(t.tab).isEmpty());
}

// Whoever embeds the panel deletes it while the save dialog is open: the
// dialog goes with it, and nothing is written or told.
void tst_ClusterQRCodeWidget::panelGoneWhileSaving()
{
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                          SchoolId, true);
    // A QPointer turns null when its object is destroyed. t.tab would keep pointing at freed
    // memory, so the checks after the deletion use this guard.
    const QPointer<ClusterQRCodeWidget> guard(t.tab);
    bool asked = false;
    // The timer is due at once but can fire only when an event loop runs, and the first one to run
    // is that of the save dialog opened by click() below. The deletion therefore happens while the
    // dialog is up.
    QTimer::singleShot(0, this, [&] {
        // Confirms that the dialog was really open at that moment; otherwise the test would pass
        // without having tried the case it is about.
        asked = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr;
        t.window.reset();
    });
    t.saveButton()->click();
    QVERIFY(asked);
    QVERIFY(!guard);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_boxes->texts().isEmpty());
}

// Leaving the dialog without a file is not an error: neither a message box nor a toast may follow.
void tst_ClusterQRCodeWidget::saveCancelled()
{
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                          SchoolId, true);
    FileDialogAnswerer dialogs({ QString() });
    QTest::mouseClick(t.saveButton(), Qt::LeftButton);
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY(m_boxes->texts().isEmpty());
    QVERIFY(toasts(t.tab).isEmpty());
    // The press was counted before the dialog opened.
    QCOMPARE(OrvTrack::instance()->recentEvents().size(), 1);
}

// The title follows the kind of card, and live mode takes precedence: a public tab in live mode is
// titled as a live page and not as a public course.
void tst_ClusterQRCodeWidget::onePreviewAtATime_data()
{
    QTest::addColumn<bool>("isPublic");
    QTest::addColumn<bool>("liveMode");
    QTest::addColumn<QString>("title");
    QTest::newRow("class") << false << false << textById("ID_ClusterInfo_ClassQRC");
    QTest::newRow("public course") << true << false << textById("ID_clusterqrcode_PublicCourseQRC");
    QTest::newRow("live page") << true << true << textById("ID_Live_Playback_QRCode");
}

void tst_ClusterQRCodeWidget::onePreviewAtATime()
{
    QFETCH(bool, isPublic);
    QFETCH(bool, liveMode);
    QFETCH(QString, title);
    Tab t(isPublic, 0, liveMode);
    if (isPublic)
        t.tab->setData(QString(), JoinLink, QString(), lesson(), qint64(CourseId));
    else
        t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                              SchoolId, true);
    auto *qr = t.child<QRCodeLabel>("qrCodeLabel");
    QTest::mouseClick(qr, Qt::LeftButton);
    // The second click comes while the first preview is still open and must not add another, as
    // the count of one below shows.
    QTest::mouseClick(qr, Qt::LeftButton);

    QList<ImagePreviewWidget *> previews = t.tab->findChildren<ImagePreviewWidget *>();
    QCOMPARE(previews.size(), 1);
    ImagePreviewWidget *preview = previews.first();
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->title(), title);
    QCOMPARE(QrCodeReader::read(preview->pixmap().toImage()), JoinLink);

    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    // Polled because a widget may be deleted only later from the event loop after it is closed.
    // Waiting for the empty list shows that closed previews do not pile up under the tab.
    QTRY_VERIFY(t.tab->findChildren<ImagePreviewWidget *>().isEmpty());
}

void tst_ClusterQRCodeWidget::invitationCardPainted()
{
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QStringLiteral("North School"),
                          QStringLiteral("Class Seven"), SchoolId, true);
    const QImage card = t.tab->renderInvitationPixmap(1.64).toImage();
    // The base card is 268 x 412. Times 1.64 that is 439.52 x 675.68, and the fractions are cut
    // off, not rounded.
    QCOMPARE(card.size(), QSize(439, 675));
    // Avatar into x 20..118, y 26..123.
    QCOMPARE(card.pixelColor(69, 75), QColor(Qt::red));
    // The code is square, centred in its 165 x 141 box at x 137..301,
    // y 206..346, and reads back as the link.
    const QRect code = darkBounds(card, QRect(137, 206, 165, 141));
    QVERIFY(code.isValid());
    QCOMPARE(code.width(), code.height());
    // The box spans x 137 to 301, so its middle is 219. One pixel of play covers a code whose
    // width cannot be centred exactly.
    QVERIFY(qAbs(code.center().x() - 219) <= 1);
    QCOMPARE(QrCodeReader::read(card.copy(137, 206, 165, 141)), JoinLink);

    // The names and the tip are painted into their boxes: white on the
    // header, grey below the code.
    const QImage unnamed = [&] {
        t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QString(), SchoolId, true);
        return t.tab->renderInvitationPixmap(1.64).toImage();
    }();
    QVERIFY(card.copy(128, 36, 281, 50) != unnamed.copy(128, 36, 281, 50));
    QVERIFY(card.copy(128, 86, 281, 37) != unnamed.copy(128, 86, 281, 37));
    bool greyTip = false;
    // These rows start below the code's box, which ends at 346. A gray value strictly between 60
    // and 200 rules out the white background and solid black; both loops stop at the first match.
    for (int y = 350; y < 479 && !greyTip; ++y) {
        for (int x = 19; x < 420 && !greyTip; ++x)
            greyTip = qGray(card.pixel(x, y)) < 200 && qGray(card.pixel(x, y)) > 60;
    }
    QVERIFY(greyTip);
}

// The header edge scales with the card: 116 * 1.64 is about 190. Each card is sampled four rows
// above and four rows below its own edge, at rows 112 and 120 and at rows 186 and 194, so a
// background made for the other size would be noticed.
void tst_ClusterQRCodeWidget::invitationCardBackgroundByScale()
{
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QString(), SchoolId, true);
    QCOMPARE(t.tab->renderInvitationPixmap(1.0).size(), QSize(268, 412));
    // Each background's header ends where its own size puts it: at 116 of
    // 412 rows for scale 1, at 190 of 675 for the larger card.
    const QImage small = t.tab->renderInvitationPixmap(1.0).toImage();
    const QImage large = t.tab->renderInvitationPixmap(1.64).toImage();
    QCOMPARE(small.pixelColor(5, 112).green() < 255, true);
    QCOMPARE(small.pixelColor(5, 120), QColor(Qt::white));
    QVERIFY(large.pixelColor(5, 186) != QColor(Qt::white));
    QCOMPARE(large.pixelColor(5, 194), QColor(Qt::white));
}

void tst_ClusterQRCodeWidget::saveInvitationCard()
{
    QTemporaryDir target;
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QStringLiteral("North"),
                          QStringLiteral("Seven"), SchoolId, true);
    const QString file = target.filePath(QStringLiteral("invitation.png"));
    FileDialogAnswerer dialogs({ file });
    // The slot is called by name through the meta-object system. A renamed slot still compiles,
    // but invokeMethod() then returns false, which QVERIFY reports. Within one thread the call is
    // direct, so the file is written by the time it returns.
    QVERIFY(QMetaObject::invokeMethod(t.tab, "saveInvitationBtnSlot"));
    const QImage saved(file);
    QCOMPARE(saved.size(), QSize(439, 675));
    QCOMPARE(QrCodeReader::read(saved), JoinLink);
    QCOMPARE(OrvSettings::instance()->getSaveAsFilesPath(), target.path());
    QCOMPARE(toasts(t.tab), QStringList { textById("ID_UserQRCode_PictureSaved") });
    // Unlike the save button on the card, this slot records no event.
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
}

void tst_ClusterQRCodeWidget::copyInvitationCard()
{
    QTemporaryDir temp;
    // On Unix, Qt takes its temporary folder from TMPDIR. Setting it before the copy sends the
    // card's file into this test's own folder.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QStringLiteral("North"),
                          QStringLiteral("Seven"), SchoolId, true);
    const QString file = temp.filePath(QStringLiteral("veltra_tempimg_forcopy.png"));
    // Leaves a file with other content at the card's name, so the copy has to replace it and not
    // take an existing file for a finished picture.
    QFile stale(file);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("not a picture");
    stale.close();

    // The second pass meets the file written by the first, so copying again must work too. The
    // clipboard data is fetched anew in each pass because a copy replaces the earlier data object.
    for (int copy = 0; copy < 2; ++copy) {
        QVERIFY(QMetaObject::invokeMethod(t.tab, "copyInvitationBtnSlot"));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // The clipboard offers the card in two forms, a file URL and the picture itself, so that
        // programs that accept only one of them can still paste it.
        QCOMPARE(data->urls(), QList<QUrl> { QUrl::fromLocalFile(file) });
        QVERIFY(data->hasImage());
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(439, 675));
        QCOMPARE(QrCodeReader::read(QImage(file)), JoinLink);
    }
    QCOMPARE(toasts(t.tab).size(), 2);
    qunsetenv("TMPDIR");
}

// Every user writes in the temporary folder: the card's file is the
// user's alone, and a link left at its name is replaced, never followed.
void tst_ClusterQRCodeWidget::copyInvitationCardNeverThroughALink()
{
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const QString file = temp.filePath(QStringLiteral("veltra_tempimg_forcopy.png"));
    const LinkTrap trap(file, temp.filePath(QStringLiteral("victim.txt")));
    // If the link could not be set up, the later checks would pass without testing anything, so
    // this is settled first.
    QVERIFY(trap.armed());
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QStringLiteral("North"),
                          QStringLiteral("Seven"), SchoolId, true);
    QVERIFY(QMetaObject::invokeMethod(t.tab, "copyInvitationBtnSlot"));
    qunsetenv("TMPDIR");

    QVERIFY(trap.victimKept());
    QVERIFY(LinkTrap::ownerOnlyFile(file));
    QCOMPARE(QrCodeReader::read(QImage(file)), JoinLink);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls(),
             QList<QUrl> { QUrl::fromLocalFile(file) });
}

// When the file cannot be written, copying falls back to the picture alone, which must still carry
// a readable code.
void tst_ClusterQRCodeWidget::copyInvitationCardWithoutFile()
{
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    // A folder in the file's place: it can be neither removed nor written.
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("veltra_tempimg_forcopy.png")));
    Tab t(false);
    t.tab->setClusterData(ClassId, QString(), JoinLink, QString(), QStringLiteral("Seven"),
                          SchoolId, true);
    QVERIFY(QMetaObject::invokeMethod(t.tab, "copyInvitationBtnSlot"));
    qunsetenv("TMPDIR");
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Only the picture: a file that was not written is not offered.
    QVERIFY(!data->hasUrls());
    QVERIFY(data->hasImage());
    QCOMPARE(QrCodeReader::read(qvariant_cast<QImage>(data->imageData())), JoinLink);
}

// Invitation cards exist for classes only. On a public tab both slots can still be called, but
// they return without opening a dialog, touching the clipboard or showing a toast.
void tst_ClusterQRCodeWidget::noPublicCourseCard()
{
    Tab t(true);
    t.tab->setData(QString(), JoinLink, QString(), lesson(), qint64(CourseId));
    // An answer is kept ready although no dialog is expected: one opened by mistake would show up
    // in shown() and fail the check below.
    FileDialogAnswerer dialogs({ QStringLiteral("/tmp/never.png") });
    // A known text makes an untouched clipboard recognisable; an empty one could not be told from
    // one that had been cleared.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QVERIFY(QMetaObject::invokeMethod(t.tab, "saveInvitationBtnSlot"));
    QVERIFY(QMetaObject::invokeMethod(t.tab, "copyInvitationBtnSlot"));
    QVERIFY(dialogs.shown().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(toasts(t.tab).isEmpty());
    QVERIFY(t.tab->grabInvitationCard(2.0).isNull());
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, so
// its generated code has to be compiled in this same unit, after the class.
ORV_TEST_MAIN(tst_ClusterQRCodeWidget)
#include "tst_clusterqrcodewidget.moc"
