/*
 * Checks ClusterSecretWidget, which shows an invitation as a card of rows and copies it as text,
 * for a class or for a public course. Tab puts the widget in a shown window; a test then fills it
 * through setClusterData() for a class or setData() for a public course and reads the child labels
 * and buttons by object name. The nickname, the time zone and the interface language have to be
 * set before the tab is made. The clipboard and the tracked events are shared by the whole
 * process, so init() clears them before every test.
 */
#include "classjoinfixture.h"
#include "orvtest.h"

#include "classjoin/clustersecretwidget.h"
#include "classjoin/invitationclipboard.h"
#include "classjoin/wordwraplabel.h"
#include "hub/textbyid.h"

#include "coreengine.h"
#include "orvsettings.h"
#include "orvtrack.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace ClassJoinFixture;

namespace {

// The tab takes the public course id from the sn value: publicCourseRows() passes this link and
// expects 83746152. The second parameter makes sure that the id ends at the ampersand.
const QString JoinLink = QStringLiteral("https://in.example.org/join?sn=83746152&from=link");

// Owns a window with one ClusterSecretWidget in it. The widget is the window's child and is
// deleted with it, so the raw tab pointer stays valid as long as the Tab lives. The identity
// matters in notOpen(), where 1 may not open the class to joining and 0, the default, may.
struct Tab
{
    explicit Tab(bool isPublic, int identity = 0)
        : window(std::make_unique<QWidget>())
    {
        tab = new ClusterSecretWidget(isPublic, identity, window.get());
        auto *layout = new QVBoxLayout(window.get());
        // Without this the style's default margins would take part of the 688 by 568 given to the
        // window.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab);
        window->resize(688, 568);
        // A child's isVisible() is true only when all its ancestors are shown, so the window has
        // to be up before a test asks about the button or the notice.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QLabel *label(const char *name) const { return tab->findChild<QLabel *>(QLatin1String(name)); }
    // The info box's rows as a reader sees them, top to bottom.
    QStringList rows() const
    {
        QStringList texts;
        QWidget *box = tab->findChild<QWidget *>(QStringLiteral("infoBox"));
        // Labels nested deeper in the box are left out. The order is that of the child list, not
        // of the positions on screen, and hidden labels are included.
        for (QLabel *row : box->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A WordWrapLabel among them is not a row and would upset the row counts and the list
            // comparisons.
            if (!qobject_cast<WordWrapLabel *>(row))
                texts << plainText(row->text());
        }
        return texts;
    }
    QPushButton *copyButton() const
    {
        return tab->findChild<QPushButton *>(QStringLiteral("IM_GreenBgWhiteText_Button"));
    }
    QWidget *notice() const { return tab->findChild<QWidget *>(QStringLiteral("notOpenNotice")); }

    std::unique_ptr<QWidget> window;
    ClusterSecretWidget *tab = nullptr;
};

QString t(const char *id)
{
    return textById(id);
}

// shown is full, or full cut short with an ellipsis.
bool showsAs(const QString &shown, const QString &full)
{
    // "Clas" plus an ellipsis passes for "Class Seven", since chopped(1) leaves "Clas", a
    // beginning of the full text. "Clas" without the ellipsis does not pass.
    return shown == full || (shown.endsWith(QChar(0x2026)) && full.startsWith(shown.chopped(1)));
}

} // namespace

// Qt Test runs these slots in the order of declaration, feeds each test from the slot of the same
// name with _data added, and calls init() before every data row, not just once per test.
class tst_ClusterSecretWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void initialCard();
    void classRows_data();
    void classRows();
    void classInvitationText();
    void inviterShownAsWritten_data();
    void inviterShownAsWritten();
    void notOpen_data();
    void notOpen();
    void publicCourseRows();
    void publicCourseInvitationText();
    void lessonTime_data();
    void lessonTime();

    void copyButtonRecordsTheCopy();
    void automaticCopyRecordsNothing();
    void noCopyWhileTheButtonIsOffScreen();
    void email();
    void institutionHidden();
    void hintWrapsInTheBox();
};

void tst_ClusterSecretWidget::init()
{
    // Tests change the user's nickname and the interface language without putting them back, so
    // the next one depends on load() for its starting state. For example, inviterShownAsWritten()
    // renames the user, and publicCourseInvitationText(), which runs later, expects Mia again.
    ClassJoinFixture::load();
    // Checks such as exactly one event, or none, only mean something when nothing is left from an
    // earlier copy.
    OrvTrack::instance()->clearRecentEvents();
    QGuiApplication::clipboard()->clear();
}

void tst_ClusterSecretWidget::initialCard()
{
    Tab tab(false);
    // Before any data is set each row is its label and ": " with no value. These text ids differ
    // from the ones in classRows(), so filling a row replaces its label too.
    QCOMPARE(tab.rows(),
             (QStringList { t("ID_BindInstallPlace_Class") + ": ",
                            t("ID_clustersecret_ClassID") + ": ",
                            t("ID_clustersecret_Link") + ": " }));
    QVERIFY(tab.copyButton()->isVisible());
    QVERIFY(!tab.notice()->isVisible());
    QCOMPARE(tab.tab->findChild<QWidget *>(QStringLiteral("clusterSecretCard"))->size(),
             QSize(330, 430));
    // A public course has five rows where a class has three, and its card is 20 pixels taller, 450
    // against 430.
    Tab course(true);
    QCOMPARE(course.rows().size(), 5);
    QCOMPARE(course.tab->findChild<QWidget *>(QStringLiteral("clusterSecretCard"))->size(),
             QSize(330, 450));
}

void tst_ClusterSecretWidget::classRows_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("school");
    QTest::newRow("plain") << "Class Seven" << JoinLink << "North School";
    // Each value would read differently if taken for markup: the tags would vanish, and the &amp;
    // in the link would turn into a bare ampersand.
    QTest::newRow("markup in every value") << "<b>Seven</b> & \"co\""
                                           << "x.org/?a&amp;<i>2"
                                           << "<b>North</b>";
    // Name, link and school are long together here and short together in the other rows, because
    // classRows() picks its checks by the name alone.
    QTest::newRow("long") << QString(70, QLatin1Char('m')) << JoinLink + QString(80, 'z')
                          << QString(90, QLatin1Char('s'));
}

void tst_ClusterSecretWidget::classRows()
{
    QFETCH(QString, className);
    QFETCH(QString, link);
    QFETCH(QString, school);
    Tab tab(false);
    // The order is link, school, class name, unlike that of the data columns. The last argument,
    // true here, keeps the copy button; with false the notice takes its place, see notOpen().
    tab.tab->setClusterData(link, school, className, ClassId, SchoolId, true);

    // The class name is on the card twice, in nameLabel and in the first row, and both must show
    // the same text, shortened alike.
    const QString name = tab.label("nameLabel")->text();
    // A row is label, space, value, so everything from field 1 on is the link. This holds as long
    // as the label text has no space of its own.
    const QString shownLink = tab.rows().value(2).section(QLatin1Char(' '), 1);
    // Each row reads as its value, elided where long, never as markup.
    QCOMPARE(tab.rows(),
             (QStringList { t("ID_clustersecret_Class") + " " + name,
                            t("ID_clustersecret_ClassID1") + " 40123",
                            t("ID_clustersecret_Link1") + " " + shownLink }));
    QCOMPARE(tab.label("nameLabel")->textFormat(), Qt::PlainText);
    QCOMPARE(tab.label("institutionLabel")->textFormat(), Qt::PlainText);
    QVERIFY2(showsAs(shownLink, link), qPrintable(shownLink));
    // A name shown in full needs no tooltip, and the school must then be complete as well.
    if (name == className) {
        QCOMPARE(tab.label("institutionLabel")->text(), school);
        QVERIFY(tab.label("nameLabel")->toolTip().isEmpty());
        QVERIFY(tab.label("institutionLabel")->toolTip().isEmpty());
    } else {
        QVERIFY(showsAs(name, className));
        QVERIFY(shownLink != link);
        // What was cut off has to be readable in the tooltip. It is rich text, which Qt can wrap
        // over several lines, so plainText() turns it back before it is compared with the full
        // value.
        for (auto [label, full] : { std::make_pair(tab.label("nameLabel"), className),
                                    std::make_pair(tab.label("institutionLabel"), school) }) {
            QVERIFY(isRichText(label->toolTip()));
            QCOMPARE(plainText(label->toolTip()), full);
        }
    }
    QCOMPARE(tab.label("inviterLabel")->text(), QStringLiteral("Mia"));
    QCOMPARE(tab.label("inviteTextLabel")->text(), t("ID_clustersecret_invitesyou"));
    // One pixel inside the picture is enough to tell which one was loaded: red here, blue in
    // publicCourseRows().
    QCOMPARE(tab.label("avatarLabel")->pixmap(Qt::ReturnByValue).toImage().pixelColor(22, 22),
             QColor(Qt::red));
}

void tst_ClusterSecretWidget::classInvitationText()
{
    Tab tab(false);
    // Escaping would make &amp;amp; of the &amp; in this link, and removing markup would leave a
    // bare ampersand. Either would break the copied link and fail the comparison.
    const QString link = QStringLiteral("https://x.org/j?a=1&amp;b");
    tab.tab->setClusterData(link, QStringLiteral("North"), QStringLiteral("<b>Seven</b>"), 123,
                            SchoolId, true);
    // Values in full and as they are: the copied text is not markup.
    QCOMPARE(tab.tab->getInlikeData(),
             QStringLiteral("Mia ") + t("ID_clustersecret_invitesyou") + "\n* "
                     + t("ID_clustersecret_Class") + " <b>Seven</b>\n* "
                     + t("ID_clustersecret_ClassID1") + " 123\n* " + t("ID_clustersecret_ClickLink")
                     + " " + link + " " + t("ID_clustersecret_copyTojoinClass"));
    // The email body and the copied text have to stay the same, character for character.
    QCOMPARE(tab.tab->getEmailContent(), tab.tab->getInlikeData());
}

void tst_ClusterSecretWidget::inviterShownAsWritten_data()
{
    QTest::addColumn<bool>("isPublic");
    QTest::addColumn<QString>("nickname");
    // Both layouts go through the same three nicknames, six rows in all. addRow() formats the row
    // name, so a failure tells which layout it came from.
    for (bool isPublic : { false, true }) {
        const char *layout = isPublic ? "public course" : "class";
        QTest::addRow("%s, bold and italics", layout)
                << isPublic << QStringLiteral("<b>Mia</b> & <i>Co</i>");
        QTest::addRow("%s, a picture and a link", layout)
                << isPublic << QStringLiteral("<img src=\"x.png\"><a href=\"y\">z</a>");
        QTest::addRow("%s, entities", layout) << isPublic << QStringLiteral("Mia &lt;3");
    }
}

void tst_ClusterSecretWidget::inviterShownAsWritten()
{
    QFETCH(bool, isPublic);
    QFETCH(QString, nickname);
    // The nickname is the user's own choice, read when the tab is made.
    OrvEngine::CoreEngine::instance()->setCurrentUser(Me, nickname);
    Tab tab(isPublic);
    if (isPublic)
        tab.tab->setData(JoinLink, QStringLiteral("North"), lesson(), qint64(CourseId));
    else
        tab.tab->setClusterData(JoinLink, QStringLiteral("North"), QStringLiteral("Seven"), ClassId,
                                SchoolId, true);
    // Elided where long, and never read as markup.
    const QString shown = OrvTest::shownText(tab.label("inviterLabel"));
    QVERIFY2(showsAs(shown, nickname), qPrintable(shown));
}

void tst_ClusterSecretWidget::notOpen_data()
{
    QTest::addColumn<int>("identity");
    QTest::newRow("may not change it") << 1;
    QTest::newRow("may change it") << 0;
}

void tst_ClusterSecretWidget::notOpen()
{
    QFETCH(int, identity);
    Tab tab(false, identity);
    QSignalSpy goToSet(tab.tab, &ClusterSecretWidget::onGoToOpenBtnChicked);
    // The last argument is false, so the notice stands where the copy button would be, whatever
    // the identity.
    tab.tab->setClusterData(JoinLink, QStringLiteral("North"), QStringLiteral("Seven"), ClassId,
                            SchoolId, false);
    QVERIFY(tab.notice()->isVisible());
    QCOMPARE(tab.notice()->pos(), QPoint(42, 228));
    QCOMPARE(tab.notice()->size(), QSize(248, 114));
    QVERIFY(!tab.copyButton()->isVisible());
    QLabel *contact = nullptr;
    // The label is recognised by its whole text, not by an object name.
    for (QLabel *label : tab.notice()->findChildren<QLabel *>()) {
        if (label->text() == t("ID_clusterjoin_ContactTheHeadTeacherToOpen"))
            contact = label;
    }
    auto *button = tab.notice()->findChild<QPushButton *>(QStringLiteral("goToSetButton"));
    // Just one of the two is shown: identity 1 is told to ask the head teacher, identity 0 gets
    // the button, whose click must emit the signal once.
    QCOMPARE(contact->isVisible(), identity == 1);
    QCOMPARE(button->isVisible(), identity != 1);
    if (button->isVisible()) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(goToSet.count(), 1);
    }
}

void tst_ClusterSecretWidget::publicCourseRows()
{
    // Berlin is at UTC+01:00 on 5 March, before summer time starts. The zone is set before
    // lesson() is called and the tab is made. The tests expect 09:30 in each zone they use, and
    // only the offset behind it differs.
    TimeZoneScope tz("Europe/Berlin");
    Tab tab(true);
    OrvEngine::LessonInfo openings = lesson();
    openings.name = QStringLiteral("Openings & <Endgames>");
    tab.tab->setData(JoinLink, QStringLiteral("North School"), openings, qint64(CourseId));
    // The last entry is compared with itself, because the link may be shortened. That still fixes
    // the number of rows at five, and the check after this one covers the link's text.
    QCOMPARE(tab.rows(),
             (QStringList { t("ID_clustersecret_Topic") + " Openings & <Endgames>",
                            t("ID_clustersecret_PublicClassID") + " 83746152",
                            t("ID_clustersecret_Time") + " 03/05/2024 09:30 (UTC+01:00)",
                            t("ID_TeacherColon") + " Wu Lei", tab.rows().value(4) }));
    QVERIFY(showsAs(tab.rows().value(4).section(' ', 1), JoinLink));
    QCOMPARE(tab.label("inviteTextLabel")->text(),
             t("ID_clustersecret_InvitesYouToJoinPublicCourse"));
    QCOMPARE(tab.label("avatarLabel")->pixmap(Qt::ReturnByValue).toImage().pixelColor(22, 22),
             QColor(Qt::blue));
    QVERIFY(tab.copyButton()->isVisible());

    // The engine does not know the teacher: the lesson's own name stays.
    openings.teacherUid = 999;
    // This has to come before the call that logs the message. The test also fails if the message
    // never comes, which proves that the engine was asked for user 999.
    QTest::ignoreMessage(QtInfoMsg, "can not find user info: 999");
    // Filling the tab a second time must replace the old values: with no sn to read, the id row
    // goes blank and does not keep 83746152.
    tab.tab->setData(QStringLiteral("not a url"), QString(), openings, qint64(CourseId));
    QCOMPARE(tab.rows().value(1), t("ID_clustersecret_PublicClassID") + " ");
    QCOMPARE(tab.rows().value(3), t("ID_TeacherColon") + " Mr Wu");
}

void tst_ClusterSecretWidget::publicCourseInvitationText()
{
    TimeZoneScope tz("Asia/Shanghai");
    // Together with the Shanghai zone this selects the wording with Beijing time;
    // lessonTime_data() has the combinations.
    OrvSettings::instance()->setUiLocaleLang(QLocale(QLocale::Chinese));
    Tab tab(true);
    tab.tab->setData(JoinLink, QStringLiteral("North"), lesson(), qint64(CourseId));
    QCOMPARE(tab.tab->getInlikeData(),
             QStringLiteral("Mia ") + t("ID_clustersecret_InvitesYouToJoinPublicCourse") + "\n* "
                     + t("ID_clustersecret_Topic") + " Openings\n* "
                     + t("ID_clustersecret_PublicClassID") + " 83746152\n* "
                     + t("ID_clustersecret_Time") + " 2024/03/05 09:30 ("
                     + t("ID_clustersecret_BeijingTime") + ")\n* " + t("ID_TeacherColon")
                     + " Wu Lei\n* " + t("ID_clustersecret_ClickLink") + " " + JoinLink + " "
                     + t("ID_clustersecret_copyTojoinPublicCourse"));
}

void tst_ClusterSecretWidget::lessonTime_data()
{
    QTest::addColumn<QLocale>("interface");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");
    // The year-first date and the name Beijing time need both the Chinese interface and the zone
    // in China. With only one of them, as in the two rows below, the date starts with the month
    // and the UTC offset follows the time.
    QTest::newRow("chinese in china")
            << QLocale(QLocale::Chinese) << QByteArray("Asia/Shanghai")
            << "2024/03/05 09:30 (" + t("ID_clustersecret_BeijingTime") + ")";
    QTest::newRow("english in china") << QLocale(QLocale::English) << QByteArray("Asia/Shanghai")
                                      << QStringLiteral("03/05/2024 09:30 (UTC+08:00)");
    // New York is still at UTC-05:00 on 5 March 2024, as its summer time began on 10 March that
    // year.
    QTest::newRow("chinese in new york")
            << QLocale(QLocale::Chinese) << QByteArray("America/New_York")
            << QStringLiteral("03/05/2024 09:30 (UTC-05:00)");
}

void tst_ClusterSecretWidget::lessonTime()
{
    QFETCH(QLocale, interface);
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    TimeZoneScope tz(zone);
    OrvSettings::instance()->setUiLocaleLang(interface);
    Tab tab(true);
    tab.tab->setData(JoinLink, QString(), lesson(), qint64(CourseId));
    QCOMPARE(tab.rows().value(2), t("ID_clustersecret_Time") + " " + expected);
}

void tst_ClusterSecretWidget::copyButtonRecordsTheCopy()
{
    Tab tab(false);
    tab.tab->setClusterData(JoinLink, QStringLiteral("North"), QStringLiteral("Seven"), ClassId,
                            SchoolId, true);
    // A real click, and so the case that is tracked. The next test calls the slot directly and
    // expects no event.
    QTest::mouseClick(tab.copyButton(), Qt::LeftButton);

    // The clipboard owns this object, so it must not be deleted here, nor used after the clipboard
    // changes again.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), tab.tab->getInlikeData());
    QCOMPARE(data->data(QStringLiteral("DeDuri_Desktop_Format")), InvitationClipboard::marker());
    // The length is pinned separately, because the comparison with marker() would still pass if
    // the marker itself were changed.
    QCOMPARE(InvitationClipboard::marker().size(), 15);
    const auto events = OrvTrack::instance()->recentEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QStringLiteral("ShareClass"));
    QCOMPARE(events.first().fields,
             (QVariantMap { { "share_content", QStringLiteral("IN口令") },
                            { "tab_name", QStringLiteral("复制IN口令") } }));
    QCOMPARE(toasts(tab.tab), QStringList { t("ID_publiclesson_InLinkHasBeenCopied") });
}

void tst_ClusterSecretWidget::automaticCopyRecordsNothing()
{
    Tab tab(true);
    tab.tab->setData(JoinLink, QString(), lesson(), qint64(CourseId));
    // With its default argument the slot copies text and marker and shows the toast just as the
    // button does, but records no event.
    tab.tab->copyBtnSlot();
    QCOMPARE(QGuiApplication::clipboard()->text(), tab.tab->getInlikeData());
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat("DeDuri_Desktop_Format"));
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
    QCOMPARE(toasts(tab.tab).size(), 1);
}

void tst_ClusterSecretWidget::noCopyWhileTheButtonIsOffScreen()
{
    Tab tab(false);
    tab.tab->setClusterData(JoinLink, QStringLiteral("North"), QStringLiteral("Seven"), ClassId,
                            SchoolId, false);
    // The button can be off screen in two ways, and each is tried with a different argument: first
    // the notice replaces it in a visible tab, then the whole tab is hidden although the button
    // would be on it.
    tab.tab->copyBtnSlot(true);
    tab.tab->setClusterData(JoinLink, QStringLiteral("North"), QStringLiteral("Seven"), ClassId,
                            SchoolId, true);
    tab.tab->hide();
    tab.tab->copyBtnSlot(false);
    // init() emptied the clipboard, so any text found here would come from one of the two calls.
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
    QVERIFY(toasts(tab.tab).isEmpty());
}

void tst_ClusterSecretWidget::email()
{
    Tab tab(false);
    tab.tab->setClusterData(JoinLink, QString(), QStringLiteral("Seven"), ClassId, SchoolId, true);
    // The title joins name and phrase without a space, whereas the invitation text has one after
    // Mia.
    QCOMPARE(tab.tab->getEmailTitle(), QStringLiteral("Mia") + t("ID_clustersecret_invitesyou"));
    Tab course(true);
    course.tab->setData(JoinLink, QString(), lesson(), qint64(CourseId));
    QCOMPARE(course.tab->getEmailTitle(),
             QStringLiteral("Mia") + t("ID_clustersecret_InvitesYouToJoinPublicCourse"));
}

void tst_ClusterSecretWidget::institutionHidden()
{
    Tab tab(false);
    tab.tab->setClusterData(JoinLink, QStringLiteral("North"), QStringLiteral("Seven"), ClassId,
                            SchoolId, false);
    tab.tab->setInstitutionVisible(false);
    QVERIFY(!tab.label("institutionLabel")->isVisible());
    // Hiding the institution moves the notice up by 24 pixels, from 228 in notOpen() to 204.
    QCOMPARE(tab.notice()->pos(), QPoint(42, 204));
    tab.tab->setInstitutionVisible(true);
    QVERIFY(tab.label("institutionLabel")->isVisible());
    // Showing the institution again brings the label back but leaves the notice at 204.
    QCOMPARE(tab.notice()->pos(), QPoint(42, 204));
}

void tst_ClusterSecretWidget::hintWrapsInTheBox()
{
    WordWrapLabel shortHint(QStringLiteral("Copy"));
    // Each of the 40 letters becomes "word ", 200 characters in all. replace() does not look at
    // its own insertions, so the w in "word" is left alone.
    WordWrapLabel longHint(QString(40, QLatin1Char('w')).replace(QLatin1Char('w'), "word "));
    // The width is 248 even for one short word, the same as the notice's width in notOpen().
    QCOMPARE(shortHint.sizeHint().width(), 248);
    // As the width is fixed, more text can only add height. If the short hint were 24 high, the
    // long one would have to be over 40.
    QVERIFY(longHint.sizeHint().height() > 2 * shortHint.sizeHint().height() - 8);
}

// A Q_OBJECT class defined in a .cpp file needs moc's output included after it, as is done below.
ORV_TEST_MAIN(tst_ClusterSecretWidget)
#include "tst_clustersecretwidget.moc"
